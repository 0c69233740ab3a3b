#pragma once
// The kinds of component the stage is made of: picture surfaces, text
// labels, text areas, one-line inputs, notebooks of pages and scrolling
// boxes. Each keeps what a script can change or read back; a view draws it.
#include <QImage>
#include <QString>

#include <algorithm>
#include <optional>
#include <string>

#include "stage/canvas.h"
#include "stage/element.h"

namespace corvant {

// A surface that shows a picture: the screen, the panel, the window
// background, the map, and the hidden stores that are never shown.
class PictureSurface : public Element {
 public:
  using Element::Element;

  const QImage& picture() const { return picture_; }
  // For drawing in place; call update() once the drawing is done.
  QImage& picture() { return picture_; }
  void setPicture(const QImage& image) {
    picture_ = image;
    update();
  }
  // Copies `source` onto the picture at (0, 0). The picture keeps its own
  // size, so a smaller or larger source never resizes the surface; a surface
  // without a picture takes the source as it is.
  void copyIn(const QImage& source);
  // The picture was drawn on: the view repaints it.
  void update() { notify(StageChange::Content); }

  // Stretch the picture over the surface instead of showing it at its size.
  void setStretch(bool on) {
    stretch_ = on;
    update();
  }
  bool stretch() const { return stretch_; }

  // What drawing on this surface uses.
  CanvasStyle canvas;

  // The words drawn into the picture, as plain text, for screen readers and
  // reading aloud; empty when the picture holds no text.
  const QString& drawnText() const { return drawnText_; }
  void setDrawnText(const QString& text) {
    if (text == drawnText_) return;
    drawnText_ = text;
    notify(StageChange::Content);
  }
  // Words drawn below the others. A picture drawn on for ever without being
  // cleared keeps only its newest lines of words.
  static constexpr int kDrawnLines = 40;
  void addDrawnText(const QString& words);

 private:
  QImage picture_;
  QString drawnText_;
  bool stretch_ = false;
};

// One line or a few of text over the screen: captions, the title bar of the
// text page, the end button's words.
class TextLabel : public Element {
 public:
  using Element::Element;
  const QString& text() const { return text_; }
  void setText(const QString& text) {
    text_ = text;
    notify(StageChange::Content);
  }
  Qt::Alignment alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment a) {
    alignment_ = a;
    notify(StageChange::Options);
  }
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on) {
    wordWrap_ = on;
    notify(StageChange::Options);
  }
  // Text shown as it is, never read as markup.
  bool plain() const { return plain_; }
  void setPlain(bool on) {
    plain_ = on;
    notify(StageChange::Options);
  }
  // Nothing of the label but its letters covers what lies beneath.
  bool seeThrough() const { return seeThrough_; }
  void setSeeThrough(bool on) {
    seeThrough_ = on;
    notify(StageChange::Options);
  }

 private:
  QString text_;
  bool plain_ = false;
  bool seeThrough_ = false;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  bool wordWrap_ = false;
};

// A page of plain text lines: the text page of model "0", the message strip,
// the multi-line input box, the memo stores.
class TextArea : public Element {
 public:
  using Element::Element;

  // How the last change altered the text, so a view can follow it without
  // laying out the whole text again (and keep its scroll position as a text
  // field does when lines are added).
  enum class Edit { Replaced, Appended, Inserted };

  const QString& text() const { return text_; }
  QString toPlainText() const { return text_; }
  bool isEmpty() const { return text_.isEmpty(); }
  void setPlainText(const QString& text) { edit(Edit::Replaced, text_ = text); }
  void clear() { setPlainText(QString()); }
  // A new paragraph after the text, as a text field appends one.
  void appendPlainText(const QString& paragraph);
  // Text inserted at the very end, with no line break of its own.
  void insertAtEnd(const QString& piece);
  Edit lastEdit() const { return lastEdit_; }
  const QString& lastPiece() const { return lastPiece_; }

  // Shows the last line.
  void scrollToEnd() { notify(StageChange::Scroll); }

  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on) { option(readOnly_, on); }
  bool wraps() const { return wraps_; }
  void setWraps(bool on) { option(wraps_, on); }
  // The area's own frame, a thin line around the text, or none.
  enum class Frame { Standard, Line, None };
  Frame frame() const { return frame_; }
  void setFramed(bool on) { option(frame_, on ? Frame::Line : Frame::None); }
  void setFrame(Frame frame) { option(frame_, frame); }
  // Shown above every page of its window rather than on its own page.
  bool floating() const { return floating_; }
  void setFloating(bool on) { option(floating_, on); }
  Qt::Alignment alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment a) { option(alignment_, a); }
  Qt::ScrollBarPolicy horizontalBar() const { return horizontalBar_; }
  Qt::ScrollBarPolicy verticalBar() const { return verticalBar_; }
  void setHorizontalScrollBarPolicy(Qt::ScrollBarPolicy p) { option(horizontalBar_, p); }
  void setVerticalScrollBarPolicy(Qt::ScrollBarPolicy p) { option(verticalBar_, p); }

  // The width lines wrap at: as laid out on screen (frame and scroll bar
  // taken off); without a window, the width less a frame.
  int textWidth() const {
    const QSize inner = viewInnerSize();
    return inner.isValid() ? inner.width() : std::max(1, width() - 2 * kFrame);
  }

 private:
  static constexpr int kFrame = 1;
  void edit(Edit kind, const QString& piece) {
    lastEdit_ = kind;
    lastPiece_ = piece;
    notify(StageChange::Content);
  }
  template <typename T>
  void option(T& field, T value) {
    field = value;
    notify(StageChange::Options);
  }

  QString text_;
  Edit lastEdit_ = Edit::Replaced;
  QString lastPiece_;
  bool readOnly_ = false;
  bool wraps_ = true;
  Frame frame_ = Frame::Standard;
  bool floating_ = false;
  Qt::Alignment alignment_ = Qt::AlignLeft;
  Qt::ScrollBarPolicy horizontalBar_ = Qt::ScrollBarAsNeeded;
  Qt::ScrollBarPolicy verticalBar_ = Qt::ScrollBarAsNeeded;
};

