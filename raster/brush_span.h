// Painting one horizontal run of pixels with a brush: the inner loop of
// polygon and rectangle fills. Internal to the drawing engine.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "raster/mix_mode.h"
#include "raster/pattern.h"

namespace raster {

// One row of a brush, resolved to colours: pixel x takes colours[x & 7].
struct BrushRow {
  std::array<std::uint32_t, 8> colours{};
  bool uniform = false;  // all eight the same

  BrushRow(const Brush& brush, int y) {
    const std::uint8_t bits = brush.pattern.rows[static_cast<unsigned>(y) & 7u];
    for (int i = 0; i < 8; ++i)
      colours[static_cast<std::size_t>(i)] =
          ((bits >> (7 - i)) & 1) ? brush.background.value : brush.colour.value;
    uniform = std::all_of(colours.begin(), colours.end(), [&](std::uint32_t c) { return c == colours[0]; });
  }
};

// Paints pixels [x0, x1) of `row` (0 <= x0 <= x1 <= the row's width).
inline void PaintSpan(std::uint32_t* row, int x0, int x1, const BrushRow& brush, MixMode mode) {
  if (x0 >= x1) return;
  if (mode == MixMode::CopyPen) {
    if (brush.uniform) {
      std::fill(row + x0, row + x1, brush.colours[0]);
      return;
    }
    // Up to the next multiple of 8, then whole pattern repeats, then the rest.
    int x = x0;
    for (; x < x1 && (x & 7) != 0; ++x) row[x] = brush.colours[x & 7];
    for (; x + 8 <= x1; x += 8) std::memcpy(row + x, brush.colours.data(), sizeof brush.colours);
    for (; x < x1; ++x) row[x] = brush.colours[x & 7];
    return;
  }
  for (int x = x0; x < x1; ++x) row[x] = MixPixel(MixMode::NotXorPen, row[x], brush.colours[x & 7]);
}

}  // namespace raster
