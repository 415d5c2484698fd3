// The pen lines, arcs and polygon outlines are drawn with: one pixel wide,
// solid in one colour, or the null pen that draws nothing.
#pragma once

#include "raster/rgb.h"

namespace raster {

struct Pen {
  Rgb colour = kBlack;
  bool visible = true;

  static constexpr Pen Solid(Rgb colour) { return Pen{colour, true}; }
  static constexpr Pen Null() { return Pen{kBlack, false}; }

  friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

}  // namespace raster
