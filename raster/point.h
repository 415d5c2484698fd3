// A pixel position on a surface: column x, row y (row 0 at the top).
#pragma once

namespace raster {

struct Point {
  int x = 0;
  int y = 0;

  friend constexpr bool operator==(const Point&, const Point&) = default;
};

}  // namespace raster
