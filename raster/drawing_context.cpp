#include "raster/drawing_context.h"

#include <algorithm>

#include "raster/brush_span.h"

namespace raster {
namespace {

// The part of a mask placed at (x, y) that lies on the bitmap, in mask
// coordinates: [left, right) x [top, bottom).
struct MaskClip {
  int left, top, right, bottom;
};

MaskClip ClipMask(int x, int y, const MaskView& mask, const Bitmap& bitmap) {
  const long long left = std::max<long long>(0, -static_cast<long long>(x));
  const long long top = std::max<long long>(0, -static_cast<long long>(y));
  const long long right = std::min<long long>(mask.width, static_cast<long long>(bitmap.width()) - x);
  const long long bottom = std::min<long long>(mask.height, static_cast<long long>(bitmap.height()) - y);
  if (mask.data == nullptr || left >= right || top >= bottom) return MaskClip{0, 0, 0, 0};
  return MaskClip{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                  static_cast<int>(bottom)};
}

}  // namespace

void DrawingContext::DrawMask(int x, int y, const MaskView& mask, Rgb colour, MixMode mode) {
  const MaskClip c = ClipMask(x, y, mask, *target_);
  for (int my = c.top; my < c.bottom; ++my) {
    std::uint32_t* row = target_->Row(y + my);
    for (int mx = c.left; mx < c.right; ++mx)
      if (mask.At(mx, my) != 0) row[x + mx] = MixPixel(mode, row[x + mx], colour.value);
  }
}

}  // namespace raster
