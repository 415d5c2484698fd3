#include "platform/windows/win32_window_backend.h"

#include <windows.h>
#include <windowsx.h>
// The system's names that clash with the seam's own.
#undef CreateWindow
#undef SendMessage

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "pictures/bitmap_file.h"
#include "platform/common/window_message_queue.h"
#include "platform/common/window_thread_calls.h"
#include "platform/message_box.h"
#include "platform/windows/message_box_icons.h"
#include "raster/rect_set.h"
#include "text/windows1252.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kClassName[] = L"ZIZarGraphicsWindow";
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
// Wakes the window thread for queued calls: sent to the window, so that the
// system's modal loops (a menu, a box, the save dialog) dispatch it too.
constexpr UINT kRunQueuedCalls = WM_APP + 0x40;
// The same as a thread message, once there is no window to post to.
constexpr UINT kWakeThread = WM_APP + 0x41;
constexpr int kIconSize = 32;

// Code page 1252 text as the system's wide characters (all of them lie in
// the basic plane).
std::wstring WideOf(const std::string& text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char byte : text)
    wide += static_cast<wchar_t>(Windows1252CodePoint(static_cast<unsigned char>(byte)));
  return wide;
}

ScreenBox BoxOf(const RECT& r) { return ScreenBox{r.left, r.top, r.right, r.bottom}; }

