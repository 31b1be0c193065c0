// rect.cpp - the rectangle helpers. A rectangle holds left..right-1 and
// top..bottom-1; one with right <= left or bottom <= top is empty. Arithmetic is
// 16-bit, as the fields are.
#include <algorithm>

#include "win16.h"

namespace {
// The sum is made in int and then cut to 16 bits, so it wraps: 32767 + 1 becomes -32768.
int16_t s16(int v) {
  return static_cast<int16_t>(v);
}
}  // namespace

void FAR PASCAL SetRect(LPRECT lpRect, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  if (lpRect) *lpRect = {X1, Y1, X2, Y2};
}

void FAR PASCAL SetRectEmpty(LPRECT lpRect) {
  if (lpRect) *lpRect = {0, 0, 0, 0};
}

void FAR PASCAL CopyRect(LPRECT lpDestRect, LPCRECT lpSourceRect) {
  if (lpDestRect && lpSourceRect) *lpDestRect = *lpSourceRect;
}

// A negative X or Y shrinks the rectangle and nothing stops the edges from crossing: {0, 0, 10,
// 10} with -6 and -6 becomes {6, 6, 4, 4}, which IsRectEmpty() reports as empty.
void FAR PASCAL InflateRect(LPRECT lpRect, int16_t X, int16_t Y) {
  if (!lpRect) return;
  *lpRect = {s16(lpRect->left - X), s16(lpRect->top - Y), s16(lpRect->right + X), s16(lpRect->bottom + Y)};
}

void FAR PASCAL OffsetRect(LPRECT lpRect, int16_t X, int16_t Y) {
  if (!lpRect) return;
  *lpRect = {s16(lpRect->left + X), s16(lpRect->top + Y), s16(lpRect->right + X), s16(lpRect->bottom + Y)};
}

BOOL FAR PASCAL IsRectEmpty(LPCRECT lpRect) {
  return lpRect == nullptr || lpRect->right <= lpRect->left || lpRect->bottom <= lpRect->top;
}

int16_t FAR PASCAL IntersectRect(LPRECT lpDestRect, LPCRECT a, LPCRECT b) {
  if (!lpDestRect || !a || !b) return 0;
  // The result is built in a local first, so lpDestRect may be the same rectangle as a or b.
  // Rectangles that only share an edge give right == left or bottom == top, which counts as empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(lpDestRect);
    return 0;
  }
  *lpDestRect = r;
  return 1;
}

int16_t FAR PASCAL UnionRect(LPRECT lpDestRect, LPCRECT a, LPCRECT b) {
  if (!lpDestRect || !a || !b) return 0;
  // An empty rectangle takes no part in the union, or its coordinates would stretch it: {0, 0, 0,
  // 0} with {10, 10, 20, 20} gives {10, 10, 20, 20}.
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    SetRectEmpty(lpDestRect);
    return 0;
  }
  if (ea) {
    *lpDestRect = *b;
  } else if (eb) {
    *lpDestRect = *a;
  } else {
    *lpDestRect = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                   std::max(a->bottom, b->bottom)};
  }
  return 1;
}

BOOL FAR PASCAL PtInRect(LPCRECT lpRect, POINT Point) {
  return lpRect != nullptr && Point.x >= lpRect->left && Point.x < lpRect->right && Point.y >= lpRect->top &&
         Point.y < lpRect->bottom;
}

// Coordinates are compared as they stand, so two empty rectangles at different places are unequal.
BOOL FAR PASCAL EqualRect(LPCRECT a, LPCRECT b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
