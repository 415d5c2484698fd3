// Pictures from the "pictures" folder: loaded and decoded afresh on every
// call, measured, and drawn pixel for pixel into the surface.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "graphics/graphics_state.h"
#include "platform/pictures.h"
#include "vx/graphics.h"
#include "vx/support.h"

namespace graphics {

namespace {

// The folder as the messages show it, and as this platform's paths name it.
constexpr const char* kShownPictureFolder = "pictures\\";
constexpr const char* kPictureFolder = "pictures/";

std::string UpToFirstZero(std::string text) {
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

// Reads and decodes "pictures/" + name; never returns without a picture.
platform::Picture LoadPictureFile(const std::string& name) {
  const std::string shownPath = kShownPictureFolder + name;
  std::vector<std::uint8_t> bytes;
  switch (platform::ReadWholeFile(kPictureFolder + name, bytes)) {
    case platform::FileReadResult::Read:
      break;
    case platform::FileReadResult::CannotOpen:
      FatalError("The picture " + shownPath + " could not be loaded.");
    case platform::FileReadResult::SizeUnknown:
      FatalError("The picture " + shownPath + " is empty.");
    case platform::FileReadResult::NoMemory:
      FatalError("Not enough memory to load picture file " + name + ".");
    case platform::FileReadResult::CannotRead:
      FatalError("The picture " + shownPath + " could not be read.");
  }
  // An empty file reaches the decoder, which turns it away like any other
  // bytes it cannot read.
  platform::Picture picture;
  std::string reason;
  if (!platform::DecodePicture(bytes, picture, reason)) FatalError("Could not load the picture: " + name + ".");
  return picture;
}

// Pixels per inch of the drawing, or the nominal resolution before the
// library has a surface to measure against.
double ScaleX() {
  return State().graphicsInitialized.load() ? State().pixelsPerInchX : kNominalResolution;
}
double ScaleY() {
  return State().graphicsInitialized.load() ? State().pixelsPerInchY : kNominalResolution;
}

int ClampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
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
  graphics::LibraryAccess access;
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
    graphics::SurfaceAccess access;
    // Clipped to the bitmap itself: after the window has closed it is empty.
    raster::Bitmap& surface = s.surfaceBitmap;
    const raster::Rect visible = raster::Intersect(area, surface.bounds());
    for (int y = visible.top; y < visible.bottom; ++y) {
      std::uint32_t* row = surface.Row(y);
      for (int x = visible.left; x < visible.right; ++x)
        row[x] = graphics::Compose(picture.PixelAt(x - left, y - top), row[x]);
    }
  }
  graphics::MarkChanged(area);
}

double MeasurePictureWidth(std::string name) {
  graphics::LibraryAccess access;
  const platform::Picture picture = graphics::LoadPictureFile(graphics::UpToFirstZero(std::move(name)));
  return picture.width / graphics::ScaleX();
}

double MeasurePictureHeight(std::string name) {
  graphics::LibraryAccess access;
  const platform::Picture picture = graphics::LoadPictureFile(graphics::UpToFirstZero(std::move(name)));
  return picture.height / graphics::ScaleY();
}
