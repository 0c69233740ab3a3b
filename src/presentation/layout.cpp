/*
 * Turns the game's configuration lines and text settings into geometry, fonts, colours and
 * pictures for the stage's components. Configured numbers and colours are read through
 * LayoutReader, which replaces bad values with defaults and records a message for each.
 * applyLayoutAtGameLoad builds the whole layout once, when a game loads. applyScreenModel then
 * switches the viewport between its pages, or to the monitor window for model "4". autoRelayout
 * restores the page that is showing, plus the panel and command line, from the configuration. All
 * of them write into the shared Runtime state and Stage.
 */
#include "presentation/layout.h"

#include <QPainter>

#include "engine/linesyntax.h"
#include "runtime/scripterror.h"
#include "presentation/htmlpage.h"
#include "stage/stage.h"
#include "presentation/pictures.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant {

// A model that is absent matches none of the comparisons, because an empty optional never equals a
// value, so it falls through to Page1 along with the monitor and picture models.
int viewportPageFor(std::optional<ScreenModel> model) {
  if (model == ScreenModel::Text) return Stage::Page0;
  if (model == ScreenModel::Html) return Stage::Page2;
  if (model == ScreenModel::Scrolling) return Stage::Page3;
  return Stage::Page1;
}

std::optional<QColor> tryColour(const std::string& colourString) {
  // colourValue reports a malformed string by throwing ScriptError; catching it here turns that
  // into an empty result instead of failing the script command.
  try {
    return QColor::fromRgb(colourToRgb(colourValue(colourString)));
  } catch (const ScriptError&) {
    return std::nullopt;
  }
}

QColor colourOr(const std::string& colourString, QColor fallback) {
  // An empty string goes straight to the fallback without being parsed.
  if (colourString.empty()) return fallback;
  return tryColour(colourString).value_or(fallback);
}

QColor backgroundColour(const Runtime& rt) { return colourOr(rt.state.text.backgroundColour, Qt::black); }
QColor textColour(const Runtime& rt) { return colourOr(rt.state.text.textColour, Qt::white); }

QColor linkColour(const Runtime& rt) { return colourOr(rt.state.text.linkColour, Qt::yellow); }

QFont generalFont(const Runtime& rt) {
  const TextSettings& t = rt.state.text;
  QFont f(text::toQString(t.fontFace));
  // A size of zero or less keeps the default point size of the QFont.
  if (t.fontSize > 0) f.setPointSize(t.fontSize);
  f.setBold(t.bold);
  f.setItalic(t.italic);
  f.setUnderline(t.underline);
  return f;
}

void loadTextSettings(Runtime& rt, LinkColours links) {
  const ConfigList& c = rt.state.config;
  TextSettings& t = rt.state.text;
  t.fontFace = c.at(cfg::kFontName);
  // A size line that is not a number gives 12.
  t.fontSize = text::parseIntOr(c.at(cfg::kFontSize), 12);
  const std::string& style = c.at(cfg::kFontStyle);
  // The style string is read by position, so "BIU" sets all three flags, "-I" sets only italic,
  // and "B" sets only bold.
  t.bold = style.size() > 0 && style[0] == 'B';
  t.italic = style.size() > 1 && style[1] == 'I';
  t.underline = style.size() > 2 && style[2] == 'U';
  t.backgroundColour = c.at(cfg::kBackgroundColour);
  t.textColour = c.at(cfg::kTextColour);
  // With Keep, the link colours a script may have set survive a fresh run.
  if (links == LinkColours::Keep) return;
  t.linkColour = c.at(cfg::kLinkColour);
  t.visitedColour = c.at(cfg::kVisitedLinkColour);
}

void applyStyleFlags(QFont& font, const std::string& flags) {
  // A position past the end of the string counts as off, so an empty string clears all three
  // flags.
  auto at = [&](size_t i, char c) { return flags.size() > i && flags[i] == c; };
  font.setBold(at(0, 'B'));
  font.setItalic(at(1, 'I'));
  font.setUnderline(at(2, 'U'));
}

