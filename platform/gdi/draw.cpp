// draw.cpp - the drawing calls of win16.h: lines, rectangles, ellipses, fills,
// pixels, icons, PatBlt, BitBlt and StretchBlt. Each maps its logical coordinates
// through the DC's mapping and hands device pixels to the DC's device (dc.h,
// raster.cpp).
#include <algorithm>
#include <vector>

#include "gdi/dc.h"
#include "gdi/objects.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The ternary operation that applies a binary drawing mode to the brush, for the
// interiors of filled shapes.
DWORD rop2AsRop3(int code) {
  unsigned t2 = static_cast<unsigned>(code - 1), t3 = 0;
  for (unsigned i = 0; i < 8; ++i) {
    unsigned index2 = ((i & 4) ? 2u : 0u) | (i & 1);
    if ((t2 >> index2) & 1) t3 |= 1u << i;
  }
  return t3 << 16;
}

int penDepth(DC& dc) {
  const Object* pen = findObject(dc.st.pen, Kind::Pen);
  if (pen == nullptr || pen->penStyle == PS_NULL) return 0;
  return std::max(1, deviceLengthX(dc.st, pen->penWidth));
}

// Runs f with brush selected into dc for the call, then puts the DC's own back.
template <class F>
void withBrush(DC& dc, HBRUSH brush, F f) {
  HBRUSH saved = dc.st.brush;
  dc.st.brush = brush;
  f();
  dc.st.brush = saved;
}

BOOL blit(HDC hDestDC, int x, int y, int w, int h, HDC hSrcDC, int xs, int ys, int ws, int hs, DWORD rop) {
  DC* d = findDC(hDestDC);
  if (d == nullptr) return FALSE;
  DC* s = hSrcDC ? findDC(hSrcDC) : nullptr;
  bool usesSource = ropUsesSource(rop);
  if (usesSource && s == nullptr) return FALSE;

  int dx1 = toDeviceX(d->st, x), dx2 = toDeviceX(d->st, x + w);
  int dy1 = toDeviceY(d->st, y), dy2 = toDeviceY(d->st, y + h);
  IRect dr{std::min(dx1, dx2), std::min(dy1, dy2), std::max(dx1, dx2), std::max(dy1, dy2)};
  BlitSource src;
  IRect sr{};
  bool mirrorX = false, mirrorY = false;
  PixelBuffer copy;
  if (usesSource) {
    int sx1 = toDeviceX(s->st, xs), sx2 = toDeviceX(s->st, xs + ws);
    int sy1 = toDeviceY(s->st, ys), sy2 = toDeviceY(s->st, ys + hs);
    sr = {std::min(sx1, sx2), std::min(sy1, sy2), std::max(sx1, sx2), std::max(sy1, sy2)};
    // The picture flips only where the two sides run in opposite directions on
    // their devices: a y-up mapping on both sides keeps it upright.
    mirrorX = (dx2 < dx1) != (sx2 < sx1);
    mirrorY = (dy2 < dy1) != (sy2 < sy1);
    int ox = 0, oy = 0;
    src.pixels = s->device->source(*s, ox, oy);
    sr = {sr.left + ox, sr.top + oy, sr.right + ox, sr.bottom + oy};
    src.bkColor = s->st.bkColor;
    src.textColor = s->st.textColor;
    if (src.pixels != nullptr && src.pixels == d->device->raster(*d)) {
      copy = *src.pixels;  // a blit within one picture reads the picture as it was
      src.pixels = &copy;
    }
  }
  d->device->stretchBlt(*d, dr, mirrorX, mirrorY, src, sr, rop);
  return TRUE;
}

}  // namespace

// --- lines and shapes ------------------------------------------------------------------

DWORD FAR PASCAL MoveTo(HDC hDC, int16_t X, int16_t Y) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0;
  DWORD old =
      static_cast<DWORD>(MAKELONG(static_cast<int16_t>(dc->st.curX), static_cast<int16_t>(dc->st.curY)));
  dc->st.curX = X;
  dc->st.curY = Y;
  return old;
}

DWORD FAR PASCAL GetCurrentPosition(HDC hDC) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0;
  return static_cast<DWORD>(MAKELONG(static_cast<int16_t>(dc->st.curX), static_cast<int16_t>(dc->st.curY)));
}

BOOL FAR PASCAL LineTo(HDC hDC, int16_t X, int16_t Y) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return FALSE;
  dc->device->line(*dc, toDeviceX(dc->st, dc->st.curX), toDeviceY(dc->st, dc->st.curY), toDeviceX(dc->st, X),
                   toDeviceY(dc->st, Y));
  dc->st.curX = X;
  dc->st.curY = Y;
  return TRUE;
}

