#include <gtest/gtest.h>

#include <cmath>

#include "core_test_support.h"
#include "graphics/regions.h"

using coretest::Inked;
using coretest::PixelSet;
using coretest::Start;
using coretest::Surface;

TEST(Conversions, RoundWithTheBiasAndMapTheEdgesOfTheDrawing) {
  Start();
  EXPECT_EQ(graphics::ColumnOf(0), 0);
  EXPECT_EQ(graphics::ColumnOf(7), 504);
  EXPECT_EQ(graphics::RowOf(4), 0);
  EXPECT_EQ(graphics::RowOf(0), 288);
  // 2.4999999999999 pixels: the bias turns it into 3.
  EXPECT_EQ(graphics::ColumnOf(2.4999999999999 / 72), 3);
  EXPECT_EQ(graphics::RoundHalfUp(2.4999999999999), 2);
  EXPECT_EQ(graphics::PixelsDown(0.5), 36);
  EXPECT_DOUBLE_EQ(graphics::InchesFromColumns(36), 0.5);
  EXPECT_DOUBLE_EQ(graphics::DegreesToRadians(180), 3.1415926535000005);
}

TEST(StrokeLine, DrawsFromTheStartPixelUpToTheEndPixelAndMovesThePen) {
  Start();
  PositionPen(1, 1);
  StrokeLine(2, 0);
  PixelSet expected;
  for (int column = 72; column < 216; ++column) expected.insert({column, 216});
  EXPECT_EQ(Inked(Surface()), expected);
  EXPECT_DOUBLE_EQ(PenX(), 3);
  EXPECT_DOUBLE_EQ(PenY(), 1);
  EXPECT_EQ(coretest::Pending(), (std::vector<raster::Rect>{{72, 216, 217, 217}}));
}

TEST(StrokeLine, OfNoLengthSetsNoPixelButMarksOnePixel) {
  Start();
  RefreshDisplay();
  PositionPen(1, 1);
  StrokeLine(0, 0);
  EXPECT_TRUE(Inked(Surface()).empty());
  EXPECT_EQ(coretest::Pending(), (std::vector<raster::Rect>{{72, 216, 73, 217}}));
}

TEST(StrokeLine, AlongTheBottomEdgeIsOutsideTheSurface) {
  Start();
  PositionPen(0, 0);
  StrokeLine(7, 0);
  EXPECT_TRUE(Inked(Surface()).empty());
  PositionPen(0, 4);
  StrokeLine(7, 0);
  EXPECT_EQ(Inked(Surface()).size(), 504u);
}

TEST(StrokeLine, FarOutsideTheDrawingIsClippedWithoutHarm) {
  Start();
  PositionPen(1, 1);
  StrokeLine(1e300, -1e300);
  PositionPen(-1e12, 2);
  StrokeLine(2e12, 0);
  // The last line crosses the whole drawing on row 144.
  EXPECT_EQ(Surface().PixelAt(300, 144), raster::kBlack);
}

