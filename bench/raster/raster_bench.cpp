// Figures for the drawing engine on a 7 x 4 inch surface at 72 pixels per
// inch (504 x 288), the size the graphics window starts with.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "pictures/bitmap_file.h"
#include "raster/drawing_context.h"
#include "raster/rect_set.h"

namespace {

using namespace raster;

constexpr int kWidth = 504, kHeight = 288;

// 100 000 lines one inch (72 pixels) long in all directions, each followed
// by adding its changed rectangle to a damage set, as the graphics library
// does for every stroke.
void BM_HundredThousandOneInchLines(benchmark::State& state) {
  Bitmap surface(kWidth, kHeight);
  DrawingContext dc(surface);
  dc.SetMixMode(static_cast<MixMode>(state.range(0)));
  std::vector<std::pair<Point, Point>> lines;
  for (int i = 0; i < 1000; ++i) {
    const double a = i * 0.0062831853;
    const Point from{36 + (i * 37) % 430, 36 + (i * 53) % 216};
    lines.push_back({from, Point{from.x + int(std::lround(72 * std::cos(a))),
                                 from.y - int(std::lround(72 * std::sin(a)))}});
  }
  for (auto _ : state) {
    RectSet damage;
    for (int k = 0; k < 100; ++k)
      for (const auto& [from, to] : lines) {
        dc.DrawLine(from, to);
        damage.Add(Rect{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                        std::max(from.y, to.y) + 1});
      }
    benchmark::DoNotOptimize(damage.bounds());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_HundredThousandOneInchLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 5 x 3 inch (360 x 216) region filled with the checkerboard pattern.
void BM_FilledRegionDensityHalf(benchmark::State& state) {
  Bitmap surface(kWidth, kHeight);
  DrawingContext dc(surface);
  dc.SetPen(Pen::Null());
  dc.SetMixMode(static_cast<MixMode>(state.range(0)));
  dc.SetBrush(Brush::Patterned(Pattern{{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}}, kBlack));
  const Point square[] = {{72, 36}, {432, 36}, {432, 252}, {72, 252}};
  for (auto _ : state) {
    dc.DrawPolygon(square);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FilledRegionDensityHalf)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A region traced from a one-inch circle (about 450 vertices), solid.
void BM_FilledCircleRegion(benchmark::State& state) {
  Bitmap surface(kWidth, kHeight);
  DrawingContext dc(surface);
  dc.SetPen(Pen::Null());
  std::vector<Point> outline;
  for (int i = 0; i < 450; ++i) {
    const double a = i * 6.2831853 / 450;
    outline.push_back(
        Point{252 + int(std::lround(72 * std::cos(a))), 144 - int(std::lround(72 * std::sin(a)))});
  }
  for (auto _ : state) {
    dc.DrawPolygon(outline);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FilledCircleRegion)->Unit(benchmark::kMicrosecond);

// A whole circle of one-inch radius, and a quarter of it.
void BM_CircleArc(benchmark::State& state) {
  Bitmap surface(kWidth, kHeight);
  DrawingContext dc(surface);
  const Rect box{180, 72, 324, 216};
  const Point start{324, 144};
  const Point end = state.range(0) ? Point{252, 72} : start;
  for (auto _ : state) {
    dc.DrawArc(box, start, end);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CircleArc)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EncodeBitmapFile(benchmark::State& state) {
  const Bitmap surface(kWidth, kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(platform::EncodeBitmapFile(surface));
}
BENCHMARK(BM_EncodeBitmapFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
