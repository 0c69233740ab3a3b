#pragma once
// What every named component of the stage has: its place inside its parent,
// whether it shows, its mouse cursor, colours and font. Handlers change these
// as plain data; a window that presents the component binds a view to it and
// hears of each change as it happens, so what is on screen never lags behind
// the data, and nothing here needs a window to exist.
#include <QColor>
#include <QFont>
#include <QRect>

#include <optional>
#include <string>

namespace corvant {

// What changed on a component; a view presents only that.
enum class StageChange { Geometry, Visibility, Cursor, Colours, Font, Content, Focus, Raise, Scroll, Page, Options, Maximise, Restore, Repaint, FocusWhenReady };

class ElementView {
 public:
  virtual ~ElementView() = default;
  virtual void present(StageChange change) = 0;
  // The part of a scrolling component its content shows in, once the
  // window system has laid it out (frame and scroll bars taken off); empty
  // when the view has nothing to say.
  virtual QSize innerSize() const { return {}; }
};

class Element {
 public:
  explicit Element(std::string name, QRect geometry = {}, bool hidden = false)
      : name_(std::move(name)), geometry_(geometry), hidden_(hidden) {}
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  virtual ~Element() = default;

  // The game's own name for the component ("Tela", "Msg", ...).
  const std::string& name() const { return name_; }

  QRect geometry() const { return geometry_; }
  QRect rect() const { return QRect(QPoint(0, 0), geometry_.size()); }
  QPoint pos() const { return geometry_.topLeft(); }
  QSize size() const { return geometry_.size(); }
  int x() const { return geometry_.x(); }
  int y() const { return geometry_.y(); }
  int width() const { return geometry_.width(); }
  int height() const { return geometry_.height(); }
  void setGeometry(const QRect& r);
  void setGeometry(int x, int y, int w, int h) { setGeometry(QRect(x, y, w, h)); }
  void move(QPoint p) { setGeometry(QRect(p, geometry_.size())); }
  void move(int x, int y) { move(QPoint(x, y)); }
  void resize(QSize s) { setGeometry(QRect(geometry_.topLeft(), s)); }
  void resize(int w, int h) { resize(QSize(w, h)); }

  // The component's own flag: a shown component inside a hidden page is
  // not hidden.
  bool isHidden() const { return hidden_; }
  void setVisible(bool on);
  void show() { setVisible(true); }
  void hide() { setVisible(false); }

  // The arrow unless a cursor was set; a component without one shows
  // whatever its kind shows (a text field its text cursor).
  Qt::CursorShape cursor() const { return cursor_.value_or(Qt::ArrowCursor); }
  bool hasCursor() const { return cursor_.has_value(); }
  void setCursor(Qt::CursorShape shape);

  // The fill behind the component and the colour of its text. Unset colours
  // are the system's; background() then answers white, as a text field's.
  std::optional<QColor> backgroundColour() const { return background_; }
  std::optional<QColor> textColour() const { return text_; }
  QColor background() const { return background_.value_or(QColor(Qt::white)); }
  // Whether the view fills its background with it; setting a background
  // turns it on (labels over a picture turn it off again to stay
  // see-through).
  bool fillsBackground() const { return fillsBackground_; }
  void setColours(std::optional<QColor> background, std::optional<QColor> text);
  void setFillsBackground(bool on);
  // Scroll bars drawn in this colour, track and handle alike, so a light bar
  // does not stand out on a dark text area.
  std::optional<QColor> barColour() const { return bars_; }
  void setBarColour(QColor colour);

  QFont font() const { return font_.value_or(QFont()); }
  bool hasFont() const { return font_.has_value(); }
  void setFont(const QFont& font);

  // Asks for the keyboard, and to be shown above its siblings. Both are
  // requests a view carries out; without a view they change nothing.
  void setFocus() { notify(StageChange::Focus); }
  void raise() { notify(StageChange::Raise); }
  // Drawn on screen at once, not when the program next waits: for text that
  // appears letter by letter while a script runs.
  void repaintNow() { notify(StageChange::Repaint); }

  void bind(ElementView* view) { view_ = view; }
  // One more listener beside the view, told of the same changes after it:
  // what reads new texts aloud. It presents nothing.
  void listen(ElementView* listener) { listener_ = listener; }

  // A view reports what the player did to it (dragged, typed, scrolled)
  // through the component's own setters inside this guard, so the change is
  // not presented back to the view it came from.
  class FromView {
   public:
    explicit FromView(Element& e) : e_(e), saved_(e.view_), listener_(e.listener_) {
      e_.view_ = nullptr;
      e_.listener_ = nullptr;
    }
    ~FromView() {
      e_.view_ = saved_;
      e_.listener_ = listener_;
    }
    FromView(const FromView&) = delete;
    FromView& operator=(const FromView&) = delete;

   private:
    Element& e_;
    ElementView* saved_;
    ElementView* listener_;
  };

 protected:
  QSize viewInnerSize() const { return view_ ? view_->innerSize() : QSize(); }
  void notify(StageChange change) {
    if (view_) view_->present(change);
    if (listener_) listener_->present(change);
  }

 private:
  std::string name_;
  QRect geometry_;
  bool hidden_ = false;
  std::optional<Qt::CursorShape> cursor_;
  std::optional<QColor> background_, text_, bars_;
  bool fillsBackground_ = false;
  std::optional<QFont> font_;
  ElementView* view_ = nullptr;
  ElementView* listener_ = nullptr;
};

}  // namespace corvant
