// window_hints.cpp - what an X desktop is told about a frame beyond what Qt tells
// it: the program's desktop entry, and the physical size of a frame on a screen of
// a fractional scale.
//
// Qt names the program's class (WM_CLASS) but not its desktop entry on X: docks
// that look for the entry by name read it from _KDE_NET_WM_DESKTOP_FILE (KDE) or
// _GTK_APPLICATION_ID (GNOME), which every frame gets before it is first shown.
//
// At a scale of 1.5 or 1.75 Qt asks the window manager for sizes in steps of the
// scale rounded to whole pixels, two physical pixels, from a base of minus two: a
// frame of 281 physical rows (187 device rows at 1.5) is given 280, and the last
// row of its client area, the bottom of a card's outline, is cut off. The steps go
// back to one pixel and the frame is asked for its size again, the size Qt draws
// it at.
//
// FIXME: where the menu bar's and the client area's physical heights both round
// up (a bar of 19 and an odd client height at 1.5), the client area ends one row
// below Qt's back buffer, and its last row is not shown.
#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstring>

#include "qt/frames.h"
#include "qt/x11.h"

namespace platform::qt {

namespace {

// WM_NORMAL_HINTS as eighteen 32-bit fields (ICCCM 4.1.2.3).
enum SizeHintField {
  kFlags = 0,
  kWidth = 3,
  kHeight = 4,
  kMinWidth = 5,
  kMinHeight = 6,
  kMaxWidth = 7,
  kMaxHeight = 8,
  kWidthInc = 9,
  kHeightInc = 10,
  kBaseWidth = 15,
  kBaseHeight = 16,
  kSizeHintFields = 18
};
constexpr uint32_t kProgramSize = 1 << 3, kMinSize = 1 << 4, kMaxSize = 1 << 5, kResizeInc = 1 << 6,
                   kBaseSize = 1 << 8;

// Qt's own rounding of a size to physical pixels, which its back buffer has.
uint32_t physical(int logical, double scale) {
  return static_cast<uint32_t>(std::lround(logical * scale));
}

}  // namespace

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  free(reply);
  return atom;
}

void nameDesktopEntry(QWidget* frame) {
  QByteArray entry = QGuiApplication::desktopFileName().toUtf8();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (entry.isEmpty() || x11 == nullptr || x11->connection() == nullptr ||
      !frame->testAttribute(Qt::WA_WState_Created))
    return;
  xcb_connection_t* c = x11->connection();
  auto id = static_cast<xcb_window_t>(frame->winId());
  // The atoms are asked for once: each question waits for the server's answer.
  static const xcb_atom_t utf8 = atomNamed(c, "UTF8_STRING");
  static const xcb_atom_t properties[] = {atomNamed(c, "_KDE_NET_WM_DESKTOP_FILE"),
                                          atomNamed(c, "_GTK_APPLICATION_ID")};
  for (xcb_atom_t property : properties)
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, property, utf8, 8, static_cast<uint32_t>(entry.size()),
                        entry.constData());
}

void keepPhysicalSize(QWidget* frame) {
  if (!frame->isWindow() || !frame->testAttribute(Qt::WA_WState_Created)) return;
  QWindow* window = frame->windowHandle();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // The headless platform answers as an X application too, without a connection.
  if (window == nullptr || x11 == nullptr || x11->connection() == nullptr) return;
  double scale = window->devicePixelRatio();
  if (scale == std::floor(scale)) return;
  xcb_connection_t* c = x11->connection();
  auto id = static_cast<xcb_window_t>(window->winId());
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kSizeHintFields),
      nullptr);
  if (reply == nullptr) return;
  uint32_t hints[kSizeHintFields] = {};
  int fields = std::min<int>(xcb_get_property_value_length(reply) / 4, kSizeHintFields);
  std::memcpy(hints, xcb_get_property_value(reply), static_cast<size_t>(fields) * 4);
  free(reply);

  uint32_t width = physical(frame->width(), scale), height = physical(frame->height(), scale);
  hints[kFlags] = (hints[kFlags] | kResizeInc | kProgramSize) & ~kBaseSize;
  hints[kWidthInc] = hints[kHeightInc] = 1;
  hints[kBaseWidth] = hints[kBaseHeight] = 0;
  hints[kWidth] = width;
  hints[kHeight] = height;
  if (frame->minimumSize() == frame->maximumSize()) {
    // A frame of a fixed size: exactly that size.
    hints[kFlags] |= kMinSize | kMaxSize;
    hints[kMinWidth] = hints[kMaxWidth] = width;
    hints[kMinHeight] = hints[kMaxHeight] = height;
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      kSizeHintFields, hints);
  const uint32_t size[] = {width, height};
  xcb_configure_window(c, id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_flush(c);
}

}  // namespace platform::qt
