#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>

#include "raster/drawing_context.h"
#include "raster_testing.h"

namespace raster {
namespace {

using testing::Inked;
using testing::PixelSet;

// The pixels a line sets by the rule stated plainly: n = the longer extent,
// step i sets u0 + i along it, and the nearest integer to v0 + i * dv / n
// across it, a tie taking the smaller one.
PixelSet ReferenceLine(Point from, Point to, int width, int height) {
  PixelSet s;
  const long long dx = to.x - from.x, dy = to.y - from.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
  for (long long i = 0; i < n; ++i) {
    const long long du = (xMajor ? dx : dy) > 0 ? i : -i;
    const long long q = i * (xMajor ? dy : dx);  // ideal offset q / n
    long long f = q / n, rem = q % n;
    if (rem < 0) rem += n, --f;
    const long long dv = 2 * rem > n ? f + 1 : f;  // 2 rem == n: the smaller
    const long long x = from.x + (xMajor ? du : dv), y = from.y + (xMajor ? dv : du);
    if (x >= 0 && x < width && y >= 0 && y < height) s.insert({int(x), int(y)});
  }
  return s;
}

PixelSet Drawn(Point from, Point to, int width, int height) {
  Bitmap b(width, height);
  DrawingContext dc(b);
  dc.DrawLine(from, to);
  return Inked(b);
}

TEST(DrawLine, TieRuleInEveryOctant) {
  struct Case {
    Point to;           // relative to the start (8, 8)
    PixelSet expected;  // relative too
  };
  const Case cases[] = {
      {{4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{-4, -2}, {{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}}},
      {{4, -2}, {{0, 0}, {1, -1}, {2, -1}, {3, -2}}},
      {{-4, 2}, {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}}},
      {{2, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {{-2, 4}, {{0, 0}, {-1, 1}, {-1, 2}, {-2, 3}}},
      {{2, -4}, {{0, 0}, {0, -1}, {1, -2}, {1, -3}}},
      {{-2, -4}, {{0, 0}, {-1, -1}, {-1, -2}, {-2, -3}}},
      {{3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{-3, 0}, {{0, 0}, {-1, 0}, {-2, 0}}},
      {{0, 1}, {{0, 0}}},
  };
  for (const Case& c : cases) {
    PixelSet expected;
    for (auto [x, y] : c.expected) expected.insert({x + 8, y + 8});
    EXPECT_EQ(Drawn({8, 8}, {8 + c.to.x, 8 + c.to.y}, 16, 16), expected)
        << "to (" << c.to.x << ", " << c.to.y << ")";
  }
}

TEST(DrawLine, StartPixelSetEndPixelNotSet) {
  // A horizontal line from column 72 to 216 on row 216 of a 7 x 4 inch surface.
  EXPECT_EQ(Drawn({72, 216}, {216, 216}, 504, 288).size(), 144u);
  PixelSet row;
  for (int x = 72; x < 216; ++x) row.insert({x, 216});
  EXPECT_EQ(Drawn({72, 216}, {216, 216}, 504, 288), row);
  EXPECT_TRUE(Drawn({5, 5}, {5, 5}, 16, 16).empty());
}

TEST(DrawLine, MatchesTheRuleForManyLinesIncludingClippedOnes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-60, 100);
  for (int k = 0; k < 3000; ++k) {
    const Point from{coordinate(random), coordinate(random)};
    const Point to{coordinate(random), coordinate(random)};
    ASSERT_EQ(Drawn(from, to, 40, 30), ReferenceLine(from, to, 40, 30))
        << "(" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
  }
}

TEST(DrawLine, HugeCoordinatesAreClippedNotWalked) {
  PixelSet row5, diagonal;
  for (int x = 0; x < 20; ++x) row5.insert({x, 5});
  for (int i = 0; i < 20; ++i) diagonal.insert({i, i});
  EXPECT_EQ(Drawn({INT_MIN, 5}, {INT_MAX, 5}, 20, 20), row5);
  EXPECT_EQ(Drawn({INT_MAX, 5}, {INT_MIN, 5}, 20, 20), row5);
  EXPECT_EQ(Drawn({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 20, 20), diagonal);
  EXPECT_EQ(Drawn({-1000000000, -1000000000}, {1000000000, 1000000000}, 20, 20), diagonal);
  EXPECT_TRUE(Drawn({INT_MIN, INT_MAX}, {INT_MAX, INT_MAX}, 20, 20).empty());
  // A long steep line: the pixels on the bitmap still follow the rule.
  const Point from{-7, -1000003}, to{30, 2000001};
  EXPECT_EQ(Drawn(from, to, 40, 30), ReferenceLine(from, to, 40, 30));
}

TEST(DrawLine, NullPenDrawsNothing) {
  Bitmap b(8, 8);
  DrawingContext dc(b);
  dc.SetPen(Pen::Null());
  dc.DrawLine({0, 0}, {7, 3});
  EXPECT_TRUE(Inked(b).empty());
}

TEST(DrawLine, NotXorPenInvertsAgainstTheSurfaceAndTwiceRestores) {
  Bitmap b(6, 1);
  b.SetPixel(1, 0, kBlack);
  DrawingContext dc(b);
  dc.SetMixMode(MixMode::NotXorPen);
  dc.SetPen(Pen::Solid(kBlack));
  dc.DrawLine({0, 0}, {3, 0});
  // Black on white shows black; black on black turns white.
  EXPECT_EQ(b.PixelAt(0, 0), kBlack);
  EXPECT_EQ(b.PixelAt(1, 0), kWhite);
  EXPECT_EQ(b.PixelAt(3, 0), kWhite);
  dc.SetPen(Pen::Solid(Rgb(0x0000FF)));  // red on white shows red
  dc.DrawLine({4, 0}, {5, 0});
  EXPECT_EQ(b.PixelAt(4, 0), Rgb(0x0000FF));

  Bitmap speckled = testing::Speckled(32, 32);
  const Bitmap before = speckled;
  DrawingContext x(speckled);
  x.SetMixMode(MixMode::NotXorPen);
  x.SetPen(Pen::Solid(Rgb(0x123456)));
  for (int pass = 0; pass < 2; ++pass) {
    x.DrawLine({-5, 3}, {40, 29});
    x.DrawLine({31, 0}, {0, 31});
    EXPECT_EQ(speckled == before, pass == 1);
  }
}

}  // namespace
}  // namespace raster
