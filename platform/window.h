// The graphics window as the operating system would provide it.
//
// A WindowBackend is owned and driven by the graphics window thread: that
// thread creates the window through it, takes its messages one at a time
// (NextMessage) and hands each one to the window procedure. The procedure,
// the message loop and everything they decide live in graphics/; a backend
// only shows pixels, reports input and runs the few services around a window
// (title, cursor, menu check marks, clipboard, save chooser, placement).
//
// Two backends exist: the off-screen one (no display; nothing is shown, the
// desktop is 1920 x 1080 pixels, every service that needs no person works)
// and the build's on-screen one (VX_WINDOW_BACKEND in CMake), which
// UseSessionDisplay registers as a factory. OpenWindowBackend picks the
// on-screen backend when it can open a display and falls back to the
// off-screen one otherwise. platform/common/window.cpp is the one place that knows
// which on-screen backends exist.
//
// Threads: unless a call says "any thread", it is made on the window thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "raster/bitmap.h"
#include "raster/rect.h"

namespace platform {

// A window outside the library (the console's), as the console host knows
// it; 0 when unknown.
using ExternalWindowRef = std::uintptr_t;

enum class WindowMessageKind {
  Create,  // sent while CreateGraphicsWindow runs, before it returns
  Paint,   // copy the surface into `canvas` within `paintArea`
  Close,
  Character,     // a typed character
  Command,       // a menu command: `command` is its id
  Mouse,         // pointer moved or a button changed: mouseX, mouseY, buttons
  Timer,         // `timerId` elapsed
  FlushRequest,  // the client thread's private request to show pending changes
  Quit,          // the loop ends: `exitCode`
};

// Mouse button bits, as the loop tests them (left, right, middle).
inline constexpr int kLeftButton = 0x01;
inline constexpr int kRightButton = 0x02;
inline constexpr int kMiddleButton = 0x10;

struct WindowMessage {
  WindowMessageKind kind = WindowMessageKind::Timer;
  int command = 0;
  int character = 0;
  int mouseX = 0;  // client pixels, y downward
  int mouseY = 0;
  int buttons = 0;  // kLeftButton | kRightButton | kMiddleButton
  int timerId = 0;
  int exitCode = 0;
  // Paint only: the screen's copy of the client area, and the rectangles to
  // refresh in it (the procedure may copy more; the rest is clipped).
  raster::Bitmap* canvas = nullptr;
  std::vector<raster::Rect> paintArea;
};

// The window procedure: runs on the window thread for every message the
// loop dispatches and for every message sent to the window.
using WindowProcedure = std::function<void(const WindowMessage&)>;

struct MenuItem {
  std::string text;  // '&' marks the shortcut letter; empty for a separator
  int id = 0;        // 0 for a separator
  bool checked = false;
  bool IsSeparator() const { return text.empty() && id == 0; }
};

struct Menu {
  std::string title;  // '&' marks the shortcut letter
  std::vector<MenuItem> items;
};

using MenuBar = std::vector<Menu>;

// X11's headers define CursorShape as a macro: a file that includes them
// before this one undefines it first.
enum class CursorShape { Arrow, Cross, UpArrow };

// Rectangle of a window on the screen in pixels, right and bottom exclusive.
struct ScreenBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct WindowCreation {
  std::string title;
  int left = 0;  // outer top-left corner on the screen
  int top = 0;
  int width = 0;  // outer size; a backend that sizes by client area takes it as such
  int height = 0;
  ExternalWindowRef owner = 0;                 // the console window, 0 when unknown
  std::shared_ptr<const raster::Bitmap> icon;  // 32 x 32, or null for the backend's own
  WindowProcedure procedure;
};

struct SaveFileRequest {
  std::string title;             // "Save image as bitmap file"
  std::string filterName;        // "Bitmap file"
  std::string filterPattern;     // "*.bmp"
  std::string defaultExtension;  // "bmp": added when the chosen name has none
  bool askBeforeOverwriting = true;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // Creates and shows the window. Dispatches the Create message to the
  // procedure before it returns. False when the window cannot be made.
  virtual bool CreateWindow(const WindowCreation& creation) = 0;
  // Attaches the menu bar (the Create handler does).
  virtual void AttachMenu(const MenuBar& menu) = 0;
  // Client area in pixels.
  virtual ScreenSize ClientSize() = 0;
  // Sets the outer size, keeping the position.
  virtual void ResizeWindow(int outerWidth, int outerHeight) = 0;

