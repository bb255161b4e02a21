// The separable Gaussian blur: the weight table, the row pass into a plain
// buffer and the column pass into the destination, once for 32-bit colour
// and once for 8-bit values.
//
// Without a selection and for half-widths whose sums fit 32 bits the passes
// run the row kernels of kernels/BlurKernels.h. With a selection every
// neighbour weighs by its own mask value, and past that half-width the sums
// need 64 bits (a weight of 64 x 255 x 255 per neighbour): both take the
// general loops below. Both give the integer results the header states.
//
// The column pass runs in strips of one tile column: the strip's rows of the
// row pass's results, turned into lanes once each, are held in a ring of
// 2 half + 1 rows, so every result is read from the cache.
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
#include <cstring>
#include <new>
#include <vector>

namespace tesk {
namespace {

// The blur reaches 3 sigma; a table past this would outweigh any image side.
constexpr double kMaxHalfWidth = 32768.0;
constexpr int kStrip = 128;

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

// (v + (v >> 8)) >> 8 of v = b m + o (255 - m) + 1: o where m is 0.
constexpr unsigned Mix(unsigned o, unsigned b, unsigned m) {
  const unsigned v = b * m + o * (255u - m) + 1u;
  return (v + (v >> 8)) >> 8;
}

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

// The lanes' pixels with the blur's own mixing by the mask.
struct TBlur32 : internal::TLanePixels32 {
  using Sums = TSums32;
  // The result b mixed with the pass's input o at mask value m.
  static Pixel Blend(Pixel o, Pixel b, unsigned m) {
    if (m == 255) return b;
    if (m == 0) return o;
    std::uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
      const unsigned oc = (o >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
      const unsigned c = (o >> 24) == 0 ? bc : oc == bc ? oc : Mix(oc, bc, m);
      out |= std::uint32_t{c} << shift;
    }
    return out | std::uint32_t{Mix(o >> 24, b >> 24, m)} << 24;
  }
};

struct TBlur8 : internal::TLanePixels8 {
  using Sums = TSums8;
  static Pixel Blend(Pixel o, Pixel b, unsigned m) { return m == 255 ? b : static_cast<Pixel>(Mix(o, b, m)); }
};

// The results along a line of n pixels, each neighbour weighed by its mask
// value (masks null: all 255) and each result mixed with its own pixel by
// the mask. 64-bit sums: any half-width.
template <class T>
void GeneralLine(const typename T::Pixel* line, const std::uint8_t* masks, int n, const std::vector<std::int32_t>& w,
                 typename T::Pixel* out) {
  const int half = static_cast<int>(w.size()) - 1;
  for (int i = 0; i < n; ++i) {
    typename T::Sums sums;
    for (int k = std::max(-half, -i); k <= std::min(half, n - 1 - i); ++k) {
      std::int64_t weight = w[static_cast<std::size_t>(std::abs(k))];
      if (masks != nullptr && masks[i + k] != 255) weight = weight * masks[i + k] / 255;
      sums.Add(weight, line[i + k]);
    }
    out[i] = masks != nullptr ? T::Blend(line[i], sums.Result(), masks[i]) : sums.Result();
  }
}

// The mask values under pixels (x, y) .. (x + n - 1, y) of the image.
void ReadMaskSpan(const CImageTile8& mask, std::int64_t x, std::int64_t y, int n, std::uint8_t* out) {
  internal::ReadTileSpan(mask, x, y, n, out);
}

template <class T>
class CBlur {
public:
  using Pixel = typename T::Pixel;
  using Tiles = typename T::Tiles;

  CBlur(const TFilterArea& area, Tiles& src, Tiles& dst, double sigma)
      : area_(area), src_(src), dst_(dst), weights_(BuildWeights(sigma)), half_(static_cast<int>(weights_.size()) - 1),
        kernels_(ActiveBlurKernels()) {
    const std::int64_t ax = area.area.x, ay = area.area.y;
    x0_ = static_cast<int>(std::max<std::int64_t>(ax, 0));
    x1_ = static_cast<int>(std::min<std::int64_t>(ax + area.area.width, src.GetWidth()));
    y0_ = static_cast<int>(std::max<std::int64_t>(ay, 0));
    y1_ = static_cast<int>(std::min<std::int64_t>(ay + area.area.height, src.GetHeight()));
    general_ = area.mask != nullptr || half_ > kMaxBlurLaneHalf;
  }

