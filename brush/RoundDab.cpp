// Round dabs at 32, 8 and 1 bits: one walk over the dab's box that finds
// each pixel's coverage class and opacity, the per-depth pixel steps, the
// exact-span 1-bit disc and the falloff table of the soft dabs.
#include "brush/RoundDab.h"

#include "brush/CBrushInfo.h"
#include "core/MathUtil.h"
#include "image/CBltTable.h"
#include "image/CDither.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/DiscCoverage.h"
#include "image/kernels/PixelKernels.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace tesk {
namespace {

constexpr double kMaxDabRadius = 500.0;
constexpr double kFalloffSigma = 0.30303030303030304;  // the double nearest 10/33
constexpr int kDistanceSide = 512;                     // of the distance table

bool InDabRange(double r) { return r > 0.0 && r <= kMaxDabRadius; }

// Not-a-number (a script's hardness is unchecked) counts as 1.
double ClampHardness(double h) { return !(h >= 1.0) ? 1.0 : h > 100.0 ? 100.0 : h; }

void FillFalloff(std::vector<std::int32_t>& table, double r, std::uint8_t opacity, double hardness) {
  int n = TruncateToInt32(4.0 * r);
  if (n < 2) n = 1;
  const int count = TruncateToInt32(4.0 * (r + 5.0));
  table.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    double d = static_cast<double>(i) / n;
    if (hardness != 1.0) d = std::pow(d, hardness);
    const double g = std::exp(-(d * d) / (2.0 * kFalloffSigma * kFalloffSigma));
    table[static_cast<std::size_t>(i)] =
        std::clamp(TruncateToInt32(static_cast<double>(opacity) * g * (1.0 / 255.0) * 255.0), 0, 255);
  }
}

// The table of the latest soft dab: a stroke repeats its radius, opacity and
// hardness dab after dab, so most dabs find it built.
const std::vector<std::int32_t>& CachedFalloff(double r, std::uint8_t opacity, double hardness) {
  struct TMemo {
    double r = 0.0;
    double hardness = 0.0;
    int opacity = -1;
    std::vector<std::int32_t> table;
  };
  thread_local TMemo memo;
  if (memo.opacity != opacity || memo.r != r || memo.hardness != hardness) {
    FillFalloff(memo.table, r, opacity, hardness);
    memo.r = r;
    memo.hardness = hardness;
    memo.opacity = opacity;
  }
  return memo.table;
}

// The dab's box clipped to the target, and its centre pixel.
struct TDabBox {
  int x = 0, y = 0, w = 0, h = 0;
  int cx = 0, cy = 0;
};

bool FindDabBox(TImageSize size, double x, double y, double r, TDabBox& box) {
  if (!InDabRange(r) || !std::isfinite(x) || !std::isfinite(y)) return false;
  box.x = TruncateToInt32(x - r);
  box.y = TruncateToInt32(y - r);
  box.w = box.h = TruncateToInt32(2.0 * r + 2.0);
  if (!ClipRectToBounds(size, box.x, box.y, box.w, box.h)) return false;
  box.cx = TruncateToInt32(x);
  box.cy = TruncateToInt32(y);
  return true;
}

// A pixel row the walk writes into: the image's row buffer (origin 0), or
// the row of the one tile a dab's row lies in (origin its first column),
// written in place without the copy into and out of the buffer.
template <class TPixel>
struct TRowView {
  TPixel* data;
  int origin;
};

std::uint32_t* BufferOf(CImageTile32& t) { return t.GetRowWords(); }
std::uint8_t* BufferOf(CImageTile8& t) { return t.GetRowBuffer().data(); }
std::uint8_t* BufferOf(CImageTile1& t) { return t.GetRowBuffer().data(); }
std::uint32_t* TileRow(CImage32& tile, int r) { return tile.GetPtr(0, r); }
std::uint8_t* TileRow(CImage8& tile, int r) { return tile.GetPtr(0, r); }
std::uint8_t* TileRow(CImage1& tile, int r) { return tile.GetPtr(0, r); }

// How the walk lets the mask value m act on a pixel's opacity: kScale
// scales it by m, kBit admits m above 127 unscaled, kPass admits m above 0
// unscaled (the pixel step reads m itself).
enum class TMaskMode { kScale, kBit, kPass };

