// Commands that add links, switch groups of links on and off, and read back
// where the player pressed.
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "presentation/layout.h"
#include "runtime/linktable.h"
#include "stage/stage.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace corvant {
namespace {

using text::intToText;
using text::parseIntOr;

// The general font, its size scaled for the monitor of model "4".
QFont scaledGeneralFont(const Runtime& rt, double scale) {
  QFont font = generalFont(rt);
  if (scale != 1.0 && font.pointSize() > 0) font.setPointSize(static_cast<int>(font.pointSize() * scale));
  return font;
}

QSize measuredText(const QFont& font, const std::string& s) {
  const QFontMetrics metrics(font);
  const QString t = text::toQString(s);
  return {metrics.horizontalAdvance(t), metrics.height()};
}

// linkpainel=: a link on the window background, drawn at once.
void addBackgroundLink(Runtime& rt) {
  const Params p = Params::copy(rt);
  LinkRecord rec = buttonFromParams(p);
  rec.cursor = rec.target.empty() ? p.number(7) : 1;
  Stage& st = rt.stage;
  if (namesPicture(rec.picture)) {
    const QSize drawn = drawPictureFile(rt, rec.picture, rec.x, rec.y, rec.width, rec.height, Surface::Imp);
    if (rec.width == 0) rec.width = drawn.width();
    if (rec.height == 0) rec.height = drawn.height();
  } else if (!rec.picture.empty()) {
    const std::string shown = substituteAllMarkers(rec.picture, rt.state.modelo.model());
    const QFont font = generalFont(rt);
    const QSize size = measuredText(font, shown);
    rec.width = size.width();
    rec.height = size.height();
    if (!st.Imp.picture().isNull()) {
      QPainter painter(&st.Imp.picture());
      painter.setFont(font);
      painter.setPen(textColour(rt));
      painter.drawText(QRect(rec.x, rec.y, rec.width, rec.height), Qt::AlignLeft | Qt::AlignTop,
                       text::toQString(shown));
      painter.end();
      drawLinkLine(rt, st.Imp.picture(), linkColour(rt), rec.x, rec.y, rec.width);
      st.Imp.update();
    }
  }
  rt.state.links.add(LinkGroup::Background, std::move(rec));
}

// click / tic: an area on the monitor picture of model "4".
void addMonitorArea(Runtime& rt) {
  std::string& trace = rt.interp.trace;
  const std::string p1 = valueParam(rt, 1), p2 = valueParam(rt, 2);
  const bool picture = namesPicture(p1);
  if (picture) {
    trace += p1;
    if (!files::exists(files::join(rt.state.paths.graphicsFolder, p1))) {
      return void(trace += " <--- arquivo n\xE3o existe");
    }
  } else {
    trace += p1.substr(0, 5);
  }
  trace += "," + p2;
  if (rt.state.modelo != ScreenModel::Monitor) return;
  // The monitor scales everything scripts place on it.
  const double scale = rt.state.screen.scale;
  auto scaled = [&](int n) { return static_cast<int>(parseIntOr(valueParam(rt, n), 0) * scale); };
  const std::string p7 = valueParam(rt, 7), p8 = valueParam(rt, 8), p9 = valueParam(rt, 9);
  LinkRecord rec;
  rec.picture = p1;
  rec.target = p2;
  rec.pressedPicture = p8;
  rec.pressSound = p9;
  rec.x = scaled(3);
  rec.y = scaled(4);
  rec.width = scaled(5);
  rec.height = scaled(6);
  rec.cursor = p7.empty() ? (p2.empty() ? 0 : 1) : parseIntOr(p7, 0);
  trace += "," + intToText(rec.x) + "," + intToText(rec.y);
  MonitorStage& mst = rt.stage.monitor;
  if (picture) {
    loadPicture(rt, p1, Surface::BufShp);
    {
      const QImage& loaded = rt.stage.BufShp.picture();
      if (rec.width == 0) rec.width = static_cast<int>(loaded.width() * scale);
      if (rec.height == 0) rec.height = static_cast<int>(loaded.height() * scale);
      drawTransparent(mst.monitorBuffer, loaded, QRect(rec.x, rec.y, rec.width, rec.height));
    }
  } else if (!p1.empty()) {
    const std::string shown = substituteAllMarkers(p1, rt.state.modelo.model());
    const QFont font = scaledGeneralFont(rt, scale);
    const QSize size = measuredText(font, shown);
    rec.width = size.width();
    rec.height = size.height();
    if (!mst.monitorBuffer.isNull()) {
      QPainter painter(&mst.monitorBuffer);
      painter.setFont(font);
      painter.setPen(textColour(rt));
      painter.drawText(QRect(rec.x, rec.y, rec.width, rec.height), Qt::AlignLeft | Qt::AlignTop,
                       text::toQString(shown));
    }
  }
  trace += "," + intToText(rec.width) + "," + intToText(rec.height) + "," + p7 + "," + p8 + "," + p9;
  rt.state.links.add(LinkGroup::Screen, std::move(rec));
}

void switchLinks(Runtime& rt, bool on) {
  const std::string word = valueParam(rt, 1);
  rt.interp.trace += word;
  LinkTable& links = rt.state.links;
  if (word.empty()) return links.setActive(0, 99, on);
  if (auto group = linkGroupByWord(word)) links.setActive(*group, on);
}

void disableLinks(Runtime& rt) { switchLinks(rt, false); }
void enableLinks(Runtime& rt) { switchLinks(rt, true); }

void clearLinks(Runtime& rt) {
  const std::string word = valueParam(rt, 1);
  LinkTable& links = rt.state.links;
  if (word.empty()) return links.clearAll();
  // The monitor's "md4" and the windows' groups are left to their owners.
  if (word == "tel" || word == "fnc" || word == "pan" || word == "md3" || word == "vsr") {
    links.clearGroup(*linkGroupByWord(word));
  }
}

void storePair(Runtime& rt, int x, int y) {
  reg(rt, registerNumber(numberParam(rt, 1))) = intToText(x);
  reg(rt, registerNumber(numberParam(rt, 2))) = intToText(y);
}

void storeLastPress(Runtime& rt) { storePair(rt, rt.state.screen.lastPressX, rt.state.screen.lastPressY); }
void storeInsidePoint(Runtime& rt) { storePair(rt, rt.state.links.insideX, rt.state.links.insideY); }

// clang-format off
const CommandEntry kCommands[] = {
    {"linkpainel=", addBackgroundLink},
    {"lnkpan=", addBackgroundLink},
    {"linkpan=", addBackgroundLink},
    {"click", addMonitorArea},
    {"tic", addMonitorArea},
    {"linksoff", disableLinks},
    {"linkson", enableLinks},
    {"zeralinks", clearLinks},
    {"zeralinks=", clearLinks},
    {"getclick", storeLastPress},
    {"getclick=", storeLastPress},
    {"getxy", storeInsidePoint},
};
// clang-format on

}  // namespace

void registerLinkCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
