/*
 * Clips rectangles to the bitmaps first, so fills and copies can run over whole row spans through
 * the unchecked Row() pointers; CopyOf leaves its clipping to Blit.
 */
#include "raster/bitmap.h"

#include <algorithm>

namespace raster {

// One non-positive side zeroes both, so 5 x -1 becomes 0 x 0. The pixel count reads width_ and
// height_, so they must stay declared before pixels_.
Bitmap::Bitmap(int width, int height, Rgb fill)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill.value) {}

void Bitmap::Fill(Rgb colour) { std::fill(pixels_.begin(), pixels_.end(), colour.value); }

void Bitmap::FillRect(const Rect& area, Rgb colour) {
  const Rect r = Intersect(area, bounds());
  for (int y = r.top; y < r.bottom; ++y) std::fill(Row(y) + r.left, Row(y) + r.right, colour.value);
}

void Blit(Bitmap& target, Point at, const Bitmap& source, const Rect& from) {
  // Clip the source rectangle to the source, then its image to the target,
  // in 64 bits: `at` plus an offset may leave the int range.
  const Rect src = Intersect(from, source.bounds());
  if (src.empty()) return;
  // Target column of src's left edge: at.x = 2, from.left = -3 and src.left = 0 give 5.
  const long long dx = static_cast<long long>(at.x) + src.left - from.left;
  const long long dy = static_cast<long long>(at.y) + src.top - from.top;
  const long long left = std::max<long long>(dx, 0);
  const long long top = std::max<long long>(dy, 0);
  const long long right = std::min<long long>(dx + src.width(), target.width());
  const long long bottom = std::min<long long>(dy + src.height(), target.height());
  if (left >= right || top >= bottom) return;
  // Skips what the target's edge cut off: dx = -4 gives left = 0, so reading starts 4 columns into
  // src.
  const int sx = static_cast<int>(src.left + (left - dx));
  const int sy = static_cast<int>(src.top + (top - dy));
  const auto count = static_cast<std::size_t>(right - left);
  for (long long y = top; y < bottom; ++y) {
    const std::uint32_t* in = source.Row(sy + static_cast<int>(y - top)) + sx;
    std::copy(in, in + count, target.Row(static_cast<int>(y)) + left);
  }
}

Bitmap CopyOf(const Bitmap& source, const Rect& area) {
  if (area.empty()) return Bitmap();
  // Blit writes nothing for parts outside source, so this white fill remains there.
  Bitmap copy(static_cast<int>(area.width()), static_cast<int>(area.height()), kWhite);
  Blit(copy, Point{0, 0}, source, area);
  return copy;
}

}  // namespace raster