// What the walk needs of a dab besides its position.
struct TDabShape {
  std::uint8_t opacity = 255;
  bool soft = false;
  double hardness = 1.0;
  // 1-bit: soft pixels are never scored by sub-samples.
  bool softAlwaysFull = false;
  // The step's full run may be used (see WalkDab).
  bool fullRuns = false;
};

// The walk without a full-run step.
struct TNoFullRun {
  template <class TRow>
  bool operator()(const TRow&, int, int, unsigned) const {
    return false;
  }
};

// Visits every pixel of the box that the dab may change: pixel(row, px, py,
// a, edge) gets the row to write pixel px in (row.data[px - row.origin]),
// the opacity a (the falloff for soft dabs, treated by the mask as
// TMaskMode says) and,
// for a pixel the sub-samples still have to score, the coverage to score it
// with (else null); it returns whether it changed the pixel, and rows where
// none did are not written back. A row inside one present tile is changed
// in place; any other goes through the target's row buffer. trim(row,
// from, to) moves from up past and to down past (never below from) the
// pixels that pixel would leave as they are whatever it is given: they are
// left off both ends of each row before the row is scored, so the rows
// that a stroke's earlier dabs settled cost no sub-sample scoring.
// With shape.fullRuns, an unmasked hard dab's full pixels of a row, all of
// opacity shape.opacity and no score, go to fullRun(row, first, last, a)
// at once, which must leave what pixel would on each and say whether any
// changed.
template <TMaskMode kMaskMode, class TTile, class TPixel, class TTrim, class TFullRun>
void WalkDab(TTile& target, const CImageTile8* mask, int maskOffsetX, int maskOffsetY, double x, double y, double r,
             const TDabBox& box, const TDabShape& shape, CDiscCoverage& coverage, const TDabSampling& sampling,
             TPixel&& pixel, TTrim&& trim, TFullRun&& fullRun) {
  const bool small = r <= 3.0;
  const std::uint32_t* distance = nullptr;
  const std::int32_t* falloff = nullptr;
  if (shape.soft) {
    distance = GetBltTable().DistanceTable().data();
    if (!distance) return;  // memory was short at start-up
    falloff = CachedFalloff(r, shape.opacity, ClampHardness(shape.hardness)).data();
  }
  const std::int64_t softLimit = std::int64_t{TruncateToInt32((r + 1.0) * 256.0)} * 256;
  const bool softPartial = small && !shape.softAlwaysFull;
  coverage.Begin(x, y, r, sampling);

  // The columns whose mask pixel exists.
  std::int64_t c0 = box.x, c1 = std::int64_t{box.x} + box.w - 1;
  if (mask) {
    c0 = std::max<std::int64_t>(c0, -std::int64_t{maskOffsetX});
    c1 = std::min<std::int64_t>(c1, std::int64_t{mask->GetWidth()} - 1 - maskOffsetX);
    if (c0 > c1) return;
  }
  const auto rowBuffer = target.GetRowBuffer();
  for (int py = box.y; py < box.y + box.h; ++py) {
    const std::uint8_t* maskRow = nullptr;
    if (mask) {
      const std::int64_t my = std::int64_t{py} + maskOffsetY;
      if (my < 0 || my >= mask->GetHeight()) continue;
      // No tile under the span: every mask value of the row is 0.
      if (!mask->GetRow(mask->GetRowBuffer(), static_cast<int>(c0 + maskOffsetX), static_cast<int>(my),
                        static_cast<int>(c1 - c0 + 1))) {
        continue;
      }
      maskRow = mask->GetRowBuffer().data();
    }
    std::int64_t first = c0, last = c1;
    std::int64_t fullFirst = 1, fullLast = 0;
    bool scored = small;
    if (shape.soft) {
      scored = softPartial;
    } else if (!small) {
      CDiscCoverage::TCornerRuns runs;
      if (!coverage.CornerRuns(py, runs)) continue;
      first = std::max(first, runs.edgeFirst);
      last = std::min(last, runs.edgeLast);
      fullFirst = runs.fullFirst;
      fullLast = runs.fullLast;
      scored = first < fullFirst || last > fullLast;
    }
    if (first > last) continue;
    const int rowX = static_cast<int>(first), rowW = static_cast<int>(last - first + 1);
    constexpr int kEdge = TTile::kEdge;
    const int tileX = rowX / kEdge;
    auto* tile = tileX == (rowX + rowW - 1) / kEdge ? target.GetTile(tileX, py / kEdge) : nullptr;
    TRowView<std::remove_pointer_t<decltype(BufferOf(target))>> row{BufferOf(target), 0};
    if (tile) {
      row = {TileRow(*tile, py % kEdge), tileX * kEdge};
    } else {
      target.GetRow(rowBuffer, rowX, py, rowW);
    }
    int from = rowX, to = rowX + rowW - 1;
    trim(row, from, to);
    if (from > to) continue;
    if (!shape.soft && !small) scored = from < fullFirst || to > fullLast;
    if (scored) coverage.SetRow(py);
    const std::uint32_t* distanceRow =
        shape.soft ? distance + static_cast<std::size_t>(std::abs(py - box.cy)) * kDistanceSide : nullptr;
    bool changed = false;
    int runFirst = to + 1, runLast = to;  // the full pixels handed to fullRun as one run
    if constexpr (!std::is_same_v<std::decay_t<TFullRun>, TNoFullRun>) {
      if (shape.fullRuns && !shape.soft && !small && !maskRow) {
        runFirst = static_cast<int>(std::max<std::int64_t>(from, fullFirst));
        runLast = static_cast<int>(std::min<std::int64_t>(to, fullLast));
        if (runFirst > runLast) runFirst = to + 1, runLast = to;
      }
    }
    for (int px = from; px <= to; ++px) {
      if constexpr (!std::is_same_v<std::decay_t<TFullRun>, TNoFullRun>) {
        if (px == runFirst) {
          changed |= fullRun(row, runFirst, runLast, shape.opacity);
          px = runLast;
          continue;
        }
      }
      unsigned a = shape.opacity;
      bool partial = false;
      if (shape.soft) {
        const std::uint32_t d = distanceRow[std::abs(px - box.cx)];
        if (d > softLimit) continue;
        a = static_cast<unsigned>(falloff[d >> 14]);
        if (a == 0) continue;
        partial = softPartial;
      } else {
        partial = small || px < fullFirst || px > fullLast;
      }
      if (maskRow) {
        const unsigned m = maskRow[px + maskOffsetX];
        if constexpr (kMaskMode == TMaskMode::kBit) {
          if (m <= 127) continue;
        } else if constexpr (kMaskMode == TMaskMode::kPass) {
          if (m == 0) continue;
        } else {
          if (m == 0) continue;
          a = ((a + 1) * m) >> 8;
        }
      }
      changed |= pixel(row, px, py, a, partial ? &coverage : nullptr);
    }
    if (changed && !tile) target.SetRow(rowBuffer, rowX, py, rowW);
  }
}