// NaN is no position, length, radius or angle: each drawing step refuses
// it (as it would otherwise draw at column or row 0), and so a step that
// would make NaN of infinities.
TEST(Pen, NanCoordinatesEndTheProgram) {
  coretest::UseThreadSafeDeathTests();
  const double nan = std::nan("");
  const struct {
    const char* what;
    void (*step)(double);
    const char* message;
  } cases[] = {
      {"PositionPen x", [](double v) { PositionPen(v, 1); }, "PositionPen: Coordinates must be numbers"},
      {"PositionPen y", [](double v) { PositionPen(1, v); }, "PositionPen: Coordinates must be numbers"},
      {"StrokeLine dx", [](double v) { StrokeLine(v, 0); }, "StrokeLine: Lengths must be numbers"},
      {"StrokeLine dy", [](double v) { StrokeLine(0, v); }, "StrokeLine: Lengths must be numbers"},
      {"StrokeLine infinities",
       [](double) {
         PositionPen(INFINITY, 1);
         StrokeLine(-INFINITY, 0);
       },
       "StrokeLine: Lengths must be numbers"},
      {"StrokeArc radius", [](double v) { StrokeArc(v, 0, 90); },
       "StrokeArc: Radius and angles must be numbers"},
      {"StrokeArc start", [](double v) { StrokeArc(1, v, 90); },
       "StrokeArc: Radius and angles must be numbers"},
      {"StrokeArc sweep", [](double v) { StrokeArc(1, 0, v); },
       "StrokeArc: Radius and angles must be numbers"},
      {"StrokeEllipseArc radius", [](double v) { StrokeEllipseArc(1, v, 0, 90); },
       "StrokeEllipseArc: Radii and angles must be numbers"},
      {"StrokeEllipseArc sweep", [](double v) { StrokeEllipseArc(1, 1, 0, v); },
       "StrokeEllipseArc: Radii and angles must be numbers"},
      {"StrokeArc of an infinite radius", [](double) { StrokeArc(INFINITY, 0, 90); },
       "StrokeEllipseArc: Radii and angles must be numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          Start();
          c.step(nan);
        },
        testing::ExitedWithCode(kFatalExitStatus), std::string("^Error: ") + c.message + "\n$");
  }
}

// An endless sweep runs whole turns and leaves the pen where it started.
TEST(StrokeArc, EndlessSweepLeavesThePenWhereItStarted) {
  for (double sweep : {INFINITY, -INFINITY}) {
    SCOPED_TRACE(sweep);
    Start();
    PositionPen(2, 1);
    StrokeArc(1, 30, sweep);
    EXPECT_NEAR(PenX(), 2, 1e-9);
    EXPECT_NEAR(PenY(), 1, 1e-9);
  }
}

namespace {

// Pixels of an arc sit about `radius` pixels from the centre. The ellipse
// of a box fits inside its pixels: the box (0, 0, 144, 144) has its centre
// at (71.5, 71.5) and a radius of 71.5.
void ExpectAllOnCircle(const PixelSet& pixels, double cx, double cy, double radius) {
  for (auto [x, y] : pixels) {
    double distance = std::hypot(x - cx, y - cy);
    EXPECT_NEAR(distance, radius, 1.0) << "pixel " << x << "," << y;
  }
}

}  // namespace

TEST(StrokeArc, QuarterCircleRunsCounterclockwiseAndEndsThePenOnTheCircle) {
  Start();
  PositionPen(2, 1);
  StrokeArc(1, 0, 90);
  EXPECT_NEAR(PenX(), 1, 1e-9);
  EXPECT_NEAR(PenY(), 2, 1e-9);
  PixelSet inked = Inked(Surface());
  ASSERT_FALSE(inked.empty());
  ExpectAllOnCircle(inked, 71.5, 215.5, 71.5);
  for (auto [x, y] : inked) {
    EXPECT_GE(x, 72);
    EXPECT_LE(y, 216);
  }
  EXPECT_TRUE(inked.count({143, 216}) || inked.count({144, 216}) || inked.count({143, 215}));
  EXPECT_TRUE(inked.count({72, 144}) || inked.count({72, 145}) || inked.count({73, 144}));
  // The arc's extreme pixels, plus one column and row.
  EXPECT_EQ(coretest::Pending(), (std::vector<raster::Rect>{{72, 144, 145, 217}}));
}

TEST(StrokeArc, NegativeSweepRunsClockwise) {
  Start();
  PositionPen(1, 2);
  StrokeArc(1, 90, -90);
  EXPECT_NEAR(PenX(), 2, 1e-9);
  EXPECT_NEAR(PenY(), 1, 1e-9);
  PixelSet clockwise = Inked(Surface());
  InitGraphics();
  PositionPen(2, 1);
  StrokeArc(1, 0, 90);
  EXPECT_EQ(clockwise, Inked(Surface()));
}

