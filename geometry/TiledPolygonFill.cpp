// The tiled polygon fills: the set-up of one or several outlines, and one
// row scanner over the three depths, painting runs and anti-aliased spans
// through the image's row buffer or averaging four sub-scanlines through a
// 4-row coverage image.
#include "geometry/TiledPolygonFill.h"

#include "core/MathUtil.h"
#include "geometry/CPolySides.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/internal/CoverageSpans.h"
#include "geometry/internal/PolyCrossings.h"
#include "geometry/internal/PolySpans.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesk {
namespace {

using geometry_internal::CoverageRun;
using geometry_internal::CoverageSpanAA;
using geometry_internal::CScanCrossingList;
using geometry_internal::CScanlineCrossings;
using geometry_internal::ForEachSpan;
using geometry_internal::RunCoverage;
using geometry_internal::SpanCoverageAA;
using geometry_internal::TPixelRun;
using geometry_internal::TSpanCoverage;
using geometry_internal::Trunc;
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

TRun RunOf(double x0, double x1, TRunRounding rounding) {
  const double bias = rounding == TRunRounding::kNearest ? 0.5 : 0.0;
  const int a = TruncateToInt32(x0 + bias);
  const int b = TruncateToInt32(x1 + bias);
  return TRun{a, b > a ? b - 1 : a};
}

void TouchSpan(NRECT& touched, double x0, double x1, int y) {
  touched.AddPoint(TruncateToInt32(std::floor(x0)), y);
  touched.AddPoint(TruncateToInt32(std::ceil(x1)), y);
}

// What AddPoint(lo, y) and AddPoint(hi, y) give, lo <= hi, in one union.
void AddRow(NRECT& touched, int y, int lo, int hi) { touched.Union(NRECT(lo, y, hi - lo + 1, 1)); }

// The 8-bit blend of BlendPixel over n pixels of a row: (value w + old
// (255 - w)) / 255, which is the value itself at w = 255 and leaves the
// pixel at w = 0. Eight pixels at a time in 16-bit lanes, where t / 255 =
// (t + 1 + (t >> 8)) >> 8 for every t up to 255 x 255.
inline void BlendInkRow8(std::uint8_t* row, const std::uint8_t* weights, std::size_t n, std::uint8_t value) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i k255 = _mm_set1_epi16(255);
  const __m128i one = _mm_set1_epi16(1);
  const __m128i ink = _mm_set1_epi16(value);
  for (; i + 8 <= n; i += 8) {
    const __m128i w = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + i)), zero);
    const __m128i old = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i)), zero);
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(ink, w), _mm_mullo_epi16(old, _mm_sub_epi16(k255, w)));
    const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(q, zero));
  }
#endif
  for (; i < n; ++i) row[i] = static_cast<std::uint8_t>((value * weights[i] + row[i] * (255u - weights[i])) / 255);
}

// The averaged coverage of the four sub-rows blended into row y of the
// image from column `from` to `to` (within the image). take(start, n,
// weights) gives the weights of columns start .. start + n - 1 (n <= 128,
// within one tile) and whether any is not 0. Only pixels of some weight
// are blended, each as BlendPixel would: the tile of a 128-column segment
// is fetched (made, for a value that is not 0) once, at its first such pixel.
template <class TTile, class TValue, class TTake>
void BlendSubRowCoverage(TTile& target, int y, int from, int to, TValue value, TTake&& take) {
  constexpr int kEdge = TTile::kEdge;
  const bool inside = y >= 0 && y < target.GetHeight();
  std::array<std::uint8_t, kEdge> weights;
  for (int start = from; start <= to;) {
    const int end = std::min(to, start | (kEdge - 1));
    const auto n = static_cast<std::size_t>(end - start + 1);
    const bool anyWeight = take(start, n, weights.data());
    if (inside && anyWeight) {
      const int tx = start / kEdge, ty = y / kEdge;
      typename TTile::Tile* tile = value == 0 ? target.GetTile(tx, ty) : target.GetOrCreateTile(tx, ty);
      const int px = start & (kEdge - 1), py = y & (kEdge - 1);
      if constexpr (TTile::kIs8) {
        if (tile) BlendInkRow8(tile->GetPtr(px, py), weights.data(), n, value);
      } else if (tile) {
        for (std::size_t i = 0; i < n; ++i) {
          if (weights[i] == 0) continue;
          if constexpr (TTile::kIs1) {
            tile->SetPixelAlpha(px + static_cast<int>(i), py, value != 0, weights[i]);
          } else {
            TTile::BlendTilePixel(*tile, px + static_cast<int>(i), py, value, weights[i]);
          }
        }
      }
    }
    start = end + 1;
  }
}

