// The on-screen graphics window on Windows: the WindowBackend of
// platform/window.h as a Win32 window of the class "ZIZarGraphicsWindow".
//
// The graphics window thread creates the backend (through the factory),
// creates the window and runs the system's message loop inside NextMessage.
// The window is a pop-up with a caption and a window menu, no sizing border
// and no close item, owned by the console window; the menu bar is the
// system's own, so its '&' letters work with Alt. Requests from other
// threads are run on the window thread: a private window message wakes it,
// also inside the system's modal loops (menus, message boxes, the save
// dialog). Once the loop has ended they do nothing.
#pragma once

#include <memory>
#include <optional>

#include "platform/window.h"

namespace platform::win32 {

// The backend; null only when the system gives no desktop.
std::unique_ptr<WindowBackend> MakeWin32WindowBackend();

// The desktop's size in pixels (any thread, no window made).
std::optional<ScreenSize> Win32DesktopSize();

// Makes a message box asked for on the window thread of a running window
// the window's own (owned by it, closed with it); other boxes are left to
// the system's message box.
void InstallWin32MessageBoxes();

// For tests: the running window (its HWND as a number, 0 without one) and
// the check mark of one of its menu items.
ExternalWindowRef RunningWin32Window();
bool IsWin32MenuItemChecked(int id);

}  // namespace platform::win32
