// The graphics library's on-screen window on a private X server: what the
// screen shows, the menu, the clipboard, the save dialog and the mouse.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "graphics/window_thread.h"
#include "pictures/bitmap_file.h"
#include "platform/fltk/fltk_window_backend.h"
#include "platform/message_box.h"
#include "test_files.h"
#include "vx/graphics.h"
#include "window_test_support.h"
#include "xvfb_server.h"

namespace {

using namespace window_test;
using namespace std::chrono_literals;

class OnScreenWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RequestWindowSize(10, 3);
    if (!StartOnScreenGraphics()) GTEST_SKIP() << "Xvfb, xdotool, xwininfo, import or xclip missing";
    top_ = GraphicsTopWindow();
    client_ = GraphicsClientWindow();
    ASSERT_NE(client_, 0u);
    dir_ = FreshTestFolder("window");
    // The save dialog opens in the current folder; names are typed relative
    // to it (typing a '/' makes the dialog change folders as it goes).
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!home_.empty()) std::filesystem::current_path(home_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  // Something with colours in every corner, shown on the screen.
  static void DrawSample() {
    UseColor("Red");
    PositionPen(0.1, 0.1);
    StrokeLine(9.8, 2.8);
    UseColor("Blue");
    PositionPen(1, 1.5);
    StartFilledRegion(0.5);
    StrokeArc(0.8, 0, 360);
    EndFilledRegion();
    UseColor("Green");
    PositionPen(5, 2);
    PutText("Hello, window");
    RefreshDisplay();
  }

  // Picks a menu item with the pointer over the drawing.
  void PickMenuItem(const char* menuKey, const char* itemKey) {
    window_test::PickMenuItem(client_, 5, 5, menuKey, itemKey);
  }

  // Types `text` at the end of the save dialog's name field, which opens
  // holding the current folder's path.
  static void TypeInto(unsigned long window, const std::string& text) {
    RunShell("xdotool mousemove --window " + std::to_string(window) + " 5 5 key End type --delay 40 '" +
             text + "'");
  }

  unsigned long top_ = 0;
  unsigned long client_ = 0;
  std::filesystem::path dir_;
  std::filesystem::path home_;
};

TEST_F(OnScreenWindowTest, WindowHasTheTitleAndExactlyTheClientSize) {
  EXPECT_EQ(NameOf(top_), "Graphics Window");
  std::optional<WindowGeometry> client = GeometryOf(client_);
  ASSERT_TRUE(client);
  EXPECT_EQ(client->width, 720);
  EXPECT_EQ(client->height, 216);
  std::optional<WindowGeometry> top = GeometryOf(top_);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->width, 720);
  EXPECT_EQ(client->y + client->height, top->y + top->height) << "the drawing sits under the menu bar";

  SetGraphicsTitle("A picture [1]");
  EXPECT_TRUE(Eventually([&] { return NameOf(top_) == "A picture [1]"; }));
  EXPECT_EQ(GraphicsTitle(), "A picture [1]");
  // Titles are code page 1252 text: the window manager gets them as UTF-8,
  // the program its own bytes back.
  SetGraphicsTitle(
      "Caf\xe9 \x93"
      "1\x94 \x80");
  EXPECT_TRUE(Eventually([&] { return NameOf(top_) == "Caf\u00e9 \u201c1\u201d \u20ac"; })) << NameOf(top_);
  EXPECT_EQ(GraphicsTitle(),
            "Caf\xe9 \x93"
            "1\x94 \x80");
  SetGraphicsTitle("A picture [1]");
  EXPECT_TRUE(DisplayShowsColor());
}

TEST_F(OnScreenWindowTest, ScreenShowsTheSurfaceAfterRefreshDisplay) {
  DrawSample();
  std::optional<raster::Bitmap> shot = Screenshot(client_);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(*shot == graphics::CopySurfaceBitmap());

  // Drawing alone shows nothing new; the refresh does.
  UseColor("Black");
  PositionPen(0, 0.5);
  StrokeLine(10, 0);
  raster::Bitmap drawn = graphics::CopySurfaceBitmap();
  EXPECT_FALSE(*Screenshot(client_) == drawn);
  RefreshDisplay();
  EXPECT_TRUE(*Screenshot(client_) == drawn);
}

