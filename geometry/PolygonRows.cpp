// The polygon row routines: crossings to spans by the even-odd or non-zero
// rule, spans to pixels directly or through the coverage buffer, the
// composite pass that averages the coverage rows into the target, and the
// convex rows averaged straight from their four spans.
#include "geometry/PolygonRows.h"

#include "core/MathUtil.h"
#include "geometry/CPolySides.h"
#include "geometry/internal/CoverageSpans.h"
#include "geometry/internal/InteriorRuns.h"
#include "geometry/internal/PolyCrossings.h"
#include "geometry/internal/PolyRows.h"
#include "geometry/internal/PolySpans.h"
#include "geometry/internal/SpanColours.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/kernels/PixelKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesk::geometry_internal {
namespace {
bool g_interiorRuns = true;
bool g_spanColours = true;
}  // namespace

bool InteriorRunsEnabled() { return g_interiorRuns; }
void SetInteriorRunsEnabled(bool enabled) { g_interiorRuns = enabled; }
bool SpanColoursEnabled() { return g_spanColours; }
void SetSpanColoursEnabled(bool enabled) { g_spanColours = enabled; }


namespace {

constexpr std::array<double, 4> kSubRowOffsets = {0.125, 0.375, 0.625, 0.875};

bool RowInside(const CImage32& target, int y) { return target.GetPtr(0, y) != nullptr; }

// The coverage buffer must cover the target's width and the rows in use.
bool CoverageFits(const CImage8& coverage, const CImage32& target, int rows) {
  return coverage.GetWidth() >= target.GetWidth() && coverage.GetHeight() >= rows &&
         coverage.GetPtr(0, rows - 1) != nullptr;
}

// The columns a row writes into the coverage buffer, grown span by span.
struct TRowExtent {
  bool any = false;
  int minX = 0;
  int maxX = 0;

  void Grow(double x0, double x1) {
    if (!any) {
      any = true;
      minX = Trunc(x0);
      maxX = Trunc(x1);
      return;
    }
    if (x0 < minX) minX = Trunc(x0);
    if (x1 > maxX) maxX = Trunc(x1);
  }
  // A whole-pixel sliver in the right half of a pixel ends past trunc(x1).
  void RaiseTo(int last) { maxX = std::max(maxX, last); }
};

// The columns of `touched` for one row: each span's ends held to 0 .. width,
// floor of the start and ceiling of the end. Their outermost two points
// grow the rectangle as every span's would: one union of the row's
// rectangle between them, as the two points' unions give.
class CRowTouch {
public:
  explicit CRowTouch(int width) : width_(width) {}
  void Add(double x0, double x1) {
    const double w = width_;
    x0 = std::clamp(x0, 0.0, w);
    x1 = std::clamp(x1, 0.0, w);
    const int lo = Trunc(x0);
    int hi = Trunc(x1);
    if (hi < x1) ++hi;
    if (!any_) {
      any_ = true;
      minX_ = lo;
      maxX_ = hi;
      return;
    }
    minX_ = std::min(minX_, lo);
    maxX_ = std::max(maxX_, hi);
  }
  void Flush(NRECT& touched, int y) const {
    if (any_) AddRow(touched, y, std::min(minX_, maxX_), std::max(minX_, maxX_));
  }
  // The same with the points (x0, y) and (x1, y) too, in one union.
  void Flush(NRECT& touched, int y, int x0, int x1) const {
    if (!any_) {
      AddRow(touched, y, std::min(x0, x1), std::max(x0, x1));
      return;
    }
    AddRow(touched, y, std::min({x0, x1, minX_, maxX_}), std::max({x0, x1, minX_, maxX_}));
  }

  // What AddPoint(lo, y) and AddPoint(hi, y) give, in one union.
  static void AddRow(NRECT& touched, int y, int lo, int hi) { touched.Union(NRECT(lo, y, hi - lo + 1, 1)); }

private:
  int width_;
  bool any_ = false;
  int minX_ = 0;
  int maxX_ = 0;
};

// Stores the colour into pixels first .. last (first <= last), held to the row.
void StoreRun(std::uint32_t* row, int width, int first, int last, std::uint32_t color) {
  if (last < 0 || first >= width) return;
  first = std::max(first, 0);
  last = std::min(last, width - 1);
  std::uint32_t* p = row + first;
  std::uint32_t* const end = row + last + 1;
#if defined(__SSE2__)
  const __m128i c = _mm_set1_epi32(static_cast<int>(color));
  for (; p + 16 <= end; p += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 12), c);
  }
  // The last 4 .. 15 pixels as four-pixel stores, the final one ending
  // at the run's end (overlapping its neighbour, with the same colour).
  if (end - p >= 4) {
    for (; p + 4 < end; p += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 4), c);
    return;
  }
