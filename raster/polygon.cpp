// Polygon fill by the alternate rule. Fast because it is a scanline fill:
// each row's edge crossings come from exact integer stepping of the active
// edges, and the runs between pairs of crossings are painted as whole spans
// with the brush row resolved once per row.
//
// Sampling: pixel (x, y) is painted when the point (x, y) is inside. An
// edge from row yTop to row yBottom takes part in rows [yTop, yBottom), so
// a point on a top edge counts and one on a bottom edge does not; in a row
// the runs are [ceil(xa), ceil(xb)) for each pair of sorted crossings, so a
// point on a left edge counts and one on a right edge does not.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/brush_span.h"
#include "raster/drawing_context.h"

namespace raster {
namespace {

// 128-bit products of 64-bit coordinates; a compiler extension of gcc and clang.
__extension__ typedef __int128 Wide;

// The floor of a / b for b > 0.
Wide FloorDiv(Wide a, Wide b) {
  Wide q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

// An edge's crossing with the current row: x = whole + remainder / dy with
// 0 <= remainder < dy; the first pixel at or right of it is CeilX().
struct Edge {
  long long yTop = 0, yBottom = 0;  // rows [yTop, yBottom)
  long long xTop = 0;               // x at yTop
  long long dx = 0, dy = 0;         // dy > 0
  long long whole = 0, remainder = 0;
  long long wholeStep = 0, remainderStep = 0;  // dx = wholeStep * dy + remainderStep

  // Places the crossing at row y (yTop <= y < yBottom).
  void StartAt(long long y) {
    const Wide n = Wide{y - yTop} * dx;
    const Wide q = FloorDiv(n, dy);
    whole = xTop + static_cast<long long>(q);
    remainder = static_cast<long long>(n - q * dy);
    wholeStep = static_cast<long long>(FloorDiv(dx, dy));
    remainderStep = dx - wholeStep * dy;
  }
  void NextRow() {
    whole += wholeStep;
    remainder += remainderStep;
    if (remainder >= dy) {
      remainder -= dy;
      ++whole;
    }
  }
  long long CeilX() const { return whole + (remainder > 0 ? 1 : 0); }
};

}  // namespace

void DrawingContext::DrawPolygon(std::span<const Point> vertices) {
  Bitmap& bitmap = *target_;
  if (vertices.size() < 2 || bitmap.empty()) return;
  const long long height = bitmap.height(), width = bitmap.width();

  std::vector<Edge> edges;
  edges.reserve(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Point a = vertices[i];
    const Point b = vertices[(i + 1) % vertices.size()];
    if (a.y == b.y) continue;
    const Point& upper = a.y < b.y ? a : b;
    const Point& lower = a.y < b.y ? b : a;
    if (lower.y <= 0 || upper.y >= height) continue;
    Edge e;
    e.yTop = upper.y;
    e.yBottom = lower.y;
    e.xTop = upper.x;
    e.dx = static_cast<long long>(lower.x) - upper.x;
    e.dy = static_cast<long long>(lower.y) - upper.y;
    edges.push_back(e);
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });

  if (!edges.empty()) {
    std::vector<Edge> active;
    std::vector<long long> crossings;
    std::size_t next = 0;
    const long long yFirst = std::max<long long>(edges.front().yTop, 0);
    for (long long y = yFirst; y < height && (next < edges.size() || !active.empty()); ++y) {
      // Invariant after these two steps: `active` holds exactly the edges
      // crossing row y, each placed at row y.
      std::erase_if(active, [y](const Edge& e) { return e.yBottom <= y; });
      for (; next < edges.size() && std::max<long long>(edges[next].yTop, 0) <= y; ++next) {
        active.push_back(edges[next]);
        active.back().StartAt(y);
      }
      crossings.clear();
      for (const Edge& e : active) crossings.push_back(e.CeilX());
      std::sort(crossings.begin(), crossings.end());
      const BrushRow brushRow(brush_, static_cast<int>(y));
      std::uint32_t* row = bitmap.Row(static_cast<int>(y));
      for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
        const long long x0 = std::clamp<long long>(crossings[k], 0, width);
        const long long x1 = std::clamp<long long>(crossings[k + 1], 0, width);
        PaintSpan(row, static_cast<int>(x0), static_cast<int>(x1), brushRow, mix_);
      }
      for (Edge& e : active) e.NextRow();
    }
  }

  if (pen_.visible)
    for (std::size_t i = 0; i < vertices.size(); ++i)
      DrawLine(vertices[i], vertices[(i + 1) % vertices.size()]);
}

}  // namespace raster
