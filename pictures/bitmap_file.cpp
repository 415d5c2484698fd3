#include "pictures/bitmap_file.h"

#include <limits>

namespace platform {
namespace {

void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> EncodeBitmapFile(const raster::Bitmap& picture) {
  const std::uint64_t rowBytes = BitmapFileRowBytes(picture.width());
  const std::uint64_t fileSize =
      kBitmapFileHeaderBytes + rowBytes * static_cast<std::uint64_t>(picture.height());
  if (fileSize > std::numeric_limits<std::uint32_t>::max()) return {};

  std::vector<std::uint8_t> out(static_cast<std::size_t>(fileSize), 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLe(out, 2, static_cast<std::uint32_t>(fileSize), 4);
  PutLe(out, 10, kBitmapFileHeaderBytes, 4);
  PutLe(out, 14, 40, 4);  // the information header; one zero colour entry follows it
  PutLe(out, 18, static_cast<std::uint32_t>(picture.width()), 4);
  PutLe(out, 22, static_cast<std::uint32_t>(picture.height()), 4);
  PutLe(out, 26, 1, 2);   // planes
  PutLe(out, 28, 24, 2);  // bits per pixel
  // Compression, image size, resolutions, colour counts and the colour
  // entry stay 0.

  std::size_t at = kBitmapFileHeaderBytes;
  for (int y = picture.height() - 1; y >= 0; --y) {
    const std::uint32_t* row = picture.Row(y);
    std::size_t p = at;
    for (int x = 0; x < picture.width(); ++x) {
      const raster::Rgb c(row[x]);
      out[p++] = c.b();
      out[p++] = c.g();
      out[p++] = c.r();
    }
    at += static_cast<std::size_t>(rowBytes);  // the padding stays 0
  }
  return out;
}

}  // namespace platform
