// The scaled copies: nearest pixel and area average in 16.16 fixed point for
// plain and tiled images of 8 and 32 bits, and the stretch-blit path of
// CImage32 through StretchRow32.
#include "image/ImageStretch.h"

#include "core/MessageBox.h"
#include "core/ParallelRun.h"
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
#include <span>
#include <type_traits>
#include <vector>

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

// The same two averages over a tiled source read from its stored tiles,
// skipping absent ones. A pixel of 0 adds only its coverage weight to the
// divisor, and every covered pixel adds the same weight whatever its value,
// so the pixels are summed where they are stored and the divisor follows
// from the spans alone; the sums, and so the results, are those of the reads.
// Outside the interior both forms weigh a pixel by Weight(px) Weight(py) / 255,
// which is 255 inside. A row's sum of those weights in closed form: between
// its two ends every pixel weighs 255 wy / 255 = wy.
inline std::uint64_t RowWeight(const TSpan& xs, int wy) {
  const auto end = [wy](int weight) { return std::uint64_t{static_cast<unsigned>(weight * wy) / 255u}; };
  if (xs.last == xs.first) return end(xs.firstWeight);
  return end(xs.firstWeight) + end(xs.lastWeight) +
         static_cast<std::uint64_t>(xs.last - xs.first - 1) * static_cast<unsigned>(wy);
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

// The area average of a tiled 32-bit source, a destination row at a time:
// the source rows a row of footprints covers are copied out of their tiles
// once (consecutive destination rows share one), so every footprint reads
// contiguous rows, and each destination row is written through the row
// buffer. A pixel of alpha 0 adds nothing but its weight, as the reads count
// it, and the weights follow from the spans alone (FootprintWeight); columns
// whose footprint meets no present tile give 0 without being read. TSum is
// 32 bits wide while the footprint is small enough that no sum can reach
// 2^32 (the divisions then cost a fraction of 64-bit ones), 64 otherwise:
// the sums, and so the results, are those of the reads.
class CAreaRows32 {
public:
  CAreaRows32(const CImageTile32& src, std::int64_t stepX, std::int64_t stepY)
      : src_(src), stepY_(stepY), ring_(static_cast<std::size_t>((stepY >> 16) + 2)) {
    const std::size_t row = static_cast<std::size_t>(src.GetTilesAcross()) * CImageTile32::kEdge;
    for (TSourceRow& r : ring_) r.pixels.assign(row, 0);
    const std::int64_t pixels = ((stepX >> 16) + 2) * ((stepY >> 16) + 2);
    wide_ = pixels * 255 * 255 >= (std::int64_t{1} << 32);
    // Sized here, so that the rows made on the pool allocate nothing.
    rows_.reserve(ring_.size());
    present_.assign(static_cast<std::size_t>(src.GetTilesAcross()), 0);
  }
  // The column spans of rows of columns x .. x + w - 1, made here so that
  // rows made on the pool allocate nothing.
  void PrepareColumns(int x, int w, std::int64_t stepX) {
    columnsX_ = x;
    columns_.resize(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i) columns_[static_cast<std::size_t>(i)].Set(stepX * (x + i), stepX);
  }

  // Columns x .. x + w - 1 of destination row dy into out[0 .. w - 1].
  void Row(int dy, int x, int w, std::int64_t stepX, std::uint32_t* out) {
    TSpan ys;
    ys.Set(stepY_ * dy, stepY_);
    rows_.clear();
    const int last = std::min(ys.last, src_.GetHeight() - 1);
    for (int py = ys.first; py <= last; ++py) {
      if (const std::uint32_t* p = SourceRow(py)) rows_.push_back(TRowRef{p, ys.Weight(py)});
    }
    ColumnsPresent(ys);
    if (columnsX_ != x || static_cast<int>(columns_.size()) != w) PrepareColumns(x, w, stepX);
    for (int i = 0; i < w; ++i) {
      const TSpan& xs = columns_[static_cast<std::size_t>(i)];
      out[i] = MeetsTile(xs) ? (wide_ ? Average<std::uint64_t>(xs, ys) : Average<std::uint32_t>(xs, ys)) : 0;
    }
  }

private:
  struct TSourceRow {
    int y = -1;
    bool stored = false;  // the row meets a present tile
    std::vector<std::uint32_t> pixels;
  };
  struct TRowRef {
    const std::uint32_t* pixels;
    int weight;
  };

  // Row py of the source, copied once; null when it meets no tile.
  const std::uint32_t* SourceRow(int py) {
    TSourceRow& r = ring_[static_cast<std::size_t>(py) % ring_.size()];
    if (r.y != py) {
      r.y = py;
      r.stored = src_.HasTileInRow(py);
      if (r.stored) {
        const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(r.pixels.data()),
                                            r.pixels.size() * sizeof(std::uint32_t));
        src_.GetRow(bytes, 0, py, src_.GetWidth());
      }
    }
    return r.stored ? r.pixels.data() : nullptr;
  }

  // Which tile columns hold a present tile in the tile rows of ys.
  void ColumnsPresent(const TSpan& ys) {
    constexpr int kEdge = CImageTile32::kEdge;
    present_.assign(static_cast<std::size_t>(src_.GetTilesAcross()), 0);
    const int last = std::min(ys.last, src_.GetHeight() - 1);
    for (int ty = ys.first / kEdge; ty <= last / kEdge && !rows_.empty(); ++ty) {
      for (int tx = 0; tx < src_.GetTilesAcross(); ++tx) present_[static_cast<std::size_t>(tx)] |= src_.GetTile(tx, ty) != nullptr;
    }
  }
  bool MeetsTile(const TSpan& xs) const {
    constexpr int kEdge = CImageTile32::kEdge;
    const int last = std::min(xs.last, src_.GetWidth() - 1);
    for (int tx = xs.first / kEdge; tx <= last / kEdge; ++tx) {
      if (present_[static_cast<std::size_t>(tx)] != 0) return true;
    }
    return false;
  }

  // The weight e = c a / 255 of pixel p, c = Weight(px) wy / 255 its
  // coverage (255 inside, where e is the alpha itself).
  static std::uint32_t Share(std::uint32_t p, std::uint32_t c) { return c == 255 ? p >> 24 : c * (p >> 24) / 255u; }

  template <class TSum>
  std::uint32_t Average(const TSpan& xs, const TSpan& ys) const {
    TSum sumA = 0, sumB = 0, sumG = 0, sumR = 0;
    const int x1 = std::min(xs.last, src_.GetWidth() - 1);
#if defined(__SSE2__)
    if constexpr (sizeof(TSum) == 4) {
      // Lanes B, G, R, A of 32 bits: the pixel with its alpha byte set to 1,
      // times e in 16 bits (each product is below 65,536), is (B e, G e, R e,
      // e); the sums stay below 2^32 by the choice of TSum.
      const __m128i zero = _mm_setzero_si128();
      __m128i sum = zero;
      for (const TRowRef& row : rows_) {
        for (int px = xs.first; px <= x1; ++px) {
          const std::uint32_t p = row.pixels[px];
          if ((p >> 24) == 0) continue;
          const std::uint32_t e = Share(p, static_cast<std::uint32_t>(xs.Weight(px) * row.weight) / 255u);
          const __m128i one = _mm_cvtsi32_si128(static_cast<int>((p & 0x00FFFFFFu) | 0x01000000u));
          const __m128i products = _mm_mullo_epi16(_mm_unpacklo_epi8(one, zero), _mm_set1_epi16(static_cast<short>(e)));
          sum = _mm_add_epi32(sum, _mm_unpacklo_epi16(products, zero));
        }
      }
      alignas(16) std::uint32_t lanes[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
      sumB = lanes[0];
      sumG = lanes[1];
      sumR = lanes[2];
      sumA = lanes[3];
    } else
#endif
    {
      for (const TRowRef& row : rows_) {
        for (int px = xs.first; px <= x1; ++px) {
          const std::uint32_t p = row.pixels[px];
          if ((p >> 24) == 0) continue;
          const std::uint32_t e = Share(p, static_cast<std::uint32_t>(xs.Weight(px) * row.weight) / 255u);
          sumA += e;
          sumB += static_cast<TSum>((p & 0xFFu) * e);
          sumG += static_cast<TSum>(((p >> 8) & 0xFFu) * e);
          sumR += static_cast<TSum>(((p >> 16) & 0xFFu) * e);
        }
      }
    }
    if (sumA == 0) return 0;
    const auto alpha = static_cast<std::uint32_t>(static_cast<std::uint64_t>(sumA) * 255u / FootprintWeight(xs, ys));
    return (alpha << 24) | static_cast<std::uint32_t>(sumR / sumA) << 16 |
           static_cast<std::uint32_t>(sumG / sumA) << 8 | static_cast<std::uint32_t>(sumB / sumA);
  }

  const CImageTile32& src_;
  std::int64_t stepY_;
  bool wide_ = false;
  std::vector<TSourceRow> ring_;
  std::vector<TRowRef> rows_;
  std::vector<std::uint8_t> present_;
  int columnsX_ = 0;
  std::vector<TSpan> columns_;  // the spans of the columns of the last row asked for
};

// The rectangle (x, y, w, h) of dst as CAreaRows32 averages it, in bands
// spread over the pool, each slot walking with source rows of its own. A
// band is one of the target's tile rows (clipped to the rectangle), so the
// bands of a batch write tiles of their own: each band is averaged into a
// buffer of its own, the tiles its inked pixels need are made on the calling
// thread (the pool's tasks allocate nothing), then the bands are copied into
// their tiles side by side. A tile is made as a row write makes it: only for
// a pixel that is not 0. A plain target takes its rows in place.
template <class Dst>
void AverageRows32(const CImageTile32& src, Dst& dst, int x, int y, int w, int h, std::int64_t stepX,
                   std::int64_t stepY, ProgressCallback progress) {
  constexpr bool kTiled = !std::is_same_v<Dst, CImage32>;
  constexpr int kEdge = CImageTile32::kEdge;
  const int slots = ParallelSlots();
  std::vector<CAreaRows32> walkers;
  walkers.reserve(static_cast<std::size_t>(slots));
  for (int i = 0; i < slots; ++i) {
    walkers.emplace_back(src, stepX, stepY);
    walkers.back().PrepareColumns(x, w, stepX);
  }
  const int c0 = x / kEdge, columns = (x + w - 1) / kEdge - c0 + 1;
  // Per band: its pixels, and which of its tile columns hold one not 0.
  std::vector<std::vector<std::uint32_t>> bands(kTiled ? static_cast<std::size_t>(slots) : 0);
  for (auto& band : bands) band.resize(static_cast<std::size_t>(kEdge) * static_cast<std::size_t>(w));
  std::vector<std::uint8_t> inked(static_cast<std::size_t>(slots) * static_cast<std::size_t>(columns));
  const int lastTileRow = (y + h - 1) / kEdge;
  for (int ty0 = y / kEdge; ty0 <= lastTileRow; ty0 += slots) {
    const int count = std::min(slots, lastTileRow - ty0 + 1);
    const auto top = [&](int k) { return std::max(y, (ty0 + k) * kEdge); };
    const auto bottom = [&](int k) { return std::min(y + h, (ty0 + k + 1) * kEdge); };
    RunInParallel(count, [&](int k, int slot) {
      std::uint8_t* ink = inked.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(columns);
      std::fill(ink, ink + columns, std::uint8_t{0});
      for (int dy = top(k); dy < bottom(k); ++dy) {
        if constexpr (kTiled) {
          std::uint32_t* out = bands[static_cast<std::size_t>(k)].data() + static_cast<std::size_t>(dy - top(k)) * w;
          walkers[static_cast<std::size_t>(slot)].Row(dy, x, w, stepX, out);
          for (int i = 0; i < w; ++i) ink[(x + i) / kEdge - c0] |= out[i] != 0;
        } else {
          walkers[static_cast<std::size_t>(slot)].Row(dy, x, w, stepX, dst.GetPtr(x, dy));
        }
      }
    });
    if constexpr (kTiled) {
      for (int k = 0; k < count; ++k) {
        for (int c = 0; c < columns; ++c) {
          if (inked[static_cast<std::size_t>(k * columns + c)] != 0) dst.GetOrCreateTile(c0 + c, ty0 + k);
        }
      }
      RunInParallel(count, [&](int k, int) {
        for (int c = 0; c < columns; ++c) {
          CImage32* tile = dst.GetTile(c0 + c, ty0 + k);
          if (tile == nullptr) continue;
          const int from = std::max(x, (c0 + c) * kEdge), to = std::min(x + w, (c0 + c + 1) * kEdge);
          const std::uint32_t* band = bands[static_cast<std::size_t>(k)].data();
          for (int dy = top(k); dy < bottom(k); ++dy) {
            const std::uint32_t* row = band + static_cast<std::size_t>(dy - top(k)) * w;
            std::copy(row + (from - x), row + (to - x), tile->GetPtr(from - (c0 + c) * kEdge, dy - (ty0 + k) * kEdge));
          }
        }
      });
    }
    ReportProgress(progress, bottom(count - 1) - 1 - y, h);
  }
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
// average(xs, ys) the area average of any other footprint, unless
// averageRows(x, y, w, h, stepX, stepY) computes the whole rectangle (true).
template <bool k32, class Read, class Write, class HalveRow, class Average, class AverageRows>
bool StretchArea(TImageSize srcSize, TImageSize dstSize, int x, int y, int w, int h, std::uint8_t mode,
                 ProgressCallback progress, Read read, Write write, HalveRow halveRow, Average average,
                 AverageRows averageRows) {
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
  if (mode == kStretchAreaAverage && averageRows(x, y, w, h, stepX, stepY)) return true;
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
  const auto average = [&](const TSpan& xs, const TSpan& ys) {
    if constexpr (k32) {
      return Average32(xs, ys, read);
    } else {
      return g_tileRunPath ? Average8Runs(xs, ys, src) : Average8(xs, ys, read);
    }
  };
  const auto averageRows = [&](int dx, int dy, int n, int rows, std::int64_t stepX, std::int64_t stepY) {
    if constexpr (k32 && std::is_same_v<Src, CImageTile32>) {
      if (!g_tileRunPath) return false;
      AverageRows32(src, dst, dx, dy, n, rows, stepX, stepY, progress);
      return true;
    }
    return false;
  };
  return StretchArea<k32>(src.GetSize(), dst.GetSize(), x, y, w, h, mode, progress, read, write,
                          [&](int dy, int dx, int n) { HalveRowByReads<k32>(dy, dx, n, read, write); }, average,
                          averageRows);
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
      [&read](const TSpan& xs, const TSpan& ys) { return Average32(xs, ys, read); },
      [](int, int, int, int, std::int64_t, std::int64_t) { return false; });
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

bool StretchTile32IntoImage32(CImage32& dst, const CLevelTile32& src, int x, int y, int w, int h, std::uint8_t mode,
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
