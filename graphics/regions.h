// Internal steps of the lines and regions.
#pragma once

#include "raster/rect.h"

namespace graphics {

// Adds one outline vertex (in pixels) to the region in progress.
void AppendRegionVertex(int column, int row);
// The pattern index for a region density: 0 (white) to 4 (solid).
int PatternIndexForDensity(double density);
// The pixel rectangle an arc changes (right and bottom as the arc's own
// extreme pixels).
raster::Rect ArcBounds(double cx, double cy, double rx, double ry, double start, double sweep);

}  // namespace graphics