// The edge score turned into an opacity: k x a / 255, or with anti-aliasing
// off nothing below a half and full strength from it. False: not drawn.
bool ApplyScore(const CDiscCoverage& edge, int px, bool antiAlias, unsigned& a) {
  unsigned k = static_cast<unsigned>(edge.Score(px));
  // A pixel the disc misses is no pixel of the dab; the noise screen, which
  // comes after and may give any opacity full strength, must not reach it.
  if (k == 0) return false;
  if (!antiAlias) {
    if (k < 128) return false;
    k = 255;
  }
  a = k * a / 255;
  return true;
}

// The noise screen: full strength where the texel is not above the opacity.
bool ApplyNoise(int px, int py, unsigned& a) {
  if (GetNoiseTexel(px, py) > a) return false;
  a = 255;
  return true;
}

// The ink a pattern pixel gives: 255 - luminance, scaled by its alpha.
unsigned InkOfPixel(std::uint32_t pixel) {
  unsigned v = 255u - static_cast<unsigned>(GetColourLuminance(pixel));
  const unsigned alpha = pixel >> 24;
  if (alpha != 255) v = v * alpha / 255;
  return v;
}

// The patterns in order 32, 8, 1 bit, the last one given winning.
std::uint32_t PatternColour(const TBltParam32& p, std::uint32_t c, int px, int py) {
  if (p.colorPattern) c = p.colorPattern->GetPixelWrap(px, py);
  if (p.grayPattern) {
    const std::uint32_t g = 255u - p.grayPattern->GetPixelWrap(px, py);
    c = (c & 0xFF000000u) | g << 16 | g << 8 | g;
  }
  if (p.bitPattern) c = p.bitPattern->GetPixelWrap(px, py) ? 0xFF000000u : 0xFFFFFFFFu;
  return c;
}

