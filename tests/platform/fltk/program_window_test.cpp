// A program on the library with the on-screen window, end to end: how it
// ends (Exit, QuitGraphics, the exit prompt; a fatal error's box is
// box_rule_test.cpp's).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/display_lost.h"
#include "probe_process.h"
#include "window_test_support.h"
#include "xvfb_server.h"

namespace {

using namespace window_test;
using namespace std::chrono_literals;

class ProgramWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTools({"xdotool", "xwininfo", "setsid"}) || !SharedXvfb())
      GTEST_SKIP() << "Xvfb, xdotool or setsid missing";
  }

  // The probe's graphics window, found by its title.
  static unsigned long ProbeWindow(const std::string& title = "Graphics Window") {
    // WaitForWindow takes a pattern, so the title's special characters are escaped: "Press [Enter]
    // to exit" becomes "Press \[Enter\] to exit". Unescaped, the brackets would stand for a single
    // character out of "Enter".
    std::string pattern;
    for (char c : title) {
      if (std::string("[]().*+?^$\\|").find(c) != std::string::npos) pattern += '\\';
      pattern += c;
    }
    return WaitForWindow("^" + pattern + "$");
  }

  // Each test gets a new fixture, so when an assertion leaves a test early, this member's
  // destructor kills the probe that is still running.
  ProbeProcess probe_;
};

TEST_F(ProgramWindowTest, ExitCommandEndsTheProgramWithStatusOne) {
  ASSERT_TRUE(probe_.Start("wait"));
  ASSERT_TRUE(probe_.WaitUntilReady());
  unsigned long window = ProbeWindow();
  ASSERT_NE(window, 0u);
  PickMenuItem(window, 100, 100, "alt+f", "x");
  EXPECT_EQ(probe_.Wait(), 1);
  EXPECT_EQ(WaitForWindow("^ZIZAR$", 0.2), 0u) << "the tear-down did not wait for itself";
}

// The X server going away is no File > Exit: its own message and status.
TEST_F(ProgramWindowTest, ALostDisplayEndsTheProgramWithItsOwnStatusAndMessage) {
  // Copied into a string because the pointer from getenv need not stay valid once the variable is
  // changed.
  const std::string shared = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  {
    XvfbServer doomed;
    ASSERT_TRUE(doomed.Start(640, 480));
    ASSERT_TRUE(probe_.Start("lost"));
    // The result is kept and asserted only after DISPLAY is put back; a failure here would
    // otherwise leave the later tests pointing at the server that is about to go.
    const bool ready = probe_.WaitUntilReady();
    ::setenv("DISPLAY", shared.c_str(), 1);
    ASSERT_TRUE(ready);
    ::kill(doomed.Pid(), SIGKILL);
    EXPECT_EQ(probe_.Wait(), platform::kDisplayLostStatus);
  }
  EXPECT_NE(probe_.Output().find("Error: the display was lost\n"), std::string::npos) << probe_.Output();
}

TEST_F(ProgramWindowTest, QuitGraphicsEndsTheProgramWithStatusOne) {
  ASSERT_TRUE(probe_.Start("quit"));
  EXPECT_EQ(probe_.Wait(), 1);
  // Wait collects output as well, so this looks at what the probe printed up to its end, not just
  // at what came before the call.
  EXPECT_EQ(probe_.Output().find("ready"), std::string::npos);
}

TEST_F(ProgramWindowTest, WindowTitleAsksForEnterAtTheExitPrompt) {
  ASSERT_TRUE(probe_.Start("end"));
  ASSERT_TRUE(probe_.WaitUntilReady());
  EXPECT_NE(ProbeWindow("Press [Enter] to exit"), 0u);
  // The newline goes down the probe's standard input and answers the prompt. This ending gives
  // status 0, unlike the 1 of File > Exit and QuitGraphics.
  probe_.WriteInput("\n");
  EXPECT_EQ(probe_.Wait(), 0);
}

// A stand-in for the terminal's window: a plain X window that the test
// maps at a known place and names in $WINDOWID for the probe.
class ConsoleStandIn {
 public:
  ConsoleStandIn(int x, int y, int w, int h) {
    display_ = XOpenDisplay(nullptr);
    // Without a display window_ stays 0, which the test checks through Id() before it starts a
    // probe.
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(w),
                                  static_cast<unsigned>(h), 0, 0, 0xFFFFFF);
    XMapWindow(display_, window_);
    // Xlib buffers requests. The sync makes the server handle the creation and mapping now, so the
    // id is valid when a probe on another connection looks it up.
    XSync(display_, False);
  }
  ~ConsoleStandIn() {
    if (display_) XCloseDisplay(display_);
  }
  unsigned long Id() const { return window_; }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
};

