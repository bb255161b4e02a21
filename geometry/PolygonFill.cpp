// The polygon fill entry points: edge lists over the outlines, the row range,
// the band-by-band row drivers, and the point-in-polygon test.
#include "geometry/PolygonFill.h"

#include "core/MathUtil.h"
#include "geometry/CPolySides.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/PolygonRows.h"
#include "geometry/internal/PolyCrossings.h"
#include "geometry/internal/PolyRows.h"
#include "geometry/internal/PolySpans.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tesk {

namespace {

using Points = std::span<const CVector2<double>>;

// Runs the row driver for one rule fixed at compile time: it sets up the buffers once, then hands
// each row that WalkBands visits to a single row routine. A target without pixels or a failed
// coverage allocation returns before any row is painted.
template <bool kNonZero>
bool FillRows(CImage32& target, const CPolySides& edges, std::uint32_t color, std::uint8_t opacity,
              TShapeFillInfo& info, int firstRow, int lastRow) {
  const int width = target.GetWidth();
  const int height = target.GetHeight();
  if (target.Pixels().empty()) return false;
  // Only sub-rows and translucent non-zero rows go through the coverage
  // buffer; the other rows paint directly and need none.
  CImage8 coverage;
  // Four coverage rows serve both cases: sub-rows use one for each quarter of the pixel row, a
  // translucent non-zero row only the first. Otherwise the buffer stays unallocated, which
  // FillRowNonZero accepts because it does not look at the buffer at opacity 255.
  const bool usesCoverage = info.subScanlines || (kNonZero && opacity != 255);
  if (usesCoverage && !coverage.Resize(width, 4)) return false;
  // One state for all rows: the crossings keep their order from scanline
  // to scanline, and the buffers their storage.
  geometry_internal::TRowState state;
  state.scanner.SetEdges(edges);
  geometry_internal::WalkBands(
      std::max(firstRow, 0), std::min(lastRow, height - 1), info.skipOddRows, [](int) {},
      [&](int y) {
        // Sub-rows come first because they replace the single scanline at y + 0.5 under either
        // rule.
        if (info.subScanlines) {
          geometry_internal::FillRowSubRows(state, kNonZero, target, coverage, y, color, opacity, info);
        } else if constexpr (kNonZero) {
          geometry_internal::FillRowNonZero(state, target, coverage, y, color, opacity, info);
        } else {
          geometry_internal::FillRowEvenOdd(state, target, y, color, opacity, info);
        }
      });
  // The row routines return nothing, so a row left unpainted for an odd number of crossings still
  // ends in true.
  return true;
}

// The fill of one or more outlines under one rule: the row range over all
// points, one edge list over all outlines, then the row driver.
template <bool kNonZero>
bool FillOutlines(CImage32& target, std::span<const Points> outlines, std::uint32_t color, std::uint8_t opacity,
                  TShapeFillInfo& info) {
  if (outlines.empty()) return false;
  for (const Points& points : outlines) {
    // One bad outline refuses the whole set before any edge is added. The size check also makes
    // the front() calls below valid.
    if (points.size() < 3 || !ArePointsFinite(points)) return false;
  }
  const int height = target.GetHeight();
  // 64 bits: the widened range of a saturated y must not overflow.
  std::int64_t ymin = TruncateToInt32(outlines.front().front().y);
  std::int64_t ymax = ymin;
  CPolySides edges;
  for (const Points& points : outlines) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const CVector2<double>& p = points[i];
      if (p.y < static_cast<double>(ymin)) ymin = TruncateToInt32(p.y);
      if (p.y > static_cast<double>(ymax)) ymax = TruncateToInt32(p.y);
      const CVector2<double>& q = points[i + 1 < points.size() ? i + 1 : 0];
      // An edge with both ends on the same outer side of the image meets no scanline in it, so
      // dropping it changes no crossing count. Edges far to the left or right must stay, since
      // they decide which crossings pair up.
      const bool above = p.y < 0.0 && q.y < 0.0;
      const bool below = p.y > height && q.y > height;
      if (!above && !below) edges.AddEdge(&p, &q);
    }
  }
  // Widening by one makes up for truncation toward zero: y from 2.3 to 7.8 gives 2 and 7, then
  // rows 1 to 8, and -3.7 gives -3, then -4 before it is held to 0.
  ymin = std::max<std::int64_t>(ymin - 1, 0);
  ymax = ymax + 1;
  // At height 10, an outline starting at y = 10 still passes, as ymin is 9, while one starting at
  // 11 is refused. A target of height 0 is refused here too.
  if (ymin >= height || ymax < 0) return false;
  ymax = std::min<std::int64_t>(ymax, height - 1);
  // Must follow the last AddEdge and precede the row driver, which expects a prepared list.
  edges.Prepare();
  const auto first = static_cast<int>(ymin);
  const auto last = static_cast<int>(ymax);
  if constexpr (kNonZero) return FillPolygonRowsNonZero32(target, edges, color, opacity, info, first, last);
  else return FillPolygonRows32(target, edges, color, opacity, info, first, last);
}

}  // namespace