unsigned PatternInk(const TBltParam8& p, unsigned v, int px, int py) {
  if (p.colorPattern) v = InkOfPixel(p.colorPattern->GetPixelWrap(px, py));
  if (p.grayPattern) v = p.grayPattern->GetPixelWrap(px, py);
  if (p.bitPattern) v = p.bitPattern->GetPixelWrap(px, py) ? 255u : 0u;
  return v;
}

// Source-over onto a pixel with alpha, by cases: a transparent target takes
// the colour (its alpha scaled by a), an opaque one is lerped and stays
// opaque, and the rest is the general over with integer rounding.
void ComposeOver(std::uint32_t* p, std::uint32_t c, unsigned a) {
  const unsigned pa = *p >> 24, ca = c >> 24;
  if (pa == 0) {
    *p = a == 255 ? c : (c & 0x00FFFFFFu) | (ca * a / 255) << 24;
  } else if (ca == 255 && a == 255) {
    *p = c;
  } else if (pa == 255) {
    BlendPixelOverOpaqueRounded(p, &c, static_cast<std::uint8_t>(a));
  } else {
    BlendPixelOver(p, &c, static_cast<std::uint8_t>(a));
  }
}

// The ink value v laid on an 8-bit pixel by a (a > 0).
unsigned LayInk(unsigned p, unsigned v, unsigned a, const TBltParam8& params) {
  if (params.raiseOnly) return std::max(p, a);
  if (a == 255) return v;
  if (!params.accumulate) {
    auto pixel = static_cast<std::uint8_t>(p);
    const auto value = static_cast<std::uint8_t>(v);
    BlendPixel8(&pixel, &value, static_cast<std::uint8_t>(a));
    return pixel;
  }
  // The sum is at most 65,279, where x / 255 equals the rounded shift
  // (x + 1 + ((x + 1) >> 8)) >> 8.
  const unsigned s = v * a;
  return (s + p * 255 - s / 255 * p) / 255;
}

bool HasPattern(const TBltParam32& p) { return p.colorPattern || p.grayPattern || p.bitPattern; }
bool HasPattern(const TBltParam8& p) { return p.colorPattern || p.grayPattern || p.bitPattern; }

// One dab of the record's opacity, softness and grid: the box, then the
// walk with the depth's pixel step.
// No pixel is settled: every pixel of the walk is handed to the step.
constexpr auto kNoTrim = [](const auto&, int&, int&) {};

template <TMaskMode kMaskMode, class TTile, class TParams, class TPixel, class TTrim = decltype(kNoTrim),
          class TFullRun = TNoFullRun>
bool DrawRoundDab(TTile& target, const CImageTile8* mask, int maskOffsetX, int maskOffsetY, double x, double y,
                  double r, const TParams& params, bool softAlwaysFull, TPixel&& pixel, TTrim trim = {},
                  TFullRun fullRun = {}) {
  TDabBox box;
  if (!FindDabBox(target.GetSize(), x, y, r, box)) return false;
  thread_local CDiscCoverage coverage;
  // Patterns and the noise screen vary the step from pixel to pixel.
  const bool fullRuns = !HasPattern(params) && !params.dither;
  const TDabShape shape{params.opacity, params.softEdge != 0, params.softExponent, softAlwaysFull, fullRuns};
  WalkDab<kMaskMode>(target, mask, maskOffsetX, maskOffsetY, x, y, r, box, shape, coverage, params.sampling, pixel,
                     trim, fullRun);
  return true;
}

}  // namespace

