// vxdraw --watch on the private X server, seen from outside as a person
// sees it: the window's pixels (a screenshot) follow the script's file; a
// broken script puts its line and message in the title and leaves the last
// good drawing; the window stays where it is; a pointer wait works, and a
// change while the script waits starts it over; File > Exit and Ctrl+C end
// the program. Every drawing is compared with the picture a plain run of
// the same script writes. Waits have deadlines; nothing is timed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "background_program.h"
#include "test_files.h"
#include "test_paths.h"
#include "window_test_support.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using namespace window_test;

const char* const kSquare =
    "RequestWindowSize 1.5 1\n"
    "InitGraphics\n"
    "SetGraphicsTitle \"watched sketch\"\n"
    "UseColor \"Blue\"\n"
    "PositionPen 0.2 0.2\n"
    "StartFilledRegion 1\n"
    "StrokeLine 0.5 0\n"
    "StrokeLine 0 0.5\n"
    "StrokeLine -0.5 0\n"
    "EndFilledRegion\n";
const char* const kArcs =
    "RequestWindowSize 1.5 1\n"
    "InitGraphics\n"
    "SetGraphicsTitle \"watched sketch\"\n"
    "PositionPen 1.2 0.5\n"
    "StrokeArc 0.4 0 0\n"
    "StrokeArc 0.2 0 0\n";
const char* const kRefused =
    "RequestWindowSize 1.5 1\n"
    "InitGraphics\n"
    "StrokeLine 1.5 1\n"
    "UseColor \"Nope\"\n";
// The arcs, then a wait for the pointer, then a line.
const std::string kArcsAwaitLine = std::string(kArcs) + "AwaitPointerPress\nStrokeLine 1 -0.5\n";
const std::string kArcsLine = std::string(kArcs) + "StrokeLine 1 -0.5\n";

class VxdrawWatchWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTools({"xdotool", "xwininfo", "import"}) || !SharedXvfb())
      GTEST_SKIP() << "Xvfb, xdotool, xwininfo or import missing";
    dir_ = FreshTestFolder("vxdraw_watch_window");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The drawing a plain run of `script` makes, without a display.
  std::optional<raster::Bitmap> PlainDrawing(const std::string& script) {
    const std::string png = PlainVxdrawPicture(dir_ / "plain", script);
    return DecodeImage(std::vector<std::uint8_t>(png.begin(), png.end()));
  }

  void Save(const std::string& script) {
    WriteFile(dir_ / "sketch.vxdraw.new", script);
    fs::rename(dir_ / "sketch.vxdraw.new", dir_ / "sketch.vxdraw");
  }

  // Starts the watch of `script` and finds its window by the title the
  // script gives it.
  void StartWatch(const std::string& script) {
    WriteFile(dir_ / "sketch.vxdraw", script);
    ASSERT_TRUE(watch_.Start(BuiltProgram("vxdraw"), {"--watch", "sketch.vxdraw"}, dir_));
    top_ = WaitForWindow("^watched sketch$", 30);
    ASSERT_NE(top_, 0u) << watch_.Errors();
    client_ = ClientAreaOf(top_);
    ASSERT_NE(client_, 0u);
  }

  bool WindowShows(const std::optional<raster::Bitmap>& drawing) {
    return drawing && Eventually([&] { return Screenshot(client_) == drawing; }, 20);
  }

  fs::path dir_;
  BackgroundProgram watch_;
  unsigned long top_ = 0, client_ = 0;
};

TEST_F(VxdrawWatchWindow, DrawingFollowsTheFileAndAnErrorKeepsTheLastGoodDrawing) {
  const auto square = PlainDrawing(kSquare), arcs = PlainDrawing(kArcs);
  ASSERT_TRUE(square && arcs && *square != *arcs);
  StartWatch(kSquare);
  ASSERT_TRUE(WindowShows(square));
  const std::optional<WindowGeometry> placed = GeometryOf(top_);

  Save(kArcs);
  EXPECT_TRUE(WindowShows(arcs)) << watch_.Errors();

  Save(kRefused);
  EXPECT_NE(WaitForWindow("^vxdraw: line 4: Undefined color: Nope$", 20), 0u) << watch_.Errors();
  EXPECT_NE(watch_.Errors().find("vxdraw: line 4: Undefined color: Nope\n"), std::string::npos);
  EXPECT_EQ(Screenshot(client_), arcs) << "the last good drawing stays";

  Save(kSquare);
  EXPECT_TRUE(WindowShows(square)) << watch_.Errors();
  EXPECT_NE(WaitForWindow("^watched sketch$", 20), 0u);
  const std::optional<WindowGeometry> still = GeometryOf(top_);
  ASSERT_TRUE(placed && still);
  EXPECT_EQ(still->x, placed->x);
  EXPECT_EQ(still->y, placed->y);
  EXPECT_EQ(still->width, placed->width);

  PickMenuItem(top_, 100, 50, "alt+f", "x");
  EXPECT_TRUE(watch_.WaitForEnd(20)) << "File > Exit ends the watch";
  EXPECT_EQ(watch_.EndStatus(), 1);
}

TEST_F(VxdrawWatchWindow, PointerWaitWorksAndAChangeWhileItWaitsStartsTheScriptOver) {
  const auto arcs = PlainDrawing(kArcs), arcsLine = PlainDrawing(kArcsLine), square = PlainDrawing(kSquare);
  StartWatch(kArcsAwaitLine);
  ASSERT_TRUE(WindowShows(arcs)) << "the drawing so far shows while the script waits";
  // The button is held until the wait has seen it: a quick click is the
  // pointer input's own matter, tested with the window.
  RunShell("xdotool mousemove --window " + std::to_string(client_) + " 10 10 mousedown 1");
  EXPECT_TRUE(WindowShows(arcsLine)) << watch_.Errors();
  RunShell("xdotool mouseup 1");

  // Waits again after the save (for the release first: the window may not
  // have seen it yet when the run starts); the next save comes while it
  // waits.
  Save(std::string(kArcs) + "AwaitPointerRelease\nAwaitPointerPress\nStrokeLine 1 -0.5\n");
  ASSERT_TRUE(WindowShows(arcs)) << watch_.Errors();
  Save(kSquare);
  EXPECT_TRUE(WindowShows(square)) << watch_.Errors();
  watch_.Signal(SIGINT);
  EXPECT_TRUE(watch_.WaitForEnd(20)) << "Ctrl+C ends the watch";
}

}  // namespace
