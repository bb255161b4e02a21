// The tiled polygon fills as they were before the scanline walk and the
// segment-wise coverage pass: 16-row bands of edges, the crossings of each
// sub-row collected and sorted anew, every averaged pixel blended through
// BlendPixel. The differential test holds the fills to it byte for byte,
// tiles included. Kept as it was, apart from being in a header.
#pragma once

#include "core/MathUtil.h"
#include "geometry/CPolySides.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/TShapeFillInfo.h"
#include "geometry/TiledPolygonFill.h"
#include "geometry/internal/PolyCrossings.h"
#include "geometry/internal/PolySpans.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tesk::testing_geometry::tiled_reference {

using geometry_internal::CPolyCrossings;
using geometry_internal::ForEachSpan;
using geometry_internal::TTouchingSpans;
using Points = std::span<const CVector2<double>>;

constexpr std::array<double, 4> kSubRowOffsets = {0.125, 0.375, 0.625, 0.875};

// The pixel operations of each depth; row is the image's row buffer, indexed
// by image column.
struct TPaint32 {
  using Tile = CImageTile32;
  static void Run(Tile& t, int x, int count, std::uint32_t colour, std::uint8_t opacity) {
    FillRow32(TFillInfo{kFillOpOver, opacity, colour}, t.GetRowWords(), x, count);
  }
  static void Span(Tile& t, double x0, double x1, std::uint32_t colour, std::uint8_t opacity) {
    BlendSpanAA32(TFillInfo{kFillOpOver, opacity, colour}, t.GetRowWords(), t.GetWidth(), x0, x1);
  }
};

struct TPaint8 {
  using Tile = CImageTile8;
  static void Run(Tile& t, int x, int count, std::uint8_t value, std::uint8_t opacity) {
    FillRow8(TRowOp8{3, opacity, value}, t.GetRowBuffer().data(), x, count);
  }
  static void Span(Tile& t, double x0, double x1, std::uint8_t value, std::uint8_t opacity) {
    BlendSpanAA8(TRowOp8{3, opacity, value}, t.GetRowBuffer().data(), t.GetWidth(), x0, x1);
  }
};

// Bits have no partial coverage: a span sets trunc(x1 - x0 + 1) bits from
// trunc(x0), held to the row.
struct TPaint1 {
  using Tile = CImageTile1;
  static void Run(Tile& t, int x, int count, std::uint8_t value, std::uint8_t /*opacity*/) {
    FillRow1(TRowOp1{3, 255, value}, t.GetRowBuffer().data(), x, count);
  }
  static void Span(Tile& t, double x0, double x1, std::uint8_t value, std::uint8_t opacity) {
    const int first = TruncateToInt32(x0);
    const int count = std::min(TruncateToInt32(x1 - x0 + 1.0), t.GetWidth() - first);
    Run(t, first, count, value, opacity);
  }
};

template <class TTile> struct TPaintOf;
template <> struct TPaintOf<CImageTile32> { using Type = TPaint32; };
template <> struct TPaintOf<CImageTile8> { using Type = TPaint8; };
template <> struct TPaintOf<CImageTile1> { using Type = TPaint1; };

// The whole-pixel run of a span without anti-aliasing: first .. last.
struct TRun {
  int first = 0;
  int last = 0;
};

inline TRun RunOf(double x0, double x1, TRunRounding rounding) {
  const double bias = rounding == TRunRounding::kNearest ? 0.5 : 0.0;
  const int a = TruncateToInt32(x0 + bias);
  const int b = TruncateToInt32(x1 + bias);
  return TRun{a, b > a ? b - 1 : a};
}

inline void TouchSpan(NRECT& touched, double x0, double x1, int y) {
  touched.AddPoint(TruncateToInt32(std::floor(x0)), y);
  touched.AddPoint(TruncateToInt32(std::ceil(x1)), y);
}

template <bool kNonZero, class TTile, class TValue>
class CTiledScan {
public:
  using Paint = typename TPaintOf<TTile>::Type;

  CTiledScan(TTile& target, TValue value, std::uint8_t opacity, TShapeFillInfo& info, TRunRounding rounding)
      : target_(target), value_(value), opacity_(opacity), info_(info), rounding_(rounding) {}

