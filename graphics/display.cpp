// Showing the drawing, the pointer, and the display queries.
#include <cstdint>
#include <string>
#include <thread>

#include "graphics/graphics_state.h"
#include "graphics/rerun.h"
#include "vx/graphics.h"
#include "vx/support.h"

using namespace graphics;

void RefreshDisplay() {
  LibraryAccess library;
  RequireGraphics();
  FlushChanges();
}

double PointerX() {
  LibraryAccess library;
  RequireGraphics();
  return State().pointerX.load(std::memory_order_relaxed) / State().pixelsPerInchX;
}

double PointerY() {
  LibraryAccess library;
  RequireGraphics();
  return State().windowHeightInches -
         State().pointerY.load(std::memory_order_relaxed) / State().pixelsPerInchY;
}

bool IsPointerPressed() {
  LibraryAccess library;
  RequireGraphics();
  return State().pointerPressed.load(std::memory_order_relaxed);
}

namespace {
// Waits, without the library lock, until the window thread has seen the
// buttons in the wanted state, or the change to it since the wait began: a
// quick click's press and release may both come before this thread looks.
void AwaitPointer(bool pressed, const char* operation) {
  LibraryAccess library;
  RequireGraphics();
  FlushChanges();
  GraphicsState& state = State();
  // Without a display nothing will ever change the button: a wait that has
  // to see it change ends the program instead of hanging it.
  if (state.pointerPressed.load(std::memory_order_relaxed) != pressed &&
      !state.graphicsWindow->HasPointer()) {
    FatalError(std::string(operation) + " cannot wait without a display: there is no pointer to " +
               (pressed ? "press." : "release."));
  }
  LibraryLockReleased waiting;
  std::unique_lock<std::mutex> hold(state.pointerLock);
  const std::uint64_t& changes = pressed ? state.pointerPresses : state.pointerReleases;
  const std::uint64_t before = changes;
  state.pointerChanged.wait(
      hold, [&] { return state.pointerPressed.load() == pressed || changes != before || WaitsToEnd(); });
}
}  // namespace

void AwaitPointerPress() { AwaitPointer(true, "AwaitPointerPress"); }
void AwaitPointerRelease() { AwaitPointer(false, "AwaitPointerRelease"); }

bool DisplayShowsColor() {
  LibraryAccess library;
  RequireGraphics();
  int colors = State().graphicsWindow->ColorCount();
  return colors >= 16 || colors < 0;
}

double NominalResolution() { return kNominalResolution; }

namespace {
// The desktop of the open window, or the platform's answer without one (no
// window backend is opened just to ask).
platform::ScreenSize Desktop() {
  LibraryAccess library;
  GraphicsState& state = State();
  if (state.graphicsInitialized.load() && state.graphicsWindow) {
    return state.graphicsWindow->DesktopSize();
  }
  return platform::DesktopSize();
}
}  // namespace

double DesktopWidthInches() { return Desktop().width * (1 / kNominalResolution); }
double DesktopHeightInches() { return Desktop().height * (1 / kNominalResolution); }
