#include "programs/vxdraw/picture_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "pictures/png_encoder.h"
#include "vx/graphics.h"
#include "vx/support.h"

namespace vxdraw {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::uint32_t Little32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
         std::uint32_t{bytes[at + 3]} << 24;
}

// RGB rows, top row first, from a file that SaveGraphicsPicture wrote:
// 24 bits per pixel, rows bottom-up, each padded to a multiple of 4 bytes.
bool BitmapFileToRgb(const std::vector<std::uint8_t>& file, int& width, int& height,
                     std::vector<std::uint8_t>& rgb) {
  if (file.size() < 58 || file[0] != 'B' || file[1] != 'M') return false;
  const std::uint32_t offset = Little32(file, 10);
  width = static_cast<int>(Little32(file, 18));
  height = static_cast<int>(Little32(file, 22));
  if (width <= 0 || height <= 0 || (file[28] | file[29] << 8) != 24) return false;
  const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
  if (offset > file.size() || (file.size() - offset) / rowBytes < static_cast<std::size_t>(height))
    return false;
  const std::size_t columns = static_cast<std::size_t>(width), rows = static_cast<std::size_t>(height);
  rgb.resize(3 * columns * rows);
  for (std::size_t row = 0; row < rows; ++row) {
    const std::uint8_t* in = file.data() + offset + (rows - 1 - row) * rowBytes;
    std::uint8_t* out = rgb.data() + 3 * columns * row;
    for (int column = 0; column < width; ++column, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return true;
}

std::string Reason() { return std::strerror(errno); }

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
  const std::string lower = MakeLowerCase(path);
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
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    if (!BitmapFileToRgb(file, width, height, rgb)) return fail("cannot read back the drawing for " + path);
    const std::vector<std::uint8_t> png = platform::EncodePng(width, height, rgb.data());
    if (png.empty()) return fail("cannot encode " + path + " as PNG");
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) return fail("cannot write " + path + ": " + Reason());
  }
  // mkstemp makes the file readable by its owner only; a picture is for
  // everyone the umask lets read it.
  const mode_t mask = static_cast<mode_t>(::umask(0));
  ::umask(mask);
  ::chmod(temporary.c_str(), static_cast<mode_t>(0666 & ~mask));
  // Replaces an earlier picture of that name on Windows too, where rename()
  // refuses a name that exists.
  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) return fail("cannot write " + path + ": " + renamed.message());
  return std::nullopt;
}

}  // namespace vxdraw