TEST_F(ProgramWindowTest, WindowSitsRightAboveTheTerminalWindow) {
  struct Case {
    int consoleTop;
    // Only compared with consoleTop to choose the branch below: 600 equals 600, so the terminal
    // must not move; 0 differs from 100, so it must. The position it moves to is checked against
    // the height of the probe's window, not against this number.
    int expectedConsoleTop;  // moved down when the window does not fit above
  };
  for (Case c : {Case{600, 600}, Case{100, 0}}) {
    SCOPED_TRACE(c.consoleTop);
    ConsoleStandIn console(150, c.consoleTop, 400, 200);
    ASSERT_NE(console.Id(), 0u);
    ::setenv("WINDOWID", std::to_string(console.Id()).c_str(), 1);
    // A probe of its own for each case, because one object follows one process. The child takes
    // its environment when it starts, so WINDOWID can be removed right after Start.
    ProbeProcess probe;
    ASSERT_TRUE(probe.Start("end"));
    ::unsetenv("WINDOWID");
    ASSERT_TRUE(probe.WaitUntilReady());
    unsigned long window = ProbeWindow("Press [Enter] to exit");  // main has returned
    ASSERT_NE(window, 0u);
    std::optional<WindowGeometry> placed = GeometryOf(window);
    std::optional<WindowGeometry> moved = GeometryOf(console.Id());
    ASSERT_TRUE(placed && moved);
    EXPECT_EQ(placed->x, 150);
    if (c.expectedConsoleTop == c.consoleTop) {
      // With the terminal at 600, a window 216 high would have to sit at y = 384.
      EXPECT_EQ(placed->y + placed->height, c.consoleTop) << "bottom edge right above the terminal";
      EXPECT_EQ(moved->y, c.consoleTop);
    } else {
      EXPECT_EQ(placed->y, 0);
      EXPECT_EQ(moved->y, placed->height) << "the terminal made room below the window";
    }
    probe.WriteInput("\n");
    EXPECT_EQ(probe.Wait(), 0);
  }
}

TEST_F(ProgramWindowTest, DesktopQueriesWorkBeforeBetweenAndAfterInitGraphics) {
  ASSERT_TRUE(probe_.Start("desktop"));
  ASSERT_TRUE(probe_.WaitUntilReady()) << probe_.Output();
  const std::string& said = probe_.Output();
  int width = 0, height = 0, between = 0, after = 0, drawingWidth = 0, drawingHeight = 0;
  // The result is the number of values converted, so 6 means that the whole line matched from the
  // start of the output. A mismatch stops the scan early and leaves the remaining variables at 0.
  ASSERT_EQ(std::sscanf(said.c_str(), "desktop %d x %d, between %d, after %d, drawing %d x %d", &width,
                        &height, &between, &after, &drawingWidth, &drawingHeight),
            6)
      << said;
  EXPECT_GT(width, 0);
  EXPECT_EQ(between, width);
  // The two later queries report different dimensions: `between` is compared with the width,
  // `after` with the height.
  EXPECT_EQ(after, height);
  // Integer division drops the remainder, so an odd width of 1281 would call for a drawing 640
  // wide.
  EXPECT_EQ(drawingWidth, width / 2);
  EXPECT_EQ(drawingHeight, height / 2);
  unsigned long window = ProbeWindow("Press [Enter] to exit");
  ASSERT_NE(window, 0u);
  std::optional<WindowGeometry> placed = GeometryOf(window);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->width, width / 2);
  probe_.WriteInput("\n");
  EXPECT_EQ(probe_.Wait(), 0);
}

TEST_F(ProgramWindowTest, EndingWithTheSystemInfoBoxOpenClosesItWithTheWindow) {
  ASSERT_TRUE(probe_.Start("end"));
  ASSERT_TRUE(probe_.WaitUntilReady());
  unsigned long window = ProbeWindow("Press [Enter] to exit");
  ASSERT_NE(window, 0u);
  PickMenuItem(window, 100, 100, "alt+h", "s");
  unsigned long box = WaitForWindow("^System information for VX240Lib app$");
  ASSERT_NE(box, 0u);
  probe_.WriteInput("\n");  // the program ends while the box is open
  // If the program were still waiting for the box after five seconds, Wait would return -1000
  // instead of 0.
  EXPECT_EQ(probe_.Wait(5), 0) << "the tear-down waited for the box";
  EXPECT_EQ(WaitForWindow("^System information for VX240Lib app$", 0.2), 0u);
  EXPECT_EQ(WaitForWindow("^ZIZAR$", 0.2), 0u);
}

}  // namespace
