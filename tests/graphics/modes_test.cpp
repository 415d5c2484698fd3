/*
 * Checks the two drawing modes, erase and XOR, and the waiting done by Pause. The mode tests draw
 * figures and compare whole surfaces or single pixels, while the first Pause test compares the
 * surface with the off-screen window's screen to see whether drawing has been shown. Cases that
 * end the program run in child processes, which start the library themselves where the case needs
 * it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "core_test_support.h"

using coretest::Inked;
using coretest::Start;
using coretest::Surface;

TEST(DrawingModes, AreOffAfterStartAndExcludeEachOther) {
  Start();
  EXPECT_FALSE(IsEraseModeEnabled());
  EXPECT_FALSE(IsXORModeEnabled());
  EnableXORMode(true);
  EnableXORMode(true);     // on again is allowed
  EnableEraseMode(false);  // off is always allowed
  EXPECT_TRUE(IsXORModeEnabled());
  EXPECT_FALSE(IsEraseModeEnabled());

  coretest::UseThreadSafeDeathTests();
  EXPECT_EXIT(
      {
        Start();
        EnableXORMode(true);
        EnableEraseMode(true);
      },
      testing::ExitedWithCode(kFatalExitStatus),
      "Error: You cannot enable Erase mode at the same time as XOR mode.\n");
  EXPECT_EXIT(
      {
        Start();
        EnableEraseMode(true);
        EnableXORMode(true);
      },
      testing::ExitedWithCode(kFatalExitStatus),
      "Error: You cannot enable XOR mode at the same time as Erase mode.\n");
}

TEST(DrawingModes, XorDrawingTwiceRestoresTheSurface) {
  Start();
  UseColor("Orange");
  // An orange area gives the XOR figure something other than white to cross and restore.
  PositionPen(0.5, 0.5);
  StartFilledRegion(0.5);
  StrokeLine(3, 0);
  StrokeLine(0, 3);
  StrokeLine(-3, 0);
  EndFilledRegion();
  raster::Bitmap before = Surface();

  EnableXORMode(true);
  UseColor("Blue");
  auto figure = [] {
    PositionPen(0.2, 0.3);
    StrokeLine(4, 2.5);
    StrokeArc(1, 30, 250);
    // 450 degrees pass over the first quarter twice within one figure, so overlapping parts of a
    // single arc must be undone as well.
    StrokeEllipseArc(1.5, 0.5, 0, 450);
  };
  figure();
  raster::Bitmap drawn = Surface();
  // Without this check, a figure that drew nothing would also pass the final comparison.
  EXPECT_NE(drawn, before);
  // On white, the not-XOR mix shows the colour itself.
  EXPECT_EQ(drawn.PixelAt(graphics::ColumnOf(0.2), graphics::RowOf(0.3)), raster::Rgb::FromBytes(0, 0, 255));
  figure();
  EXPECT_EQ(Surface(), before);
}

TEST(DrawingModes, EraseModeDrawsInWhite) {
  Start();
  UseColor("Green");
  PositionPen(1, 1);
  StrokeLine(2, 0);
  EnableEraseMode(true);
  PositionPen(1, 1);
  StrokeLine(1, 0);
  raster::Bitmap surface = Surface();
  EXPECT_EQ(surface.PixelAt(100, 216), raster::kWhite);
  EXPECT_EQ(surface.PixelAt(150, 216), raster::Rgb::FromBytes(0, 255, 0));
  // The green line covers columns 72 to 215 and the white one 72 to 143, which leaves 144 to 215:
  // 72 pixels.
  EXPECT_EQ(Inked(surface).size(), 72u);
}

TEST(Pause, ShowsPendingDrawingFirst) {
  Start();
  PositionPen(1, 1);
  StrokeLine(2, 0);
  EXPECT_NE(platform::OffScreenScreen(), Surface());
  // Even a pause of no length has to bring the pending line to the screen.
  Pause(0);
  EXPECT_EQ(platform::OffScreenScreen(), Surface());
  Pause(0.0019);
  EXPECT_FALSE(graphics::testing::ChangesPending());
}

// Nothing here calls Start. The negative times still get their own message and 0.5 gets the one
// about InitGraphics, which shows that the time is checked first. NaN compares false with every
// number, so a plain test for less than zero would let it through.
TEST(Pause, RefusesANegativeTimeBeforeAskingForTheLibrary) {
  EXPECT_EXIT(Pause(-1.5), testing::ExitedWithCode(kFatalExitStatus),
              "^Error: Pause called with negative number -1.5\n$");
  EXPECT_EXIT(Pause(-0.5), testing::ExitedWithCode(kFatalExitStatus),
              "^Error: Pause called with negative number -0.5\n$");
  EXPECT_EXIT(Pause(0.5), testing::ExitedWithCode(kFatalExitStatus),
              "^Error: InitGraphics has not been called\n$");
  EXPECT_EXIT(Pause(NAN), testing::ExitedWithCode(kFatalExitStatus),
              "^Error: Pause called with negative number nan\n$");
}

// However long the pause asked for, it waits: the program here ends from
// another thread after 300 ms while Pause still sleeps.
TEST(Pause, HugeTimesWaitAsLongAsThePlatformCan) {
  // 9.3e15 seconds are 9.3e18 milliseconds, just over the largest signed 64-bit value of about
  // 9.22e18.
  for (double seconds : {1e16, 1e300, static_cast<double>(INFINITY), 9.3e15}) {
    EXPECT_EXIT(
        {
          Start();
          std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Status 7 means that Pause was still waiting; an early return reaches the exit with 0
            // below and fails the test.
            std::_Exit(7);
          }).detach();
          Pause(seconds);
          std::_Exit(0);
        },
        testing::ExitedWithCode(7), "")
        << seconds;
  }
}
