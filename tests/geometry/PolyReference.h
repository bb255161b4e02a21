// The polygon fills as they were before the row state, the crossing walk
// and the span fast paths: the reference that the differential test holds
// the fills to, byte for byte. Kept as it was, apart from being inline and
// having the interior-run path always on (its own test switches it).
#pragma once

#include "core/MathUtil.h"
#include "geometry/CPolySides.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/TShapeFillInfo.h"
#include "geometry/internal/PolyCrossings.h"
#include "geometry/internal/PolySpans.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/kernels/PixelKernels.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tesk::testing_geometry::reference {

using geometry_internal::CPolyCrossings;
using geometry_internal::ForEachSpan;
using geometry_internal::TTouchingSpans;

constexpr std::array<double, 4> kSubRowOffsets = {0.125, 0.375, 0.625, 0.875};

inline bool RowInside(const CImage32& target, int y) {
  return target.GetPtr(0, y) != nullptr;
}

// The coverage buffer must cover the target's width and the rows in use.
inline bool CoverageFits(const CImage8& coverage, const CImage32& target, int rows) {
  return coverage.GetWidth() >= target.GetWidth() && coverage.GetHeight() >= rows &&
         coverage.GetPtr(0, rows - 1) != nullptr;
}

// Whole-pixel bounds of the span x0 .. x1 (x0 < x1): at least one pixel.
struct TPixelRun {
  int first = 0;
  int last = 0;
};

inline TPixelRun WholePixels(double x0, double x1) {
  const int first = TruncateToInt32(x0 + 0.5);
  int len = TruncateToInt32(x1 + 0.5) - first;
  if (len > 0) --len;
  return TPixelRun{first, first + len};
}

// The columns a row writes into the coverage buffer, grown span by span.
struct TRowExtent {
  bool any = false;
  int minX = 0;
  int maxX = 0;

  void Grow(double x0, double x1) {
    if (!any) {
      any = true;
      minX = TruncateToInt32(x0);
      maxX = TruncateToInt32(x1);
      return;
    }
    if (x0 < minX) minX = TruncateToInt32(x0);
    if (x1 > maxX) maxX = TruncateToInt32(x1);
  }
  // A whole-pixel sliver in the right half of a pixel ends past trunc(x1).
  void RaiseTo(int last) { maxX = std::max(maxX, last); }
};

// The span's ends, held to the image's columns 0 .. width, join `touched`.
inline void TouchSpan(NRECT& touched, double x0, double x1, int y, int width) {
  const double w = width;
  x0 = std::clamp(x0, 0.0, w);
  x1 = std::clamp(x1, 0.0, w);
  touched.AddPoint(static_cast<int>(std::floor(x0)), y);
  touched.AddPoint(static_cast<int>(std::ceil(x1)), y);
}

// Paints one span into coverage row s at the opacity (the coverage value).
inline void PaintCoverageSpan(CImage8& coverage, int s, double x0, double x1, std::uint8_t opacity, bool antialias,
                       TRowExtent& extent) {
  extent.Grow(x0, x1);
  if (antialias) {
    coverage.BlendSpanAA(x0, x1, s, opacity, 255);
    return;
  }
  const TPixelRun run = WholePixels(x0, x1);
  extent.RaiseTo(run.last);
  coverage.BlendHLine(run.first, run.last, s, TPaintColor{opacity, 255});
}

// Columns first .. last that every sub-row covers fully, so that their
// averaged coverage is 255.
struct TColumnRun {
  int first = 0;
  int last = 0;
};

// Sorted, disjoint runs of full coverage over the sub-rows, kept to a fixed
// number: a run left out only goes the per-pixel way, with the same result.
class CFullRuns {
public:
  static constexpr std::size_t kMax = 32;