  bool Run(const CPolySides& edges, int firstRow, int lastRow) {
    if (target_.GetWidth() <= 0 || target_.GetHeight() <= 0 || target_.GetRowBuffer().empty()) return false;
    if (info_.subScanlines && !coverage_.Resize(target_.GetWidth(), 4)) return false;
    geometry_internal::ScanBands(edges, firstRow, lastRow, info_.skipOddRows, [&](int y, const CPolySides& band) {
      if (info_.subScanlines) {
        SubRows(y, band);
      } else {
        OneRow(y, band);
      }
    });
    return true;
  }

private:
  int Width() const { return target_.GetWidth(); }
  bool RowInside(int y) const { return y >= 0 && y < target_.GetHeight(); }
  // A span wholly left or right of the image draws nothing (clamped, it
  // would paint column 0 or the last column).
  bool Beside(double x0, double x1) const { return x1 < 0.0 || x0 > Width(); }

  void OneRow(int y, const CPolySides& band) {
    CPolyCrossings crossings;
    crossings.Collect(band, y);
    const std::size_t n = crossings.Count();
    if (n == 0 || (n & 1u) != 0) return;
    ForEachSpan<kNonZero>(crossings, TTouchingSpans::kTruncateStart, [&](double x0, double x1) {
      if (Beside(x0, x1)) return;
      x0 = std::max(x0, 0.0);
      x1 = std::min(x1, static_cast<double>(Width()));
      if (RowInside(y)) {
        const auto buffer = target_.GetRowBuffer();
        if (info_.antialias) {
          const int from = TruncateToInt32(x0);
          const int count = std::min(TruncateToInt32(x1 - x0 + 1.0), Width() - from);
          target_.GetRow(buffer, from, y, count);
          Paint::Span(target_, x0, x1, value_, opacity_);
          target_.SetRow(buffer, from, y, count);
        } else {
          const TRun run = RunOf(x0, x1, rounding_);
          const int first = std::max(run.first, 0), last = std::min(run.last, Width() - 1);
          if (first <= last) {
            target_.GetRow(buffer, first, y, last - first + 1);
            Paint::Run(target_, first, last - first + 1, value_, opacity_);
            target_.SetRow(buffer, first, y, last - first + 1);
          }
        }
      }
      TouchSpan(info_.touched, x0, x1, y);
    });
  }

  void SubRows(int y, const CPolySides& band) {
    std::array<CPolyCrossings, 4> crossings;
    for (std::size_t s = 0; s < crossings.size(); ++s) crossings[s].Collect(band, y + kSubRowOffsets[s]);
    bool any = false;
    double minX = 0.0, maxX = 0.0;
    for (std::size_t s = 0; s < crossings.size(); ++s) {
      const int row = static_cast<int>(s);
      ForEachSpan<kNonZero>(crossings[s], TTouchingSpans::kTruncateStart, [&](double x0, double x1) {
        if (Beside(x0, x1)) return;
        double last = x1;
        if (info_.antialias) {
          coverage_.BlendSpanAA(x0, x1, row, opacity_, 255);
        } else {
          const TRun run = RunOf(x0, x1, rounding_);
          coverage_.BlendHLine(run.first, run.last, row, TPaintColor{opacity_, 255});
          // A run rounded up past trunc(x1) must still be read back (and cleared).
          last = std::max(last, static_cast<double>(run.last));
        }
        if constexpr (kNonZero) {
          if (!any || x0 < minX) minX = TruncateToInt32(x0);
          if (!any || last > maxX) maxX = TruncateToInt32(last);
          TouchSpan(info_.touched, x0, x1, y);
        } else {
          if (!any || x0 < minX) minX = x0;
          if (!any || last > maxX) maxX = last;
        }
        any = true;
      });
    }
    if (!any) return;  // no stray column-0 pixel, and no tile, for a row without spans
    const double hi = std::min(maxX, static_cast<double>(Width() - 1));
    const int from = std::clamp(TruncateToInt32(minX), 0, Width() - 1);
    for (int x = from; x <= hi; ++x) {
      unsigned sum = 0;
      for (int s = 0; s < 4; ++s) {
        std::uint8_t* c = coverage_.GetPtr(x, s);
        sum += *c;
        *c = 0;
      }
      // No coverage leaves the pixel (a blend at 0 would still recolour a
      // transparent 32-bit pixel and make its tile).
      if (RowInside(y) && sum >= 4) target_.BlendPixel(x, y, value_, static_cast<std::uint8_t>(sum / 4));
    }
    if constexpr (kNonZero) {
      info_.touched.AddPoint(from, y);
      info_.touched.AddPoint(static_cast<int>(std::max(hi, static_cast<double>(from))), y);
    } else {
      TouchSpan(info_.touched, std::max(minX, 0.0), std::min(maxX, static_cast<double>(Width() - 1)), y);
    }
  }

