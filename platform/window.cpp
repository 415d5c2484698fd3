// Choosing the window backend: on-screen when a factory is registered and
// opens a display, else off-screen.
#include "platform/window.h"

#include <atomic>

#include "platform/offscreen_window.h"

namespace platform {
namespace {
std::atomic<WindowBackendFactory> onScreenFactory{nullptr};
std::atomic<DesktopSizeQuery> onScreenDesktop{nullptr};
}

void SetOnScreenWindowFactory(WindowBackendFactory factory) { onScreenFactory.store(factory); }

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
