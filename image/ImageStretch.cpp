// The scaled copies: nearest pixel and area average in 16.16 fixed point for
// plain and tiled images of 8 and 32 bits, and the stretch-blit path of
// CImage32 through StretchRow32.
#include "image/ImageStretch.h"

#include "core/MessageBox.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/internal/StretchPaths.h"
#include "image/kernels/PixelKernels.h"
#include "image/kernels/ReduceKernels.h"
#include "image/kernels/RowKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

// Source positions are 16.16 values kept in 64 bits: stepX x dx no longer
// overflows for sources of 32768 pixels or more, and the results for smaller
// sources are those of 32-bit arithmetic.
std::int64_t FixedStep(int srcSide, int dstSide) {
  const double k = static_cast<double>(srcSide) / static_cast<double>(dstSide);
  return static_cast<std::int64_t>(k * 65536.0);
}

int Frac(std::int64_t v) { return static_cast<int>((v >> 8) & 255); }

// Covered source pixels of one destination column or row: from first to last
// inclusive, with the weight of each (255 inside, less at the two ends) and
// whether it is an end.
struct TSpan {
  int first = 0;
  int last = 0;
  int firstWeight = 255;
  int lastWeight = 255;
  void Set(std::int64_t p0, std::int64_t step) {
    const std::int64_t p1 = p0 + step;
    first = static_cast<int>(p0 >> 16);
    last = static_cast<int>(p1 >> 16);
    firstWeight = 255 - Frac(p0);
    lastWeight = 255 - (255 - Frac(p1));
    if (first == last) firstWeight = lastWeight = 255 - Frac(p0) - (255 - Frac(p1));
  }
  int Weight(int p) const { return p == first ? firstWeight : p == last ? lastWeight : 255; }
  bool IsEnd(int p) const { return p == first || p == last; }
};

// The 8-bit and 32-bit averages of the covered pixels. read(px, py) gives 0
// outside the source.
template <class Read>
std::uint8_t Average8(const TSpan& xs, const TSpan& ys, Read read) {
  std::uint64_t sumW = 0, sumV = 0;
  for (int py = ys.first; py <= ys.last; ++py) {
    const int wy = ys.Weight(py);
    const bool endY = ys.IsEnd(py);
    for (int px = xs.first; px <= xs.last; ++px) {
      const unsigned v = read(px, py);
      if (endY || xs.IsEnd(px)) {
        const unsigned c = static_cast<unsigned>(xs.Weight(px) * wy) / 255u;
        sumW += c;
        sumV += v * c / 255u;
      } else {
        sumW += 255;
        sumV += v;
      }
    }
  }
  return sumV > 0 ? static_cast<std::uint8_t>(sumV * 255u / sumW) : 0;
}

template <class Read>
std::uint32_t Average32(const TSpan& xs, const TSpan& ys, Read read) {
  std::uint64_t sumW = 0, sumA = 0, sumB = 0, sumG = 0, sumR = 0;
  for (int py = ys.first; py <= ys.last; ++py) {
    const int wy = ys.Weight(py);
    const bool endY = ys.IsEnd(py);
    for (int px = xs.first; px <= xs.last; ++px) {
      const std::uint32_t p = read(px, py);
      const std::uint32_t a = p >> 24;
      std::uint32_t c = 255, e = a;
      if (endY || xs.IsEnd(px)) {
        c = static_cast<std::uint32_t>(xs.Weight(px) * wy) / 255u;
        e = c * a / 255u;
      }
      sumW += c;
      sumA += e;
      sumB += (p & 0xFFu) * e;
      sumG += ((p >> 8) & 0xFFu) * e;
      sumR += ((p >> 16) & 0xFFu) * e;
    }
  }
  if (sumA == 0) return 0;
  const auto alpha = static_cast<std::uint32_t>(sumA * 255u / sumW);
  return (alpha << 24) | static_cast<std::uint32_t>(sumR / sumA) << 16 | static_cast<std::uint32_t>(sumG / sumA) << 8 |
         static_cast<std::uint32_t>(sumB / sumA);
}

