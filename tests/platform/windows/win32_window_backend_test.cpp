// The Win32 graphics window behind the window seam, on a real desktop (under
// Wine: an X server): the window and its menu, the messages and the calls
// from other threads, what the screen shows, the cursor, the clipboard, the
// save dialog, the window's own message boxes and the placement.
#include <gtest/gtest.h>

#include <windows.h>
// The system's names that clash with the seam's own.
#undef CreateWindow
#undef SendMessage

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "pictures/bitmap_file.h"
#include "platform/message_box.h"
#include "platform/windows/win32_window_backend.h"
#include "typed_keys.h"

namespace {

using namespace std::chrono_literals;
using platform::WindowMessage;
using platform::WindowMessageKind;

constexpr int kWidth = 301;  // odd: the clipboard's rows are padded
constexpr int kHeight = 120;
constexpr int kFlushRequestCommand = 5001;

template <typename Condition>
bool Eventually(Condition done, std::chrono::milliseconds limit = 5000ms) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Something with distinct red, green and blue in every part.
raster::Bitmap Sample(int width, int height) {
  raster::Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.SetPixel(
          x, y,
          raster::Rgb::FromBytes(static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 2),
                                 static_cast<std::uint8_t>(200 - (x + y) % 97)));
  return picture;
}

// The graphics library's side in miniature: a window thread that opens the
// backend, makes the window with the library's menu, and runs the loop,
// handing each message to a procedure that copies `surface` on paints and
// runs the test's handler for commands.
class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = Sample(kWidth, kHeight);
    std::promise<bool> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, &ready] { RunWindowThread(ready); });
    if (!started.get()) {
      // Under Wine a window needs an X display; without one no window of any
      // class can be made.
      HWND plain =
          CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      if (!plain) GTEST_SKIP() << "no desktop to make windows on (Wine: no X display)";
      DestroyWindow(plain);
      FAIL() << "the graphics window was not made";
    }
    window_ = reinterpret_cast<HWND>(platform::win32::RunningWin32Window());
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    if (backend_ && !loopEnded_) {
      WindowMessage close;
      close.kind = WindowMessageKind::Close;
      backend_->SendMessage(close, 3000ms);
    }
    if (thread_.joinable()) thread_.join();
  }

  void RunWindowThread(std::promise<bool>& ready) {
    windowThread_ = GetCurrentThreadId();
    backend_ = platform::win32::MakeWin32WindowBackend();
    platform::WindowCreation creation;
    creation.title = "Graphics Window";
    creation.left = 10;
    creation.top = 2;
    creation.width = kWidth;
    creation.height = kHeight;
    creation.procedure = [this](const WindowMessage& m) { Procedure(m); };
    if (!backend_ || !backend_->CreateWindow(creation)) {
      ready.set_value(false);
      return;
    }
    // As the library does: the outer size corrected so that the client
    // area has exactly the size asked for.
    platform::ScreenSize client = backend_->ClientSize();
    backend_->ResizeWindow(kWidth + (kWidth - client.width), kHeight + (kHeight - client.height));
    ready.set_value(true);
    for (;;) {
      WindowMessage next = backend_->NextMessage();
      {
        std::lock_guard<std::mutex> hold(lock_);
        taken_.push_back(next);
      }
      if (next.kind == WindowMessageKind::Quit) break;
      Procedure(next);
    }
    loopEnded_ = true;
  }

  void Procedure(const WindowMessage& m) {
    switch (m.kind) {
      case WindowMessageKind::Create: backend_->AttachMenu(Menu()); break;
      case WindowMessageKind::Paint:
        ++paints_;
        for (const raster::Rect& r : m.paintArea) raster::Blit(*m.canvas, {r.left, r.top}, surface_, r);
        break;
      case WindowMessageKind::Close:
        backend_->PostQuit(0);
        backend_->DestroyWindow();
        break;
      case WindowMessageKind::FlushRequest: handledOn_ = GetCurrentThreadId(); break;
      case WindowMessageKind::Command:
        if (onCommand_) onCommand_(m.command);
        break;
      default: break;
    }
  }

  static platform::MenuBar Menu() {
    return platform::MenuBar{
        platform::Menu{"&File", {{"&Save picture...", 320, false}, {}, {"E&xit", 323, false}}},
        platform::Menu{"&Edit",
                       {{"&Copy image to clipboard", 360, false},
                        {},
                        {"Use &arrow cursor", 361, false},
                        {"Use c&ross cursor", 362, true},
                        {"Use &up arrow cursor", 363, false}}},
        platform::Menu{
            "&Help",
            {{"&About VX Libraries...", 424, false}, {"&System and environment info...", 425, false}}},
    };
  }

  std::vector<WindowMessage> Taken() {
    std::lock_guard<std::mutex> hold(lock_);
    return taken_;
  }
  // The kinds of the messages the loop took, without timer ticks.
  std::vector<WindowMessageKind> TakenKinds() {
    std::vector<WindowMessageKind> kinds;
    for (const WindowMessage& m : Taken())
      if (m.kind != WindowMessageKind::Timer) kinds.push_back(m.kind);
    return kinds;
  }

  // The client area as the screen shows it.
  raster::Bitmap ScreenOfClient() {
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(copy, target);
    BitBlt(copy, 0, 0, kWidth, kHeight, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    raster::Bitmap shot(kWidth, kHeight);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t p = pixels[y * kWidth + x];  // 0x00RRGGBB
        shot.SetPixel(x, y, raster::Rgb::FromBytes((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
      }
    SelectObject(copy, previous);
    DeleteObject(target);
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    return shot;
  }

  static void ExpectSameImage(const raster::Bitmap& shown, const raster::Bitmap& expected) {
    ASSERT_EQ(shown.width(), expected.width());
    ASSERT_EQ(shown.height(), expected.height());
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        ASSERT_EQ(shown.PixelAt(x, y).value, expected.PixelAt(x, y).value) << x << "," << y;
  }

  // A shown dialog box of `thread` with that title (other test programs may
  // show theirs at the same time), once it is done with setting itself up.
  static HWND BoxOfThread(DWORD thread, const wchar_t* title) {
    struct Search {
      const wchar_t* title;
      HWND found;
    } search{title, nullptr};
    Eventually([&] {
      EnumThreadWindows(
          thread,
          [](HWND w, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t kind[16] = L"", text[128] = L"";
            GetClassNameW(w, kind, 16);
            GetWindowTextW(w, text, 128);
            if (IsWindowVisible(w) && wcscmp(kind, L"#32770") == 0 && wcscmp(text, s->title) == 0)
              s->found = w;
            return s->found ? FALSE : TRUE;
          },
          reinterpret_cast<LPARAM>(&search));
      return search.found != nullptr;
    });
    Sleep(300);
    return search.found;
  }

  static std::wstring MenuText(HMENU menu, int position) {
    wchar_t text[128] = L"";
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return text;
  }

  raster::Bitmap surface_;
  std::thread thread_;
  std::unique_ptr<platform::WindowBackend> backend_;
  HWND window_ = nullptr;
  DWORD windowThread_ = 0;
  std::atomic<DWORD> handledOn_{0};
  std::atomic<int> paints_{0};
  std::atomic<bool> loopEnded_{false};
  std::function<void(int)> onCommand_;
  std::mutex lock_;
  std::vector<WindowMessage> taken_;
};

TEST_F(Win32WindowTest, ThePopUpWindowHasItsClassTitleMenuAndClientSize) {
  wchar_t className[64] = L"";
  GetClassNameW(window_, className, 64);
  EXPECT_STREQ(className, L"ZIZarGraphicsWindow");
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE),
            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_TRUE(GetClassLongPtrW(window_, GCL_STYLE) & CS_NOCLOSE);
  EXPECT_EQ(GetClassLongPtrW(window_, GCLP_HCURSOR),
            reinterpret_cast<ULONG_PTR>(LoadCursorA(nullptr, IDC_CROSS)));
  EXPECT_NE(GetClassLongPtrW(window_, GCLP_HICON), 0u);
  RECT client{};
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, kWidth);
  EXPECT_EQ(client.bottom, kHeight);
  EXPECT_EQ(backend_->ClientSize().width, kWidth);
  EXPECT_EQ(backend_->ClientSize().height, kHeight);

  // The title is code page 1252 text.
  wchar_t title[64] = L"";
  GetWindowTextW(window_, title, 64);
  EXPECT_STREQ(title, L"Graphics Window");
  backend_->SetTitle(
      "Caf\xe9 \x93"
      "1\x94 \x80");
  GetWindowTextW(window_, title, 64);
  EXPECT_STREQ(title, L"Caf\u00e9 \u201c1\u201d \u20ac");

  // The menu bar: the items, ids, separators and the one check mark.
  HMENU bar = GetMenu(window_);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  const struct {
    const wchar_t* title;
    std::vector<std::pair<const wchar_t*, int>> items;  // separators: {L"", 0}
  } menus[] = {
      {L"&File", {{L"&Save picture...", 320}, {L"", 0}, {L"E&xit", 323}}},
      {L"&Edit",
       {{L"&Copy image to clipboard", 360},
        {L"", 0},
        {L"Use &arrow cursor", 361},
        {L"Use c&ross cursor", 362},
        {L"Use &up arrow cursor", 363}}},
      {L"&Help", {{L"&About VX Libraries...", 424}, {L"&System and environment info...", 425}}},
  };
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(MenuText(bar, m), menus[m].title);
    HMENU popup = GetSubMenu(bar, m);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(menus[m].items.size()));
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      const auto& [text, id] = menus[m].items[static_cast<std::size_t>(i)];
      const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
      EXPECT_EQ((state & MF_SEPARATOR) != 0, id == 0) << m << " " << i;
      if (id == 0) continue;
      EXPECT_EQ(MenuText(popup, i), text);
      EXPECT_EQ(static_cast<int>(GetMenuItemID(popup, i)), id);
      EXPECT_EQ((state & MF_CHECKED) != 0, id == 362) << id;
    }
  }
}

