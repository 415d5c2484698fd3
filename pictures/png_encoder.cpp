/*
 * Compresses packed 8-bit RGB rows into an in-memory PNG with libpng's simplified API.
 */
#include "pictures/png_encoder.h"

#include <png.h>

namespace platform {

std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint8_t* rgb) {
  std::vector<std::uint8_t> png;
  if (width <= 0 || height <= 0) return png;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The first call asks for the size, the second writes.
  png_alloc_size_t size = 0;
  // Row stride 0 means packed rows: a 10-pixel row takes 30 bytes, with no padding.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb, 0, nullptr)) return png;
  png.resize(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb, 0, nullptr)) {
    png.clear();
    return png;
  }
  // The second call sets size to the bytes it wrote.
  png.resize(size);
  return png;
}

}  // namespace platform
