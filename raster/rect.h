// A pixel rectangle (left, top, right, bottom), right and bottom exclusive.
#pragma once

#include <algorithm>

#include "raster/point.h"

namespace raster {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  // No pixel inside; also true for rectangles given with right < left or
  // bottom < top.
  constexpr bool empty() const { return right <= left || bottom <= top; }
  // Sizes as 64-bit values: a rectangle may span the whole int range.
  constexpr long long width() const { return static_cast<long long>(right) - left; }
  constexpr long long height() const { return static_cast<long long>(bottom) - top; }
  constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  // Every pixel of `other` is a pixel of this one (an empty `other` is
  // always contained).
  constexpr bool Contains(const Rect& other) const {
    return other.empty() || (!empty() && other.left >= left && other.right <= right && other.top >= top &&
                             other.bottom <= bottom);
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The smallest rectangle holding both; an empty operand adds nothing.
constexpr Rect Unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b.empty() ? Rect{} : b;
  if (b.empty()) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The pixels in both; Rect{} when they do not overlap.
constexpr Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return r.empty() ? Rect{} : r;
}

}  // namespace raster