TEST(StrokeArc, SweepsOfZeroAndFullTurnsDrawTheWholeCircle) {
  for (double sweep : {0.0, 360.0, -360.0}) {
    SCOPED_TRACE(sweep);
    Start();
    RefreshDisplay();
    PositionPen(3, 2);
    StrokeArc(1, 0, sweep);
    EXPECT_NEAR(PenX(), 3, 1e-9);
    EXPECT_NEAR(PenY(), 2, 1e-9);
    PixelSet inked = Inked(Surface());
    ExpectAllOnCircle(inked, 143.5, 143.5, 71.5);
    // Every side of the circle is there.
    for (auto [x, y] : {std::pair{216, 144}, {144, 72}, {72, 144}, {144, 216}}) {
      bool near = false;
      for (auto [px, py] : inked) near = near || (std::abs(px - x) <= 1 && std::abs(py - y) <= 1);
      EXPECT_TRUE(near) << x << "," << y;
    }
    // The whole box is marked, so a flush shows the whole circle.
    EXPECT_EQ(
        raster::Unite(raster::Rect{}, coretest::Pending().at(0)).Contains(raster::Rect{72, 72, 216, 216}),
        true);
  }
}

TEST(StrokeArc, SweepOf450InXorModeTakesTheFirstQuarterAwayAgain) {
  Start();
  EnableXORMode(true);
  PositionPen(3, 2);
  StrokeArc(1, 0, 450);
  raster::Bitmap surface = Surface();
  // Centre (144, 144), radius 72: the quarter from 0 to 90 degrees is the
  // upper right one on the screen.
  for (auto [x, y] : Inked(surface)) {
    bool upperRight = x > 146 && y < 142;
    EXPECT_FALSE(upperRight) << x << "," << y;
  }
  EXPECT_EQ(surface.PixelAt(72, 144), raster::kBlack);   // 180 degrees
  EXPECT_EQ(surface.PixelAt(143, 215), raster::kBlack);  // 270 degrees
}

TEST(ArcBounds, TakeTheBoxSideOfEveryAxisTheArcCrosses) {
  Start();
  // Circle of radius 1 inch around (3, 2): box (144, 72, 288, 216).
  struct Case {
    double start, sweep;
    raster::Rect bounds;
  };
  const Case cases[] = {
      {0, 90, {216, 72, 288, 144}},     // from 0 to 90: no axis crossed inside
      {350, 20, {287, 131, 288, 157}},  // passes 0 degrees: the box's right
      {80, 20, {203, 72, 229, 73}},     // passes 90: the top
      {170, 20, {144, 131, 145, 157}},  // passes 180: the left
      {260, 20, {203, 215, 229, 216}},  // passes 270: the bottom
      {0, 360, {144, 72, 288, 216}},   {45, -450, {144, 72, 288, 216}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.sweep);
    raster::Rect b = graphics::ArcBounds(3, 2, 1, 1, c.start, c.sweep);
    EXPECT_EQ(b.left, c.bounds.left);
    EXPECT_EQ(b.top, c.bounds.top);
    EXPECT_EQ(b.right, c.bounds.right);
    EXPECT_EQ(b.bottom, c.bounds.bottom);
  }
}

TEST(StrokeEllipseArc, FollowsBothRadii) {
  Start();
  PositionPen(4, 2);
  StrokeEllipseArc(2, 1, 0, 360);
  for (auto [x, y] : Inked(Surface())) {
    double u = (x - 143.5) / 143.5;
    double v = (y - 143.5) / 71.5;
    EXPECT_NEAR(u * u + v * v, 1.0, 0.03) << x << "," << y;
  }
  EXPECT_EQ(coretest::Pending(), (std::vector<raster::Rect>{{0, 72, 289, 217}}));
}

