// The maximum over a window of L = 2n + 1 as the larger of two windows of
// s, the largest power of two up to L, that overlap to cover it: the maxima
// over s follow by doubling, each level max(v[i], v[i + span]) of the one
// below with the span doubled. log2(s) + 1 vector maxima per 32 values in
// each direction (kernels/MaxKernels.h), the same values as the plain search.
//
// A row, padded with n zeros at both ends, runs through the doubling as a
// line of bytes, its first level made as the row is read. Down the columns the image streams once, row by row: each
// level keeps a ring of the few rows the next one reads, and a result row
// is written as soon as the rows of its window are in, over an image row
// already read. Nothing of the image's size is allocated.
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

// The largest power of two up to window.
int Span(int window) {
  int s = 1;
  while (s * 2 <= window) s *= 2;
  return s;
}

// The row direction: out[x] = the maximum of row[x - n .. x + n], 0 past
// the ends. line (w + 2 n bytes) holds the padded row through the doubling;
// its first level, max(v[e], v[e + 1]), is made straight from the row.
void RowMax(const std::uint8_t* row, int w, int n, std::uint8_t* line, std::uint8_t* out) {
  const auto maxRows = ActiveMaxKernels().maxRows8;
  const std::size_t count = static_cast<std::size_t>(w) + 2 * n;
  std::fill(line, line + n - 1, 0);
  line[n - 1] = row[0];
  maxRows(line + n, row, row + 1, static_cast<std::size_t>(w) - 1);
  line[n + w - 1] = row[w - 1];
  std::fill(line + n + w, line + count, 0);
  const int window = 2 * n + 1, s = Span(window);
  for (int span = 2; span < s; span *= 2) maxRows(line, line, line + span, count - span);
  const int rest = window - s;  // s / 2 .. s - 1: windows of s overlap into one of L
  maxRows(out, line, line + rest, static_cast<std::size_t>(w));
}

// The column direction: rows G[0 .. h + 2n) (the row results with n rows of
// 0 above and below) through the levels D_1 = G, D_2k[u] = max(D_k[u],
// D_k[u + k]) up to D_s; result row y = max(D_s[y], D_s[y + L - s]). Level
// j holds rows in a ring of 2^(j + 1) (the top one of 2 s): enough for the
// rows the level above, or the result, still reads.
class CColumnMax {
public:
  CColumnMax(int w, int window)
      : w_(static_cast<std::size_t>(w)), window_(window), s_(Span(window)), max_(ActiveMaxKernels().maxRows8) {
    for (int span = 1; span <= s_; span *= 2) {
      rings_.emplace_back(static_cast<std::size_t>(2 * span) * w_);
      sizes_.push_back(2 * span);
    }
  }

  // Row v of level 0, to be filled by the caller before Push(v).
  std::uint8_t* Row0(int v) { return Row(0, v); }

  // Level 0's row v is in: the levels above take what it completes. The
  // result row it completes, v - (L - 1), if any, goes to out(that row).
  template <class F>
  void Push(int v, F out) {
    for (int j = 1, span = 2; span <= s_; ++j, span *= 2) {
      const int u = v - span + 1;
      if (u < 0) break;
      max_(Row(j, u), Row(j - 1, u), Row(j - 1, u + span / 2), w_);
    }
    const int y = v - (window_ - 1);
    if (y < 0) return;
    const int top = static_cast<int>(rings_.size()) - 1;
    max_(out(y), Row(top, y), Row(top, y + window_ - s_), w_);
  }

private:
  std::uint8_t* Row(int level, int v) {
    const std::size_t slot = static_cast<std::size_t>(v % sizes_[static_cast<std::size_t>(level)]);
    return rings_[static_cast<std::size_t>(level)].data() + slot * w_;
  }

  const std::size_t w_;
  const int window_, s_;
  void (*const max_)(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::size_t);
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
  std::uint8_t* pixels = image.Pixels().data();
  // Every buffer first: the image is written only once they are had.
  std::vector<std::uint8_t> line;
  try {
    line.resize(static_cast<std::size_t>(w) + 2 * n);
    CColumnMax columns(w, window);
    for (int v = 0; v < h + 2 * n; ++v) {
      const int r = v - n;  // the image row of G[v]
      std::uint8_t* row0 = columns.Row0(v);
      if (r < 0 || r >= h) {
        std::memset(row0, 0, static_cast<std::size_t>(w));
      } else {
        RowMax(pixels + static_cast<std::size_t>(r) * w, w, n, line.data(), row0);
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