// The same two averages over a tiled source read in runs of tile rows,
// skipping absent tiles. A pixel of 0 adds only its coverage weight to the
// divisor, and every covered pixel adds the same weight whatever its value,
// so the pixels are summed where they are stored and the divisor follows
// from the spans alone; the sums, and so the results, are those of the reads.
// Outside the interior both forms weigh a pixel by Weight(px) Weight(py) / 255,
// which is 255 inside.
inline std::uint64_t RowWeight(const TSpan& xs, int wy) {
  std::uint64_t sum = 0;
  for (int px = xs.first; px <= xs.last; ++px) sum += static_cast<unsigned>(xs.Weight(px) * wy) / 255u;
  return sum;
}
inline std::uint64_t FootprintWeight(const TSpan& xs, const TSpan& ys) {
  std::uint64_t sum = RowWeight(xs, ys.Weight(ys.first));
  if (ys.last == ys.first) return sum;
  sum += RowWeight(xs, ys.Weight(ys.last));
  if (ys.last - ys.first > 1) sum += static_cast<std::uint64_t>(ys.last - ys.first - 1) * RowWeight(xs, 255);
  return sum;
}

// visitRow(p, x0, x1, wy) for each stored run of the footprint: the pixels
// of columns x0 .. x1 - 1 of one row of one tile, p pointing at x0, wy the
// row's weight. Tile by tile, so that each tile is looked up once; what
// reads 0 (an absent tile, or outside the image or the tile's pixels) is
// passed over. The sums are the same in any order.
template <class TTiled, class VisitRow>
void ForEachStoredRow(const TSpan& xs, const TSpan& ys, const TTiled& src, VisitRow visitRow) {
  constexpr int kEdge = TTiled::kEdge;
  const int yEnd = std::min(ys.last + 1, src.GetHeight());
  const int xEnd = std::min(xs.last + 1, src.GetWidth());
  for (int ty = ys.first / kEdge; ty * kEdge < yEnd; ++ty) {
    for (int tx = xs.first / kEdge; tx * kEdge < xEnd; ++tx) {
      const auto* tile = src.GetTile(tx, ty);
      if (tile == nullptr) continue;
      const int x0 = std::max(xs.first, tx * kEdge);
      const int x1 = std::min({xEnd, (tx + 1) * kEdge, tx * kEdge + tile->GetWidth()});
      const int y0 = std::max(ys.first, ty * kEdge);
      const int y1 = std::min({yEnd, (ty + 1) * kEdge, ty * kEdge + tile->GetHeight()});
      for (int py = y0; py < y1 && x0 < x1; ++py) {
        visitRow(tile->GetPtr(x0 - tx * kEdge, py - ty * kEdge), x0, x1, ys.Weight(py));
      }
    }
  }
}

// visit(value, c) for every stored pixel of the footprint that is not 0,
// c its coverage weight Weight(px) Weight(py) / 255.
template <class TTiled, class Visit>
void ForEachStoredPixel(const TSpan& xs, const TSpan& ys, const TTiled& src, Visit visit) {
  ForEachStoredRow(xs, ys, src, [&](const auto* p, int x0, int x1, int wy) {
    for (int x = x0; x < x1; ++x, ++p) {
      if (*p != 0) visit(*p, static_cast<std::uint32_t>(xs.Weight(x) * wy) / 255u);
    }
  });
}

template <class TTiled>
std::uint8_t Average8Runs(const TSpan& xs, const TSpan& ys, const TTiled& src) {
  std::uint64_t sumV = 0;
  ForEachStoredPixel(xs, ys, src, [&](std::uint8_t v, std::uint32_t c) { sumV += v * c / 255u; });
  return sumV > 0 ? static_cast<std::uint8_t>(sumV * 255u / FootprintWeight(xs, ys)) : 0;
}

// The end of the run of pixels equal to v from q on, at most stop: four
// pixels a compare, since the flat areas of a layer are most of what a
// thumbnail of it reads.
inline const std::uint32_t* EndOfRun(const std::uint32_t* q, const std::uint32_t* stop, std::uint32_t v) {
#if defined(__SSE2__)
  const __m128i value = _mm_set1_epi32(static_cast<int>(v));
  for (; stop - q >= 4; q += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(four, value));
    if (same != 0xFFFF) return q + __builtin_ctz(static_cast<unsigned>(~same)) / 4;
  }
#endif
  while (q < stop && *q == v) ++q;
  return q;
}

