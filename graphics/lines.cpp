// The pen, lines and arcs: each drawing step converts to pixels once, draws
// one primitive under the surface lock and records its rectangle.
#include <cmath>
#include <initializer_list>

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

// An arc whose ellipse box reaches past the pixel range cannot be handed to
// the raster's arc as a box: clamping the box's sides would move the curve
// off its visible part. Such an arc is drawn as a chain of short lines along
// the curve, computed in inches and followed only where it passes near the
// surface, each line within a quarter pixel of the curve.
class HugeArcPainter {
 public:
  HugeArcPainter(double cx, double cy, double rx, double ry) : cx_(cx), cy_(cy), rx_(rx), ry_(ry) {
    const GraphicsState& state = State();
    radius_ = std::max(std::fabs(rx) * state.pixelsPerInchX, std::fabs(ry) * state.pixelsPerInchY);
    near_ = raster::Rect{-kMargin, -kMargin, state.surfaceWidth + kMargin, state.surfaceHeight + kMargin};
  }

  static bool Needed(double cx, double cy, double rx, double ry) {
    const GraphicsState& state = State();
    const double sides[] = {(cx - rx) * state.pixelsPerInchX,
                            (state.windowHeightInches - (cy + ry)) * state.pixelsPerInchY,
                            2 * rx * state.pixelsPerInchX, 2 * ry * state.pixelsPerInchY};
    for (double side : sides) {
      if (!(std::fabs(side) <= kPixelLimit)) return true;
    }
    return false;
  }

  // Draws the curve from angle a through `sweep` radians (counterclockwise).
  void Paint(double a, double sweep) {
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / kQuarterTurn)));
    double t0 = a;
    Spot p0 = At(t0);
    for (int i = 1; i <= pieces; ++i) {
      const double t1 = i == pieces ? a + sweep : a + sweep * i / pieces;
      const Spot p1 = At(t1);
      Follow(t0, t1, p0, p1);
      t0 = t1;
      p0 = p1;
    }
  }

  // Whether the curve's points at angles a and b round to the same pixel.
  bool SamePixel(double a, double b) const {
    const Spot p = At(a), q = At(b);
    auto pixel = [](double v) { return std::floor(v + kRoundingBias + 0.5); };
    return pixel(p.x) == pixel(q.x) && pixel(p.y) == pixel(q.y);
  }

  // The pixels drawn on, in the surface; empty when none.
  const raster::Rect& Changed() const { return changed_; }

 private:
  struct Spot {
    double x, y;  // pixels, y downward, unrounded
  };
  static constexpr int kMargin = 4;
  static constexpr double kQuarterTurn = 1.5707963267948966;
  static constexpr double kMostSagitta = 0.25;  // pixels between a line and the curve
  static constexpr int kMostPieces = 1 << 16;   // work bound for any radius

  Spot At(double t) const {
    const GraphicsState& state = State();
    return Spot{(cx_ + rx_ * std::cos(t)) * state.pixelsPerInchX,
                (state.windowHeightInches - (cy_ + ry_ * std::sin(t))) * state.pixelsPerInchY};
  }

  // Every point of the curve between t0 and t1 lies within the arc length
  // radius_ x (t1 - t0) of p0: a piece that far from the surface is skipped.
  void Follow(double t0, double t1, Spot p0, Spot p1) {
    const double span = t1 - t0;
    const double reach = radius_ * span + 1;
    if (p0.x + reach < near_.left || p0.x - reach > near_.right || p0.y + reach < near_.top ||
        p0.y - reach > near_.bottom)
      return;
    const double tm = t0 + span / 2;
    if (radius_ * span * span / 8 <= kMostSagitta || ++visited_ > kMostPieces || !(tm > t0 && tm < t1)) {
      Line(p0, p1);
      return;
    }
    const Spot pm = At(tm);
    Follow(t0, tm, p0, pm);
    Follow(tm, t1, pm, p1);
  }

  // The line from p to q, cut to the region near the surface so that its
  // ends fit the pixel range without bending it.
  void Line(Spot p, Spot q) {
    double enter = 0, leave = 1;
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double edges[4][2] = {
        {-dx, p.x - near_.left}, {dx, near_.right - p.x}, {-dy, p.y - near_.top}, {dy, near_.bottom - p.y}};
    for (const auto& [toward, room] : edges) {
      if (toward == 0) {
        if (room < 0) return;
        continue;
      }
      const double at = room / toward;
      if (toward < 0)
        enter = std::max(enter, at);
      else
        leave = std::min(leave, at);
    }
    if (!(enter <= leave)) return;
    const raster::Point from{RoundBiased(p.x + enter * dx), RoundBiased(p.y + enter * dy)};
    const raster::Point to{RoundBiased(p.x + leave * dx), RoundBiased(p.y + leave * dy)};
    {
      SurfaceAccess access;
      State().surfaceDC.DrawLine(from, to);
    }
    changed_ = raster::Unite(changed_, SegmentBounds(from, to));
  }

  double cx_, cy_, rx_, ry_;
  double radius_ = 0;
  raster::Rect near_{};
  raster::Rect changed_{};
  int visited_ = 0;
};

