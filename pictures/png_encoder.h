// PNG bytes of an RGB picture: what the window offers on the clipboard and
// what vxdraw writes for -o OUT.png.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// `rgb` holds height rows of width pixels, 3 bytes each (red, green, blue),
// the top row first. An empty result means the encoder failed (or a size
// was not positive).
std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint8_t* rgb);

}  // namespace platform
