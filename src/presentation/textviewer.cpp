#include "presentation/textviewer.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/params.h"
#include "engine/runtime.h"
#include "imaging/picturecache.h"
#include "presentation/layout.h"
#include "presentation/pictures.h"
#include "runtime/files.h"
#include "runtime/scripterror.h"
#include "text/cp1252.h"
#include "text/numbers.h"
#include "text/strings.h"
#include "world/objects.h"

namespace corvant {

TextViewerPanel& viewerPanel(Stage& st, ViewerWindow window) {
  return window == ViewerWindow::Monitor ? st.monitor.memo : st.memo;
}

namespace {

constexpr char kBreak = '\xA7';
// Registers may hold marked-up text naming other registers; a register that
// names itself would expand for ever.
constexpr int kMaxRegisterExpansions = 1000;
// The thumb is never lower than this where the panel allows it, so that it
// can be grabbed.
constexpr int kMinThumb = 20;
// Window systems place widgets in 16-bit coordinates; a taller text picture
// could not be scrolled to its end.
constexpr int kMaxPictureHeight = 32767;
constexpr int kMaxPointSize = 1000;

int scaledBy(int v, double scale) { return static_cast<int>(std::trunc(v * scale)); }

// Places and sizes a text picture could not show are held to what it can
// be, so no sum of them overflows.
int held(int v, int least = -kMaxPictureHeight) { return std::clamp(v, least, kMaxPictureHeight); }

// Text links are the records whose picture field names no picture.
bool namesLinkPicture(const std::string& name) {
  return text::contains(name, ".gif") || text::contains(name, ".png") || text::contains(name, ".jpg");
}

QColor colourOrFail(const std::string& value, QColor whenEmpty, const char* what) {
  if (value.empty()) return whenEmpty;
  if (auto c = tryColour(value)) return *c;
  throw ScriptError(std::string("text viewer: the ") + what + " '" + value + "' is not a colour (RRGGBB)");
}

// The element's parameters: P1..P9 of "#name,P1,P2,...".
using Pieces = std::array<std::string, 9>;

// One render: the picture grows as the text needs it; lines are gathered
// word by word and drawn when they are flushed.
class ViewerLayout {
 public:
  ViewerLayout(Runtime& rt, TextViewerPanel& panel, double scale, QSize panelSize, int lineHeight)
      : rt_(rt), s_(rt.state), st_(rt.stage), panel_(panel), scale_(scale), panelSize_(panelSize) {
    const TextSettings& t = s_.text;
    panelColour_ = backgroundColour(rt);
    height_ = std::max(1, panelSize.height());
    bitmap_ = QImage(std::max(1, panelSize.width() - 10), height_, QImage::Format_RGB32);
    bitmap_.fill(panelColour_);
    font_ = QFont(text::toQString(t.fontFace));
    setPointSize(scaledBy(t.fontSize, scale));
    font_.setBold(t.bold);
    font_.setItalic(t.italic);
    font_.setUnderline(t.underline);
    fontColour_ = textColour(rt);
    lineHeight_ =
        held(lineHeight != 0 ? scaledBy(lineHeight, scale) : TextSettings::pixelSize(scaledBy(t.fontSize, scale)));
    const TextViewerSettings& v = st_.textViewer.settings;
    marginLeft_ = held(scaledBy(v.marginLeft, scale));
    marginRight_ = held(scaledBy(v.marginRight, scale));
    lineTop_ = held(scaledBy(v.marginTop, scale));
  }

  void layOut(const std::string& text) {
    rest_ = text::trim(text) + " ";
    if (text::trim(text).empty()) return;
    while (!rest_.empty()) {
      if (rest_[0] == '@' && rest_.find('|') != std::string::npos) {
        linkToken();
        continue;
      }
      const size_t blank = rest_.find(' ');
      std::string word = blank == std::string::npos ? rest_ : rest_.substr(0, blank + 1);
      rest_.erase(0, word.size());
      while (!word.empty() && word[0] == kBreak) {
        flush();
        word.erase(0, 1);
      }
      if (!word.empty() && word[0] == '#') word = element(word);
      if (!word.empty()) addWord(word);
    }
    flush();
  }

  // The laid-out text, as tall as it came out.
  QImage picture() const {
    return height_ == bitmap_.height() ? bitmap_ : bitmap_.copy(0, 0, bitmap_.width(), height_);
  }
  const QFont& font() const { return font_; }
  QColor fontColour() const { return fontColour_; }
  // The lines as drawn, one a line, for those who cannot see the picture.
  QString drawnText() const { return text::toQString(drawn_); }

