// What the library's own tests may see of it beyond the public operations:
// a way to start the library over within one process, and read-only copies
// of the state the public operations do not report. Each copy is taken under
// the lock that guards it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/window.h"
#include "raster/bitmap.h"
#include "raster/point.h"
#include "raster/rect.h"
#include "raster/rgb.h"

namespace graphics::testing {

// Closes the window, ends the window thread and gives the library a fresh
// state, as at program start (the colour table, fonts, saved states, region
// and window size included). Call it while no other thread uses the
// library. False when the old window thread did not end; its state is then
// left to it.
bool StartOver();

// The drawing surface, its scale, and the pending display update.
raster::Bitmap Surface();
double PixelsPerInchX();
double PixelsPerInchY();
std::vector<raster::Rect> PendingArea();
bool ChangesPending();
// Changes surface pixels without recording them as pending, as a drawing
// the window has not been told about.
void FillSurfaceUnmarked(const raster::Rect& area, raster::Rgb colour);

// The filled region in progress: its state (NoRegion ... RegionBroken) and
// the outline vertices collected so far.
int RegionStateNow();
std::vector<raster::Point> RegionVertices();

// The colour table's names in order, and how many states are saved.
std::vector<std::string> ColorNames();
std::size_t SavedStateDepth();

// The font cache: how many fonts it holds, and the one selected now (which
// one, to tell fonts apart; the lower-case name, size and style it was asked
// for; its ascent and descent in pixels; the family of its file).
struct SelectedFont {
  const void* identity = nullptr;
  std::string key;
  int requestedSize = 0;
  int style = 0;
  int ascent = 0;  // pixels
  int descent = 0;
  std::string fileFamily;
};
std::size_t FontCacheSize();
SelectedFont CurrentFont();
// The colour value the last drawing step made from the current colour.
raster::Rgb CurrentColorValue();

// The window backend (to tell one window from another) and the pointer's
// last row as the window thread saw it.
const platform::WindowBackend* Window();
int PointerRow();

}  // namespace graphics::testing