TEST_F(Win32WindowTest, MessagesComeInOrderAndSentOnesRunOnTheWindowThread) {
  // Input as the system delivers it, from another thread: the loop takes it
  // in order, the pointer's place in client pixels and its buttons.
  PostMessageW(window_, WM_COMMAND, 361, 0);
  PostMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(12, 34));
  PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(13, 35));
  PostMessageW(window_, WM_CHAR, 'q', 0);
  ASSERT_TRUE(Eventually([&] { return TakenKinds().size() >= 4; }));
  std::vector<WindowMessage> input;
  for (const WindowMessage& m : Taken())
    if (m.kind != WindowMessageKind::Timer) input.push_back(m);
  ASSERT_EQ(input.size(), 4u);
  EXPECT_EQ(input[0].kind, WindowMessageKind::Command);
  EXPECT_EQ(input[0].command, 361);
  EXPECT_EQ(input[1].kind, WindowMessageKind::Mouse);
  EXPECT_EQ(input[1].mouseX, 12);
  EXPECT_EQ(input[1].mouseY, 34);
  EXPECT_EQ(input[1].buttons, 0);
  EXPECT_EQ(input[2].buttons, platform::kLeftButton);
  EXPECT_EQ(input[3].kind, WindowMessageKind::Character);
  EXPECT_EQ(input[3].character, 'q');

  // A timer brings its ticks.
  backend_->StartTimer(1000, 50ms);
  auto ticks = [&] {
    int n = 0;
    for (const WindowMessage& m : Taken()) n += m.kind == WindowMessageKind::Timer && m.timerId == 1000;
    return n;
  };
  EXPECT_TRUE(Eventually([&] { return ticks() >= 3; }));
  backend_->StopTimer(1000);

  // A sent message is handled on the window thread before the send returns.
  WindowMessage flush;
  flush.kind = WindowMessageKind::FlushRequest;
  EXPECT_TRUE(backend_->SendMessage(flush));
  EXPECT_EQ(handledOn_.load(), windowThread_);

  // While the window thread is busy, a send with a limit gives up, and the
  // message is dropped, not handled later.
  std::atomic<bool> busy{false};
  onCommand_ = [&](int) {
    busy = true;
    Sleep(600);
  };
  PostMessageW(window_, WM_COMMAND, 999, 0);
  ASSERT_TRUE(Eventually([&] { return busy.load(); }));
  handledOn_ = 0;
  auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(backend_->SendMessage(flush, 100ms));
  EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
  Sleep(800);
  EXPECT_EQ(handledOn_.load(), 0u);

  // The quit comes after what was posted before it; afterwards the window
  // is gone and every call does nothing.
  PostMessageW(window_, WM_CHAR, 'z', 0);
  Sleep(50);
  WindowMessage close;
  close.kind = WindowMessageKind::Close;
  EXPECT_TRUE(backend_->SendMessage(close));
  ASSERT_TRUE(Eventually([&] { return loopEnded_.load(); }));
  std::vector<WindowMessageKind> kinds = TakenKinds();
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds.back(), WindowMessageKind::Quit);
  EXPECT_EQ(kinds[kinds.size() - 2], WindowMessageKind::Character);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_FALSE(backend_->SendMessage(flush));
  backend_->RepaintNow({});
  backend_->SetTitle("gone");
  EXPECT_EQ(backend_->WindowBox().Width(), 0);
}

