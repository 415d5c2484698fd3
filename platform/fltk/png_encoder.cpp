/*
 * Encodes an RGB picture as PNG in memory: stb_image_write passes its output to a callback that
 * appends it to a vector.
 */
#include "platform/fltk/png_encoder.h"

// Static, so that another unit of the library may carry its own copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform::fltk {
namespace {

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint8_t* rgb) {
  std::vector<std::uint8_t> png;
  if (width <= 0 || height <= 0) return png;
  // Rows are tightly packed: a width of 100 gives a stride of 300 bytes. Clearing on failure keeps
  // partial output from reaching the caller.
  if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb, width * 3)) png.clear();
  return png;
}

}  // namespace platform::fltk
