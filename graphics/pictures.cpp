// Pictures from the "pictures" folder: loaded and decoded afresh on every
// call and drawn pixel for pixel into the surface; measuring reads only the
// picture's header.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "graphics/graphics_state.h"
#include "pictures/pictures.h"
#include "vx/graphics.h"
#include "vx/support.h"

namespace graphics {

namespace {

// The folder as the messages show it, and as this platform's paths name it.
constexpr const char* kShownPictureFolder = "pictures\\";
constexpr const char* kPictureFolder = "pictures/";
// Measuring reads this much of a file first: enough for any header but a
// JPEG's behind long metadata, for which the whole file is read.
constexpr std::size_t kHeaderBytes = 64 * 1024;

std::string UpToFirstZero(std::string text) {
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

// The file of a picture name: a backslash separates folders as a slash does.
std::string PathOf(const std::string& name) {
  std::string path = kPictureFolder + name;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Reads the start of "pictures/" + name (at most `limit` bytes); a failure
// ends the program with the step's message.
std::vector<std::uint8_t> ReadPictureFile(const std::string& name, std::size_t limit,
                                          std::uint64_t& fileSize) {
  const std::string shownPath = kShownPictureFolder + name;
  std::vector<std::uint8_t> bytes;
  switch (platform::ReadFileStart(PathOf(name), limit, bytes, fileSize)) {
    case platform::FileReadResult::Read: break;
    case platform::FileReadResult::CannotOpen:
      FatalError("The picture " + shownPath + " could not be loaded.");
    case platform::FileReadResult::SizeUnknown: FatalError("The picture " + shownPath + " is empty.");
    case platform::FileReadResult::NoMemory:
      FatalError("Not enough memory to load picture file " + name + ".");
    case platform::FileReadResult::CannotRead: FatalError("The picture " + shownPath + " could not be read.");
  }
  return bytes;
}

[[noreturn]] void RefusePicture(const std::string& name, platform::DecodeResult result) {
  if (result == platform::DecodeResult::NoMemory)
    FatalError("Not enough memory to load picture file " + name + ".");
  FatalError("Could not load the picture: " + name + ".");
}

// Reads and decodes the picture; never returns without one. An empty file
// reaches the decoder, which turns it away like any other bytes it cannot read.
platform::Picture LoadPictureFile(const std::string& name) {
  std::uint64_t fileSize = 0;
  const std::vector<std::uint8_t> bytes = ReadPictureFile(name, platform::kMaxPictureFileBytes, fileSize);
  platform::Picture picture;
  std::string reason;
  const platform::DecodeResult result =
      platform::DecodePicture(bytes.data(), bytes.size(), platform::kPictureLimits, picture, reason);
  if (result != platform::DecodeResult::Decoded) RefusePicture(name, result);
  return picture;
}

// The picture's size in pixels from its header alone.
void MeasurePictureFile(const std::string& name, int& width, int& height) {
  std::uint64_t fileSize = 0;
  std::vector<std::uint8_t> bytes = ReadPictureFile(name, kHeaderBytes, fileSize);
  std::string reason;
  platform::DecodeResult result = platform::MeasurePicture(bytes.data(), bytes.size(), fileSize,
                                                           platform::kPictureLimits, width, height, reason);
  if (result == platform::DecodeResult::NeedsMore) {
    bytes = ReadPictureFile(name, platform::kMaxPictureFileBytes, fileSize);
    result = platform::MeasurePicture(bytes.data(), bytes.size(), bytes.size(), platform::kPictureLimits,
                                      width, height, reason);
  }
  if (result != platform::DecodeResult::Decoded) RefusePicture(name, result);
}

// Pixels per inch of the drawing, or the nominal resolution before the
// library has a surface to measure against.
double ScaleX() { return State().graphicsInitialized.load() ? State().pixelsPerInchX : kNominalResolution; }
double ScaleY() { return State().graphicsInitialized.load() ? State().pixelsPerInchY : kNominalResolution; }

int ClampToInt(long long value) {
  return static_cast<int>(
      std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One picture pixel over one surface pixel: opaque pixels replace it, the
// others are blended by their alpha.
std::uint32_t Compose(const std::uint8_t* rgba, std::uint32_t under) {
  const unsigned alpha = rgba[3];
  if (alpha == 255) return rgba[0] | (std::uint32_t{rgba[1]} << 8) | (std::uint32_t{rgba[2]} << 16);
  std::uint32_t result = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const unsigned below = (under >> (8 * channel)) & 0xFF;
    const unsigned mixed = (rgba[channel] * alpha + below * (255 - alpha) + 127) / 255;
    result |= std::uint32_t{mixed} << (8 * channel);
  }
  return result;
}

}  // namespace

}  // namespace graphics

using graphics::State;

void ShowPicture(std::string name) {
  graphics::LibraryAccess library;
  name = graphics::UpToFirstZero(std::move(name));
  const platform::Picture picture = graphics::LoadPictureFile(name);
  graphics::RequireGraphics();
  graphics::GraphicsState& s = State();

  // The lower-left corner sits at the current point.
  const int left = graphics::ColumnOf(s.penX);
  const int top = graphics::RowOf(s.penY + picture.height / s.pixelsPerInchY);
  const raster::Rect area{left, top, graphics::ClampToInt(static_cast<long long>(left) + picture.width),
                          graphics::ClampToInt(static_cast<long long>(top) + picture.height)};
  {
    graphics::SurfaceAccess pixels;
    // Clipped to the bitmap itself: after the window has closed it is empty.
    // Only the pixels the picture holds are drawn: the others are clear.
    raster::Bitmap& surface = s.surfaceBitmap;
    const raster::Rect held{
        graphics::ClampToInt(static_cast<long long>(left) + picture.left),
        graphics::ClampToInt(static_cast<long long>(top) + picture.top),
        graphics::ClampToInt(static_cast<long long>(left) + picture.left + picture.storedWidth),
        graphics::ClampToInt(static_cast<long long>(top) + picture.top + picture.storedHeight)};
    const raster::Rect visible = raster::Intersect(held, surface.bounds());
    for (int y = visible.top; y < visible.bottom; ++y) {
      std::uint32_t* row = surface.Row(y);
      for (int x = visible.left; x < visible.right; ++x)
        row[x] = graphics::Compose(picture.PixelAt(x - left, y - top), row[x]);
    }
  }
  graphics::MarkChanged(area);
}

double MeasurePictureWidth(std::string name) {
  graphics::LibraryAccess library;
  int width = 0, height = 0;
  graphics::MeasurePictureFile(graphics::UpToFirstZero(std::move(name)), width, height);
  return width / graphics::ScaleX();
}

double MeasurePictureHeight(std::string name) {
  graphics::LibraryAccess library;
  int width = 0, height = 0;
  graphics::MeasurePictureFile(graphics::UpToFirstZero(std::move(name)), width, height);
  return height / graphics::ScaleY();
}
