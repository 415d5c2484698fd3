// The pen, lines and arcs: each drawing step converts to pixels once, draws
// one primitive under the surface lock and records its rectangle.
#include <cmath>

#include "graphics/graphics_state.h"
#include "graphics/regions.h"
#include "vx/graphics.h"
#include "vx/support.h"

namespace graphics {
namespace {

struct EllipseBox {
  int left, top, right, bottom;
};

EllipseBox EllipseBoxOf(double cx, double cy, double rx, double ry) {
  int left = ColumnOf(cx - rx);
  int top = RowOf(cy + ry);
  return EllipseBox{left, top, left + PixelsAcross(2 * rx), top + PixelsDown(2 * ry)};
}

// Brings an angle in degrees into [0, 360).
double NormalizedStart(double start) {
  return start < 0 ? 360 - std::fmod(-start, 360) : std::fmod(start, 360);
}

raster::Point PointOnEllipse(double cx, double cy, double rx, double ry, double radians) {
  return raster::Point{ColumnOf(cx + rx * std::cos(radians)), RowOf(cy + ry * std::sin(radians))};
}

raster::Rect SegmentBounds(raster::Point from, raster::Point to) {
  return raster::Rect{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                      std::max(from.y, to.y) + 1};
}

void RenderSegment(double x, double y, double dx, double dy) {
  GraphicsState& state = State();
  PrepareStroke();
  raster::Point from{ColumnOf(x), RowOf(y)};
  raster::Point to{ColumnOf(x + dx), RowOf(y + dy)};
  if (state.regionState == NoRegion) {
    raster::Rect bounds = SegmentBounds(from, to);
    {
      SurfaceAccess access;
      state.surfaceDC.DrawLine(from, to);
    }
    MarkChanged(bounds);
    return;
  }
  if (state.regionVertexCount == 0) AppendRegionVertex(from.x, from.y);
  AppendRegionVertex(to.x, to.y);
}

void RenderArc(double cx, double cy, double rx, double ry, double start, double sweep) {
  GraphicsState& state = State();
  PrepareStroke();
  raster::Rect bounds = ArcBounds(cx, cy, rx, ry, start, sweep);
  EllipseBox box = EllipseBoxOf(cx, cy, rx, ry);
  raster::Rect boxRect{box.left, box.top, box.right, box.bottom};
  if (sweep < 0) {
    start += sweep;
    sweep = -sweep;
  }
  start = NormalizedStart(start);
  double a = DegreesToRadians(start);
  raster::Point startPoint = PointOnEllipse(cx, cy, rx, ry, a);
  double b = DegreesToRadians(sweep) + a;
  raster::Point endPoint = PointOnEllipse(cx, cy, rx, ry, b);
  {
    SurfaceAccess access;
    if (sweep > 360) state.surfaceDC.DrawArc(boxRect, startPoint, startPoint);
    state.surfaceDC.DrawArc(boxRect, startPoint, endPoint);
  }
  // Equal radial points draw the whole ellipse (a sweep of 0, say), while
  // the arc's bounds cover only those points: then the box is marked.
  if (startPoint == endPoint) bounds = boxRect;
  // The arc's own bounds leave out its last column and row, which the arc
  // may paint; one more of each is marked so that a flush shows them.
  MarkChanged(raster::Rect{bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1});
}

void TraceArcIntoRegion(double cx, double cy, double rx, double ry, double start, double sweep) {
  GraphicsState& state = State();
  PrepareStroke();
  double step = std::atan2(1 / state.pixelsPerInchY, std::fabs(rx));
  double a0 = DegreesToRadians(start);
  double aEnd = a0 + DegreesToRadians(sweep);
  raster::Point previous = PointOnEllipse(cx, cy, rx, ry, a0);
  auto appendVertexAt = [&](double t) {
    raster::Point p = PointOnEllipse(cx, cy, rx, ry, t);
    if (state.regionVertexCount == 0) AppendRegionVertex(previous.x, previous.y);
    AppendRegionVertex(p.x, p.y);
    previous = p;
  };
  if (!(step > 0)) return;  // a zero step would never reach the end
  if (sweep > 0) {
    double t = a0 + step;
    if (!(t < aEnd)) return;
    do {
      if (t > aEnd - step / 2) t = aEnd;
      appendVertexAt(t);
      t += step;
    } while (t < aEnd);
  } else {
    double t = a0 - step;
    if (!(t > aEnd)) return;
    do {
      if (t < aEnd + step / 2) t = aEnd;
      appendVertexAt(t);
      t -= step;
    } while (t > aEnd);
  }
}

}  // namespace

raster::Rect ArcBounds(double cx, double cy, double rx, double ry, double start, double sweep) {
  EllipseBox box = EllipseBoxOf(cx, cy, rx, ry);
  if (sweep < 0) {
    start += sweep;
    sweep = -sweep;
  }
  if (sweep >= 360) return raster::Rect{box.left, box.top, box.right, box.bottom};
  start = NormalizedStart(start);
  double a = DegreesToRadians(start);
  raster::Point s = PointOnEllipse(cx, cy, rx, ry, a);
  raster::Point e = PointOnEllipse(cx, cy, rx, ry, DegreesToRadians(sweep) + a);
  raster::Rect bounds;
  bounds.right = start + sweep > 360 ? box.right : std::max(s.x, e.x);
  double quadrant = std::fmod(start + 270, 360);
  bounds.top = quadrant + sweep > 360 ? box.top : std::min(s.y, e.y);
  quadrant = std::fmod(quadrant + 270, 360);
  bounds.left = quadrant + sweep > 360 ? box.left : std::min(s.x, e.x);
  quadrant = std::fmod(quadrant + 270, 360);
  bounds.bottom = quadrant + sweep > 360 ? box.bottom : std::max(s.y, e.y);
  return bounds;
}

void PrepareStroke() {
  GraphicsState& state = State();
  if (state.eraseMode) {
    state.surfaceDC.SetPen(state.erasePen);
    state.surfaceTextColor = state.eraseRGB;
  } else {
    const ColorEntry& current = state.colorTable.at(static_cast<std::size_t>(state.currentColorIndex));
    state.currentRGB = ColorToRGBValue(current);
    state.strokePen = raster::Pen::Solid(state.currentRGB);
    state.surfaceDC.SetPen(state.strokePen);
    state.surfaceTextColor = state.currentRGB;
  }
  state.surfaceDC.SetMixMode(state.xorMode ? raster::MixMode::NotXorPen : raster::MixMode::CopyPen);
}

}  // namespace graphics

