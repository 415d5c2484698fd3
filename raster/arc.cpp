// Elliptical arcs. The ellipse is the one inscribed in the box's area: a
// pixel is inside when its centre is, or when it lies on the box's middle
// row or column (which keeps thin ellipses touching all sides of their box),
// and the curve is the inner boundary of that pixel set (inside pixels with
// a 4-neighbour outside): 8-connected, one pixel thick and symmetric about
// both axes of the box. An arc keeps the curve pixels whose centre's
// direction from the box's centre lies in the counterclockwise sector from
// the start ray to the end ray, both boundary rays included.
//
// All tests are exact integer arithmetic in doubled coordinates centred on
// the box: pixel (x, y) is X = 2x + 1 - (L + R), Y = 2y + 1 - (T + B), and
// it is inside when X^2 H^2 + Y^2 W^2 <= W^2 H^2 (W = R - L, H = B - T).
// Boxes beyond kExactSide pixels use long double for the row widths.
// Work is bounded by the rows and columns of the bitmap, not of the box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "raster/drawing_context.h"

namespace raster {
namespace {

// 128-bit products of 64-bit coordinates; a compiler extension of gcc and clang.
__extension__ typedef __int128 Wide;

constexpr long long kExactSide = 1LL << 30;
constexpr long long kSmallSide = 1LL << 15;

struct Vec {
  long long x, y;  // doubled, y upward
};

Wide Cross(const Vec& a, const Vec& b) { return Wide{a.x} * b.y - Wide{a.y} * b.x; }
Wide Dot(const Vec& a, const Vec& b) { return Wide{a.x} * b.x + Wide{a.y} * b.y; }

// The counterclockwise sector from ray s to ray e (both from the centre).
class Sector {
 public:
  Sector(Vec s, Vec e) : s_(s), e_(e) {
    if (s_.x == 0 && s_.y == 0) s_ = Vec{1, 0};
    if (e_.x == 0 && e_.y == 0) e_ = Vec{1, 0};
    const Wide turn = Cross(s_, e_);
    if (turn > 0)
      kind_ = Kind::Narrow;
    else if (turn < 0)
      kind_ = Kind::Reflex;
    else
      kind_ = Dot(s_, e_) > 0 ? Kind::Whole : Kind::Half;
  }

  bool Whole() const { return kind_ == Kind::Whole; }

  bool Holds(const Vec& v) const {
    switch (kind_) {
      case Kind::Whole: return true;
      case Kind::Half: return Cross(s_, v) >= 0;
      case Kind::Narrow: return Cross(s_, v) >= 0 && Cross(v, e_) >= 0;
      case Kind::Reflex: return Cross(s_, v) >= 0 || Cross(v, e_) >= 0;
    }
    return false;
  }

 private:
  enum class Kind { Whole, Half, Narrow, Reflex };  // Narrow: under 180 degrees, Reflex: over
  Vec s_, e_;
  Kind kind_;
};

// Row geometry of the ellipse inscribed in [left, right) x [top, bottom):
// the pixels whose centres lie inside, plus the box's middle row(s) and
// column(s).
class EllipseRows {
 public:
  EllipseRows(long long left, long long top, long long right, long long bottom)
      : left_(left),
        top_(top),
        right_(right),
        bottom_(bottom),
        w_(right - left),
        h_(bottom - top),
        exact_(w_ <= kExactSide && h_ <= kExactSide),
        small_(w_ <= kSmallSide && h_ <= kSmallSide) {}

  // The inside pixels of row y as the columns [first, last]; false for rows
  // outside the box.
  bool Span(long long y, long long& first, long long& last) const {
    if (y < top_ || y >= bottom_) return false;
    const long long yy = 2 * y + 1 - (top_ + bottom_);
    // Largest X of the row's parity (that of w + 1) with X^2 h^2 <= w^2 (h^2 - Y^2):
    // estimated in floating point, then settled exactly.
    const long double ratio =
        1.0L - (static_cast<long double>(yy) / h_) * (static_cast<long double>(yy) / h_);
    long long xx = static_cast<long long>(std::floor(w_ * std::sqrt(std::max(ratio, 0.0L))));
    if (((xx ^ (w_ + 1)) & 1) != 0) --xx;
    if (small_)
      xx = Settle<long long>(xx, yy);
    else if (exact_)
      xx = Settle<Wide>(xx, yy);
    // The middle row (or two) spans the whole box and every row holds the
    // middle column (or two), so that thin ellipses still reach all four
    // sides of their box.
    if (yy >= -1 && yy <= 1) xx = w_ - 1;
    if (xx < 0) xx = (w_ + 1) & 1;
    first = (-xx + left_ + right_ - 1) / 2;
    last = (xx + left_ + right_ - 1) / 2;
    return true;
  }

