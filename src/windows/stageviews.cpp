/*
 * Ties Qt widgets to stage components, each view binding itself to its component and applying one
 * StageChange at a time through present, which hands content, options, scroll, page and focus to
 * virtual hooks that the subclasses fill in. Each concrete view calls presentAll in its
 * constructor to show the component whole, and later only the changes the component reports. What
 * starts in the widget (moves, typing, scrolling, page switches) is written back to the component
 * inside an Element::FromView scope, usually after a comparison so that equal values are not
 * written again. PlaceWatcher carries place and visibility from widget to component unless
 * holdPlace has suspended it. Window views add activation, stay-on-top, shaping and maximising,
 * and floating windows are kept within reach of a screen.
 */
#include "windows/stageviews.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QValidator>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace corvant {
namespace {

// What moves a widget besides the stage (the player dragging the window, a
// notebook fitting its pages, the window system) moves its component too.
class PlaceWatcher : public QObject {
 public:
  // Parented to the widget, so it is deleted with it; the view holds it through a QPointer, which
  // makes holdPlace do nothing once the widget is gone.
  PlaceWatcher(QWidget& widget, Element& element) : QObject(&widget), element_(element) {
    widget.installEventFilter(this);
  }
  // While true, every event passes untouched; set only through WidgetView::holdPlace.
  bool held = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (held) return false;
    const QEvent::Type type = event->type();
    // Returning false here and below leaves each event to the widget as well: the watcher only
    // observes.
    if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show && type != QEvent::Hide) return false;
    auto* w = static_cast<QWidget*>(watched);
    Element::FromView quiet(element_);
    // Only differences are written, so a geometry the component already holds is not set again.
    if (w->geometry() != element_.geometry()) element_.setGeometry(w->geometry());
    if (w->isHidden() != element_.isHidden()) element_.setVisible(!w->isHidden());
    return false;
  }

 private:
  Element& element_;
};

}  // namespace

// The view registers with the component here and unregisters in the destructor, so the component
// never reports to a destroyed view.
WidgetView::WidgetView(Element& element, QWidget& widget) : element_(element), widget_(&widget) {
  element_.bind(this);
  placeWatcher_ = new PlaceWatcher(widget, element);
}

void WidgetView::holdPlace(bool held) {
  if (placeWatcher_) static_cast<PlaceWatcher*>(placeWatcher_.data())->held = held;
}

WidgetView::~WidgetView() { element_.bind(nullptr); }

// A component whose place was never set takes the widget's; the rest of it
// is presented as the stage holds it. What the component never set (its
// colours, font, cursor) is left as the widget's own.
void WidgetView::presentAll() {
  // A default-constructed QRect is null, so a component that was never placed takes the widget's
  // current geometry instead of moving the widget.
  if (element_.geometry().isNull()) {
    Element::FromView quiet(element_);
    element_.setGeometry(widget_->geometry());
  }
  // Visibility is last, so a widget shows only after its place, options, content and page have
  // been applied.
  std::vector<StageChange> changes{StageChange::Geometry, StageChange::Options, StageChange::Content,
                                   StageChange::Page, StageChange::Visibility};
  // Colours are applied only when at least one is set or the background is filled; otherwise the
  // widget keeps its own palette.
  if (element_.backgroundColour() || element_.textColour() || element_.barColour() || element_.fillsBackground())
    changes.push_back(StageChange::Colours);
  if (element_.hasFont()) changes.push_back(StageChange::Font);
  if (element_.hasCursor()) changes.push_back(StageChange::Cursor);
  for (StageChange c : changes) present(c);
}

