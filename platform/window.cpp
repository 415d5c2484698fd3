// Choosing the window backend: on-screen when a factory is registered and
// opens a display, else off-screen.
#include "platform/window.h"

#include <atomic>

#include "platform/offscreen_window.h"

namespace platform {
namespace {
std::atomic<WindowBackendFactory> onScreenFactory{nullptr};
}

void SetOnScreenWindowFactory(WindowBackendFactory factory) { onScreenFactory.store(factory); }

std::unique_ptr<WindowBackend> OpenWindowBackend() {
  if (WindowBackendFactory factory = onScreenFactory.load()) {
    if (std::unique_ptr<WindowBackend> onScreen = factory()) return onScreen;
  }
  return MakeOffScreenWindow();
}

}  // namespace platform
