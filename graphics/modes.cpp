// Erase and XOR drawing modes, and Pause.
#include <chrono>
#include <cmath>
#include <thread>

#include "graphics/graphics_state.h"
#include "graphics/rerun.h"
#include "vx/graphics.h"
#include "vx/support.h"

using namespace graphics;

void EnableEraseMode(bool on) {
  LibraryAccess library;
  RequireGraphics();
  if (State().xorMode && on) {
    FatalError("You cannot enable Erase mode at the same time as XOR mode.");
  }
  State().eraseMode = on;
}

bool IsEraseModeEnabled() {
  LibraryAccess library;
  RequireGraphics();
  return State().eraseMode;
}

void EnableXORMode(bool on) {
  LibraryAccess library;
  RequireGraphics();
  if (State().eraseMode && on) {
    FatalError("You cannot enable XOR mode at the same time as Erase mode.");
  }
  State().xorMode = on;
}

bool IsXORModeEnabled() {
  LibraryAccess library;
  RequireGraphics();
  return State().xorMode;
}

namespace {

// Sleeps for trunc(seconds x 1000) milliseconds, however large: a span
// beyond what one sleep can take is slept in parts, and an infinite one
// never ends. A program that runs its drawing over again may end the sleep
// early (graphics/rerun.h).
void SleepMilliseconds(double seconds) {
  using Clock = std::chrono::steady_clock;
  constexpr double kLongestPart = 24.0 * 3600.0 * 1000.0;  // one day, in ms
  double remaining = std::trunc(seconds * 1000);
  if (!(remaining > 0)) {
    std::this_thread::yield();  // 0 ms only yields the processor
    return;
  }
  GraphicsState& state = State();
  std::unique_lock<std::mutex> hold(state.pointerLock);
  while (remaining > 0) {
    const double part = std::min(remaining, kLongestPart);
    const Clock::time_point began = Clock::now();
    if (state.pointerChanged.wait_for(hold, std::chrono::milliseconds(static_cast<long long>(part)),
                                      WaitsToEnd))
      return;
    if (!std::isinf(remaining)) {
      remaining -= std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    }
  }
}

}  // namespace

void Pause(double seconds) {
  LibraryAccess library;
  // NaN is no number of seconds either: refused like a negative one.
  if (!(seconds >= 0)) FatalError("Pause called with negative number " + FormatReal(seconds));
  RequireGraphics();
  FlushChanges();
  // Other threads may use the library while this one sleeps.
  LibraryLockReleased sleeping;
  SleepMilliseconds(seconds);
}
