// The mouse example of the guide (docs/guide/mouse.cpp) on the private X
// server: the pointer moves over the window and clicks, and the drawing the
// example leaves is the picture the guide shows (docs/guide/mouse.png).
// VX_UPDATE_GUIDE=1 rewrites that picture from the current build.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "test_files.h"
#include "test_paths.h"
#include "window_test_support.h"
#include "xvfb_server.h"

namespace {

using namespace window_test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(GuideMouseExample, DrawsThePictureTheGuideShows) {
  if (!HaveTools({"xdotool", "xwininfo", "setsid"}) || !SharedXvfb())
    GTEST_SKIP() << "Xvfb or xdotool missing";
  const fs::path dir = FreshTestFolder("guide_mouse");
  const fs::path drawn = dir / "mouse.png";
  RunShell("cd '" + dir.string() + "' && VX_GUIDE_PICTURE='" + drawn.string() + "' setsid '" +
           BuiltProgram("guide_mouse").string() + "' < /dev/null > out.txt 2>&1 &");

  const unsigned long top = WaitForWindow("^Graphics Window$");
  ASSERT_NE(top, 0u) << "the example's window did not appear";
  // The drawing is the top-level window's one child (the menu bar is not a
  // window of its own).
  const std::string tree = RunShell("xwininfo -children -id " + std::to_string(top)).output;
  const std::size_t hex = tree.find("0x", tree.find("child"));
  ASSERT_NE(hex, std::string::npos) << tree;
  const unsigned long client = std::strtoul(tree.c_str() + hex, nullptr, 16);

  // Each step waits for the example's 20 ms polling to see it.
  MoveTo(client, 100, 100);
  std::this_thread::sleep_for(300ms);
  MoveTo(client, 216, 144);
  std::this_thread::sleep_for(300ms);
  // A click as a person makes it, the button held long enough for the
  // example's polling to see it.
  RunShell("xdotool mousedown 1");
  std::this_thread::sleep_for(200ms);
  RunShell("xdotool mouseup 1");
  for (int i = 0; i < 100 && !fs::exists(drawn); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(fs::exists(drawn)) << RunShell("cat '" + (dir / "out.txt").string() + "'").output;

  const fs::path shown = SourceTree() / "docs/guide/mouse.png";
  if (std::getenv("VX_UPDATE_GUIDE")) fs::copy_file(drawn, shown, fs::copy_options::overwrite_existing);
  const auto actual = DecodeImage(ReadFileBytes(drawn)), expected = DecodeImage(ReadFileBytes(shown));
  ASSERT_TRUE(actual && expected);
  EXPECT_EQ(actual->width(), expected->width());
  EXPECT_EQ(actual->height(), expected->height());
  bool same = actual->width() == expected->width() && actual->height() == expected->height();
  for (int y = 0; same && y < actual->height(); ++y)
    for (int x = 0; same && x < actual->width(); ++x) same = actual->Row(y)[x] == expected->Row(y)[x];
  EXPECT_TRUE(same) << "docs/guide/mouse.cpp no longer draws " << shown;
  fs::remove_all(dir);
}

}  // namespace
