/*
 * Restarts, copies and puts back the drawing under the library lock, while waits are ended through
 * a separately stored test that sleeping threads ask under the pointer lock.
 */
#include "graphics/rerun.h"

#include <atomic>
#include <mutex>

#include "graphics/graphics_state.h"
#include "graphics/window_thread.h"
#include "vx/graphics.h"

namespace graphics {
namespace {

std::atomic<WaitEnder> waitEnder{nullptr};

}  // namespace

// SetGraphicsTitle takes LibraryAccess again while it is held here, so that lock must stay
// re-entrant.
void StartDrawingAfresh() {
  LibraryAccess library;
  RequireGraphics();
  InstallOnlyTheStandardColors();
  ClearDrawing();
  ResetGraphicsState();
  SetGraphicsTitle("Graphics Window");
}

void SetWaitEnder(WaitEnder ender) { waitEnder = ender; }

void WakeWaits() {
  GraphicsState& state = State();
  // Taking the lock the waiters test under keeps a wake-up from falling
  // between a waiter's test and its sleep.
  { std::lock_guard<std::mutex> hold(state.pointerLock); }
  state.pointerChanged.notify_all();
}

bool WaitsToEnd() {
  // Loaded once, so a SetWaitEnder(nullptr) on another thread cannot clear the pointer between the
  // check and the call.
  WaitEnder ender = waitEnder.load();
  // The test runs with pointerLock held, so it must not call WakeWaits, which locks the same
  // non-recursive mutex.
  return ender && ender();
}

raster::Bitmap CopyOfDrawing() {
  LibraryAccess library;
  RequireGraphics();
  return CopySurfaceBitmap();
}

void ShowCopyOfDrawing(const raster::Bitmap& drawing) {
  LibraryAccess library;
  RequireGraphics();
  GraphicsState& state = State();
  {
    SurfaceAccess access;
    // A copy of another size is dropped silently: nothing is drawn, marked or flushed.
    if (drawing.width() != state.surfaceBitmap.width() || drawing.height() != state.surfaceBitmap.height())
      return;
    raster::Blit(state.surfaceBitmap, raster::Point{0, 0}, drawing, drawing.bounds());
  }
  MarkChanged(drawing.bounds());
  FlushChanges();
}

}  // namespace graphics
