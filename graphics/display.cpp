// Showing the drawing, the pointer, and the display queries.
#include <string>
#include <thread>

#include "graphics/graphics_state.h"
#include "vx/graphics.h"
#include "vx/support.h"

using namespace graphics;

void RefreshDisplay() {
  RequireGraphics();
  FlushChanges();
}

double PointerX() {
  RequireGraphics();
  return State().pointerX.load(std::memory_order_relaxed) / State().pixelsPerInchX;
}

double PointerY() {
  RequireGraphics();
  return State().windowHeightInches -
         State().pointerY.load(std::memory_order_relaxed) / State().pixelsPerInchY;
}

bool IsPointerPressed() {
  RequireGraphics();
  return State().pointerPressed.load(std::memory_order_relaxed);
}

namespace {
void AwaitPointer(bool pressed, const char* operation) {
  RequireGraphics();
  FlushChanges();
  // Without a display nothing will ever change the button: a wait that has
  // to see it change ends the program instead of hanging it.
  if (State().pointerPressed.load(std::memory_order_relaxed) != pressed &&
      !State().graphicsWindow->HasPointer()) {
    FatalError(std::string(operation) + " cannot wait without a display: there is no pointer to " +
               (pressed ? "press." : "release."));
  }
  while (State().pointerPressed.load(std::memory_order_relaxed) != pressed) {
    std::this_thread::yield();
  }
}
}  // namespace

void AwaitPointerPress() { AwaitPointer(true, "AwaitPointerPress"); }
void AwaitPointerRelease() { AwaitPointer(false, "AwaitPointerRelease"); }

bool DisplayShowsColor() {
  RequireGraphics();
  int colors = State().graphicsWindow->ColorCount();
  return colors >= 16 || colors < 0;
}

double NominalResolution() { return kNominalResolution; }

namespace {
// The desktop of the open window, or of a backend opened just to ask.
platform::ScreenSize Desktop() {
  GraphicsState& state = State();
  if (state.graphicsInitialized.load() && state.graphicsWindow) {
    return state.graphicsWindow->DesktopSize();
  }
  return platform::OpenWindowBackend()->DesktopSize();
}
}  // namespace

double DesktopWidthInches() { return Desktop().width * (1 / kNominalResolution); }
double DesktopHeightInches() { return Desktop().height * (1 / kNominalResolution); }