TEST_F(OnScreenWindowTest, CursorItemsMoveTheOneCheckMark) {
  EXPECT_TRUE(platform::fltk::IsFltkMenuItemChecked(graphics::IdCrossCursor));
  struct Step {
    const char* key;
    int checked;
  };
  for (Step step : {Step{"a", graphics::IdArrowCursor}, Step{"a", graphics::IdArrowCursor},
                    Step{"u", graphics::IdUpArrowCursor}, Step{"r", graphics::IdCrossCursor}}) {
    SCOPED_TRACE(step.key);
    PickMenuItem("alt+e", step.key);
    ASSERT_TRUE(Eventually([&] { return platform::fltk::IsFltkMenuItemChecked(step.checked); }));
    for (int id : {graphics::IdArrowCursor, graphics::IdCrossCursor, graphics::IdUpArrowCursor}) {
      EXPECT_EQ(platform::fltk::IsFltkMenuItemChecked(id), id == step.checked) << id;
    }
  }
}

TEST_F(OnScreenWindowTest, CopiedImagePastesAsPngAndBmp) {
  DrawSample();
  raster::Bitmap surface = graphics::CopySurfaceBitmap();
  PickMenuItem("alt+e", "c");
  auto targets = [] { return RunShell("xclip -selection clipboard -t TARGETS -o 2>/dev/null").output; };
  ASSERT_TRUE(Eventually([&] { return targets().find("image/png") != std::string::npos; }));
  EXPECT_NE(targets().find("image/bmp"), std::string::npos);

  CommandResult png = RunShell("xclip -selection clipboard -t image/png -o");
  std::optional<raster::Bitmap> pasted =
      DecodeImage(std::vector<std::uint8_t>(png.output.begin(), png.output.end()));
  ASSERT_TRUE(pasted);
  EXPECT_TRUE(*pasted == surface);

  CommandResult bmp = RunShell("xclip -selection clipboard -t image/bmp -o");
  EXPECT_TRUE(std::vector<std::uint8_t>(bmp.output.begin(), bmp.output.end()) ==
              platform::EncodeBitmapFile(surface));
}

TEST_F(OnScreenWindowTest, SavePictureThroughTheDialogWritesTheSavedBitmap) {
  DrawSample();
  const std::string reference = (dir_ / "reference.bmp").string();
  SaveGraphicsPicture(reference);
  const std::string typed = "picture";  // no extension
  const std::string written = typed + ".bmp";

  auto saveAs = [&](const std::string& name) {
    PickMenuItem("alt+f", "s");
    unsigned long dialog = WaitForWindow("^Save image as bitmap file$");
    ASSERT_NE(dialog, 0u);
    std::this_thread::sleep_for(300ms);
    TypeInto(dialog, name);
    RunShell("xdotool key Return");
  };
  saveAs(typed);
  ASSERT_TRUE(Eventually([&] { return ReadFileBytes(written) == ReadFileBytes(reference); }));

  // The same name again: the question comes, "No" leaves the file alone and
  // the dialog comes back, which is cancelled.
  UseColor("Black");
  PositionPen(0, 1);
  StrokeLine(10, 0);
  RefreshDisplay();
  saveAs(typed);
  unsigned long question = WaitForWindow("^Confirm Save As$");
  ASSERT_NE(question, 0u);
  RunShell("xdotool mousemove --window " + std::to_string(question) + " 5 5 key n");
  unsigned long again = WaitForWindow("^Save image as bitmap file$");
  ASSERT_NE(again, 0u);
  RunShell("xdotool mousemove --window " + std::to_string(again) + " 5 5 key Escape");
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(ReadFileBytes(written) == ReadFileBytes(reference));

  // And "Yes" replaces it with the picture as it is now.
  saveAs(typed);
  question = WaitForWindow("^Confirm Save As$");
  ASSERT_NE(question, 0u);
  RunShell("xdotool mousemove --window " + std::to_string(question) + " 5 5 key y");
  ASSERT_TRUE(Eventually(
      [&] { return ReadFileBytes(written) == platform::EncodeBitmapFile(graphics::CopySurfaceBitmap()); }));
}

