// The shared graphics state, the guard, the change recorder and the flush.
#include "graphics/graphics_state.h"

#include "platform/debug_output.h"
#include "vx/support.h"

namespace graphics {

GraphicsState& State() {
  static GraphicsState* state = new GraphicsState;
  return *state;
}

void BoundedLock::Acquire() {
  std::unique_lock<std::mutex> hold(mutex_);
  if (!released_.wait_for(hold, kLockWait, [this] { return !held_; })) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
      platform::WriteDebugOutput(
          "ZIZAR: pendingLock was not released within 3000 ms; still waiting for it.\n");
    }
    released_.wait(hold, [this] { return !held_; });
  }
  held_ = true;
}

void BoundedLock::Release() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    held_ = false;
  }
  released_.notify_one();
}

void RequireGraphics() {
  if (!State().graphicsInitialized.load()) FatalError("InitGraphics has not been called");
}

void MarkChanged(const raster::Rect& rect) {
  GraphicsState& state = State();
  PendingLockHolder hold(*state.pendingLock);
  state.pendingRegion.Add(rect);
  state.changesPending = true;
}

void FlushChanges() {
  GraphicsState& state = State();
  if (std::this_thread::get_id() == state.clientThreadId.load()) {
    // The window thread answers by running this operation itself.
    platform::WindowMessage request;
    request.kind = platform::WindowMessageKind::FlushRequest;
    state.graphicsWindow->SendMessage(request);
    return;
  }
  // The region is taken out under the lock and repainted after it: a
  // repaint asked for from a third thread waits for the window thread,
  // which may itself be waiting for the lock in its loop.
  std::vector<raster::Rect> area;  // empty: the whole client area
  {
    PendingLockHolder hold(*state.pendingLock);
    area = state.pendingRegion.rects();
    state.pendingRegion.Clear();
    state.changesPending = false;
  }
  state.graphicsWindow->RepaintNow(area);
}

void ClearDrawing() {
  GraphicsState& state = State();
  {
    SurfaceAccess access;
    state.surfaceDC.FillWhite();
  }
  MarkChanged(raster::Rect{0, 0, state.surfaceWidth, state.surfaceHeight});
  RequireGraphics();
  FlushChanges();
}

}  // namespace graphics
