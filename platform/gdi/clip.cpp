// clip.cpp - region objects and the clip region of a DC: CreateRectRgn,
// CombineRgn, PtInRegion, SelectClipRgn, IntersectClipRect, GetClipBox. Regions
// are in device coordinates; see region.h for the rectangle lists underneath.
#include <algorithm>

#include "gdi/dc.h"
#include "gdi/objects.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// An empty list gives NULLREGION and a single rectangle SIMPLEREGION; longer lists are judged by
// area, which counts correctly only while the rectangles do not overlap.
int16_t regionType(const std::vector<IRect>& rects) {
  if (rects.empty()) return NULLREGION;
  if (rects.size() == 1) return SIMPLEREGION;
  // Disjoint pieces that fill their bounds make one rectangle.
  IRect b = rects.front();
  long long area = 0;
  // The loop grows the bounds and sums the areas in 64 bits. Pieces {0,0,10,5} and {0,5,10,10} sum
  // to 100, the area of their bounds, so they are simple; with {0,5,5,10} as the second the sum is
  // 75 and the region is complex.
  for (const IRect& r : rects) {
    b = {std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
         std::max(b.bottom, r.bottom)};
    area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  }
  return area == static_cast<long long>(b.right - b.left) * (b.bottom - b.top) ? SIMPLEREGION : COMPLEXREGION;
}

// Asks the device for the clip instead of reading st.clip, so the answer describes what the device
// will really let through.
int16_t clipType(DC& dc) {
  return regionType(dc.device->clip(dc));
}

}  // namespace

HRGN FAR PASCAL CreateRectRgn(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Region;
  // Corners may come in any order: they are sorted here, so the stored rectangle has left <= right
  // and top <= bottom.
  o->region.add({std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)});
  return addObject(std::move(o));
}

HRGN FAR PASCAL CreateRectRgnIndirect(LPCRECT lpRect) {
  if (lpRect == nullptr) return 0;
  return CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int16_t FAR PASCAL CombineRgn(HRGN hDestRgn, HRGN hSrcRgn1, HRGN hSrcRgn2, int16_t nCombineMode) {
  Object* dest = findObject(hDestRgn, Kind::Region);
  Object* a = findObject(hSrcRgn1, Kind::Region);
  Object* b = findObject(hSrcRgn2, Kind::Region);
  if (dest == nullptr || a == nullptr || (nCombineMode != RGN_COPY && b == nullptr)) return ERROR;
  // The result is built in a copy and stored only at the end, so the destination may be one of the
  // sources, and an unknown mode leaves it unchanged.
  Region r = a->region;
  switch (nCombineMode) {
    case RGN_AND:
      r.intersect(b->region);
      break;
    case RGN_OR:
      r.unite(b->region);
      break;
    case RGN_XOR: {
      // XOR is the union less the intersection. The intersection has to be taken from a fresh copy
      // of the first region, before r grows into the union.
      Region both = a->region;
      both.intersect(b->region);
      r.unite(b->region);
      r.subtract(both);
      break;
    }
    case RGN_DIFF:
      r.subtract(b->region);
      break;
    case RGN_COPY:
      break;
    default:
      return ERROR;
  }
  dest->region = r;
  return regionType(r.rects());
}

BOOL FAR PASCAL PtInRegion(HRGN hRgn, int16_t X, int16_t Y) {
  Object* o = findObject(hRgn, Kind::Region);
  return o != nullptr && o->region.contains(X, Y);
}

// The DC keeps its own copy: the program may delete the region right after.
int16_t FAR PASCAL SelectClipRgn(HDC hDC, HRGN hRgn) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return ERROR;
  if (hRgn == 0) {
    // hasClip tells no clip region from an empty one: with the flag off the clip list is ignored,
    // with the flag on an empty list lets nothing through.
    dc->st.hasClip = false;
    dc->st.clip.clear();
    return clipType(*dc);
  }
  Object* o = findObject(hRgn, Kind::Region);
  if (o == nullptr) return ERROR;
  dc->st.hasClip = true;
  dc->st.clip = o->region;
  return clipType(*dc);
}

int16_t FAR PASCAL IntersectClipRect(HDC hDC, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  DC* dc = findDC(hDC);
  if (dc == nullptr) return ERROR;
  // The arguments are logical, while the clip is kept in device coordinates. A later change of the
  // mapping therefore does not move the clip.
  IRect r = toDeviceRect(dc->st, X1, Y1, X2, Y2);
  if (dc->st.hasClip) {
    dc->st.clip.intersect(r);
  } else {
    // Without a clip region there is nothing to intersect with, so the rectangle itself becomes
    // the clip.
    dc->st.clip = Region(r);
    dc->st.hasClip = true;
  }
  return clipType(*dc);
}

// The box in logical coordinates, each corner mapped back: with y up, top is the
// larger value.
int16_t FAR PASCAL GetClipBox(HDC hDC, LPRECT lpRect) {
  DC* dc = findDC(hDC);
  if (dc == nullptr || lpRect == nullptr) return ERROR;
  std::vector<IRect> rects = dc->device->clip(*dc);
  // Collects the device's rectangles in one region just to get their common bounds; the type
  // returned below still comes from the separate pieces.
  Region all;
  for (const IRect& r : rects) all.add(r);
  IRect b = all.bounds();
  lpRect->left = static_cast<int16_t>(toLogicalX(dc->st, b.left));
  lpRect->top = static_cast<int16_t>(toLogicalY(dc->st, b.top));
  lpRect->right = static_cast<int16_t>(toLogicalX(dc->st, b.right));
  lpRect->bottom = static_cast<int16_t>(toLogicalY(dc->st, b.bottom));
  return regionType(rects);
}