int LayoutReader::number(int index, int fallback) {
  const std::string& v = rt_.state.config.at(index);
  // Every number of the layout is a position, a size or a font size: none
  // makes sense beyond the largest window, and a size may become a picture.
  constexpr int kBound = cfg::kMaxWindowSide;
  const auto n = text::parseInt(v);
  // A parsed number outside ±kBound is handled like one that failed to parse.
  if (n && *n >= -kBound && *n <= kBound) return *n;
  // An empty line is a value the game does not use; only a wrong one is worth
  // a message.
  if (v.empty()) return fallback;
  problems_.push_back("line " + std::to_string(index + 1) + ": '" + v + "' " + numberProblem(v, -kBound, kBound) +
                      "; using " + std::to_string(fallback));
  return fallback;
}

QColor LayoutReader::colour(int index, QColor fallback) {
  const std::string& v = rt_.state.config.at(index);
  if (v.empty()) return fallback;
  if (auto c = tryColour(v)) return *c;
  // Each bad colour adds one message and is replaced by the fallback, which defaults to black.
  problems_.push_back("line " + std::to_string(index + 1) + ": '" + v + "' is not a colour (RRGGBB)");
  return fallback;
}

QFont LayoutReader::font(int nameIndex, int sizeIndex, int styleIndex) {
  QFont f(text::toQString(rt_.state.config.at(nameIndex)));
  // The size goes through number(), so a bad size line is reported and 10 is used in its place.
  const int size = number(sizeIndex, 10);
  if (size > 0) f.setPointSize(size);
  applyStyleFlags(f, rt_.state.config.at(styleIndex));
  return f;
}

