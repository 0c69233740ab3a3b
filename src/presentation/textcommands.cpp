// Text output commands: the message commands, the text stores, the text
// settings and the message strip.
#include <QPainter>

#include "engine/commandgroups.h"
#include "engine/commandtable.h"
#include "engine/linesyntax.h"
#include "engine/params.h"
#include "runtime/scripterror.h"
#include "presentation/htmlpage.h"
#include "presentation/layout.h"
#include "presentation/pictures.h"
#include "stage/stage.h"
#include "presentation/textmode.h"
#include "presentation/textoutput.h"
#include "engine/runtime.h"
#include "text/cp1252.h"
#include "text/numbers.h"

namespace corvant {
namespace {

// The text of msg+ and msg=: a lone "$" is the text buffer.
std::string messageText(Runtime& rt) {
  // Only a lone "$" in the raw parameter means the text buffer; any other text, an empty one
  // included, is taken as its value.
  if (rt.interp.P(1) == "$") return rt.state.textBuffer;
  return valueParam(rt, 1);
}

// The trace gets at most the first five characters followed by "...", whatever the length: "Hello
// world" traces as "Hello..." and "Hi" as "Hi...".
void traceMessage(Runtime& rt, const std::string& text) { rt.interp.trace += text.substr(0, 5) + "..."; }

// The page picture of model 3 takes the text settings before text is drawn.
void stylePagePicture(Runtime& rt) {
  // Brush, font, pen and font colour are all set again on each call, so changes to the text
  // settings since the last message reach the page picture before the next one is drawn.
  CanvasStyle& c = rt.stage.TelMod3.canvas;
  c.brush = backgroundColour(rt);
  c.font = generalFont(rt);
  c.fontColour = c.pen = textColour(rt);
}

// The screen model picks the destination: the text model goes through textModeOutput, the picture
// model adds to the strip's text, the HTML model pushes the unconverted text onto the page buffer.
// The scrolling model only restyles its page picture and draws nothing, and any other model does
// nothing.
void appendMessage(Runtime& rt) {
  const std::string text = messageText(rt);
  traceMessage(rt, text);
  GameState& s = rt.state;
  Stage& st = rt.stage;
  if (s.modelo == ScreenModel::Text) return textModeOutput(rt, text);
  if (s.modelo == ScreenModel::Picture) return st.Msg.setPlainText(st.Msg.toPlainText() + forDisplay(text));
  if (s.modelo == ScreenModel::Html) return s.page.buffer.push_back(text);
  if (s.modelo == ScreenModel::Scrolling) stylePagePicture(rt);
}

// Dispatches by model like appendMessage but replaces instead of adding. An empty text is flagged
// in the trace and still goes on to the output.
void replaceMessage(Runtime& rt) {
  const std::string text = messageText(rt);
  traceMessage(rt, text);
  if (text.empty()) rt.interp.trace += "<-Falta texto!!!";
  GameState& s = rt.state;
  Stage& st = rt.stage;
  if (s.modelo == ScreenModel::Text) return textModeOutput(rt, text);
  if (s.modelo == ScreenModel::Picture) return st.Msg.setPlainText(forDisplay(text));
  if (s.modelo == ScreenModel::Html) return html::convertMessage(s, text);
  if (s.modelo == ScreenModel::Scrolling) {
    stylePagePicture(rt);
    const CanvasStyle& c = st.TelMod3.canvas;
    QImage& page = st.TelMod3.picture();
    // With a null page image there is nothing to paint on, so the painter is never opened.
    if (page.isNull()) return;
    QPainter painter(&page);
    painter.setFont(c.font);
    painter.setPen(c.fontColour);
    // The rectangle starts at the text cursor and takes the whole page's size. Without a word-wrap
    // flag, lines break only at the text's own newlines. The cursor is not moved, so the next msg=
    // draws at the same place.
    painter.drawText(QRect(s.page.writeX, s.page.writeY, page.width(), page.height()), Qt::AlignLeft | Qt::AlignTop,
                     forDisplay(text));
    // The drawn text is also given to addDrawnText; cleartotal empties it again through
    // setDrawnText.
    st.TelMod3.addDrawnText(forDisplay(text));
    st.TelMod3.update();
  }
}

// In the scrolling model only the memo text is emptied; what is already drawn on the page picture
// stays.
void clearMessage(Runtime& rt) {
  GameState& s = rt.state;
  Stage& st = rt.stage;
  if (s.modelo == ScreenModel::Text) st.MsgMd0.clear();
  else if (s.modelo == ScreenModel::Picture) st.Msg.clear();
  else if (s.modelo == ScreenModel::Html) html::rebuildPage(s);
  else if (s.modelo == ScreenModel::Scrolling) s.memoText.clear();
}

// Empties both text stores, like clear$, and also the message strip when the picture model is
// active.
void clearTexts(Runtime& rt) {
  rt.state.memoText.clear();
  rt.state.textBuffer.clear();
  if (rt.state.modelo == ScreenModel::Picture) rt.stage.Msg.clear();
}

void clearTextStores(Runtime& rt) {
  rt.state.memoText.clear();
  rt.state.textBuffer.clear();
}

// Regardless of the model, every text area is emptied and every picture is filled with the current
// background colour, and then pending events are run before returning.
void clearAllSurfaces(Runtime& rt) {
  Stage& st = rt.stage;
  const QColor background = backgroundColour(rt);
  st.MsgMd0.clear();
  st.Input.clear();
  st.Msg.clear();
  st.Tela.picture().fill(background);
  st.Tela.update();
  st.screenBuffer.fill(background);
  st.TelMod3.picture().fill(background);
  st.TelMod3.setDrawnText(QString());
  st.TelCmd.picture().fill(background);
  st.TelCmd.update();
  showScrollingPage(st);
  rt.pumpEvents();
}

// In the scrolling model nothing is drawn: the cursor's y moves down by the pixel size of the page
// font. If that font has no point size, because Qt reports -1 for pixel-sized fonts, the text
// settings' size is used instead.
void writeLineFeed(Runtime& rt) {
  GameState& s = rt.state;
  Stage& st = rt.stage;
  if (s.modelo == ScreenModel::Text) return textModeOutput(rt, "\r\n");
  if (s.modelo == ScreenModel::Picture) return st.Msg.setPlainText(st.Msg.toPlainText() + QStringLiteral("\n"));
  if (s.modelo == ScreenModel::Html) return void(s.page.buffer.emplace_back("<br>"));
  if (s.modelo == ScreenModel::Scrolling) {
    const int points = st.TelMod3.canvas.font.pointSize();
    s.page.writeY += TextSettings::pixelSize(points > 0 ? points : s.text.fontSize);
  }
}

// Applies a change of the text settings' font to the text-mode page and the
// message strip at once.
template <typename Change>
void changePageFonts(Runtime& rt, Change change) {
  for (TextArea* target : {&rt.stage.MsgMd0, &rt.stage.Msg}) {
    QFont f = target->font();
    change(f);
    target->setFont(f);
  }
}

// An empty face, size or colour keeps the current one. The three style flags are always set again:
// a non-empty parameter 4, 5 or 6 turns its flag on and an empty one turns it off. A non-integer
// size throws after the face is already stored. Only the settings change here, not the page fonts.
void setTextFont(Runtime& rt) {
  TextSettings& t = rt.state.text;
  const std::string face = valueParam(rt, 1), size = valueParam(rt, 2), colour = valueParam(rt, 3);
  if (!face.empty()) t.fontFace = face;
  if (!size.empty()) {
    const auto points = text::parseInt(size);
    if (!points) throw ScriptError("'" + size + "' is not a valid integer value");
    t.fontSize = *points;
  }
  if (!colour.empty()) t.textColour = colour;
  t.bold = !valueParam(rt, 4).empty();
  t.italic = !valueParam(rt, 5).empty();
  t.underline = !valueParam(rt, 6).empty();
  rt.interp.trace += t.fontFace + "," + std::to_string(t.fontSize) + "," + t.textColour + "," +
                     (t.bold ? "bold," : "normal,") + (t.italic ? "italic," : "normal,") +
                     (t.underline ? "undelined," : "normal");
}

void setFontSize(Runtime& rt) {
  TextSettings& t = rt.state.text;
  const auto points = text::parseInt(valueParam(rt, 1));
  // A missing or non-numeric size falls back to the configured font size, and to 12 when that does
  // not parse either.
  t.fontSize = points ? *points : text::parseIntOr(rt.state.config.at(cfg::kFontSize), 12);
  rt.interp.trace += std::to_string(t.fontSize);
  // A size of zero or less is stored but not applied to the page fonts.
  if (t.fontSize > 0) changePageFonts(rt, [&](QFont& f) { f.setPointSize(t.fontSize); });
}

void setFontFace(Runtime& rt) {
  TextSettings& t = rt.state.text;
  const std::string face = valueParam(rt, 1);
  rt.interp.trace += face;
  // An empty face goes back to the configured font name; the family is then set on both text areas
  // either way.
  t.fontFace = face.empty() ? rt.state.config.at(cfg::kFontName) : face;
  changePageFonts(rt, [&](QFont& f) { f.setFamily(text::toQString(t.fontFace)); });
}

void setFontStyle(Runtime& rt) {
  TextSettings& t = rt.state.text;
  std::string flags = valueParam(rt, 1);
  if (flags.empty()) flags = "biu";
  rt.interp.trace += flags;
  // Each flag is read by position and only in upper case: "bIU" gives italic and underline without
  // bold, and the default "biu" turns all three off.
  t.bold = flags.size() > 0 && flags[0] == 'B';
  t.italic = flags.size() > 1 && flags[1] == 'I';
  t.underline = flags.size() > 2 && flags[2] == 'U';
  Stage& st = rt.stage;
  changePageFonts(rt, [&](QFont& f) { applyStyleFlags(f, flags); });
  // Apart from the two text areas, only these two picture canvases take the style; the other
  // canvases keep their fonts.
  for (CanvasStyle* c : {&st.Tela.canvas, &st.screenCanvas}) applyStyleFlags(c->font, flags);
}

// The canvases that follow the background and text colours.
std::vector<CanvasStyle*> followingCanvases(Runtime& rt) {
  // Both colour commands write their colour into these same six canvases.
  std::vector<CanvasStyle*> out;
  Stage& st = rt.stage;
  out = {&st.Tela.canvas, &st.screenCanvas, &st.Tela3.canvas, &st.TelMod3.canvas};
  out.push_back(&st.monitor.Monitor.canvas);
  out.push_back(&st.monitor.monitorCanvas);
  return out;
}

QColor convertColour(const std::string& s) { return QColor::fromRgb(colourToRgb(colourValue(s))); }

void setBackgroundColour(Runtime& rt) {
  std::string colour = valueParam(rt, 1);
  if (colour.empty()) colour = rt.state.config.at(cfg::kBackgroundColour);
  rt.state.text.backgroundColour = colour;
  rt.interp.trace += colour;
  const QColor c = convertColour(colour);
  // Only the text-mode page takes the background colour; the message strip keeps its own.
  rt.stage.MsgMd0.setColours(c, std::nullopt);
  for (CanvasStyle* canvas : followingCanvases(rt)) canvas->brush = c;
}

void setTextColour(Runtime& rt) {
  std::string colour = valueParam(rt, 1);
  if (colour.empty()) colour = rt.state.config.at(cfg::kTextColour);
  rt.state.text.textColour = colour;
  rt.interp.trace += colour;
  const QColor c = convertColour(colour);
  for (TextArea* target : {&rt.stage.MsgMd0, &rt.stage.Msg}) target->setColours(std::nullopt, c);
  for (CanvasStyle* canvas : followingCanvases(rt)) canvas->fontColour = c;
}

// The setting is named through a member pointer. The colour is only stored and traced, without any
// conversion, so nothing drawn changes here.
void setColourSetting(Runtime& rt, std::string TextSettings::*field, int configIndex) {
  std::string colour = valueParam(rt, 1);
  if (colour.empty()) colour = rt.state.config.at(configIndex);
  rt.state.text.*field = colour;
  rt.interp.trace += colour;
}
void setLinkColour(Runtime& rt) { setColourSetting(rt, &TextSettings::linkColour, cfg::kLinkColour); }
void setVisitedLinkColour(Runtime& rt) { setColourSetting(rt, &TextSettings::visitedColour, cfg::kVisitedLinkColour); }

// The parameter is added straight onto the memo text, with no separator.
void appendMemoText(Runtime& rt) { rt.state.memoText += valueParam(rt, 1); }
void replaceMemoText(Runtime& rt) { rt.state.memoText = valueParam(rt, 1); }


// Only "left", "center" and "right" are accepted. Any other word is traced as wrong and leaves the
// stored alignment as it was. The widget is aligned only in the text and picture models; other
// models just store the word.
void alignMessages(Runtime& rt) {
  const std::string word = valueParam(rt, 1);
  Qt::Alignment a;
  if (word == "left") a = Qt::AlignLeft;
  else if (word == "center") a = Qt::AlignHCenter;
  else if (word == "right") a = Qt::AlignRight;
  else return void(rt.interp.trace += word + " <--- alinhamento incorreto");
  rt.state.text.alignment = word;
  Stage& st = rt.stage;
  if (rt.state.modelo == ScreenModel::Text) st.MsgMd0.setAlignment(a);
  else if (rt.state.modelo == ScreenModel::Picture) st.Msg.setAlignment(a);
}

// An "on" or "off" first parameter only shows or hides the strip. Otherwise parameters 1 to 4 move
// and resize it, each only when it is a number. 5 is the face, 6 and 7 the text and background
// colours, 8 the style and 9 a size greater than zero. The strip is emptied, and the font is
// applied last.
void setMessageStripGeometry(Runtime& rt) {
  Stage& st = rt.stage;
  TextArea* strip = &st.Msg;
  const Params p = Params::copy(rt);
  if (p.text(1) == "off") return strip->hide();
  if (p.text(1) == "on") return strip->show();
  auto colour = [&](int n) -> std::optional<QColor> {
    const std::string v = p.text(n);
    // An empty colour becomes nullopt, which leaves that colour of the strip unchanged.
    return v.empty() ? std::nullopt : tryColour(v);
  };
  if (auto v = p.numberIfAny(1)) strip->move(*v, strip->y());
  if (auto v = p.numberIfAny(2)) strip->move(strip->x(), *v);
  if (auto v = p.numberIfAny(3)) strip->resize(*v, strip->height());
  if (auto v = p.numberIfAny(4)) strip->resize(strip->width(), *v);
  QFont font = strip->font();
  if (!p.text(5).empty()) font.setFamily(text::toQString(p.text(5)));
  strip->setColours(colour(7), colour(6));
  if (!p.text(8).empty()) applyStyleFlags(font, p.text(8));
  strip->clear();
  if (auto v = p.numberIfAny(9); v && *v > 0) font.setPointSize(*v);
  strip->setFont(font);
}

// Records the mode in the configuration ("*" for absolute, empty otherwise) and places the strip
// from the configured left and top. Entries that do not parse count as 0. With left 10 and
// viewport left 100, setmsgin puts it at x 110 and setmsgout at x 10.
void moveStrip(Runtime& rt, bool outside) {
  ConfigList& c = rt.state.config;
  c.set(cfg::kStripAbsolute, outside ? "*" : "");
  Stage& st = rt.stage;
  auto n = [&](int i) { return text::parseIntOr(c.at(i), 0); };
  st.Msg.move(n(cfg::kStripLeft) + (outside ? 0 : n(cfg::kViewportLeft)),
               n(cfg::kStripTop) + (outside ? 0 : n(cfg::kViewportTop)));
}
void placeStripAbsolute(Runtime& rt) { moveStrip(rt, true); }
void placeStripInViewport(Runtime& rt) { moveStrip(rt, false); }

// clang-format off
const CommandEntry kCommands[] = {
    {"msg+", appendMessage},
    {"msg=", replaceMessage},
    {"clearmsg", clearMessage},
    {"cleartxt", clearTexts},
    {"clear$", clearTextStores},
    {"cleartotal", clearAllSurfaces},
    {"linefeed", writeLineFeed},
    {"fonte=", setTextFont},
    {"font=", setTextFont},
    {"fonte", setTextFont},
    {"font", setTextFont},
    {"fntsize=", setFontSize},
    {"fntface=", setFontFace},
    {"fntsty=", setFontStyle},
    {"corfnd=", setBackgroundColour},
    {"cortxt=", setTextColour},
    {"corlnk=", setLinkColour},
    {"corvzk=", setVisitedLinkColour},
    {"texto", appendMemoText},
    {"texto+", appendMemoText},
    {"text", appendMemoText},
    {"text+", appendMemoText},
    {"txt", appendMemoText},
    {"txt+", appendMemoText},
    {"texto=", replaceMemoText},
    {"text=", replaceMemoText},
    {"txt=", replaceMemoText},
    {"align=", alignMessages},
    {"defmsg=", setMessageStripGeometry},
    {"defmsg", setMessageStripGeometry},
    {"setmsgout", placeStripAbsolute},
    {"setmsgin", placeStripInViewport},
};
// clang-format on

}  // namespace

// Several spellings in the table share one handler, so they behave the same.
void registerTextCommands(CommandTable& table) { table.add(kCommands); }

}  // namespace corvant
