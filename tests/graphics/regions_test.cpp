/*
 * Fills regions on a drawing surface and checks the pixels that result, the recorded outline and
 * the area waiting to be shown. A typical test calls Start(), opens a region with
 * StartFilledRegion(density), traces an outline with pen strokes, closes it with EndFilledRegion()
 * and compares Surface() with what it expects. Pen positions are in inches with y growing upwards,
 * while pixel rows count downwards: the point (1, 2) is column 72, row 144.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core_test_support.h"
#include "graphics/regions.h"

using coretest::Inked;
using coretest::PixelSet;
using coretest::Start;
using coretest::Surface;
using coretest::TraceSquare;

namespace {

// The square from (1, 1) with a side of 1 inch covers columns 72..143 and
// rows 144..215.
constexpr raster::Rect kSquarePixels{72, 144, 144, 216};

// The rectangle is half-open, so the full square has 72 by 72 pixels. keep receives surface
// coordinates, not offsets within the square.
PixelSet SquarePixelsWhere(bool (*keep)(int x, int y)) {
  PixelSet pixels;
  for (int y = kSquarePixels.top; y < kSquarePixels.bottom; ++y) {
    for (int x = kSquarePixels.left; x < kSquarePixels.right; ++x) {
      if (keep(x, y)) pixels.insert({x, y});
    }
  }
  return pixels;
}

// Opens and closes its own region, so it may be called repeatedly; the colour and the drawing mode
// are whatever the caller has set.
void FillSquare(double density) {
  StartFilledRegion(density);
  PositionPen(1, 1);
  TraceSquare(1);
  EndFilledRegion();
}

}  // namespace

// A density exactly on a boundary takes the lower index: 0.375 gives 1, 0.376 gives 2. Eighths are
// exact in binary, so the equal case is not blurred by rounding.
TEST(FilledRegion, DensityChoosesThePatternWithBoundariesGoingDown) {
  Start();
  const std::pair<double, int> cases[] = {
      {0, 0},     {0.125, 0}, {0.126, 1}, {0.375, 1}, {0.376, 2}, {0.5, 2},
      {0.625, 2}, {0.626, 3}, {0.875, 3}, {0.9, 4},   {1, 4},
  };
  for (auto [density, index] : cases) {
    EXPECT_EQ(graphics::PatternIndexForDensity(density), index) << density;
  }
}

TEST(FilledRegion, FivePatternsAnchoredAtTheSurfaceOrigin) {
  // Pattern bits per density; a 0 bit shows the current colour.
  const std::pair<double, bool (*)(int, int)> cases[] = {
      {0.0, [](int, int) { return false; }},
      {0.25, [](int x, int y) { return y % 2 == 0 ? x % 4 == 0 : x % 4 == 2; }},
      {0.5, [](int x, int y) { return (x + y) % 2 == 0; }},
      {0.75, [](int x, int y) { return y % 2 == 0 ? x % 4 != 0 : x % 4 != 2; }},
      {1.0, [](int, int) { return true; }},
  };
  // At density 0.25, row 144 is even and keeps columns 72, 76, 80 and so on, while row 145 keeps
  // 74, 78, 82: 18 of the 72 pixels in a row.
  for (auto [density, coloured] : cases) {
    SCOPED_TRACE(density);
    Start();
    FillSquare(density);
    EXPECT_EQ(Inked(Surface()), SquarePixelsWhere(coloured));
  }
}

TEST(FilledRegion, SolidFillUsesTheCurrentColourAndMarksTheOutlineBox) {
  Start();
  RefreshDisplay();
  UseColor("Red");
  FillSquare(1);
  raster::Bitmap surface = Surface();
  EXPECT_EQ(surface.PixelAt(72, 144), raster::Rgb::FromBytes(255, 0, 0));
  EXPECT_EQ(Inked(surface).size(), 72u * 72u);
  // The box ends at 145 and 217, one past the fill's 144 and 216, because the outline's right
  // column and bottom row belong to it.
  EXPECT_EQ(coretest::Pending(), (std::vector<raster::Rect>{{72, 144, 145, 217}}));
}

TEST(FilledRegion, SelfCrossingOutlineLeavesDoublyEnclosedPartsUnfilled) {
  Start();
  // A five-pointed star drawn in one stroke around (3.5, 2).
  StartFilledRegion(1);
  auto corner = [](int k) {
    // Steps of 144 degrees pass over a neighbouring corner, which makes the stroke cross itself; k
    // = 5 has turned 720 degrees and is back at corner 0.
    double a = (90 + 144.0 * k) * std::numbers::pi / 180;
    return std::pair{3.5 + 1.5 * std::cos(a), 2 + 1.5 * std::sin(a)};
  };
  auto [x0, y0] = corner(0);
  PositionPen(x0, y0);
  for (int k = 1; k <= 5; ++k) {
    auto [x, y] = corner(k);
    StrokeLine(x - PenX(), y - PenY());
  }
  EndFilledRegion();
  raster::Bitmap surface = Surface();
  EXPECT_EQ(surface.PixelAt(252, 144), raster::kWhite);  // the centre: enclosed twice
  EXPECT_EQ(surface.PixelAt(252, 60), raster::kBlack);   // inside the top point
}

TEST(FilledRegion, ArcOutlineStartsAtTheArcStartAndGrowsPastItsFirstCapacity) {
  Start();
  StartFilledRegion(1);
  PositionPen(4, 2);
  // Angle 0 is at the pen, so the centre lies one radius to its left at (3, 2), pixel (216, 144),
  // with a radius of 72 pixels. Row 100 is 44 pixels above the centre and inside; row 60 is 84
  // above and column 140 is 76 to the left, both outside.
  StrokeArc(1, 0, 360);
  const std::vector<raster::Point> outline = graphics::testing::RegionVertices();
  ASSERT_GT(outline.size(), 400u);
  EXPECT_EQ(outline[0], (raster::Point{288, 144}));
  EndFilledRegion();
  raster::Bitmap surface = Surface();
  EXPECT_EQ(surface.PixelAt(216, 144), raster::kBlack);
  EXPECT_EQ(surface.PixelAt(216, 100), raster::kBlack);
  EXPECT_EQ(surface.PixelAt(216, 60), raster::kWhite);
  EXPECT_EQ(surface.PixelAt(140, 144), raster::kWhite);
}

TEST(FilledRegion, EraseModeWhitensTheInsideAndTheOutline) {
  Start();
  PositionPen(0.5, 0.5);
  StartFilledRegion(1);
  TraceSquare(2);
  EndFilledRegion();
  EnableEraseMode(true);
  FillSquare(0.75);  // the density plays no part in erase mode
  EXPECT_TRUE(Inked(Surface()).count({100, 180}) == 0);
  // The loop includes column 144 and the checks include row 216, since the outline reaches one
  // pixel past the fill.
  for (int x = 72; x <= 144; ++x) {
    EXPECT_EQ(Surface().PixelAt(x, 144), raster::kWhite) << x;  // the outline's top edge
    EXPECT_EQ(Surface().PixelAt(x, 216), raster::kWhite) << x;  // and its bottom edge
  }
  EXPECT_EQ(Surface().PixelAt(60, 180), raster::kBlack);  // outside stays
}

TEST(FilledRegion, DensityZeroPaintsWhiteAndXorTwiceRestores) {
  Start();
  PositionPen(0.5, 0.5);
  StartFilledRegion(1);
  TraceSquare(2);
  EndFilledRegion();
  FillSquare(0);
  EXPECT_EQ(Inked(Surface()).count({100, 180}), 0u);

  InitGraphics();
  PositionPen(0, 4);
  StrokeLine(7, -4);
  raster::Bitmap before = Surface();
  EnableXORMode(true);
  FillSquare(0.5);
  // Without this check, a fill that painted nothing would also pass the comparison after the
  // second fill.
  EXPECT_NE(Surface(), before);
  FillSquare(0.5);
  EXPECT_EQ(Surface(), before);
}

TEST(FilledRegion, EmptyOrBrokenRegionsStillEndAndANewOneCanStart) {
  Start();
  StartFilledRegion(1);
  EndFilledRegion();
  EXPECT_TRUE(Inked(Surface()).empty());
  EXPECT_TRUE(graphics::testing::ChangesPending());

  StartFilledRegion(1);
  PositionPen(1, 1);
  TraceSquare(1);
  PositionPen(5, 3);  // broken after the last segment: the fill still happens
  EndFilledRegion();
  EXPECT_EQ(Inked(Surface()).size(), 72u * 72u);
  EXPECT_EQ(graphics::testing::RegionStateNow(), graphics::NoRegion);
}

TEST(FilledRegion, MisuseEndsTheProgramWithItsMessage) {
  coretest::UseThreadSafeDeathTests();
  const std::pair<void (*)(), const char*> cases[] = {
      {[] {
         StartFilledRegion(0.5);
         StartFilledRegion(0.5);
       },
       "Region is already in progress"},
      {[] { StartFilledRegion(-0.01); }, "Gray scale for regions must be between 0 and 1"},
      {[] { StartFilledRegion(1.01); }, "Gray scale for regions must be between 0 and 1"},
      {[] { StartFilledRegion(NAN); }, "Gray scale for regions must be between 0 and 1"},
      {[] { EndFilledRegion(); }, "EndFilledRegion without StartFilledRegion"},
      {[] {
         StartFilledRegion(0.5);
         PutText("x");
       },
       "Text strings are illegal inside a region"},
  };
  // Each case runs in a child process of its own, so a region left open by one cannot affect the
  // next.
  for (auto [misuse, message] : cases) {
    EXPECT_EXIT(
        {
          Start();
          misuse();
        },
        testing::ExitedWithCode(kFatalExitStatus), std::string("Error: ") + message + "\n");
  }
}
