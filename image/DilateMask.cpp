// The maximum over a window of L = 2n + 1 as the largest of two or three
// windows of t, the largest power of three up to L, that overlap to cover
// it: the maxima over t follow by tripling, each level max(v[i], v[i + s],
// v[i + 2 s]) of the one below with s the level below's window. log3(t) + 1
// vector passes of three-way maxima per 32 values in each direction
// (kernels/MaxKernels.h), the same values as the plain search.
//
// A row, padded with n zeros at both ends, runs through the tripling as a
// line of bytes, its first level made as the row is read. Down the columns
// the image streams once, row by row: each level keeps a ring of the few
// rows the next one reads, and a result row is written as soon as the rows
// of its window are in, over an image row already read. Nothing of the
// image's size is allocated.
#include "image/DilateMask.h"

#include "core/MessageBox.h"
#include "image/CImage8.h"
#include "image/kernels/MaxKernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace tesk {
namespace {

// The largest power of three up to window.
int Span(int window) {
  int t = 1;
  while (t * 3 <= window) t *= 3;
  return t;
}

// The windows of t that cover one of L: at 0, at the middle where two do
// not reach, and at L - t. L is at most 3 t; where it is t, the maxima over
// t are the result and the tripling's last level is written as it.
struct TCover {
  int t, middle, last;
  explicit TCover(int window) : t(Span(window)), middle(window > 2 * t ? (window - t) / 2 : 0), last(window - t) {}
  // Whether the level of window 3 s is the result.
  bool Final(int s) const { return 3 * s == t && last == 0; }
  // d[i] = the maximum over the window at i from the maxima over t at its
  // start, at its middle and at its last (the rows at 0, middle and last).
  void Apply(const TMaxKernels& k, std::uint8_t* d, const std::uint8_t* start, const std::uint8_t* atMiddle,
             const std::uint8_t* atLast, std::size_t count) const {
    if (middle == 0) {
      k.maxRows8(d, start, atLast, count);
    } else {
      k.max3Rows8(d, start, atMiddle, atLast, count);
    }
  }
};

// The row direction: out[x] = the maximum of row[x - n .. x + n], 0 past
// the ends. line (w + 2 n bytes) holds the padded row v through the
// tripling, level 3 s for the count - 3 s + 1 places its next level (or the
// result) reads; its first level, max(v[e], v[e + 1], v[e + 2]), is made
// straight from the row, the few values that meet its ends one by one.
void RowMax(const TMaxKernels& k, const std::uint8_t* row, int w, int n, std::uint8_t* line, std::uint8_t* out) {
  const TCover cover(2 * n + 1);
  const int count = w + 2 * n, places = count - 2;
  std::uint8_t* first = cover.Final(1) ? out : line;
  const auto v = [&](int e) { return e >= n && e < n + w ? row[e - n] : std::uint8_t{0}; };
  const auto one = [&](int e) { first[e] = std::max({v(e), v(e + 1), v(e + 2)}); };
  const int inside = std::max(n + w - 2, n);  // from n to here all three lie in the row
  std::fill(first, first + std::max(n - 2, 0), 0);
  for (int e = std::max(n - 2, 0); e < n; ++e) one(e);
  k.max3Rows8(first + n, row, row + 1, row + 2, static_cast<std::size_t>(inside - n));
  for (int e = inside; e < std::min(n + w, places); ++e) one(e);
  std::fill(first + std::min(n + w, places), first + places, 0);
  for (int s = 3; 3 * s <= cover.t; s *= 3) {
    k.max3Rows8(cover.Final(s) ? out : line, line, line + s, line + 2 * s, static_cast<std::size_t>(count - 3 * s + 1));
  }
  if (cover.last != 0) cover.Apply(k, out, line, line + cover.middle, line + cover.last, static_cast<std::size_t>(w));
}

// The column direction: rows G[0 .. h + 2n) (the row results with n rows of
// 0 above and below) through the levels D_1 = G, D_3s[u] = max(D_s[u],
// D_s[u + s], D_s[u + 2 s]) up to D_t; result row y the cover of D_t's rows
// y .. y + L - t, or D_t's row y itself where L is t. Level j holds rows in a ring of 3^(j + 1) (the top one of
// 3 t): enough for the rows the level above, or the result, still reads.
class CColumnMax {
public:
  CColumnMax(const TMaxKernels& kernels, int w, int window)
      : k_(kernels), w_(static_cast<std::size_t>(w)), window_(window), cover_(window) {
    for (int s = 1; s <= cover_.t; s *= 3) {
      rings_.emplace_back(static_cast<std::size_t>(3 * s) * w_);
      sizes_.push_back(3 * s);
    }
  }

  // Row v of level 0, to be filled by the caller before Push(v).
  std::uint8_t* Row0(int v) { return Row(0, v); }

  // Level 0's row v is in: the levels above take what it completes. The
  // result row it completes, v - (L - 1), if any, goes to out(that row).
  template <class F>
  void Push(int v, F out) {
    for (int j = 1, s = 1; 3 * s <= cover_.t; ++j, s *= 3) {
      const int u = v - 3 * s + 1;
      if (u < 0) break;
      k_.max3Rows8(cover_.Final(s) ? out(u) : Row(j, u), Row(j - 1, u), Row(j - 1, u + s), Row(j - 1, u + 2 * s), w_);
    }
    const int y = v - (window_ - 1);
    if (y < 0 || cover_.last == 0) return;
    const int top = static_cast<int>(rings_.size()) - 1;
    cover_.Apply(k_, out(y), Row(top, y), Row(top, y + cover_.middle), Row(top, y + cover_.last), w_);
  }

private:
  std::uint8_t* Row(int level, int v) {
    const std::size_t slot = static_cast<std::size_t>(v % sizes_[static_cast<std::size_t>(level)]);
    return rings_[static_cast<std::size_t>(level)].data() + slot * w_;
  }

  const TMaxKernels& k_;
  const std::size_t w_;
  const int window_;
  const TCover cover_;
  std::vector<std::vector<std::uint8_t>> rings_;
  std::vector<int> sizes_;
};

}  // namespace

void DilateMask(CImage8& image, int n, ProgressCallback progress) {
  const int w = image.GetWidth(), h = image.GetHeight();
  if (n <= 0 || w <= 0 || h <= 0 || image.Pixels().empty()) return;
  // Beyond the image's sides a wider window finds nothing more.
  n = std::min(n, std::max(w, h));
  const int window = 2 * n + 1;
  const TMaxKernels& kernels = ActiveMaxKernels();
  std::uint8_t* pixels = image.Pixels().data();
  // Every buffer first: the image is written only once they are had.
  std::vector<std::uint8_t> line;
  try {
    line.resize(static_cast<std::size_t>(w) + 2 * n);
    CColumnMax columns(kernels, w, window);
    for (int v = 0; v < h + 2 * n; ++v) {
      const int r = v - n;  // the image row of G[v]
      std::uint8_t* row0 = columns.Row0(v);
      if (r < 0 || r >= h) {
        std::memset(row0, 0, static_cast<std::size_t>(w));
      } else {
        RowMax(kernels, pixels + static_cast<std::size_t>(r) * w, w, n, line.data(), row0);
      }
      // Row y's window ends at image row y + n, already read: y may be written.
      columns.Push(v, [&](int y) {
        if (progress && y % 64 == 0) ReportProgressPercent(progress, y * 100.0 / h);
        return pixels + static_cast<std::size_t>(y) * w;
      });
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  if (progress) ReportProgressPercent(progress, 100.0);
}

}  // namespace tesk
