// The painter of a Bitmap: holds the current pen, brush and mix mode and
// draws the primitives with them. Everything is clipped to the bitmap, and
// coordinates anywhere in the int range are safe: work is bounded by the
// bitmap's size, not by the figure's.
//
// A plain value type bound to one bitmap; it takes no locks. The bitmap
// must outlive it.
#pragma once

#include <span>

#include "raster/bitmap.h"
#include "raster/mask.h"
#include "raster/mix_mode.h"
#include "raster/pattern.h"
#include "raster/pen.h"
#include "raster/point.h"
#include "raster/rect.h"
#include "raster/rgb.h"

namespace raster {

class DrawingContext {
 public:
  explicit DrawingContext(Bitmap& target) : target_(&target) {}

  Bitmap& target() const { return *target_; }

  void SetPen(const Pen& pen) { pen_ = pen; }
  const Pen& pen() const { return pen_; }
  void SetBrush(const Brush& brush) { brush_ = brush; }
  const Brush& brush() const { return brush_; }
  void SetMixMode(MixMode mode) { mix_ = mode; }
  MixMode mixMode() const { return mix_; }

  // A one-pixel line with the pen: sets the pixel at `from`, steps one pixel
  // at a time along the longer axis and stops before `to`. The other
  // coordinate is the pixel nearest the ideal line; exactly halfway between
  // two, the smaller one. from == to sets nothing.
  void DrawLine(Point from, Point to);

  // An arc of the ellipse inscribed in `box` (right and bottom exclusive)
  // with the pen, running counterclockwise on the screen from the ray
  // through `startRadial` to the ray through `endRadial` (both rays leave
  // the box's centre). Equal rays give the whole ellipse. A box given with
  // right < left or bottom < top is taken with its sides swapped.
  void DrawArc(const Rect& box, Point startRadial, Point endRadial);

  // A polygon closed from the last vertex back to the first: its interior
  // by the alternate (even-odd) rule painted with the brush, then its
  // outline with the pen (nothing for the null pen). Pixel (x, y) is
  // interior when the point (x, y) is inside; a point on a left or top edge
  // counts as inside, one on a right or bottom edge as outside.
  void DrawPolygon(std::span<const Point> vertices);

  // Sets every pixel of `area` to `colour` (no mix mode).
  void FillRect(const Rect& area, Rgb colour) { target_->FillRect(area, colour); }
  // The whole surface white.
  void FillWhite() { target_->Fill(kWhite); }

  Rgb PixelAt(int x, int y) const { return target_->PixelAt(x, y); }
  void SetPixel(int x, int y, Rgb colour) { target_->SetPixel(x, y, colour); }

  // Paints `colour` in `mode` on every pixel where the mask has ink (any
  // non-zero coverage), with the mask's top-left pixel at (x, y).
  void DrawMask(int x, int y, const MaskView& mask, Rgb colour, MixMode mode);

  // Copies `source` whole onto the surface with its top-left corner at `at`
  // (no mix mode).
  void DrawBitmap(Point at, const Bitmap& source) { Blit(*target_, at, source, source.bounds()); }
  // Copies `from` of the surface into `destination` at `at`.
  void CopyTo(const Rect& from, Bitmap& destination, Point at) const {
    Blit(destination, at, *target_, from);
  }

 private:
  Bitmap* target_;
  Pen pen_ = Pen::Solid(kBlack);
  Brush brush_ = Brush::Solid(kBlack);
  MixMode mix_ = MixMode::CopyPen;
};

}  // namespace raster