  std::size_t Count() const { return count_; }
  const TColumnRun& operator[](std::size_t i) const { return runs_[i]; }
  void Clear() { count_ = 0; }
  // Adds a run that starts at or after the last one's start, merging overlaps.
  void Append(TColumnRun r) {
    if (r.last < r.first) return;
    if (count_ > 0 && r.first <= runs_[count_ - 1].last + 1) {
      runs_[count_ - 1].last = std::max(runs_[count_ - 1].last, r.last);
      return;
    }
    if (count_ < kMax) runs_[count_++] = r;
  }
  // Keeps only the columns that `other` covers too.
  void IntersectWith(const CFullRuns& other) {
    CFullRuns out;
    std::size_t i = 0, j = 0;
    while (i < count_ && j < other.count_) {
      const TColumnRun& a = runs_[i];
      const TColumnRun& b = other.runs_[j];
      out.Append(TColumnRun{std::max(a.first, b.first), std::min(a.last, b.last)});
      if (a.last < b.last) ++i;
      else ++j;
    }
    *this = out;
  }

private:
  std::array<TColumnRun, kMax> runs_{};
  std::size_t count_ = 0;
};

// The columns that a coverage span of value 255 at opacity 255 sets to 255
// whatever was there, with or without anti-aliasing: those strictly between
// the pixels of its ends (the whole-pixel run of a span without
// anti-aliasing holds them too), held to the image.
inline TColumnRun FullColumns(double x0, double x1, int width) {
  const int first = std::max(TruncateToInt32(std::max(x0, 0.0)) + 1, 0);
  const int last = std::min(TruncateToInt32(x1) - 1, width - 1);
  return TColumnRun{first, last};
}

// PaintCoverageSpan at opacity 255, leaving out the columns of `full`
// within the span's own full columns. The pieces after a run are painted
// with the ends shifted by a whole number of columns, which is exact, so
// every other column gets the weight the whole span gives it.
inline void PaintFullCoverageSpanAround(CImage8& coverage, int s, double x0, double x1, bool antialias,
                                 TRowExtent& extent, const CFullRuns& full) {
  extent.Grow(x0, x1);
  const int width = coverage.GetWidth();
  std::uint8_t* row = coverage.GetPtr(0, s);
  const TColumnRun inside = FullColumns(x0, x1, width);
  TPixelRun whole{};
  if (!antialias) {
    whole = WholePixels(x0, x1);
    extent.RaiseTo(whole.last);
  }
  TRowOp8 op;
  op.opacity = 255;
  op.value = 255;
  // Paints columns from .. to-1 (to == width: the rest of the row).
  const auto piece = [&](int from, int to) {
    if (!antialias) {
      const int lo = std::max(whole.first, from);
      const int hi = std::min(whole.last, to - 1);
      if (lo <= hi) coverage.BlendHLine(lo, hi, s, TPaintColor{255, 255});
      return;
    }
    if (to <= from) return;
    BlendSpanAA8(op, row + from, to - from, x0 - from, x1 - from);
  };
  int from = 0;
  // The first run that may reach the span: spans of hundreds of crossings
  // must not each walk every run.
  std::size_t i = 0;
  for (std::size_t lo = 0, hi = full.Count(); lo < hi;) {
    const std::size_t mid = (lo + hi) / 2;
    if (full[mid].last < inside.first) lo = i = mid + 1;
    else hi = mid;
  }
  for (; i < full.Count() && full[i].first <= inside.last; ++i) {
    const int a = std::max(full[i].first, inside.first);
    const int b = std::min(full[i].last, inside.last);
    if (b < a) continue;
    piece(from, a);
    from = b + 1;
  }
  piece(from, width);
}