void WidgetView::present(StageChange change) {
  QWidget* w = widget_;
  // widget_ is a QPointer and turns null when the widget is deleted, so later changes are ignored.
  if (!w) return;
  switch (change) {
    case StageChange::Geometry:
      if (w->geometry() != element_.geometry()) w->setGeometry(element_.geometry());
      break;
    case StageChange::Visibility:
      if (w->isHidden() != element_.isHidden()) w->setVisible(!element_.isHidden());
      break;
    case StageChange::Cursor:
      if (element_.hasCursor()) w->setCursor(element_.cursor());
      else w->unsetCursor();
      break;
    case StageChange::Colours: {
      QPalette p = w->palette();
      if (const auto bg = element_.backgroundColour()) {
        // Window colours a widget's background and Base the background of text-entry widgets, so
        // both carry the colour.
        p.setColor(QPalette::Window, *bg);
        p.setColor(QPalette::Base, *bg);
      }
      if (const auto fg = element_.textColour()) {
        p.setColor(QPalette::WindowText, *fg);
        p.setColor(QPalette::Text, *fg);
      }
      w->setPalette(p);
      // Set on every Colours change, so a component that stops filling turns the fill off again.
      w->setAutoFillBackground(element_.fillsBackground());
      if (const auto bars = element_.barColour()) {
        // A bar colour affects only scroll areas; other widgets ignore it.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
          for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            QPalette bp = bar->palette();
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) bp.setColor(role, *bars);
            bar->setPalette(bp);
          }
        }
      }
      break;
    }
    case StageChange::Font:
      w->setFont(element_.font());
      break;
    case StageChange::Focus:
      presentFocus();
      break;
    case StageChange::Raise:
      w->raise();
      break;
    case StageChange::Repaint:
      w->repaint();
      break;
    case StageChange::Maximise:
    case StageChange::Restore:
    // Nothing to do for a plain widget; WindowView handles Maximise and Restore itself.
    case StageChange::FocusWhenReady:
      break;
    case StageChange::Content:
      presentContent();
      break;
    case StageChange::Options:
      presentOptions();
      break;
    case StageChange::Scroll:
      presentScroll();
      break;
    case StageChange::Page:
      presentPage();
      break;
  }
}

void WidgetView::presentFocus() {
  if (widget_) widget_->setFocus();
}

void WindowView::present(StageChange change) {
  QWidget* w = widget_;
  // Restore acts only on a maximised window; otherwise it falls through to the base, which does
  // nothing for it.
  if (change == StageChange::Restore && w && w->isMaximized()) return w->showNormal();
  if (change != StageChange::Maximise) return WidgetView::present(change);
  if (!w) return;
  // Without a window manager "maximised" means nothing: take the screen's
  // free area explicitly.
  if (const QScreen* screen = w->screen()) w->setGeometry(screen->availableGeometry());
  w->showMaximized();
}

void WindowView::presentFocus() {
  if (widget_) widget_->activateWindow();
}

void WindowView::presentOptions() {
  QWidget* w = widget_;
  if (!w) return;
  w->setEnabled(window_.isEnabled());
  // An unset value leaves the flag as the widget already has it.
  if (const std::optional<bool> top = window_.staysOnTop();
      top && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != *top) {
    // A window changes its flags hidden; it shows again as it was.
    const bool shown = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, *top);
    if (shown) w->show();
  }
  const QImage& picture = window_.shape();
  // A null picture leaves whatever mask the window already has.
  if (!picture.isNull()) shapeWindowTo(*w, picture);
}

void shapeWindowTo(QWidget& widget, const QImage& picture) {
  // Wayland cuts only where the mouse goes, never what shows: the window
  // would answer the mouse through what looks like its picture.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    // Static, so the warning is printed once per process however many windows ask.
    static bool said = false;
    if (!said)
      std::fprintf(stderr, "corvant: this window system cannot cut windows to their pictures; they stay rectangular\n");
    said = true;
    return;
  }
  // Format_RGB32 stores every pixel with full alpha, so the comparison with 0xFFFF00FF looks at
  // colour alone.
  const QImage mask = picture.convertToFormat(QImage::Format_RGB32).createMaskFromColor(0xFFFF00FF, Qt::MaskInColor);
  const QRegion region(QBitmap::fromImage(mask));
  if (region.isEmpty()) {
    std::fprintf(stderr, "corvant: the picture of window %s is all magenta; the window stays rectangular\n",
                 qPrintable(widget.objectName()));
    // Clearing also removes any mask an earlier picture had set.
    widget.clearMask();
    return;
  }
  widget.setMask(region);
}

// WindowView's constructor runs presentAll before this object is a FloatingWindowView, so the
// first placement skips the reachability check.
FloatingWindowView::FloatingWindowView(Window& window, QWidget& widget) : WindowView(window, widget) {}

void FloatingWindowView::present(StageChange change) {
  if (change == StageChange::Geometry && widget_) {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    const QRect kept = keptReachable(element_.geometry(), screens);
    // The window goes where it can be reached, and the stage learns where.
    if (kept != element_.geometry()) return element_.setGeometry(kept);
  }
  WindowView::present(change);
}

