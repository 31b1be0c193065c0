// region.h - a set of pixels as disjoint rectangles: update regions of windows and
// clip regions of device contexts. Coordinates are device pixels; a rectangle holds
// left..right-1 and top..bottom-1.
#pragma once

#include <vector>

namespace platform {

struct IRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const IRect&) const = default;
};

class Region {
 public:
  Region() = default;
  explicit Region(const IRect& r) { add(r); }

  bool empty() const { return rects_.empty(); }
  const std::vector<IRect>& rects() const { return rects_; }
  IRect bounds() const;
  bool contains(int x, int y) const;

  void clear() { rects_.clear(); }
  void add(const IRect& r);        // union with r
  void subtract(const IRect& r);   // remove r
  void intersect(const IRect& r);  // keep only what lies inside r
  void unite(const Region& other);
  void subtract(const Region& other);
  void intersect(const Region& other);
  void offset(int dx, int dy);

 private:
  std::vector<IRect> rects_;  // disjoint, none empty
};

}  // namespace platform