// Reads and clears the coverage of `rows` rows over the extent and blends
// the colour (or the fill's colour) into row y by it. Pixels without
// coverage are left alone. `full` (4 rows, an opaque colour at opacity 255,
// no fill) lists columns of full coverage: they take the colour as a run.
inline void CompositeRow(CImage32& target, CImage8& coverage, int rows, int y, const TRowExtent& extent,
                  std::uint32_t color, CFillColorSource* filler, const CFullRuns* full = nullptr) {
  const int last = target.GetWidth() - 1;
  const int x0 = std::clamp(extent.minX, 0, last);
  const int x1 = std::clamp(extent.maxX, 0, last);
  std::uint32_t* row = target.GetPtr(0, y);
  std::array<std::uint8_t*, 4> cov{};
  for (int s = 0; s < rows; ++s) cov[static_cast<std::size_t>(s)] = coverage.GetPtr(0, s);
  const auto blendPixels = [&](int from, int to) {
    for (int x = from; x <= to; ++x) {
      unsigned sum = 0;
      for (int s = 0; s < rows; ++s) {
        std::uint8_t& c = cov[static_cast<std::size_t>(s)][x];
        sum += c;
        c = 0;
      }
      const unsigned a = rows == 4 ? sum >> 2 : sum;
      if (a == 0) continue;
      const std::uint32_t src = filler ? filler->GetColor(x, y) : color;
      std::uint32_t& p = row[x];
      const auto weight = static_cast<std::uint8_t>(a);
      if (rows != 4) {
        BlendPixelOver(&p, &src, weight);
        continue;
      }
      const unsigned srcAlpha = src >> 24;
      const unsigned dstAlpha = p >> 24;
      if (srcAlpha == 255 && a == 255) {
        p = src;
      } else if (dstAlpha == 0) {
        p = a == 255 ? src : (src & 0x00FFFFFFu) | (srcAlpha * a / 255) << 24;
      } else if (dstAlpha == 255) {
        BlendPixelOverOpaque(&p, &src, weight);
      } else {
        BlendPixelOver(&p, &src, weight);
      }
    }
  };
  int x = x0;
  const std::size_t runCount = full ? full->Count() : 0;
  for (std::size_t i = 0; i < runCount; ++i) {
    const int first = std::max((*full)[i].first, x);
    const int end = std::min((*full)[i].last, x1);
    if (end < first) continue;
    blendPixels(x, first - 1);
    const auto n = static_cast<std::size_t>(end - first + 1);
    std::fill_n(row + first, n, color);
    for (int s = 0; s < 4; ++s) std::fill_n(cov[static_cast<std::size_t>(s)] + first, n, std::uint8_t{0});
    x = end + 1;
  }
  blendPixels(x, x1);
}

// Crossings per sub-row up to which a row looks for runs of full coverage.
constexpr std::size_t kMaxRunCrossings = 8;

inline bool HasOddCount(const CPolyCrossings& crossings) { return (crossings.Count() & 1u) != 0; }

template <bool kNonZero>
inline void FillRowSubRows(CImage32& target, CImage8& coverage, int y, std::uint32_t color, std::uint8_t opacity,
                    TShapeFillInfo& info, const CPolySides& band) {
  if (!RowInside(target, y) || !CoverageFits(coverage, target, 4)) return;
  std::array<CPolyCrossings, 4> crossings;
  for (std::size_t s = 0; s < crossings.size(); ++s) {
    crossings[s].Collect(band, y + kSubRowOffsets[s]);
    if (HasOddCount(crossings[s])) return;
  }
  const int width = target.GetWidth();
  // Interior runs only where the per-pixel result is the colour itself:
  // found first, then left out of the coverage rows, which the composite
  // pass does not read there.
  // Rows of many crossings (hatching, spiky outlines) have short interiors
  // that do not repay finding the runs.
  bool runs = !info.filler && (color >> 24) == 255 && opacity == 255;
  for (std::size_t s = 0; runs && s < crossings.size(); ++s) runs = crossings[s].Count() <= kMaxRunCrossings;
  CFullRuns full;
  if (runs) {
    CFullRuns subRow;
    for (std::size_t s = 0; s < crossings.size(); ++s) {
      subRow.Clear();
      ForEachSpan<kNonZero>(crossings[s], TTouchingSpans::kMerge,
                            [&](double x0, double x1) { subRow.Append(FullColumns(x0, x1, width)); });
      if (s == 0) full = subRow;
      else full.IntersectWith(subRow);
    }
  }
  TRowExtent extent;
  for (std::size_t s = 0; s < crossings.size(); ++s) {
    ForEachSpan<kNonZero>(crossings[s], TTouchingSpans::kMerge, [&](double x0, double x1) {
      if (runs && full.Count() > 0) {
        PaintFullCoverageSpanAround(coverage, static_cast<int>(s), x0, x1, info.antialias, extent, full);
      } else {
        PaintCoverageSpan(coverage, static_cast<int>(s), x0, x1, opacity, info.antialias, extent);
      }
      if constexpr (kNonZero) TouchSpan(info.touched, x0, x1, y, width);
    });
  }
  if (!extent.any) return;
  CompositeRow(target, coverage, 4, y, extent, color, info.filler, runs ? &full : nullptr);
  info.touched.AddPoint(std::clamp(extent.minX, 0, width - 1), y);
  info.touched.AddPoint(std::clamp(extent.maxX, 0, width - 1), y);
}

