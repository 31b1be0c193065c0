// capture.cpp - freezing the screen while the mouse capture is held by a window
// that is minimised or hidden (capture.h).
//
// The picture is the desktop as it is the moment the capture window goes out of
// sight: the real screen where the platform can read it, else (headless) the
// layer's own windows composed on the desktop colour at their places. It lives
// until the capture ends or its window comes back. Where the desktop refuses to
// show the screen (a Wayland session's screenshot service), the capture ends.
#include "user/capture.h"

#include <cstring>
#include <string>

#include "backend/backend.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "kernel/session.h"
#include "user/internal.h"
#include "user/window.h"

namespace platform {

namespace {

PixelBuffer frozen;
bool isFrozen = false;
HWND frozenFor = 0;    // the capture window the screen was frozen for
bool refused = false;  // the desktop would not show the screen; told once idle
std::string refusal;   // why

void composeWindow(HWND h, PixelBuffer& out) {
  Window* w = findWindow(h);
  if (!w || !w->visible || w->iconic) return;
  const PixelBuffer& px = w->surface;
  if (px.bitsPerPixel == 32 && px.width > 0) {
    POINT o = clientOriginOnScreen(h);
    int left = out.edgeX(o.x), top = out.edgeY(o.y);
    for (int y = 0; y < px.height; ++y)
      for (int x = 0; x < px.width; ++x)
        if (out.contains(left + x, top + y)) out.set(left + x, top + y, px.get(x, y));
  }
  for (HWND c : childWindows(h)) composeWindow(c, out);
}

// What the headless platform would show: the desktop colour and, in creation
// order, every visible window's client area.
void composeScreen(PixelBuffer& out) {
  out.reset(backend::screenWidth(), backend::screenHeight(), 32, backend::screenScale());
  uint32_t desktop = gdi::swapRB(gdi::systemColor(COLOR_BACKGROUND));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.set(x, y, desktop);
  for (HWND h : topLevelWindows()) composeWindow(h, out);
}

// Without the screen there is nothing to drag a rectangle on: the user is told
// why, and the capture ends as the program knows a capture to end, with a press
// and release of the left button where the pointer is: a drag of nothing, for
// which a program copies nothing and is back at its window, the mouse free.
void giveUpCapture() {
  HWND cap = frozenFor, top = topLevelOf(frozenFor);
  refused = false;
  if (captureWindow() == cap) ReleaseCapture();
  if (!IsWindow(top)) return;
  ShowWindow(top, SW_RESTORE);
  char caption[80] = "";
  GetWindowText(top, caption, sizeof caption);
  std::string text = "The screen cannot be read: " + refusal + "\n\nNothing was captured.";
  trace("MessageBox %s: %s", caption, text.c_str());
  MessageBox(top, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
  if (!IsWindow(cap)) return;
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(cap, &pt);
  PostMessage(cap, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(pt.x, pt.y));
  PostMessage(cap, WM_LBUTTONUP, 0, MAKELONG(pt.x, pt.y));
}

void freeze() {
  backend::waitUntilOffScreen(topLevelOf(frozenFor));
  switch (backend::grabScreen(frozen, refusal)) {
    case backend::ScreenGrab::Taken:
      break;
    case backend::ScreenGrab::Unreadable:
      composeScreen(frozen);
      break;
    case backend::ScreenGrab::Refused:
      refused = true;
      backend::whenIdle(giveUpCapture);
      return;
  }
  isFrozen = true;
  gdi::setScreenPicture(&frozen, [](const IRect& r) { backend::screenOverlayChanged(r); });
  backend::showScreenOverlay(&frozen);
}

void thaw() {
  isFrozen = false;
  gdi::setScreenPicture(nullptr, nullptr);
  backend::hideScreenOverlay();
  frozen.reset(0, 0, 32);
}

bool outOfSight(HWND hwnd) {
  Window* w = findWindow(hwnd);
  Window* top = w ? findWindow(topLevelOf(w->hwnd)) : nullptr;
  return top && (top->iconic || !top->visible);
}

// The capture ended but its window is still out of sight: the program finishes
// the message it is handling (erases what it drew, copies what it wanted) on
// the frozen screen, which goes once the program waits for input again.
void thawIfStillReleased() {
  if (isFrozen && !outOfSight(captureWindow())) thaw();
}

}  // namespace

void captureStateChanged() {
  bool wanted = outOfSight(captureWindow());
  if (refused) return;
  if (wanted && !isFrozen) {
    frozenFor = captureWindow();
    freeze();
  } else if (!wanted && isFrozen) {
    if (captureWindow() == 0 && outOfSight(frozenFor))
      backend::whenIdle(thawIfStillReleased);
    else
      thaw();
  }
}

}  // namespace platform
