/*
 * Exercises the graphics window against an off-screen platform: size, placement, titles, flushing,
 * pointer, menu and tear-down. A typical test starts the library, draws with the public calls or
 * posts messages as a user's input would, then compares the drawing surface with the off-screen
 * screen, which takes over the drawing at a repaint. Posted messages are handled on the window
 * thread, so a test waits, by a probe message or a blocking pointer call, before it checks their
 * effect. Calls expected to end the program run in death-test children, where the exit status and
 * error text can be matched.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core_test_support.h"
#include "pictures/bitmap_file.h"
#include "pictures/picture_encoder.h"
#include "platform/console_reads.h"
#include "test_files.h"

using coretest::Start;
using coretest::Surface;

namespace {

// Waits up to two seconds for `condition`.
template <typename Condition>
bool Eventually(Condition condition) {
  // The condition is tested before the deadline in each turn, so one that already holds costs no
  // sleep, and one that turns true during the last sleep still counts.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// ASSERT_TRUE leaves only this helper: after a refused post the calling test runs on, with the
// failure recorded.
void PostCommand(int id) {
  platform::WindowMessage command;
  command.kind = platform::WindowMessageKind::Command;
  command.command = id;
  ASSERT_TRUE(platform::PostOffScreenInput(command));
}

// Sends nothing but waits until the window thread has taken every message
// posted before.
void AfterPostedInput() {
  // Each call takes a new mark (0x7001, then 0x7002), so the row left by an earlier probe cannot
  // satisfy the wait. Once the pointer row equals the mark, the commands posted ahead of it have
  // been taken. The pointer stays at that row afterwards, so a test that checks the pointer
  // position must post its own mouse message later.
  static int probes = 0;
  int mark = 0x7000 + ++probes;
  platform::WindowMessage probe;
  probe.kind = platform::WindowMessageKind::Mouse;
  probe.mouseY = mark;
  ASSERT_TRUE(platform::PostOffScreenInput(probe));
  ASSERT_TRUE(Eventually([mark] { return graphics::testing::PointerRow() == mark; }));
}

}  // namespace

// One desktop and one requested size in inches, with the pixels and the scale the window must come
// out with.
struct WindowSizeCase {
  platform::ScreenSize desktop;
  double widthInches, heightInches;
  int clientWidth, clientHeight;
  double pixelsPerInch;
};

class WindowSize : public testing::TestWithParam<WindowSizeCase> {};

// The desktop size has to be set before Start, which fits the window to it. A small desktop lowers
// the pixels per inch, equally on both axes, while the drawing keeps the inches that were asked
// for.
TEST_P(WindowSize, FitsTheRequestToTheDesktop) {
  const WindowSizeCase& c = GetParam();
  platform::SetOffScreenDesktopSize(c.desktop);
  Start(c.widthInches, c.heightInches);
  EXPECT_EQ(Surface().width(), c.clientWidth);
  EXPECT_EQ(Surface().height(), c.clientHeight);
  EXPECT_EQ(platform::OffScreenScreen()->width(), c.clientWidth);
  EXPECT_DOUBLE_EQ(graphics::testing::PixelsPerInchX(), c.pixelsPerInch);
  EXPECT_DOUBLE_EQ(graphics::testing::PixelsPerInchY(), c.pixelsPerInch);
  EXPECT_DOUBLE_EQ(DrawingWidth(), c.widthInches);
  RequestWindowSize(1, 1);  // too late: nothing changes
  EXPECT_DOUBLE_EQ(DrawingWidth(), c.widthInches);
}

// The scale is 72 pixels per inch where the request fits: 10 by 3 inches give 720 by 216. On 640
// by 480, a width of 10 inches gets 605 pixels, so the scale falls to 605 / 10 = 60.5 and 4 inches
// take 242 rows. In the last case 333 / 6 = 55.5, and 4 inches take 222 columns.
INSTANTIATE_TEST_SUITE_P(Desktops, WindowSize,
                         testing::Values(WindowSizeCase{{1920, 1080}, 10, 3, 720, 216, 72},
                                         WindowSizeCase{{1024, 768}, 7, 4, 504, 288, 72},
                                         WindowSizeCase{{640, 480}, 10, 4, 605, 242, 60.5},
                                         // Height is the tighter side: 333 / 72 of 6 inches.
                                         WindowSizeCase{{640, 480}, 4, 6, 222, 333, 55.5}),
                         [](const testing::TestParamInfo<WindowSizeCase>& param) {
                           // GoogleTest needs a distinct name for each case, and 640x480 occurs
                           // twice, so the inches are part of it: "640x480_10by4inches". The casts
                           // drop fractions, so two requests on one desktop that differ only after
                           // the decimal point would clash.
                           const WindowSizeCase& c = param.param;
                           return std::to_string(c.desktop.width) + "x" + std::to_string(c.desktop.height) +
                                  "_" + std::to_string(static_cast<int>(c.widthInches)) + "by" +
                                  std::to_string(static_cast<int>(c.heightInches)) + "inches";
                         });

// A size that is no positive number of inches is refused; a positive one
// of less than a pixel still gets a pixel.
TEST(WindowSizeRequest, RefusesSizesThatAreNotPositiveNumbers) {
  coretest::UseThreadSafeDeathTests();
  // Each pair has one bad side, so width and height are each shown to be checked alone. NaN
  // compares false with everything and would slip past a plain "less than or equal to zero" test;
  // positive infinity would pass it too.
  const double sizes[][2] = {
      {0, 4},        {7, 0},         {-3, 4},       {7, -0.5}, {std::nan(""), 4}, {7, std::nan("")},
      {INFINITY, 4}, {7, -INFINITY}, {-INFINITY, 4}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    EXPECT_EXIT(RequestWindowSize(size[0], size[1]), testing::ExitedWithCode(kFatalExitStatus),
                "^Error: RequestWindowSize: Width and height must be positive numbers of inches\n$");
  }
  // At 72 pixels per inch, 0.001 inch is 0.072 of a pixel, and 1e-300 is far less. Both sides are
  // raised to one pixel, yet the width in inches stays as requested.
  Start(0.001, 1e-300);
  EXPECT_EQ(Surface().width(), 1);
  EXPECT_EQ(Surface().height(), 1);
  EXPECT_DOUBLE_EQ(DrawingWidth(), 0.001);
}

TEST(Placement, PutsTheWindowAboveTheConsoleAndKeepsBothOnTheScreen) {
  using platform::ScreenBox;
  // Room above the console: the bottom edge ends one pixel above it.
  auto placed = graphics::PlaceAboveConsole({10, 2, 514, 290}, {100, 400, 700, 700}, 1920);
  // The first box is 504 wide and 288 high (514 - 10, 290 - 2); its own position does not show in
  // the result. The left edge comes from the console, and the bottom value 400 is exclusive: the
  // last row is 399.
  EXPECT_EQ(placed.graphicsBox.left, 100);
  EXPECT_EQ(placed.graphicsBox.top, 400 - 288);
  EXPECT_EQ(placed.graphicsBox.bottom, 400);
  EXPECT_EQ(placed.consoleBox.top, 400);
  // Too tall: the window goes to row 0 and the console moves down.
  placed = graphics::PlaceAboveConsole({10, 2, 514, 290}, {100, 50, 700, 350}, 1920);
  // The window needs 288 rows and only 50 lie above the console, so the console moves down by the
  // missing 238 and keeps its height.
  EXPECT_EQ(placed.graphicsBox.top, 0);
  EXPECT_EQ(placed.consoleBox.top, 50 + 238);
  EXPECT_EQ(placed.consoleBox.bottom, 350 + 238);
  // Past the right edge: both move left by the excess.
  placed = graphics::PlaceAboveConsole({10, 2, 514, 290}, {1600, 400, 1900, 700}, 1920);
  // Starting at 1600, the window would end at 1600 + 504 = 2104, which is 184 past the screen.
  // Both boxes move left by that much, to 1416.
  EXPECT_EQ(placed.graphicsBox.right, 1920);
  EXPECT_EQ(placed.graphicsBox.left, 1416);
  EXPECT_EQ(placed.consoleBox.left, 1416);
}

TEST(InitGraphics, SecondCallErasesAndResetsButKeepsTheWindow) {
  Start();
  const platform::WindowBackend* window = graphics::testing::Window();
  PositionPen(1, 1);
  StrokeLine(2, 2);
  EnableXORMode(true);
  InitGraphics();
  EXPECT_EQ(graphics::testing::Window(), window);
  // The second call has to clear the screen as well as the surface: no RefreshDisplay comes
  // between it and these checks.
  EXPECT_TRUE(coretest::Inked(Surface()).empty());
  EXPECT_TRUE(coretest::Inked(*platform::OffScreenScreen()).empty());
  EXPECT_FALSE(IsXORModeEnabled());
  EXPECT_DOUBLE_EQ(PenX(), 0);
}

TEST(InitGraphics, RequiresTheConsoleHostAndGuardsEveryOperation) {
  programInstance = nullptr;
  EXPECT_EXIT(InitGraphics(), testing::ExitedWithCode(kFatalExitStatus),
              "^Error: VX Libraries were not initialized properly.\n\nMost likely, you created "
              "your project as \"Win32 Console Application\" instead of \"Win32 Application\".  "
              "You must use \"Win32 Application\" for ZIZar programs.\n$");
  // Lambdas without captures convert to plain function pointers, so operations with different
  // parameters and results fit one array. An operation is covered by this test only if it has an
  // entry here.
  void (*const guarded[])() = {
      [] { RefreshDisplay(); },
      [] { PointerX(); },
      [] { PointerY(); },
      [] { IsPointerPressed(); },
      [] { AwaitPointerPress(); },
      [] { AwaitPointerRelease(); },
      [] { DisplayShowsColor(); },
      [] { PositionPen(0, 0); },
      [] { StrokeLine(1, 1); },
      [] { StrokeArc(1, 0, 90); },
      [] { StrokeEllipseArc(1, 1, 0, 90); },
      [] { PenX(); },
      [] { PenY(); },
      [] { DrawingWidth(); },
      [] { DrawingHeight(); },
      [] { StartFilledRegion(0.5); },
      [] { EndFilledRegion(); },
      [] { EnableEraseMode(false); },
      [] { IsEraseModeEnabled(); },
      [] { EnableXORMode(false); },
      [] { IsXORModeEnabled(); },
      [] { DefineColor("x", 0, 0, 0); },
      [] { UseColor("Black"); },
      [] { CurrentColorName(); },
      [] { UseCustomColor(0, 0, 0); },
      [] { SaveGraphicsState(); },
      [] { RestoreGraphicsState(); },
      [] { SaveGraphicsPicture("x.bmp"); },
      [] { QuitGraphics(); },
  };
  // Each operation runs in a child process of its own, because the expected result is the end of
  // that process. One entry therefore leaves no state behind for the next.
  for (auto operation : guarded) {
    EXPECT_EXIT(operation(), testing::ExitedWithCode(kFatalExitStatus),
                "^Error: InitGraphics has not been called\n$");
  }
}

TEST(InitGraphics, QueriesThatWorkBeforeTheLibraryStarts) {
  // At 72 pixels per inch this desktop measures 1440 / 72 = 20 by 900 / 72 = 12.5 inches. The
  // answers must hold without a started library and with DISPLAY removed.
  platform::SetOffScreenDesktopSize({1440, 900});
  RemoveEnvironmentEntry("DISPLAY");
  EXPECT_DOUBLE_EQ(NominalResolution(), 72);
  EXPECT_DOUBLE_EQ(DesktopWidthInches(), 20);
  EXPECT_DOUBLE_EQ(DesktopHeightInches(), 12.5);
  SetGraphicsTitle("Early");
  EXPECT_EQ(GraphicsTitle(), "Early");
  // Between and after two starts they answer the same.
  Start(DesktopWidthInches() / 2, DesktopHeightInches() / 2);
  EXPECT_DOUBLE_EQ(DesktopWidthInches(), 20);
  InitGraphics();
  EXPECT_DOUBLE_EQ(DesktopHeightInches(), 12.5);
  // Half the desktop width is 10 inches, which at 72 pixels per inch makes 720 columns.
  EXPECT_EQ(Surface().width(), 720);
}

TEST(Titles, WindowTitleIsReplacedAtCreationAndFollowsLaterChanges) {
  SetGraphicsTitle("Set before");
  Start();
  // Creating the window overwrites a title set earlier, so a program that wants its own title has
  // to set it after the start.
  EXPECT_EQ(GraphicsTitle(), "Graphics Window");
  EXPECT_EQ(platform::OffScreenTitle(), "Graphics Window");
  // The explicit length 12 (7 letters, the null, 4 letters) keeps the null inside the string; a
  // plain literal would stop before it. Both the stored title and the window's must end there.
  SetGraphicsTitle(std::string("Drawing\0tail", 12));
  EXPECT_EQ(GraphicsTitle(), "Drawing");
  EXPECT_EQ(platform::OffScreenTitle(), "Drawing");
}

TEST(Titles, ExitPromptTitlesTheWindowAndCleanUpTearsItDown) {
  Start();
  ASSERT_TRUE(StandardInputFromNothing());
  PromptForExit();  // input has ended, so it returns at once
  EXPECT_EQ(GraphicsTitle(), "Press [Enter] to exit");
  EXPECT_EQ(platform::OffScreenTitle(), "Press [Enter] to exit");

  auto started = std::chrono::steady_clock::now();
  // Capturing standard output keeps whatever the closing prints out of the test's own output; the
  // text is dropped.
  testing::internal::CaptureStdout();
  CloseConsoleHost();
  testing::internal::GetCapturedStdout();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  // The window is gone: flushes and drawing still return.
  PositionPen(1, 1);
  StrokeLine(1, 0);
  RefreshDisplay();
  SetGraphicsTitle("After");
  // The platform still reports the last title the window had, which shows that a change after the
  // tear-down no longer reaches it.
  EXPECT_EQ(platform::OffScreenTitle(), "Press [Enter] to exit");
}

TEST(Flush, NothingIsShownUntilTheFlushWhichReturnsAfterTheRepaint) {
  Start();
  PositionPen(1, 1);
  StrokeLine(2, 1);
  EXPECT_TRUE(coretest::Inked(*platform::OffScreenScreen()).empty());
  EXPECT_TRUE(graphics::testing::ChangesPending());
  RefreshDisplay();
  // No wait stands between the flush and this comparison: RefreshDisplay may return only when the
  // repaint is done.
  EXPECT_EQ(platform::OffScreenScreen(), Surface());
  EXPECT_FALSE(graphics::testing::ChangesPending());
  EXPECT_TRUE(coretest::Pending().empty());
}

TEST(Flush, WithNothingPendingRepaintsTheWholeWindow) {
  Start();
  // These pixels change without being recorded as a pending change. A flush that painted just the
  // recorded area would leave the block off the screen, so the comparison passes only with a full
  // repaint.
  graphics::testing::FillSurfaceUnmarked({400, 10, 410, 20}, raster::kBlack);
  RefreshDisplay();
  EXPECT_EQ(platform::OffScreenScreen(), Surface());
}

TEST(Flush, FromAThirdThreadRepaintsThroughTheWindowThread) {
  Start();
  PositionPen(1, 1);
  StrokeLine(3, 0);
  std::thread other([] { graphics::FlushChanges(); });
  other.join();
  EXPECT_EQ(platform::OffScreenScreen(), Surface());
}

TEST(Flush, WindowThreadShowsTheDrawingWhileTheProgramWaitsAtTheConsole) {
  Start();
  ASSERT_TRUE(StandardInputFromSilentPipe());  // nothing will arrive
  PositionPen(1, 1);
  StrokeLine(2, 1);
  // Not waiting at the console: the drawing stays unshown.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  // The sleep above gives the window thread time to paint too early; without it this check could
  // pass merely because the thread had not run yet.
  EXPECT_TRUE(coretest::Inked(*platform::OffScreenScreen()).empty());
  {
    // The scope marks the program as waiting at the console for as long as it lives, without a
    // real read. Nothing here calls a flush, so the pending change can only be cleared by the
    // window thread.
    platform::ConsoleReadScope waiting;
    EXPECT_TRUE(Eventually([] { return !graphics::testing::ChangesPending(); }));
  }
  EXPECT_EQ(platform::OffScreenScreen(), Surface());
}

TEST(Flush, DrawingWhileTheWindowPaintsIsRaceFree) {
  Start();
  std::atomic<bool> drawing{true};
  std::thread flusher([&] {
    while (drawing) graphics::FlushChanges();
  });
  for (int i = 0; i < 2000; ++i) {
    PositionPen(0.001 * i, 0);
    StrokeLine(1, 4);
  }
  // The flag must fall before the join, or the flusher would loop for ever. Lines drawn after its
  // last flush may still be pending, so one more refresh comes before the comparison.
  drawing = false;
  flusher.join();
  RefreshDisplay();
  EXPECT_EQ(platform::OffScreenScreen(), Surface());
}

TEST(Pointer, FollowsTheWindowsMouseMessages) {
  Start();
  EXPECT_FALSE(IsPointerPressed());
  AwaitPointerRelease();  // no button down: returns at once
  platform::WindowMessage mouse;
  mouse.kind = platform::WindowMessageKind::Mouse;
  mouse.mouseX = 72;
  mouse.mouseY = 0;
  mouse.buttons = platform::kMiddleButton;
  ASSERT_TRUE(platform::PostOffScreenInput(mouse));
  // This returns only once the window thread has taken the press, so no probe message is needed
  // before the checks below.
  AwaitPointerPress();
  EXPECT_TRUE(IsPointerPressed());
  // Pixel rows count down from the top while inches count up from the bottom: x is 72 / 72 = 1,
  // row 0 is the full height of 4 inches, and row 288 is 4 - 288 / 72 = 0.
  EXPECT_DOUBLE_EQ(PointerX(), 1);
  EXPECT_DOUBLE_EQ(PointerY(), 4);  // the top row
  mouse.mouseY = 288;
  mouse.buttons = 0x04;  // neither left, right nor middle
  ASSERT_TRUE(platform::PostOffScreenInput(mouse));
  AwaitPointerRelease();
  EXPECT_DOUBLE_EQ(PointerY(), 0);
  EXPECT_TRUE(DisplayShowsColor());
}

TEST(Pointer, WithoutADisplayAPressWaitEndsTheProgramAndAReleaseWaitReturns) {
  coretest::UseThreadSafeDeathTests();
  Start();  // no display: nothing can ever press a button
  AwaitPointerRelease();
  // A wait that hangs is ended after 10 s, which then fails the test.
  EXPECT_EXIT(
      {
        EndProcessAfter(10);
        AwaitPointerPress();
      },
      testing::ExitedWithCode(kFatalExitStatus),
      "^Error: AwaitPointerPress cannot wait without a display: there is no pointer to press.\n$");
}

TEST(Menu, CursorItemsMoveTheOneCheckMark) {
  Start();
  EXPECT_TRUE(platform::IsOffScreenMenuItemChecked(graphics::IdCrossCursor));
  PostCommand(graphics::IdArrowCursor);
  // The same item is chosen twice on purpose: it must stay checked, where a simple toggle would
  // clear it.
  PostCommand(graphics::IdArrowCursor);
  AfterPostedInput();
  EXPECT_EQ(platform::OffScreenCursor(), platform::CursorShape::Arrow);
  EXPECT_TRUE(platform::IsOffScreenMenuItemChecked(graphics::IdArrowCursor));
  EXPECT_FALSE(platform::IsOffScreenMenuItemChecked(graphics::IdCrossCursor));
  PostCommand(graphics::IdUpArrowCursor);
  AfterPostedInput();
  EXPECT_EQ(platform::OffScreenCursor(), platform::CursorShape::UpArrow);
  EXPECT_FALSE(platform::IsOffScreenMenuItemChecked(graphics::IdArrowCursor));
  EXPECT_TRUE(platform::IsOffScreenMenuItemChecked(graphics::IdUpArrowCursor));
}

TEST(Menu, BarHasTheItemsAndIdsInOrder) {
  platform::MenuBar bar = graphics::BuildGraphicsMenu();
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_EQ(bar[0].title, "&File");
  EXPECT_EQ(bar[1].title, "&Edit");
  EXPECT_EQ(bar[2].title, "&Help");
  // The three menus are flattened into one list, so a single comparison covers texts, ids and
  // order. Separators appear as an empty text with id 0. The expected ids are written as numbers,
  // so renumbering the constants fails the test.
  std::vector<std::pair<std::string, int>> items;
  for (const auto& menu : bar)
    for (const auto& item : menu.items) items.push_back({item.text, item.id});
  EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{{"&Save picture...", 320},
                                                             {"", 0},
                                                             {"E&xit", 323},
                                                             {"&Copy image to clipboard", 360},
                                                             {"", 0},
                                                             {"Use &arrow cursor", 361},
                                                             {"Use c&ross cursor", 362},
                                                             {"Use &up arrow cursor", 363},
                                                             {"&About VX Libraries...", 424},
                                                             {"&System and environment info...", 425}}));
}

TEST(Menu, SaveCopyAndTypedCharacters) {
  Start(505 / 72.0, 1);
  UseColor("Violet");
  PositionPen(0, 0.5);
  StrokeLine(7, 0.4);
  std::string chosen = testing::TempDir() + "chosen.bmp";
  std::string direct = testing::TempDir() + "direct.bmp";
  // A file left by an earlier run would make the cancelled save below look as if it had written
  // one.
  std::remove(chosen.c_str());

  platform::SetOffScreenSaveFileAnswer(std::nullopt);  // cancelled: nothing written
  PostCommand(graphics::IdSavePicture);
  AfterPostedInput();
  EXPECT_FALSE(std::filesystem::exists(chosen));

  platform::SetOffScreenSaveFileAnswer(chosen);
  PostCommand(graphics::IdSavePicture);
  AfterPostedInput();
  SaveGraphicsPicture(direct);
  EXPECT_EQ(ReadFileBytes(chosen), ReadFileBytes(direct));
  // Bitmap rows are padded to a multiple of four bytes: 505 pixels of 3 bytes make 1515, stored as
  // 1516. The odd width chosen at the start brings this padding into the check, and one inch gives
  // the 72 rows.
  EXPECT_EQ(ReadFileBytes(direct).size(), 58u + 1516u * 72u);

  PostCommand(graphics::IdCopyImage);
  platform::WindowMessage typed;
  typed.kind = platform::WindowMessageKind::Character;
  typed.character = 'x';
  ASSERT_TRUE(platform::PostOffScreenInput(typed));
  AfterPostedInput();
  EXPECT_EQ(platform::OffScreenClipboard(), Surface());

  platform::SetOffScreenSaveFileAnswer("/nonexistent-folder/picture.bmp");
  // Capturing starts before the command is posted, because the window thread may report the error
  // at any time after that. A failed save from the menu is reported and the program goes on,
  // whereas SaveGraphicsPicture ends it.
  testing::internal::CaptureStderr();
  PostCommand(graphics::IdSavePicture);
  AfterPostedInput();
  std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("Error writing to file."), std::string::npos) << shown;
}

// The Save picture command and SaveGraphicsPicture write a PNG for a name
// that ends in .png, in any letter case, and a bitmap file for any other.
TEST(Menu, SavedPicturesArePngWhenTheNameEndsInPng) {
  Start(2, 1);
  UseColor("Red");
  PositionPen(0.2, 0.2);
  StrokeLine(1.5, 0.6);
  const struct {
    const char* name;
    platform::PictureFileFormat format;
  } cases[] = {{"saved.png", platform::PictureFileFormat::Png},
               {"saved.PNG", platform::PictureFileFormat::Png},
               {"saved.bmp", platform::PictureFileFormat::Bitmap},
               {"saved.png.bmp", platform::PictureFileFormat::Bitmap}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The prefixes go in front, so both files keep the ending under test. "saved.png.bmp" shows
    // that only the end of the name decides the format.
    const std::string chosen = testing::TempDir() + "chosen-" + c.name;
    const std::string direct = testing::TempDir() + "direct-" + c.name;
    platform::SetOffScreenSaveFileAnswer(chosen);
    PostCommand(graphics::IdSavePicture);
    AfterPostedInput();
    SaveGraphicsPicture(direct);
    const std::vector<std::uint8_t> expected = platform::EncodePictureFile(Surface(), c.format);
    EXPECT_EQ(ReadFileBytes(chosen), expected);
    EXPECT_EQ(ReadFileBytes(direct), expected);
    std::remove(chosen.c_str());
    std::remove(direct.c_str());
  }
}

TEST(TearDown, ExitCommandAndQuitGraphicsEndWithStatusOne) {
  coretest::UseThreadSafeDeathTests();
  // The command is handled on the window thread, so the child sleeps to give it time to end the
  // process. If it does not, the child runs out of the block and the death test fails.
  EXPECT_EXIT(
      {
        Start();
        PostCommand(graphics::IdExit);
        std::this_thread::sleep_for(std::chrono::seconds(10));
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        Start();
        QuitGraphics();
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        Start();
        SaveGraphicsPicture("/nonexistent-folder/x.bmp");
      },
      testing::ExitedWithCode(kFatalExitStatus),
      "^Error: SaveGraphicsPicture: cannot write the file /nonexistent-folder/x.bmp.\n$");
}

TEST(TearDown, DestroyWithoutInitGraphicsWaitsForNothing) {
  auto started = std::chrono::steady_clock::now();
  // With no window started there is nothing to wait for, and a second call must be just as
  // harmless. The 100 ms bound catches a timed wait in either call.
  graphics::DestroyGraphics();
  graphics::DestroyGraphics();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
}