#endif
  for (; p < end; ++p) *p = color;
}

// BlendHLine of a whole-pixel run: an opaque colour at opacity 255 replaces
// every pixel, whatever its alpha, so it is stored.
void PaintRun(CImage32& target, std::uint32_t* row, int y, TPixelRun run, std::uint32_t color,
              std::uint8_t opacity) {
  if ((color >> 24) == 255 && opacity == 255) {
    StoreRun(row, target.GetWidth(), run.first, run.last, color);
  } else {
    target.BlendHLine(run.first, run.last, y, TPaintColor{color, opacity});
  }
}

// Paints one span into coverage row s at the opacity (the coverage value).
// The caller grows the extent by the span's ends; a whole-pixel run that
// reaches past them raises it here.
[[gnu::always_inline]] inline void PaintCoverageSpan(CImage8& coverage, int s, double x0, double x1,
                                                     std::uint8_t opacity, bool antialias, TRowExtent& extent) {
  std::uint8_t* row = coverage.GetPtr(0, s);
  const int width = coverage.GetWidth();
  if (antialias) {
    CoverageSpanAA(row, width, x0, x1, opacity);
    return;
  }
  const TPixelRun run = WholePixels(x0, x1);
  extent.RaiseTo(run.last);
  CoverageRun(row, width, run, opacity);
}

// Sorted, disjoint runs of full coverage over the sub-rows.
using TRuns = std::vector<TColumnRun>;

// Adds a run that starts at or after the last one's start, merging overlaps.
void AppendRun(TRuns& runs, TColumnRun r) {
  if (r.last < r.first) return;
  if (!runs.empty() && r.first <= runs.back().last + 1) {
    runs.back().last = std::max(runs.back().last, r.last);
    return;
  }
  runs.push_back(r);
}

// out = the columns both a and b cover.
void IntersectRuns(const TRuns& a, const TRuns& b, TRuns& out) {
  out.clear();
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    AppendRun(out, TColumnRun{std::max(a[i].first, b[j].first), std::min(a[i].last, b[j].last)});
    if (a[i].last < b[j].last) ++i;
    else ++j;
  }
}

// The columns that a coverage span of value 255 at opacity 255 sets to 255
// whatever was there, with or without anti-aliasing: those strictly between
// the pixels of its ends (the whole-pixel run of a span without
// anti-aliasing holds them too), held to the image.
inline TColumnRun FullColumns(double x0, double x1, int width) {
  const int first = std::max(Trunc(std::max(x0, 0.0)) + 1, 0);
  const int last = std::min(Trunc(x1) - 1, width - 1);
  return TColumnRun{first, last};
}

// PaintCoverageSpan at opacity 255, leaving out the columns of `full`
// within the span's own full columns. The pieces after a run are painted
// with the ends shifted by a whole number of columns, which is exact, so
// every other column gets the weight the whole span gives it.
void PaintFullCoverageSpanAround(CImage8& coverage, int s, double x0, double x1, bool antialias,
                                 TRowExtent& extent, std::span<const TColumnRun> full) {
  const int width = coverage.GetWidth();
  std::uint8_t* row = coverage.GetPtr(0, s);
  const TColumnRun inside = FullColumns(x0, x1, width);
  if (inside.last < inside.first) {
    // No full column of its own, so nothing to leave out.
    PaintCoverageSpan(coverage, s, x0, x1, 255, antialias, extent);
    return;
  }
  TPixelRun whole{};
  if (!antialias) {
    whole = WholePixels(x0, x1);
    extent.RaiseTo(whole.last);
  }
  // Paints columns from .. to-1 (to == width: the rest of the row).
  const auto piece = [&](int from, int to) {
    if (!antialias) {
      const int lo = std::max(whole.first, from);
      const int hi = std::min(whole.last, to - 1);
      if (lo <= hi) CoverageRun(row, width, TPixelRun{lo, hi}, 255);
      return;
    }
    if (to <= from) return;
    CoverageSpanAA(row + from, to - from, x0 - from, x1 - from, 255);
  };
  int from = 0;
  // The first run that may reach the span: spans of hundreds of crossings
  // must not each walk every run.
  const auto firstRun = std::partition_point(full.begin(), full.end(),
                                             [&](const TColumnRun& r) { return r.last < inside.first; });
  for (auto it = firstRun; it != full.end() && it->first <= inside.last; ++it) {
    const int a = std::max(it->first, inside.first);
    const int b = std::min(it->last, inside.last);
    if (b < a) continue;
    piece(from, a);
    from = b + 1;
  }
  piece(from, width);
}