inline void FillRowEvenOdd32(CImage32& target, int y, std::uint32_t color, std::uint8_t opacity, TShapeFillInfo& info,
                      const CPolySides& band) {
  if (!RowInside(target, y)) return;
  CPolyCrossings crossings;
  crossings.Collect(band, y + 0.5);
  if (HasOddCount(crossings)) return;
  const int width = target.GetWidth();
  ForEachSpan<false>(crossings, TTouchingSpans::kMerge, [&](double x0, double x1) {
    if (info.filler) {
      if (info.antialias) {
        FillSpanFillerAA32(target, x0, x1, y, *info.filler, opacity);
      } else {
        const TPixelRun run = WholePixels(x0, x1);
        FillSpanFiller32(target, run.first, run.last, y, *info.filler, opacity);
      }
    } else if (info.antialias) {
      target.BlendSpanAA(x0, x1, y, color, opacity);
    } else {
      const TPixelRun run = WholePixels(x0, x1);
      target.BlendHLine(run.first, run.last, y, TPaintColor{color, opacity});
    }
    TouchSpan(info.touched, x0, x1, y, width);
  });
}

inline void FillRowNonZero32(CImage32& target, CImage8& coverage, int y, std::uint32_t color, std::uint8_t opacity,
                      TShapeFillInfo& info, const CPolySides& band) {
  const bool direct = opacity == 255;
  if (!RowInside(target, y) || (!direct && !CoverageFits(coverage, target, 1))) return;
  CPolyCrossings crossings;
  crossings.Collect(band, y + 0.5);
  if (HasOddCount(crossings)) return;
  const int width = target.GetWidth();
  TRowExtent extent;
  ForEachSpan<true>(crossings, TTouchingSpans::kMerge, [&](double x0, double x1) {
    if (!direct) {
      PaintCoverageSpan(coverage, 0, x0, x1, opacity, info.antialias, extent);
    } else if (info.filler) {
      // Whole pixels, whatever `antialias` says: every pixel from trunc(x0)
      // that the span reaches into, so a span ending exactly on a pixel
      // border stops before that pixel, as the plain colour does.
      const int last = static_cast<int>(std::min<double>(std::ceil(x1) - 1.0, width - 1));
      for (int x = std::max(TruncateToInt32(x0), 0); x <= last; ++x) {
        target.BlendPixel(x, y, TPaintColor{info.filler->GetColor(x, y), 255});
      }
    } else if (info.antialias) {
      target.BlendSpanAA(x0, x1, y, color, 255);
    } else {
      const TPixelRun run = WholePixels(x0, x1);
      target.BlendHLine(run.first, run.last, y, TPaintColor{color, 255});
    }
    TouchSpan(info.touched, x0, x1, y, width);
  });
  if (!direct && extent.any) CompositeRow(target, coverage, 1, y, extent, color, info.filler);
}

