// The separable Gaussian blur: the weight table, then the image in strips of
// one tile column, each row's pass over the strip (with the half-width of
// columns on either side) made into a ring of the 2 half + 1 rows the column
// pass reads, once for 32-bit colour and once for 8-bit values.
//
// For half-widths whose sums fit 32 bits the passes run the row kernels of
// kernels/BlurKernels.h, with a selection their masked form, where every
// neighbour weighs by its own mask value. Past that half-width the sums need
// 64 bits (a weight of 64 x 255 x 255 per neighbour): the general loops
// below. Every path gives the integer results the header states.
//
// Nothing of the area's size is allocated: the ring stays in the cache, and
// because the destination may be the source, the original pixels of the
// half-width of columns left of the next strip are kept aside for its rows.
#include "image/GaussianBlur.h"

#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "image/CImageTile.h"
#include "image/internal/LanePixels.h"
#include "image/internal/TileSpans.h"
#include "image/kernels/BlurKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace tesk {
namespace {

// The blur reaches 3 sigma; a table past this would outweigh any image side.
constexpr double kMaxHalfWidth = 32768.0;
constexpr int kStrip = 128;
// Rows ahead of the one entering the ring whose right neighbours are fetched.
constexpr int kAhead = 8;

std::vector<std::int32_t> BuildWeights(double sigma) {
  const int half = TruncateToInt32(std::min(sigma * 3.0, kMaxHalfWidth));
  std::vector<std::int32_t> w(static_cast<std::size_t>(half) + 1);
  for (int i = 0; i <= half; ++i) w[static_cast<std::size_t>(i)] = TruncateToInt32(64.0 * std::exp(-(double(i) * i) / (2.0 * sigma * sigma)));
  return w;
}

// For each position of a line of n: the weights of its neighbours that lie
// on the line (the ones past its ends do not count).
std::vector<std::int32_t> LineWeightSums(const std::vector<std::int32_t>& w, int n) {
  const int half = static_cast<int>(w.size()) - 1;
  // below[j]: the weights of offsets -half .. j - half - 1.
  std::vector<std::int32_t> below(2 * static_cast<std::size_t>(half) + 2, 0);
  for (int j = 0; j <= 2 * half; ++j) below[j + 1] = below[j] + w[static_cast<std::size_t>(std::abs(j - half))];
  std::vector<std::int32_t> sums(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int lo = std::max(-half, -i), hi = std::min(half, n - 1 - i);
    sums[i] = below[hi + half + 1] - below[lo + half];
  }
  return sums;
}

// A neighbour's weight under its mask value, truncated.
constexpr std::int64_t MaskedWeight(std::int64_t weight, unsigned m) { return m == 255 ? weight : weight * m / 255; }

// One result's sums over neighbours of their own weights, in 64 bits.
struct TSums32 {
  std::int64_t w = 0, a = 0, r = 0, g = 0, b = 0;
  void Add(std::int64_t weight, std::uint32_t p) {
    w += weight;
    const std::int64_t aw = weight * (p >> 24);
    if (aw == 0) return;
    a += aw;
    r += aw * ((p >> 16) & 0xFF);
    g += aw * ((p >> 8) & 0xFF);
    b += aw * (p & 0xFF);
  }
  std::uint32_t Result() const {
    if (a == 0) return 0;
    return static_cast<std::uint32_t>(a / w) << 24 | static_cast<std::uint32_t>(r / a) << 16 |
           static_cast<std::uint32_t>(g / a) << 8 | static_cast<std::uint32_t>(b / a);
  }
};

struct TSums8 {
  std::int64_t w = 0, s = 0;
  void Add(std::int64_t weight, std::uint8_t v) {
    w += weight;
    s += weight * v;
  }
  std::uint8_t Result() const { return s == 0 ? 0 : static_cast<std::uint8_t>(s / w); }
};

// The lanes' pixels, in planes (kernels/BlurKernels.h), with the blur's own
// mixing by the mask.
struct TBlur32 : internal::TLanePixels32 {
  using Sums = TSums32;
  static void Mix(const TBlurKernels& k, const Pixel* input, const std::uint8_t* m, Pixel* results, int n) {
    k.mixMasked32(input, m, results, n);
  }
};

struct TBlur8 : internal::TLanePixels8 {
  using Sums = TSums8;
  static void Mix(const TBlurKernels& k, const Pixel* input, const std::uint8_t* m, Pixel* results, int n) {
    k.mixMasked8(input, m, results, n);
  }
};

template <class T>
class CBlur {
public:
  using Pixel = typename T::Pixel;
  using Tiles = typename T::Tiles;

