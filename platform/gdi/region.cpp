// region.cpp - rectangle-list regions; see region.h. Regions here stay small (a
// handful of invalidated rectangles), so the operations are simple and exact.
#include "gdi/region.h"

#include <algorithm>

namespace platform {

namespace {

// Appends to out the parts of a that lie outside b.
void cut(const IRect& a, const IRect& b, std::vector<IRect>& out) {
  // Rectangles that only touch do not overlap, so a is kept whole.
  if (a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top) {
    out.push_back(a);
    return;
  }
  // Full-width strips above and below b come first; top and bottom then bound the band beside b,
  // so the pieces never overlap. With a {0, 0, 10, 10} and b {3, 3, 6, 6} they are {0, 0, 10, 3},
  // {0, 6, 10, 10}, {0, 3, 3, 6} and {6, 3, 10, 6}.
  int top = a.top, bottom = a.bottom;
  if (b.top > a.top) {
    out.push_back({a.left, a.top, a.right, b.top});
    top = b.top;
  }
  if (b.bottom < a.bottom) {
    out.push_back({a.left, b.bottom, a.right, a.bottom});
    bottom = b.bottom;
  }
  if (b.left > a.left) out.push_back({a.left, top, b.left, bottom});
  if (b.right < a.right) out.push_back({b.right, top, a.right, bottom});
}

}  // namespace

IRect Region::bounds() const {
  if (rects_.empty()) return {};
  // Starting from a real rectangle keeps the point 0, 0 out of the bounds of a region that lies
  // elsewhere.
  IRect b = rects_.front();
  for (const IRect& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::contains(int x, int y) const {
  for (const IRect& r : rects_)
    if (r.contains(x, y)) return true;
  return false;
}

void Region::add(const IRect& r) {
  if (r.empty()) return;
  // Cutting r out of the old rectangles first keeps the list disjoint when r is appended whole.
  subtract(r);
  rects_.push_back(r);
}

void Region::subtract(const IRect& r) {
  if (r.empty()) return;
  std::vector<IRect> out;
  for (const IRect& a : rects_) cut(a, r, out);
  rects_.swap(out);
}

// An empty r leaves the region empty, since no overlap with it survives.
void Region::intersect(const IRect& r) {
  std::vector<IRect> out;
  for (const IRect& a : rects_) {
    IRect i{std::max(a.left, r.left), std::max(a.top, r.top), std::min(a.right, r.right),
            std::min(a.bottom, r.bottom)};
    if (!i.empty()) out.push_back(i);
  }
  rects_.swap(out);
}

void Region::unite(const Region& other) {
  for (const IRect& r : other.rects_) add(r);
}

void Region::subtract(const Region& other) {
  for (const IRect& r : other.rects_) subtract(r);
}

void Region::intersect(const Region& other) {
  // Each rectangle of other cuts a fresh copy of this region. Cutting in place would keep only
  // what lies in all of them at once.
  Region result;
  for (const IRect& r : other.rects_) {
    Region part = *this;
    part.intersect(r);
    for (const IRect& p : part.rects_) result.rects_.push_back(p);  // parts of disjoint rects are disjoint
  }
  rects_.swap(result.rects_);
}

void Region::offset(int dx, int dy) {
  for (IRect& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

}  // namespace platform
