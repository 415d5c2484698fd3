#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "raster/drawing_context.h"
#include "raster_testing.h"

namespace raster {
namespace {

using testing::Art;
using testing::Inked;
using testing::PixelSet;

// The five gray patterns of the filled regions, lightest first.
const Pattern kGrays[5] = {
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, {{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},
    {{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}}, {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

PixelSet Filled(const std::vector<Point>& vertices, int width, int height) {
  Bitmap b(width, height);
  DrawingContext dc(b);
  dc.SetPen(Pen::Null());
  dc.DrawPolygon(vertices);
  return Inked(b);
}

// Even-odd by counting the edges crossed by the ray from (x, y) to the
// right, each edge covering rows [top, bottom).
bool InsideByReference(const std::vector<Point>& v, long long x, long long y) {
  bool inside = false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    Point a = v[i], b = v[(i + 1) % v.size()];
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    if (y < a.y || y >= b.y) continue;
    // Crossing strictly right of x: a.x + (y - a.y) (b.x - a.x) / (b.y - a.y) > x.
    __extension__ const __int128 dx = static_cast<long long>(b.x) - a.x,
                                 dy = static_cast<long long>(b.y) - a.y;
    if ((a.x - x) * dy + (y - a.y) * dx > 0) inside = !inside;
  }
  return inside;
}

TEST(DrawPolygon, TriangleRowsShrinkByOne) {
  const PixelSet s = Filled({{0, 0}, {10, 0}, {0, 10}}, 12, 12);
  PixelSet expected;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10 - y; ++x) expected.insert({x, y});
  EXPECT_EQ(s, expected);
}

TEST(DrawPolygon, LeftAndTopEdgesInsideRightAndBottomOutside) {
  PixelSet block;
  for (int y = 2; y < 5; ++y)
    for (int x = 2; x < 6; ++x) block.insert({x, y});
  EXPECT_EQ(Filled({{2, 2}, {6, 2}, {6, 5}, {2, 5}}, 8, 8), block);
  EXPECT_EQ(Filled({{2, 5}, {6, 5}, {6, 2}, {2, 2}}, 8, 8), block);  // other way round
  // A diamond: its top corner lies on a left and a right edge at once, so
  // it is not painted; the row through the side corners stops before the
  // right one.
  EXPECT_EQ(Art([] {
              Bitmap b(7, 7);
              DrawingContext dc(b);
              dc.SetPen(Pen::Null());
              const Point v[] = {{3, 0}, {6, 3}, {3, 6}, {0, 3}};
              dc.DrawPolygon(v);
              return b;
            }()),
            (std::vector<std::string>{
                ".......",
                "..##...",
                ".####..",
                "######.",
                ".####..",
                "..##...",
                ".......",
            }));
}

TEST(DrawPolygon, SelfCrossingOutlinesFollowEvenOdd) {
  // A square traced twice around the inner part: the doubly enclosed middle
  // stays empty.
  const PixelSet ring =
      Filled({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}, 12, 12);
  PixelSet expected;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (x < 2 || x >= 8 || y < 2 || y >= 8) expected.insert({x, y});
  EXPECT_EQ(ring, expected);
  // A five-pointed star: its pentagon in the middle is left out.
  const std::vector<Point> star = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  const PixelSet s = Filled(star, 21, 21);
  EXPECT_FALSE(s.count({10, 11}));
  EXPECT_TRUE(s.count({10, 2}));
}

TEST(DrawPolygon, MatchesTheEvenOddRuleForRandomOutlines) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coordinate(-15, 45);
  std::uniform_int_distribution<int> count(2, 9);
  for (int k = 0; k < 500; ++k) {
    std::vector<Point> v(static_cast<std::size_t>(count(random)));
    for (Point& p : v) p = {coordinate(random), coordinate(random)};
    PixelSet expected;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        if (InsideByReference(v, x, y)) expected.insert({x, y});
    ASSERT_EQ(Filled(v, 30, 30), expected) << "outline " << k;
  }
}

TEST(DrawPolygon, HugeCoordinatesAreClipped) {
  EXPECT_EQ(
      Filled({{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}, 9, 7).size(),
      63u);
  // A huge triangle whose slanted edge passes over the bitmap.
  const std::vector<Point> v = {
      {-2000000000, 2000000010}, {2000000010, -2000000000}, {-2000000000, -2000000000}};
  PixelSet expected;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (InsideByReference(v, x, y)) expected.insert({x, y});
  EXPECT_EQ(Filled(v, 20, 20), expected);
  EXPECT_TRUE(expected.count({0, 9}));
  EXPECT_FALSE(expected.count({0, 10}));
}

TEST(DrawPolygon, FewerThanThreeVerticesFillNothing) {
  EXPECT_TRUE(Filled({}, 8, 8).empty());
  EXPECT_TRUE(Filled({{1, 1}}, 8, 8).empty());
  EXPECT_TRUE(Filled({{1, 1}, {6, 6}}, 8, 8).empty());
}

TEST(DrawPolygon, GrayPatternsPaintTheirZeroBitsAnchoredAtTheSurfaceOrigin) {
  const Rgb blue = Rgb::FromBytes(0, 0, 255);
  const std::size_t counts[5] = {0, 64, 128, 192, 256};
  for (int index = 0; index < 5; ++index) {
    SCOPED_TRACE(index);
    // A 16 x 16 square at an odd offset, so that anchoring shows.
    Bitmap b(20, 20);
    DrawingContext dc(b);
    dc.SetPen(Pen::Null());
    dc.SetBrush(Brush::Patterned(kGrays[index], blue));
    const Point v[] = {{3, 1}, {19, 1}, {19, 17}, {3, 17}};
    dc.DrawPolygon(v);
    std::size_t coloured = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool inside = x >= 3 && x < 19 && y >= 1 && y < 17;
        const bool ink = inside && !kGrays[index].IsBackground(x, y);
        ASSERT_EQ(b.PixelAt(x, y), ink ? blue : kWhite) << x << "," << y;
        coloured += ink;
      }
    EXPECT_EQ(coloured, counts[index]);
  }
  // The pixels named for the one-in-four and checkerboard patterns.
  EXPECT_FALSE(kGrays[1].IsBackground(0, 0));
  EXPECT_FALSE(kGrays[1].IsBackground(4, 2));
  EXPECT_FALSE(kGrays[1].IsBackground(2, 1));
  EXPECT_FALSE(kGrays[1].IsBackground(6, 3));
  EXPECT_TRUE(kGrays[1].IsBackground(1, 0));
  EXPECT_FALSE(kGrays[2].IsBackground(0, 0));
  EXPECT_TRUE(kGrays[2].IsBackground(1, 0));
  EXPECT_TRUE(kGrays[3].IsBackground(0, 0));
  EXPECT_TRUE(kGrays[3].IsBackground(2, 1));
  EXPECT_FALSE(kGrays[3].IsBackground(1, 0));
}

TEST(DrawPolygon, NotXorFillTwiceRestoresAndLeavesBackgroundBitsAlone) {
  Bitmap b = testing::Speckled(24, 24);
  const Bitmap before = b;
  DrawingContext dc(b);
  dc.SetPen(Pen::Null());
  dc.SetMixMode(MixMode::NotXorPen);
  dc.SetBrush(Brush::Patterned(kGrays[2], Rgb(0x205080)));
  const Point v[] = {{-3, 2}, {30, 5}, {12, 26}};
  dc.DrawPolygon(v);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if (kGrays[2].IsBackground(x, y)) {
        ASSERT_EQ(b.PixelAt(x, y), before.PixelAt(x, y));
      }
  EXPECT_NE(b, before);
  dc.DrawPolygon(v);
  EXPECT_EQ(b, before);
}

TEST(DrawPolygon, OutlinePenPaintsTheEdgesToo) {
  // Erasing a region: white pen, white pattern, over black.
  Bitmap b(9, 8, kBlack);
  DrawingContext dc(b);
  dc.SetPen(Pen::Solid(kWhite));
  dc.SetBrush(Brush::Patterned(kGrays[0], kWhite));
  const Point v[] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}};
  dc.DrawPolygon(v);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool inPolygonOrOutline = x >= 2 && x <= 6 && y >= 2 && y <= 5;
      EXPECT_EQ(b.PixelAt(x, y), inPolygonOrOutline ? kWhite : kBlack) << x << "," << y;
    }
}

}  // namespace
}  // namespace raster
