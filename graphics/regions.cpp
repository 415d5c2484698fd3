// Filled regions: the outline collected as pixel vertices, filled with one
// of five 8 x 8 gray patterns by the alternate rule.
#include <span>

#include "graphics/graphics_state.h"
#include "graphics/regions.h"
#include "vx/graphics.h"
#include "vx/support.h"

namespace graphics {
namespace {

constexpr int kFirstRegionCapacity = 50;
constexpr raster::Rect kNoRegionBounds{16000, 16000, 0, 0};

void FillRegionPolygon() {
  GraphicsState& state = State();
  PrepareStroke();
  raster::Pen outline = state.eraseMode ? state.erasePen : state.invisiblePen;
  int index = state.eraseMode ? 0 : PatternIndexForDensity(state.regionDensity);
  raster::Pen keptPen = state.surfaceDC.pen();
  raster::Brush keptBrush = state.surfaceDC.brush();
  state.surfaceDC.SetPen(outline);
  state.surfaceDC.SetBrush(
      raster::Brush::Patterned(state.fillPatterns[static_cast<std::size_t>(index)], state.surfaceTextColor));
  {
    SurfaceAccess access;
    state.surfaceDC.DrawPolygon(std::span<const raster::Point>(
        state.regionVertices.data(), static_cast<std::size_t>(state.regionVertexCount)));
  }
  state.surfaceDC.SetPen(keptPen);
  state.surfaceDC.SetBrush(keptBrush);
  state.regionVertices = std::vector<raster::Point>();
  state.regionCapacity = 0;
  // The bounds hold the extreme vertices; the white outline of erase mode
  // paints on them too, so one more column and row are marked.
  raster::Rect bounds = state.regionBounds;
  MarkChanged(raster::Rect{bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1});
}

}  // namespace

int PatternIndexForDensity(double density) { return static_cast<int>(density * 4 + 0.5 - kRoundingBias); }

void AppendRegionVertex(int column, int row) {
  GraphicsState& state = State();
  if (state.regionVertexCount == state.regionCapacity) {
    state.regionCapacity *= 2;
    state.regionVertices.resize(static_cast<std::size_t>(state.regionCapacity));
  }
  raster::Rect& bounds = state.regionBounds;
  bounds.left = std::min(bounds.left, column);
  bounds.right = std::max(bounds.right, column);
  bounds.top = std::min(bounds.top, row);
  bounds.bottom = std::max(bounds.bottom, row);
  state.regionVertices[static_cast<std::size_t>(state.regionVertexCount)] = raster::Point{column, row};
  ++state.regionVertexCount;
}

}  // namespace graphics

using namespace graphics;

void StartFilledRegion(double density) {
  LibraryAccess library;
  RequireGraphics();
  GraphicsState& state = State();
  if (state.regionState != NoRegion) FatalError("Region is already in progress");
  // Written so that NaN is refused like any density out of range.
  if (!(density >= 0 && density <= 1)) FatalError("Gray scale for regions must be between 0 and 1");
  state.regionDensity = density;
  state.regionState = RegionStarted;
  state.regionVertices.assign(kFirstRegionCapacity, raster::Point{});
  state.regionCapacity = kFirstRegionCapacity;
  state.regionVertexCount = 0;
  state.regionBounds = kNoRegionBounds;
}

void EndFilledRegion() {
  LibraryAccess library;
  RequireGraphics();
  GraphicsState& state = State();
  if (state.regionState == NoRegion) FatalError("EndFilledRegion without StartFilledRegion");
  FillRegionPolygon();
  state.regionState = NoRegion;
}