// The recent blends of a dab: a stroke's pixels repeat (one colour over
// pixels a few dabs have made alike, at the opacity of the full run or one
// of the few edge scores), and the source-over onto a pixel with alpha
// costs three divisions. Each blend is kept in the slot its inputs pick.
class CBlendMemo {
public:
  template <class TBlend>
  std::uint32_t Blend(std::uint32_t pixel, std::uint32_t c, unsigned a, TBlend&& blend) {
    TEntry& e = entries_[(a ^ pixel ^ (pixel >> 24)) & (kSlots - 1)];
    if (pixel != e.old || c != e.colour || a != e.opacity) {
      e.old = pixel;
      e.colour = c;
      e.opacity = a;
      e.result = pixel;
      blend(&e.result);
    }
    return e.result;
  }

private:
  static constexpr unsigned kSlots = 16;
  struct TEntry {
    std::uint32_t old = 0, colour = 0, result = 0;
    unsigned opacity = 256;  // none yet
  };
  std::array<TEntry, kSlots> entries_{};
};

bool DrawDab32(CImageTile32& target, const CImageTile8* mask, int maskOffsetX, int maskOffsetY, double x, double y,
               double r, const TBltParam32& params) {
  const bool patterned = HasPattern(params);
  CBlendMemo memo;
  const auto blend = [&](std::uint32_t old, std::uint32_t c, unsigned a) {
    return memo.Blend(old, c, a, [&](std::uint32_t* q) {
      if (params.composeOver) {
        ComposeOver(q, c, a);
      } else {
        BlendPixelNormal(q, &c, static_cast<std::uint8_t>(a));
      }
    });
  };
  return DrawRoundDab<TMaskMode::kScale>(
      target, mask, maskOffsetX, maskOffsetY, x, y, r, params, false,
      [&](const TRowView<std::uint32_t>& row, int px, int py, unsigned a, const CDiscCoverage* edge) {
        if (edge && !ApplyScore(*edge, px, params.antiAlias != 0, a)) return false;
        if (params.dither && !ApplyNoise(px, py, a)) return false;
        if (a == 0) return false;  // a zero step would still nudge or recolour the pixel
        const std::uint32_t c = patterned ? PatternColour(params, params.color, px, py) : params.color;
        std::uint32_t* p = row.data + (px - row.origin);
        const std::uint32_t old = *p;
        *p = blend(old, c, a);
        return *p != old;
      },
      kNoTrim,
      [&](const TRowView<std::uint32_t>& row, int first, int last, unsigned a) {
        if (a == 0) return false;
        const std::uint32_t c = params.color;
        std::uint32_t* p = row.data + (first - row.origin);
        // A run of equal pixels, as a stroke's earlier dabs leave, blends once.
        std::uint32_t before = ~*p, after = 0, changed = 0;
        for (int n = last - first + 1; n > 0; --n, ++p) {
          const std::uint32_t old = *p;
          if (old != before) {
            before = old;
            after = blend(old, c, a);
          }
          *p = after;
          changed |= after ^ old;
        }
        return changed != 0;
      });
}

