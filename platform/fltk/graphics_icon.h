// The graphics window's built-in 32 x 32 icon.
#pragma once

#include <array>
#include <cstdint>

namespace platform::fltk {

constexpr int kGraphicsIconSize = 32;

// Red, green, blue, alpha for each pixel, the top row first; the pixels
// outside the icon's shape have alpha 0.
using GraphicsIconPixels = std::array<std::uint8_t, kGraphicsIconSize * kGraphicsIconSize * 4>;
const GraphicsIconPixels& GraphicsIconRgba();

}  // namespace platform::fltk
