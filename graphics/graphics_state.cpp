// The shared graphics state, the guard, the change recorder and the flush.
#include "graphics/graphics_state.h"

#include <new>

#include "graphics/graphics_testing.h"
#include "graphics/window_thread.h"
#include "host/graphics_link.h"
#include "platform/debug_output.h"
#include "platform/window.h"
#include "vx/support.h"

namespace graphics {
namespace {

// How many library operations (or the window thread's life) the calling
// thread is inside of.
thread_local int insideLibrary = 0;

std::new_handler programNewHandler = nullptr;

// Operator new calls this when the system has no memory left: inside the
// library the program ends with the library's message; elsewhere the
// program's own handler, or the standard failure, applies.
void LibraryNewHandler() {
  if (insideLibrary > 0) FatalError(kOutOfMemoryMessage);
  if (programNewHandler) {
    programNewHandler();
    return;
  }
  throw std::bad_alloc();
}

GraphicsState* MakeState() {
  static std::once_flag handlerOnce;
  std::call_once(handlerOnce, [] { programNewHandler = std::set_new_handler(LibraryNewHandler); });
  return new GraphicsState;
}

std::atomic<GraphicsState*> currentState{nullptr};

// The library's part of the host's start, registered as the program starts:
// every public operation runs RequireGraphics, so any program that draws has
// this unit, and one that never draws has none of the library.
[[maybe_unused]] const bool sessionDisplayRegistered =
    (SetSessionDisplayHook(platform::UseSessionDisplay), true);

}  // namespace

GraphicsState& State() {
  GraphicsState* state = currentState.load(std::memory_order_acquire);
  if (state) return *state;
  GraphicsState* made = MakeState();
  if (currentState.compare_exchange_strong(state, made, std::memory_order_acq_rel)) return *made;
  delete made;  // another thread made it first
  return *state;
}

void LibraryLock::Acquire() {
  const std::thread::id self = std::this_thread::get_id();
  // Only this thread ever stores its own id here, so a relaxed read that
  // finds it is exact.
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  mutex_.lock();
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
}

void LibraryLock::Release() {
  if (--depth_ > 0) return;
  owner_.store(std::thread::id(), std::memory_order_relaxed);
  mutex_.unlock();
}

bool LibraryLock::HeldByThisThread() const {
  return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

int LibraryLock::ReleaseAll() {
  const int depth = depth_;
  depth_ = 0;
  owner_.store(std::thread::id(), std::memory_order_relaxed);
  mutex_.unlock();
  return depth;
}

void LibraryLock::AcquireAgain(int depth) {
  mutex_.lock();
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  depth_ = depth;
}

LibraryAccess::LibraryAccess() {
  State().libraryLock.Acquire();
  ++insideLibrary;
}

LibraryAccess::~LibraryAccess() {
  --insideLibrary;
  State().libraryLock.Release();
}

LibraryLockReleased::LibraryLockReleased() {
  LibraryLock& lock = State().libraryLock;
  if (lock.HeldByThisThread()) depth_ = lock.ReleaseAll();
}

LibraryLockReleased::~LibraryLockReleased() {
  if (depth_ > 0) State().libraryLock.AcquireAgain(depth_);
}

void WorkForTheLibraryOnThisThread() { ++insideLibrary; }

namespace testing {

bool StartOver() {
  GraphicsState* old = currentState.load(std::memory_order_acquire);
  if (!old) return true;
  if (old->graphicsInitialized.load() && old->graphicsWindow && !old->tornDown.load()) {
    DestroyGraphics();
  }
  // The old state goes only when its window thread has ended; otherwise it
  // stays to that thread.
  const bool ended = !old->windowThread.joinable();
  currentState.store(MakeState(), std::memory_order_release);
  if (ended) delete old;
  return ended;
}

}  // namespace testing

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
  // The flush waits for the window thread: other threads may use the
  // library meanwhile.
  LibraryLockReleased waiting;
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
