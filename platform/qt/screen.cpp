// screen.cpp - grabbing the screen (in a Wayland session through the desktop's
// screenshot service, qt/portal.cpp), and the overlay that shows the frozen screen
// picture over the whole screen while a minimised window holds the mouse capture
// (backend/backend.h, user/capture.cpp).
//
// The overlay is a frameless top-level widget, placed by hand (no window manager
// needs to agree), that paints the picture as it stands, so what the DISPLAY
// context draws on it shows at once. It belongs to no window of the layer: its
// mouse events are turned into messages for the capture window here.
#include "qt/desktop.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qt/frames.h"
#include "qt/x11.h"
#include "user/entry.h"

namespace platform::qt {

namespace {

WPARAM mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

class ScreenOverlay : public QWidget {
 public:
  explicit ScreenOverlay(const PixelBuffer* picture)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
        picture_(picture) {
    setWindowTitle(QStringLiteral("win16 frozen screen"));  // how desktop tools can find it
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    const PixelBuffer& pic = *picture_;
    if (pic.width == 0 || pic.bitsPerPixel != 32) return;
    // The frozen screen shows one for one with the screen it was taken from.
    drawPixels(p, pic, e->rect());
  }
  void mousePressEvent(QMouseEvent* e) override { route(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { route(e); }
  void mouseMoveEvent(QMouseEvent* e) override { route(e); }
  // The second press of a double click comes as Qt's double click; the layer's own
  // rule decides what it is for the capture window.
  void mouseDoubleClickEvent(QMouseEvent* e) override { route(e); }

 private:
  void route(QMouseEvent* e) {
    HWND cap = captureWindow();
    if (!cap) return;
    QPoint global = mapToGlobal(e->position().toPoint()) + pointerCorrection(e, *picture_);
    UINT msg = WM_MOUSEMOVE;
    if (e->type() != QEvent::MouseMove) {
      bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
      switch (e->button()) {
        case Qt::LeftButton:
          msg = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
          break;
        case Qt::RightButton:
          msg = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
          break;
        case Qt::MiddleButton:
          msg = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
          break;
        default:
          return;
      }
    }
    setKeyState(VK_LBUTTON, e->buttons() & Qt::LeftButton);
    setKeyState(VK_RBUTTON, e->buttons() & Qt::RightButton);
    setKeyState(VK_MBUTTON, e->buttons() & Qt::MiddleButton);
    POINT origin = clientOriginOnScreen(cap);
    MSG m{};
    m.hwnd = cap;
    m.message = msg;
    m.wParam = mouseKeys(e->buttons(), e->modifiers());
    m.lParam = MAKELONG(int16_t(global.x() - origin.x), int16_t(global.y() - origin.y));
    m.pt = POINT{int16_t(global.x()), int16_t(global.y())};
    postInput(m);
  }

  const PixelBuffer* picture_;
};

ScreenOverlay* overlay = nullptr;

// The window the window manager framed `w` in: its ancestor just below the root.
xcb_window_t outermostOf(xcb_connection_t* c, xcb_window_t w) {
  for (int depth = 0; depth < 16; ++depth) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!tree) return w;
    xcb_window_t parent = tree->parent, root = tree->root;
    free(tree);
    if (parent == root || parent == XCB_WINDOW_NONE) return w;
    w = parent;
  }
  return w;
}

bool viewable(xcb_connection_t* c, xcb_window_t w) {
  xcb_get_window_attributes_reply_t* a =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  if (!a) return false;
  bool shown = a->map_state == XCB_MAP_STATE_VIEWABLE;
  free(a);
  return shown;
}

// A Wayland compositor is the window manager of its Xwayland too, and keeps each
// window's state on it as every window manager does (WM_STATE). Once it has taken
// a withdrawn window off its screen it says so: the state becomes WithdrawnState
// (0), or goes. The frames it draws from then on, and the screenshots of them,
// are without the window. The state, or 0 without one.
uint32_t windowState(xcb_connection_t* c, xcb_window_t w) {
  static const xcb_atom_t wmState = atomNamed(c, "WM_STATE");
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, wmState, wmState, 0, 1), nullptr);
  if (!r) return 0;
  uint32_t state = 0;
  if (r->type == wmState && xcb_get_property_value_length(r) >= 4)
    std::memcpy(&state, xcb_get_property_value(r), 4);
  free(r);
  return state;
}

// A compositor that keeps no state of the window gives no sign: it has drawn the
// screen without an unmapped window within two of the screen's frames.
void waitForCompositor(QScreen* screen) {
  double hz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
  int frames = static_cast<int>(std::ceil(2000.0 / hz));
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < frames)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents,
                                    static_cast<int>(frames - waited.elapsed()));
}