// Whether the 16 bytes at each of the four rows are all 0 (1) or all 255 (2).
int BlockKind(const std::array<std::uint8_t*, 4>& cov, int x) {
#if defined(__SSE2__)
  const auto load = [&](int s) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cov[static_cast<std::size_t>(s)] + x));
  };
  const __m128i c0 = load(0), c1 = load(1), c2 = load(2), c3 = load(3);
  const __m128i any = _mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF) return 1;
  const __m128i all = _mm_and_si128(_mm_and_si128(c0, c1), _mm_and_si128(c2, c3));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_set1_epi8(-1))) == 0xFFFF) return 2;
  return 0;
#else
  (void)cov;
  (void)x;
  return 0;
#endif
}

// The averages (c0 + c1 + c2 + c3) >> 2 of the 16 columns from x of the
// four coverage rows, which are cleared there.
inline void TakeAverages(const std::array<std::uint8_t*, 4>& cov, int x, std::array<std::uint8_t, 16>& out) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = zero, hi = zero;
  for (std::uint8_t* c : cov) {
    auto* p = reinterpret_cast<__m128i*>(c + x);
    const __m128i v = _mm_loadu_si128(p);
    lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
    hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
    _mm_storeu_si128(p, zero);
  }
  // Sums up to 1020 >> 2 fit a byte.
  const __m128i avg = _mm_packus_epi16(_mm_srli_epi16(lo, 2), _mm_srli_epi16(hi, 2));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data()), avg);
#else
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned sum = 0;
    for (std::uint8_t* c : cov) {
      sum += c[x + static_cast<int>(i)];
      c[x + static_cast<int>(i)] = 0;
    }
    out[i] = static_cast<std::uint8_t>(sum >> 2);
  }
#endif
}

// The colour blended into a pixel by the average a (1 .. 255) of four
// sub-rows' coverage.
inline void BlendAveraged(std::uint32_t& p, std::uint32_t src, unsigned a) {
  const unsigned srcAlpha = src >> 24;
  const unsigned dstAlpha = p >> 24;
  const auto weight = static_cast<std::uint8_t>(a);
  if (srcAlpha == 255 && a == 255) {
    p = src;
  } else if (dstAlpha == 0) {
    p = a == 255 ? src : (src & 0x00FFFFFFu) | (srcAlpha * a / 255) << 24;
  } else if (dstAlpha == 255) {
    p = internal::OverOpaquePx(p, src, weight);
  } else {
    BlendPixelOver(&p, &src, weight);
  }
}

// Pixels a fill's colours are asked for at a time, on the stack.
constexpr int kColourChunk = 256;

// paint(x, colour) for x = from .. to, the fill asked for a chunk of
// colours at a time.
template <class TPaint>
void ForFillerColours(CFillColorSource& filler, int y, int from, int to, TPaint&& paint) {
  if (!SpanColoursEnabled()) {
    for (int x = from; x <= to; ++x) paint(x, filler.GetColor(x, y));
    return;
  }
  std::array<std::uint32_t, kColourChunk> colours;
  for (int base = from; base <= to; base += kColourChunk) {
    const int n = std::min(to - base + 1, kColourChunk);
    filler.GetColors(base, y, std::span(colours.data(), static_cast<std::size_t>(n)));
    for (int i = 0; i < n; ++i) paint(base + i, colours[static_cast<std::size_t>(i)]);
  }
}

