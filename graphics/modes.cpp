// Erase and XOR drawing modes, and Pause.
#include <chrono>
#include <thread>

#include "graphics/graphics_state.h"
#include "vx/graphics.h"
#include "vx/support.h"

using namespace graphics;

void EnableEraseMode(bool on) {
  RequireGraphics();
  if (State().xorMode && on) {
    FatalError("You cannot enable Erase mode at the same time as XOR mode.");
  }
  State().eraseMode = on;
}

bool IsEraseModeEnabled() {
  RequireGraphics();
  return State().eraseMode;
}

void EnableXORMode(bool on) {
  RequireGraphics();
  if (State().eraseMode && on) {
    FatalError("You cannot enable XOR mode at the same time as Erase mode.");
  }
  State().xorMode = on;
}

bool IsXORModeEnabled() {
  RequireGraphics();
  return State().xorMode;
}

void Pause(double seconds) {
  if (seconds < 0) FatalError("Pause called with negative number " + FormatReal(seconds));
  RequireGraphics();
  FlushChanges();
  // Truncated toward zero; 0 ms only yields the processor.
  auto milliseconds = static_cast<long long>(seconds * 1000);
  if (milliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  } else {
    std::this_thread::yield();
  }
}
