// The dialect's pictures and texts with clickable areas: `shape` draws a
// picture or a line of text, `print` a word-wrapped text box whose links
// become areas.
#include <QFontMetrics>
#include <QPainter>

#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/runtime.h"
#include "minigame/dialectgroups.h"
#include "minigame/drawingparams.h"
#include "minigame/interpreter.h"
#include "minigame/pictures.h"
#include "presentation/layout.h"
#include "presentation/pictures.h"
#include "presentation/textbox.h"
#include "text/cp1252.h"
#include "text/strings.h"

namespace corvant {
namespace {

// Words drawn on the buffer, kept for those who cannot see them. A game
// that prints its score every frame over a picture, never clearing the
// buffer, keeps only its newest lines, as a picture does.
void noteBufferText(MiniGameStage& mg, const QString& words) {
  if (words.trimmed().isEmpty()) return;
  if (!mg.bufferText.isEmpty()) mg.bufferText += QLatin1Char('\n');
  mg.bufferText += words.trimmed();
  if (mg.bufferText.count(QLatin1Char('\n')) >= PictureSurface::kDrawnLines)
    mg.bufferText.remove(0, mg.bufferText.indexOf(QLatin1Char('\n')) + 1);
}

// The next of the twenty areas, which the oldest gives way to.
void addArea(MiniGameStage& mg, std::string shown, std::string action, std::string pressed, const QRect& r) {
  MiniGameArea& a = mg.areas[static_cast<size_t>(mg.nextArea)];
  a = MiniGameArea{
      true, r.x(), r.y(), r.height(), r.width(), 1, std::move(shown), std::move(action), std::move(pressed)};
  mg.nextArea = (mg.nextArea + 1) % MiniGameStage::kAreas;
}

// The picture of `shape` at (x, y), as large as P4, P5 (its own size when
// empty), magenta left out. Empty when it was not drawn.
std::optional<QRect> drawShapePicture(Runtime& rt, const std::string& name, QPoint at) {
  MiniGameStage& mg = rt.stage.minigame;
  const std::optional<QImage> picture = loadMiniGamePicture(rt, name);
  if (!picture) return std::nullopt;
  mg.BufShp.setPicture(*picture);
  const QRect area(at, QSize(miniScaled(rt, miniNumber(rt, 4, 0, std::to_string(picture->width()))),
                             miniScaled(rt, miniNumber(rt, 5, 0, std::to_string(picture->height())))));
  if (!mg.buffer.isNull()) drawTransparent(mg.buffer, *picture, area);
  return area;
}

// The text of `shape` at (x, y) in the buffer's font on its brush; with an
// action it is underlined as a link.
QRect drawShapeText(Runtime& rt, const std::string& words, QPoint at, bool link) {
  MiniGameStage& mg = rt.stage.minigame;
  const CanvasStyle& c = mg.bufferCanvas;
  const QString shown = text::toQString(words);
  const QFontMetrics metrics = mg.buffer.isNull() ? QFontMetrics(c.font) : QFontMetrics(c.font, &mg.buffer);
  const QRect area(at, QSize(metrics.horizontalAdvance(shown), metrics.height()));
  if (mg.buffer.isNull()) return area;
  QPainter painter(&mg.buffer);
  painter.fillRect(area, c.brush);
  painter.setFont(c.font);
  painter.setPen(c.fontColour);
  painter.drawText(QPoint(at.x(), at.y() + metrics.ascent()), shown);
  noteBufferText(mg, shown);
  if (link) {
    painter.fillRect(QRect(area.left(), area.top() + area.height() - 6, area.width(), 1), c.fontColour);
  }
  return area;
}

// shape picture or text, x, y, width, height, action, pressed picture
void drawShape(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const std::string shown = miniValue(rt, 1, "vazio.bmp");
  const std::string action = miniValue(rt, 6), pressed = miniValue(rt, 7);
  const QPoint at(miniScaled(rt, miniNumber(rt, 2, 0)), miniScaled(rt, miniNumber(rt, 3, 0)));
  std::optional<QRect> area;
  if (namesPicture(shown)) area = drawShapePicture(rt, shown, at);
  else area = drawShapeText(rt, shown, at, !action.empty());
  if (area && !action.empty()) addArea(mg, shown, action, pressed, *area);
}

// print text, left, top, width, height, -, -, -, font size: a word-wrapped
// box on the drawing buffer in the general font and the text colour; what
// does not fit in its height is left out. "$" prints the text store. Links
// ("@words|action|") are drawn in the link colour, underlined in the
// visited one, and become areas.
void printText(Runtime& rt) {
  MiniGameStage& mg = rt.stage.minigame;
  const TextSettings& t = rt.state.text;
  // "$" is read as written: as a value it would name a register.
  const bool store = text::trim(miniRaw(rt, 1)) == "$";
  std::string content = store ? std::string() : miniValue(rt, 1);
  for (char& ch : content) {
    if (ch == kMarkerBlank) ch = ' ';
    else if (ch == kMarkerComma) ch = ',';
  }
  if (store || text::trim(content) == "$") content = text::trim(text::fromQString(mg.Memo3.toPlainText()));
  const int left = miniScaled(rt, miniNumber(rt, 2, 0)), top = miniScaled(rt, miniNumber(rt, 3, 0));
  const int width = miniRaw(rt, 4).empty() ? mg.buffer.width() - left : miniScaled(rt, miniNumber(rt, 4, 0));
  const int height = miniRaw(rt, 5).empty() ? mg.buffer.height() - top : miniScaled(rt, miniNumber(rt, 5, 0));
  const int size = miniScaled(rt, miniNumber(rt, 9, t.fontSize));
  if (content.empty() || mg.buffer.isNull()) return;

  QFont font = generalFont(rt);
  if (size > 0) font.setPointSize(size);
  const QColor colour = textColour(rt);
  const QColor link = colourFromString(t.linkColour), visited = colourFromString(t.visitedColour);
  const int lineHeight = TextSettings::pixelSize(size);
  const QFontMetrics metrics(font, &mg.buffer);
  QPainter painter(&mg.buffer);
  painter.setFont(font);
  QStringList printed;
  for (const PlacedToken& word : layoutClippedTextBox(content, metrics, width, height, lineHeight)) {
    if (const QString w = text::toQString(word.shown).trimmed(); !w.isEmpty()) printed.append(w);
    const QPoint at = QPoint(left, top) + word.at;
    painter.setPen(word.link ? link : colour);
    painter.drawText(QPoint(at.x(), at.y() + metrics.ascent()), text::toQString(word.shown));
    if (!word.link) continue;
    painter.fillRect(QRect(at.x(), at.y() + lineHeight - 2, word.width, 1), visited);
    addArea(mg, word.shown, word.target, {}, QRect(at, QSize(word.width, metrics.height())));
  }
  noteBufferText(mg, printed.join(QLatin1Char(' ')));
  // The buffer writes in the general size again.
  const int generalSize = miniScaled(rt, t.fontSize);
  if (generalSize > 0) mg.bufferCanvas.font.setPointSize(generalSize);
}

// clang-format off
const CommandEntry kCommands[] = {
    {"shape=", drawShape},
    {"shape", drawShape},
    {"btxt=", printText},
    {"boxtexto=", printText},
    {"printx", printText},
    {"print", printText},
};
// clang-format on

}  // namespace

void registerMiniGameShapeCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