// blend(row[x], colour, w) for x = from .. to with w = weight(x), skipping
// pixels of weight 0: the fill is asked for the colours of each run of
// painted pixels, so every painted pixel is asked once and no other.
template <class TWeight, class TBlend>
void BlendFillerPixels(std::uint32_t* row, int y, int from, int to, CFillColorSource& filler, TWeight&& weight,
                       TBlend&& blend) {
  if (!SpanColoursEnabled()) {
    for (int x = from; x <= to; ++x) {
      const unsigned w = weight(x);
      if (w != 0) blend(row[x], filler.GetColor(x, y), w);
    }
    return;
  }
  std::array<std::uint8_t, kColourChunk> weights;
  std::array<std::uint32_t, kColourChunk> colours;
  for (int base = from; base <= to; base += kColourChunk) {
    const int n = std::min(to - base + 1, kColourChunk);
    for (int i = 0; i < n; ++i) weights[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(weight(base + i));
    int i = 0;
    while (i < n) {
      if (weights[static_cast<std::size_t>(i)] == 0) {
        ++i;
        continue;
      }
      int j = i + 1;
      while (j < n && weights[static_cast<std::size_t>(j)] != 0) ++j;
      filler.GetColors(base + i, y, std::span(colours.data() + i, static_cast<std::size_t>(j - i)));
      for (int k = i; k < j; ++k) {
        blend(row[base + k], colours[static_cast<std::size_t>(k)], weights[static_cast<std::size_t>(k)]);
      }
      i = j;
    }
  }
}

// Reads and clears the coverage of `rows` rows over the extent and blends
// the colour (or the fill's colour) into row y by it. Pixels without
// coverage are left alone. `full` (4 rows, an opaque colour at opacity 255,
// no fill) lists columns of full coverage: they take the colour as a run.
// `fullClear`: the coverage under `full` is known to be 0 (anti-aliased
// spans never reach into another span's inner columns; a whole-pixel
// sliver may).
void CompositeRow(CImage32& target, CImage8& coverage, int rows, int y, const TRowExtent& extent,
                  std::uint32_t color, CFillColorSource* filler, std::span<const TColumnRun> full = {},
                  bool fullClear = false) {
  const int last = target.GetWidth() - 1;
  const int x0 = std::clamp(extent.minX, 0, last);
  const int x1 = std::clamp(extent.maxX, 0, last);
  std::uint32_t* row = target.GetPtr(0, y);
  std::array<std::uint8_t*, 4> cov{};
  for (int s = 0; s < rows; ++s) cov[static_cast<std::size_t>(s)] = coverage.GetPtr(0, s);
  // The coverage of column x, read and cleared.
  const auto take = [&](int x) {
    unsigned sum = 0;
    for (int s = 0; s < rows; ++s) {
      std::uint8_t& c = cov[static_cast<std::size_t>(s)][x];
      sum += c;
      c = 0;
    }
    return rows == 4 ? sum >> 2 : sum;
  };
  const auto blend = [rows](std::uint32_t& p, std::uint32_t src, unsigned a) {
    if (rows != 4) BlendPixelOver(&p, &src, static_cast<std::uint8_t>(a));
    else BlendAveraged(p, src, a);
  };
  const auto blendPixels = [&](int from, int to) {
    if (filler) {
      BlendFillerPixels(row, y, from, to, *filler, take, blend);
      return;
    }
    if (rows == 4) {
      std::array<std::uint8_t, 16> weights;
      for (; from + 15 <= to; from += 16) {
        TakeAverages(cov, from, weights);
        for (int i = 0; i < 16; ++i) {
          const unsigned a = weights[static_cast<std::size_t>(i)];
          if (a != 0) BlendAveraged(row[from + i], color, a);
        }
      }
    }
    for (int x = from; x <= to; ++x) {
      const unsigned a = take(x);
      if (a != 0) blend(row[x], color, a);
    }
  };
  // Sixteen columns at a time where the four rows are all clear (nothing
  // to do) or, for an opaque plain colour, all full (the colour itself).
  // The columns between such blocks are blended together, so a fill is
  // asked for long runs.
  const bool full4 = rows == 4 && !filler && (color >> 24) == 255;
  const auto composite = [&](int from, int to) {
    if (rows != 4) {
      blendPixels(from, to);
      return;
    }
    int pending = from;
    int x = from;
    for (; x + 15 <= to; x += 16) {
      const int kind = BlockKind(cov, x);
      if (kind == 0 || (kind == 2 && !full4)) continue;
      blendPixels(pending, x - 1);
      pending = x + 16;
      if (kind == 2) {
        std::fill_n(row + x, 16, color);
        for (std::uint8_t* c : cov) std::fill_n(c + x, 16, std::uint8_t{0});
      }
    }
    blendPixels(pending, to);
  };
  int x = x0;
  {
    for (const TColumnRun& r : full) {
      const int first = std::max(r.first, x);
      const int end = std::min(r.last, x1);
      if (end < first) continue;
      composite(x, first - 1);
      const auto n = static_cast<std::size_t>(end - first + 1);
      StoreRun(row, last + 1, first, end, color);
      if (!fullClear) {
        for (int s = 0; s < 4; ++s) std::fill_n(cov[static_cast<std::size_t>(s)] + first, n, std::uint8_t{0});
      }
      x = end + 1;
    }
  }
  composite(x, x1);
}

// Crossings per sub-row up to which a row looks for runs of full coverage.
constexpr std::size_t kMaxRunCrossings = 8;

bool HasOddCount(const CScanCrossingList& crossings) { return (crossings.Count() & 1u) != 0; }

// The coverage of a span without anti-aliasing: its whole-pixel run.
[[gnu::always_inline]] inline void SpanCoverage(TSpanCoverage& c, double x0, double x1, int width, unsigned v,
                                                bool antialias) {
  if (antialias) SpanCoverageAA(c, x0, x1, width, v);
  else RunCoverage(c, WholePixels(x0, x1), width, v);
}

// The ends of four spans that each start in a column left of every column
// where one ends: first columns f with values fv, last columns l with
// values lv, and v between.
struct TConvexEnds {
  std::array<int, 4> f;
  std::array<int, 4> l;
  std::array<unsigned, 4> fv;
  std::array<unsigned, 4> lv;
  unsigned v;
};

// Blends a plain colour by such spans' averaged coverage as three runs: the
// columns where the starts lie, those that every sub-row covers inside its
// ends (weight v, the colour itself for v = 255 and an opaque colour), and
// the columns where the ends lie. Left of every end a sub-row gives 0
// before its first column, its first value there and v after it; right of
// every start v before its last column, its last value there and 0 after.
void BlendConvexRuns(std::uint32_t* row, const TConvexEnds& e, int minFirst, int maxFirst, int minLast,
                     int maxLast, std::uint32_t color) {
  const unsigned v = e.v;
  for (int x = minFirst; x <= maxFirst; ++x) {
    unsigned sum = 0;
#pragma GCC unroll 4
    for (std::size_t s = 0; s < 4; ++s) sum += (x > e.f[s] ? v : 0) + (x == e.f[s] ? e.fv[s] : 0);
    if (sum >> 2 != 0) BlendAveraged(row[x], color, sum >> 2);
  }
  if (v == 255 && (color >> 24) == 255) {
    StoreRun(row, minLast, maxFirst + 1, minLast - 1, color);
  } else if (v != 0) {
    for (int x = maxFirst + 1; x < minLast; ++x) BlendAveraged(row[x], color, v);
  }
  for (int x = minLast; x <= maxLast; ++x) {
    unsigned sum = 0;
#pragma GCC unroll 4
    for (std::size_t s = 0; s < 4; ++s) sum += (x < e.l[s] ? v : 0) + (x == e.l[s] ? e.lv[s] : 0);
    if (sum >> 2 != 0) BlendAveraged(row[x], color, sum >> 2);
  }
}

// BlendConvexRuns of the four spans' coverage when every sub-row has a span
// and each starts before any ends; false, nothing done, otherwise.
bool BlendCoverageAsRuns(std::uint32_t* row, const std::array<TSpanCoverage, 4>& cover, std::uint32_t color) {
  TConvexEnds e{};
  e.v = cover[0].v;
  bool nonEmpty = true;
#pragma GCC unroll 4
  for (std::size_t s = 0; s < 4; ++s) {
    const TSpanCoverage& c = cover[s];
    nonEmpty = nonEmpty && c.first <= c.last;
    e.f[s] = c.first;
    e.l[s] = c.last;
    e.fv[s] = c.firstValue;
    e.lv[s] = c.lastValue;
  }
  const int maxFirst = std::max({e.f[0], e.f[1], e.f[2], e.f[3]});
  const int minLast = std::min({e.l[0], e.l[1], e.l[2], e.l[3]});
  if (!nonEmpty || maxFirst >= minLast) return false;
  BlendConvexRuns(row, e, std::min({e.f[0], e.f[1], e.f[2], e.f[3]}), maxFirst, minLast,
                  std::max({e.l[0], e.l[1], e.l[2], e.l[3]}), color);
  return true;
}

// The common anti-aliased convex row of a plain colour: four spans within
// the image, each starting in a column left of every column where one
// ends. Their ends and weights, the extent and `touched` are worked out as
// SpanCoverage, TRowExtent and CRowTouch give them for such spans, in one
// pass. False, nothing done, for any other row.
template <bool kNonZero>
bool ConvexRowInside(std::uint32_t* row, int width, int y, std::uint32_t color, unsigned v,
                     const std::array<CScanCrossingList, 4>& crossings, NRECT& touched) {
  TConvexEnds e{};
  e.v = v;
  bool inside = true;
  int hi = 0;
#pragma GCC unroll 4
  for (std::size_t s = 0; s < 4; ++s) {
    const double x0 = crossings[s][0].x, x1 = crossings[s][1].x;
    inside = inside && x0 >= 0.0 && x0 < x1 && x1 < width;
    // Crossings are held to +-2^28, so these convert whatever the row.
    const int f = Trunc(x0), l = Trunc(x1);
    e.f[s] = f;
    e.l[s] = l;
    const auto w0 = 255 - static_cast<unsigned>(Trunc((x0 - f) * 255.0));
    const auto w1 = static_cast<unsigned>(Trunc((x1 - l) * 255.0));
    // At full opacity the values are the weights themselves.
    e.fv[s] = v == 255 ? w0 : v * w0 / 255;
    e.lv[s] = v == 255 ? w1 : v * w1 / 255;
    hi = std::max(hi, l < x1 ? l + 1 : l);
  }
  if (!inside) return false;
  const int minFirst = std::min({e.f[0], e.f[1], e.f[2], e.f[3]});
  const int maxFirst = std::max({e.f[0], e.f[1], e.f[2], e.f[3]});
  const int minLast = std::min({e.l[0], e.l[1], e.l[2], e.l[3]});
  const int maxLast = std::max({e.l[0], e.l[1], e.l[2], e.l[3]});
  if (maxFirst >= minLast) return false;
  BlendConvexRuns(row, e, minFirst, maxFirst, minLast, maxLast, color);
  // The extent is minFirst .. maxLast; non-zero rows also take the span
  // ends rounded out.
  CRowTouch::AddRow(touched, y, minFirst, kNonZero ? hi : maxLast);
  return true;
}

// Rows whose four sub-rows have two crossings each (ellipses, rectangles,
// convex outlines): the averaged coverage is worked out from the four spans
// without the coverage buffer. A plain colour is blended as runs where the
// spans allow it; other rows, fills and rows with interior runs turned off
// go column by column.
template <bool kNonZero>
void ConvexRow(CImage32& target, int y, std::uint32_t color, std::uint8_t opacity, TShapeFillInfo& info,
               const std::array<CScanCrossingList, 4>& crossings) {
  const int width = target.GetWidth();
  std::uint32_t* row = target.GetPtr(0, y);
  const bool runs = !info.filler && InteriorRunsEnabled();
  if (runs && info.antialias &&
      ConvexRowInside<kNonZero>(row, width, y, color, opacity, crossings, info.touched)) {
    return;
  }
  TRowExtent extent;
  CRowTouch touch(width);
  std::array<TSpanCoverage, 4> cover{};
#pragma GCC unroll 4
  for (std::size_t s = 0; s < crossings.size(); ++s) {
    const double x0 = crossings[s][0].x, x1 = crossings[s][1].x;
    if (x0 == x1) continue;
    extent.Grow(x0, x1);
    if (!info.antialias) extent.RaiseTo(WholePixels(x0, x1).last);
    if constexpr (kNonZero) touch.Add(x0, x1);
    SpanCoverage(cover[s], x0, x1, width, opacity, info.antialias);
  }
  if (!extent.any) {
    touch.Flush(info.touched, y);
    return;
  }
  const int x0 = std::clamp(extent.minX, 0, width - 1);
  const int x1 = std::clamp(extent.maxX, 0, width - 1);
  if (runs && BlendCoverageAsRuns(row, cover, color)) {
    touch.Flush(info.touched, y, x0, x1);
    return;
  }
  const auto average = [&](int x) {
    return (cover[0].At(x) + cover[1].At(x) + cover[2].At(x) + cover[3].At(x)) >> 2;
  };
  if (info.filler) {
    BlendFillerPixels(row, y, x0, x1, *info.filler, average,
                      [](std::uint32_t& p, std::uint32_t src, unsigned a) { BlendAveraged(p, src, a); });
  } else {
    for (int x = x0; x <= x1; ++x) {
      const unsigned a = average(x);
      if (a != 0) BlendAveraged(row[x], color, a);
    }
  }
  touch.Flush(info.touched, y, x0, x1);
}

template <bool kNonZero>
void SubRows(TRowState& state, CImage32& target, CImage8& coverage, int y, std::uint32_t color,
             std::uint8_t opacity, TShapeFillInfo& info) {
  if (!RowInside(target, y) || !CoverageFits(coverage, target, 4)) return;
  std::array<CScanCrossingList, 4>& crossings = state.crossings;
  state.scanner.CollectRows(y, kSubRowOffsets, crossings);
  std::size_t odd = 0, most = 0;
  bool convex = true;
#pragma GCC unroll 4
  for (const CScanCrossingList& c : crossings) {
    odd |= c.Count() & 1u;
    most = std::max(most, c.Count());
    convex = convex && c.Count() == 2;
  }
  if (odd != 0) return;
  if (convex) {
    ConvexRow<kNonZero>(target, y, color, opacity, info, crossings);
    return;
  }
  const int width = target.GetWidth();
  // Interior runs only where the per-pixel result is the colour itself:
  // found first, then left out of the coverage rows, which the composite
  // pass does not read there.
  // Rows of many crossings (hatching, spiky outlines) have short interiors
  // that do not repay finding the runs.
  const bool runs = InteriorRunsEnabled() && !info.filler && (color >> 24) == 255 && opacity == 255 &&
                    most <= kMaxRunCrossings;
  TRowExtent extent;
  CRowTouch touch(width);
  const auto finish = [&](std::span<const TColumnRun> runsToStore) {
    if (!extent.any) {
      touch.Flush(info.touched, y);
      return;
    }
    CompositeRow(target, coverage, 4, y, extent, color, info.filler, runsToStore, info.antialias);
    touch.Flush(info.touched, y, std::clamp(extent.minX, 0, width - 1), std::clamp(extent.maxX, 0, width - 1));
  };
  TRuns& full = state.runs[0];
  full.clear();
  if (runs) {
    TRuns& subRow = state.runs[1];
    TRuns& scratch = state.runs[2];
    for (std::size_t s = 0; s < crossings.size(); ++s) {
      TRuns& into = s == 0 ? full : subRow;
      into.clear();
      ForEachSpan<kNonZero>(crossings[s], TTouchingSpans::kMerge,
                            [&](double x0, double x1) { AppendRun(into, FullColumns(x0, x1, width)); });
      if (s == 0) continue;
      IntersectRuns(full, subRow, scratch);
      std::swap(full, scratch);
      if (full.empty()) break;
    }
  }
  // The spans of a sub-row ascend, so its first start and last end grow
  // the extent and `touched` as all its spans would (both keep the least
  // start and the greatest end, rounded monotonically).
  for (std::size_t s = 0; s < crossings.size(); ++s) {
    const int sub = static_cast<int>(s);
    bool any = false;
    double first = 0.0, last = 0.0;
    ForEachSpan<kNonZero>(crossings[s], TTouchingSpans::kMerge, [&](double x0, double x1) __attribute__((always_inline)) {
      if (!any) first = x0;
      any = true;
      last = x1;
      // Whole-pixel runs may raise the extent past the span, which a later
      // first growth would undo.
      if (!info.antialias) extent.Grow(x0, x1);
      if (!full.empty()) PaintFullCoverageSpanAround(coverage, sub, x0, x1, info.antialias, extent, full);
      else PaintCoverageSpan(coverage, sub, x0, x1, opacity, info.antialias, extent);
    });
    if (!any) continue;
    extent.Grow(first, last);
    if constexpr (kNonZero) touch.Add(first, last);
  }
  finish(full);
}

}  // namespace

