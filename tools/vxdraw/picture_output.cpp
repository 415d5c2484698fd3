#include "tools/vxdraw/picture_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#if VX_PNG_OUTPUT
#include <png.h>
#endif

#include "vx/graphics.h"

namespace vxdraw {

namespace {

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::uint32_t Little32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// RGB rows, top row first, from a file that SaveGraphicsPicture wrote:
// 24 bits per pixel, rows bottom-up, each padded to a multiple of 4 bytes.
bool BitmapFileToRgb(const std::vector<std::uint8_t>& file, int& width, int& height, std::vector<std::uint8_t>& rgb) {
  if (file.size() < 58 || file[0] != 'B' || file[1] != 'M') return false;
  const std::uint32_t offset = Little32(file, 10);
  width = static_cast<int>(Little32(file, 18));
  height = static_cast<int>(Little32(file, 22));
  if (width <= 0 || height <= 0 || (file[28] | file[29] << 8) != 24) return false;
  const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
  if (offset > file.size() || (file.size() - offset) / rowBytes < static_cast<std::size_t>(height)) return false;
  rgb.resize(3 * static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* in = file.data() + offset + (height - 1 - row) * rowBytes;
    std::uint8_t* out = rgb.data() + 3 * static_cast<std::size_t>(width) * row;
    for (int column = 0; column < width; ++column, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return true;
}

// The PNG of `rgb` (height rows of width pixels, top row first); empty when
// libpng refuses it.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
#if !VX_PNG_OUTPUT
  (void)width;
  (void)height;
  (void)rgb;
  return {};  // a build without libpng
#else
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The first call asks for the size, the second writes.
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> png;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return png;
  png.resize(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) png.clear();
  png.resize(size);
  return png;
#endif
}

std::string Reason() { return std::strerror(errno); }

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
  const std::string lower = LowerAscii(path);
  if (EndsWith(lower, ".bmp")) return PictureFormat::Bitmap;
  if (EndsWith(lower, ".png")) return PictureFormat::Png;
  return std::nullopt;
}

std::optional<std::string> WriteDrawing(const std::string& path, PictureFormat format) {
  // The picture is made beside its final name and renamed into place, so a
  // failure never leaves half a picture, nor a broken earlier one.
  std::string temporary = path + ".XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return "cannot write " + path + ": " + Reason();
  ::close(descriptor);
  auto fail = [&](const std::string& message) {
    std::remove(temporary.c_str());
    return std::optional<std::string>(message);
  };

  SaveGraphicsPicture(temporary);
  if (format == PictureFormat::Png) {
    std::ifstream in(temporary, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    if (!BitmapFileToRgb(file, width, height, rgb)) return fail("cannot read back the drawing for " + path);
    const std::vector<std::uint8_t> png = EncodePng(width, height, rgb);
    if (png.empty()) return fail("cannot encode " + path + " as PNG");
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) return fail("cannot write " + path + ": " + Reason());
  }
  // mkstemp makes the file readable by its owner only; a picture is for
  // everyone the umask lets read it.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temporary.c_str(), 0666 & ~mask);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot write " + path + ": " + Reason());
  return std::nullopt;
}

}  // namespace vxdraw