bool DrawDab8(CImageTile8& target, const CImageTile8* mask, int maskOffsetX, int maskOffsetY, double x, double y,
              double r, const TBltParam8& params) {
  const bool patterned = HasPattern(params);
  // Raising only, a full pixel stays as it is: the coverage dabs of a
  // stroke find most of their rows full from the dabs before.
  const bool raiseOnly = params.raiseOnly != 0;
  return DrawRoundDab<TMaskMode::kScale>(
      target, mask, maskOffsetX, maskOffsetY, x, y, r, params, false,
      [&](const TRowView<std::uint8_t>& row, int px, int py, unsigned a, const CDiscCoverage* edge) {
        std::uint8_t& p = row.data[px - row.origin];
        if (raiseOnly && p == 255) return false;
        if (edge && !ApplyScore(*edge, px, params.antiAlias != 0, a)) return false;
        if (params.dither && !ApplyNoise(px, py, a)) return false;
        if (a == 0) return false;
        const unsigned v = patterned ? PatternInk(params, params.color, px, py) : params.color;
        const std::uint8_t old = p;
        p = static_cast<std::uint8_t>(LayInk(p, v, a, params));
        return p != old;
      },
      [&](const TRowView<std::uint8_t>& row, int& from, int& to) {
        if (!raiseOnly) return;
        const std::uint8_t* p = row.data - row.origin;
        // Eight full pixels a step, then one.
        constexpr std::uint64_t kFull = ~std::uint64_t{0};
        std::uint64_t word = 0;
        while (to - from >= 7 && (std::memcpy(&word, p + from, 8), word == kFull)) from += 8;
        while (from <= to && p[from] == 255) ++from;
        while (to - 7 > from && (std::memcpy(&word, p + to - 7, 8), word == kFull)) to -= 8;
        while (to > from && p[to] == 255) --to;
      },
      [&](const TRowView<std::uint8_t>& row, int first, int last, unsigned a) {
        if (a == 0) return false;
        std::uint8_t* p = row.data + (first - row.origin);
        const int n = last - first + 1;
        const auto v = static_cast<std::uint8_t>(a);
        unsigned changed = 0;
        if (raiseOnly) {
          for (int i = 0; i < n; ++i) {
            const std::uint8_t old = p[i];
            p[i] = std::max(old, v);
            changed |= p[i] ^ old;
          }
        } else {
          for (int i = 0; i < n; ++i) {
            const std::uint8_t old = p[i];
            p[i] = static_cast<std::uint8_t>(LayInk(old, params.color, a, params));
            changed |= p[i] ^ old;
          }
        }
        return changed != 0;
      });
}

bool DrawDab1(CImageTile1& target, const CImageTile8* mask, int maskOffsetX, int maskOffsetY, double x, double y,
              double r, const TBltParam8& params) {
  const bool patterned = HasPattern(params);
  return DrawRoundDab<TMaskMode::kBit>(target, mask, maskOffsetX, maskOffsetY, x, y, r, params, true,
                            [&](const TRowView<std::uint8_t>& row, int px, int py, unsigned a,
                                const CDiscCoverage* edge) {
                              if (params.dither && GetNoiseTexel(px, py) > a) return false;
                              const bool bit =
                                  patterned ? PatternInk(params, 0, px, py) >= 128 : (params.color & 1) != 0;
                              if (edge && edge->Score(px) < 128) return false;
                              std::uint8_t& byte = row.data[(px - row.origin) >> 3];
                              const std::uint8_t old = byte;
                              const auto b = static_cast<std::uint8_t>(1u << (px & 7));
                              byte = bit ? byte | b : byte & ~b;
                              return byte != old;
                            });
}

bool DrawDiscFast1(CImageTile1& target, const CImageTile8* mask, int maskOffsetX, int maskOffsetY, double x,
                   double y, double r, const TBltParam8& params) {
  TDabBox box;
  if (!FindDabBox(target.GetSize(), x, y, r, box)) return false;
  const bool value = (params.color & 1) != 0;
  const int width = target.GetWidth();
  const auto rowBuffer = target.GetRowBuffer();
  const TRowOp1 op{3, 255, static_cast<std::uint8_t>(value)};
  for (int py = box.y; py < box.y + box.h; ++py) {
    const double dy = py - y;
    const double h2 = r * r - dy * dy;
    if (h2 <= 0.0) continue;
    const double h = std::sqrt(h2);
    double x0 = x - h, x1 = x + h;
    if (x1 < 0.0 || x0 >= width) continue;
    x0 = std::max(x0, 0.0);
    x1 = std::min(x1, static_cast<double>(width));
    const int first = TruncateToInt32(x0);
    if (!mask) {
      const int last = std::min(TruncateToInt32(x1), width - 1);
      target.GetRow(rowBuffer, first, py, last - first + 1);
      FillRow1(op, rowBuffer.data(), first, last - first + 1);
      target.SetRow(rowBuffer, first, py, last - first + 1);
      continue;
    }
    // The mask pixel of px is px + maskOffsetX, as for every other dab.
    const std::int64_t my = std::int64_t{py} + maskOffsetY;
    if (my < 0 || my >= mask->GetHeight()) continue;
    for (int px = first; px <= x1; ++px) {
      const std::int64_t mx = std::int64_t{px} + maskOffsetX;
      if (mx < 0 || mx >= mask->GetWidth()) continue;
      if (mask->GetPixel(static_cast<int>(mx), static_cast<int>(my)) > 127) target.SetPixel(px, py, value);
    }
  }
  return true;
}

