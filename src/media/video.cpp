#include "media/video.h"

#include <QUrl>

#include "engine/params.h"
#include "media/videoplayer.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant::media {
namespace {

bool namesVideo(const std::string& p1) {
  // Case matters: "x.AVI" is left to the music player.
  return text::contains(p1, ".avi") || text::contains(p1, ".mp4");
}

}  // namespace

bool videoTakesCommand(Runtime& rt, const std::string& p1) {
  const Stage& st = rt.stage;
  if (!st.Palco.isHidden()) {
    // While a video shows, the command only steers it; a new file name is
    // a word it does not know.
    if (rt.video) rt.video->control(p1);
    rt.pumpEvents();
    return true;
  }
  if (!namesVideo(p1)) return false;

  const Params p(rt);
  const std::string endScript = p.text(2), leftText = p.text(3), topText = p.text(4), widthText = p.text(5),
                    heightText = p.text(6);
  // Without the window there is nowhere to show a video.
  if (!rt.video) return true;
  VideoPlayer& player = *rt.video;
  // Replaced even when the file turns out to be missing.
  player.endScript() = endScript;

  QUrl source;
  if (text::contains(p1, "http")) {
    source = QUrl(text::toQString(p1));
  } else {
    const QString path = files::resolve(files::join(rt.state.paths.adventureFolder, p1));
    if (!files::exists(path)) return true;
    source = QUrl::fromLocalFile(path);
  }

  const int screenW = st.Tela.width(), screenH = st.Tela.height();
  const auto number = [](const std::string& v, const char* empty, int fallback) {
    return text::parseIntOr(v.empty() ? std::string_view(empty) : std::string_view(v), fallback);
  };
  const QRect bounds(number(leftText, "0", 0), number(topText, "0", 0), number(widthText, "", screenW),
                     number(heightText, "", screenH));
  player.play(source, bounds);
  return true;
}

void stopVideoForRun(Runtime& rt, bool freshRun) {
  if (rt.video) rt.video->interrupt(freshRun);
  else rt.stage.Palco.hide();
}

std::string videoEndScript(Runtime& rt) { return rt.video ? rt.video->endScript() : std::string(); }

}  // namespace corvant::media
