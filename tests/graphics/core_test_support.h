// Starts the graphics library off-screen in the test process and reads its
// surface and window back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "fatal_exit.h"
#include "graphics/graphics_state.h"  // the conversions and region states
#include "graphics/graphics_testing.h"
#include "graphics/window_thread.h"
#include "host/console_host.h"
#include "platform/offscreen/offscreen_window.h"
#include "test_process.h"
#include "vx/graphics.h"

namespace coretest {

// Every test begins with a fresh library (fresh_library.cpp).
inline void Start(double widthInches = 7, double heightInches = 4) {
  static int instance = 0;
  RemoveEnvironmentEntry("DISPLAY");
  programInstance = &instance;
  RequestWindowSize(widthInches, heightInches);
  InitGraphics();
}

inline raster::Bitmap Surface() { return graphics::testing::Surface(); }

using PixelSet = std::set<std::pair<int, int>>;  // (column, row)

// Every pixel that is not white.
inline PixelSet Inked(const raster::Bitmap& bitmap) {
  PixelSet inked;
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      if (bitmap.PixelAt(x, y) != raster::kWhite) inked.insert({x, y});
    }
  }
  return inked;
}

inline std::vector<raster::Rect> Pending() { return graphics::testing::PendingArea(); }

// Death tests re-run the test binary: the window thread must not be forked.
inline void UseThreadSafeDeathTests() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// A square outline of side `side` inches from the current point.
inline void TraceSquare(double side) {
  StrokeLine(side, 0);
  StrokeLine(0, side);
  StrokeLine(-side, 0);
  StrokeLine(0, -side);
}

}  // namespace coretest