// The portal's picture shows every output at its physical pixels: the part of
// the primary screen, at the same scale.
QImage primaryScreenOf(const QImage& all, QScreen* s) {
  QRect desktop = s->virtualGeometry();
  if (desktop.width() <= 0 || desktop == s->geometry()) return all;
  double f = double(all.width()) / desktop.width();
  QRect g = s->geometry().translated(-desktop.topLeft());
  auto at = [f](int v) { return static_cast<int>(std::lround(v * f)); };
  return all.copy(
      QRect(QPoint(at(g.left()), at(g.top())), QPoint(at(g.right() + 1) - 1, at(g.bottom() + 1) - 1)));
}

// On a HiDPI screen the picture keeps every pixel of the screen: the programs see
// the screen's device pixels, the picture holds its physical ones, on the grid the
// screen's windows and its pointer use. A picture of another size than that grid
// (a Wayland compositor's output at a scale of its own) is taken at its own scale.
double pictureScale(const QImage& img, QScreen* s) {
  QSize device = s->geometry().size();
  if (device.width() <= 0) return 1.0;
  double ratio = s->devicePixelRatio() > 0 ? s->devicePixelRatio() : 1.0;
  if (std::abs(img.width() - device.width() * ratio) < ratio &&
      std::abs(img.height() - device.height() * ratio) < ratio)
    return ratio;
  double own = double(img.width()) / device.width();
  return std::abs(own - 1.0) < 1e-6 ? 1.0 : own;
}

// The screen's rows into the picture. Where the screen's size is no whole number
// of device pixels, the last device pixel reaches past the screen's last physical
// row or column: that part repeats the screen's edge, so the device pixel copies
// as what the screen shows of it. Screen pixels past the last device pixel are
// where no device pixel lies, and no pointer can point to.
void copyRows(const QImage& img, PixelBuffer& out) {
  int w = std::min(out.width, img.width()), h = std::min(out.height, img.height());
  if (w <= 0 || h <= 0) return;
  for (int y = 0; y < out.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(&out.bits[static_cast<size_t>(y) * out.stride]);
    const auto* in = reinterpret_cast<const uint32_t*>(img.constScanLine(std::min(y, h - 1)));
    for (int x = 0; x < w; ++x) row[x] = in[x] | 0xFF000000u;  // the server may leave alpha 0
    std::fill(row + w, row + out.width, row[w - 1]);
  }
}

}  // namespace

void waitUntilOffScreen(HWND top) {
  Window* w = findWindow(top);
  if (headlessDesktop() || !w || !frameOf(w->hwnd) || !frameOf(w->hwnd)->windowHandle()) return;
  QWindow* shown = frameOf(w->hwnd)->windowHandle();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  xcb_window_t client = static_cast<xcb_window_t>(shown->winId());
  // A Wayland compositor need not minimise an X window (sway leaves a focused
  // one where it is): there the window is withdrawn while the screen is read,
  // and comes back when it is restored.
  bool wayland = waylandSession();
  bool stateKept = wayland && c && windowState(c, client) != 0;
  if (wayland) frameOf(w->hwnd)->hide();
  QElapsedTimer waited;
  waited.start();
  // The window manager unmaps a minimised window when it gets round to it, often
  // after an animation of its frame; until then the frame is what the screen
  // shows there.
  if (!c) {
    while (shown->isExposed() && waited.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    return;
  }
  xcb_window_t frame = outermostOf(c, client);
  while (viewable(c, frame) && waited.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(2);
  }
  if (!wayland) return;
  if (!stateKept) {
    waitForCompositor(shown->screen());
    return;
  }
  while (windowState(c, client) != 0 && waited.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(2);
  }
}

ScreenGrab grabScreen(PixelBuffer& out, std::string& refusal) {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s || headlessDesktop()) return ScreenGrab::Unreadable;
  QImage img;
  if (waylandSession()) {
    if (!portalScreenshot(img, refusal)) return ScreenGrab::Refused;
    img = primaryScreenOf(img, s);
  } else {
    img = s->grabWindow(0).toImage();
    if (img.isNull()) return ScreenGrab::Unreadable;
  }
  img = img.convertToFormat(QImage::Format_RGB32);
  out.reset(s->geometry().width(), s->geometry().height(), 32, pictureScale(img, s), 0xFF);
  copyRows(img, out);
  return ScreenGrab::Taken;
}

void showScreenOverlay(const PixelBuffer* picture) {
  hideScreenOverlay();
  overlay = new ScreenOverlay(picture);
  QScreen* s = QGuiApplication::primaryScreen();
  QRect g = s ? s->geometry() : QRect(0, 0, picture->deviceWidth, picture->deviceHeight);
  overlay->setGeometry(g.x(), g.y(), picture->deviceWidth, picture->deviceHeight);
  overlay->show();
  if (!headlessDesktop()) {
    overlay->raise();
    overlay->grabMouse();
  }
}

void screenOverlayChanged(const IRect& r) {
  if (overlay) overlay->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void hideScreenOverlay() {
  if (!overlay) return;
  overlay->releaseMouse();
  overlay->hide();
  overlay->deleteLater();
  overlay = nullptr;
}

QWidget* screenOverlayWidget() {
  return overlay;
}

void whenIdle(void (*fn)()) {
  QTimer::singleShot(0, fn);
}

}  // namespace platform::qt