  // From the box's centre to the centre of pixel (x, y).
  Vec PixelDirection(long long x, long long y) const {
    return Vec{2 * x + 1 - (left_ + right_), (top_ + bottom_) - (2 * y + 1)};
  }
  // From the box's centre to the point (x, y) itself: radial points are
  // positions in the coordinates of the box, like its sides, so a box from
  // column 0 to 144 has its centre at 72 and the ray to (144, y) of the
  // centre's own height is horizontal.
  Vec PointDirection(long long x, long long y) const {
    return Vec{2 * x - (left_ + right_), (top_ + bottom_) - 2 * y};
  }

 private:
  // Moves the estimate xx to the exact answer, in steps of 2 to keep its
  // parity; T holds w^2 h^2 without overflow.
  template <typename T>
  long long Settle(long long xx, long long yy) const {
    const T h2 = T{h_} * h_;
    const T limit = T{w_} * w_ * (h2 - T{yy} * yy);
    while (T{xx + 2} * (xx + 2) * h2 <= limit) xx += 2;
    while (xx >= 0 && T{xx} * xx * h2 > limit) xx -= 2;
    return xx;
  }

  long long left_, top_, right_, bottom_, w_, h_;
  bool exact_;  // w^2 h^2 fits 128 bits
  bool small_;  // w^2 h^2 fits 64 bits
};

}  // namespace

void DrawingContext::DrawArc(const Rect& box, Point startRadial, Point endRadial) {
  Bitmap& bitmap = *target_;
  if (!pen_.visible || bitmap.empty()) return;
  long long left = box.left, right = box.right, top = box.top, bottom = box.bottom;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (left == right || top == bottom) return;

  const EllipseRows rows(left, top, right, bottom);
  const Sector sector(rows.PointDirection(startRadial.x, startRadial.y),
                      rows.PointDirection(endRadial.x, endRadial.y));
  const std::uint32_t colour = pen_.colour.value;
  const long long yFirst = std::max<long long>(top, 0);
  const long long yEnd = std::min<long long>(bottom, bitmap.height());
  const long long width = bitmap.width();

  auto plotRun = [&](long long y, long long x0, long long x1) {  // columns [x0, x1]
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, width - 1);
    std::uint32_t* row = bitmap.Row(static_cast<int>(y));
    for (long long x = x0; x <= x1; ++x)
      if (sector.Whole() || sector.Holds(rows.PixelDirection(x, y))) row[x] = MixPixel(mix_, row[x], colour);
  };

  // Row spans from the row above the first drawn to the row below the last,
  // each computed once.
  struct Span {
    bool any;
    long long first, last;
  };
  std::vector<Span> spans;
  if (yFirst < yEnd) spans.resize(static_cast<std::size_t>(yEnd - yFirst) + 2);
  for (std::size_t i = 0; i < spans.size(); ++i)
    spans[i].any = rows.Span(yFirst - 1 + static_cast<long long>(i), spans[i].first, spans[i].last);

  for (long long y = yFirst; y < yEnd; ++y) {
    const Span& above = spans[static_cast<std::size_t>(y - yFirst)];
    const Span& here = spans[static_cast<std::size_t>(y - yFirst) + 1];
    const Span& below = spans[static_cast<std::size_t>(y - yFirst) + 2];
    if (!here.any) continue;
    // Interior pixels: inside, with both horizontal neighbours inside and the
    // pixels above and below inside too.
    long long inFirst = here.first + 1, inLast = here.last - 1;
    for (const Span* s : {&above, &below}) {
      if (s->any) {
        inFirst = std::max(inFirst, s->first);
        inLast = std::min(inLast, s->last);
      } else {
        inLast = inFirst - 1;
      }
    }
    if (inFirst > inLast) {
      plotRun(y, here.first, here.last);
    } else {
      plotRun(y, here.first, inFirst - 1);
      plotRun(y, inLast + 1, here.last);
    }
  }
}

}  // namespace raster