 private:
  QFontMetrics metrics() const { return QFontMetrics(font_, &bitmap_); }
  int measure(const std::string& s) const { return metrics().horizontalAdvance(text::toQString(s)); }
  int sideRoom() const { return leftIndent_ + marginLeft_ + rightIndent_ + marginRight_; }
  bool fits(const std::string& line) const { return measure(line) + lineStart_ + sideRoom() < bitmap_.width(); }

  // Sizes beyond what any panel shows are held to it.
  void setPointSize(int size) {
    if (size > 0) font_.setPointSize(std::min(size, kMaxPointSize));
  }

  // The picture grows a line or a picture at a time; the memory behind it
  // doubles, so a long text is not copied again at every line.
  void grow(int64_t by) {
    if (by <= 0) return;
    if (height_ + by > kMaxPictureHeight)
      throw ScriptError("text viewer: the text needs a picture " + text::intToText(height_ + by) +
                        " pixels tall; at most " + text::intToText(kMaxPictureHeight) + " can be shown");
    height_ += static_cast<int>(by);
    if (height_ <= bitmap_.height()) return;
    QImage grown(bitmap_.width(), std::min(kMaxPictureHeight, std::max(height_, 2 * bitmap_.height())),
                 QImage::Format_RGB32);
    grown.fill(panelColour_);
    QPainter(&grown).drawImage(0, 0, bitmap_);
    bitmap_ = std::move(grown);
  }

  void addWord(const std::string& word) {
    if (fits(line_ + word)) {
      line_ += word;
      return;
    }
    // A word too wide for an empty line goes on that line rather than
    // leaving an empty line above it.
    if (!text::trim(line_).empty()) flush();
    line_ = text::trim(word) + " ";
  }

  void underline(QPainter& p, QColor colour, int x, int y, int width) {
    const int thickness = std::max(1, scaledBy(s_.text.linkLineSize, scale_));
    p.fillRect(QRect(x, y - (thickness - 1) / 2, width, thickness), colour);
  }

  void flush() {
    if (lineTop_ + lineHeight_ >= height_) grow(lineHeight_);
    const std::string shown = text::trim(line_);
    const int width = measure(shown);
    const int freeSpace = bitmap_.width() - width - lineStart_ - sideRoom();
    int x = lineStart_ + leftIndent_ + marginLeft_;
    if (s_.text.alignment == "center") x += freeSpace / 2;
    else if (s_.text.alignment == "right") x += freeSpace;
    {
      QPainter p(&bitmap_);
      p.setFont(font_);
      p.setPen(fontColour_);
      const int ascent = p.fontMetrics().ascent();
      if (!shown.empty()) p.drawText(QPoint(x, lineTop_ + ascent), text::toQString(shown));
      if (!shown.empty()) drawn_ += (drawn_.empty() ? "" : "\n") + shown;
      if (floatCountdown_ > 0) {
        floatCountdown_ -= lineHeight_;
        // Reaching 0 ends the float as falling below it does; otherwise a
        // picture exactly a whole number of lines high would float for ever.
        if (floatCountdown_ <= 0) {
          floatCountdown_ = 0;
          leftIndent_ = rightIndent_ = 0;
        }
      }
      // The line's links move to where their labels were drawn.
      for (int n : pendingLinks_) {
        LinkRecord& rec = s_.links.records[static_cast<size_t>(n)];
        rec.x += x;
        rec.y = lineTop_;
        drawLinkStyle(p, rec, ascent);
      }
    }
    pendingLinks_.clear();
    lineTop_ += lineHeight_;
    lineStart_ = 0;
    line_.clear();
    if (marginCountdown_ > 0) {
      marginCountdown_ -= lineHeight_;
      if (marginCountdown_ <= 0) {
        marginCountdown_ = 0;
        marginLeft_ = savedMarginLeft_;
      }
    }
    if (height_ < lineTop_) grow(lineHeight_);
  }