TEST_F(Win32WindowTest, RepaintShowsTheCanvasOnTheScreen) {
  backend_->MoveWindow(40, 30);
  // Above the windows of other test programs that may run meanwhile.
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The move, the map and the window manager's placement reach the screen
  // in their own time: the screen must show the canvas three times running.
  int shown = 0;
  EXPECT_TRUE(Eventually([&] {
    backend_->RepaintNow({raster::Rect{0, 0, kWidth, kHeight}});
    shown = ScreenOfClient() == surface_ ? shown + 1 : 0;
    return shown == 3;
  }));
  ExpectSameImage(ScreenOfClient(), surface_);

  // Only the rectangles asked for are painted again. Something else may
  // still expose the window meanwhile (a paint of everything): the step is
  // taken again, from a quiet window, when a paint other than its own came.
  // Under Wine the paint reaches the X server on the window thread's own
  // connection, so the screen shows it a moment later.
  auto repainted = [](int x, int y) {
    return (x >= 5 && x < 25 && y >= 6 && y < 16) || (x >= 200 && y >= 100);
  };
  raster::Bitmap before, shot;
  for (int attempt = 0; attempt < 5; ++attempt) {
    int seen = paints_;
    auto quietSince = std::chrono::steady_clock::now();
    Eventually([&] {
      if (paints_ != seen) {
        seen = paints_;
        quietSince = std::chrono::steady_clock::now();
      }
      return std::chrono::steady_clock::now() - quietSince > 300ms;
    });
    backend_->RepaintNow({raster::Rect{0, 0, kWidth, kHeight}});
    EXPECT_TRUE(Eventually([&] { return ScreenOfClient() == surface_; }));
    before = surface_;
    surface_.Fill(raster::Rgb::FromBytes(10, 20, static_cast<std::uint8_t>(30 + attempt)));
    const int paintsBefore = paints_;
    backend_->RepaintNow({raster::Rect{5, 6, 25, 16}, raster::Rect{200, 100, 400, 300}});
    Eventually(
        [&] {
          shot = ScreenOfClient();
          for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
              if (repainted(x, y) && shot.PixelAt(x, y) != surface_.PixelAt(x, y)) return false;
          return true;
        },
        2000ms);
    if (paints_ == paintsBefore + 1) break;
  }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_EQ(shot.PixelAt(x, y), repainted(x, y) ? surface_.PixelAt(x, y) : before.PixelAt(x, y))
          << x << "," << y;
}

