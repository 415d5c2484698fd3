// The off-screen graphics window: a window with no display behind it.
//
// It keeps a copy of what the window would show (its screen), delivers the
// timer, posted and sent messages like a real window, and answers the
// services that need no person: the clipboard keeps the image, the save
// chooser gives the answer set for it (none: cancelled), the desktop is
// 1920 x 1080 pixels unless set otherwise.
//
// The functions below let a program (a test, a headless tool) look at the
// window and act as the person in front of it. They concern the off-screen
// window of the running graphics library, if there is one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/window.h"
#include "raster/bitmap.h"

namespace platform {

std::unique_ptr<WindowBackend> MakeOffScreenWindow();

// The desktop size the next off-screen window reports (any thread).
void SetOffScreenDesktopSize(ScreenSize size);
ScreenSize OffScreenDesktopSize();
// What the next save chooser answers; nothing means "cancelled".
void SetOffScreenSaveFileAnswer(std::optional<std::string> path);

// What the window shows, its title, cursor and menu check marks; nothing
// when no off-screen window exists.
std::optional<raster::Bitmap> OffScreenScreen();
std::optional<std::string> OffScreenTitle();
std::optional<CursorShape> OffScreenCursor();
bool IsOffScreenMenuItemChecked(int id);
// The image last put on the clipboard.
std::optional<raster::Bitmap> OffScreenClipboard();
// Hands `message` to the window's loop as if the person had caused it
// (a mouse move, a menu command, a typed character). False without a window.
// The window has a pointer (HasPointer) once a mouse message came this way.
bool PostOffScreenInput(const WindowMessage& message);

}  // namespace platform