namespace {

// The stamp source's pixel at (px + dx, py + dy), wrapped into the image
// also for negative sums.
template <class TTile>
auto WrappedSource(const TTile& src, int px, int py, int dx, int dy) {
  const std::int64_t w = src.GetWidth(), h = src.GetHeight();
  std::int64_t sx = (std::int64_t{px} + dx) % w, sy = (std::int64_t{py} + dy) % h;
  if (sx < 0) sx += w;
  if (sy < 0) sy += h;
  return src.GetPixel(static_cast<int>(sx), static_cast<int>(sy));
}

// The copy stamp's dab: the round dab's walk, the value read from the
// source, the blend opacity o x a / 255 with o the pixel's opacity after
// coverage and mask and a the record's (255 once the noise test passed).
// write(row, px, value, opacity) stores one pixel.
template <class TTile, class TWrite>
bool DrawStampDab(TTile& dst, const TTile& src, const CImageTile8* mask, int maskOffsetX, int maskOffsetY,
                  double x, double y, double r, const TBltParam8& params, int dx, int dy, TWrite&& write) {
  if (src.GetWidth() < 1 || src.GetHeight() < 1) return false;
  using Row = TRowView<std::remove_pointer_t<decltype(BufferOf(dst))>>;
  return DrawRoundDab<TMaskMode::kPass>(
      dst, mask, maskOffsetX, maskOffsetY, x, y, r, params, false,
      [&](const Row& row, int px, int py, unsigned a, const CDiscCoverage* edge) {
        unsigned o = a;
        if (edge && !ApplyScore(*edge, px, params.antiAlias != 0, o)) return false;
        if (mask) {
          const std::int64_t mx = std::int64_t{px} + maskOffsetX, my = std::int64_t{py} + maskOffsetY;
          o = mask->GetPixel(static_cast<int>(mx), static_cast<int>(my)) * o / 255;
        }
        if (params.dither) {
          if (GetNoiseTexel(px, py) > o) return false;
          a = 255;
        }
        const unsigned blend = o * a / 255;
        if (blend == 0) return false;
        return write(row, px, WrappedSource(src, px, py, dx, dy), blend);
      });
}

}  // namespace

bool DrawStampRoundDab8(CImageTile8& dst, const CImageTile8& src, const CImageTile8* mask, int maskOffsetX,
                        int maskOffsetY, double x, double y, double r, const TBltParam8& params, int dx, int dy) {
  return DrawStampDab(dst, src, mask, maskOffsetX, maskOffsetY, x, y, r, params, dx, dy,
                      [](const TRowView<std::uint8_t>& row, int px, std::uint8_t v, unsigned blend) {
                        std::uint8_t& p = row.data[px - row.origin];
                        const std::uint8_t old = p;
                        p = blend > 254 ? v : static_cast<std::uint8_t>((v * blend + old * (255 - blend)) / 255);
                        return p != old;
                      });
}

bool DrawStampRoundDab1(CImageTile1& dst, const CImageTile1& src, const CImageTile8* mask, int maskOffsetX,
                        int maskOffsetY, double x, double y, double r, const TBltParam8& params, int dx, int dy) {
  return DrawStampDab(dst, src, mask, maskOffsetX, maskOffsetY, x, y, r, params, dx, dy,
                      [](const TRowView<std::uint8_t>& row, int px, std::uint8_t v, unsigned blend) {
                        if (blend < 128) return false;
                        std::uint8_t& byte = row.data[(px - row.origin) >> 3];
                        const std::uint8_t old = byte;
                        const auto b = static_cast<std::uint8_t>(1u << (px & 7));
                        byte = v ? byte | b : byte & ~b;
                        return byte != old;
                      });
}

std::vector<std::int32_t> BuildDabFalloff(double r, std::uint8_t opacity, double hardness) {
  std::vector<std::int32_t> table;
  if (InDabRange(r)) FillFalloff(table, r, opacity, ClampHardness(hardness));
  return table;
}

}  // namespace tesk
