#include "raster/rect_set.h"

namespace raster {
namespace {

long long Area(const Rect& r) { return r.width() * r.height(); }

// The closed rectangles meet: they overlap or share an edge or a corner.
bool Touch(const Rect& a, const Rect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Merging is worth it when the bounding box has no more pixels than the two
// rectangles counted apart (overlap counted twice).
bool WorthMerging(const Rect& a, const Rect& b) {
  return Touch(a, b) && Area(Unite(a, b)) <= Area(a) + Area(b);
}

}  // namespace

void RectSet::Add(const Rect& area) {
  if (area.empty()) return;
  Rect incoming = area;
  // Absorb every rectangle the incoming one swallows or merges with; a merge
  // grows it, which may make earlier ones mergeable, so repeat until stable.
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      if (rects_[i].Contains(incoming)) return;
      if (incoming.Contains(rects_[i]) || WorthMerging(incoming, rects_[i])) {
        incoming = Unite(incoming, rects_[i]);
        rects_[i] = rects_.back();
        rects_.pop_back();
        merged = true;
        break;
      }
    }
  }
  if (rects_.size() == kMaxRects) {
    const Rect all = Unite(bounds(), incoming);
    rects_.assign(1, all);
    return;
  }
  rects_.push_back(incoming);
}

Rect RectSet::bounds() const {
  Rect all;
  for (const Rect& r : rects_) all = Unite(all, r);
  return all;
}

bool RectSet::Contains(Point p) const {
  for (const Rect& r : rects_)
    if (r.Contains(p)) return true;
  return false;
}

std::vector<Rect> RepaintRects(const std::vector<Rect>& area, const Rect& whole) {
  std::vector<Rect> rects;
  if (area.empty()) {
    if (!whole.empty()) rects.push_back(whole);
    return rects;
  }
  Rect box;
  for (const Rect& r : area) {
    const Rect inside = Intersect(r, whole);
    if (inside.empty()) continue;
    rects.push_back(inside);
    box = Unite(box, inside);
  }
  if (rects.size() > kMaxSeparateRepaints) rects.assign(1, box);
  return rects;
}

}  // namespace raster