  void drawLinkStyle(QPainter& p, const LinkRecord& rec, int ascent) {
    const std::string& style = st_.textViewer.settings.linkStyle;
    const bool monitor = &panel_ == &st_.monitor.memo;
    const int u = monitor ? rec.y + rec.height + scaledBy(s_.text.underlineOffset, scale_) - 6
                          : rec.y + rec.height + s_.text.underlineOffset - 1;
    if (style.empty()) return underline(p, fontColour_, rec.x, u, rec.width);
    if (style != "4" && style != "5") return;
    p.setPen(linkColour(rt_));
    p.drawText(QPoint(rec.x, rec.y + ascent), text::toQString(rec.picture));
    p.setPen(fontColour_);
    if (style == "5") underline(p, colourOr(s_.text.visitedColour, Qt::yellow), rec.x, u, rec.width);
  }

  // "@label|target|": the label may hold blanks.
  void linkToken() {
    const size_t first = rest_.find('|');
    const std::string label = rest_.substr(1, first - 1);
    const size_t second = rest_.find('|', first + 1);
    std::string target = rest_.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    rest_ = second == std::string::npos ? std::string() : rest_.substr(second + 1);
    if (!target.empty() && target[0] == '#') target = reg(rt_, text::parseIntOr(target.substr(1), 0));
    // The same test as any word, so the label always lands on the line its
    // record is on.
    if (!fits(line_ + label + " ") && !text::trim(line_).empty()) flush();
    LinkRecord rec;
    rec.picture = label;
    rec.target = target;
    std::string before = line_;
    before.erase(0, before.find_first_not_of(' ') == std::string::npos ? before.size() : before.find_first_not_of(' '));
    rec.x = measure(before);
    rec.y = lineTop_;
    rec.width = measure(label);
    rec.height = metrics().height();
    rec.cursor = 1;
    pendingLinks_.push_back(s_.links.nextSlot(LinkGroup::Scrolling));
    s_.links.add(LinkGroup::Scrolling, std::move(rec));
    line_ += label;
  }

  // "#name,P1,P2,...": returns what is left to print.
  std::string element(const std::string& word) {
    const std::string body = word.substr(1);
    const size_t comma = body.find(',');
    const std::string name = text::trim(body.substr(0, comma));
    Pieces raw;
    if (comma != std::string::npos) {
      size_t from = comma + 1;
      for (size_t i = 0; i < raw.size(); ++i) {
        const size_t next = body.find(',', from);
        raw[i] = next == std::string::npos ? text::trim(body.substr(from)) : body.substr(from, next - from);
        if (next == std::string::npos) break;
        from = next + 1;
      }
    }
    Pieces p;
    // A font name is taken as written; the register of "$" is named, not
    // given by its value.
    const bool asWritten = name == "fname" || name == "$";
    for (size_t i = 0; i < raw.size(); ++i) p[i] = asWritten ? raw[i] : valueForm(s_, raw[i]);
    using Handler = std::string (ViewerLayout::*)(const Pieces&);
    static const struct {
      const char* name;
      Handler handler;
    } kElements[] = {
        // clang-format off
        {"color", &ViewerLayout::colour},
        {"fundo", &ViewerLayout::background},
        {"style", &ViewerLayout::style},
        {"size", &ViewerLayout::size},
        {"fname", &ViewerLayout::fontName},
        {"align", &ViewerLayout::align},
        {"mgleft", &ViewerLayout::mgleft},
        {"posxy", &ViewerLayout::posxy},
        {"input", &ViewerLayout::input},
        {"objeto", &ViewerLayout::object},
        {"fig", &ViewerLayout::figure},
        {"$", &ViewerLayout::money},
        // clang-format on
    };
    for (const auto& e : kElements)
      if (name == e.name) return (this->*e.handler)(p);
    return registerText(name);
  }

  std::string colour(const Pieces& p) {
    flush();
    fontColour_ = colourOrFail(p[0], textColour(rt_), "colour");
    return {};
  }

  std::string background(const Pieces&) {
    flush();
    return {};
  }

  std::string style(const Pieces& p) {
    flush();
    applyStyleFlags(font_, p[0].empty() ? "biu" : p[0]);
    return {};
  }

  std::string size(const Pieces& p) {
    flush();
    const int points = std::clamp(p[0].empty() ? s_.text.fontSize : numberOrFail(p[0]), 0, kMaxPointSize);
    setPointSize(scaledBy(points, scale_));
    // Without a line height the lines fit the new size, not the old one.
    lineHeight_ =
        held(p[1].empty() ? TextSettings::pixelSize(scaledBy(points, scale_)) : scaledBy(numberOrFail(p[1]), scale_));
    return {};
  }

  std::string fontName(const Pieces& p) {
    flush();
    std::string face = p[0].empty() ? "Arial" : p[0];
    std::replace(face.begin(), face.end(), '_', ' ');
    font_.setFamily(text::toQString(face));
    return {};
  }