void FillRowEvenOdd(TRowState& state, CImage32& target, int y, std::uint32_t color, std::uint8_t opacity,
                    TShapeFillInfo& info) {
  std::uint32_t* row = target.GetPtr(0, y);
  if (!row) return;
  CScanCrossingList& crossings = state.crossings[0];
  state.scanner.Collect(y + 0.5, crossings);
  if (HasOddCount(crossings)) return;
  const int width = target.GetWidth();
  CRowTouch touch(width);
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
      PaintRun(target, row, y, WholePixels(x0, x1), color, opacity);
    }
    touch.Add(x0, x1);
  });
  touch.Flush(info.touched, y);
}

void FillRowNonZero(TRowState& state, CImage32& target, CImage8& coverage, int y, std::uint32_t color,
                    std::uint8_t opacity, TShapeFillInfo& info) {
  const bool direct = opacity == 255;
  std::uint32_t* row = target.GetPtr(0, y);
  if (!row || (!direct && !CoverageFits(coverage, target, 1))) return;
  CScanCrossingList& crossings = state.crossings[0];
  state.scanner.Collect(y + 0.5, crossings);
  if (HasOddCount(crossings)) return;
  const int width = target.GetWidth();
  TRowExtent extent;
  CRowTouch touch(width);
  if (direct && !info.filler && !info.antialias && (color >> 24) == 255) {
    // Aliased outlines in an opaque colour, the commonest rows: each span's
    // pixels are stored. The merged spans ascend, so the first start and
    // the last end grow `touched` as every span would.
    bool any = false;
    double first = 0.0, last = 0.0;
    ForEachSpan<true>(crossings, TTouchingSpans::kMerge, [&](double x0, double x1) {
      const TPixelRun run = WholePixels(x0, x1);
      StoreRun(row, width, run.first, run.last, color);
      if (!any) first = x0;
      any = true;
      last = x1;
    });
    if (any) touch.Add(first, last);
    touch.Flush(info.touched, y);
    return;
  }
  ForEachSpan<true>(crossings, TTouchingSpans::kMerge, [&](double x0, double x1) {
    if (!direct) {
      extent.Grow(x0, x1);
      PaintCoverageSpan(coverage, 0, x0, x1, opacity, info.antialias, extent);
    } else if (info.filler) {
      // Whole pixels, whatever `antialias` says: every pixel from trunc(x0)
      // that the span reaches into, so a span ending exactly on a pixel
      // border stops before that pixel, as the plain colour does.
      const int last = static_cast<int>(std::min<double>(std::ceil(x1) - 1.0, width - 1));
      ForFillerColours(*info.filler, y, std::max(Trunc(x0), 0), last,
                       [&](int x, std::uint32_t c) { target.BlendPixel(x, y, TPaintColor{c, 255}); });
    } else if (info.antialias) {
      target.BlendSpanAA(x0, x1, y, color, 255);
    } else {
      PaintRun(target, row, y, WholePixels(x0, x1), color, 255);
    }
    touch.Add(x0, x1);
  });
  touch.Flush(info.touched, y);
  if (!direct && extent.any) CompositeRow(target, coverage, 1, y, extent, color, info.filler);
}