// The weights of the four coverage rows, read and cleared.
struct TCoverageRows {
  std::array<std::uint8_t*, 4> rows;

  bool operator()(int start, std::size_t n, std::uint8_t* weights) const {
    unsigned any = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t x = static_cast<std::size_t>(start) + i;
      const unsigned sum = unsigned{rows[0][x]} + rows[1][x] + rows[2][x] + rows[3][x];
      weights[i] = static_cast<std::uint8_t>(sum >> 2);
      any |= sum >> 2;
    }
    for (std::uint8_t* row : rows) std::memset(row + start, 0, n);
    return any != 0;
  }
};

// The weights of at most one span per sub-row, from their coverage records:
// column x takes (sum over the sub-rows of At(x)) >> 2.
struct TSpanRows {
  const std::array<TSpanCoverage, 4>& cover;

  bool operator()(int start, std::size_t n, std::uint8_t* weights) const {
#if defined(__SSE2__)
    // Eight columns at a time in 16-bit lanes, positions relative to start
    // (0 .. 127), each span's ends held to -1 .. 128 so that they fit and
    // compare as the whole ends do; the last block may run past n, within
    // the 128 weights.
    __m128i first[4], last[4], firstValue[4], lastValue[4], v[4];
    for (std::size_t s = 0; s < 4; ++s) {
      const TSpanCoverage& c = cover[s];
      const bool empty = c.first > c.last;
      first[s] = _mm_set1_epi16(static_cast<short>(empty ? 1 : std::clamp(c.first - start, -1, 128)));
      last[s] = _mm_set1_epi16(static_cast<short>(empty ? 0 : std::clamp(c.last - start, -1, 128)));
      firstValue[s] = _mm_set1_epi16(static_cast<short>(c.firstValue));
      lastValue[s] = _mm_set1_epi16(static_cast<short>(c.lastValue));
      v[s] = _mm_set1_epi16(static_cast<short>(c.v));
    }
    const __m128i one = _mm_set1_epi16(1);
    __m128i x = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    for (std::size_t i = 0; i < n; i += 8) {
      __m128i sum = _mm_setzero_si128();
      for (std::size_t s = 0; s < 4; ++s) {
        const __m128i in = _mm_and_si128(_mm_cmpgt_epi16(x, _mm_sub_epi16(first[s], one)),
                                         _mm_cmpgt_epi16(_mm_add_epi16(last[s], one), x));
        const __m128i atFirst = _mm_cmpeq_epi16(x, first[s]);
        const __m128i atLast = _mm_cmpeq_epi16(x, last[s]);
        // v inside, the last value at the last column, the first value at the first.
        __m128i value = _mm_or_si128(_mm_andnot_si128(atLast, v[s]), _mm_and_si128(atLast, lastValue[s]));
        value = _mm_or_si128(_mm_andnot_si128(atFirst, value), _mm_and_si128(atFirst, firstValue[s]));
        sum = _mm_add_epi16(sum, _mm_and_si128(in, value));
      }
      const __m128i w = _mm_srli_epi16(sum, 2);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(weights + i), _mm_packus_epi16(w, w));
      x = _mm_add_epi16(x, _mm_set1_epi16(8));
    }
#else
    for (std::size_t i = 0; i < n; ++i) {
      const int x = start + static_cast<int>(i);
      weights[i] = static_cast<std::uint8_t>((cover[0].At(x) + cover[1].At(x) + cover[2].At(x) + cover[3].At(x)) >> 2);
    }
#endif
    unsigned any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= weights[i];
    return any != 0;
  }
};