  std::string align(const Pieces& p) {
    if (p[0] != "left" && p[0] != "center" && p[0] != "right") return {};
    flush();
    s_.text.alignment = p[0];
    return {};
  }

  // Margin values count in logical pixels, like everything a script places.
  std::string mgleft(const Pieces& p) {
    savedMarginLeft_ = marginLeft_;
    if (auto m = text::parseInt(p[0])) marginLeft_ = held(scaledBy(*m, scale_));
    marginCountdown_ = text::parseIntOr(p[1], 0);
    return {};
  }

  std::string posxy(const Pieces& p) {
    flush();
    savedMarginLeft_ = marginLeft_;
    if (auto x = text::parseInt(p[0])) marginLeft_ = held(scaledBy(*x, scale_));
    lineStart_ = 0;
    marginCountdown_ = lineHeight_;
    if (auto y = text::parseInt(p[1])) lineTop_ = held(scaledBy(*y, scale_));
    if (height_ < lineTop_) grow(int64_t{lineTop_} + lineHeight_ - height_);
    return {};
  }

  std::string input(const Pieces& p) {
    InputState& in = s_.input;
    const int r = text::parseIntOr(p[0], 0);
    if (r < 0 || static_cast<size_t>(r) >= s_.registers.size())
      throw ScriptError("text viewer: the input box's register " + text::intToText(r) + " is not one of the " +
                        text::intToText(static_cast<int64_t>(s_.registers.size())) + " registers");
    in.inputRegister = r;
    in.followUpScript = p[1].empty() ? s_.script : p[1];
    const int dx = held(text::parseIntOr(p[2], 0)), dy = held(text::parseIntOr(p[3], 0));
    st_.textViewer.scroll.inputOffset = dy;
    const int w = held(text::parseIntOr(p[4], 300), 0), h = held(text::parseIntOr(p[5], 30), 0);
    in.viewerMark = true;
    in.viewerTop = lineTop_;
    // The mark makes the box a part of the panel: it is placed in the
    // panel's pixels and scrolls with the text.
    TextArea& box = st_.InputReg;
    box.setPlainText(text::toQString(s_.registers[static_cast<size_t>(r)]));
    box.setGeometry(lineStart_ + dx, lineTop_ + dy, w, h);
    box.raise();
    box.show();
    lineStart_ = w + lineStart_ + dx + 2;
    lineTop_ += dy;
    return {};
  }

  // An object's picture, as "fig" shows a picture, with the object's key as
  // the link's target.
  std::string object(const Pieces& p) {
    const std::string& key = p[0];
    const std::string& place = p[1];
    const bool elsewhere = place == "dnt";
    const size_t count = objectCount(s_);
    for (size_t i = 0; i < count; ++i) {
      if (objectField(s_, i, ObjectField::Key) != key) continue;
      const std::string& at = objectField(s_, i, ObjectField::Location);
      bool match = false;
      if (place == "xxx") match = true;
      else if (elsewhere) match = at == p[2];
      else if (!place.empty()) match = at == placeOrCurrent(s_, place);
      if (!match) continue;
      Pieces fig;
      fig[0] = objectField(s_, i, ObjectField::Shape);
      fig[1] = key;
      const size_t from = elsewhere ? 3 : 2;
      for (size_t k = from; k < p.size(); ++k) fig[k - from + 2] = p[k];
      return figure(fig);
    }
    return {};
  }