// A pixel of alpha 0 adds nothing but its weight, as the reads count it.
// Between the span's end columns every pixel of a row has the row's weight
// (255 wy / 255 = wy), so a run of n equal pixels there adds n times what
// one adds: flat areas cost a compare per pixel.
template <class TTiled>
std::uint32_t Average32Runs(const TSpan& xs, const TSpan& ys, const TTiled& src) {
  std::uint64_t sumA = 0, sumB = 0, sumG = 0, sumR = 0;
  const auto add = [&](std::uint32_t p, std::uint32_t c, std::uint64_t n) {
    const std::uint32_t e = c * (p >> 24) / 255u;
    sumA += n * e;
    sumB += n * ((p & 0xFFu) * e);
    sumG += n * (((p >> 8) & 0xFFu) * e);
    sumR += n * (((p >> 16) & 0xFFu) * e);
  };
  ForEachStoredRow(xs, ys, src, [&](const std::uint32_t* p, int x0, int x1, int wy) {
    for (int x = x0; x < x1;) {
      if (x == xs.first || x == xs.last) {
        if (*p != 0) add(*p, static_cast<std::uint32_t>(xs.Weight(x) * wy) / 255u, 1);
        ++x;
        ++p;
        continue;
      }
      const int end = std::min(x1, xs.last);  // the last column has its own weight
      const std::uint32_t v = *p;
      const std::uint32_t* q = p + 1;
      const std::uint32_t* stop = p + (end - x);
      q = EndOfRun(q, stop, v);
      if (v != 0) add(v, static_cast<std::uint32_t>(wy), static_cast<std::uint64_t>(q - p));
      x += static_cast<int>(q - p);
      p = q;
    }
  });
  if (sumA == 0) return 0;
  const auto alpha = static_cast<std::uint32_t>(sumA * 255u / FootprintWeight(xs, ys));
  return (alpha << 24) | static_cast<std::uint32_t>(sumR / sumA) << 16 | static_cast<std::uint32_t>(sumG / sumA) << 8 |
         static_cast<std::uint32_t>(sumB / sumA);
}

// The six samples of mode 3 for the destination pixel whose footprint starts
// at source pixel (bx, by): three across and two down, each an inner pixel of
// the area average (coverage 255).
struct TSamples3x2 {
  std::int64_t s3 = 0, s2 = 0;  // 16.16 steps of a third and a half footprint
  template <class Read>
  std::uint8_t Average8(int bx, int by, Read read) const {
    std::uint64_t sumV = 0;
    ForEach(bx, by, [&](int px, int py) { sumV += read(px, py); });
    return sumV > 0 ? static_cast<std::uint8_t>(sumV * 255u / (6u * 255u)) : 0;
  }
  template <class Read>
  std::uint32_t Average32(int bx, int by, Read read) const {
    std::uint64_t sumA = 0, sumB = 0, sumG = 0, sumR = 0;
    ForEach(bx, by, [&](int px, int py) {
      const std::uint32_t p = read(px, py);
      const std::uint32_t a = p >> 24;
      sumA += a;
      sumB += (p & 0xFFu) * a;
      sumG += ((p >> 8) & 0xFFu) * a;
      sumR += ((p >> 16) & 0xFFu) * a;
    });
    if (sumA == 0) return 0;
    const auto alpha = static_cast<std::uint32_t>(sumA * 255u / (6u * 255u));
    return (alpha << 24) | static_cast<std::uint32_t>(sumR / sumA) << 16 |
           static_cast<std::uint32_t>(sumG / sumA) << 8 | static_cast<std::uint32_t>(sumB / sumA);
  }
  template <class Visit>
  void ForEach(int bx, int by, Visit visit) const {
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 3; ++i) visit(bx + static_cast<int>((s3 * i) >> 16), by + static_cast<int>((s2 * j) >> 16));
    }
  }
};

// The 16.16 step of an exact 2:1 reduction. Its footprints are the 2 x 2
// blocks at even positions plus a third column and row of weight 0, so the
// area average is the block mean of AveragePixels2x2 (AverageGray2x2 at 8
// bits), and every block lies inside a source at least twice the destination.
constexpr std::int64_t kHalfStep = std::int64_t{2} << 16;

// The block means of destination row dy, columns x .. x + w - 1, by reads.
template <bool k32, class Read, class Write>
void HalveRowByReads(int dy, int x, int w, Read read, Write write) {
  for (int dx = x; dx < x + w; ++dx) {
    const int px = 2 * dx, py = 2 * dy;
    if constexpr (k32) {
      const std::uint32_t block[4] = {read(px, py), read(px + 1, py), read(px, py + 1), read(px + 1, py + 1)};
      write(dx, dy, AveragePixels2x2(block, 2));
    } else {
      const std::uint8_t block[4] = {read(px, py), read(px + 1, py), read(px, py + 1), read(px + 1, py + 1)};
      write(dx, dy, AverageGray2x2(block, 2));
    }
  }
}

