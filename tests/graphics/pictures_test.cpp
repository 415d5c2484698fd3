// Pictures: messages for every failure, sizes, and the pixels drawn.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics_test_support.h"
#include "picture_formats.h"
#include "pictures/pictures.h"
#include "test_files.h"
#include "test_paths.h"
#include "test_process.h"

namespace {

namespace fs = std::filesystem;
using graphicstest::PixelsPerInchX;
using graphicstest::PixelsPerInchY;
using graphicstest::Snapshot;

// Starts from SourceTree() and not from the current folder, which PictureFolder changes for as
// long as a test runs.
fs::path Fixture(const std::string& name) { return SourceTree() / "tests/pictures/samples" / name; }

// Each test runs in a fresh folder of its own with a "pictures" folder in
// it. The child processes of death tests inherit the folder through the
// environment and leave it to the parent to remove.
class PictureFolder {
 public:
  // Runs once in the test process and again in each death test child. The parent fills a new
  // folder, then names it in the environment, then enters it. A child finds the name and only
  // enters.
  PictureFolder() {
    // Saved ahead of both paths below, because the destructor goes back to it in parent and child
    // alike.
    old_ = fs::current_path();
    // A variable that names a folder no longer there is ignored, and a new folder is built.
    if (const char* inherited = std::getenv("VX_PICTURE_TEST_DIR"); inherited && fs::exists(inherited)) {
      fs::current_path(inherited);
      return;
    }
    owner_ = true;
    // The process id keeps test programs that run side by side out of each other's folders.
    dir_ = fs::temp_directory_path() / ("vx_graphics_pictures_" + std::to_string(CurrentProcessId()));
    // A folder left by an earlier process with the same id would make copy_file fail, as it does
    // not overwrite by default.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "pictures" / "sub");
    for (const char* name : {"grid.png", "grid.bmp", "grid.gif", "alpha.png", "block.jpg", "scene24.bmp",
                             "scene.gif", "scene.png"})
      fs::copy_file(Fixture(name), dir_ / "pictures" / name);
    fs::copy_file(Fixture("grid.png"), dir_ / "pictures" / "sub" / "grid.png");
    { std::ofstream(dir_ / "pictures" / "empty.png", std::ios::binary); }
    std::ofstream(dir_ / "pictures" / "notes.txt") << "not a picture\n";
    // Cut short, and damaged past the header.
    Truncate("scene24.bmp", "half.bmp", 0.5);
    Truncate("scene.gif", "most.gif", 0.6);
    {
      // A PNG's signature and size header take up its first 33 bytes, so flipping the byte at 0xC0
      // (192) leaves the size readable. XOR with 0xFF changes all eight bits, so the byte is sure
      // to differ. The sample must be longer than 192 bytes.
      std::string png = Contents("scene.png");
      png[0xC0] = static_cast<char>(png[0xC0] ^ 0xFF);
      std::ofstream(dir_ / "pictures" / "damaged.png", std::ios::binary) << png;
    }
#if !defined(_WIN32)
    ::mkfifo((dir_ / "pictures" / "pipe.png").c_str(), 0600);
#endif
    // Set only once the folder is complete, so a child that inherits the name finds all the
    // samples in place.
    SetEnvironmentEntry("VX_PICTURE_TEST_DIR", dir_.string());
    fs::current_path(dir_);
  }
  static std::string Contents(const char* fixture) { return ReadFile(Fixture(fixture)); }
  // Writes the first part of a sample, with part between 0 and 1. The cast rounds down: 1001 bytes
  // at 0.5 give 500. The target folder must exist already.
  void Truncate(const char* fixture, const char* name, double part) {
    const std::string whole = Contents(fixture);
    std::ofstream(dir_ / "pictures" / name, std::ios::binary)
        << whole.substr(0, static_cast<std::size_t>(static_cast<double>(whole.size()) * part));
  }
  // The process leaves the folder before removing it, since Windows does not delete a folder that
  // is some process's current one. A child stops after the first step, as its parent still needs
  // the files.
  ~PictureFolder() {
    fs::current_path(old_);
    if (!owner_) return;
    RemoveEnvironmentEntry("VX_PICTURE_TEST_DIR");
    fs::remove_all(dir_);
  }

 private:
  // True only in the process that made the folder. In a child it stays false and dir_ stays empty.
  bool owner_ = false;
  fs::path dir_, old_;
};

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In this style a child starts the program anew and runs the test from its beginning up to the
    // death statement, so the folder's constructor and SetUp run there again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    graphicstest::StartGraphics();
  }
  // Built before SetUp and destroyed after the test body, so the whole test runs inside the
  // folder.
  PictureFolder folder;
};

