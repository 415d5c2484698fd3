/*
 * Paints brush-filled rectangles and coloured masks straight into the target bitmap's pixel rows.
 * Each operation clips to the bitmap first, so its loops need no bounds checks. Both mask calls
 * use ClipMask, which works in mask coordinates; adding x and y gives the bitmap pixel.
 */
#include "platform/raster/drawing_context.h"

#include <algorithm>

#include "platform/raster/brush_span.h"

namespace raster {
namespace {

// The part of a mask placed at (x, y) that lies on the bitmap, in mask
// coordinates: [left, right) x [top, bottom).
struct MaskClip {
  int left, top, right, bottom;
};

MaskClip ClipMask(int x, int y, const MaskView& mask, const Bitmap& bitmap) {
  // The 64-bit arithmetic keeps negating or subtracting x from overflowing int. With x = -3, a
  // mask 10 wide and a bitmap 5 wide, left is 3 and right is 8, so mask columns 3 to 7 land on
  // pixels 0 to 4.
  const long long left = std::max<long long>(0, -static_cast<long long>(x));
  const long long top = std::max<long long>(0, -static_cast<long long>(y));
  const long long right =
      std::min<long long>(mask.width, static_cast<long long>(bitmap.width()) - x);
  const long long bottom =
      std::min<long long>(mask.height, static_cast<long long>(bitmap.height()) - y);
  if (mask.data == nullptr || left >= right || top >= bottom) return MaskClip{0, 0, 0, 0};
  return MaskClip{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                  static_cast<int>(bottom)};
}

std::uint32_t Blend(std::uint32_t pixel, std::uint32_t colour, unsigned coverage) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned p = (pixel >> shift) & 0xFF;
    const unsigned c = (colour >> shift) & 0xFF;
    // Adding 127 rounds to nearest: p = 0, c = 255 at coverage 128 gives 32767 / 255 = 128. No
    // result exceeds 255, so a channel cannot spill into the next.
    out |= ((c * coverage + p * (255 - coverage) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

void DrawingContext::PaintRect(const Rect& area) {
  const Rect r = Intersect(area, target_->bounds());
  for (int y = r.top; y < r.bottom; ++y)
    PaintSpan(target_->Row(y), r.left, r.right, BrushRow(brush_, y), mix_);
}

void DrawingContext::DrawMask(int x, int y, const MaskView& mask, Rgb colour, MixMode mode) {
  const MaskClip c = ClipMask(x, y, mask, *target_);
  for (int my = c.top; my < c.bottom; ++my) {
    std::uint32_t* row = target_->Row(y + my);
    for (int mx = c.left; mx < c.right; ++mx)
      if (mask.At(mx, my) != 0) row[x + mx] = MixPixel(mode, row[x + mx], colour.value);
  }
}

void DrawingContext::DrawCoverageMask(int x, int y, const MaskView& mask, Rgb colour,
                                      MixMode mode) {
  const MaskClip c = ClipMask(x, y, mask, *target_);
  for (int my = c.top; my < c.bottom; ++my) {
    std::uint32_t* row = target_->Row(y + my);
    for (int mx = c.left; mx < c.right; ++mx) {
      const unsigned coverage = mask.At(mx, my);
      std::uint32_t& pixel = row[x + mx];
      // This mode is thresholded, not blended: coverage of 128 or more mixes the pixel fully, less
      // leaves it alone.
      if (mode == MixMode::NotXorPen) {
        if (coverage >= 128) pixel = MixPixel(mode, pixel, colour.value);
      } else if (coverage == 255) {
        pixel = colour.value;
      } else if (coverage != 0) {
        pixel = Blend(pixel, colour.value, coverage);
      }
    }
  }
}

}  // namespace raster