bool g_halfStepPath = true;
bool g_tileRunPath = true;

// The family's common walk. read(px, py) -> pixel (0 outside), write(x, y, pixel);
// halveRow(dy, x, w) computes a row of an exact 2:1 area average and
// average(xs, ys) the area average of any other footprint.
template <bool k32, class Read, class Write, class HalveRow, class Average>
bool StretchArea(TImageSize srcSize, TImageSize dstSize, int x, int y, int w, int h, std::uint8_t mode,
                 ProgressCallback progress, Read read, Write write, HalveRow halveRow, Average average) {
  if (srcSize.width < 1 || srcSize.height < 1 || dstSize.width < 1 || dstSize.height < 1) return true;
  if (!ClipRectToBounds(dstSize, x, y, w, h)) return true;
  const double kx = static_cast<double>(srcSize.width) / dstSize.width;
  const double ky = static_cast<double>(srcSize.height) / dstSize.height;
  if (kx <= 0.5 || ky <= 0.5 || (mode != kStretchAreaAverage && mode != kStretchSample3x2)) mode = kStretchNearest;
  const std::int64_t stepX = FixedStep(srcSize.width, dstSize.width);
  const std::int64_t stepY = FixedStep(srcSize.height, dstSize.height);
  const TSamples3x2 samples{static_cast<std::int64_t>(kx / 3.0 * 65536.0), static_cast<std::int64_t>(ky / 2.0 * 65536.0)};
  if (mode == kStretchAreaAverage && stepX == kHalfStep && stepY == kHalfStep && g_halfStepPath) {
    for (int dy = y; dy < y + h; ++dy) {
      halveRow(dy, x, w);
      ReportProgress(progress, dy - y, h);
    }
    return true;
  }
  TSpan xs, ys;
  for (int dy = y; dy < y + h; ++dy) {
    const std::int64_t y0 = stepY * dy;
    if (mode == kStretchAreaAverage) ys.Set(y0, stepY);
    for (int dx = x; dx < x + w; ++dx) {
      const std::int64_t x0 = stepX * dx;
      const int bx = static_cast<int>(x0 >> 16);
      const int by = static_cast<int>(y0 >> 16);
      if (mode == kStretchNearest) {
        write(dx, dy, read(bx, by));
      } else if (mode == kStretchSample3x2) {
        if constexpr (k32) {
          write(dx, dy, samples.Average32(bx, by, read));
        } else {
          write(dx, dy, samples.Average8(bx, by, read));
        }
      } else {
        xs.Set(x0, stepX);
        write(dx, dy, average(xs, ys));
      }
    }
    ReportProgress(progress, dy - y, h);
  }
  return true;
}

// Reads and writes of the tiled and plain images, and the rows of an exact
// 2:1 reduction through them.
template <bool k32, class Src, class Dst>
bool StretchPixels(const Src& src, Dst& dst, int x, int y, int w, int h, std::uint8_t mode,
                   ProgressCallback progress) {
  const auto read = [&src](int px, int py) { return src.GetPixel(px, py); };
  const auto write = [&dst](int px, int py, auto v) { dst.SetPixel(px, py, v); };
  const auto average = [&src, &read](const TSpan& xs, const TSpan& ys) {
    if constexpr (k32) {
      return g_tileRunPath ? Average32Runs(xs, ys, src) : Average32(xs, ys, read);
    } else {
      return g_tileRunPath ? Average8Runs(xs, ys, src) : Average8(xs, ys, read);
    }
  };
  return StretchArea<k32>(src.GetSize(), dst.GetSize(), x, y, w, h, mode, progress, read, write,
                          [&](int dy, int dx, int n) { HalveRowByReads<k32>(dy, dx, n, read, write); }, average);
}

}  // namespace

namespace internal {
void SetHalfStepPathEnabled(bool enabled) { g_halfStepPath = enabled; }
void SetTileRunPathEnabled(bool enabled) { g_tileRunPath = enabled; }
}  // namespace internal

bool CImage32::StretchRect(const CImage32& src, int x, int y, int w, int h, std::uint8_t mode,
                           ProgressCallback progress) {
  // Plain rows: the blocks are read in place.
  const auto halveRow = [&](int dy, int dx, int n) {
    const std::uint32_t* s = src.GetPtr(0, 2 * dy);
    std::uint32_t* d = GetPtr(0, dy);
    if (!s || !d) return;
    ReduceRowPairs32(s + 2 * dx, s + src.GetWidth() + 2 * dx, d + dx, n);
  };
  const auto read = [&src](int px, int py) { return src.GetPixel(px, py); };
  return StretchArea<true>(
      src.GetSize(), GetSize(), x, y, w, h, mode, progress, read,
      [this](int px, int py, std::uint32_t v) { SetPixel(px, py, v); }, halveRow,
      [&read](const TSpan& xs, const TSpan& ys) { return Average32(xs, ys, read); });
}

