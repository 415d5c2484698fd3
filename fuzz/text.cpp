// Text on any bytes: the face name, size, style, drawing mode, position and
// text all come from the input. Whatever the selection makes of them, the
// font getters stay sane, a measured width is the advance PutText makes,
// and XOR text drawn twice puts the surface back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/offscreen_graphics.h"
#include "fuzz/refusal.h"
#include "graphics/graphics_state.h"

namespace {

// Reads the input front to back; past its end every read gives zeros.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int Int32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    int result;
    std::memcpy(&result, &value, sizeof result);
    return result;
  }
  // A string of at most `limit` bytes, its length first.
  std::string String(std::size_t limit) {
    std::size_t length = Byte() % (limit + 1);
    length = std::min(length, size_ - at_);
    std::string text(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return text;
  }
  std::string Rest() {
    std::string text(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
    at_ = size_;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr const char* kFaces[] = {"Arial", "Times New Roman", "Courier New", "arial", "", "DejaVu Sans"};

raster::Bitmap Surface() {
  graphics::SurfaceAccess access;
  return graphics::State().surfaceBitmap;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::CatchRefusals();
  fuzz::StartOffscreenGraphics(argc, argv, 2, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitGraphics();
  InputReader input(data, size);
  const std::uint8_t choice = input.Byte();
  const std::string face = choice < 0x80 ? kFaces[choice % std::size(kFaces)] : input.String(60);
  // Mostly sizes a drawing uses, sometimes any int at all.
  const std::uint8_t sizeKind = input.Byte();
  const int textSize = sizeKind < 0xF0 ? static_cast<int>(sizeKind) - 40 : input.Int32();
  const int style = input.Byte() < 0xF0 ? input.Byte() % 8 : input.Int32();
  const std::uint8_t mode = input.Byte();
  const double x = (static_cast<int>(input.Byte()) - 64) / 32.0;
  const double y = (static_cast<int>(input.Byte()) - 64) / 32.0;
  const std::string text = input.Rest();

  try {
    SelectTypeface(face);
    SelectTextSize(textSize);
    SelectTextStyle(style);
    const double ascent = TypefaceAscent(), descent = TypefaceDescent(), line = TypefaceLineHeight();
    fuzz::Require(ascent >= 0 && descent >= 0 && ascent + descent <= line + 1e-9, "font metrics are sane");

    PositionPen(x, y);
    const double width = MeasureText(text);
    fuzz::Require(std::isfinite(width) && width >= 0, "a measured width is finite and not negative");
    if (mode & 1) {
      EnableXORMode(true);
      const raster::Bitmap before = Surface();
      PutText(text);
      PositionPen(x, y);
      PutText(text);
      fuzz::Require(Surface() == before, "XOR text drawn twice leaves the surface as it was");
    } else {
      if (mode & 2) EnableEraseMode(true);
      PutText(text);
    }
    fuzz::Require(PenX() == x + width, "PutText moves the pen by the measured width");
  } catch (const fuzz::Refusal& refusal) {
    fuzz::ExpectRefusal(refusal, {"Internal error: Text size calculation failed"});
  }
  return 0;
}