  CBlur(const TFilterArea& area, Tiles& src, Tiles& dst, double sigma)
      : area_(area), src_(src), dst_(dst), weights_(BuildWeights(sigma)), half_(static_cast<int>(weights_.size()) - 1),
        kernels_(ActiveBlurKernels()), masked_(area.mask != nullptr), general_(half_ > kMaxBlurLaneHalf) {
    const std::int64_t ax = area.area.x, ay = area.area.y;
    x0_ = static_cast<int>(std::max<std::int64_t>(ax, 0));
    x1_ = static_cast<int>(std::min<std::int64_t>(ax + area.area.width, src.GetWidth()));
    y0_ = static_cast<int>(std::max<std::int64_t>(ay, 0));
    y1_ = static_cast<int>(std::min<std::int64_t>(ay + area.area.height, src.GetHeight()));
  }

  bool Run() {
    if (x0_ >= x1_ || y0_ >= y1_) return true;
    w_ = x1_ - x0_;
    h_ = y1_ - y0_;
    ring_ = std::min(2 * half_ + 1, h_);
    try {
      // With a mask every pixel of the area is written and the rest is the source's.
      if (masked_ && &dst_ != &src_ && !dst_.Assign(src_)) return false;
      rowWeights_ = LineWeightSums(weights_, w_);
      columnWeights_ = LineWeightSums(weights_, h_);
      for (int sx = x0_; sx < x1_;) {
        const int ex = std::min(x1_, (sx / kStrip + 1) * kStrip);
        Strip(sx, ex);
        Progress(static_cast<double>(ex - area_.area.x) / std::max(area_.area.width, 1) * 100.0);
        sx = ex;
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

private:
  static constexpr int L = T::kLanes;

  void Progress(double percent) const {
    if (area_.progress) ReportProgressPercent(area_.progress, percent);
  }
  std::size_t Slot(int y) const { return static_cast<std::size_t>((y - y0_) % ring_); }
  std::int32_t* LaneSlot(std::vector<std::int32_t>& ring, int y) { return ring.data() + Slot(y) * n_ * L; }

  // Columns sx .. ex - 1: each row's pass entered into the ring half rows
  // ahead of the column pass's result for it.
  void Strip(int sx, int ex) {
    n_ = ex - sx;
    lo_ = std::max(x0_, sx - half_);
    hi_ = std::min(x1_, ex + half_);
    const int nextLo = std::max(x0_, ex - half_);
    nextKeep_ = ex < x1_ ? ex - nextLo : 0;
    keepOut_.resize(static_cast<std::size_t>(nextKeep_) * h_);
    line_.resize(static_cast<std::size_t>(hi_ - lo_));
    results_.assign(static_cast<std::size_t>(n_) * ring_, Pixel{});
    rowUsed_.assign(static_cast<std::size_t>(ring_), 0);
    used_.assign(static_cast<std::size_t>(n_), 0);
    pending_.assign(static_cast<std::size_t>(n_), {});
    out_.resize(static_cast<std::size_t>(n_));
    if (masked_) {
      lineMasks_.resize(line_.size());
      masks_.resize(results_.size());
    }
    if (!general_) {
      // Planes of the line's lanes at offsets -half .. n + half - 1 of sx;
      // 0 outside the area. The sums and each row of the ring are planes of n.
      rowStride_ = n_ + 2 * half_;
      const std::size_t lineLanes = static_cast<std::size_t>(rowStride_) * L, laneCount = static_cast<std::size_t>(n_) * L;
      rowLanes_.assign(lineLanes, 0);
      sums_.resize(laneCount);
      lanes_.resize(laneCount * ring_);
      zero_.assign(laneCount, 0);
      rows_.resize(static_cast<std::size_t>(2 * half_ + 1));
      if (masked_) {
        rowMaskLanes_.assign(lineLanes, 0);
        maskLanes_.resize(lanes_.size());
        laneWeights_.resize(laneCount);
        maskRows_.resize(rows_.size());
      }
    }
    present_ = usedCount_ = 0;
    for (int y = y0_; y < std::min(y1_, y0_ + half_); ++y) Enter(sx, ex, y);
    for (int y = y0_; y < y1_; ++y) {
      if (y + half_ < y1_) {
        Prefetch(ex, y + half_ + kAhead);
        Enter(sx, ex, y + half_);
      } else if (y - half_ - 1 >= y0_) {
        Leave(y - half_ - 1);
      }
      if (general_) {
        GeneralColumns(y);
      } else {
        LaneColumns(y);
      }
      Write(y, sx);
    }
    keepIn_.swap(keepOut_);
    keep_ = nextKeep_;
  }

  // The columns right of the strip are the next tile's: its rows are read
  // here a few pixels each, 512 bytes apart, which no hardware prefetch
  // follows, so each would wait for memory.
  void Prefetch(int ex, int y) const {
    if (hi_ <= ex || y >= y1_) return;
    if (const auto* tile = src_.GetTile(ex / kStrip, y / kStrip)) __builtin_prefetch(tile->Pixels().data() + (y % kStrip) * kStrip);
  }

  // Row y's pass over the strip into the ring; the originals of the next
  // strip's left neighbours kept aside before this strip's results cover them.
  void Enter(int sx, int ex, int y) {
    Pixel* line = line_.data();
    const int kept = sx - lo_, count = hi_ - lo_;
    std::copy_n(keepIn_.data() + static_cast<std::size_t>(y - y0_) * keep_, kept, line);
    internal::ReadTileSpan(src_, sx, y, hi_ - sx, line + kept);
    std::copy_n(line + (ex - nextKeep_ - lo_), nextKeep_, keepOut_.data() + static_cast<std::size_t>(y - y0_) * nextKeep_);
    const std::size_t s = Slot(y);
    Pixel* results = results_.data() + s * n_;
    const std::size_t lineOffset = static_cast<std::size_t>(lo_ - (sx - half_));
    if (masked_) {
      internal::ReadTileSpan(*area_.mask, std::int64_t{lo_} + area_.offsetX, std::int64_t{y} + area_.offsetY, count,
                             lineMasks_.data());
      std::copy_n(lineMasks_.data() + kept, n_, masks_.data() + s * n_);
      if (!general_) {
        MaskPlanes(lineMasks_.data(), rowMaskLanes_.data() + lineOffset, rowStride_, count);
        MaskPlanes(lineMasks_.data() + kept, LaneSlot(maskLanes_, y), n_, n_);
      }
    }
    // A row all 0 gives 0 however it is weighed.
    const bool any = std::any_of(line, line + count, [](Pixel p) { return p != 0; });
    if (!any) {
      std::fill_n(results, n_, Pixel{});
    } else if (general_) {
      GeneralRow(line, kept, results);
    } else {
      T::ToPlanes(kernels_, line, rowLanes_.data() + lineOffset, rowStride_, count);
      for (int c = 0; c < L; ++c) {
        const std::size_t centre = static_cast<std::size_t>(c) * rowStride_ + half_, plane = static_cast<std::size_t>(c) * n_;
        if (masked_) {
          kernels_.convolveMaskedLanes(rowLanes_.data() + centre, rowMaskLanes_.data() + centre, 1, weights_.data(), half_,
                                       sums_.data() + plane, laneWeights_.data() + plane, n_);
        } else {
          kernels_.convolveLanes(rowLanes_.data() + centre, 1, weights_.data(), half_, sums_.data() + plane, n_);
        }
      }
      if (masked_) {
        ResolveMasked(line + kept, lineMasks_.data() + kept, results);
      } else {
        T::ResolvePlanes(kernels_, sums_.data(), n_, rowWeights_.data() + (sx - x0_), 1, results, n_);
      }
    }
    const bool anyResult = std::any_of(results, results + n_, [](Pixel p) { return p != 0; });
    if (anyResult && usedCount_ < n_) {
      for (int i = 0; i < n_; ++i) {
        if (results[i] != 0 && !used_[i]) Use(sx, i);
      }
    }
    present_ += static_cast<int>(anyResult) - rowUsed_[s];
    rowUsed_[s] = anyResult;
    if (anyResult && !general_) T::ToPlanes(kernels_, results, LaneSlot(lanes_, y), n_, n_);
  }

  // Each mask value in every plane of its pixel.
  void MaskPlanes(const std::uint8_t* masks, std::int32_t* planes, int stride, int n) const {
    for (int c = 0; c < L; ++c) kernels_.widen8(masks, planes + static_cast<std::size_t>(c) * stride, n);
  }

  // The masked sums (sums_, laneWeights_) resolved and mixed with the
  // pass's input by each pixel's own mask value. Every plane holds the
  // pixels' weight sums; the first is taken.
  void ResolveMasked(const Pixel* input, const std::uint8_t* masks, Pixel* results) {
    T::ResolvePlanes(kernels_, sums_.data(), n_, laneWeights_.data(), 1, results, n_);
    T::Mix(kernels_, input, masks, results, n_);
  }

  void Leave(int y) {
    const std::size_t s = Slot(y);
    present_ -= rowUsed_[s];
    rowUsed_[s] = 0;
  }

  // Column i has a result: the pixels it left alone while it had none (which
  // were results of 0) are cleared.
  void Use(int sx, int i) {
    used_[i] = 1;
    ++usedCount_;
    for (const int y : pending_[i]) dst_.GetTile((sx + i) / kStrip, y / kStrip)->Pixels()[(y % kStrip) * kStrip + (sx + i) % kStrip] = 0;
    pending_[i].clear();
  }

  // The row's results at [kept, kept + n) of the line with 64-bit sums,
  // neighbours weighed by their mask values, each mixed with its own pixel
  // by its mask.
  void GeneralRow(const Pixel* line, int kept, Pixel* results) const {
    const std::uint8_t* masks = masked_ ? lineMasks_.data() : nullptr;
    const int count = hi_ - lo_;
    for (int j = 0; j < n_; ++j) {
      const int i = kept + j;
      typename T::Sums sums;
      for (int k = std::max(-half_, -i); k <= std::min(half_, count - 1 - i); ++k) {
        const std::int64_t weight = weights_[static_cast<std::size_t>(std::abs(k))];
        sums.Add(masks != nullptr ? MaskedWeight(weight, masks[i + k]) : weight, line[i + k]);
      }
      results[j] = sums.Result();
    }
    if (masks != nullptr) T::Mix(kernels_, line + kept, masks + kept, results, n_);
  }

  // The column pass of row y with the lane kernels; rows past the area and
  // rows all 0 read as 0 (with a mask, rows past the area weigh nothing).
  void LaneColumns(int y) {
    if (present_ == 0) {
      std::fill(out_.begin(), out_.end(), Pixel{});
      return;
    }
    for (int k = -half_; k <= half_; ++k) {
      const int yy = y + k;
      const bool inside = yy >= y0_ && yy < y1_;
      rows_[static_cast<std::size_t>(k + half_)] = inside && rowUsed_[Slot(yy)] ? LaneSlot(lanes_, yy) : zero_.data();
      if (masked_) maskRows_[static_cast<std::size_t>(k + half_)] = inside ? LaneSlot(maskLanes_, yy) : zero_.data();
    }
    if (masked_) {
      kernels_.convolveMaskedRows(rows_.data(), maskRows_.data(), weights_.data(), half_, sums_.data(),
                                  laneWeights_.data(), n_ * L);
      ResolveMasked(results_.data() + Slot(y) * n_, masks_.data() + Slot(y) * n_, out_.data());
    } else {
      kernels_.convolveRows(rows_.data(), weights_.data(), half_, sums_.data(), n_ * L);
      T::ResolvePlanes(kernels_, sums_.data(), n_, &columnWeights_[static_cast<std::size_t>(y - y0_)], 0, out_.data(), n_);
    }
  }

  // The column pass of row y with 64-bit sums: the ring's rows added one by
  // one into each column's sums.
  void GeneralColumns(int y) {
    sums64_.assign(static_cast<std::size_t>(n_), typename T::Sums{});
    for (int yy = std::max(y0_, y - half_); yy <= std::min(y1_ - 1, y + half_); ++yy) {
      const std::int64_t weight = weights_[static_cast<std::size_t>(std::abs(yy - y))];
      const Pixel* row = results_.data() + Slot(yy) * n_;
      const std::uint8_t* masks = masked_ ? masks_.data() + Slot(yy) * n_ : nullptr;
      for (int i = 0; i < n_; ++i) sums64_[i].Add(masked_ ? MaskedWeight(weight, masks[i]) : weight, row[i]);
    }
    const Pixel* centre = results_.data() + Slot(y) * n_;
    const std::uint8_t* masks = masked_ ? masks_.data() + Slot(y) * n_ : nullptr;
    for (int i = 0; i < n_; ++i) out_[i] = sums64_[i].Result();
    if (masked_) T::Mix(kernels_, centre, masks, out_.data(), n_);
  }

  // Row y's results of the strip into the destination. Without a mask a
  // column with no result yet is left alone: its pixels of other than 0 are
  // noted, to be cleared should a result come.
  void Write(int y, int sx) {
    const bool all = masked_ || usedCount_ == n_;
    const int tx = sx / kStrip, ty = y / kStrip;
    auto* tile = dst_.GetTile(tx, ty);
    if (tile == nullptr) {
      bool any = false;
      for (int i = 0; i < n_; ++i) any |= (all || used_[i] != 0) && out_[i] != 0;
      // Writing 0 into an absent tile leaves it absent.
      if (!any || (tile = dst_.GetOrCreateTile(tx, ty)) == nullptr) return;
    }
    Pixel* row = tile->Pixels().data() + (y % kStrip) * kStrip + sx % kStrip;
    if (all) {
      std::copy_n(out_.data(), n_, row);
      return;
    }
    for (int i = 0; i < n_; ++i) {
      if (used_[i] != 0) {
        row[i] = out_[i];
      } else if (row[i] != 0) {
        pending_[i].push_back(y);
      }
    }
  }

  const TFilterArea& area_;
  Tiles& src_;
  Tiles& dst_;
  const std::vector<std::int32_t> weights_;
  const int half_;
  const TBlurKernels& kernels_;
  const bool masked_;
  const bool general_;  // past the lanes' half-width: the 64-bit loops
  int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0, w_ = 0, h_ = 0, ring_ = 1;
  std::vector<std::int32_t> rowWeights_, columnWeights_;
  // The strip's state: its line's range [lo, hi), the kept columns in and out.
  int n_ = 0, lo_ = 0, hi_ = 0, keep_ = 0, nextKeep_ = 0, present_ = 0, usedCount_ = 0, rowStride_ = 0;
  std::vector<Pixel> keepIn_, keepOut_, line_, results_, out_;
  std::vector<std::uint8_t> lineMasks_, masks_, rowUsed_, used_;
  std::vector<std::vector<int>> pending_;
  std::vector<std::int32_t> rowLanes_, sums_, lanes_, zero_;
  std::vector<std::int32_t> rowMaskLanes_, maskLanes_, laneWeights_;
  std::vector<const std::int32_t*> rows_, maskRows_;
  std::vector<typename T::Sums> sums64_;
};

template <class T>
bool Blur(const TFilterArea* area, typename T::Tiles* src, typename T::Tiles* dst, double sigma) {
  if (!area || !src || !dst || !(sigma > 0.0) || !std::isfinite(sigma)) return true;
  return CBlur<T>(*area, *src, *dst, sigma).Run();
}

}  // namespace

bool GaussianBlur32(const TFilterArea* area, CImageTile32* src, CImageTile32* dst, double radius) {
  return Blur<TBlur32>(area, src, dst, radius);
}

bool GaussianBlur8(const TFilterArea* area, CImageTile8* src, CImageTile8* dst, double radius) {
  return Blur<TBlur8>(area, src, dst, radius);
}

}  // namespace tesk