  bool Run() {
    if (x0_ >= x1_ || y0_ >= y1_) return true;
    w_ = x1_ - x0_;
    h_ = y1_ - y0_;
    try {
      temp_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), Pixel{});
      Rows();
      // With a mask the destination takes the rows' results (and the source
      // outside the area) before the columns are mixed into it.
      if (area_.mask != nullptr && !CopyRowsToDestination()) return false;
      Columns();
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

private:
  Pixel* TempRow(int y) { return temp_.data() + static_cast<std::size_t>(y - y0_) * static_cast<std::size_t>(w_); }
  void Progress(double percent) const {
    if (area_.progress) ReportProgressPercent(area_.progress, percent);
  }

  // Source -> temp; a row all 0 in the area stays 0.
  void Rows() {
    std::vector<Pixel> line(static_cast<std::size_t>(w_));
    std::vector<std::uint8_t> masks(area_.mask != nullptr ? static_cast<std::size_t>(w_) : 0);
    std::vector<std::int32_t> lanes, sums, weightSums;
    if (!general_) {
      lanes.assign(static_cast<std::size_t>(w_ + 2 * half_) * T::kLanes, 0);
      sums.assign(static_cast<std::size_t>(w_) * T::kLanes, 0);
      weightSums = LineWeightSums(weights_, w_);
    }
    const double ah = std::max(area_.area.height, 1);
    for (int y = y0_; y < y1_; ++y) {
      internal::ReadTileSpan(src_, x0_, y, w_, line.data());
      if (std::all_of(line.begin(), line.end(), [](Pixel p) { return p == 0; })) continue;
      if (general_) {
        if (area_.mask != nullptr) {
          ReadMaskSpan(*area_.mask, std::int64_t{x0_} + area_.offsetX, std::int64_t{y} + area_.offsetY, w_, masks.data());
        }
        GeneralLine<T>(line.data(), area_.mask != nullptr ? masks.data() : nullptr, w_, weights_, TempRow(y));
      } else {
        std::int32_t* centre = lanes.data() + static_cast<std::size_t>(half_) * T::kLanes;
        T::ToLanes(kernels_, line.data(), centre, w_);
        kernels_.convolveLanes(centre, T::kLanes, weights_.data(), half_, sums.data(), w_ * T::kLanes);
        T::Resolve(kernels_, sums.data(), weightSums.data(), 1, TempRow(y), w_);
      }
      Progress((y - area_.area.y) / ah * 50.0);
    }
  }

  bool CopyRowsToDestination() {
    if (&dst_ != &src_ && !dst_.Assign(src_)) return false;
    for (int y = y0_; y < y1_; ++y) internal::WriteTileSpan(dst_, x0_, y, w_, TempRow(y));
    return true;
  }

  // Temp -> destination, in strips of one tile column. A column all 0 in
  // the area is left alone.
  void Columns() {
    std::vector<std::uint8_t> columnUsed(static_cast<std::size_t>(w_), 0);
    for (int y = y0_; y < y1_; ++y) {
      const Pixel* row = TempRow(y);
      for (int i = 0; i < w_; ++i) columnUsed[i] |= row[i] != 0;
    }
    for (int sx = x0_; sx < x1_;) {
      const int end = std::min(x1_, (sx / kStrip + 1) * kStrip);
      const std::uint8_t* used = columnUsed.data() + (sx - x0_);
      if (std::any_of(used, used + (end - sx), [](std::uint8_t u) { return u != 0; })) {
        if (general_) {
          GeneralStrip(sx, end - sx, used);
        } else {
          LaneStrip(sx, end - sx, used);
        }
      }
      Progress(50.0 + static_cast<double>(end - area_.area.x) / std::max(area_.area.width, 1) * 50.0);
      sx = end;
    }
  }

  // The strip's results of row y into the destination, in the columns used.
  void WriteStripRow(int y, int sx, int n, const Pixel* values, const std::uint8_t* used) {
    const int tx = sx / kStrip, ty = y / kStrip;
    auto* tile = dst_.GetTile(tx, ty);
    if (tile == nullptr) {
      bool any = false;
      for (int i = 0; i < n; ++i) any |= used[i] != 0 && values[i] != 0;
      // Writing 0 into an absent tile leaves it absent.
      if (!any || (tile = dst_.GetOrCreateTile(tx, ty)) == nullptr) return;
    }
    Pixel* row = tile->Pixels().data() + (y % kStrip) * kStrip + sx % kStrip;
    for (int i = 0; i < n; ++i) {
      if (used[i] != 0) row[i] = values[i];
    }
  }