// The messages are regular expressions: four backslashes in the source are two in the pattern and
// match one in the output. A path that is missing, a folder or a pipe is reported with the
// pictures folder in front, while a file that opens but holds no picture is reported by its bare
// name.
TEST_F(PicturesTest, EveryFailureEndsWithItsMessage) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
    {"missing.png", "Error: The picture pictures\\\\missing.png could not be loaded\\.\n"},
    {"sub", "Error: The picture pictures\\\\sub could not be loaded\\.\n"},
    {"nothere/grid.png", "Error: The picture pictures\\\\nothere/grid.png could not be loaded\\.\n"},
    {"empty.png", "Error: Could not load the picture: empty\\.png\\.\n"},
    {"notes.txt", "Error: Could not load the picture: notes\\.txt\\.\n"},
    {"sub\\missing.png", "Error: The picture pictures\\\\sub\\\\missing.png could not be loaded\\.\n"},
#if !defined(_WIN32)  // Windows has no FIFOs
    {"pipe.png", "Error: The picture pictures\\\\pipe.png could not be loaded\\.\n"},
#endif
  };
  for (const auto& c : cases) {
    // (A child that waits on the pipe is ended after 20 s.)
    EXPECT_EXIT((EndProcessAfter(20), ShowPicture(c.name)), ::testing::ExitedWithCode(kFatalExitStatus),
                c.message)
        << c.name;
    EXPECT_EXIT((EndProcessAfter(20), MeasurePictureWidth(c.name)),
                ::testing::ExitedWithCode(kFatalExitStatus), c.message)
        << c.name;
    EXPECT_EXIT((EndProcessAfter(20), MeasurePictureHeight(c.name)),
                ::testing::ExitedWithCode(kFatalExitStatus), c.message)
        << c.name;
  }
}

TEST_F(PicturesTest, DamagedPicturesAreRefusedButMeasuredFromTheirHeader) {
  VX_SKIP_WITHOUT_LIBRARY_PICTURE_FORMATS();
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"half.bmp", "Error: Could not load the picture: half\\.bmp\\.\n"},
      {"most.gif", "Error: Could not load the picture: most\\.gif\\.\n"},
      {"damaged.png", "Error: Could not load the picture: damaged\\.png\\.\n"},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(ShowPicture(c.name), ::testing::ExitedWithCode(kFatalExitStatus), c.message) << c.name;
  // Showing this file ends the program, yet its 40 x 30 size is still reported, because the damage
  // lies behind the header.
  EXPECT_DOUBLE_EQ(MeasurePictureWidth("damaged.png"), 40 / PixelsPerInchX());
  EXPECT_DOUBLE_EQ(MeasurePictureHeight("damaged.png"), 30 / PixelsPerInchY());
}

TEST_F(PicturesTest, SizeInInchesIsThePixelSizeOverTheScale) {
  VX_SKIP_WITHOUT_LIBRARY_PICTURE_FORMATS();
  EXPECT_DOUBLE_EQ(MeasurePictureWidth("grid.png"), 3 / PixelsPerInchX());
  EXPECT_DOUBLE_EQ(MeasurePictureHeight("grid.png"), 2 / PixelsPerInchY());
  EXPECT_DOUBLE_EQ(MeasurePictureWidth("block.jpg"), 16 / PixelsPerInchX());
  EXPECT_DOUBLE_EQ(MeasurePictureHeight("sub/grid.png"), 2 / PixelsPerInchY());
  EXPECT_DOUBLE_EQ(MeasurePictureHeight("sub\\grid.png"), 2 / PixelsPerInchY());
  // The length is passed because a plain literal would end at the zero byte: 8 characters, the
  // zero and 4 more make 13. A width of 3 pixels shows that the name was read as grid.gif.
  EXPECT_DOUBLE_EQ(MeasurePictureWidth(std::string("grid.gif\0.txt", 13)), 3 / PixelsPerInchX());
}

TEST_F(PicturesTest, DrawnPixelForPixelWithTheLowerLeftCornerAtThePen) {
  VX_SKIP_WITHOUT_LIBRARY_PICTURE_FORMATS();
  for (const char* name : {"grid.png", "grid.bmp", "grid.gif", "sub\\grid.png"}) {
    // Each name needs a fresh surface: the same picture drawn again in the same place would change
    // no pixels, and the count of 5 below would fail.
    graphicstest::StartGraphics();
    PositionPen(1, 1);
    const raster::Bitmap before = Snapshot();
    ShowPicture(name);
    EXPECT_DOUBLE_EQ(PenX(), 1);
    EXPECT_DOUBLE_EQ(PenY(), 1);
    const raster::Bitmap after = Snapshot();
    // Rows count downwards and bottom is one past the picture's last row, so its two rows are
    // bottom - 2 and bottom - 1.
    const int left = graphics::ColumnOf(1), bottom = graphics::RowOf(1);
    const int top = bottom - 2;
    EXPECT_EQ(after.PixelAt(left, top), raster::Rgb::FromBytes(255, 0, 0)) << name;
    EXPECT_EQ(after.PixelAt(left + 1, top), raster::Rgb::FromBytes(0, 255, 0)) << name;
    EXPECT_EQ(after.PixelAt(left + 2, top), raster::Rgb::FromBytes(0, 0, 255)) << name;
    EXPECT_EQ(after.PixelAt(left, top + 1), raster::Rgb::FromBytes(0, 0, 0)) << name;
    EXPECT_EQ(after.PixelAt(left + 1, top + 1), raster::Rgb::FromBytes(128, 128, 128)) << name;
    // Nothing outside the 3 x 2 box changed.
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x)
        if (after.PixelAt(x, y) != before.PixelAt(x, y)) {
          ++changed;
          EXPECT_TRUE(x >= left && x < left + 3 && y >= top && y < bottom) << x << "," << y;
        }
    EXPECT_EQ(changed, 5) << name;  // the sixth pixel is white on white
  }
}