// Keys as a person types them: Alt+E opens the Edit menu, its letters pick
// the items, and the window gets the command of each.
TEST_F(Win32WindowTest, MenuItemsArePickedWithTheirLetters) {
  SetForegroundWindow(window_);
  ASSERT_TRUE(Eventually([&] { return GetForegroundWindow() == window_; }));
  auto commands = [&] {
    std::vector<int> ids;
    for (const WindowMessage& m : Taken())
      if (m.kind == WindowMessageKind::Command) ids.push_back(m.command);
    return ids;
  };
  const struct {
    WORD menu;
    WORD item;
    int id;
  } picks[] = {{'E', 'A', 361}, {'E', 'U', 363}, {'E', 'R', 362},
               {'E', 'C', 360}, {'F', 'S', 320}, {'H', 'S', 425}};
  std::vector<int> expected;
  for (const auto& pick : picks) {
    TypeKeys({VK_MENU, pick.menu});
    TypeKeys({pick.item});
    expected.push_back(pick.id);
    ASSERT_TRUE(Eventually([&] { return commands() == expected; }, 3000ms)) << pick.id;
  }
}

TEST_F(Win32WindowTest, CursorAndCheckMarksFollowTheCalls) {
  const struct {
    platform::CursorShape shape;
    LPCSTR system;
  } cursors[] = {{platform::CursorShape::Arrow, IDC_ARROW},
                 {platform::CursorShape::UpArrow, IDC_UPARROW},
                 {platform::CursorShape::Cross, IDC_CROSS}};
  for (const auto& c : cursors) {
    backend_->SetCursor(c.shape);
    EXPECT_EQ(GetClassLongPtrW(window_, GCLP_HCURSOR),
              reinterpret_cast<ULONG_PTR>(LoadCursorA(nullptr, c.system)));
  }
  backend_->CheckMenuItem(362, false);
  backend_->CheckMenuItem(361, true);
  EXPECT_TRUE(platform::win32::IsWin32MenuItemChecked(361));
  EXPECT_FALSE(platform::win32::IsWin32MenuItemChecked(362));
  EXPECT_FALSE(platform::win32::IsWin32MenuItemChecked(363));
}

