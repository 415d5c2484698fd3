// 8 x 8 monochrome fill patterns and the brush that paints with them.
#pragma once

#include <array>
#include <cstdint>

#include "raster/rgb.h"

namespace raster {

// Rows top first, the leftmost pixel in the most significant bit. A 1 bit
// shows the brush's background (white), a 0 bit its colour. Patterns are
// anchored at surface pixel (0, 0): pixel (x, y) takes bit (x & 7) of row
// (y & 7).
struct Pattern {
  std::array<std::uint8_t, 8> rows{};

  constexpr bool IsBackground(int x, int y) const {
    return (unsigned{rows[static_cast<unsigned>(y) & 7u]} >> (7u - (static_cast<unsigned>(x) & 7u))) & 1u;
  }
  // Every pixel in the brush colour.
  static constexpr Pattern Solid() { return Pattern{}; }

  friend constexpr bool operator==(const Pattern&, const Pattern&) = default;
};

struct Brush {
  Pattern pattern = Pattern::Solid();
  Rgb colour = kBlack;      // the 0 bits (the surface's text colour)
  Rgb background = kWhite;  // the 1 bits

  static constexpr Brush Solid(Rgb colour) { return Brush{Pattern::Solid(), colour, kWhite}; }
  static constexpr Brush Patterned(const Pattern& pattern, Rgb colour) {
    return Brush{pattern, colour, kWhite};
  }

  friend constexpr bool operator==(const Brush&, const Brush&) = default;
};

}  // namespace raster
