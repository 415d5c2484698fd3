// A whole program on the library under Windows (Wine: on an X display): the
// probe program shows its graphics window, and the test works it from
// outside as a person would, with the keyboard: the menu's commands (Save
// picture through the save dialog, Copy to the clipboard, About, Exit) and
// a fatal error's box.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "pictures/bitmap_file.h"
#include "probe_program.h"
#include "typed_keys.h"
#include "windows_picture_check.h"

namespace {

using namespace std::chrono_literals;
using program_window_test::Eventually;
using program_window_test::ProbeProgram;

// Whether windows can be made here at all (under Wine: an X display).
bool HaveDesktop() {
  HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!plain) return false;
  DestroyWindow(plain);
  return true;
}

class ProgramWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDesktop()) GTEST_SKIP() << "no desktop to make windows on (Wine: no X display)";
    dir_ = std::filesystem::temp_directory_path() /
           ("vx_program_window_" + std::to_string(GetCurrentProcessId()));
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    for (int attempt = 0; attempt < 50 && std::filesystem::exists(dir_, ignored); ++attempt) {
      std::filesystem::remove_all(dir_, ignored);
      if (ignored) Sleep(20);
    }
  }

  // Starts the probe and finds its graphics window, in front.
  HWND StartWithWindow(const std::string& mode) {
    if (!probe_.Start(mode, dir_)) {
      ADD_FAILURE() << "the probe did not start";
      return nullptr;
    }
    if (!probe_.WaitUntilReady()) {
      ADD_FAILURE() << "the probe did not get ready: " << probe_.Said();
      return nullptr;
    }
    HWND window = probe_.Window(L"ZIZarGraphicsWindow");
    if (!window) ADD_FAILURE() << "no graphics window";
    return window;
  }

  // Alt and the menu's letter, then the item's letter, with the window in
  // front.
  static void PickMenuItem(HWND window, WORD menu, WORD item) {
    SetForegroundWindow(window);
    EXPECT_TRUE(Eventually([&] { return GetForegroundWindow() == window; }, 3000ms));
    TypeKeys({VK_MENU, menu});
    TypeKeys({item});
  }
  static void PressButton(HWND box, int button) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  }
  static std::string TextOfBox(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char part[512] = "";
      GetWindowTextA(child, part, sizeof part);
      text += std::string(part) + "\n";
    }
    return text;
  }
  std::filesystem::path dir_;
  ProbeProgram probe_;
};

TEST_F(ProgramWindowTest, ExitCommandEndsTheProgramWithStatusOne) {
  HWND window = StartWithWindow("wait");
  ASSERT_NE(window, nullptr);
  PickMenuItem(window, 'F', 'X');
  EXPECT_EQ(probe_.Wait(), std::optional<DWORD>(1));
}

// Save picture: the dialog asks for a name, the picture of the surface lands
// in the file; Copy: the same picture as a device-independent bitmap on the
// clipboard, row for row that of the file.
TEST_F(ProgramWindowTest, SavePictureWritesTheSurfaceAndCopyPutsItOnTheClipboard) {
  HWND window = StartWithWindow("wait");
  ASSERT_NE(window, nullptr);

  PickMenuItem(window, 'F', 'S');
  HWND dialog = probe_.Box(L"Save image as bitmap file");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), window);
  HWND field = GetDlgItem(dialog, 0x47c);  // the explorer-style dialog's name box, else the plain field
  if (!field) field = GetDlgItem(dialog, 0x480);
  ASSERT_NE(field, nullptr);
  const std::filesystem::path saved = dir_ / "saved";  // the dialog adds ".bmp"
  SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.string().c_str()));
  PressButton(dialog, IDOK);
  const std::filesystem::path file = dir_ / "saved.bmp";
  std::string bytes;
  ASSERT_TRUE(Eventually([&] {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return bytes.size() > platform::kBitmapFileHeaderBytes;
  })) << "nothing saved";
  ASSERT_TRUE(Eventually([&] { return !IsWindow(dialog); }));
  const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data() + sizeof(BITMAPFILEHEADER));
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(info->biBitCount, 24);
  // The library's default window: 7 by 4 inches at 72 pixels an inch.
  EXPECT_EQ(info->biWidth, 504);
  EXPECT_EQ(info->biHeight, 288);
  // The probe drew a blue line on white: both are there.
  std::size_t blue = 0, white = 0;
  for (std::size_t at = platform::kBitmapFileHeaderBytes; at + 2 < bytes.size(); at += 3) {
    const auto b = static_cast<std::uint8_t>(bytes[at]), g = static_cast<std::uint8_t>(bytes[at + 1]),
               r = static_cast<std::uint8_t>(bytes[at + 2]);
    if (b == 255 && g == 255 && r == 255) ++white;
    if (b == 255 && g == 0 && r == 0) ++blue;
  }
  EXPECT_GT(blue, 10u);
  EXPECT_GT(white, bytes.size() / 6);
  EXPECT_EQ(WindowsLoaderMismatch(file), "");

  // Copy, from an emptied clipboard.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  PickMenuItem(window, 'E', 'C');
  ASSERT_TRUE(Eventually([] { return IsClipboardFormatAvailable(CF_DIB) != 0; })) << "nothing copied";
  std::string copied;
  ASSERT_TRUE(Eventually([&] {
    if (!OpenClipboard(nullptr)) return false;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
      if (const void* bits = GlobalLock(data)) {
        copied.assign(static_cast<const char*>(bits), GlobalSize(data));
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    return !copied.empty();
  }));
  // The file has one zero colour entry after its information header; the
  // clipboard's rows follow the header straight away.
  const std::string rows = bytes.substr(platform::kBitmapFileHeaderBytes);
  ASSERT_GE(copied.size(), sizeof(BITMAPINFOHEADER) + rows.size());
  const auto* copiedInfo = reinterpret_cast<const BITMAPINFOHEADER*>(copied.data());
  EXPECT_EQ(copiedInfo->biWidth, info->biWidth);
  EXPECT_EQ(copiedInfo->biHeight, info->biHeight);
  EXPECT_EQ(copiedInfo->biBitCount, 24);
  EXPECT_TRUE(copied.compare(sizeof(BITMAPINFOHEADER), rows.size(), rows) == 0)
      << "the clipboard's picture is not the saved one";

  PickMenuItem(window, 'F', 'X');
  EXPECT_EQ(probe_.Wait(), std::optional<DWORD>(1));
}