QRect FloatingWindowView::keptReachable(const QRect& r, const QList<QRect>& screens) {
  // With no screens or an empty window there is nothing to keep reachable; the rectangle comes
  // back unchanged.
  if (screens.isEmpty() || r.isEmpty()) return r;
  // A 20-pixel-wide window needs all 20 pixels on a screen; a 300-pixel-wide one needs 32.
  const int needW = std::min(kReachable, r.width()), needH = std::min(kReachable, r.height());
  auto distance = [&](const QRect& screen) {
    // The gap between the rectangles along each axis, zero where they overlap; squared in qint64
    // so large gaps cannot overflow int.
    const int dx = std::max({0, screen.left() - r.right(), r.left() - screen.right()});
    const int dy = std::max({0, screen.top() - r.bottom(), r.top() - screen.bottom()});
    return qint64(dx) * dx + qint64(dy) * dy;
  };
  const QRect* nearest = nullptr;
  for (const QRect& screen : screens) {
    const QRect on = screen.intersected(r);
    // Any screen with enough overlap ends the search at once; the nearest screen matters only when
    // none has.
    if (on.width() >= needW && on.height() >= needH) return r;
    // On equal distances the screen listed first stays the nearest.
    if (!nearest || distance(screen) < distance(*nearest)) nearest = &screen;
  }
  // Screen (0,0,1920,1080), window 400 wide at x = -500: the bounds are -368 and 1888, so x
  // becomes -368 and the window's right 32 columns, 0 to 31, are on the screen.
  const int x = std::clamp(r.x(), nearest->left() - r.width() + needW, nearest->right() + 1 - needW);
  const int y = std::clamp(r.y(), nearest->top() - r.height() + needH, nearest->bottom() + 1 - needH);
  return QRect(QPoint(x, y), r.size());
}

LabelView::LabelView(TextLabel& label, QLabel& widget) : WidgetView(label, widget), label_(label) { presentAll(); }

void LabelView::presentContent() { static_cast<QLabel*>(widget_.data())->setText(label_.text()); }

void LabelView::presentOptions() {
  auto* l = static_cast<QLabel*>(widget_.data());
  l->setAlignment(label_.alignment());
  l->setWordWrap(label_.wordWrap());
  // These two only ever turn their setting on; a false value leaves the label's format and
  // translucency as they were.
  if (label_.plain()) l->setTextFormat(Qt::PlainText);
  if (label_.seeThrough()) l->setAttribute(Qt::WA_TranslucentBackground);
}

TextAreaView::TextAreaView(TextArea& area, QPlainTextEdit& widget) : WidgetView(area, widget), area_(area) {
  // What the player types into an editable area is the area's text.
  // (The component outlives its views, so the widget's reports hold on to
  // the component, not to this view.)
  QObject::connect(&widget, &QPlainTextEdit::textChanged, &widget, [&area, &widget] {
    // Text the view itself put in also raises textChanged; equal text stops here.
    if (widget.toPlainText() == area.text()) return;
    Element::FromView quiet(area);
    area.setPlainText(widget.toPlainText());
  });
  presentAll();
}

void TextAreaView::presentContent() {
  auto* e = static_cast<QPlainTextEdit*>(widget_.data());
  // Appended adds the piece as a new paragraph through appendPlainText; Inserted adds it at the
  // very end with no line break of its own.
  switch (area_.lastEdit()) {
    case TextArea::Edit::Replaced:
      if (e->toPlainText() != area_.text()) e->setPlainText(area_.text());
      break;
    case TextArea::Edit::Appended:
      e->appendPlainText(area_.lastPiece());
      break;
    case TextArea::Edit::Inserted: {
      QTextCursor c(e->document());
      c.movePosition(QTextCursor::End);
      c.insertText(area_.lastPiece());
      break;
    }
  }
}

QSize TextAreaView::innerSize() const {
  return widget_ ? static_cast<QPlainTextEdit*>(widget_.data())->viewport()->size() : QSize();
}