// A 32-bit top-down colour bitmap and its mask from pixels (0x00BBGGRR) and
// the opaque ones; an icon of them, or null.
HICON MakeIcon(int size, const std::function<std::uint32_t(int, int)>& pixel,
               const std::function<bool(int, int)>& opaque) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!colour) return nullptr;
  const int maskPitch = (size + 15) / 16 * 2;  // monochrome rows are word-aligned
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskPitch) * static_cast<std::size_t>(size), 0);
  auto* out = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool shown = opaque(x, y);
      const std::uint32_t c = pixel(x, y);
      // The DIB's pixel is 0xAARRGGBB; the mask's 1 bits are transparent.
      out[y * size + x] = shown ? 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF) : 0;
      if (!shown)
        mask[static_cast<std::size_t>(y * maskPitch + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  HBITMAP maskBitmap = CreateBitmap(size, size, 1, 1, mask.data());
  ICONINFO parts{TRUE, 0, 0, maskBitmap, colour};
  HICON icon = maskBitmap ? CreateIconIndirect(&parts) : nullptr;
  if (maskBitmap) DeleteObject(maskBitmap);
  DeleteObject(colour);
  return icon;
}

// The built-in image: a small graphics window (caption, white drawing, a red
// line over green ground) on a transparent corner.
HICON BuiltInIcon() {
  auto pixel = [](int x, int y) -> std::uint32_t {
    if (x == 1 || y == 1 || x == 30 || y == 30) return 0x000000;                   // frame
    if (y < 7) return (x > 24 && x < 29 && y > 2 && y < 6) ? 0xFFFFFF : 0x800000;  // caption
    if (y > 24) return 0x008000;                                                   // ground
    if (x - 2 == (y - 7) * 3 / 2 || x - 3 == (y - 7) * 3 / 2) return 0x0000FF;     // the line
    return 0xFFFFFF;
  };
  auto opaque = [](int x, int y) { return x >= 1 && y >= 1 && x <= 30 && y <= 30; };
  return MakeIcon(kIconSize, pixel, opaque);
}

HICON IconOfBitmap(const raster::Bitmap& image) {
  const int size = std::min(image.width(), image.height());
  if (size <= 0) return nullptr;
  return MakeIcon(
      size, [&](int x, int y) { return image.Row(y)[x]; }, [](int, int) { return true; });
}

HCURSOR CursorFor(CursorShape shape) {
  switch (shape) {
    case CursorShape::Arrow: return LoadCursorA(nullptr, IDC_ARROW);
    case CursorShape::Cross: return LoadCursorA(nullptr, IDC_CROSS);
    case CursorShape::UpArrow: return LoadCursorA(nullptr, IDC_UPARROW);
  }
  return LoadCursorA(nullptr, IDC_ARROW);
}

LRESULT CALLBACK GraphicsWindowMessages(HWND window, UINT message, WPARAM first, LPARAM second);

// The class, registered once per process: own drawing context, no close
// item, the cross-hair, a white background; the program's icon resource 1,
// else the built-in image, else the system's logo.
bool RegisterGraphicsClass(HINSTANCE instance) {
  static const bool registered = [instance] {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.style = CS_OWNDC | CS_NOCLOSE;
    description.lpfnWndProc = GraphicsWindowMessages;
    description.hInstance = instance;
    description.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (!description.hIcon) description.hIcon = BuiltInIcon();
    if (!description.hIcon) description.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    description.hCursor = LoadCursorA(nullptr, IDC_CROSS);
    description.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    description.lpszClassName = kClassName;
    return RegisterClassExW(&description) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

class Win32WindowBackend;
std::atomic<Win32WindowBackend*> runningWindow{nullptr};

class Win32WindowBackend final : public WindowBackend {
 public:
  Win32WindowBackend() : threadId_(GetCurrentThreadId()) {
    // The thread's message queue exists from here on, so that a wake-up
    // posted before the loop first waits is not lost.
    MSG unused;
    PeekMessageW(&unused, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    calls_.Start();
  }

  // The process is ending when this runs (the graphics state goes last);
  // the window, if still there, goes with the process.
  ~Win32WindowBackend() override {
    Win32WindowBackend* self = this;
    runningWindow.compare_exchange_strong(self, nullptr);
  }

  bool CreateWindow(const WindowCreation& creation) override {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterGraphicsClass(instance)) return false;
    procedure_ = creation.procedure;
    HWND owner = reinterpret_cast<HWND>(creation.owner);
    if (owner && !IsWindow(owner)) owner = nullptr;
    HWND made = CreateWindowExW(0, kClassName, WideOf(creation.title).c_str(), kWindowStyle, creation.left,
                                creation.top, std::max(1, creation.width), std::max(1, creation.height),
                                owner, nullptr, instance, this);
    if (!made) return false;
    {
      std::lock_guard<std::mutex> hold(lock_);
      window_ = made;
    }
    // The class is shared by every window of the process: each starts with
    // the cross-hair, whatever the one before chose.
    SetClassLongPtrW(made, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursorA(nullptr, IDC_CROSS)));
    if (creation.icon && !creation.icon->empty()) {
      ownIcon_ = IconOfBitmap(*creation.icon);
      if (ownIcon_) {
        SendMessageW(made, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ownIcon_));
        SendMessageW(made, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ownIcon_));
      }
    }
    alive_ = true;
    runningWindow = this;
    FitCanvas();

    WindowMessage create;
    create.kind = WindowMessageKind::Create;
    procedure_(create);
    ShowWindow(made, SW_SHOWNORMAL);
    UpdateWindow(made);
    return true;
  }

  void AttachMenu(const MenuBar& menu) override {
    OnWindowThread([this, menu] {
      if (!alive_) return;
      HMENU bar = CreateMenu();
      for (const Menu& pulldown : menu) {
        HMENU items = CreatePopupMenu();
        for (const MenuItem& item : pulldown.items) {
          if (item.IsSeparator()) {
            AppendMenuW(items, MF_SEPARATOR, 0, nullptr);
          } else {
            AppendMenuW(items, static_cast<UINT>(MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED)),
                        static_cast<UINT_PTR>(item.id), WideOf(item.text).c_str());
          }
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(items), WideOf(pulldown.title).c_str());
      }
      HMENU previous = menu_;
      SetMenu(window_, bar);
      menu_ = bar;
      if (previous) DestroyMenu(previous);
      DrawMenuBar(window_);
      FitCanvas();
    });
  }

  ScreenSize ClientSize() override {
    ScreenSize size;
    OnWindowThread([&] {
      RECT client{};
      if (alive_ && GetClientRect(window_, &client)) size = ScreenSize{client.right, client.bottom};
    });
    return size;
  }

  void ResizeWindow(int outerWidth, int outerHeight) override {
    OnWindowThread([this, outerWidth, outerHeight] {
      if (!alive_) return;
      SetWindowPos(window_, nullptr, 0, 0, std::max(1, outerWidth), std::max(1, outerHeight),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      FitCanvas();
    });
  }

  WindowMessage NextMessage() override {
    for (;;) {
      RunQueuedCalls();
      if (std::optional<WindowMessage> next = queue_.Take()) {
        if (next->kind == WindowMessageKind::Quit) EndLoop();
        return *next;
      }
      MSG message;
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) {
        // Someone asked the system's way: it ends the loop all the same.
        queue_.PostQuit(static_cast<int>(message.wParam));
        continue;
      }
      if (got < 0) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  void PostQuit(int exitCode) override {
    queue_.PostQuit(exitCode);
    Wake();
  }

  bool SendMessage(const WindowMessage& message, std::chrono::milliseconds limit) override {
    if (!alive_) return false;
    auto handled = std::make_shared<bool>(false);
    auto deliver = [this, message, handled] {
      if (!alive_) return;
      procedure_(message);
      *handled = true;
    };
    return OnWindowThread(deliver, limit) && *handled;
  }

  void StartTimer(int id, std::chrono::milliseconds period) override {
    OnWindowThread([this, id, period] {
      if (!alive_) return;
      const auto ms = std::clamp<long long>(period.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
      if (SetTimer(window_, static_cast<UINT_PTR>(id), static_cast<UINT>(ms), nullptr)) timers_.insert(id);
    });
  }

  void StopTimer(int id) override {
    OnWindowThread([this, id] {
      if (!alive_) return;
      KillTimer(window_, static_cast<UINT_PTR>(id));
      timers_.erase(id);
    });
  }

  void RepaintNow(const std::vector<raster::Rect>& area) override {
    OnWindowThread([this, area] {
      if (!alive_) return;
      std::vector<raster::Rect> rects = ClippedToClient(area);
      if (rects.empty()) return;
      HDC context = GetDC(window_);
      PaintRects(std::move(rects), context);
      ReleaseDC(window_, context);
      // Painted means on the screen when this returns.
      GdiFlush();
    });
  }

  void SetTitle(const std::string& title) override {
    OnWindowThread([this, title] {
      if (alive_) SetWindowTextW(window_, WideOf(title).c_str());
    });
  }

  // The class cursor shows at the pointer's next move; a pointer over the
  // drawing gets it at once.
  void SetCursor(CursorShape shape) override {
    OnWindowThread([this, shape] {
      if (!alive_) return;
      HCURSOR cursor = CursorFor(shape);
      SetClassLongPtrW(window_, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
      POINT at{};
      if (GetCursorPos(&at) && WindowFromPoint(at) == window_ &&
          SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)) == HTCLIENT)
        ::SetCursor(cursor);
    });
  }

  void CheckMenuItem(int id, bool checked) override {
    OnWindowThread([this, id, checked] {
      if (alive_ && menu_)
        ::CheckMenuItem(menu_, static_cast<UINT>(id),
                        static_cast<UINT>(MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED)));
    });
  }

  ScreenSize DesktopSize() override { return Win32DesktopSize().value_or(ScreenSize{}); }

  // The screen's context answers as the window's would (the window's own
  // context belongs to its thread).
  int ColorCount() override {
    HDC screen = GetDC(nullptr);
    if (!screen) return -1;
    const int colours = GetDeviceCaps(screen, NUMCOLORS);
    ReleaseDC(nullptr, screen);
    return colours;
  }

  // The clipboard gets a device-independent bitmap (the system offers it as
  // a bitmap too): the information header and the rows of the saved file.
  void CopyImageToClipboard(const raster::Bitmap& image) override {
    std::vector<std::uint8_t> file = EncodeBitmapFile(image);
    if (file.size() < kBitmapFileHeaderBytes) return;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = image.width();
    header.biHeight = image.height();
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(file.size() - kBitmapFileHeaderBytes);
    auto dib = std::make_shared<std::vector<std::uint8_t>>(sizeof header + header.biSizeImage);
    std::memcpy(dib->data(), &header, sizeof header);
    std::memcpy(dib->data() + sizeof header, file.data() + kBitmapFileHeaderBytes, header.biSizeImage);
    OnWindowThread([this, dib] {
      if (alive_) PutOnClipboard(*dib);
    });
  }

  std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) override {
    std::optional<std::string> chosen;
    OnWindowThread([&] { chosen = AskForSaveFile(request); });
    return chosen;
  }

  ScreenBox WindowBox() override {
    ScreenBox box{};
    OnWindowThread([&] {
      RECT outer{};
      if (alive_ && GetWindowRect(window_, &outer)) box = BoxOf(outer);
    });
    return box;
  }

  std::optional<ScreenBox> ExternalWindowBox(ExternalWindowRef window) override {
    RECT outer{};
    if (!window || !GetWindowRect(reinterpret_cast<HWND>(window), &outer)) return std::nullopt;
    return BoxOf(outer);
  }

  // As on the other platforms the console stays visible while it moves.
  void HideExternalWindow(ExternalWindowRef) override {}

  void MoveWindow(int left, int top) override {
    OnWindowThread([this, left, top] {
      if (alive_) SetWindowPos(window_, HWND_TOP, left, top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    });
  }

  // Another program's window (the console's): the move is asked for without
  // waiting for that program, which may not answer.
  void MoveExternalWindow(ExternalWindowRef window, int left, int top) override {
    if (!window) return;
    SetWindowPos(reinterpret_cast<HWND>(window), HWND_TOP, left, top, 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
  }

  void DestroyWindow() override {
    OnWindowThread([this] {
      if (!alive_) return;
      alive_ = false;
      for (int id : timers_) KillTimer(window_, static_cast<UINT_PTR>(id));
      timers_.clear();
      HWND gone;
      {
        std::lock_guard<std::mutex> hold(lock_);
        gone = window_;
        window_ = nullptr;
      }
      // With the window go its menu and the boxes and dialogs it owns, whose
      // loops then end.
      ::DestroyWindow(gone);
      menu_ = nullptr;
      if (ownIcon_) DestroyIcon(ownIcon_);
      ownIcon_ = nullptr;
    });
  }

  // Window thread, from the class's window procedure.
  LRESULT Handle(HWND window, UINT message, WPARAM first, LPARAM second) {
    switch (message) {
      case kRunQueuedCalls: RunQueuedCalls(); return 0;
      case WM_PAINT: PaintExposed(window); return 0;
      case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_MBUTTONDBLCLK: {
        WindowMessage mouse;
        mouse.kind = WindowMessageKind::Mouse;
        mouse.mouseX = GET_X_LPARAM(second);
        mouse.mouseY = GET_Y_LPARAM(second);
        mouse.buttons = static_cast<int>(first) & (kLeftButton | kRightButton | kMiddleButton);
        queue_.PostMouse(mouse);
        return 0;
      }
      case WM_CHAR: {
        WindowMessage typed;
        typed.kind = WindowMessageKind::Character;
        typed.character = static_cast<int>(first);
        queue_.Post(typed);
        return 0;
      }
      case WM_COMMAND:
        if (second == 0) {  // a menu's (a control's carries its window)
          WindowMessage command;
          command.kind = WindowMessageKind::Command;
          command.command = static_cast<int>(first);
          queue_.Post(command);
          return 0;
        }
        break;
      case WM_TIMER: queue_.PostTimer(static_cast<int>(first)); return 0;
      case WM_CLOSE: return 0;  // the library closes the window, nobody else
      default: break;
    }
    return DefWindowProcW(window, message, first, second);
  }

  bool IsWindowThread() const { return GetCurrentThreadId() == threadId_; }

  // The window's own box: on its thread while it lives, else nothing.
  bool ShowOwnedBox(const std::string& text, const std::string& title, MessageBoxStyle style) {
    if (!IsWindowThread() || !alive_) return false;
    MessageBoxW(window_, WideOf(text).c_str(), WideOf(title).c_str(),
                MB_OK | MessageBoxIconStyle(style.icon));
    return true;
  }

  HWND Handle() {
    std::lock_guard<std::mutex> hold(lock_);
    return window_;
  }

  bool IsChecked(int id) {
    bool checked = false;
    OnWindowThread([&] {
      checked = alive_ && menu_ && (GetMenuState(menu_, static_cast<UINT>(id), MF_BYCOMMAND) & MF_CHECKED);
    });
    return checked;
  }

 private:
  // Runs `work` on the window thread (at once there) and returns whether it
  // ran: false when the loop has ended first, or when `limit` passed before
  // the work started (it is then taken back; work already running is
  // waited for).
  bool OnWindowThread(std::function<void()> work,
                      std::chrono::milliseconds limit = std::chrono::milliseconds::max()) {
    if (IsWindowThread()) {
      work();
      return true;
    }
    return calls_.Call(std::move(work), limit);
  }

  void Wake() {
    HWND window = Handle();
    if (window && PostMessageW(window, kRunQueuedCalls, 0, 0)) return;
    PostThreadMessageW(threadId_, kWakeThread, 0, 0);
  }

  void RunQueuedCalls() { calls_.Run(); }

  // The loop's end: what was handed over and never ran is given back, and
  // later calls do nothing.
  void EndLoop() {
    calls_.End();
    Win32WindowBackend* self = this;
    runningWindow.compare_exchange_strong(self, nullptr);
  }

  // The screen copy has the client area's size.
  void FitCanvas() {
    RECT client{};
    if (!GetClientRect(window_, &client)) return;
    if (canvas_.width() != client.right || canvas_.height() != client.bottom)
      canvas_ = raster::Bitmap(client.right, client.bottom);
  }

  std::vector<raster::Rect> ClippedToClient(const std::vector<raster::Rect>& area) const {
    return raster::RepaintRects(area, canvas_.bounds());
  }

  // The procedure copies the surface into the screen copy, which then goes
  // to the window, rectangle by rectangle.
  void PaintRects(std::vector<raster::Rect> rects, HDC context) {
    FitCanvas();
    WindowMessage paint;
    paint.kind = WindowMessageKind::Paint;
    paint.canvas = &canvas_;
    paint.paintArea = rects;
    procedure_(paint);
    // The copy's pixels are 0x00BBGGRR: the masks say so, and the system
    // converts them on the way.
    struct {
      BITMAPINFOHEADER header;
      DWORD masks[3];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = canvas_.width();
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0x000000FF;  // red
    info.masks[1] = 0x0000FF00;  // green
    info.masks[2] = 0x00FF0000;  // blue
    for (const raster::Rect& r : rects) {
      raster::Rect inside = raster::Intersect(r, canvas_.bounds());
      if (inside.empty()) continue;
      // A top-down bitmap of just the rectangle's rows: no question of which
      // end its source rows are counted from.
      const int rows = static_cast<int>(inside.height());
      info.header.biHeight = -rows;
      SetDIBitsToDevice(context, inside.left, inside.top, static_cast<DWORD>(inside.width()),
                        static_cast<DWORD>(rows), inside.left, 0, 0, static_cast<UINT>(rows),
                        canvas_.Row(inside.top), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    }
  }

  void PaintExposed(HWND window) {
    std::vector<raster::Rect> exposed;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (region && GetUpdateRgn(window, region, FALSE) > NULLREGION) {
      const DWORD bytes = GetRegionData(region, 0, nullptr);
      std::vector<std::uint8_t> data(bytes);
      auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
      if (bytes && GetRegionData(region, bytes, rgn)) {
        const RECT* rects = reinterpret_cast<const RECT*>(rgn->Buffer);
        for (DWORD i = 0; i < rgn->rdh.nCount; ++i)
          exposed.push_back(raster::Rect{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
      }
    }
    if (region) DeleteObject(region);
    PAINTSTRUCT paint;
    HDC context = BeginPaint(window, &paint);
    if (!alive_) {
      FillRect(context, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    } else {
      if (exposed.empty())
        exposed.push_back(
            raster::Rect{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom});
      std::vector<raster::Rect> rects = ClippedToClient(exposed);
      if (!rects.empty()) PaintRects(std::move(rects), context);
    }
    EndPaint(window, &paint);
  }

  void PutOnClipboard(const std::vector<std::uint8_t>& dib) {
    // Another program may hold the clipboard for a moment.
    bool open = false;
    for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(window_)); ++attempt) Sleep(10);
    if (!open) return;
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, dib.size())) {
      if (void* bytes = GlobalLock(memory)) {
        std::memcpy(bytes, dib.data(), dib.size());
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_DIB, memory)) GlobalFree(memory);  // else the clipboard owns it
      } else {
        GlobalFree(memory);
      }
    }
    CloseClipboard();
  }

  // The system's save dialog: it adds the default extension to a name
  // without one and asks before an existing file is replaced. The current
  // folder stays where it was (pictures are read from under it).
  std::optional<std::string> AskForSaveFile(const SaveFileRequest& request) {
    if (!alive_) return std::nullopt;
    char file[MAX_PATH] = "";
    std::string filter = request.filterName;
    filter += '\0';
    filter += request.filterPattern;
    filter += '\0';  // the list ends with two zeros (the string's own is the second)
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = request.title.c_str();
    dialog.Flags =
        OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (request.askBeforeOverwriting ? OFN_OVERWRITEPROMPT : 0);
    dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    if (!GetSaveFileNameA(&dialog) || !alive_ || !file[0])
      return std::nullopt;  // cancelled, failed or closed
    return std::string(file);
  }

  const DWORD threadId_;
  std::atomic<bool> alive_{false};
  WindowProcedure procedure_;
  WindowMessageQueue queue_;

  std::mutex lock_;  // guards window_ (written on the window thread only)
  HWND window_ = nullptr;
  WindowThreadCalls calls_{[this] { Wake(); }};

  // Window thread only.
  raster::Bitmap canvas_;
  HMENU menu_ = nullptr;
  HICON ownIcon_ = nullptr;
  std::set<int> timers_;
};