bool CImage32::Stretch(const CImage32& src, std::uint8_t mode, ProgressCallback progress) {
  return StretchRect(src, 0, 0, width_, height_, mode, progress);
}

bool CImage8::StretchRect(const CImageTile8& src, int x, int y, int w, int h, std::uint8_t mode,
                          ProgressCallback progress) {
  return StretchPixels<false>(src, *this, x, y, w, h, mode, progress);
}

bool CImage8::Stretch(const CImageTile8& src, std::uint8_t mode, ProgressCallback progress) {
  return StretchRect(src, 0, 0, width_, height_, mode, progress);
}

bool StretchTile8ToImage8(CImage8& dst, const CImageTile8& src, int x, int y, int w, int h, std::uint8_t mode,
                          ProgressCallback progress) {
  return dst.StretchRect(src, x, y, w, h, mode, progress);
}

bool StretchTile32(CImageTile32& dst, const CImageTile32& src, int x, int y, int w, int h, std::uint8_t mode,
                   ProgressCallback progress) {
  return StretchPixels<true>(src, dst, x, y, w, h, mode, progress);
}

bool StretchTile32IntoImage32(CImage32& dst, const CImageTile32& src, int x, int y, int w, int h, std::uint8_t mode,
                              ProgressCallback progress) {
  return StretchPixels<true>(src, dst, x, y, w, h, mode, progress);
}

bool StretchTile8(CImageTile8& dst, const CImageTile8& src, int x, int y, int w, int h, std::uint8_t mode,
                  ProgressCallback progress) {
  return StretchPixels<false>(src, dst, x, y, w, h, mode, progress);
}

bool CImage32::StretchBltRect(const TBltInfo32& info, double dx, double dy, double dw, double dh,
                              const CImage32& src, double sx, double sy, double sw, double sh) {
  // The row kernel steps 32-bit 16.16 positions.
  constexpr int kMaxSide = 32767;
  if (src.GetWidth() > kMaxSide || src.GetHeight() > kMaxSide) return false;
  TScaledCopyRect r{sx, sy, sw, sh, dx, dy, dw, dh};
  if (!ClipScaledCopyRect(src.GetSize(), GetSize(), r)) return false;
  // A step of a whole source side or more samples the first pixel and then
  // only past the end, so larger scales (a destination narrower than one
  // pixel) are held there and the 16.16 steps stay in range.
  const auto stepX = static_cast<std::int32_t>(65536.0 * std::min<double>(r.scaleX, kMaxSide));
  const auto stepY = static_cast<std::int64_t>(65536.0 * std::min<double>(r.scaleY, kMaxSide));
  const auto posX = static_cast<std::int32_t>(65536.0 * r.sx);
  std::int64_t posY = static_cast<std::int64_t>(65536.0 * r.sy);
  const std::int32_t bias = info.sampleBias != 0 ? 512 : 0;
  // Samples stay inside the source rectangle's columns, and so inside the row.
  const int rowEnd = static_cast<int>(std::min<double>(src.GetWidth(), std::ceil(r.sx + r.sw)));
  const int x0 = static_cast<int>(r.dx);
  const int count = static_cast<int>(r.dw);
  for (int row = static_cast<int>(r.dy); row < static_cast<int>(r.dy + r.dh); ++row, posY += stepY) {
    const std::uint32_t* s = src.GetPtr(0, static_cast<int>((posY + bias) / 65536));
    std::uint32_t* d = GetPtr(0, row);
    if (s && d) StretchRow32(info, s, d, x0, count, posX + bias, rowEnd, stepX);
  }
  return true;
}

bool CImage32::StretchBlt(const TBltInfo32& info, int x, int y, int w, int h, const CImage32& src) {
  return StretchBltRect(info, x, y, w, h, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool CImage32::StretchFromRect(int x, int y, int w, int h, const CImage32& src) {
  return StretchBlt(TBltInfo32{}, x, y, w, h, src);
}

bool CImage32::StretchFrom(const CImage32& src) { return StretchFromRect(0, 0, width_, height_, src); }

}  // namespace tesk