void TextAreaView::presentOptions() {
  auto* e = static_cast<QPlainTextEdit*>(widget_.data());
  e->setReadOnly(area_.readOnly());
  if (area_.frame() == TextArea::Frame::Line) {
    e->setFrameStyle(QFrame::Box | QFrame::Plain);
    e->setLineWidth(1);
  } else if (area_.frame() == TextArea::Frame::None) {
    e->setFrameStyle(QFrame::NoFrame);
  } else {
    e->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  }
  QTextOption option = e->document()->defaultTextOption();
  if (option.alignment() != area_.alignment()) {
    option.setAlignment(area_.alignment());
    e->document()->setDefaultTextOption(option);
  }
  e->setLineWrapMode(area_.wraps() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  e->setHorizontalScrollBarPolicy(area_.horizontalBar());
  e->setVerticalScrollBarPolicy(area_.verticalBar());
}

void TextAreaView::presentScroll() {
  auto* e = static_cast<QPlainTextEdit*>(widget_.data());
  // Scrolling a text area always means its last line: the vertical bar goes to its maximum.
  e->verticalScrollBar()->setValue(e->verticalScrollBar()->maximum());
}

LineInputView::LineInputView(LineInput& input, QLineEdit& widget) : WidgetView(input, widget), input_(input) {
  QObject::connect(&widget, &QLineEdit::textChanged, &widget, [&input](const QString& text) {
    // Text set by presentContent comes back through this signal; equal text stops here.
    if (text == input.text()) return;
    Element::FromView quiet(input);
    input.setText(text);
  });
  presentAll();
}

void LineInputView::presentContent() {
  auto* l = static_cast<QLineEdit*>(widget_.data());
  if (l->text() == input_.text()) return;
  // The field's rules are for typing, not for what a script puts there.
  const QValidator* rules = l->validator();
  l->setValidator(nullptr);
  l->setText(input_.text());
  l->setValidator(rules);
}

void LineInputView::presentOptions() { static_cast<QLineEdit*>(widget_.data())->setFrame(input_.framed()); }

PagesView::PagesView(Pages& pages, QStackedWidget& widget) : WidgetView(pages, widget), pages_(pages) {
  QObject::connect(&widget, &QStackedWidget::currentChanged, &widget, [&pages](int page) {
    // Switching the page from presentPage raises currentChanged; an index the component already
    // has stops here.
    if (page == pages.currentIndex()) return;
    Element::FromView quiet(pages);
    pages.setCurrentIndex(page);
  });
  presentAll();
}

void PagesView::presentPage() { static_cast<QStackedWidget*>(widget_.data())->setCurrentIndex(pages_.currentIndex()); }

ScrollBoxView::ScrollBoxView(ScrollBox& box, QScrollArea& widget) : WidgetView(box, widget), box_(box) {
  // Where the player scrolls to is the box's scroll.
  auto follow = [&box, &widget] {
    Element::FromView quiet(box);
    box.setScroll(QPoint(widget.horizontalScrollBar()->value(), widget.verticalScrollBar()->value()));
  };
  QObject::connect(widget.horizontalScrollBar(), &QScrollBar::valueChanged, &widget, follow);
  QObject::connect(widget.verticalScrollBar(), &QScrollBar::valueChanged, &widget, follow);
  presentAll();
}

QSize ScrollBoxView::innerSize() const {
  return widget_ ? static_cast<QScrollArea*>(widget_.data())->viewport()->size() : QSize();
}

// The scroll bars keep a scroll inside what there is to scroll; the box
// takes the distance they settled on.
void ScrollBoxView::presentScroll() {
  auto* a = static_cast<QScrollArea*>(widget_.data());
  // Taken first: moving one bar reports both bars back to the box.
  const QPoint wanted = box_.scroll();
  a->horizontalScrollBar()->setValue(wanted.x());
  a->verticalScrollBar()->setValue(wanted.y());
  Element::FromView quiet(box_);
  // Wanted (0, 5000) with a vertical maximum of 1200 leaves the bar at 1200, and the box is told
  // (0, 1200).
  box_.setScroll(QPoint(a->horizontalScrollBar()->value(), a->verticalScrollBar()->value()));
}

GaugeView::GaugeView(Gauge& gauge, QProgressBar& widget) : WidgetView(gauge, widget), gauge_(gauge) {
  widget.setTextVisible(false);
  // The gauge's colours reach the style sheet only here; presentContent sets range and value
  // alone.
  widget.setStyleSheet(
      QStringLiteral("QProgressBar { border: none; background: %1; } QProgressBar::chunk { background: %2; }")
          .arg(gauge.background().name(), gauge.bar().name()));
  presentAll();
}

void GaugeView::presentContent() {
  auto* bar = static_cast<QProgressBar*>(widget_.data());
  // A negative maximum counts as 0; with a maximum of 100 a value of 130 shows as 100 and -5 as 0.
  bar->setRange(0, std::max(0, gauge_.maximum()));
  bar->setValue(std::clamp(gauge_.value(), 0, std::max(0, gauge_.maximum())));
}

}  // namespace corvant
