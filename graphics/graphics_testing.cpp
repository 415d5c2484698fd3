// The test interface's read-only copies (StartOver lives with the state).
#include "graphics/graphics_testing.h"

#include "graphics/graphics_state.h"
#include "graphics/text.h"

namespace graphics::testing {

// Lets tests look at the shared state, each function taking the lock for what it reads: the
// surface lock for pixels, the pending lock for the region, the library lock for most other
// fields; plain atomics need none. No function here requires InitGraphics first. Locks end with
// each call, so two calls in a row may see different states.
raster::Bitmap Surface() {
  SurfaceAccess access;
  return State().surfaceBitmap;
}

double PixelsPerInchX() {
  LibraryAccess library;
  return State().pixelsPerInchX;
}

double PixelsPerInchY() {
  LibraryAccess library;
  return State().pixelsPerInchY;
}

std::vector<raster::Rect> PendingArea() {
  GraphicsState& state = State();
  // The lock itself is null in a fresh state; the area is then reported as empty.
  if (!state.pendingLock) return {};
  PendingLockHolder hold(*state.pendingLock);
  return state.pendingRegion.rects();
}

void FillSurfaceUnmarked(const raster::Rect& area, raster::Rgb colour) {
  SurfaceAccess access;
  // Without MarkChanged, the pending region and its flag stay as they were.
  State().surfaceBitmap.FillRect(area, colour);
}

bool ChangesPending() { return State().changesPending.load(); }

int RegionStateNow() {
  LibraryAccess library;
  return State().regionState;
}

std::vector<raster::Point> RegionVertices() {
  LibraryAccess library;
  const GraphicsState& state = State();
  const auto count = static_cast<std::size_t>(state.regionVertexCount);
  // The count, not the vector's own size, sets how many points are copied; it must not exceed that
  // size.
  return std::vector<raster::Point>(state.regionVertices.begin(),
                                    state.regionVertices.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<std::string> ColorNames() {
  LibraryAccess library;
  std::vector<std::string> names;
  for (const ColorEntry& entry : State().colorTable) names.push_back(entry.name);
  return names;
}

std::size_t SavedStateDepth() {
  LibraryAccess library;
  std::size_t depth = 0;
  for (const SavedGraphicsState* saved = State().savedStateTop.get(); saved; saved = saved->next.get())
    ++depth;
  return depth;
}

std::size_t FontCacheSize() {
  LibraryAccess library;
  return State().fontCache.size();
}

SelectedFont CurrentFont() {
  LibraryAccess library;
  SelectedFont selected;
  const std::shared_ptr<const FontEntry> entry = State().fontCache.Selected();
  if (!entry) return selected;
  // Only an address for comparing: it does not keep the entry alive, and a later font could reuse
  // it.
  selected.identity = entry.get();
  selected.key = entry->key;
  selected.requestedSize = entry->requestedSize;
  selected.style = entry->style;
  selected.ascent = entry->ascent;
  selected.descent = entry->descent;
  if (entry->font) selected.fileFamily = entry->font->FileFamily();
  return selected;
}

raster::Rgb CurrentColorValue() {
  LibraryAccess library;
  // PrepareStroke sets this outside erase mode only, so erasing leaves the earlier colour here.
  return State().currentRGB;
}

const platform::WindowBackend* Window() {
  LibraryAccess library;
  // The state keeps ownership, so the pointer must not be used after StartOver.
  return State().graphicsWindow.get();
}

int PointerRow() { return State().pointerY.load(); }

}  // namespace graphics::testing
