// The picture of the window's menus in the reference (docs/reference/
// GraphicsMenu.png) is the one cmake/menu_picture.sh photographs today, as
// the docs build does. VX_UPDATE_DOCS_PICTURES=1 rewrites it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_files.h"
#include "test_paths.h"
#include "window_test_support.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using namespace window_test;

TEST(MenuPicture, TheReferenceShowsTheMenusAsTheWindowHasThem) {
  if (!HaveTools({"Xvfb", "xdotool", "xwininfo", "import", "convert"}))
    GTEST_SKIP() << "Xvfb, xdotool, xwininfo or ImageMagick missing";
  const fs::path dir = FreshTestFolder("menu_picture");
  const fs::path source = SourceTree(), taken = dir / "GraphicsMenu.png";
  const fs::path shown = source / "docs/reference/GraphicsMenu.png";
  // The script takes the program, the drawing and the output path in that order. Its error output
  // is joined to the rest, so the assertion below can print it.
  const CommandResult run = RunShell(
      "'" + (source / "cmake/menu_picture.sh").string() + "' '" + BuiltProgram("vxdraw").string() + "' '" +
      (source / "docs/reference/GraphicsMenu.vxdraw").string() + "' '" + taken.string() + "' 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  // Copying comes after the status check, so a failed run never replaces the reference, and before
  // the reading, so an updating run compares the new picture with itself.
  if (std::getenv("VX_UPDATE_DOCS_PICTURES"))
    fs::copy_file(taken, shown, fs::copy_options::overwrite_existing);
  const auto expected = DecodeImage(ReadFileBytes(shown)), actual = DecodeImage(ReadFileBytes(taken));
  ASSERT_TRUE(expected && actual);
  // Decoded pictures are compared, not file bytes, so a different PNG compression alone does not
  // fail the test.
  EXPECT_TRUE(*expected == *actual) << "cmake/menu_picture.sh no longer takes " << shown;
  fs::remove_all(dir);
}

}  // namespace
