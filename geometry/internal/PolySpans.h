// The scan conversion every polygon fill shares: 16-row bands of edges, and
// the spans of a scanline's sorted crossings by the even-odd or the non-zero
// rule. The fills differ only in how they paint the spans.
#pragma once

#include "geometry/CPolySides.h"
#include "geometry/internal/PolyCrossings.h"

#include <cstddef>

namespace tesk::geometry_internal {

// Rows of one band of edges: a band serves every row up to the next
// multiple of 16, whose scanlines all lie within y .. y + 16.
inline constexpr int kBandRows = 16;

// Calls row(y) for y = first .. last, skipping odd rows when asked (y % 2 ==
// 1: negative rows are never odd here), after newBand(y) on the first row
// and on every row divisible by 16.
template <class TNewBand, class TRow>
void WalkBands(int first, int last, bool skipOddRows, TNewBand&& newBand, TRow&& row) {
  bool collected = false;
  for (long long y = first; y <= last; ++y) {
    const int yi = static_cast<int>(y);
    if (skipOddRows && yi % 2 == 1) continue;
    if (!collected || yi % kBandRows == 0) {
      newBand(yi);
      collected = true;
    }
    row(yi);
  }
}

// WalkBands calling row(y, band) with the band of edges collected and
// prepared on those rows.
template <class TRow>
void ScanBands(const CPolySides& edges, int first, int last, bool skipOddRows, TRow&& row) {
  CPolySides band;
  WalkBands(
      first, last, skipOddRows,
      [&](int y) {
        band.Clear();
        edges.CollectEdgesInBand(band, y, kBandRows);
        band.Prepare();
      },
      [&](int y) { row(y, band); });
}

// How the non-zero rule treats two spans of one scanline that meet (one ends
// exactly where the next begins, where the outline covers a region more
// than once).
enum class TTouchingSpans {
  // Painted as one span, so the shared pixel takes the area the two cover, once.
  kMerge,
  // The second span starts at its start truncated toward zero, so a pixel
  // the two share is covered from its left edge.
  kTruncateStart,
};

// Calls paint(x0, x1) for each span (x0 < x1) of the sorted crossings.
// Even-odd: the pairs (0, 1), (2, 3), ...; an odd last crossing is left.
// Non-zero: each neighbouring pair whose winding sum (downward edges +1,
// others -1, over the crossings up to the pair's first) is not zero.
// TList: CPolyCrossings or CScanCrossingList.
template <bool kNonZero, class TList, class F>
void ForEachSpan(const TList& crossings, TTouchingSpans touching, F&& paint) {
  const std::size_t n = crossings.Count();
  if constexpr (kNonZero) {
    if (touching == TTouchingSpans::kMerge) {
      bool open = false;
      double start = 0.0;
      double end = 0.0;
      int winding = 0;
      for (std::size_t k = 1; k < n; ++k) {
        winding += crossings[k - 1].down ? 1 : -1;
        const double x0 = crossings[k - 1].x;
        const double x1 = crossings[k].x;
        if (x0 == x1 || winding == 0) continue;
        if (open && x0 == end) {
          end = x1;
          continue;
        }
        if (open) paint(start, end);
        open = true;
        start = x0;
        end = x1;
      }
      if (open) paint(start, end);
      return;
    }
    double previousEnd = -999.9;
    int winding = 0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
      winding += crossings[k].down ? 1 : -1;
      double x0 = crossings[k].x;
      const double x1 = crossings[k + 1].x;
      if (x0 == x1 || winding == 0) continue;
      if (x0 == previousEnd) x0 = static_cast<double>(static_cast<long long>(x0));
      paint(x0, x1);
      previousEnd = x1;
    }
  } else {
    for (std::size_t k = 0; k + 1 < n; k += 2) {
      const double x0 = crossings[k].x;
      const double x1 = crossings[k + 1].x;
      if (x0 != x1) paint(x0, x1);
    }
  }
}

}  // namespace tesk::geometry_internal