  // The next posted message (input, timer, quit). Messages sent with
  // SendMessage and repaints are dispatched to the procedure while this
  // waits. While a timer runs, a message comes at least once per period.
  virtual WindowMessage NextMessage() = 0;
  // Any thread: the loop's next message will be Quit with this code once
  // every message posted before it has been taken.
  virtual void PostQuit(int exitCode) = 0;
  // Any thread: dispatches `message` to the procedure on the window thread
  // and returns when the procedure has handled it (inline when called on the
  // window thread). False when the window is gone or when `limit` passed
  // first (the message is then dropped unhandled).
  virtual bool SendMessage(const WindowMessage& message,
                           std::chrono::milliseconds limit = std::chrono::milliseconds::max()) = 0;

  virtual void StartTimer(int id, std::chrono::milliseconds period) = 0;
  virtual void StopTimer(int id) = 0;

  // Any thread: marks `area` (every rectangle, or the whole client area
  // when empty) for repainting and has it painted, through a Paint message,
  // before it returns. Does nothing once the window is gone.
  virtual void RepaintNow(const std::vector<raster::Rect>& area) = 0;

  // Any thread.
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetCursor(CursorShape shape) = 0;
  virtual void CheckMenuItem(int id, bool checked) = 0;

  // Any thread. The desktop's size in pixels, and the number of colours the
  // display reports (-1 for more than 256).
  virtual ScreenSize DesktopSize() = 0;
  virtual int ColorCount() = 0;
  // Any thread. Whether a pointer can ever press a button over the window:
  // false when nobody can reach it (no display).
  virtual bool HasPointer() { return true; }

  // Puts the image on the clipboard; the clipboard keeps its own copy.
  virtual void CopyImageToClipboard(const raster::Bitmap& image) = 0;
  // Asks for a file to save to; nothing when the person cancels.
  virtual std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) = 0;

  // Placement, asked for by the start-up on the client thread (the one that
  // called InitGraphics) while the window thread runs: any thread.
  virtual ScreenBox WindowBox() = 0;
  virtual std::optional<ScreenBox> ExternalWindowBox(ExternalWindowRef window) = 0;
  virtual void HideExternalWindow(ExternalWindowRef window) = 0;
  // Moves the window's outer top-left corner there, raises and shows it.
  virtual void MoveWindow(int left, int top) = 0;
  virtual void MoveExternalWindow(ExternalWindowRef window, int left, int top) = 0;

  // Destroys the window (the close handling's last step). Afterwards
  // SendMessage returns false and repaints do nothing; NextMessage still
  // delivers what was posted, the quit message included.
  virtual void DestroyWindow() = 0;
};

// Returns an on-screen backend, or null when no display can be opened.
using WindowBackendFactory = std::unique_ptr<WindowBackend> (*)();

// Lets graphics windows and message boxes appear on the session's display:
// registers this build's on-screen backend (none when the build has none)
// and, when the session has a display, the windowed message boxes. The
// console host calls this once at start-up in a program that draws (the
// graphics library registers it with the host); a program that does not
// start through the host (a test, a benchmark) keeps the off-screen window
// and the terminal's message boxes unless it sets a factory itself.
void UseSessionDisplay();

// Any thread, before InitGraphics. Pass nullptr to remove it.
void SetOnScreenWindowFactory(WindowBackendFactory factory);

// The on-screen backend when one is registered and opens, else the
// off-screen one.
std::unique_ptr<WindowBackend> OpenWindowBackend();

// The desktop's size in pixels as the on-screen backend sees it, or nothing
// when it has no display. Any thread; it opens no window and leaves no lock
// of the window system held.
using DesktopSizeQuery = std::optional<ScreenSize> (*)();
void SetOnScreenDesktopQuery(DesktopSizeQuery query);

// Any thread, with or without a window: the desktop a window opened now
// would report (the on-screen one's when it has a display, else the
// off-screen one's).
ScreenSize DesktopSize();

}  // namespace platform
