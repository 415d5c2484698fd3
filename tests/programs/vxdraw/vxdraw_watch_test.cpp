// vxdraw --watch -o OUT.png without a display: the picture follows the
// script's file, save after save; a broken script is reported and leaves
// the last good picture; Ctrl+C ends the watch. Each picture is compared
// with the one a plain run of the same script draws, so every watched run
// is seen to start from a fresh library. Waits have deadlines; nothing is
// timed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "background_program.h"
#include "test_files.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// Waits up to 20 s for `done`, looking every 20 ms.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A square in a defined colour, the drawing's own title and a saved state
// left on the stack: all of it must be gone when the next run starts.
const char* const kFirst =
    "RequestWindowSize 1 0.5\n"
    "InitGraphics\n"
    "DefineColor \"Sky\" 0.5 0.7 1\n"
    "UseColor \"Sky\"\n"
    "SaveGraphicsState\n"
    "PositionPen 0.1 0.1\n"
    "StartFilledRegion 1\n"
    "StrokeLine 0.3 0\n"
    "StrokeLine 0 0.3\n"
    "StrokeLine -0.3 0\n"
    "EndFilledRegion\n";
// Draws in the current colour, which a fresh library makes Black.
const char* const kSecond =
    "RequestWindowSize 1 0.5\n"
    "InitGraphics\n"
    "PositionPen 0.5 0.05\n"
    "StrokeLine 0.4 0.4\n"
    "StrokeArc 0.1 0 180\n";
// Draws, then is refused on its third line.
const char* const kRefused =
    "RequestWindowSize 1 0.5\n"
    "InitGraphics\n"
    "UseColor \"Sky\"\n"
    "StrokeLine 1 0.5\n";
const char* const kUnparsed =
    "RequestWindowSize 1 0.5\n"
    "InitGraphics\n"
    "StrokeLine 1\n";

class VxdrawWatch : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = FreshTestFolder("vxdraw_watch"); }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PlainPicture(const std::string& script) { return PlainVxdrawPicture(dir_ / "plain", script); }

  // Saves the script as an editor does: a new file renamed over the old.
  void Save(const std::string& script) {
    WriteFile(dir_ / "sketch.vxdraw.new", script);
    fs::rename(dir_ / "sketch.vxdraw.new", dir_ / "sketch.vxdraw");
  }

  bool PictureBecomes(const std::string& expected) {
    return Eventually([&] { return ReadFile(dir_ / "out.png") == expected; });
  }

  fs::path dir_;
  BackgroundProgram watch_;
};

TEST_F(VxdrawWatch, PictureFollowsTheFileAndABrokenScriptKeepsTheLastGoodOne) {
  const std::string first = PlainPicture(kFirst), second = PlainPicture(kSecond);
  ASSERT_FALSE(first.empty());
  ASSERT_NE(first, second);
  WriteFile(dir_ / "sketch.vxdraw", kFirst);
  ASSERT_TRUE(
      watch_.Start(BuiltProgram("vxdraw"), {"--watch", "-o", "out.png", "sketch.vxdraw"}, dir_, {"DISPLAY"}));
  ASSERT_TRUE(PictureBecomes(first)) << watch_.Errors();

  Save(kSecond);
  ASSERT_TRUE(PictureBecomes(second)) << "a fresh library for every run\n" << watch_.Errors();

  // Written in place this time, as `echo ... > file` does.
  WriteFile(dir_ / "sketch.vxdraw", kRefused);
  EXPECT_TRUE(Eventually([&] {
    return watch_.Errors().find("vxdraw: line 3: Undefined color: Sky\n") != std::string::npos;
  })) << watch_.Errors();
  Save(kUnparsed);
  EXPECT_TRUE(Eventually([&] {
    return watch_.Errors().find("vxdraw: line 3: StrokeLine takes 2 arguments (number, number), not 1\n") !=
           std::string::npos;
  })) << watch_.Errors();
  EXPECT_EQ(ReadFile(dir_ / "out.png"), second) << "the broken scripts left the last good picture";

  Save(kFirst);
  EXPECT_TRUE(PictureBecomes(first)) << watch_.Errors();
  watch_.Signal(SIGINT);
  EXPECT_TRUE(watch_.WaitForEnd(20)) << "Ctrl+C ends the watch";
}

TEST_F(VxdrawWatch, AChangeWhileTheScriptPausesStartsItOver) {
  const std::string second = PlainPicture(kSecond);
  WriteFile(dir_ / "sketch.vxdraw", std::string(kFirst) + "Pause 1e9\nUseColor \"Red\"\n");
  ASSERT_TRUE(
      watch_.Start(BuiltProgram("vxdraw"), {"--watch", "-o", "out.png", "sketch.vxdraw"}, dir_, {"DISPLAY"}));
  // The first run waits for ever: no picture until the change lets it go.
  Save(kSecond);
  EXPECT_TRUE(PictureBecomes(second)) << watch_.Errors();
  EXPECT_EQ(watch_.Errors(), "");
}

TEST_F(VxdrawWatch, APointerWaitWithoutADisplayIsReportedAndTheWatchGoesOn) {
  WriteFile(dir_ / "sketch.vxdraw", "RequestWindowSize 1 0.5\nInitGraphics\nAwaitPointerPress\n");
  ASSERT_TRUE(
      watch_.Start(BuiltProgram("vxdraw"), {"--watch", "-o", "out.png", "sketch.vxdraw"}, dir_, {"DISPLAY"}));
  EXPECT_TRUE(Eventually([&] {
    return watch_.Errors().find(
               "vxdraw: line 3: AwaitPointerPress cannot wait without a display: there is no pointer to "
               "press.\n") != std::string::npos;
  })) << watch_.Errors();
  const std::string second = PlainPicture(kSecond);
  Save(kSecond);
  EXPECT_TRUE(PictureBecomes(second)) << watch_.Errors();
}

}  // namespace