TEST(Pen, InsideARegionLinesAndArcsDrawNothingAndMarkNothing) {
  Start();
  RefreshDisplay();
  StartFilledRegion(1);
  PositionPen(1, 1);
  StrokeLine(1, 0);
  StrokeArc(1, 0, 90);
  EXPECT_TRUE(Inked(Surface()).empty());
  EXPECT_TRUE(coretest::Pending().empty());
  EXPECT_GT(graphics::testing::RegionVertices().size(), 2u);
}

TEST(Pen, MovedInsideARegionAfterASegmentEndsTheNextSegment) {
  coretest::UseThreadSafeDeathTests();
  auto broken = [](auto segment) {
    Start();
    StartFilledRegion(1);
    PositionPen(1, 1);  // before any segment: only the start point
    StrokeLine(1, 0);
    PositionPen(2, 2);
    segment();
  };
  EXPECT_EXIT(broken([] { StrokeLine(1, 0); }), testing::ExitedWithCode(kFatalExitStatus),
              "Error: Region segments must be contiguous\n");
  EXPECT_EXIT(broken([] { StrokeArc(1, 0, 90); }), testing::ExitedWithCode(kFatalExitStatus),
              "Error: Region segments must be contiguous\n");
}

TEST(Pen, ReadsBackTheDrawingSize) {
  Start(5, 3);
  EXPECT_DOUBLE_EQ(DrawingWidth(), 5);
  EXPECT_DOUBLE_EQ(DrawingHeight(), 3);
  PositionPen(1.25, -2);
  EXPECT_DOUBLE_EQ(PenX(), 1.25);
  EXPECT_DOUBLE_EQ(PenY(), -2);
}

// An arc of a huge circle through the surface is nearly a straight line
// there: from (1, 2) straight up, with the ellipse box past the pixel range
// from 7e6 inches on. (Far beyond, the centre computed from the current
// point with pi as 3.1415926535 lies r x 9e-11 inches above it: at 1e9
// inches the arc starts 6 pixels higher, at 1e12 off the surface.)
TEST(StrokeArc, HugeRadiusKeepsTheVisiblePartOfTheArc) {
  for (double radius : {6e6, 7e6, 2e7, 1e8}) {
    SCOPED_TRACE(radius);
    Start();
    PositionPen(1, 2);
    StrokeArc(radius, 0, 90);
    PixelSet inked = Inked(Surface());
    int onTheLine = 0;
    for (auto [x, y] : inked) {
      EXPECT_NEAR(x, 72, 1) << y;
      if (y >= 0 && y < 144) ++onTheLine;
    }
    EXPECT_GE(onTheLine, 140);
    EXPECT_FALSE(coretest::Pending().empty());
  }
}

// Sweeps of many turns, or an infinite one, add a bounded outline to a region
// and fill as their remainder after whole pairs of turns would.
TEST(StrokeArc, RegionOutlineOfEndlessSweepsIsBounded) {
  struct Case {
    double sweep;
    double sameFillAs;  // the sweep that fills alike
  };
  for (Case c : {Case{1e8, std::fmod(1e8, 720)}, Case{720 + 90, 90}, Case{-(720 * 3 + 200), -200},
                 Case{INFINITY, 360}, Case{-INFINITY, -360}}) {
    SCOPED_TRACE(c.sweep);
    auto fill = [](double sweep) {
      Start();
      StartFilledRegion(1);
      PositionPen(4, 2);
      StrokeArc(1, 0, sweep);
      std::size_t vertices = graphics::testing::RegionVertices().size();
      EndFilledRegion();
      return std::pair{vertices, Surface()};
    };
    auto [vertices, surface] = fill(c.sweep);
    EXPECT_LE(vertices, 2 * 460u);
    EXPECT_EQ(surface, fill(c.sameFillAs).second);
  }
  // A huge radius is bounded by the vertex limit of a turn.
  Start();
  StartFilledRegion(1);
  PositionPen(4, 2);
  StrokeArc(1e9, 0, 360);
  EXPECT_LE(graphics::testing::RegionVertices().size(), (1u << 16) + 2);
  EndFilledRegion();
}