TEST_F(PicturesTest, ModesDoNotApplyAndAlphaBlends) {
  VX_SKIP_WITHOUT_LIBRARY_PICTURE_FORMATS();
  graphicstest::FillBox("Blue", 0, 0, 2, 2);
  PositionPen(0.5, 0.5);
  EnableXORMode(true);
  ShowPicture("grid.png");
  // If XOR mode applied, this second copy would cancel the first and leave the blue box showing.
  ShowPicture("grid.png");  // a second time draws over the first
  EnableXORMode(false);
  const int left = graphics::ColumnOf(0.5), top = graphics::RowOf(0.5) - 2;
  const raster::Bitmap drawn = Snapshot();
  EXPECT_EQ(drawn.PixelAt(left, top), raster::Rgb::FromBytes(255, 0, 0));
  // The white pixel could not be told from the background in the test above. Over blue it proves
  // to be drawn.
  EXPECT_EQ(drawn.PixelAt(left + 2, top + 1), raster::kWhite);

  PositionPen(1, 1);
  ShowPicture("alpha.png");  // 4 x 4, clear but for one half-transparent red pixel
  const raster::Bitmap blended = Snapshot();
  const int aLeft = graphics::ColumnOf(1), aTop = graphics::RowOf(1) - 4;
  EXPECT_EQ(blended.PixelAt(aLeft, aTop), raster::Rgb::FromBytes(0, 0, 255));
  // The expected value is red at 128 parts in 255 over blue: 255 * 128 / 255 = 128 of red and 255
  // * 127 / 255 = 127 of blue.
  EXPECT_EQ(blended.PixelAt(aLeft + 1, aTop + 1), raster::Rgb::FromBytes(128, 0, 127));
}

TEST_F(PicturesTest, PicturesPartlyOffTheSurfaceAreClipped) {
  VX_SKIP_WITHOUT_LIBRARY_PICTURE_FORMATS();
  PositionPen(-0.02, -0.01);  // a little left of and below the surface
  ShowPicture("block.jpg");
  PositionPen(DrawingWidth() - 0.05, DrawingHeight() - 0.05);  // over the top right corner
  ShowPicture("block.jpg");
  // Far off on both axes, so no part of the picture is left to draw and the call must simply
  // return.
  PositionPen(-100, 100);
  ShowPicture("block.jpg");
  const raster::Bitmap after = Snapshot();
  // The first picture has to reach the bottom left pixel and the second the top right one, row 0
  // being the top.
  EXPECT_NE(after.PixelAt(0, after.height() - 1), raster::kWhite);
  EXPECT_NE(after.PixelAt(after.width() - 1, 0), raster::kWhite);
}

// A plain TEST, as the PicturesTest fixture would start graphics. It therefore sets the death test
// style and makes the folder itself.
TEST(PicturesBeforeInitGraphics, ShowLoadsFirstAndMeasuresUseTheNominalResolution) {
  VX_SKIP_WITHOUT_LIBRARY_PICTURE_FORMATS();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PictureFolder folder;
  EXPECT_EXIT(ShowPicture("grid.png"), ::testing::ExitedWithCode(kFatalExitStatus),
              "Error: InitGraphics has not been called");
  // The missing file is reported instead of the missing InitGraphics, which shows that loading
  // comes before that check.
  EXPECT_EXIT(ShowPicture("missing.png"), ::testing::ExitedWithCode(kFatalExitStatus),
              "Error: The picture pictures\\\\missing.png could not be loaded\\.");
  // With 72 pixels to the inch on both axes, 3 x 2 pixels come to about 0.042 x 0.028 inches.
  EXPECT_DOUBLE_EQ(MeasurePictureWidth("grid.png"), 3 / 72.0);
  EXPECT_DOUBLE_EQ(MeasurePictureHeight("grid.png"), 2 / 72.0);
}

}  // namespace