LRESULT CALLBACK GraphicsWindowMessages(HWND window, UINT message, WPARAM first, LPARAM second) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(second);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* backend = reinterpret_cast<Win32WindowBackend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!backend) return DefWindowProcW(window, message, first, second);
  return backend->Handle(window, message, first, second);
}

bool PresentOwnedByWindow(const std::string& text, const std::string& title, MessageBoxStyle style) {
  Win32WindowBackend* window = runningWindow.load();
  return window && window->ShowOwnedBox(text, title, style);
}

}  // namespace

std::unique_ptr<WindowBackend> MakeWin32WindowBackend() {
  if (!GetDesktopWindow()) return nullptr;
  // A session without a desktop to show windows on (a service, or Wine with
  // no display) refuses every window: the drawing then stays off-screen.
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (!probe) return nullptr;
  DestroyWindow(probe);
  return std::make_unique<Win32WindowBackend>();
}

std::optional<ScreenSize> Win32DesktopSize() {
  RECT desktop{};
  if (!GetWindowRect(GetDesktopWindow(), &desktop)) return std::nullopt;
  ScreenSize size{desktop.right - desktop.left, desktop.bottom - desktop.top};
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return size;
}

void InstallWin32MessageBoxes() { SetWindowedMessageBoxPresenter(PresentOwnedByWindow); }

ExternalWindowRef RunningWin32Window() {
  Win32WindowBackend* window = runningWindow.load();
  return window ? reinterpret_cast<ExternalWindowRef>(window->Handle()) : 0;
}

bool IsWin32MenuItemChecked(int id) {
  Win32WindowBackend* window = runningWindow.load();
  return window && window->IsChecked(id);
}

}  // namespace platform::win32