TEST_F(OnScreenWindowTest, SaveIntoAFolderThatIsNotThereShowsTheError) {
  DrawSample();
  PickMenuItem("alt+f", "s");
  unsigned long dialog = WaitForWindow("^Save image as bitmap file$");
  ASSERT_NE(dialog, 0u);
  std::this_thread::sleep_for(300ms);
  std::string name = "missing/picture.bmp";
  TypeInto(dialog, name);
  RunShell("xdotool key Return");
  unsigned long box = WaitForWindow("^ZIZar application$");
  ASSERT_NE(box, 0u);
  RunShell("xdotool mousemove --window " + std::to_string(box) + " 5 5 key Return");
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(OnScreenWindowTest, PointerQueriesFollowTheMouse) {
  MoveTo(client_, 36, 72);
  EXPECT_TRUE(Eventually([] { return PointerX() == 0.5 && PointerY() == 2.0; }));
  EXPECT_FALSE(IsPointerPressed());

  RunShell("xdotool mousedown 1");
  EXPECT_TRUE(Eventually([] { return IsPointerPressed(); }));
  MoveTo(client_, 72, 0);
  EXPECT_TRUE(Eventually([] { return PointerX() == 1.0 && PointerY() == 3.0; })) << "drag";
  RunShell("xdotool mouseup 1");
  EXPECT_TRUE(Eventually([] { return !IsPointerPressed(); }));

  std::atomic<bool> pressed{false};
  std::thread waiter([&] {
    AwaitPointerPress();
    pressed = true;
    AwaitPointerRelease();
  });
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(pressed);
  RunShell("xdotool mousedown 1");
  EXPECT_TRUE(Eventually([&] { return pressed.load(); }));
  RunShell("xdotool mouseup 1");
  waiter.join();
}

// A click of a few milliseconds (xdotool's press and release) comes and goes
// before the waiting thread looks at the button: the wait sees it all the
// same. Likewise a release with a new press right after it.
TEST_F(OnScreenWindowTest, QuickClicksEndThePointerWaits) {
  MoveTo(client_, 20, 20);
  for (int click = 0; click < 6; ++click) {
    SCOPED_TRACE(click);
    std::atomic<bool> pressed{false};
    std::thread waiter([&] {
      AwaitPointerPress();
      pressed = true;
    });
    std::this_thread::sleep_for(100ms);
    ASSERT_FALSE(pressed);
    RunShell("xdotool click 1");
    EXPECT_TRUE(Eventually([&] { return pressed.load(); }, 5)) << "the click was lost";
    if (!pressed) RunShell("xdotool mousedown 1 sleep 0.2 mouseup 1");  // let the waiter go
    waiter.join();
  }

  RunShell("xdotool mousedown 1");
  ASSERT_TRUE(Eventually([] { return IsPointerPressed(); }));
  std::atomic<bool> released{false};
  std::thread waiter([&] {
    AwaitPointerRelease();
    released = true;
  });
  std::this_thread::sleep_for(100ms);
  ASSERT_FALSE(released);
  RunShell("xdotool mouseup 1 mousedown 1");
  EXPECT_TRUE(Eventually([&] { return released.load(); }, 5)) << "the release was lost";
  RunShell("xdotool mouseup 1");
  waiter.join();
}

TEST_F(OnScreenWindowTest, BoxesFromOtherThreadsTakeTurnsOnTheWindowThread) {
  platform::MessageBoxStyle style;
  style.icon = platform::MessageBoxIcon::Information;
  // Boxes that the person asked for: the test's own streams are pipes.
  std::thread first([&] {
    platform::AnsweringThePerson asked;
    platform::ShowMessageBox("one", "First box", style);
  });
  unsigned long box = WaitForWindow("^First box$");
  ASSERT_NE(box, 0u);
  std::thread second([&] {
    platform::AnsweringThePerson asked;
    platform::ShowMessageBox("two", "Second box", style);
  });
  EXPECT_EQ(WaitForWindow("^Second box$", 0.5), 0u);
  // The window keeps answering while a box is open.
  UseColor("Black");
  PositionPen(0, 1);
  StrokeLine(10, 0);
  RefreshDisplay();
  EXPECT_TRUE(*Screenshot(client_) == graphics::CopySurfaceBitmap());
  RunShell("xdotool mousemove --window " + std::to_string(box) + " 20 20 key Return");
  first.join();
  unsigned long next = WaitForWindow("^Second box$");
  ASSERT_NE(next, 0u);
  RunShell("xdotool mousemove --window " + std::to_string(next) + " 20 20 key Return");
  second.join();
}

TEST_F(OnScreenWindowTest, TypedKeysChangeNothing) {
  DrawSample();
  raster::Bitmap before = graphics::CopySurfaceBitmap();
  MoveTo(client_, 10, 10);
  RunShell("xdotool type 'hello' && xdotool key Escape Return BackSpace");
  std::this_thread::sleep_for(300ms);
  RefreshDisplay();
  EXPECT_TRUE(graphics::CopySurfaceBitmap() == before);
  EXPECT_EQ(GraphicsTopWindow(), top_) << "Escape does not close the window";
  EXPECT_TRUE(*Screenshot(client_) == before);
}

}  // namespace
