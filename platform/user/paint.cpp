// paint.cpp - window device contexts and update regions: GetDC/ReleaseDC,
// BeginPaint/EndPaint, InvalidateRect/Rgn, ValidateRect, GetUpdateRect.
//
// USER owns painting: a window DC is a GDI context whose device draws on the
// window's client surface (user/entry.h) in client pixels and tells the backend
// which pixels changed; GDI itself knows no windows. BeginPaint limits drawing to
// the update region it takes over, sends WM_ERASEBKGND when an invalidation asked
// for erasing, and leaves the window valid; the window core generates WM_PAINT
// whenever the update region is not empty.
#include <algorithm>

#include "backend/backend.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "user/window.h"

namespace platform {

using gdi::addDC;
using gdi::DC;
using gdi::DcKind;
using gdi::Device;
using gdi::findDC;
using gdi::findObject;
using gdi::Kind;
using gdi::Object;
using gdi::removeDC;

namespace {

class WindowDevice : public Device {
 public:
  PixelBuffer* raster(DC& dc) override {
    Window* w = findWindow(dc.hwnd);
    if (w == nullptr) return nullptr;
    PixelBuffer& s = windowSurface(*w);
    if (s.width == 0 || s.height == 0) return nullptr;
    return &s;
  }
  void drawn(DC& dc, const IRect& r) override { backend::surfaceChanged(dc.hwnd, r); }
  // While the screen is frozen its picture is what the screen shows: a window's
  // context reads it through the window's client coordinates.
  const PixelBuffer* source(DC& dc, int& originX, int& originY) override {
    if (PixelBuffer* screen = gdi::screenPicture()) {
      POINT o = clientOriginOnScreen(dc.hwnd);
      originX = o.x;
      originY = o.y;
      return screen;
    }
    return Device::source(dc, originX, originY);
  }
};

std::shared_ptr<Device> makeWindowDevice() {
  return std::make_shared<WindowDevice>();
}

IRect clientRect(const Window& w) {
  return {0, 0, w.clientW, w.clientH};
}

HDC windowDC(HWND hwnd) {
  auto dc = std::make_unique<DC>();
  dc->kind = DcKind::Window;
  dc->hwnd = hwnd;
  dc->device = makeWindowDevice();
  dc->st.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->st.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->st.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  return addDC(std::move(dc));
}

void invalidate(Window& w, const IRect& r, bool erase) {
  IRect c = clientRect(w);
  IRect a{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right),
          std::min(r.bottom, c.bottom)};
  if (a.empty()) return;
  w.update.add(a);
  if (erase) w.eraseOnPaint = true;
}

IRect fromRect(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

}  // namespace platform

using namespace platform;

HDC FAR PASCAL GetDC(HWND hWnd) {
  if (hWnd == 0) {
    auto dc = std::make_unique<DC>();
    dc->kind = DcKind::Window;  // released with ReleaseDC like any window DC
    dc->device = gdi::makeDisplayDevice();
    dc->st.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->st.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->st.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    return addDC(std::move(dc));
  }
  if (findWindow(hWnd) == nullptr) return 0;
  return windowDC(hWnd);
}

int16_t FAR PASCAL ReleaseDC(HWND, HDC hDC) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || dc->kind != DcKind::Window || dc->paint) return 0;
  removeDC(hDC);
  return 1;
}

HDC FAR PASCAL BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  Window* w = findWindow(hWnd);
  if (w == nullptr || lpPaint == nullptr) return 0;
  *lpPaint = PAINTSTRUCT{};
  HDC hdc = windowDC(hWnd);
  DC* dc = findDC(hdc);
  dc->paint = true;
  dc->limited = true;
  dc->visible = w->update;
  dc->visible.intersect(clientRect(*w));
  bool erase = w->eraseOnPaint;
  // The window is valid from here on: what is invalidated while painting asks
  // for another paint.
  w->update.clear();
  w->eraseOnPaint = false;

  IRect b = dc->visible.bounds();
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = {static_cast<int16_t>(b.left), static_cast<int16_t>(b.top),
                      static_cast<int16_t>(b.right), static_cast<int16_t>(b.bottom)};
  lpPaint->fErase = FALSE;
  if (erase) lpPaint->fErase = SendMessage(hWnd, WM_ERASEBKGND, hdc, 0) ? FALSE : TRUE;
  return hdc;
}

void FAR PASCAL EndPaint(HWND, const PAINTSTRUCT FAR* lpPaint) {
  if (lpPaint == nullptr) return;
  DC* dc = findDC(lpPaint->hdc);
  if (dc == nullptr || !dc->paint) return;
  removeDC(lpPaint->hdc);
}

void FAR PASCAL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase) {
  Window* w = findWindow(hWnd);
  if (w == nullptr) return;
  invalidate(*w, lpRect ? fromRect(*lpRect) : clientRect(*w), bErase != FALSE);
}

void FAR PASCAL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  Window* w = findWindow(hWnd);
  if (w == nullptr) return;
  Object* rgn = findObject(hRgn, Kind::Region);
  if (rgn == nullptr) {
    invalidate(*w, clientRect(*w), bErase != FALSE);
    return;
  }
  for (const IRect& r : rgn->region.rects()) invalidate(*w, r, bErase != FALSE);
}

void FAR PASCAL ValidateRect(HWND hWnd, LPCRECT lpRect) {
  Window* w = findWindow(hWnd);
  if (w == nullptr) return;
  if (lpRect == nullptr)
    w->update.clear();
  else
    w->update.subtract(fromRect(*lpRect));
  if (w->update.empty()) w->eraseOnPaint = false;
}

BOOL FAR PASCAL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  Window* w = findWindow(hWnd);
  if (w == nullptr) return FALSE;
  IRect b = w->update.bounds();
  if (lpRect != nullptr)
    *lpRect = {static_cast<int16_t>(b.left), static_cast<int16_t>(b.top), static_cast<int16_t>(b.right),
               static_cast<int16_t>(b.bottom)};
  if (w->update.empty()) return FALSE;
  if (bErase && w->eraseOnPaint) {
    HDC hdc = windowDC(hWnd);
    DC* dc = findDC(hdc);
    dc->limited = true;
    dc->visible = w->update;
    w->eraseOnPaint = false;
    SendMessage(hWnd, WM_ERASEBKGND, hdc, 0);
    removeDC(hdc);
  }
  return TRUE;
}