  TTile& target_;
  TValue value_;
  std::uint8_t opacity_;
  TShapeFillInfo& info_;
  TRunRounding rounding_;
  CImage8 coverage_;
};

template <bool kNonZero, class TTile, class TValue>
bool Scan(TTile& target, const CPolySides& edges, TValue value, std::uint8_t opacity, TShapeFillInfo& info,
          int firstRow, int lastRow, TRunRounding rounding) {
  return CTiledScan<kNonZero, TTile, TValue>(target, value, opacity, info, rounding).Run(edges, firstRow, lastRow);
}

// An edge with both ends above the image, or both below it, crosses no row.
inline void AddEdges(CPolySides& edges, Points points, int height) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CVector2<double>& p = points[i];
    const CVector2<double>& q = points[i + 1 < points.size() ? i + 1 : 0];
    const bool above = p.y < 0.0 && q.y < 0.0;
    const bool below = p.y > height && q.y > height;
    if (!above && !below) edges.AddEdge(&p, &q);
  }
}

// The row range of points: truncated smallest and largest y (compared as doubles).
inline void GrowRows(Points points, bool& started, int& minY, int& maxY) {
  for (const CVector2<double>& p : points) {
    if (!started) {
      minY = maxY = TruncateToInt32(p.y);
      started = true;
    } else if (p.y < minY) {
      minY = TruncateToInt32(p.y);
    } else if (p.y > maxY) {
      maxY = TruncateToInt32(p.y);
    }
  }
}

// One outline; the scanner runs a row above and a row below its range.
template <bool kNonZero, class TTile, class TValue>
bool FillOne(TTile& target, const CShape& outline, TValue value, std::uint8_t opacity, TShapeFillInfo& info,
             TRunRounding rounding) {
  const Points points = outline.points;
  if (points.size() < 3 || !ArePointsFinite(points)) return false;
  const int height = target.GetHeight();
  bool started = false;
  int minY = 0, maxY = 0;
  GrowRows(points, started, minY, maxY);
  CPolySides edges;
  AddEdges(edges, points, height);
  minY = std::max(minY, 0);
  if (height <= minY || maxY < 0) return false;
  maxY = std::min(maxY, height - 1);
  edges.Prepare();
  return Scan<kNonZero>(target, edges, value, opacity, info, minY - 1, maxY + 1, rounding);
}

// Several outlines, even-odd: each outline that reaches the image's rows
// adds its edges; the range runs over all outlines used.
template <class TTile, class TValue>
bool FillMany(TTile& target, const CShape2& shapes, TValue value, std::uint8_t opacity, TShapeFillInfo& info,
              TRunRounding rounding) {
  const int height = target.GetHeight();
  bool started = false;
  int minY = 0, maxY = 0;
  CPolySides edges;
  for (const std::vector<CVector2<double>>& outline : shapes.outlines) {
    const Points points = outline;
    if (points.size() < 3 || !ArePointsFinite(points)) continue;
    GrowRows(points, started, minY, maxY);
    minY = std::max(minY, 0);
    if (height > minY && maxY >= 0) {
      maxY = std::min(maxY, height - 1);
      AddEdges(edges, points, height);
    }
  }
  if (!started || height <= minY || maxY < 0) return false;
  edges.Prepare();
  return Scan<false>(target, edges, value, opacity, info, minY - 1, maxY + 1, rounding);
}

}  // namespace tesk::testing_geometry::tiled_reference
