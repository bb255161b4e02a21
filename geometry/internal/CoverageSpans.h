// The coverage rows of the polygon fills: whole-pixel runs and anti-aliased
// spans stored into one 8-bit row at weight 255, inline, as the row kernels'
// BlendSpanAA8 and CImage8::BlendHLine would paint them.
#pragma once

#include "image/kernels/PixelKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tesk::geometry_internal {

// Crossings are held to +-2^28, so the plain conversion truncates as
// TruncateToInt32 does.
inline int Trunc(double x) { return static_cast<int>(x); }

// Whole-pixel bounds of the span x0 .. x1 (x0 < x1): at least one pixel.
struct TPixelRun {
  int first = 0;
  int last = 0;
};

inline TPixelRun WholePixels(double x0, double x1) {
  const int first = Trunc(x0 + 0.5);
  int len = Trunc(x1 + 0.5) - first;
  if (len > 0) --len;
  return TPixelRun{first, first + len};
}

// Stores v into bytes first .. last; short runs (the spans of spiky
// outlines) do not pay for a call: up to 16 bytes they take two stores of
// a power-of-two width that meet or overlap inside the run.
inline void StoreBytes(std::uint8_t* row, int first, int last, std::uint8_t v) {
  const int n = last - first + 1;
  if (n > 16) {
    std::memset(row + first, v, static_cast<std::size_t>(n));
    return;
  }
  std::uint8_t* const a = row + first;
  std::uint8_t* const b = row + last + 1;
  if (n >= 8) {
    const std::uint64_t w = 0x0101010101010101ull * v;
    std::memcpy(a, &w, 8);
    std::memcpy(b - 8, &w, 8);
  } else if (n >= 4) {
    const std::uint32_t w = 0x01010101u * v;
    std::memcpy(a, &w, 4);
    std::memcpy(b - 4, &w, 4);
  } else if (n > 0) {
    a[0] = v;
    b[-1] = v;
    a[n / 2] = v;
  }
}

// The pixels of a span x0 <= x1 and the weights of its ends as BlendSpanAA8
// finds them: first .. last (last may lie past the row), and `single` for a
// span within one pixel. False when the span misses the row.
struct TSpanWeights {
  int first;
  int last;
  unsigned firstWeight;
  unsigned lastWeight;
  unsigned single;
};

inline bool SpanWeights(double x0, double x1, int width, TSpanWeights& w) {
  if (!(x1 >= 0.0 && x0 < width)) return false;
  x0 = std::max(x0, 0.0);
  w.first = Trunc(x0);
  w.last = Trunc(x1);
  const double f0 = x0 - w.first;
  const double f1 = x1 - w.last;
  if (w.first == w.last) {
    w.single = static_cast<unsigned>(Trunc((f1 - f0) * 255.0));
    return true;
  }
  w.firstWeight = 255 - static_cast<unsigned>(Trunc(f0 * 255.0));
  w.lastWeight = static_cast<unsigned>(Trunc(f1 * 255.0));
  return true;
}

// BlendSpanAA8 of the value v at op opacity 255 for x0 <= x1, in line: the
// end pixels blended by their weights, the inside stored.
[[gnu::always_inline]] inline void CoverageSpanAA(std::uint8_t* row, int width, double x0, double x1, unsigned v) {
  TSpanWeights w;
  if (!SpanWeights(x0, x1, width, w)) return;
  if (w.first == w.last) {
    row[w.first] = static_cast<std::uint8_t>(internal::Pixel8(row[w.first], v, w.single));
    return;
  }
  const auto blend = [&](int x, unsigned a) {
    row[x] = static_cast<std::uint8_t>(a == 255 ? v : (row[x] * (255 - a) + v * a) / 255);
  };
  blend(w.first, w.firstWeight);
  const int end = std::min(w.last, width - 1);
  const int inner = std::min(w.last - 1, end);
  if (inner > w.first) StoreBytes(row, w.first + 1, inner, static_cast<std::uint8_t>(v));
  if (w.last <= end) blend(w.last, w.lastWeight);
}

// CImage8::BlendHLine of the value at weight 255: stores it over the run.
inline void CoverageRun(std::uint8_t* row, int width, TPixelRun run, std::uint8_t v) {
  if (run.last < 0 || run.first >= width) return;
  StoreBytes(row, std::max(run.first, 0), std::min(run.last, width - 1), v);
}


// The coverage one span paints into a clear coverage row, by columns:
// first .. last (none when first > last), the end columns' values and v
// between them. The same bytes as CoverageSpanAA and CoverageRun.
struct TSpanCoverage {
  int first = 1;
  int last = 0;
  unsigned firstValue = 0;
  unsigned lastValue = 0;
  unsigned v = 0;

  unsigned At(int x) const {
    if (x < first || x > last) return 0;
    return x == first ? firstValue : x == last ? lastValue : v;
  }
};

// The span x0 <= x1 anti-aliased. Written in place: a returned record read
// back whole would stall on its fields' separate stores.
[[gnu::always_inline]] inline void SpanCoverageAA(TSpanCoverage& c, double x0, double x1, int width, unsigned v) {
  c = TSpanCoverage{};
  c.v = v;
  TSpanWeights w;
  if (!SpanWeights(x0, x1, width, w)) return;
  c.first = w.first;
  if (w.first == w.last) {
    c.last = w.first;
    c.firstValue = c.lastValue = internal::Pixel8(0, v, w.single);
    return;
  }
  // Onto a clear row: a weight a leaves v a / 255 (v itself at 255); at
  // full opacity that is the weight itself.
  c.firstValue = v == 255 ? w.firstWeight : v * w.firstWeight / 255;
  c.last = std::min(w.last, width - 1);
  c.lastValue = w.last < width ? (v == 255 ? w.lastWeight : v * w.lastWeight / 255) : v;
}

// A whole-pixel run.
[[gnu::always_inline]] inline void RunCoverage(TSpanCoverage& c, TPixelRun run, int width, unsigned v) {
  c = TSpanCoverage{};
  c.v = v;
  if (run.last < 0 || run.first >= width) return;
  c.first = std::max(run.first, 0);
  c.last = std::min(run.last, width - 1);
  c.firstValue = c.lastValue = v;
}

}  // namespace tesk::geometry_internal
