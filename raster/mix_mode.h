// How a pen or brush colour combines with the pixel under it.
#pragma once

#include <cstdint>

namespace raster {

enum class MixMode {
  CopyPen,    // the pixel becomes the colour
  NotXorPen,  // the pixel becomes ~(colour ^ pixel): drawing twice restores it
};

// Pixels hold 0x00BBGGRR values; the top byte stays zero.
inline constexpr std::uint32_t MixPixel(MixMode mode, std::uint32_t pixel, std::uint32_t colour) {
  return mode == MixMode::CopyPen ? colour : (~(colour ^ pixel)) & 0x00FFFFFFu;
}

}  // namespace raster
