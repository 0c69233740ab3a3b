#pragma once
// Views: the widgets that present the stage's components. Each view binds
// one widget to one component, presents it whole when bound and then each
// change as the component reports it, and hands what the player does to the
// widget (typing, scrolling) back to the component.
#include <QList>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

#include "stage/surfaces.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QStackedWidget;

namespace corvant {

class WidgetView : public ElementView {
 public:
  WidgetView(Element& element, QWidget& widget);
  ~WidgetView() override;
  void present(StageChange change) override;
  // While held, where the widget is and whether it shows are not the
  // component's: a window put on the whole screen keeps the place the game
  // gave it, for the game to read and to come back to.
  void holdPlace(bool held);

 protected:
  // The whole component, once, when the view is bound.
  void presentAll();
  virtual void presentContent() {}
  virtual void presentOptions() {}
  virtual void presentScroll() {}
  virtual void presentPage() {}
  virtual void presentFocus();

  Element& element_;
  QPointer<QWidget> widget_;

 private:
  QPointer<QObject> placeWatcher_;
};

// A component with nothing of its own to show: a panel, a page, a window.
class PlainView : public WidgetView {
 public:
  PlainView(Element& element, QWidget& widget) : WidgetView(element, widget) { presentAll(); }
};

// A window: focus means becoming the active window; it may be shaped,
// disabled, maximised.
class WindowView : public WidgetView {
 public:
  WindowView(Window& window, QWidget& widget) : WidgetView(window, widget), window_(window) { presentAll(); }
  void present(StageChange change) override;

 private:
  void presentFocus() override;
  void presentOptions() override;
  Window& window_;
};

// A floating window: wherever a script or a drag puts it, a corner of it
// stays on a screen for the player to reach.
class FloatingWindowView : public WindowView {
 public:
  FloatingWindowView(Window& window, QWidget& widget);
  void present(StageChange change) override;

  // The part of a window that always stays on a screen, in pixels a side.
  static constexpr int kReachable = 32;
  // `r` moved the least that leaves a corner of kReachable pixels (or the
  // whole window, if smaller) inside one of `screens`, the nearest one, when
  // it does not already overlap one that much.
  static QRect keptReachable(const QRect& r, const QList<QRect>& screens);
};

// Cuts `widget` to `picture`: magenta pixels are holes. Where the window
// system cannot cut windows, or nothing would be left of the window, the
// window stays whole and one line on the error output says why.
void shapeWindowTo(QWidget& widget, const QImage& picture);

class LabelView : public WidgetView {
 public:
  LabelView(TextLabel& label, QLabel& widget);

 private:
  void presentContent() override;
  void presentOptions() override;
  TextLabel& label_;
};

class TextAreaView : public WidgetView {
 public:
  TextAreaView(TextArea& area, QPlainTextEdit& widget);
  QSize innerSize() const override;

 protected:
  void presentOptions() override;

 private:
  void presentContent() override;
  void presentScroll() override;
  TextArea& area_;
};

class LineInputView : public WidgetView {
 public:
  LineInputView(LineInput& input, QLineEdit& widget);

 private:
  void presentContent() override;
  void presentOptions() override;
  LineInput& input_;
};

class PagesView : public WidgetView {
 public:
  PagesView(Pages& pages, QStackedWidget& widget);

 private:
  void presentPage() override;
  Pages& pages_;
};

class ScrollBoxView : public WidgetView {
 public:
  ScrollBoxView(ScrollBox& box, QScrollArea& widget);
  QSize innerSize() const override;

 private:
  void presentScroll() override;
  ScrollBox& box_;
};

// A progress bar without text, in the gauge's colours.
class GaugeView : public WidgetView {
 public:
  GaugeView(Gauge& gauge, QProgressBar& widget);

 private:
  void presentContent() override;
  Gauge& gauge_;
};

// The clock of a stage timer: runs while the timer is on.
class TimerView : public ElementView {
 public:
  TimerView(Timer& timer, QTimer& clock) : timer_(timer), clock_(&clock) {
    timer_.bind(this);
    present(StageChange::Content);
  }
  ~TimerView() override { timer_.bind(nullptr); }
  void present(StageChange change) override {
    if (change != StageChange::Content || !clock_) return;
    if (timer_.isActive()) clock_->start(timer_.interval());
    else clock_->stop();
  }

 private:
  Timer& timer_;
  QPointer<QTimer> clock_;
};

// A window's views, released before its widgets go.
class StageViews {
 public:
  template <typename View, typename Component, typename Widget>
  Widget* bind(Component& component, Widget* widget) {
    views_.push_back(std::make_unique<View>(component, *widget));
    return widget;
  }
  void add(std::unique_ptr<ElementView> view) { views_.push_back(std::move(view)); }
  void clear() { views_.clear(); }

 private:
  std::vector<std::unique_ptr<ElementView>> views_;
};

}  // namespace corvant
