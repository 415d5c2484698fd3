// A surface of width x height 32-bit pixels, row 0 at the top. Each pixel
// holds an Rgb value (0x00BBGGRR).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/point.h"
#include "raster/rect.h"
#include "raster/rgb.h"

namespace raster {

class Bitmap {
 public:
  Bitmap() = default;
  // A negative size counts as 0.
  Bitmap(int width, int height, Rgb fill = kWhite);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  Rect bounds() const { return Rect{0, 0, width_, height_}; }
  bool Contains(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height_);
  }

  // Unchecked access; the caller keeps to the bitmap.
  std::uint32_t* Row(int y) {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  const std::uint32_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  // Checked access: a pixel outside reads as white and is not written.
  Rgb PixelAt(int x, int y) const { return Contains(x, y) ? Rgb(Row(y)[x]) : kWhite; }
  void SetPixel(int x, int y, Rgb colour) {
    if (Contains(x, y)) Row(y)[x] = colour.value;
  }

  void Fill(Rgb colour);
  // Fills the part of `area` that lies on the bitmap.
  void FillRect(const Rect& area, Rgb colour);

  // All pixels, row after row, width() to a row.
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Copies the pixels of `from` (a rectangle of `source`) to `target` with
// their top-left corner at `at`; whatever falls outside either bitmap is
// left out.
void Blit(Bitmap& target, Point at, const Bitmap& source, const Rect& from);

// A new bitmap holding the pixels of `area` of `source`; parts of `area`
// outside `source` come out white.
Bitmap CopyOf(const Bitmap& source, const Rect& area);

}  // namespace raster
