// The dialect's sprites: named strips of frames side by side, drawn where a
// script moves them, animated every few draws, and tested against each
// other by their collision boxes. Sprites are never removed.
#include <algorithm>
#include <cmath>

#include "engine/commandtable.h"
#include "engine/runtime.h"
#include "minigame/dialectgroups.h"
#include "minigame/interpreter.h"
#include "minigame/pictures.h"
#include "minigame/tilepainting.h"
#include "runtime/scripterror.h"
#include "text/numbers.h"

namespace corvant {
namespace {

using text::intToText;

// Truncated toward zero, held within a range any later sum stays inside of
// (a zoom can be any decimal a script writes).
int truncated(double v) {
  constexpr double kFar = 1 << 28;
  if (!(v > -kFar)) return -static_cast<int>(kFar);
  return static_cast<int>(std::trunc(std::min(v, kFar)));
}

// A number parameter that stands for "not given" (-1) when empty or no number.
int orUnset(const Runtime& rt, int n) { return miniNumber(rt, n, -1); }

// loadsprite name, picture, frames, box left, top, width, height, delay:
// creates the sprite, or gives one of that name a new strip.
void loadSprite(Runtime& rt) {
  MiniGameGrid& g = rt.stage.minigame.grid;
  const std::string next = "spt" + intToText(static_cast<int64_t>(g.sprites.size()) + 1);
  const std::string name = miniValue(rt, 1, next);
  std::string file = miniValue(rt, 2, next + ".gif");
  const int frames = miniNumber(rt, 3, 1, "1");
  const int left = orUnset(rt, 4), top = orUnset(rt, 5), width = orUnset(rt, 6), height = orUnset(rt, 7);
  const int delay = miniRaw(rt, 8).empty() ? 0 : miniNumber(rt, 8, 1);
  // A picture that is not there leaves the strip as it was.
  const auto picture = loadMiniGamePicture(rt, file);
  if (!picture) file.clear();
  // A strip that does not divide into its frames has no frame to draw.
  if (picture && (frames < 1 || picture->width() % frames != 0))
    throw ScriptError("The sprite strip " + file + " is " + intToText(picture->width()) +
                      " pixels wide and cannot be divided into " + intToText(frames) + " frames");
  MiniGameSprite* s = g.sprite(name);
  if (!s) {
    MiniGameSprite fresh;
    fresh.name = name;
    fresh.delay = fresh.countdown = delay;
    g.sprites.push_back(std::move(fresh));
    s = &g.sprites.back();
  }
  if (!picture) return;
  s->file = file;
  s->picture = tiles::keyed(*picture);
  s->stripWidth = picture->width();
  s->frameHeight = picture->height();
  // The sprite starts where its box's corner was given (-1 when it was not).
  s->x = left;
  s->y = top;
  s->frame = 0;
  s->frameCount = frames;
  s->zoom = 1.0;
  s->delay = s->countdown = delay;
  s->boxLeft = left == -1 ? 0 : left;
  s->boxTop = top == -1 ? 0 : top;
  s->boxWidth = width == -1 ? s->frameWidth() : width;
  s->boxHeight = height == -1 ? s->frameHeight : height;
}

// sprite name, x, y, frame, zoom: moves the sprite, draws its frame and
// counts down to the next frame.
void drawSprite(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  MiniGameSprite* s = mg.grid.sprite(miniValue(rt, 1));
  if (!s) return;
  s->x = miniNumber(rt, 2, 0, intToText(s->x));
  s->y = miniNumber(rt, 3, 0, intToText(s->y));
  if (!miniRaw(rt, 4).empty()) s->frame = miniNumber(rt, 4, 0);
  if (!miniRaw(rt, 5).empty()) s->zoom = text::parseDecimal(miniValue(rt, 5)).value_or(1.0);
  const int frameWidth = s->frameWidth();
  // A frame past either end of the strip shows nothing.
  if (s->frame >= 0 && s->frame < s->frameCount) {
    const QRect source(s->frame * frameWidth, 0, frameWidth, s->frameHeight);
    const QRect area(s->x, s->y, truncated(frameWidth * s->zoom), truncated(s->frameHeight * s->zoom));
    tiles::drawKeyed(mg.buffer, s->picture, source, area);
  }
  // A countdown already below 1 (a delay of 0 or less) advances every draw.
  if (s->countdown < 1 || --s->countdown < 1) {
    s->countdown = s->delay;
    s->frame = s->frame >= s->frameCount - 1 ? 0 : s->frame + 1;
  }
}

// The collision box on the buffer: the box zoomed, from the sprite's corner.
QRect collisionBox(const MiniGameSprite& s) {
  return {truncated(s.boxLeft * s.zoom + s.x), truncated(s.boxTop * s.zoom + s.y), truncated(s.boxWidth * s.zoom),
          truncated(s.boxHeight * s.zoom)};
}

// Boxes that only share an edge collide.
bool touching(const QRect& a, const QRect& b) {
  return a.x() + a.width() >= b.x() && b.x() + b.width() >= a.x() && a.y() + a.height() >= b.y() &&
         b.y() + b.height() >= a.y();
}

// collsprite name, name, label
void collideSprites(Runtime& rt) {
  MiniGameGrid& g = rt.stage.minigame.grid;
  const MiniGameSprite* a = g.sprite(miniValue(rt, 1));
  const MiniGameSprite* b = g.sprite(miniValue(rt, 2));
  if (a && b && touching(collisionBox(*a), collisionBox(*b))) miniGameJump(rt, miniValue(rt, 3));
}

// clang-format off
const CommandEntry kCommands[] = {
    {"loadsprite", loadSprite},
    {"sprite", drawSprite},
    {"collsprite", collideSprites},
};
// clang-format on

}  // namespace

void registerMiniGameSpriteCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
