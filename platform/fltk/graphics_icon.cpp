#include "platform/fltk/graphics_icon.h"

namespace platform::fltk {
namespace {

// A picture of a graphics window: caption, a red line, a blue roof, the sun
// and green ground, with a gray shadow. One character per pixel: a hex digit
// indexes the standard 16-colour palette (the colour image), '.' is outside
// the shape (the mask).
constexpr const char* kIconArt[kGraphicsIconSize] = {
    "................................", ".000000000000000000000000000000.",
    ".0444444444444444444444444444408", ".04BB44444444444444444444FFF4408",
    ".04BB44444444444444444444FFF4408", ".04BB44444444444444444444FFF4408",
    ".0444444444444444444444444444408", ".0000000000000000000000000000008",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF08", ".0FFFFFFFFFFFFFFF9FFFFFBFFFFFF08",
    ".0FFFFFFFFFFFFFF9FFFFBBBBBFFFF08", ".0FFFFFFFFFFFFF9FFFFBBBBBBBFFF08",
    ".0FFFFFFFFFFFF9FFFFFBBBBBBBFFF08", ".0FFFFFFFFFFF9FFFFFBBBBBBBBBFF08",
    ".0FFFFFFFFFF9FFFFFFFBBBBBBBFFF08", ".0FFFFFFFFF9FFFFFFFFBBBBBBBFFF08",
    ".0FFFFFFFF9FCFFFFFFFFBBBBBFFFF08", ".0FFFFFFF9FCCCFFFFFFFFFBFFFFFF08",
    ".0FFFFFF9FCCCCCFFFFFFFFFFFFFFF08", ".0FFFFF9FCCCCCCCFFFFFFFFFFFFFF08",
    ".0FFFF9FCCCCCCCCCFFFFFFFFFFFFF08", ".0FFF9FCCCCCCCCCCCFFFFFFFFFFFF08",
    ".0FF9FCCCCCCCCCCCCCFFFFFFFFFFF08", ".0F9FCCCCCCCCCCCCCCCFFFFFFFFFF08",
    ".0A2A2A2A2A2A2A2A2A2A2A2A2A2A208", ".02A2A2A2A2A2A2A2A2A2A2A2A2A2A08",
    ".0A2A2A2A2A2A2A2A2A2A2A2A2A2A208", ".02A2A2A2A2A2A2A2A2A2A2A2A2A2A08",
    ".0A2A2A2A2A2A2A2A2A2A2A2A2A2A208", ".02A2A2A2A2A2A2A2A2A2A2A2A2A2A08",
    ".0000000000000000000000000000008", "..888888888888888888888888888888",
};

// The standard 16-colour palette, as red, green, blue.
constexpr std::uint8_t kPalette[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

int PaletteIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

GraphicsIconPixels MakePixels() {
  GraphicsIconPixels rgba{};
  for (int y = 0; y < kGraphicsIconSize; ++y) {
    for (int x = 0; x < kGraphicsIconSize; ++x) {
      std::uint8_t* px = &rgba[static_cast<std::size_t>((y * kGraphicsIconSize + x) * 4)];
      int index = PaletteIndex(kIconArt[y][x]);
      if (index < 0) continue;  // transparent: all four bytes 0
      px[0] = kPalette[index][0];
      px[1] = kPalette[index][1];
      px[2] = kPalette[index][2];
      px[3] = 255;
    }
  }
  return rgba;
}

}  // namespace

const GraphicsIconPixels& GraphicsIconRgba() {
  static const GraphicsIconPixels pixels = MakePixels();
  return pixels;
}

}  // namespace platform::fltk
