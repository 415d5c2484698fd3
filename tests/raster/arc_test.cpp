#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "raster/drawing_context.h"
#include "raster_testing.h"

namespace raster {
namespace {

using testing::Art;
using testing::Inked;
using testing::PixelSet;

// Radial points as the arc operations compute them: on the ellipse around
// the box's centre at the given angle (degrees, counterclockwise, y up).
Point RadialPoint(const Rect& box, double degrees) {
  const double a = degrees * 0.017453292519444445;
  // In double: the sides of a huge box overflow int when added.
  const double left = box.left, top = box.top, right = box.right, bottom = box.bottom;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  return Point{int(std::floor(cx + rx * std::cos(a) + 0.5)), int(std::floor(cy - ry * std::sin(a) + 0.5))};
}

PixelSet Arc(const Rect& box, double start, double end, int width, int height) {
  Bitmap b(width, height);
  DrawingContext dc(b);
  dc.DrawArc(box, RadialPoint(box, start), RadialPoint(box, end));
  return Inked(b);
}

PixelSet WholeEllipse(const Rect& box, int width, int height) { return Arc(box, 0, 0, width, height); }

bool EightConnected(const PixelSet& s) {
  if (s.empty()) return true;
  PixelSet seen{*s.begin()};
  std::vector<std::pair<int, int>> todo{*s.begin()};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (s.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second)
          todo.push_back({x + dx, y + dy});
  }
  return seen.size() == s.size();
}

TEST(DrawArc, SmallCircleIsTheInnerBoundaryOfItsDisc) {
  Bitmap b(10, 10);
  DrawingContext dc(b);
  dc.DrawArc(Rect{1, 1, 9, 9}, Point{9, 5}, Point{9, 5});
  const std::vector<std::string> expected = {
      "..........", "...####...", "..#....#..", ".#......#.", ".#......#.",
      ".#......#.", ".#......#.", "..#....#..", "...####...", "..........",
  };
  EXPECT_EQ(Art(b), expected);
}

TEST(DrawArc, WholeEllipseFillsItsBoxSymmetricallyAndStaysConnected) {
  const Rect boxes[] = {{0, 0, 30, 18}, {2, 3, 27, 28}, {0, 0, 5, 31}, {4, 4, 5, 5},
                        {0, 0, 2, 2},   {0, 0, 31, 3},  {1, 1, 2, 20}, {0, 0, 2, 30},
                        {0, 0, 4, 31},  {0, 0, 31, 2},  {1, 0, 31, 4}};
  for (const Rect& box : boxes) {
    const PixelSet s = WholeEllipse(box, 32, 32);
    SCOPED_TRACE(::testing::Message() << box.left << "," << box.top << "," << box.right << "," << box.bottom);
    ASSERT_FALSE(s.empty());
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (auto [x, y] : s) {
      EXPECT_TRUE(box.Contains(Point{x, y}));
      EXPECT_TRUE(s.count({box.left + box.right - 1 - x, y}));  // mirrored left-right
      EXPECT_TRUE(s.count({x, box.top + box.bottom - 1 - y}));  // mirrored top-bottom
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Touches all four sides of the box.
    EXPECT_EQ((Rect{minX, minY, maxX + 1, maxY + 1}), box);
    EXPECT_TRUE(EightConnected(s));
  }
}

TEST(DrawArc, QuartersThroughTheAxesLieInTheirQuadrants) {
  // The quarter circle of radius 72 around pixel (72, 216), as drawn from
  // (2, 1) inches by an arc of 90 degrees from 0 on a 7 x 4 inch surface.
  const Rect box{0, 144, 144, 288};
  struct Case {
    double start;
    Rect quadrant;  // where the quarter's pixels lie, right and bottom exclusive
  };
  const Case cases[] = {
      {0, {72, 144, 144, 216}},
      {90, {0, 144, 72, 216}},
      {180, {0, 216, 72, 288}},
      {270, {72, 216, 144, 288}},
  };
  PixelSet all;
  for (const Case& c : cases) {
    const PixelSet s = Arc(box, c.start, c.start + 90, 200, 300);
    SCOPED_TRACE(c.start);
    for (auto [x, y] : s) ASSERT_TRUE(c.quadrant.Contains(Point{x, y})) << x << "," << y;
    // The quarter reaches both axes' ends of its quadrant.
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (auto [x, y] : s) {
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    EXPECT_EQ((Rect{minX, minY, maxX + 1, maxY + 1}), c.quadrant);
    EXPECT_TRUE(EightConnected(s));
    all.insert(s.begin(), s.end());
  }
  EXPECT_EQ(all, WholeEllipse(box, 200, 300));
}

TEST(DrawArc, RunsCounterclockwiseFromStartRayToEndRay) {
  const Rect box{0, 0, 40, 40};
  // 350 to 10 degrees crosses 0: only pixels at the right side.
  for (auto [x, y] : Arc(box, 350, 10, 40, 40)) EXPECT_GE(x, 36) << x << "," << y;
  // 10 to 350 is the rest of the circle: together they make the whole.
  PixelSet both = Arc(box, 350, 10, 40, 40);
  const PixelSet rest = Arc(box, 10, 350, 40, 40);
  for (auto [x, y] : rest) EXPECT_FALSE(both.count({x, y}) && x < 36);
  both.insert(rest.begin(), rest.end());
  EXPECT_EQ(both, WholeEllipse(box, 40, 40));
  // Half ellipse from 0 to 180: the top half only.
  for (auto [x, y] : Arc(box, 0, 180, 40, 40)) EXPECT_LT(y, 20);
  EXPECT_EQ(Arc(box, 0, 180, 40, 40).size(), WholeEllipse(box, 40, 40).size() / 2);
}

TEST(DrawArc, SweepOf450InNotXorLeavesTheOtherThreeQuarters) {
  // The arc operation draws a sweep over 360 as the whole ellipse and then
  // the remaining arc on top; in not-XOR mode the second pass removes it.
  const Rect box{2, 2, 50, 36};
  Bitmap b(52, 40);
  DrawingContext dc(b);
  dc.SetMixMode(MixMode::NotXorPen);
  const Point start = RadialPoint(box, 30), end = RadialPoint(box, 120);
  dc.DrawArc(box, start, start);
  dc.DrawArc(box, start, end);
  EXPECT_EQ(Inked(b), Arc(box, 120, 30, 52, 40));
}

TEST(DrawArc, DrawingTwiceInNotXorRestoresTheSurface) {
  Bitmap b = testing::Speckled(40, 40);
  const Bitmap before = b;
  DrawingContext dc(b);
  dc.SetMixMode(MixMode::NotXorPen);
  dc.SetPen(Pen::Solid(Rgb(0x3377AA)));
  const Rect box{-10, 5, 45, 33};
  for (int pass = 0; pass < 2; ++pass) {
    dc.DrawArc(box, Point{45, 0}, Point{0, 40});
    dc.DrawArc(box, Point{3, 3}, Point{3, 3});
    EXPECT_EQ(b == before, pass == 1);
  }
}

TEST(DrawArc, DegenerateAndHugeBoxes) {
  // Sides given the wrong way round draw the same ellipse.
  EXPECT_EQ(WholeEllipse(Rect{20, 15, 3, 2}, 24, 24), WholeEllipse(Rect{3, 2, 20, 15}, 24, 24));
  // No area, no pixels; the null pen draws nothing.
  EXPECT_TRUE(WholeEllipse(Rect{5, 5, 5, 20}, 24, 24).empty());
  {
    Bitmap b(24, 24);
    DrawingContext dc(b);
    dc.SetPen(Pen::Null());
    dc.DrawArc(Rect{0, 0, 24, 24}, Point{0, 0}, Point{0, 0});
    EXPECT_TRUE(Inked(b).empty());
  }
  // A box spanning the int range around the bitmap: the curve passes far
  // outside, nothing is drawn, and the call returns at once.
  EXPECT_TRUE(WholeEllipse(Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 24, 24).empty());
  // A huge ellipse whose left end lies on column 5: near its end the curve
  // is a vertical run on that column.
  const PixelSet edge = WholeEllipse(Rect{5, -1000000000, 2000000005, 1000000000}, 24, 24);
  for (int y = 0; y < 24; ++y) EXPECT_TRUE(edge.count({5, y})) << y;
  for (auto [x, y] : edge) EXPECT_EQ(x, 5);
}

}  // namespace
}  // namespace raster
