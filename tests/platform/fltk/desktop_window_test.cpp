// A program's graphics window on a desktop as a person sees it, on a bare X
// server and under a window manager (openbox): where its frame sits, what
// the frame offers, and the placement above the terminal named by WINDOWID.
// Each test has an X server (and manager) of its own.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "probe_process.h"
#include "window_manager.h"
#include "window_test_support.h"
#include "xvfb_server.h"

extern char** environ;

namespace {

using namespace window_test;

enum class Desktop { Bare, Managed };

std::string DesktopName(const testing::TestParamInfo<Desktop>& info) {
  return info.param == Desktop::Bare ? "Bare" : "Managed";
}

// The box a person sees: the outermost window below the root that holds
// `window` (the manager's frame, or the window itself on a bare server).
std::optional<WindowGeometry> OuterBox(unsigned long window) {
  for (int depth = 0; depth < 16 && window; ++depth) {
    CommandResult tree = RunShell("xwininfo -tree -id " + std::to_string(window) + " 2>/dev/null");
    std::size_t root = tree.output.find("Root window id: ");
    std::size_t parent = tree.output.find("Parent window id: ");
    if (tree.status != 0 || root == std::string::npos || parent == std::string::npos) return std::nullopt;
    unsigned long rootId = std::strtoul(tree.output.c_str() + root + 16, nullptr, 16);
    unsigned long parentId = std::strtoul(tree.output.c_str() + parent + 18, nullptr, 16);
    if (parentId == rootId) return GeometryOf(window);
    window = parentId;
  }
  return std::nullopt;
}

std::string Describe(const std::optional<WindowGeometry>& box) {
  if (!box) return "none";
  std::ostringstream text;
  text << box->width << "x" << box->height << "+" << box->x << "+" << box->y;
  return text.str();
}

// A property of `window` as xprop shows it, without its name.
std::string PropertyText(unsigned long window, const char* property) {
  CommandResult shown =
      RunShell("xprop -id " + std::to_string(window) + " -notype " + property + " 2>/dev/null");
  std::size_t at = shown.output.find(" = ");
  if (at == std::string::npos) return "";
  std::string value = shown.output.substr(at + 3);
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// An xterm at a known place, its top-level window found by its title and
// the window it announces in $WINDOWID (an inner one) read from a file.
class Terminal {
 public:
  Terminal(int left, int top) {
    idFile_ = std::filesystem::temp_directory_path() /
              ("vx_terminal_" + std::to_string(::getpid()) + "_" + std::to_string(top));
    std::filesystem::remove(idFile_);
    std::string geometry = "60x12+" + std::to_string(left) + "+" + std::to_string(top);
    std::string script = "echo $WINDOWID > '" + idFile_.string() + "'; exec sleep 600";
    const char* argv[] = {"xterm",
                          "-title",
                          "vx-test-terminal",
                          "-geometry",
                          geometry.c_str(),
                          "-fa",
                          "DejaVu Sans Mono",
                          "-fs",
                          "9",
                          "-e",
                          "sh",
                          "-c",
                          script.c_str(),
                          nullptr};
    if (posix_spawnp(&pid_, "xterm", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
      pid_ = -1;
  }
  ~Terminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(idFile_, ignored);
  }

  // The window named in $WINDOWID, waiting for the shell to write it.
  unsigned long AnnouncedWindow() const {
    unsigned long id = 0;
    Eventually([&] {
      std::ifstream in(idFile_);
      return static_cast<bool>(in >> id);
    });
    return id;
  }
  unsigned long TopWindow() const { return WaitForWindow("^vx-test-terminal$"); }

 private:
  pid_t pid_ = -1;
  std::filesystem::path idFile_;
};

class DesktopWindowTest : public testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    if (!HaveTools({"Xvfb", "xdotool", "xwininfo", "xprop", "setsid"}))
      GTEST_SKIP() << "Xvfb, xdotool, xwininfo, xprop or setsid missing";
    if (GetParam() == Desktop::Managed && !HaveTools({"openbox"})) GTEST_SKIP() << "openbox missing";
    if (const char* display = std::getenv("DISPLAY")) savedDisplay_ = display;
    ASSERT_TRUE(server_.Start());  // $DISPLAY is this server's from here
    KillWhenThisProcessEnds(server_.Pid(), "Xvfb");
    if (GetParam() == Desktop::Managed) {
      ASSERT_TRUE(manager_.Start());
    }
  }
  void TearDown() override {
    if (savedDisplay_) {
      ::setenv("DISPLAY", savedDisplay_->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }

  bool Managed() const { return GetParam() == Desktop::Managed; }

  // The probe's window once its main has returned (placement is done).
  static unsigned long ProbeWindowAtTheExitPrompt() { return WaitForWindow("^Press \\[Enter\\] to exit$"); }

  // Declared first: the probe and the terminal end before the server.
  XvfbServer server_;
  WindowManager manager_;
  std::optional<std::string> savedDisplay_;
};

TEST_P(DesktopWindowTest, FrameCornerIsAtTheFirstPositionWithTheCaptionOnTheScreen) {
  ProbeProcess probe;
  ASSERT_TRUE(probe.Start("end"));
  ASSERT_TRUE(probe.WaitUntilReady());
  unsigned long window = ProbeWindowAtTheExitPrompt();
  ASSERT_NE(window, 0u);
  std::optional<WindowGeometry> outer;
  EXPECT_TRUE(Eventually([&] {
    outer = OuterBox(window);
    return outer && outer->x == 10 && outer->y == 2;
  })) << "outer box "
      << Describe(outer);

  if (Managed()) {
    // The caption is the frame's part above the client area: it has height,
    // lies on the screen, and shows more than the desktop's black.
    std::optional<WindowGeometry> client = GeometryOf(window);
    ASSERT_TRUE(client && outer);
    int captionHeight = client->y - outer->y;
    EXPECT_GE(captionHeight, 10) << Describe(client);
    CommandResult shot = RunShell("import -window root png:- 2>/dev/null");
    std::optional<raster::Bitmap> screen =
        DecodeImage(std::vector<std::uint8_t>(shot.output.begin(), shot.output.end()));
    ASSERT_TRUE(screen);
    int row = outer->y + captionHeight / 2, drawn = 0;
    for (int x = outer->x; x < outer->x + outer->width; ++x) {
      if (screen->PixelAt(x, row) != raster::kBlack) ++drawn;
    }
    EXPECT_GT(drawn, outer->width * 9 / 10) << "caption row " << row;
  }
  probe.WriteInput("\n");
  EXPECT_EQ(probe.Wait(), 0);
}

TEST_P(DesktopWindowTest, FrameOffersMovingOnly) {
  ProbeProcess probe;
  ASSERT_TRUE(probe.Start("end"));
  ASSERT_TRUE(probe.WaitUntilReady());
  unsigned long window = ProbeWindowAtTheExitPrompt();
  ASSERT_NE(window, 0u);
  // Functions and decorations given; functions: move; decorations: border,
  // caption and window menu. Managers that honour the hint offer no close,
  // minimise, maximise or resize.
  EXPECT_EQ(PropertyText(window, "_MOTIF_WM_HINTS"), "0x3, 0x4, 0x1a, 0x0, 0x0");
  if (Managed()) {
    // openbox honours the hint for resizing and maximising only: it keeps
    // close and minimise on every window that has a caption.
    std::string actions = PropertyText(window, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_NE(actions.find("_NET_WM_ACTION_MOVE"), std::string::npos) << actions;
    for (const char* refused :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
      EXPECT_EQ(actions.find(refused), std::string::npos) << refused << " in " << actions;
    }
  }
  probe.WriteInput("\n");
  EXPECT_EQ(probe.Wait(), 0);
}

TEST_P(DesktopWindowTest, WindowSitsRightAboveTheTerminalWithBothFrames) {
  if (!HaveTools({"xterm"})) GTEST_SKIP() << "xterm missing";
  struct Case {
    int terminalTop;
    bool fitsAbove;  // else the terminal moves down to make room
  };
  for (Case c : {Case{600, true}, Case{100, false}}) {
    SCOPED_TRACE(c.terminalTop);
    Terminal terminal(150, c.terminalTop);
    unsigned long announced = terminal.AnnouncedWindow();
    unsigned long terminalTop = terminal.TopWindow();
    ASSERT_NE(announced, 0u);
    ASSERT_NE(terminalTop, 0u);
    ASSERT_TRUE(Eventually([&] {
      std::optional<WindowGeometry> box = OuterBox(terminalTop);
      return box && box->x == 150 && box->y == c.terminalTop;
    })) << "terminal at "
        << Describe(OuterBox(terminalTop));

    ::setenv("WINDOWID", std::to_string(announced).c_str(), 1);
    ProbeProcess probe;
    ASSERT_TRUE(probe.Start("end"));
    ::unsetenv("WINDOWID");
    ASSERT_TRUE(probe.WaitUntilReady());
    unsigned long window = ProbeWindowAtTheExitPrompt();
    ASSERT_NE(window, 0u);
    std::optional<WindowGeometry> placed, moved;
    bool settled = Eventually([&] {
      placed = OuterBox(window);
      moved = OuterBox(terminalTop);
      if (!placed || !moved) return false;
      bool adjoining = placed->x == 150 && moved->x == 150 && placed->y + placed->height == moved->y;
      return adjoining && (c.fitsAbove ? moved->y == c.terminalTop : placed->y == 0);
    });
    EXPECT_TRUE(settled) << "window " << Describe(placed) << ", terminal " << Describe(moved);
    probe.WriteInput("\n");
    EXPECT_EQ(probe.Wait(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopWindowTest, testing::Values(Desktop::Bare, Desktop::Managed),
                         DesktopName);

}  // namespace