void FillRowSubRows(TRowState& state, bool nonZero, CImage32& target, CImage8& coverage, int y,
                    std::uint32_t color, std::uint8_t opacity, TShapeFillInfo& info) {
  if (nonZero) SubRows<true>(state, target, coverage, y, color, opacity, info);
  else SubRows<false>(state, target, coverage, y, color, opacity, info);
}

}  // namespace tesk::geometry_internal

namespace tesk {

namespace {

// A state for one row of a prepared band: every edge of it may cross.
struct TBandState {
  explicit TBandState(const CPolySides& band) { state.scanner.SetEdges(band); }
  geometry_internal::TRowState state;
};

}  // namespace

void FillRowEvenOdd32(CImage32& target, int y, std::uint32_t color, std::uint8_t opacity, TShapeFillInfo& info,
                      const CPolySides& band) {
  TBandState s(band);
  geometry_internal::FillRowEvenOdd(s.state, target, y, color, opacity, info);
}

void FillRowNonZero32(CImage32& target, CImage8& coverage, int y, std::uint32_t color, std::uint8_t opacity,
                      TShapeFillInfo& info, const CPolySides& band) {
  TBandState s(band);
  geometry_internal::FillRowNonZero(s.state, target, coverage, y, color, opacity, info);
}

void FillRowEvenOddSubRows32(CImage32& target, CImage8& coverage, int y, std::uint32_t color,
                             std::uint8_t opacity, TShapeFillInfo& info, const CPolySides& band) {
  TBandState s(band);
  geometry_internal::FillRowSubRows(s.state, false, target, coverage, y, color, opacity, info);
}

void FillRowNonZeroSubRows32(CImage32& target, CImage8& coverage, int y, std::uint32_t color,
                             std::uint8_t opacity, TShapeFillInfo& info, const CPolySides& band) {
  TBandState s(band);
  geometry_internal::FillRowSubRows(s.state, true, target, coverage, y, color, opacity, info);
}

bool FillSpanFiller32(CImage32& target, int first, int last, int y, CFillColorSource& filler,
                      std::uint8_t opacity) {
  std::uint32_t* row = target.GetPtr(0, y);
  if (!row) return false;
  if (last < first) std::swap(first, last);
  const int width = target.GetWidth();
  if (last < 0 || first >= width) return false;
  first = std::max(first, 0);
  last = std::min(last, width - 1);
  geometry_internal::ForFillerColours(filler, y, first, last,
                                     [&](int x, std::uint32_t c) { BlendPixelOver(row + x, &c, opacity); });
  return true;
}

bool FillSpanFillerAA32(CImage32& target, double x0, double x1, int y, CFillColorSource& filler,
                        std::uint8_t opacity) {
  std::uint32_t* row = target.GetPtr(0, y);
  if (!row) return false;
  if (x1 < x0) std::swap(x0, x1);
  const int width = target.GetWidth();
  if (!(x1 >= 0.0 && x0 < width)) return false;  // also refuses not-a-number
  // s and e are the pixels of the ends; an end outside the image is cut.
  const bool startCut = x0 < 0.0;
  const bool endCut = x1 >= width;
  const int s = startCut ? -1 : static_cast<int>(x0);
  const int e = endCut ? width : static_cast<int>(x1);
  const unsigned startCover = startCut ? 255 : 255 - static_cast<unsigned>((x0 - s) * 255.0);
  const unsigned endCover = endCut ? 255 : static_cast<unsigned>((x1 - e) * 255.0);
  const int i0 = std::max(s, 0);
  const int i1 = std::min(e, width - 1);
  if (i0 == i1) {
    unsigned c = 255;
    if (!startCut && !endCut) c = static_cast<unsigned>(((x1 - e) - (x0 - s)) * 255.0);
    else if (startCut && !endCut) c = endCover;
    else if (!startCut) c = startCover;
    target.BlendPixel(i0, y, TPaintColor{filler.GetColor(i0, y), static_cast<std::uint8_t>(opacity * c / 255)});
    return true;
  }
  geometry_internal::ForFillerColours(filler, y, i0, i1, [&](int x, std::uint32_t color) {
    const unsigned c = x == s ? startCover : x == e ? endCover : 255;
    BlendPixelOver(row + x, &color, static_cast<std::uint8_t>(opacity * c / 255));
  });
  return true;
}

}  // namespace tesk