TEST_F(Win32WindowTest, TheClipboardHoldsTheImageAsADeviceIndependentBitmap) {
  const raster::Bitmap image = Sample(kWidth, 7);
  backend_->CopyImageToClipboard(image);
  ASSERT_TRUE(Eventually([] { return IsClipboardFormatAvailable(CF_DIB) != 0; }));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_DIB);
  ASSERT_NE(data, nullptr);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->biSize, sizeof(BITMAPINFOHEADER));
  EXPECT_EQ(header->biWidth, kWidth);
  EXPECT_EQ(header->biHeight, 7);
  EXPECT_EQ(header->biBitCount, 24);
  EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
  // The rows are those of the saved file: bottom-up, blue-green-red, padded.
  const std::vector<std::uint8_t> file = platform::EncodeBitmapFile(image);
  const std::size_t rowBytes = file.size() - platform::kBitmapFileHeaderBytes;
  ASSERT_EQ(GlobalSize(data) >= sizeof(BITMAPINFOHEADER) + rowBytes, true);
  const auto* rows = reinterpret_cast<const std::uint8_t*>(header + 1);
  EXPECT_TRUE(std::equal(rows, rows + rowBytes, file.begin() + platform::kBitmapFileHeaderBytes));
  GlobalUnlock(data);
  CloseClipboard();
}

// The save dialog of the window, driven as a person would: a name typed
// into its name field and OK, or Cancel.
class SaveDialogTest : public Win32WindowTest {
 protected:
  void SetUp() override {
    Win32WindowTest::SetUp();
    dir_ =
        std::filesystem::temp_directory_path() / ("vx_win32_save_" + std::to_string(GetCurrentProcessId()));
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);  // what a run that was stopped left behind
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    Win32WindowTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::future<std::optional<std::string>> Ask() {
    return std::async(std::launch::async, [this] {
      platform::SaveFileRequest request;
      request.title = "Save image as bitmap file";
      request.filterName = "Bitmap file";
      request.filterPattern = "*.bmp";
      request.defaultExtension = "bmp";
      return backend_->ChooseSaveFile(request);
    });
  }

  HWND FindBox(const wchar_t* title) { return BoxOfThread(windowThread_, title); }

  // A box of the window thread other than `dialog` (the question it asks).
  static HWND OtherBoxOf(DWORD thread, HWND dialog) {
    struct Search {
      HWND dialog;
      HWND found;
    } search{dialog, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM data) {
          auto* s = reinterpret_cast<Search*>(data);
          wchar_t kind[16] = L"";
          GetClassNameW(w, kind, 16);
          if (w != s->dialog && IsWindowVisible(w) && wcscmp(kind, L"#32770") == 0) s->found = w;
          return s->found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  static void Press(HWND dialog, int button) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
  }

  static void Type(HWND dialog, const std::string& name) {
    // The name field: the combo box of the explorer-style dialog, else the
    // plain edit field.
    HWND field = GetDlgItem(dialog, 0x47c);
    if (!field) field = GetDlgItem(dialog, 0x480);
    ASSERT_NE(field, nullptr);
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }

  std::filesystem::path dir_;
};

TEST_F(SaveDialogTest, ANameWithoutExtensionGetsOneAndAnExistingFileIsAskedAbout) {
  const std::filesystem::path home = std::filesystem::current_path();
  auto chosen = Ask();
  HWND dialog = FindBox(L"Save image as bitmap file");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), window_);
  Type(dialog, (dir_ / "picture").string());
  Press(dialog, IDOK);
  ASSERT_EQ(chosen.wait_for(5s), std::future_status::ready);
  std::optional<std::string> path = chosen.get();
  ASSERT_TRUE(path);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(*path).parent_path(), dir_)) << *path;
  EXPECT_EQ(std::filesystem::path(*path).filename(), "picture.bmp");
  EXPECT_EQ(std::filesystem::current_path(), home) << "the dialog changed the current folder";

  // The file exists now: the question comes; No keeps the dialog open,
  // Cancel then gives nothing; Yes gives the name.
  std::ofstream(*path) << "old";
  for (int answer : {IDNO, IDYES}) {
    chosen = Ask();
    dialog = FindBox(L"Save image as bitmap file");
    ASSERT_NE(dialog, nullptr);
    Type(dialog, *path);
    Press(dialog, IDOK);
    HWND question = nullptr;
    ASSERT_TRUE(Eventually([&] { return (question = OtherBoxOf(windowThread_, dialog)) != nullptr; }));
    Press(question, answer);
    if (answer == IDNO) {
      EXPECT_EQ(chosen.wait_for(300ms), std::future_status::timeout) << "the dialog stays after No";
      Press(dialog, IDCANCEL);
      ASSERT_EQ(chosen.wait_for(5s), std::future_status::ready);
      EXPECT_FALSE(chosen.get());
    } else {
      ASSERT_EQ(chosen.wait_for(5s), std::future_status::ready);
      std::optional<std::string> again = chosen.get();
      ASSERT_TRUE(again);
      EXPECT_EQ(*again, *path);
    }
  }
}