  // picture, target, x, y, w, h, align, pressed picture, press sound
  std::string figure(const Pieces& p) {
    const std::string& name = p[0];
    if (namesLinkPicture(name)) {
      const QString path = files::join(s_.paths.graphicsFolder, name);
      if (files::exists(path)) loadPicture(rt_, name, Surface::BufShp);
      else st_.BufShp.setPicture(QImage());
    }
    const QImage picture = st_.BufShp.picture();
    auto sizeOf = [&](const std::string& v, int own, int panel) {
      if (v.empty()) return scaledBy(own, scale_);
      const auto n = text::parseInt(v);
      return n ? scaledBy(*n, scale_) : panel;
    };
    // Sizes and places a picture could not be shown at are held to what a
    // text picture can be.
    const int w = held(sizeOf(p[4], picture.width(), panelSize_.width()), 0);
    const int h = held(sizeOf(p[5], picture.height(), panelSize_.height()), 0);
    const int y = held(p[3].empty() ? lineTop_ : scaledBy(text::parseIntOr(p[3], 0), scale_));
    int x = 0;
    if (!p[2].empty()) {
      x = held(scaledBy(text::parseIntOr(p[2], 0), scale_));
    } else if (p[6] == "left") {
      x = marginLeft_ + lineStart_;
      leftIndent_ = w;
      floatCountdown_ = h;
    } else if (p[6] == "right") {
      x = bitmap_.width() - w - marginRight_;
      rightIndent_ = w;
      floatCountdown_ = h;
    } else if (p[6] == "center") {
      x = (bitmap_.width() - w - marginRight_ - marginLeft_ - lineStart_) / 2 + lineStart_ + marginLeft_;
      lineTop_ += h;
    } else {
      // The current line goes on beside the picture, its bottom at the
      // picture's bottom.
      x = marginLeft_ + lineStart_;
      leftIndent_ = w;
      floatCountdown_ = lineHeight_ - 1;
      lineTop_ = lineTop_ + h - lineHeight_;
    }
    if (height_ < y + h) grow(y + h + lineHeight_ - height_);
    const QRect area(x, y, w, h);
    drawTransparent(bitmap_, picture, area);
    if (!p[1].empty()) {
      LinkRecord rec;
      rec.picture = name;
      rec.target = p[1];
      rec.pressedPicture = p[7];
      rec.pressSound = p[8];
      rec.x = x;
      rec.y = y;
      rec.width = w;
      rec.height = h;
      rec.cursor = 1;
      s_.links.add(LinkGroup::Scrolling, std::move(rec));
    }
    lineStart_ = 0;
    return {};
  }

  std::string money(const Pieces& p) {
    const int r = text::parseIntOr(numberForm(s_, p[0]), 0);
    const auto value = text::parseDecimal(reg(rt_, r));
    return value ? formatWithThousands(*value) + " " : std::string();
  }

  // "#12": the register's text is laid out in place of the element.
  std::string registerText(const std::string& name) {
    const auto r = text::parseInt(numberForm(s_, name));
    if (!r || *r < 0 || static_cast<size_t>(*r) >= s_.registers.size()) return {};
    if (++expansions_ > kMaxRegisterExpansions)
      throw ScriptError("text viewer: registers named inside the text were expanded " +
                        text::intToText(kMaxRegisterExpansions) + " times; does register " + text::intToText(*r) +
                        " name itself?");
    rest_ = s_.registers[static_cast<size_t>(*r)] + " " + rest_;
    return {};
  }

  Runtime& rt_;
  GameState& s_;
  Stage& st_;
  TextViewerPanel& panel_;
  double scale_;
  QSize panelSize_;
  QColor panelColour_;
  QImage bitmap_;
  int height_ = 0;
  QFont font_;
  QColor fontColour_;
  int lineHeight_ = 0;
  int marginLeft_ = 0, marginRight_ = 0, savedMarginLeft_ = 0;
  int lineTop_ = 0, lineStart_ = 0;
  int leftIndent_ = 0, rightIndent_ = 0, floatCountdown_ = 0, marginCountdown_ = 0;
  int expansions_ = 0;
  std::string rest_, line_;
  std::string drawn_;
  std::vector<int> pendingLinks_;
};

// The text picture over the background: pixels of the key colour let the
// background show through.
QImage keyedOut(const QImage& bitmap, QColor key) {
  QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
  const QRgb keyRgb = key.rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == keyRgb) line[x] = 0;
  }
  return out;
}

void showBackground(Runtime& rt, TextViewerPanel& panel) {
  const TextViewerSettings& v = rt.stage.textViewer.settings;
  panel.moFnd.setVisible(v.backgroundOn);
  if (!v.backgroundOn) return;
  panel.moFnd.setGeometry(QRect(QPoint(0, 0), panel.moSbx.size()));
  panel.moFnd.setStretch(true);
  const QString path = files::join(rt.state.paths.graphicsFolder, v.backgroundPicture);
  if (v.backgroundPicture.empty() || !namesPicture(v.backgroundPicture) || !files::exists(path)) return;
  QImage picture;
  if (imaging::loadPictureFileCached(path, files::resolve(path), picture)) panel.moFnd.setPicture(picture);
}

}  // namespace