inline void FillRowEvenOddSubRows32(CImage32& target, CImage8& coverage, int y, std::uint32_t color,
                             std::uint8_t opacity, TShapeFillInfo& info, const CPolySides& band) {
  FillRowSubRows<false>(target, coverage, y, color, opacity, info, band);
}

inline void FillRowNonZeroSubRows32(CImage32& target, CImage8& coverage, int y, std::uint32_t color,
                             std::uint8_t opacity, TShapeFillInfo& info, const CPolySides& band) {
  FillRowSubRows<true>(target, coverage, y, color, opacity, info, band);
}


using Points = std::span<const CVector2<double>>;

template <bool kNonZero>
inline bool FillRows(CImage32& target, const CPolySides& edges, std::uint32_t color, std::uint8_t opacity,
              TShapeFillInfo& info, int firstRow, int lastRow) {
  const int width = target.GetWidth();
  const int height = target.GetHeight();
  if (target.Pixels().empty()) return false;
  CImage8 coverage;
  if (!coverage.Resize(width, 4)) return false;
  tesk::geometry_internal::ScanBands(edges, std::max(firstRow, 0), std::min(lastRow, height - 1), info.skipOddRows,
                               [&](int y, const CPolySides& band) {
                                 if constexpr (kNonZero) {
                                   if (info.subScanlines) {
                                     reference::FillRowNonZeroSubRows32(target, coverage, y, color, opacity, info,
                                                                        band);
                                   } else {
                                     reference::FillRowNonZero32(target, coverage, y, color, opacity, info, band);
                                   }
                                 } else if (info.subScanlines) {
                                   reference::FillRowEvenOddSubRows32(target, coverage, y, color, opacity, info, band);
                                 } else {
                                   reference::FillRowEvenOdd32(target, y, color, opacity, info, band);
                                 }
                               });
  return true;
}

// The fill of one or more outlines under one rule: the row range over all
// points, one edge list over all outlines, then the row driver.
template <bool kNonZero>
inline bool FillOutlines(CImage32& target, std::span<const Points> outlines, std::uint32_t color, std::uint8_t opacity,
                  TShapeFillInfo& info) {
  if (outlines.empty()) return false;
  for (const Points& points : outlines) {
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
      const bool above = p.y < 0.0 && q.y < 0.0;
      const bool below = p.y > height && q.y > height;
      if (!above && !below) edges.AddEdge(&p, &q);
    }
  }
  ymin = std::max<std::int64_t>(ymin - 1, 0);
  ymax = ymax + 1;
  if (ymin >= height || ymax < 0) return false;
  ymax = std::min<std::int64_t>(ymax, height - 1);
  edges.Prepare();
  const auto first = static_cast<int>(ymin);
  const auto last = static_cast<int>(ymax);
  if constexpr (kNonZero) return FillRows<true>(target, edges, color, opacity, info, first, last);
  else return FillRows<false>(target, edges, color, opacity, info, first, last);
}



inline bool FillPolygon32(CImage32& target, const CShape& outline, std::uint32_t color, std::uint8_t opacity,
                   TShapeFillInfo& info) {
  const Points one[] = {outline.points};
  return FillOutlines<false>(target, one, color, opacity, info);
}

inline bool FillPolygons32(CImage32& target, const CShape2& outlines, std::uint32_t color, std::uint8_t opacity,
                    TShapeFillInfo& info) {
  std::vector<Points> lists(outlines.outlines.begin(), outlines.outlines.end());
  return FillOutlines<false>(target, lists, color, opacity, info);
}

inline bool FillPolygonNonZero32(CImage32& target, const CShape& outline, std::uint32_t color, std::uint8_t opacity,
                          TShapeFillInfo& info) {
  const Points one[] = {outline.points};
  return FillOutlines<true>(target, one, color, opacity, info);
}

}  // namespace tesk::testing_geometry::reference