bool FillPolygonRows32(CImage32& target, const CPolySides& edges, std::uint32_t color, std::uint8_t opacity,
                       TShapeFillInfo& info, int firstRow, int lastRow) {
  return FillRows<false>(target, edges, color, opacity, info, firstRow, lastRow);
}

bool FillPolygonRowsNonZero32(CImage32& target, const CPolySides& edges, std::uint32_t color,
                              std::uint8_t opacity, TShapeFillInfo& info, int firstRow, int lastRow) {
  return FillRows<true>(target, edges, color, opacity, info, firstRow, lastRow);
}

bool FillPolygon32(CImage32& target, const CShape& outline, std::uint32_t color, std::uint8_t opacity,
                   TShapeFillInfo& info) {
  const Points one[] = {outline.points};
  return FillOutlines<false>(target, one, color, opacity, info);
}

bool FillPolygons32(CImage32& target, const CShape2& outlines, std::uint32_t color, std::uint8_t opacity,
                    TShapeFillInfo& info) {
  // These are views into the caller's point lists, not copies. Sharing one edge list makes holes:
  // crossings at 0, 3, 6 and 9 paint 0 to 3 and 6 to 9.
  std::vector<Points> lists(outlines.outlines.begin(), outlines.outlines.end());
  return FillOutlines<false>(target, lists, color, opacity, info);
}

bool FillPolygonNonZero32(CImage32& target, const CShape& outline, std::uint32_t color, std::uint8_t opacity,
                          TShapeFillInfo& info) {
  const Points one[] = {outline.points};
  return FillOutlines<true>(target, one, color, opacity, info);
}

bool PointInPolygon(const CShape& outline, int x, int y) {
  const std::vector<CVector2<double>>& points = outline.points;
  if (points.size() < 3 || !ArePointsFinite(points)) return false;
  CPolySides edges;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // No edge is dropped here, as there is no image height to test against.
    edges.AddEdge(&points[i], &points[i + 1 < points.size() ? i + 1 : 0]);
  }
  edges.Prepare();
  geometry_internal::CPolyCrossings crossings;
  crossings.Collect(edges, y);
  const std::size_t n = crossings.Count();
  // Crossings that cannot all be paired count as outside, just as the row fills skip such a row.
  if (n == 0 || (n & 1u) != 0) return false;
  // Pairs must come in ascending x. With crossings at 2, 5, 8 and 11, x = 5 is inside and x = 6
  // falls in the gap between the pairs.
  for (std::size_t k = 0; k + 1 < n; k += 2) {
    if (crossings[k].x <= x && x <= crossings[k + 1].x) return true;
  }
  return false;
}

}  // namespace tesk
