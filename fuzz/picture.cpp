// Pictures from any bytes, through the library's own loading routine: the
// bytes are the file pictures/fuzzed, measured and then shown at a point
// near the surface. The decoder may turn the file away (with the library's
// decode message), and must otherwise give a size that fits its limits.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/offscreen_graphics.h"
#include "fuzz/refusal.h"
#include "graphics/graphics_state.h"
#include "pictures/pictures.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::CatchRefusals();
  fuzz::StartOffscreenGraphics(argc, argv, 2, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Scratch().write("pictures/fuzzed", data, size);
  try {
    const double width = MeasurePictureWidth("fuzzed");
    const double height = MeasurePictureHeight("fuzzed");
    fuzz::Require(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0,
                  "a decoded picture has a size");
    fuzz::Require(width * graphics::State().pixelsPerInchX <= platform::kMaxPictureSide + 0.5 &&
                      height * graphics::State().pixelsPerInchY <= platform::kMaxPictureSide + 0.5,
                  "a decoded picture is within the size limit");
    PositionPen(0.5, 0.25);
    ShowPicture("fuzzed");
  } catch (const fuzz::Refusal& refusal) {
    fuzz::ExpectRefusal(refusal, {"Could not load the picture: fuzzed."});
  }
  return 0;
}