TEST_F(SaveDialogTest, ClosingTheWindowEndsTheDialogWithNothing) {
  auto chosen = Ask();
  HWND dialog = FindBox(L"Save image as bitmap file");
  ASSERT_NE(dialog, nullptr);
  WindowMessage close;
  close.kind = WindowMessageKind::Close;
  EXPECT_TRUE(backend_->SendMessage(close, 3000ms));
  ASSERT_EQ(chosen.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(chosen.get());
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(Eventually([&] { return loopEnded_.load(); }));
}

TEST_F(Win32WindowTest, ABoxAskedForOnTheWindowThreadIsTheWindowsOwn) {
  platform::win32::InstallWin32MessageBoxes();
  std::atomic<bool> closed{false};
  onCommand_ = [&](int) {
    platform::AnsweringThePerson asked;  // as the menu command does
    platform::MessageBoxStyle style;
    style.icon = platform::MessageBoxIcon::Error;
    platform::ShowMessageBox("Error writing to file.", "ZIZar application", style);
    closed = true;
  };
  PostMessageW(window_, WM_COMMAND, 320, 0);
  HWND box = BoxOfThread(windowThread_, L"ZIZar application");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetWindow(box, GW_OWNER), window_);
  EXPECT_FALSE(closed.load());
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(Eventually([&] { return closed.load(); }));
  platform::SetWindowedMessageBoxPresenter(nullptr);
}

TEST_F(Win32WindowTest, PlacementReadsAndMovesOuterBoxes) {
  RECT outer{};
  GetWindowRect(window_, &outer);
  platform::ScreenBox box = backend_->WindowBox();
  EXPECT_EQ(box.left, outer.left);
  EXPECT_EQ(box.top, outer.top);
  EXPECT_EQ(box.right, outer.right);
  EXPECT_EQ(box.bottom, outer.bottom);
  backend_->MoveWindow(100, 50);
  platform::ScreenBox moved = backend_->WindowBox();
  EXPECT_EQ(moved.left, 100);
  EXPECT_EQ(moved.top, 50);
  EXPECT_EQ(moved.Width(), box.Width());
  EXPECT_EQ(moved.Height(), box.Height());

  // Another program's window stands in for the console: a window of a
  // thread of its own that answers the system.
  std::promise<HWND> made;
  std::atomic<bool> done{false};
  std::thread other([&] {
    HWND console = CreateWindowExW(0, L"STATIC", L"console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 400, 200,
                                   100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    made.set_value(console);
    MSG message;
    while (!done) {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      Sleep(5);
    }
    DestroyWindow(console);
  });
  HWND console = made.get_future().get();
  ASSERT_NE(console, nullptr);
  const auto ref = reinterpret_cast<platform::ExternalWindowRef>(console);
  std::optional<platform::ScreenBox> consoleBox = backend_->ExternalWindowBox(ref);
  ASSERT_TRUE(consoleBox);
  EXPECT_EQ(consoleBox->left, 300);
  EXPECT_EQ(consoleBox->top, 400);
  backend_->MoveExternalWindow(ref, 20, 250);
  EXPECT_TRUE(Eventually([&] {
    std::optional<platform::ScreenBox> now = backend_->ExternalWindowBox(ref);
    return now && now->left == 20 && now->top == 250 && now->Width() == consoleBox->Width();
  }));
  EXPECT_FALSE(backend_->ExternalWindowBox(0));
  done = true;
  other.join();
  EXPECT_FALSE(backend_->ExternalWindowBox(ref)) << "a window that is gone has no box";

  platform::ScreenSize desktop = backend_->DesktopSize();
  EXPECT_EQ(desktop.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(desktop.height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_NE(backend_->ColorCount(), 0);
}

}  // namespace