namespace {

// A component filled with `background`, its text (when given) in `text`.
// A light scroll bar on a dark text area would stand out; it takes the
// area's colour.
void setPalette(Element& e, QColor background, QColor text = QColor()) {
  // An invalid QColor, the default for `text`, means the element's text colour is left unset.
  e.setColours(background, text.isValid() ? std::optional<QColor>(text) : std::nullopt);
  e.setBarColour(background);
}

QImage filled(QSize size, QColor colour) {
  // The size is raised to at least 1x1 on each side, so zero or negative configured sizes still
  // give a non-null image; (0,0) becomes (1,1) and (-5,20) becomes (1,20).
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

void setCanvas(CanvasStyle& c, QColor brush, const QFont& font, QColor text) {
  c.brush = brush;
  c.font = font;
  // Text is drawn with the same colour for the pen and the font.
  c.fontColour = c.pen = text;
}

// The strip's left and top are relative to the viewport's unless
// kStripAbsolute says the strip is placed absolutely.
void placeMessageStrip(LayoutReader& in, const ConfigList& c, Stage& st) {
  const bool absolute = c.isOn(cfg::kStripAbsolute);
  // For example, a strip left of 10 and a viewport left of 20 place the strip at x = 30, or at x =
  // 10 when it is absolute.
  st.Msg.setGeometry(in.number(cfg::kStripLeft, 0) + (absolute ? 0 : in.number(cfg::kViewportLeft, 0)),
                     in.number(cfg::kStripTop, 0) + (absolute ? 0 : in.number(cfg::kViewportTop, 0)),
                     in.number(cfg::kStripWidth, 0), in.number(cfg::kStripHeight, 0));
}

}  // namespace

// Magenta pixels of the window's background picture are cut out of the
// window.
void shapeWindow(Stage& st) {
  const QImage& picture = st.Imp.picture();
  // Without a picture, the window keeps its current shape.
  if (picture.isNull()) return;
  st.window.setShape(picture.copy());
}

std::vector<std::string> applyLayoutAtGameLoad(Runtime& rt) {
  GameState& s = rt.state;
  Stage& st = rt.stage;
  const ConfigList& c = s.config;
  LayoutReader in(rt);

  // The text settings are filled first, including link colours, so the later reads and generalFont
  // see the configuration values.
  loadTextSettings(rt, LinkColours::Load);
  // Window and background.
  const QColor background = in.colour(cfg::kBackgroundColour);
  const QColor foreground = in.colour(cfg::kTextColour, Qt::white);
  const QSize windowSize(in.number(cfg::kWidth, 900), in.number(cfg::kHeight, 420));
  st.window.resize(windowSize);
  st.Abok0.setGeometry(QRect(QPoint(0, 0), windowSize));
  st.Imp.setGeometry(QRect(QPoint(0, 0), windowSize));
  // A plain background-coloured picture is in place first, so the window is covered even when no
  // window picture is configured or it fails to load.
  st.Imp.setPicture(filled(windowSize, background));
  if (!c.at(cfg::kOpeningPicture).empty()) loadPicture(rt, c.at(cfg::kOpeningPicture), Surface::TelAber);
  if (!c.at(cfg::kWindowPicture).empty()) {
    // The surface is cleared before the load, so shapeWindow sees only the new picture and not the
    // plain fill.
    st.Imp.setPicture(QImage());
    loadPicture(rt, c.at(cfg::kWindowPicture), Surface::Imp);
    if (!c.isOn(cfg::kWindowUnshaped)) shapeWindow(st);
  }
  // Every bad value in the font lines is recorded once here, and this font is then reused for the
  // strip and the canvases.
  const QFont general = in.font(cfg::kFontName, cfg::kFontSize, cfg::kFontStyle);
  s.vocabularyScript = c.at(cfg::kVocabularyScript);

  // Viewport and the text-mode page.
  st.Abok1.setGeometry(in.number(cfg::kViewportLeft, 0), in.number(cfg::kViewportTop, 0),
                       in.number(cfg::kViewportWidth, 640), in.number(cfg::kViewportHeight, 300));
  setPalette(st.Abok1, background);
  // The model is parsed and stored here, but the page shown at load is the text page set just
  // after.
  s.modelo = ScreenModelSetting::fromText(c.at(cfg::kScreenModel));
  st.Abok1.setCurrentIndex(viewportPageFor(s.modelo.model()));
  st.Abok1.setCurrentIndex(Stage::Page0);
  // The text memo sits 5 px inside the viewport on every side, so a 640x300 viewport gives a
  // 630x290 memo.
  st.MsgMd0.setGeometry(5, 5, st.Abok1.width() - 10, st.Abok1.height() - 10);
  st.MsgMd0.setFont(in.font(cfg::kMemoFontName, cfg::kMemoFontSize, cfg::kMemoFontStyle));
  setPalette(st.MsgMd0, background, in.colour(cfg::kMemoTextColour, foreground));

  // Message strip.
  placeMessageStrip(in, c, st);
  st.Msg.setFont(general);
  setPalette(st.Msg, background, foreground);
  st.Msg.setVisible(c.isOn(cfg::kStripVisible));

  // Picture screen and its back buffer.
  const QSize screen(in.number(cfg::kPictureViewportWidth, 640), in.number(cfg::kPictureViewportHeight, 300));
  st.PanTel.setGeometry(QRect(QPoint(0, 0), screen));
  setPalette(st.PanTel, background);
  st.Tela.setGeometry(QRect(QPoint(0, 0), screen));
  st.Tela.setPicture(filled(screen, background));
  // The screen and its back buffer start as two separate images of the same size and colour.
  st.screenBuffer = filled(screen, background);
  setCanvas(st.Tela.canvas, background, general, foreground);
  setCanvas(st.screenCanvas, background, general, foreground);
  // Under the monitor model, the viewport takes the picture screen's size.
  if (s.modelo == ScreenModel::Monitor) st.Abok1.resize(screen);

  // HTML page, scrolling page and map page.
  st.WebB.setGeometry(0, 0, in.number(cfg::kHtmlViewportWidth, 640) + 20, in.number(cfg::kHtmlViewportHeight, 300) + 4);
  st.Sbox2.setGeometry(0, 0, in.number(cfg::kScrollingViewportWidth, 640),
                       in.number(cfg::kScrollingViewportHeight, 300));
  // The scrolling page is 21 px narrower and 10 px shorter than its box, and is placed at (5,5).
  const QSize page3(in.number(cfg::kScrollingViewportWidth, 640) - 21,
                    in.number(cfg::kScrollingViewportHeight, 300) - 10);
  st.TelMod3.setGeometry(5, 5, page3.width(), page3.height());
  st.TelMod3.setPicture(filled(page3, background));
  st.TelMod3.setDrawnText(QString());
  setCanvas(st.TelMod3.canvas, background, general, foreground);
  st.Sbc1.setGeometry(0, 0, in.number(cfg::kMapBoxWidth, 640), in.number(cfg::kMapBoxHeight, 300));
  st.Sbc1.setBarColour(background);
  st.MapJog.resize(st.Sbc1.size());

  // Command line.
  st.Input.setGeometry(in.number(cfg::kCommandLineLeft, 0), in.number(cfg::kCommandLineTop, 0),
                       in.number(cfg::kCommandLineWidth, 0), in.number(cfg::kCommandLineHeight, 0));
  QFont inputFont(text::toQString(c.at(cfg::kCommandLineFontName)));
  // The command line font is built by hand rather than through LayoutReader::font, but its size
  // still goes through number() and gets the same checks.
  if (const int size = in.number(cfg::kCommandLineFontSize, 10); size > 0) inputFont.setPointSize(size);
  applyStyleFlags(inputFont, c.at(cfg::kCommandLineFontStyle));
  st.Input.setFont(inputFont);
  setPalette(st.Input, in.colour(cfg::kCommandLineColour, background),
             in.colour(cfg::kCommandLineTextColour, foreground));
  st.Input.setVisible(c.isOn(cfg::kCommandLineVisible));

  // Command panel and its back buffer.
  const QRect panel(in.number(cfg::kPanelLeft, 0), in.number(cfg::kPanelTop, 0), in.number(cfg::kPanelWidth, 0),
                    in.number(cfg::kPanelHeight, 0));
  st.Abok2.setGeometry(panel);
  st.TelCmd.resize(panel.size());
  st.TelCmd.setPicture(filled(panel.size(), background));
  st.panelBuffer = filled(panel.size(), background);
  setCanvas(st.TelCmd.canvas, background, general, foreground);
  setCanvas(st.panelCanvas, background, general, foreground);
  st.Abok2.setVisible(c.isOn(cfg::kPanelVisible));

  // End button and its caption.
  st.btFim.move(in.number(cfg::kEndButtonLeft, 0), in.number(cfg::kEndButtonTop, 0));
  if (!c.at(cfg::kEndButtonPicture).empty()) {
    // The picture name gets a "U-" prefix before loading, and the button takes the loaded
    // picture's size and is only shown when a picture is configured.
    loadPicture(rt, "U-" + c.at(cfg::kEndButtonPicture), Surface::BtFim);
    st.btFim.resize(st.btFim.picture().size());
    st.btFim.show();
  }
  // The caption sits 2 px to the right of the button and 3 px lower, so it follows the button's
  // size.
  st.lbFim.move(st.btFim.x() + st.btFim.width() + 2, st.btFim.y() + 3);
  QFont endFont(text::toQString(c.at(cfg::kEndLabelFontName)));
  if (const int size = in.number(cfg::kEndLabelFontSize, 10); size > 0) endFont.setPointSize(size);
  st.lbFim.setFont(endFont);
  setPalette(st.lbFim, background, in.colour(cfg::kEndLabelColour, foreground));
  st.lbFim.setFillsBackground(false);
  st.lbFim.setText(text::toQString(c.at(cfg::kEndLabelCaption)));
  // An empty caption hides the label.
  st.lbFim.setVisible(!c.at(cfg::kEndLabelCaption).empty());

  if (s.modelo != ScreenModel::Picture) st.Msg.hide();
  st.Abok1.show();
  s.links.reset();
  // The messages gathered by every read above come back together for the caller to show.
  return in.problems();
}

MonitorFit fitMonitor(int lw, int lh, int mw, int mh) {
  // The smaller ratio wins, so the whole logical screen fits. For example, 640x420 on 1920x1080
  // gives sx 3.0 and sy 2.571, so scale is 2.571, the picture is 1645x1080, left is 137 and top is
  // 0.
  const double sx = static_cast<double>(mw) / lw, sy = static_cast<double>(mh) / lh;
  const double scale = sy > sx ? sx : sy;
  MonitorFit f{scale, static_cast<int>(lw * scale), static_cast<int>(lh * scale), 0, 0};
  f.left = (mw - f.width) / 2;
  f.top = (mh - f.height) / 2;
  return f;
}

namespace {

void commonModelStep(Runtime& rt) {
  rt.stage.Input.clear();
  // Every model switch starts unscaled; only the monitor model sets another scale.
  rt.state.screen.scale = 1.0;
}

// Model "4": the main window gives way to the monitor, which shows the
// logical screen as large as it fits, between two letterbox bars.
void applyMonitorModel(Runtime& rt, const MonitorRequest& r, QColor background, const QFont& general,
                       QColor textColour) {
  GameState& s = rt.state;
  Stage& st = rt.stage;
  MonitorStage& mst = rt.stage.monitor;
  // An empty or malformed size gives 640 by 420.
  s.screen.logicalWidth = r.width.empty() ? 640 : text::parseIntOr(r.width, 640);
  s.screen.logicalHeight = r.height.empty() ? 420 : text::parseIntOr(r.height, 420);
  // A malformed colour fails the command like any other colour parameter.
  const QColor letterbox = r.colour.empty() ? background : QColor::fromRgb(colourToRgb(colourValue(r.colour)));
  // A size of zero or less stops here, after scale was already reset to 1.0, with both windows
  // unchanged.
  if (s.screen.logicalWidth <= 0 || s.screen.logicalHeight <= 0) return;
  mst.letterbox = letterbox;
  st.window.hide();
  mst.window.showMaximised();
  // Events are processed so that the maximised size is in place before it is read.
  rt.pumpEvents();
  const int W = mst.window.width(), H = mst.window.height();
  const MonitorFit fit = fitMonitor(s.screen.logicalWidth, s.screen.logicalHeight, W, H);
  s.screen.scale = fit.scale;
  mst.PanMon.setGeometry(fit.left, fit.top, fit.width, fit.height);
  mst.Monitor.setGeometry(0, 0, fit.width, fit.height);
  mst.monitorBuffer = filled(QSize(fit.width, fit.height), background);
  mst.Monitor.setPicture(filled(QSize(fit.width, fit.height), background));
  setPalette(mst.window, background);
  setPalette(mst.PanMon, background);
  QFont font = general;
  // The font grows with the picture; in the example, 12 pt times 2.571 becomes 30 pt.
  if (font.pointSize() > 0) font.setPointSize(static_cast<int>(font.pointSize() * fit.scale));
  setCanvas(mst.monitorCanvas, background, font, textColour);
  // A positive top means the bars go above and below; otherwise they go left and right. In the
  // example, they are 137 and 138 px wide.
  if (fit.top > 0) {
    mst.ShpTop.setGeometry(0, 0, W, fit.top);
    mst.ShpBot.setGeometry(0, fit.top + fit.height, W, H - fit.top - fit.height);
  } else {
    mst.ShpTop.setGeometry(0, 0, fit.left, H);
    mst.ShpBot.setGeometry(fit.left + fit.width, 0, W - fit.left - fit.width, H);
  }
  mst.paintBars();
  st.Abok1.setCurrentIndex(Stage::Page1);
  st.Input.hide();
  // Margins scale from a 5 px left, 8 px top and 8 px right inset. In the example they become left
  // 12, top 20, right 1625, and bottom 1080 - 20 - 12 = 1048.
  mst.margins = {static_cast<int>(5 * fit.scale), static_cast<int>(8 * fit.scale),
                fit.width - static_cast<int>(8 * fit.scale), 0};
  mst.margins.bottom = fit.height - mst.margins.top - static_cast<int>(5 * fit.scale);
  st.Msg.hide();
}

}  // namespace

void applyScreenModel(Runtime& rt, const ScreenModelSetting& model, const MonitorRequest& monitor) {
  GameState& s = rt.state;
  Stage& st = rt.stage;
  const ConfigList& c = s.config;
  LayoutReader in(rt);
  const QColor background = in.colour(cfg::kBackgroundColour);
  s.modelo = model;
  commonModelStep(rt);
  s.links.reset();
  st.Abok2.setVisible(c.isOn(cfg::kPanelVisible));
  // Monitor is left out of this list, so switching to it does not close the monitor window, and a
  // model that matches none of the branches only gets the common steps above.
  const bool known = model == ScreenModel::Text || model == ScreenModel::Picture || model == ScreenModel::Html ||
                     model == ScreenModel::Scrolling;
  if (known && !st.monitor.window.isHidden()) {
    st.monitor.window.hide();
    // The game comes back to the main window, which model "4" hid.
    st.window.show();
  }
  if (model == ScreenModel::Text) {
    st.Abok1.setCurrentIndex(Stage::Page0);
    st.Input.setVisible(c.isOn(cfg::kCommandLineVisible));
    st.Abok1.resize(in.number(cfg::kViewportWidth, 640), in.number(cfg::kViewportHeight, 300));
    st.MsgMd0.clear();
    setPalette(st.MsgMd0, background);
    // The text effect comes back from the configuration, undoing any script change.
    s.screen.textEffect = c.at(cfg::kTextEffect);
    st.Msg.hide();
  } else if (model == ScreenModel::Picture) {
    // Both canvases and the back buffer take the background colour, so whatever is drawn next
    // starts on a cleared screen.
    st.Tela.canvas.brush = st.screenCanvas.brush = background;
    st.screenBuffer.fill(background);
    st.Msg.setVisible(c.isOn(cfg::kStripVisible));
    st.Input.setVisible(c.isOn(cfg::kCommandLineVisible));
    st.Abok1.resize(in.number(cfg::kPictureViewportWidth, 640), in.number(cfg::kPictureViewportHeight, 300));
    st.Msg.clear();
    st.Abok1.setCurrentIndex(Stage::Page1);
  } else if (model == ScreenModel::Html) {
    st.Abok1.setCurrentIndex(Stage::Page2);
    st.Input.hide();
    st.Abok1.resize(in.number(cfg::kHtmlViewportWidth, 640), in.number(cfg::kHtmlViewportHeight, 300));
    st.WebB.resize(st.Abok1.width() + 20, st.Abok1.height() + 4);
    st.Msg.hide();
    // The page starts empty in the background colour; the first run's text
    // goes below a fresh header.
    html::rebuildPage(s);
    st.WebB.showHtml(html::blankPage(s, s.text.backgroundColour));
    st.WebB.setFocus();
  } else if (model == ScreenModel::Scrolling) {
    st.Input.hide();
    st.Abok1.setCurrentIndex(Stage::Page3);
    st.Abok1.resize(in.number(cfg::kScrollingViewportWidth, 640), in.number(cfg::kScrollingViewportHeight, 300));
    st.Sbox2.setGeometry(QRect(QPoint(0, 0), st.Abok1.size()));
    setPalette(st.Sbox2, background);
    // The page is the viewport less 18 px across and 10 px down, and sits at (5,5).
    const QSize page(st.Abok1.width() - 18, st.Abok1.height() - 10);
    st.TelMod3.setGeometry(QRect(QPoint(5, 5), page));
    st.TelMod3.setPicture(filled(page, background));
    st.TelMod3.setDrawnText(QString());
    setCanvas(st.TelMod3.canvas, background, generalFont(rt), textColour(rt));
    s.memoText.clear();
    // The memo text and the write position reset together, so writing restarts at the top left of
    // the empty page.
    s.page.writeX = s.page.writeY = 0;
    st.Sbox2.setFocus();
    st.Msg.hide();
  } else if (model == ScreenModel::Monitor) {
    applyMonitorModel(rt, monitor, background, generalFont(rt), textColour(rt));
  }
  rt.pumpEvents();
  // Focus goes to the command line only when the chosen model left it visible.
  if (!st.Input.isHidden()) st.Input.setFocus();
}

void autoRelayout(Runtime& rt) {
  GameState& s = rt.state;
  Stage& st = rt.stage;
  const ConfigList& c = s.config;
  LayoutReader in(rt);
  const QColor background = in.colour(cfg::kBackgroundColour);
  // The branch follows the page on display, not the stored model.
  const int page = st.Abok1.currentIndex();
  if (page == Stage::Page0) {
    st.Abok1.resize(in.number(cfg::kViewportWidth, 640), in.number(cfg::kViewportHeight, 300));
    if (s.screen.textEffect != "scrollup") st.MsgMd0.clear();
    st.MsgMd0.setGeometry(5, 5, st.Abok1.width() - 10, st.Abok1.height() - 10);
    st.MsgMd0.setFont(in.font(cfg::kMemoFontName, cfg::kMemoFontSize, cfg::kMemoFontStyle));
    setPalette(st.MsgMd0, background, in.colour(cfg::kMemoTextColour, Qt::white));
    s.screen.textEffect = c.at(cfg::kTextEffect);
    st.Msg.hide();
  } else if (page == Stage::Page1) {
    st.Msg.clear();
    placeMessageStrip(in, c, st);
    st.Abok1.resize(in.number(cfg::kViewportWidth, 640), in.number(cfg::kViewportHeight, 300));
    st.Msg.setFont(in.font(cfg::kMemoFontName, cfg::kMemoFontSize, cfg::kMemoFontStyle));
    setPalette(st.Msg, in.colour(cfg::kStripColour, background), in.colour(cfg::kMemoTextColour, Qt::white));
    st.Msg.setVisible(c.isOn(cfg::kStripVisible));
    // The screen writes in the message strip's font from now on.
    st.Tela.setCursor(Qt::ArrowCursor);
    st.Tela.canvas.brush = st.screenCanvas.brush = background;
    // After this, the picture screen writes in the strip's memo font rather than the general font.
    st.Tela.canvas.font = st.screenCanvas.font = st.Msg.font();
    if (!c.at(cfg::kScreenPicture).empty()) loadPicture(rt, c.at(cfg::kScreenPicture), Surface::Tela);
  } else if (page == Stage::Page2) {
    st.Input.hide();
    st.Abok1.resize(in.number(cfg::kHtmlViewportWidth, 640), in.number(cfg::kHtmlViewportHeight, 300));
    st.Msg.hide();
  } else if (page == Stage::Page3) {
    st.Input.hide();
    st.Abok1.resize(in.number(cfg::kScrollingViewportWidth, 640), in.number(cfg::kScrollingViewportHeight, 300));
    const QSize pageSize(in.number(cfg::kScrollingViewportWidth, 640) - 21,
                         in.number(cfg::kScrollingViewportHeight, 300) - 10);
    st.TelMod3.setGeometry(QRect(QPoint(5, 5), pageSize));
    setCanvas(st.TelMod3.canvas, background, generalFont(rt), textColour(rt));
    s.page.writeX = s.page.writeY = 0;
    st.Msg.hide();
    s.memoText.clear();
  }
  // Every page: the command panel and the command line.
  const QRect panel(in.number(cfg::kPanelLeft, 0), in.number(cfg::kPanelTop, 0), in.number(cfg::kPanelWidth, 0),
                    in.number(cfg::kPanelHeight, 0));
  // The panel has its own colour, which falls back to the background.
  const QColor panelColour = in.colour(cfg::kPanelColour, background);
  st.Abok2.setGeometry(panel);
  st.TelCmd.resize(panel.size());
  st.TelCmd.setPicture(filled(panel.size(), panelColour));
  st.panelBuffer = filled(panel.size(), panelColour);
  setCanvas(st.TelCmd.canvas, panelColour, in.font(cfg::kFontName, cfg::kFontSize, cfg::kFontStyle),
            in.colour(cfg::kTextColour, Qt::white));
  // The back buffer's canvas is copied from the visible panel's canvas, so the two draw alike.
  st.panelCanvas = st.TelCmd.canvas;
  st.Abok2.setVisible(c.isOn(cfg::kPanelVisible));
  if (!c.at(cfg::kPanelPicture).empty()) loadPicture(rt, c.at(cfg::kPanelPicture), Surface::TelCmd);
  st.Input.setGeometry(in.number(cfg::kCommandLineLeft, 0), in.number(cfg::kCommandLineTop, 0),
                       in.number(cfg::kCommandLineWidth, 0), in.number(cfg::kCommandLineHeight, 0));
  st.Input.clear();
  // The HTML, scrolling and monitor models keep the command line hidden.
  if (s.modelo == ScreenModel::Text || s.modelo == ScreenModel::Picture)
    st.Input.setVisible(c.isOn(cfg::kCommandLineVisible));
}

}  // namespace corvant
