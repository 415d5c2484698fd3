// Helpers for pixel-exact tests of the drawing engine.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "raster/bitmap.h"

namespace raster::testing {

// The bitmap as text, one string a row: '#' for a pixel that is not white.
inline std::vector<std::string> Art(const Bitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.height(); ++y) {
    std::string row;
    for (int x = 0; x < b.width(); ++x) row += b.PixelAt(x, y) == kWhite ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

using PixelSet = std::set<std::pair<int, int>>;  // (x, y)

// The pixels that are not white.
inline PixelSet Inked(const Bitmap& b) {
  PixelSet s;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.PixelAt(x, y) != kWhite) s.insert({x, y});
  return s;
}

// A bitmap filled with a fixed pseudo-random mix of colours, for tests that
// must see a mode act on every kind of pixel.
inline Bitmap Speckled(int width, int height) {
  Bitmap b(width, height);
  unsigned state = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      b.SetPixel(x, y, Rgb(state >> 8));
    }
  return b;
}

}  // namespace raster::testing
