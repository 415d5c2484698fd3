// One-pixel lines. Fast because the loop is pure integer stepping on a
// pixel pointer: one add per pixel along the longer axis and, when the
// error term carries, one more along the shorter axis. Clipping is done
// once, before the loop, by finding the range of steps that lie on the
// bitmap, so a line's cost is bounded by the bitmap, not by its length.
//
// Step i (0 <= i < n, n = the longer extent) sets the pixel
// u = u0 + i * su along the longer axis and v = v0 + sv * m(i) along the
// shorter one, where m(i) is i * |dv| / n rounded to the nearest integer,
// halves going to the smaller coordinate:
//   m(i) = floor((2 i |dv| + n - t) / 2n),  t = 1 when sv > 0, else 0.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "raster/drawing_context.h"

namespace raster {
namespace {

// 128-bit products of 64-bit coordinates; a compiler extension of gcc and clang.
__extension__ typedef __int128 Wide;

struct LineSteps {
  long long n;    // number of pixels (the longer extent)
  long long adv;  // |extent| along the shorter axis
  int tieBias;    // t of m(i)

  long long M(long long i) const {
    const Wide num = Wide{2} * i * adv + n - tieBias;
    return static_cast<long long>(num / (Wide{2} * n));
  }
  // The first i in [lo, hi] with M(i) >= k (hi when none); M is
  // nondecreasing in i.
  long long FirstReaching(long long k, long long lo, long long hi) const {
    while (lo < hi) {
      const long long mid = lo + (hi - lo) / 2;
      if (M(mid) >= k)
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  }
};

template <MixMode mode>
void StepLine(std::uint32_t* p, long long count, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep,
              long long error, long long errorStep, long long errorLimit, std::uint32_t colour) {
  // Invariant: 0 <= error < errorLimit; p points at the pixel of this step.
  for (long long i = 0;;) {
    *p = MixPixel(mode, *p, colour);
    if (++i == count) break;
    p += majorStep;
    error += errorStep;
    if (error >= errorLimit) {
      error -= errorLimit;
      p += minorStep;
    }
  }
}

}  // namespace

void DrawingContext::DrawLine(Point from, Point to) {
  Bitmap& bitmap = *target_;
  if (!pen_.visible || from == to || bitmap.empty()) return;

  const long long dx = static_cast<long long>(to.x) - from.x;
  const long long dy = static_cast<long long>(to.y) - from.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long du = xMajor ? dx : dy, dv = xMajor ? dy : dx;
  const long long u0 = xMajor ? from.x : from.y, v0 = xMajor ? from.y : from.x;
  const long long uLimit = xMajor ? bitmap.width() : bitmap.height();
  const long long vLimit = xMajor ? bitmap.height() : bitmap.width();
  const int su = du > 0 ? 1 : -1;
  const int sv = dv >= 0 ? 1 : -1;
  const LineSteps steps{std::llabs(du), std::llabs(dv), sv > 0 ? 1 : 0};

  // Steps whose u lies on the bitmap.
  long long first = 0, last = steps.n;  // [first, last)
  if (su > 0) {
    first = std::max(first, -u0);
    last = std::min(last, uLimit - u0);
  } else {
    first = std::max(first, u0 - uLimit + 1);
    last = std::min(last, u0 + 1);
  }
  if (first >= last) return;
  // Of those, the steps whose v lies on the bitmap: m(i) in [kLow, kHigh).
  const long long kLow = sv > 0 ? -v0 : v0 - vLimit + 1;
  const long long kHigh = sv > 0 ? vLimit - v0 : v0 + 1;
  if (steps.M(first) < kLow) first = steps.FirstReaching(kLow, first, last);
  if (steps.M(last - 1) >= kHigh) last = steps.FirstReaching(kHigh, first, last);
  if (first >= last) return;

  // Error term of step `first`: the remainder of m's division.
  const long long errorLimit = 2 * steps.n;
  const Wide num = Wide{2} * first * steps.adv + steps.n - steps.tieBias;
  const long long m = static_cast<long long>(num / errorLimit);
  const long long error = static_cast<long long>(num - Wide{m} * errorLimit);
  const long long u = u0 + su * first, v = v0 + sv * m;
  const long long x = xMajor ? u : v, y = xMajor ? v : u;

  const std::ptrdiff_t stride = bitmap.width();
  const std::ptrdiff_t majorStep = xMajor ? su : su * stride;
  const std::ptrdiff_t minorStep = xMajor ? sv * stride : sv;
  std::uint32_t* p = bitmap.Row(static_cast<int>(y)) + x;
  if (mix_ == MixMode::CopyPen)
    StepLine<MixMode::CopyPen>(p, last - first, majorStep, minorStep, error, 2 * steps.adv, errorLimit,
                               pen_.colour.value);
  else
    StepLine<MixMode::NotXorPen>(p, last - first, majorStep, minorStep, error, 2 * steps.adv, errorLimit,
                                 pen_.colour.value);
}

}  // namespace raster
