// The bitmap file format pictures are saved in: 24 bits per pixel, no
// compression, rows stored bottom-up, each row blue-green-red triples
// padded to a multiple of 4 bytes. The 58-byte header is the 14-byte file
// header, the 40-byte information header (its size field says 40) and one
// zero colour entry after it, so the pixels start at 58; the image-size
// field is left 0. Files written before said 44 in the size field (the
// information header and the entry together); the reader takes both.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/bitmap.h"

namespace platform {

inline constexpr std::uint32_t kBitmapFileHeaderBytes = 58;

// Bytes of one stored row: 3 x width rounded up to a multiple of 4.
constexpr std::uint64_t BitmapFileRowBytes(int width) {
  return (std::uint64_t{3} * static_cast<std::uint64_t>(width < 0 ? 0 : width) + 3) / 4 * 4;
}

// The whole file. Empty when the picture is too large for the format's
// 32-bit size fields.
std::vector<std::uint8_t> EncodeBitmapFile(const raster::Bitmap& picture);

}  // namespace platform
