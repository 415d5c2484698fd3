// A view of a glyph mask that DrawingContext::DrawMask paints through. The
// view does not own its bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace raster {

struct MaskView {
  enum class Format {
    Bytes,       // one byte per pixel: 0 = nothing, else ink (or coverage 1..255)
    PackedBits,  // one bit per pixel, leftmost pixel in the most significant bit
  };

  int width = 0;
  int height = 0;
  const std::uint8_t* data = nullptr;
  std::ptrdiff_t stride = 0;  // bytes from one row to the next
  Format format = Format::Bytes;

  // Coverage of pixel (x, y) of the mask, 0..255 (a packed bit gives 0 or 255).
  std::uint8_t At(int x, int y) const {
    const std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    if (format == Format::Bytes) return row[x];
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
  }
};

}  // namespace raster
