// A set of pixels kept as a short list of rectangles: the area of a surface
// that changed since it was last shown.
//
// Rectangles that overlap or touch are merged when their bounding box costs
// no more pixels than the two did apart, so the list stays short for the
// usual pattern of many small changes along a drawing. When it would grow
// past kMaxRects the whole set becomes its bounding box. The set may thus
// hold a few pixels more than were added, never fewer.
#pragma once

#include <cstddef>
#include <vector>

#include "raster/rect.h"

namespace raster {

class RectSet {
 public:
  static constexpr std::size_t kMaxRects = 16;

  // Adds the pixels of `area`; an empty rectangle adds nothing.
  void Add(const Rect& area);
  void Clear() { rects_.clear(); }

  bool empty() const { return rects_.empty(); }
  std::size_t size() const { return rects_.size(); }
  // The smallest rectangle holding every pixel of the set; Rect{} when empty.
  Rect bounds() const;
  bool Contains(Point p) const;

  // The rectangles, pairwise disjoint is not promised (they may overlap).
  const std::vector<Rect>& rects() const { return rects_; }
  std::vector<Rect>::const_iterator begin() const { return rects_.begin(); }
  std::vector<Rect>::const_iterator end() const { return rects_.end(); }

 private:
  std::vector<Rect> rects_;
};

// Beyond this many rectangles a repaint copies their bounding box in one
// transfer: many tiny image transfers cost more than one larger one.
inline constexpr std::size_t kMaxSeparateRepaints = 32;

// The parts of `area` inside `whole` that a window repaints from its screen
// copy: each rectangle clipped to `whole`, or their bounding box when there
// are more than kMaxSeparateRepaints; all of `whole` when `area` is empty.
std::vector<Rect> RepaintRects(const std::vector<Rect>& area, const Rect& whole);

}  // namespace raster
