// Every public operation from several threads at once. Run under
// ThreadSanitizer (label "threads") it shows any access the library's locks
// leave unguarded; in every build it shows that the drawing stays whole.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "core_test_support.h"
#include "picture_formats.h"
#include "test_files.h"
#include "test_paths.h"
#include "vx/support.h"

namespace {

namespace fs = std::filesystem;

// The picture the threads show: a PNG, or the same grid as a bitmap file
// where this build decodes no PNG.
const std::string& GridPicture() {
  static const std::string name = LibraryPictureFormatsMissing().empty() ? "grid.png" : "grid.bmp";
  return name;
}

// A folder with the grid picture, the current directory while it lives.
class PictureFolder {
 public:
  PictureFolder() : old_(fs::current_path()) {
    dir_ = FreshTestFolder("graphics_threads");
    fs::create_directories(dir_ / "pictures");
    fs::copy_file(SourceTree() / "tests/pictures/samples" / GridPicture(), dir_ / "pictures" / GridPicture());
    fs::current_path(dir_);
  }
  ~PictureFolder() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

 private:
  fs::path old_, dir_;
};

constexpr int kThreads = 4;
constexpr int kRounds = 24;

// What one thread does in one round. A filled region's outline belongs to
// the one thread that traces it, and a repeated InitGraphics resets the
// region and the saved states: those run alone (`turns` held exclusively);
// everything that moves the pen, writes text or saves states runs beside
// the other threads (`turns` shared). Colours, flushes, pauses and queries
// run with no turn at all.
void Round(int thread, int round, std::shared_mutex& turns) {
  const std::string colour = "Thread " + std::to_string(thread);
  DefineColor(colour, thread / 4.0, round / double(kRounds), 0.5);
  UseColor(colour);
  UseCustomColor(0.2, 0.4, thread / 4.0);
  UseColor(round % 2 ? "Blue" : colour);
  EXPECT_FALSE(CurrentColorName().empty());
  {
    std::shared_lock<std::shared_mutex> beside(turns);
    SaveGraphicsState();
    EnableXORMode(round % 3 == 0);
    IsXORModeEnabled();
    IsEraseModeEnabled();
    const double x = 0.2 + thread * 1.5, y = 0.3 + (round % 6) * 0.6;
    PositionPen(x, y);
    StrokeLine(1.2, 0.4);
    StrokeArc(0.3, 0, 270);
    StrokeEllipseArc(0.4, 0.2, 90, -180);
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    SelectTypeface(faces[(thread + round) % 3]);
    SelectTextSize(10 + (round % 5) * 4);
    SelectTextStyle(round % 4);
    PositionPen(x, y + 0.2);
    PutText("Threads " + std::to_string(round));
    EXPECT_GT(MeasureText("width"), 0);
    TypefaceAscent();
    TypefaceDescent();
    TypefaceLineHeight();
    CurrentTypeface();
    CurrentTextSize();
    CurrentTextStyle();
    PositionPen(x + 0.5, y);
    ShowPicture(GridPicture());
    EXPECT_GT(MeasurePictureWidth(GridPicture()), 0);
    MeasurePictureHeight(GridPicture());
    PenX();
    PenY();
    RestoreGraphicsState();
  }
  if (round % kThreads == thread) {
    std::unique_lock<std::shared_mutex> alone(turns);
    if (round == thread) InitGraphics();
    StartFilledRegion(0.5);
    PositionPen(0.5 + thread, 0.5);
    StrokeLine(0.8, 0);
    StrokeArc(0.4, 0, 180);
    StrokeLine(0, -0.4);
    EndFilledRegion();
  }
  RefreshDisplay();
  Pause(0);
  AwaitPointerRelease();  // no button is down: returns at once
  PointerX();
  PointerY();
  IsPointerPressed();
  DisplayShowsColor();
  DrawingWidth();
  DrawingHeight();
  DesktopWidthInches();
  DesktopHeightInches();
  SetGraphicsTitle(colour);
  EXPECT_FALSE(GraphicsTitle().empty());
}

}  // namespace

TEST(Threads, EveryOperationFromSeveralThreadsAtOnce) {
  PictureFolder folder;
  coretest::Start();
  std::shared_mutex turns;
  // MinGW's threads library sets up a lock made with its static initializer
  // at first use, and two threads that first use it at once may both get
  // it: it is used once here, before the threads start.
  { std::unique_lock<std::shared_mutex> settle(turns); }
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([thread, &turns] {
      for (int round = 0; round < kRounds; ++round) Round(thread, round, turns);
    });
  }
  // The window thread keeps painting what the threads draw.
  for (int i = 0; i < 20; ++i) graphics::FlushChanges();
  for (std::thread& thread : threads) thread.join();

  RefreshDisplay();
  EXPECT_EQ(platform::OffScreenScreen(), coretest::Surface());
  const std::vector<std::string> names = graphics::testing::ColorNames();
  const std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size()) << "each colour defined once";
  EXPECT_EQ(names.size(), 14u + 1u + kThreads);  // the standard ones, the custom one, one a thread
  EXPECT_EQ(graphics::testing::SavedStateDepth(), 0u);
  EXPECT_EQ(graphics::testing::RegionStateNow(), graphics::NoRegion);
}

// The program ends (main returns, or a fatal error) while another thread is
// inside the text operations, each selecting a size not seen before so that
// new glyphs keep entering the shared glyph store: what the exit tears down
// must not be what that thread still uses.
TEST(Threads, ProgramEndsWhileAnotherThreadWritesText) {
  struct Ending {
    const char* name;
    void (*end)();
    int status;
  };
  const Ending endings[] = {
      {"main returns", [] { std::exit(0); }, 0},
      {"fatal error", [] { FatalError("ending"); }, kFatalExitStatus},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    EXPECT_EXIT(
        {
          coretest::Start();
          static std::atomic<int> written{0};
          std::thread writer([] {
            for (int i = 0;; ++i) {
              SelectTextSize(6 + i % 300);
              PositionPen(0.1, 2);
              PutText("exit " + std::to_string(i));
              ++written;
            }
          });
          writer.detach();
          while (written.load() < 20) std::this_thread::yield();
          ending.end();
        },
        ::testing::ExitedWithCode(ending.status), "");
  }
}
