// Choosing the window backend: on-screen when the build has an on-screen
// backend, the host has asked for the session's display and the display
// opens; else off-screen. A new platform adds its backend here.
#include "platform/window.h"

#include <atomic>
#include <cstdlib>

#include "platform/offscreen/offscreen_window.h"
#if VX_WINDOW_BACKEND_FLTK
#include "platform/fltk/fltk_message_boxes.h"
#include "platform/fltk/fltk_window_backend.h"
#elif VX_WINDOW_BACKEND_WIN32
#include "platform/windows/win32_window_backend.h"
#endif

namespace platform {
namespace {
std::atomic<WindowBackendFactory> onScreenFactory{nullptr};
std::atomic<DesktopSizeQuery> onScreenDesktop{nullptr};
}  // namespace

void SetOnScreenWindowFactory(WindowBackendFactory factory) { onScreenFactory.store(factory); }

void UseSessionDisplay() {
#if VX_WINDOW_BACKEND_FLTK
  SetOnScreenWindowFactory(fltk::MakeFltkWindowBackend);
  SetOnScreenDesktopQuery(fltk::FltkDesktopSize);
  const char* display = std::getenv("DISPLAY");
  if (display && *display) fltk::InstallFltkMessageBoxes();
#elif VX_WINDOW_BACKEND_WIN32
  SetOnScreenWindowFactory(win32::MakeWin32WindowBackend);
  SetOnScreenDesktopQuery(win32::Win32DesktopSize);
  win32::InstallWin32MessageBoxes();
#endif
}

void SetOnScreenDesktopQuery(DesktopSizeQuery query) { onScreenDesktop.store(query); }

ScreenSize DesktopSize() {
  if (DesktopSizeQuery query = onScreenDesktop.load()) {
    if (std::optional<ScreenSize> size = query()) return *size;
  }
  return OffScreenDesktopSize();
}

std::unique_ptr<WindowBackend> OpenWindowBackend() {
  if (WindowBackendFactory factory = onScreenFactory.load()) {
    if (std::unique_ptr<WindowBackend> onScreen = factory()) return onScreen;
  }
  return MakeOffScreenWindow();
}

}  // namespace platform
