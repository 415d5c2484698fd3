// PNG bytes of an RGB picture, for the clipboard.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::fltk {

// `rgb` holds height rows of width pixels, 3 bytes each (red, green, blue),
// the top row first. An empty result means the encoder failed.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint8_t* rgb);

}  // namespace platform::fltk