template <bool kNonZero, class TTile, class TValue>
class CTiledScan {
public:
  using Paint = typename TPaintOf<TTile>::Type;

  CTiledScan(TTile& target, TValue value, std::uint8_t opacity, TShapeFillInfo& info, TRunRounding rounding)
      : target_(target), value_(value), opacity_(opacity), info_(info), rounding_(rounding) {}

  // One walk of the scanlines down the whole edge list: a row visits only
  // the edges that cross it, in the order the last row left them.
  bool Run(const CPolySides& edges, int firstRow, int lastRow) {
    if (target_.GetWidth() <= 0 || target_.GetHeight() <= 0 || target_.GetRowBuffer().empty()) return false;
    if (info_.subScanlines && !coverage_.Resize(target_.GetWidth(), 4)) return false;
    scanner_.SetEdges(edges);
    geometry_internal::WalkBands(firstRow, lastRow, info_.skipOddRows, [](int) {}, [&](int y) {
      if (info_.subScanlines) {
        SubRows(y);
      } else {
        OneRow(y);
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

  void OneRow(int y) {
    CScanCrossingList& crossings = crossings_[0];
    scanner_.Collect(y, crossings);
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

  // The columns a row's spans cover and the points `touched` takes from
  // them, as the row's least start and greatest ends: truncation, floor and
  // ceiling never reverse an order, so rounding those gives the bounds of
  // every span's rounded ends, added once per row.
  struct TRowBounds {
    bool any = false;
    double minStart = 0.0, maxEnd = 0.0, maxReach = 0.0;

    // The span x0 .. x1, whose pixels reach `reach` (>= x1).
    void Add(double x0, double x1, double reach) {
      minStart = any ? std::min(minStart, x0) : x0;
      maxEnd = any ? std::max(maxEnd, x1) : x1;
      maxReach = any ? std::max(maxReach, reach) : reach;
      any = true;
    }
  };

  // The run of a span without anti-aliasing, and how far its pixels
  // reach: one rounded up past trunc(x1) must still be read back (and
  // cleared).
  TRun RunCovering(double x0, double x1, double& reach) const {
    const TRun run = RunOf(x0, x1, rounding_);
    reach = std::max(x1, static_cast<double>(run.last));
    return run;
  }

  // Four sub-rows, each of at most one span (convex outlines, lines) are
  // averaged from the spans' coverage records; others go through the
  // coverage rows at the opacity.
  void SubRows(int y) {
    scanner_.CollectRows(y, kSubRowOffsets, crossings_);
    bool single = true;
    for (const CScanCrossingList& c : crossings_) single = single && c.Count() <= 2;
    if (single) {
      SingleSpanSubRows(y);
    } else {
      CoverageSubRows(y);
    }
  }

  void SingleSpanSubRows(int y) {
    const int width = Width();
    std::array<TSpanCoverage, 4> cover{};
    TRowBounds bounds;
    for (std::size_t s = 0; s < crossings_.size(); ++s) {
      const CScanCrossingList& c = crossings_[s];
      if (c.Count() < 2) continue;
      const double x0 = c[0].x, x1 = c[1].x;
      // One span whatever the winding: the sum is +1 or -1.
      if (x0 == x1 || Beside(x0, x1)) continue;
      double reach = x1;
      if (info_.antialias) {
        SpanCoverageAA(cover[s], x0, x1, width, opacity_);
      } else {
        const TRun run = RunCovering(x0, x1, reach);
        RunCoverage(cover[s], TPixelRun{run.first, run.last}, width, opacity_);
      }
      bounds.Add(x0, x1, reach);
    }
    Composite(y, bounds, TSpanRows{cover});
  }

  void CoverageSubRows(int y) {
    const int width = Width();
    TCoverageRows rows{};
    TRowBounds bounds;
    for (std::size_t s = 0; s < crossings_.size(); ++s) {
      std::uint8_t* row = coverage_.GetPtr(0, static_cast<int>(s));
      rows.rows[s] = row;
      ForEachSpan<kNonZero>(crossings_[s], TTouchingSpans::kTruncateStart, [&](double x0, double x1) {
        if (Beside(x0, x1)) return;
        double reach = x1;
        if (info_.antialias) {
          CoverageSpanAA(row, width, x0, x1, opacity_);
        } else {
          const TRun run = RunCovering(x0, x1, reach);
          CoverageRun(row, width, TPixelRun{run.first, run.last}, opacity_);
        }
        bounds.Add(x0, x1, reach);
      });
    }
    Composite(y, bounds, rows);
  }

  // The averaged coverage into row y over the columns the spans reached,
  // and `touched` grown: non-zero rows by each span's ends rounded out and
  // the columns read, even-odd rows by the columns read.
  template <class TTake>
  void Composite(int y, const TRowBounds& b, const TTake& take) {
    if (!b.any) return;  // no stray column-0 pixel, and no tile, for a row without spans
    const int width = Width();
    // Non-zero rows read from the truncated ends.
    const double minX = kNonZero ? Trunc(b.minStart) : b.minStart;
    const double maxX = kNonZero ? Trunc(b.maxReach) : b.maxReach;
    // Every span ends at or right of column 0, so hi >= 0.
    const double hi = std::min(maxX, static_cast<double>(width - 1));
    const int from = std::clamp(Trunc(minX), 0, width - 1);
    BlendSubRowCoverage(target_, y, from, Trunc(hi), value_, take);
    if constexpr (kNonZero) {
      const int last = Trunc(std::max(hi, static_cast<double>(from)));
      const int lo = Trunc(std::floor(b.minStart)), up = Trunc(std::ceil(b.maxEnd));
      AddRow(info_.touched, y, std::min({lo, from, last}), std::max({up, from, last}));
    } else {
      TouchSpan(info_.touched, std::max(minX, 0.0), std::min(maxX, static_cast<double>(width - 1)), y);
    }
  }

  TTile& target_;
  TValue value_;
  std::uint8_t opacity_;
  TShapeFillInfo& info_;
  TRunRounding rounding_;
  CImage8 coverage_;
  CScanlineCrossings scanner_;
  std::array<CScanCrossingList, 4> crossings_;
};

template <bool kNonZero, class TTile, class TValue>
bool Scan(TTile& target, const CPolySides& edges, TValue value, std::uint8_t opacity, TShapeFillInfo& info,
          int firstRow, int lastRow, TRunRounding rounding) {
  return CTiledScan<kNonZero, TTile, TValue>(target, value, opacity, info, rounding).Run(edges, firstRow, lastRow);
}

// An edge with both ends above the image, or both below it, crosses no row.
void AddEdges(CPolySides& edges, Points points, int height) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CVector2<double>& p = points[i];
    const CVector2<double>& q = points[i + 1 < points.size() ? i + 1 : 0];
    const bool above = p.y < 0.0 && q.y < 0.0;
    const bool below = p.y > height && q.y > height;
    if (!above && !below) edges.AddEdge(&p, &q);
  }
}

// The row range of points: truncated smallest and largest y (compared as doubles).
void GrowRows(Points points, bool& started, int& minY, int& maxY) {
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

constexpr TRunRounding kBrushRuns = TRunRounding::kNearest;
constexpr TRunRounding kMaskRuns = TRunRounding::kTruncate;

}  // namespace

bool FillOutline32(CImageTile32& target, const CShape& outline, std::uint32_t colour, std::uint8_t opacity,
                   TShapeFillInfo& info) {
  return FillOne<true>(target, outline, colour, opacity, info, kBrushRuns);
}
bool FillOutline8(CImageTile8& target, const CShape& outline, std::uint8_t value, std::uint8_t opacity,
                  TShapeFillInfo& info) {
  return FillOne<true>(target, outline, value, opacity, info, kBrushRuns);
}
bool FillOutline1(CImageTile1& target, const CShape& outline, std::uint8_t value, std::uint8_t opacity,
                  TShapeFillInfo& info) {
  return FillOne<true>(target, outline, value, opacity, info, kBrushRuns);
}

bool FillOutlines32(CImageTile32& target, const CShape2& outlines, std::uint32_t colour, std::uint8_t opacity,
                    TShapeFillInfo& info) {
  return FillMany(target, outlines, colour, opacity, info, kBrushRuns);
}
bool FillOutlines8(CImageTile8& target, const CShape2& outlines, std::uint8_t value, std::uint8_t opacity,
                   TShapeFillInfo& info) {
  return FillMany(target, outlines, value, opacity, info, kBrushRuns);
}
bool FillOutlines1(CImageTile1& target, const CShape2& outlines, std::uint8_t value, std::uint8_t opacity,
                   TShapeFillInfo& info) {
  return FillMany(target, outlines, value, opacity, info, kBrushRuns);
}

bool ScanFillNonZero32(CImageTile32& target, const CPolySides& edges, std::uint32_t colour, std::uint8_t opacity,
                       TShapeFillInfo& info, int firstRow, int lastRow) {
  return Scan<true>(target, edges, colour, opacity, info, firstRow, lastRow, kBrushRuns);
}
bool ScanFillNonZero8(CImageTile8& target, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                      TShapeFillInfo& info, int firstRow, int lastRow) {
  return Scan<true>(target, edges, value, opacity, info, firstRow, lastRow, kBrushRuns);
}
bool ScanFillNonZero1(CImageTile1& target, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                      TShapeFillInfo& info, int firstRow, int lastRow) {
  return Scan<true>(target, edges, value, opacity, info, firstRow, lastRow, kBrushRuns);
}
bool ScanFillEvenOdd32(CImageTile32& target, const CPolySides& edges, std::uint32_t colour, std::uint8_t opacity,
                       TShapeFillInfo& info, int firstRow, int lastRow) {
  return Scan<false>(target, edges, colour, opacity, info, firstRow, lastRow, kBrushRuns);
}
bool ScanFillEvenOdd8(CImageTile8& target, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                      TShapeFillInfo& info, int firstRow, int lastRow) {
  return Scan<false>(target, edges, value, opacity, info, firstRow, lastRow, kBrushRuns);
}
bool ScanFillEvenOdd1(CImageTile1& target, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                      TShapeFillInfo& info, int firstRow, int lastRow) {
  return Scan<false>(target, edges, value, opacity, info, firstRow, lastRow, kBrushRuns);
}

bool FillPolygonEvenOdd(CImageTile8* mask, const CShape& outline, std::uint8_t value, std::uint8_t opacity,
                        TShapeFillInfo* info) {
  return mask && info && FillOne<false>(*mask, outline, value, opacity, *info, kMaskRuns);
}
bool FillPolygonNonZero(CImageTile8* mask, const CShape& outline, std::uint8_t value, std::uint8_t opacity,
                        TShapeFillInfo* info) {
  return mask && info && FillOne<true>(*mask, outline, value, opacity, *info, kMaskRuns);
}
bool FillShape2EvenOdd(CImageTile8* mask, const CShape2& shapes, std::uint8_t value, std::uint8_t opacity,
                       TShapeFillInfo* info) {
  return mask && info && FillMany(*mask, shapes, value, opacity, *info, kMaskRuns);
}
bool ScanFillEvenOdd(CImageTile8* mask, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                     TShapeFillInfo* info, int firstRow, int lastRow) {
  return mask && info && Scan<false>(*mask, edges, value, opacity, *info, firstRow, lastRow, kMaskRuns);
}
bool ScanFillNonZero(CImageTile8* mask, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                     TShapeFillInfo* info, int firstRow, int lastRow) {
  return mask && info && Scan<true>(*mask, edges, value, opacity, *info, firstRow, lastRow, kMaskRuns);
}

}  // namespace tesk
