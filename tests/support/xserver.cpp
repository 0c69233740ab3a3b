#include "support/xserver.h"

#include <QGuiApplication>

// The X headers come last: their macros (None, Bool, KeyPress...) would
// break the Qt headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace corvant::test::xserver {
namespace {

// A window that is gone is an answer ("not shaped"), not a reason for Xlib
// to end the test program.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool inUse() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

std::optional<QRegion> boundingShape(WId window) {
  // What Qt asked of the server is done before our own connection looks.
  QGuiApplication::sync();
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  std::optional<QRegion> shape;
  int eventBase = 0, errorBase = 0;
  Bool bounding = False, clip = False;
  int bx, by, cx, cy;
  unsigned bw, bh, cw, ch;
  if (XShapeQueryExtension(display, &eventBase, &errorBase) &&
      XShapeQueryExtents(display, static_cast<::Window>(window), &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw,
                         &ch) &&
      bounding) {
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, static_cast<::Window>(window), ShapeBounding, &count, &ordering);
    QRegion region;
    for (int i = 0; i < count; ++i) region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    if (rects) XFree(rects);
    shape = region;
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return shape;
}

bool typeOnKeyboard(const char* text, bool enter) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  const bool faking = XTestQueryExtension(display, &event, &error, &major, &minor);
  auto press = [&](KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  };
  if (faking) {
    for (const char* c = text; *c; ++c) press(*c == ' ' ? XK_space : static_cast<KeySym>(*c));
    if (enter) press(XK_Return);
    XSync(display, False);
  }
  XCloseDisplay(display);
  return faking;
}

}  // namespace corvant::test::xserver