using namespace graphics;

void PositionPen(double x, double y) {
  LibraryAccess access;
  RequireGraphics();
  GraphicsState& state = State();
  if (state.regionState == RegionCollecting) state.regionState = RegionBroken;
  state.penX = x;
  state.penY = y;
}

void StrokeLine(double dx, double dy) {
  LibraryAccess access;
  RequireGraphics();
  GraphicsState& state = State();
  switch (state.regionState) {
    case NoRegion:
      RenderSegment(state.penX, state.penY, dx, dy);
      break;
    case RegionStarted:
    case RegionCollecting:
      RenderSegment(state.penX, state.penY, dx, dy);
      state.regionState = RegionCollecting;
      break;
    default:
      FatalError("Region segments must be contiguous");
  }
  state.penX += dx;
  state.penY += dy;
}

void StrokeEllipseArc(double radiusX, double radiusY, double startDegrees, double sweepDegrees) {
  LibraryAccess access;
  RequireGraphics();
  GraphicsState& state = State();
  double a = DegreesToRadians(startDegrees);
  double cx = state.penX + radiusX * std::cos(a + kArcPi);
  double cy = state.penY + radiusY * std::sin(a + kArcPi);
  switch (state.regionState) {
    case NoRegion:
      RenderArc(cx, cy, radiusX, radiusY, startDegrees, sweepDegrees);
      break;
    case RegionStarted:
    case RegionCollecting:
      TraceArcIntoRegion(cx, cy, radiusX, radiusY, startDegrees, sweepDegrees);
      state.regionState = RegionCollecting;
      break;
    default:
      FatalError("Region segments must be contiguous");
  }
  double b = DegreesToRadians(sweepDegrees) + a;
  state.penX = cx + radiusX * std::cos(b);
  state.penY = cy + radiusY * std::sin(b);
}

void StrokeArc(double radius, double startDegrees, double sweepDegrees) {
  StrokeEllipseArc(radius, radius, startDegrees, sweepDegrees);
}

double PenX() {
  LibraryAccess access;
  RequireGraphics();
  return State().penX;
}

double PenY() {
  LibraryAccess access;
  RequireGraphics();
  return State().penY;
}

double DrawingWidth() {
  LibraryAccess access;
  RequireGraphics();
  return State().windowWidthInches;
}

double DrawingHeight() {
  LibraryAccess access;
  RequireGraphics();
  return State().windowHeightInches;
}
