// Shared by the text and picture suites: starts the library in the test
// process (off-screen) and takes snapshots of the surface.
#pragma once

#include <string>

#include "fatal_exit.h"
#include "graphics/graphics_state.h"  // the inch and pixel conversions
#include "graphics/graphics_testing.h"
#include "host/console_host.h"
#include "vx/graphics.h"

namespace graphicstest {

// Starts the library, or erases the drawing and resets the state when it
// runs already (a repeated InitGraphics); the colour is set back to black.
inline void StartGraphics() {
  static int instance = 0;
  programInstance = &instance;
  InitGraphics();
  UseColor("Black");
}

inline raster::Bitmap Snapshot() { return graphics::testing::Surface(); }

inline double PixelsPerInchX() { return graphics::testing::PixelsPerInchX(); }
inline double PixelsPerInchY() { return graphics::testing::PixelsPerInchY(); }

// A filled rectangle in a named colour, corner (x, y), size w x h inches.
inline void FillBox(const std::string& color, double x, double y, double w, double h) {
  UseColor(color);
  PositionPen(x, y);
  StartFilledRegion(1);
  StrokeLine(w, 0);
  StrokeLine(0, h);
  StrokeLine(-w, 0);
  StrokeLine(0, -h);
  EndFilledRegion();
}

}  // namespace graphicstest