TEST_F(ProgramWindowTest, AboutBoxIsTheWindowsOwnAndClosesWithOk) {
  HWND window = StartWithWindow("wait");
  ASSERT_NE(window, nullptr);
  PickMenuItem(window, 'H', 'A');
  HWND box = probe_.Box(L"VX Library info");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetWindow(box, GW_OWNER), window);
  EXPECT_NE(TextOfBox(box).find("VX Libraries"), std::string::npos) << TextOfBox(box);
  PressButton(box, IDOK);
  EXPECT_TRUE(Eventually([&] { return !IsWindow(box); }));
  EXPECT_FALSE(probe_.Wait(0ms)) << "the box ended the program";
  // The program goes on: its console line, then the exit prompt's, end it.
  probe_.WriteInput("\n\n");
  EXPECT_EQ(probe_.Wait(), std::optional<DWORD>(0));
}

// The program ends (Enter at the exit prompt) while a box of the window is
// open: the tear-down closes the box with the window instead of waiting.
TEST_F(ProgramWindowTest, EndingWithTheSystemInfoBoxOpenClosesItWithTheWindow) {
  HWND window = StartWithWindow("end");
  ASSERT_NE(window, nullptr);
  PickMenuItem(window, 'H', 'S');
  HWND box = probe_.Box(L"System information for VX240Lib app");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(TextOfBox(box).find("Current directory: "), std::string::npos) << TextOfBox(box);
  probe_.WriteInput("\n");
  EXPECT_EQ(probe_.Wait(5000ms), std::optional<DWORD>(0)) << "the tear-down waited for the box";
  EXPECT_FALSE(IsWindow(box));
}

// A fatal error's box waits only where someone can answer it: on a console
// of the program's own, or with no stream leading anywhere (a desktop
// start). On a pipe or in a file the text stands there alone, once.
TEST_F(ProgramWindowTest, FatalErrorBoxWaitsOnlyWhereSomeoneCanAnswerIt) {
  using program_window_test::Streams;
  struct Case {
    Streams streams;
    const char* name;
    bool boxWaits;
  };
  const Case cases[] = {{Streams::Console, "console", true},
                        {Streams::Pipes, "pipes", false},
                        {Streams::File, "file", false},
                        {Streams::NullDevice, "null device", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeProgram probe;
    ASSERT_TRUE(probe.Start("fatal", dir_, c.streams));
    if (!c.boxWaits) {
      EXPECT_EQ(probe.Wait(), std::optional<DWORD>(0xFFFFFFFF)) << "the program waited for a box";
      EXPECT_TRUE(Eventually([&] { return probe.Said() == "ready\nError: probe gives up\n"; }, 2000ms))
          << probe.Said();
      continue;
    }
    HWND box = probe.Box(L"Error!");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(TextOfBox(box).find("Error: probe gives up"), std::string::npos) << TextOfBox(box);
    EXPECT_FALSE(probe.Wait(300ms)) << "the box waits for the person";
    PressButton(box, IDOK);
    EXPECT_EQ(probe.Wait(), std::optional<DWORD>(0xFFFFFFFF));
  }
}

// Ctrl+C ends the program while its fatal error's box is open, as it ends
// one without: the clean-up shows no box of its own, nothing waits on one.
TEST_F(ProgramWindowTest, CtrlCEndsTheProgramWhileItsBoxIsOpen) {
  ASSERT_TRUE(probe_.Start("fatal", dir_, program_window_test::Streams::Console));
  HWND box = probe_.Box(L"Error!");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(probe_.PressCtrlC()) << "the program's console cannot be reached: " << GetLastError();
  std::optional<DWORD> ended = probe_.Wait(10000ms);
  ASSERT_TRUE(ended) << "still running with its box open";
  // The event's end, not the fatal error's (which would follow the box):
  // Windows says STATUS_CONTROL_C_EXIT, Wine 0.
  EXPECT_NE(*ended, 0xFFFFFFFFu);
}

}  // namespace
