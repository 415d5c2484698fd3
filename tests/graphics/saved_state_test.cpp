/*
 * Saves the graphics state, changes it and checks what RestoreGraphicsState() brings back. Saved
 * states form a stack covering pen position, colour, font and drawing modes; a region in progress
 * is left alone by a restore, and InitGraphics() empties the stack.
 */
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "font_tolerances.h"

using coretest::Start;
using coretest::Surface;

TEST(SavedState, RestoreBringsBackPointColourFontAndModes) {
  Start();
  PositionPen(1, 2);
  UseColor("Blue");
  SaveGraphicsState();
  PositionPen(3, 3);
  UseColor("Red");
  SelectTextSize(20);
  SelectTextStyle(3);
  EnableEraseMode(true);
  RestoreGraphicsState();
  EXPECT_DOUBLE_EQ(PenX(), 1);
  EXPECT_DOUBLE_EQ(PenY(), 2);
  EXPECT_EQ(CurrentColorName(), "Blue");
  EXPECT_FALSE(IsEraseModeEnabled());
  EXPECT_EQ(CurrentTypeface(), "Arial");
  EXPECT_NEAR(CurrentTextSize(), 12, kMetricSlack);
  EXPECT_EQ(CurrentTextStyle(), 0);
  // Drawing shows that the restored colour is in use, not just reported: the line starts at (1,
  // 2), which is pixel (72, 144).
  StrokeLine(1, 0);
  EXPECT_EQ(Surface().PixelAt(72, 144), raster::Rgb::FromBytes(0, 0, 255));
}

TEST(SavedState, NestsLastSavedFirstRestored) {
  Start();
  PositionPen(1, 1);
  SaveGraphicsState();
  PositionPen(2, 2);
  EnableXORMode(true);
  SaveGraphicsState();
  PositionPen(3, 3);
  EnableXORMode(false);
  RestoreGraphicsState();
  EXPECT_DOUBLE_EQ(PenX(), 2);
  EXPECT_TRUE(IsXORModeEnabled());
  RestoreGraphicsState();
  EXPECT_DOUBLE_EQ(PenX(), 1);
  EXPECT_FALSE(IsXORModeEnabled());
}

// The colour is restored by name, so it takes the definition valid at the restore, and names match
// in any case. The red part 0.5 gives 0.5 * 255 = 127.5, stored as 127.
TEST(SavedState, RestoreLeavesARegionInProgressAndUsesTheColourAsRedefined) {
  Start();
  UseColor("Green");
  SaveGraphicsState();
  DefineColor("green", 0.5, 0, 0);
  UseColor("Black");
  StartFilledRegion(1);
  RestoreGraphicsState();
  EXPECT_EQ(graphics::testing::RegionStateNow(), graphics::RegionStarted);
  PositionPen(1, 1);
  coretest::TraceSquare(1);
  EndFilledRegion();
  EXPECT_EQ(Surface().PixelAt(80, 200), raster::Rgb::FromBytes(127, 0, 0));
}

TEST(SavedState, DeepStackIsEmptiedByARepeatedInitGraphics) {
  Start();
  // At this depth, releasing the states with one nested call per entry could exhaust the call
  // stack.
  for (int i = 0; i < 200000; ++i) SaveGraphicsState();
  PositionPen(2, 2);
  EnableXORMode(true);
  SelectTypeface("Courier New");
  UseColor("Red");
  StartFilledRegion(0.5);
  InitGraphics();
  EXPECT_EQ(graphics::testing::SavedStateDepth(), 0u);
  EXPECT_DOUBLE_EQ(PenX(), 0);
  EXPECT_DOUBLE_EQ(PenY(), 0);
  EXPECT_FALSE(IsXORModeEnabled());
  EXPECT_EQ(CurrentTypeface(), "Arial");
  EXPECT_EQ(CurrentColorName(), "Red");  // the colour is kept
  EXPECT_EQ(graphics::testing::RegionStateNow(), graphics::NoRegion);

  coretest::UseThreadSafeDeathTests();
  // InitGraphics() discards the one saved state, so the restore finds none. The anchors ^ and $
  // require the error output to be this message alone.
  EXPECT_EXIT(
      {
        Start();
        SaveGraphicsState();
        InitGraphics();
        RestoreGraphicsState();
      },
      testing::ExitedWithCode(kFatalExitStatus),
      "^Error: RestoreGraphicsState called before SaveGraphicsState\n$");
}
