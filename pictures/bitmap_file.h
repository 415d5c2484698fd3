// The bitmap file format pictures are saved in: 24 bits per pixel, no
// compression, rows stored bottom-up, each row blue-green-red triples
// padded to a multiple of 4 bytes. The 58-byte header is the 14-byte file
// header and a 44-byte information header (the 40-byte one followed by one
// zero colour entry); the image-size field is left 0.
#pragma once

#include <cstdint>
#include <string>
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

// Writes the file at `path`, replacing what was there. False when the file
// cannot be opened or written (or the picture is too large); the caller
// decides what to tell the user.
bool WriteBitmapFile(const std::string& path, const raster::Bitmap& picture);

}  // namespace platform
