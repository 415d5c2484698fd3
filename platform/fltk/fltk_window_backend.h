// The on-screen graphics window: the WindowBackend of platform/window.h
// drawn with FLTK 1.3 on an X display.
//
// The window thread creates the backend (through the factory), takes FLTK's
// lock and runs FLTK's event loop inside NextMessage. The top-level window
// has a caption, the menu bar and, below it, the client area of exactly the
// requested pixel size; it cannot be resized or closed from outside. Under
// a window manager its frame (placed by its outer corner, see
// window_frames.h) is asked to offer moving only.
// Requests from other threads are run on the window thread (see
// fltk_thread.h); once the loop has ended they do nothing.
#pragma once

#include <memory>
#include <optional>

#include "platform/window.h"

namespace platform::fltk {

// Null when no X display can be opened.
std::unique_ptr<WindowBackend> MakeFltkWindowBackend();

// The display's size in pixels without opening a window or taking FLTK's
// lock (any thread); nothing without a display.
std::optional<ScreenSize> FltkDesktopSize();

// For tests: the check mark of a menu item of the window that runs now
// (false without one).
bool IsFltkMenuItemChecked(int id);

}  // namespace platform::fltk