// The command line and the one-line prompts. Text set here is shown as it
// is; only what the player types passes the field's own rules (capitals).
class LineInput : public Element {
 public:
  using Element::Element;
  const QString& text() const { return text_; }
  void setText(const QString& text) {
    text_ = text;
    notify(StageChange::Content);
  }
  void clear() { setText(QString()); }
  bool framed() const { return framed_; }
  void setFramed(bool on) {
    framed_ = on;
    notify(StageChange::Options);
  }

 private:
  QString text_;
  bool framed_ = true;
};

// A notebook: several pages in one place, one showing at a time.
class Pages : public Element {
 public:
  using Element::Element;
  int currentIndex() const { return current_; }
  void setCurrentIndex(int page) {
    current_ = page;
    notify(StageChange::Page);
  }

 private:
  int current_ = 0;
};

// A box that scrolls what it holds: the map, the scrolling screen.
class ScrollBox : public Element {
 public:
  using Element::Element;
  // The scrolled distance, as the player or a script last left it.
  QPoint scroll() const { return scroll_; }
  void setScroll(QPoint p) {
    scroll_ = p;
    notify(StageChange::Scroll);
  }
  // The part in view: the box less its frame and scroll bars as laid out on
  // screen; without a window, the whole box.
  QSize viewportSize() const {
    const QSize inner = viewInnerSize();
    return inner.isValid() ? inner : size();
  }

 private:
  QPoint scroll_;
};

// A window of the program.
class Window : public Element {
 public:
  using Element::Element;
  // A picture whose magenta pixels are cut out of the window; a null
  // picture leaves the window whole.
  const QImage& shape() const { return shape_; }
  void setShape(const QImage& picture) {
    shape_ = picture;
    notify(StageChange::Options);
  }
  // Kept above the other windows of the desktop; until a script says, the
  // window keeps what its kind has.
  std::optional<bool> staysOnTop() const { return staysOnTop_; }
  void setStaysOnTop(bool on) {
    staysOnTop_ = on;
    notify(StageChange::Options);
  }
  // A window that takes no mouse or keys.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) {
    enabled_ = on;
    notify(StageChange::Options);
  }
  // Shown over the screen's whole free area; the window then reports the
  // size it took.
  void showMaximised() { notify(StageChange::Maximise); }
  // Back to its own size from maximised.
  void showNormal() { notify(StageChange::Restore); }

 private:
  QImage shape_;
  std::optional<bool> staysOnTop_;
  bool enabled_ = true;
};

// A timer that starts runs: the window's clock presents it.
class Timer : public Element {
 public:
  using Element::Element;
  int interval() const { return interval_; }
  bool isActive() const { return active_; }
  // A new interval; a running timer goes on with it.
  void setInterval(int intervalMs) {
    interval_ = intervalMs;
    notify(StageChange::Content);
  }
  void start(int intervalMs) {
    interval_ = intervalMs;
    active_ = true;
    notify(StageChange::Content);
  }
  void stop() {
    active_ = false;
    notify(StageChange::Content);
  }

 private:
  int interval_ = 0;
  bool active_ = false;
};

// The page of model "2": an HTML file or text the browser shows.
class BrowserPage : public Element {
 public:
  using Element::Element;
  // What to show: a file, or HTML text (Windows-1252) when file is empty.
  const QString& file() const { return file_; }
  const std::string& html() const { return html_; }
  void showFile(const QString& path) {
    file_ = path;
    html_.clear();
    notify(StageChange::Content);
  }
  void showHtml(const std::string& html) {
    file_.clear();
    html_ = html;
    notify(StageChange::Content);
  }
  // The keyboard goes to the page once it has finished loading.
  void focusWhenLoaded() { notify(StageChange::FocusWhenReady); }

 private:
  QString file_;
  std::string html_;
};

// A progress bar without text: the download gauge. The bar fills from the
// left in its own colour over the component's background.
class Gauge : public Element {
 public:
  Gauge(std::string name, QRect geometry, QColor back, QColor bar) : Element(std::move(name), geometry, true) {
    setColours(back, std::nullopt);
    bar_ = bar;
  }
  QColor bar() const { return bar_; }
  int maximum() const { return maximum_; }
  int value() const { return value_; }
  void setMaximum(int maximum) {
    maximum_ = maximum;
    notify(StageChange::Content);
  }
  void setValue(int value) {
    value_ = value;
    notify(StageChange::Content);
  }

 private:
  QColor bar_;
  int maximum_ = 100;
  int value_ = 0;
};

}  // namespace corvant