  // The lane kernels over a strip: each row's lanes made once into a ring
  // of the 2 half + 1 rows a result reads; rows past the area read as 0.
  void LaneStrip(int sx, int n, const std::uint8_t* used) {
    const int ring = 2 * half_ + 1;
    const std::size_t laneCount = static_cast<std::size_t>(n) * T::kLanes;
    std::vector<std::int32_t> slots(laneCount * ring), zero(laneCount, 0), sums(laneCount);
    std::vector<const std::int32_t*> rows(static_cast<std::size_t>(ring));
    std::vector<std::uint8_t> slotUsed(static_cast<std::size_t>(ring), 0);
    std::vector<Pixel> out(static_cast<std::size_t>(n));
    const std::vector<std::int32_t> weightSums = LineWeightSums(weights_, h_);
    const auto slot = [&](int y) { return slots.data() + static_cast<std::size_t>((y - y0_) % ring) * laneCount; };
    int present = 0;  // rows with a non-zero pixel among those in the ring
    // Row y takes the slot of the row 2 half + 1 above it, which has left.
    const auto enter = [&](int y) {
      const Pixel* row = TempRow(y) + (sx - x0_);
      const std::size_t s = static_cast<std::size_t>((y - y0_) % ring);
      const bool any = std::any_of(row, row + n, [](Pixel p) { return p != 0; });
      present += static_cast<int>(any) - slotUsed[s];
      slotUsed[s] = any;
      if (any) T::ToLanes(kernels_, row, slot(y), n);
    };
    const auto leave = [&](int y) {
      const std::size_t s = static_cast<std::size_t>((y - y0_) % ring);
      present -= slotUsed[s];
      slotUsed[s] = 0;
    };
    for (int y = y0_; y < std::min(y1_, y0_ + half_); ++y) enter(y);
    for (int y = y0_; y < y1_; ++y) {
      if (y + half_ < y1_) {
        enter(y + half_);
      } else if (y - half_ - 1 >= y0_) {
        leave(y - half_ - 1);
      }
      if (present == 0) {
        std::fill(out.begin(), out.end(), Pixel{});
      } else {
        for (int k = -half_; k <= half_; ++k) {
          const int yy = y + k;
          const bool inside = yy >= y0_ && yy < y1_ && slotUsed[static_cast<std::size_t>((yy - y0_) % ring)];
          rows[static_cast<std::size_t>(k + half_)] = inside ? slot(yy) : zero.data();
        }
        kernels_.convolveRows(rows.data(), weights_.data(), half_, sums.data(), static_cast<int>(laneCount));
        T::Resolve(kernels_, sums.data(), &weightSums[static_cast<std::size_t>(y - y0_)], 0, out.data(), n);
      }
      WriteStripRow(y, sx, n, out.data(), used);
    }
  }

  // The general loops over a strip: its columns gathered with their mask
  // values, each run as a line.
  void GeneralStrip(int sx, int n, const std::uint8_t* used) {
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(h_);
    std::vector<Pixel> columns(count), results(count);
    std::vector<std::uint8_t> masks(area_.mask != nullptr ? count : 0), maskRow(static_cast<std::size_t>(n));
    for (int y = y0_; y < y1_; ++y) {
      const Pixel* row = TempRow(y) + (sx - x0_);
      for (int i = 0; i < n; ++i) columns[static_cast<std::size_t>(i) * h_ + (y - y0_)] = row[i];
      if (area_.mask != nullptr) {
        ReadMaskSpan(*area_.mask, std::int64_t{sx} + area_.offsetX, std::int64_t{y} + area_.offsetY, n, maskRow.data());
        for (int i = 0; i < n; ++i) masks[static_cast<std::size_t>(i) * h_ + (y - y0_)] = maskRow[i];
      }
    }
    for (int i = 0; i < n; ++i) {
      if (used[i] == 0) continue;
      const std::size_t at = static_cast<std::size_t>(i) * h_;
      GeneralLine<T>(columns.data() + at, area_.mask != nullptr ? masks.data() + at : nullptr, h_, weights_,
                     results.data() + at);
    }
    std::vector<Pixel> out(static_cast<std::size_t>(n));
    for (int y = y0_; y < y1_; ++y) {
      for (int i = 0; i < n; ++i) out[i] = results[static_cast<std::size_t>(i) * h_ + (y - y0_)];
      WriteStripRow(y, sx, n, out.data(), used);
    }
  }

  const TFilterArea& area_;
  Tiles& src_;
  Tiles& dst_;
  const std::vector<std::int32_t> weights_;
  const int half_;
  const TBlurKernels& kernels_;
  int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0, w_ = 0, h_ = 0;
  bool general_ = false;
  std::vector<Pixel> temp_;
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