void RenderHugeArc(double cx, double cy, double rx, double ry, double start, double sweep) {
  if (sweep < 0) {
    start += sweep;
    sweep = -sweep;
  }
  start = NormalizedStart(start);
  const double a = DegreesToRadians(start);
  const double b = DegreesToRadians(sweep) + a;
  const double wholeTurn = DegreesToRadians(360);
  HugeArcPainter painter(cx, cy, rx, ry);
  if (!std::isfinite(b)) {
    painter.Paint(a, wholeTurn);  // no end to stop at: the whole ellipse
  } else {
    if (sweep > 360) painter.Paint(a, wholeTurn);
    // As with the raster's arc, equal end pixels mean the whole ellipse.
    painter.Paint(a, painter.SamePixel(a, b) ? wholeTurn : std::fmod(b - a, wholeTurn));
  }
  const raster::Rect changed = painter.Changed();
  if (!changed.empty()) MarkChanged(changed);
}

void RenderArc(double cx, double cy, double rx, double ry, double start, double sweep) {
  GraphicsState& state = State();
  PrepareStroke();
  if (HugeArcPainter::Needed(cx, cy, rx, ry)) {
    RenderHugeArc(cx, cy, rx, ry, start, sweep);
    return;
  }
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

// The most outline vertices one turn of an arc adds to a region: the angle
// step grows beyond one pixel's for radii past about 145 inches at 72
// pixels per inch, so that a huge radius cannot exhaust memory.
constexpr double kMostVerticesPerTurn = 1 << 16;

// The sweep a region outline traces. Past two turns only the remainder
// after whole pairs of turns is traced: each pair encloses every point of
// the ellipse twice, which the alternate fill rule leaves unfilled, so the
// fill is the same and the outline stays bounded. An infinite sweep has no
// remainder; it traces one whole turn, the ellipse it keeps going round.
double TracedSweep(double sweep) {
  if (std::isinf(sweep)) return std::copysign(360.0, sweep);
  if (std::fabs(sweep) > 720) return std::fmod(sweep, 720.0);
  return sweep;
}

void TraceArcIntoRegion(double cx, double cy, double rx, double ry, double start, double sweep) {
  GraphicsState& state = State();
  PrepareStroke();
  sweep = TracedSweep(sweep);
  double step = std::max(std::atan2(1 / state.pixelsPerInchY, std::fabs(rx)),
                         DegreesToRadians(360) / kMostVerticesPerTurn);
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

// NaN is no position, length or angle: refused as a NaN density or pause is.
void RequireNumbers(const char* message, std::initializer_list<double> values) {
  for (double value : values)
    if (std::isnan(value)) FatalError(message);
}

}  // namespace graphics

using namespace graphics;

void PositionPen(double x, double y) {
  LibraryAccess library;
  RequireGraphics();
  RequireNumbers("PositionPen: Coordinates must be numbers", {x, y});
  GraphicsState& state = State();
  if (state.regionState == RegionCollecting) state.regionState = RegionBroken;
  state.penX = x;
  state.penY = y;
}

void StrokeLine(double dx, double dy) {
  LibraryAccess library;
  RequireGraphics();
  GraphicsState& state = State();
  // An infinite length from an infinite position would leave NaN too.
  RequireNumbers("StrokeLine: Lengths must be numbers", {dx, dy, state.penX + dx, state.penY + dy});
  switch (state.regionState) {
    case NoRegion: RenderSegment(state.penX, state.penY, dx, dy); break;
    case RegionStarted:
    case RegionCollecting:
      RenderSegment(state.penX, state.penY, dx, dy);
      state.regionState = RegionCollecting;
      break;
    default: FatalError("Region segments must be contiguous");
  }
  state.penX += dx;
  state.penY += dy;
}

void StrokeEllipseArc(double radiusX, double radiusY, double startDegrees, double sweepDegrees) {
  LibraryAccess library;
  RequireGraphics();
  GraphicsState& state = State();
  double a = DegreesToRadians(startDegrees);
  double cx = state.penX + radiusX * std::cos(a + kArcPi);
  double cy = state.penY + radiusY * std::sin(a + kArcPi);
  // An endless sweep runs whole turns: the pen ends where it started
  // (its angle would otherwise be NaN).
  const double b = (std::isinf(sweepDegrees) ? 0.0 : DegreesToRadians(sweepDegrees)) + a;
  const double endX = cx + radiusX * std::cos(b);
  const double endY = cy + radiusY * std::sin(b);
  // Infinite radii or positions can leave NaN in the centre or the end too.
  RequireNumbers("StrokeEllipseArc: Radii and angles must be numbers",
                 {radiusX, radiusY, startDegrees, sweepDegrees, cx, cy, endX, endY});
  switch (state.regionState) {
    case NoRegion: RenderArc(cx, cy, radiusX, radiusY, startDegrees, sweepDegrees); break;
    case RegionStarted:
    case RegionCollecting:
      TraceArcIntoRegion(cx, cy, radiusX, radiusY, startDegrees, sweepDegrees);
      state.regionState = RegionCollecting;
      break;
    default: FatalError("Region segments must be contiguous");
  }
  state.penX = endX;
  state.penY = endY;
}

void StrokeArc(double radius, double startDegrees, double sweepDegrees) {
  LibraryAccess library;
  RequireGraphics();
  RequireNumbers("StrokeArc: Radius and angles must be numbers", {radius, startDegrees, sweepDegrees});
  StrokeEllipseArc(radius, radius, startDegrees, sweepDegrees);
}

double PenX() {
  LibraryAccess library;
  RequireGraphics();
  return State().penX;
}

double PenY() {
  LibraryAccess library;
  RequireGraphics();
  return State().penY;
}

double DrawingWidth() {
  LibraryAccess library;
  RequireGraphics();
  return State().windowWidthInches;
}

double DrawingHeight() {
  LibraryAccess library;
  RequireGraphics();
  return State().windowHeightInches;
}