ScrollSizes scrollSizes(int panelHeight, int pictureHeight) {
  ScrollSizes sizes{5, 0};
  const int beyond = std::max(0, pictureHeight - panelHeight);
  sizes.thumbHeight = panelHeight - beyond / sizes.step;
  // A panel lower than the least thumb can never give it: there the thumb
  // takes half the panel, so the text still scrolls. The thumb grows toward
  // the panel's height as the step grows, so the loop ends by the time the
  // step passes the hidden part's height.
  const int least = panelHeight >= kMinThumb ? kMinThumb : std::max(1, panelHeight / 2);
  while (panelHeight > 0 && sizes.thumbHeight < least) {
    ++sizes.step;
    sizes.thumbHeight = panelHeight - beyond / sizes.step;
  }
  return sizes;
}

std::string formatWithThousands(double value) {
  const long long cents = std::llround(std::fabs(value) * 100.0);
  std::string whole = std::to_string(cents / 100);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ",");
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%02lld", cents % 100);
  return (value < 0 && cents != 0 ? "-" : "") + whole + fraction;
}

void renderTextViewer(Runtime& rt, const TextViewerRequest& request, ViewerWindow window) {
  Stage& st = rt.stage;
  TextViewerState& viewer = st.textViewer;
  TextViewerPanel& panel = viewerPanel(st, window);
  const double scale = window == ViewerWindow::Monitor ? rt.state.screen.scale : 1.0;

  rt.state.links.setActive(linkRange(LinkGroup::Scrolling).first, linkRange(LinkGroup::Scrolling).last, false);
  viewer.settings.linkStyle = request.linkStyle;

  const QRect place(scaledBy(request.x, scale), scaledBy(request.y, scale), scaledBy(request.width, scale),
                    scaledBy(request.height, scale));
  panel.moSbx.setGeometry(place);
  panel.moSbx.setColours(backgroundColour(rt), std::nullopt);
  panel.moImg.move(0, 0);
  viewer.scroll.offset = viewer.scroll.position = 0;
  showBackground(rt, panel);

  ViewerLayout layout(rt, panel, scale, place.size(), request.lineHeight);
  const int barWidth = viewer.settings.scrollBarWidth;
  panel.moLb0.setGeometry(place.width() - barWidth, 0, barWidth, place.height());
  panel.moLb0.setColours(request.track, std::nullopt);
  panel.moLb1.setGeometry(place.width() - barWidth, 0, barWidth, place.height());
  panel.moLb1.setColours(request.thumb, std::nullopt);

  layout.layOut(request.text);
  const QImage bitmap = layout.picture();

  const ScrollSizes sizes = scrollSizes(place.height(), bitmap.height());
  viewer.scroll.step = sizes.step;
  viewer.scroll.maximum = std::max(0, place.height() - sizes.thumbHeight);
  panel.moLb1.resize(barWidth, sizes.thumbHeight);
  const std::string& mode = viewer.settings.scrollBarMode;
  const bool bar = mode.empty() || (mode == "auto" && sizes.thumbHeight < place.height());
  panel.moLb0.setVisible(bar);
  panel.moLb1.setVisible(bar);

  panel.moImg.resize(bitmap.size());
  panel.moImg.canvas.font = layout.font();
  panel.moImg.canvas.fontColour = layout.fontColour();
  panel.moImg.canvas.brush = backgroundColour(rt);
  panel.moSbx.show();
  panel.moImg.show();
  rt.pumpEvents();
  panel.moImg.setDrawnText(layout.drawnText());
  if (viewer.settings.backgroundOn) {
    panel.moFnd.show();
    panel.moImg.setPicture(keyedOut(bitmap, viewer.settings.backgroundKey));
  } else {
    panel.moImg.setPicture(bitmap);
  }
  rt.pumpEvents();
}

void viewerBackgroundsFollowSwitch(Runtime& rt) {
  const bool on = rt.stage.textViewer.settings.backgroundOn;
  rt.stage.memo.moFnd.setVisible(on);
  rt.stage.monitor.memo.moFnd.setVisible(on);
}

void resetTextViewerForFreshRun(Runtime& rt) {
  TextViewerState& viewer = rt.stage.textViewer;
  TextViewerSettings& v = viewer.settings;
  v.marginLeft = v.marginRight = v.marginTop = v.marginBottom = 0;
  viewer.scroll.offset = viewer.scroll.maximum = viewer.scroll.position = 0;
  viewer.scroll.step = 5;
  rt.stage.memo.moSbx.setVisible(v.backgroundOn);
  rt.stage.monitor.memo.moSbx.setVisible(v.backgroundOn);
}

}  // namespace corvant