// The rectangle covers its device pixels left..right-1 and top..bottom-1: the pen's
// outline on the border, the brush inside. Without a pen the brush fills one pixel
// less to the right and below, as the outline would have.
BOOL FAR PASCAL Rectangle(HDC hDC, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return FALSE;
  IRect r = toDeviceRect(dc->st, X1, Y1, X2, Y2);
  int depth = penDepth(*dc);
  const Object* brush = findObject(dc->st.brush, Kind::Brush);
  bool filled = brush != nullptr && brush->brushStyle != BS_NULL;
  if (depth == 0) {
    if (filled) dc->device->patBlt(*dc, {r.left, r.top, r.right - 1, r.bottom - 1}, rop2AsRop3(dc->st.rop2));
    return TRUE;
  }
  if (filled)
    dc->device->patBlt(*dc, {r.left + depth, r.top + depth, r.right - depth, r.bottom - depth},
                       rop2AsRop3(dc->st.rop2));
  dc->device->frame(*dc, r);
  return TRUE;
}

BOOL FAR PASCAL Ellipse(HDC hDC, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return FALSE;
  dc->device->ellipse(*dc, toDeviceRect(dc->st, X1, Y1, X2, Y2));
  return TRUE;
}

int16_t FAR PASCAL FillRect(HDC hDC, LPCRECT lpRect, HBRUSH hBrush) {
  DC* dc = findDC(hDC);
  HBRUSH brush = resolveBrush(hBrush);
  if (dc == nullptr || lpRect == nullptr || brush == 0) return 0;
  IRect r = toDeviceRect(dc->st, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  withBrush(*dc, brush, [&] { dc->device->patBlt(*dc, r, PATCOPY); });
  return 1;
}

// A border one pixel wide, drawn with the brush.
int16_t FAR PASCAL FrameRect(HDC hDC, LPCRECT lpRect, HBRUSH hBrush) {
  DC* dc = findDC(hDC);
  HBRUSH brush = resolveBrush(hBrush);
  if (dc == nullptr || lpRect == nullptr || brush == 0) return 0;
  IRect r = toDeviceRect(dc->st, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  if (r.empty()) return 1;
  withBrush(*dc, brush, [&] {
    dc->device->patBlt(*dc, {r.left, r.top, r.right, r.top + 1}, PATCOPY);
    dc->device->patBlt(*dc, {r.left, r.bottom - 1, r.right, r.bottom}, PATCOPY);
    dc->device->patBlt(*dc, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, PATCOPY);
    dc->device->patBlt(*dc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, PATCOPY);
  });
  return 1;
}

void FAR PASCAL InvertRect(HDC hDC, LPCRECT lpRect) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || lpRect == nullptr) return;
  dc->device->patBlt(*dc, toDeviceRect(dc->st, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom),
                     DSTINVERT);
}

BOOL FAR PASCAL DrawIcon(HDC hDC, int16_t X, int16_t Y, HICON hIcon) {
  DC* dc = findDC(hDC);
  const PixelBuffer* color = iconColor(hIcon);
  const PixelBuffer* mask = iconMask(hIcon);
  if (dc == nullptr || color == nullptr) return FALSE;
  dc->device->drawIcon(*dc, toDeviceX(dc->st, X), toDeviceY(dc->st, Y), *color, *mask);
  return TRUE;
}

// --- pixels and blits -------------------------------------------------------------------

COLORREF FAR PASCAL SetPixel(HDC hDC, int16_t X, int16_t Y, COLORREF crColor) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0xFFFFFFFFu;
  uint32_t got = dc->device->setPixel(*dc, toDeviceX(dc->st, X), toDeviceY(dc->st, Y), swapRB(crColor));
  return got == ~0u ? 0xFFFFFFFFu : swapRB(got);
}

COLORREF FAR PASCAL GetPixel(HDC hDC, int16_t X, int16_t Y) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return 0xFFFFFFFFu;
  uint32_t got = dc->device->getPixel(*dc, toDeviceX(dc->st, X), toDeviceY(dc->st, Y));
  return got == ~0u ? 0xFFFFFFFFu : swapRB(got);
}

BOOL FAR PASCAL PatBlt(HDC hDC, int16_t X, int16_t Y, int16_t nWidth, int16_t nHeight, DWORD dwRop) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || ropUsesSource(dwRop)) return FALSE;
  dc->device->patBlt(*dc, toDeviceRect(dc->st, X, Y, X + nWidth, Y + nHeight), dwRop);
  return TRUE;
}

BOOL FAR PASCAL BitBlt(HDC hDestDC, int16_t X, int16_t Y, int16_t nWidth, int16_t nHeight, HDC hSrcDC,
                       int16_t XSrc, int16_t YSrc, DWORD dwRop) {
  return blit(hDestDC, X, Y, nWidth, nHeight, hSrcDC, XSrc, YSrc, nWidth, nHeight, dwRop);
}

BOOL FAR PASCAL StretchBlt(HDC hDestDC, int16_t X, int16_t Y, int16_t nWidth, int16_t nHeight, HDC hSrcDC,
                           int16_t XSrc, int16_t YSrc, int16_t nSrcWidth, int16_t nSrcHeight, DWORD dwRop) {
  return blit(hDestDC, X, Y, nWidth, nHeight, hSrcDC, XSrc, YSrc, nSrcWidth, nSrcHeight, dwRop);
}
