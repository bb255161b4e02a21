// The directional blurs. Both walk the tiles the same way and finish a tile
// the same way; they differ in how a tile's results are found.
//
// The radial blur, whose step changes from pixel to pixel, samples each
// pixel one sample at a time. The motion blur's steps are the same for
// every pixel, so its samples are one set of offsets: they are merged into
// distinct offsets with a weight (how many half-steps land there), and a
// tile's row of results is the weighted sum of the source rows' lanes at
// those offsets (with a plane of 1s for the samples that count), each sum
// built over every offset in a register by the vector kernels; the same sums, so the same bytes, as sample by
// sample, at a cost per pixel of the distinct offsets instead of every
// sample's arithmetic and tile test.
#include "image/DirectionalBlur.h"

#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"
#include "image/internal/DirectionalSamples.h"
#include "image/internal/LanePixels.h"
#include "image/internal/TileSpans.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace tesk {
namespace {

constexpr int kEdge = 128;
// The most half-steps the offset form takes: its lanes then sum at most
// 4097 samples (well within 32 bits) and its tile block stays near 1152^2.
constexpr std::int64_t kMaxOffsetHalfSteps = 2048;

int ReachLevel(double halfSteps) { return halfSteps >= 256 ? 3 : halfSteps >= 128 ? 2 : 1; }

// trunc(2 strength), 0 for what is not a positive number, and held where
// every sample further on lies outside the image anyway (a half-step moves
// at least 0.35 pixel along the longer axis; the last sample stays outside).
std::int64_t HalfSteps(double strength, int w, int h) {
  if (!(strength > 0.0)) return 0;
  const double cap = 4.0 * (double(w) + double(h)) + 4.0;
  return static_cast<std::int64_t>(std::min(2.0 * strength, cap));
}

std::int32_t Step(double unit) { return TruncateToInt32(unit * 32768.0); }

template <class T>
struct TSampleSums;

template <>
struct TSampleSums<internal::TLanePixels32> {
  std::int64_t c = 0, a = 0, r = 0, g = 0, b = 0;
  void Add(std::uint32_t p) {
    ++c;
    const std::int64_t alpha = p >> 24;
    a += alpha;
    r += alpha * ((p >> 16) & 0xFF);
    g += alpha * ((p >> 8) & 0xFF);
    b += alpha * (p & 0xFF);
  }
  // last: the colour of sample k = n, 0 when it did not count or for the radial blur.
  std::uint32_t Result(std::uint32_t last) const {
    if (c == 0) return 0;
    if (a == 0) return last & 0x00FFFFFFu;
    return static_cast<std::uint32_t>(a / c) << 24 | static_cast<std::uint32_t>(r / a) << 16 |
           static_cast<std::uint32_t>(g / a) << 8 | static_cast<std::uint32_t>(b / a);
  }
};

template <>
struct TSampleSums<internal::TLanePixels8> {
  std::int64_t c = 0, s = 0;
  void Add(std::uint8_t p) {
    ++c;
    s += p;
  }
  std::uint8_t Result(std::uint8_t) const { return c == 0 ? 0 : static_cast<std::uint8_t>(s / c); }
};

// Pixel (x, y) of the source when it lies inside the image in a present
// tile; null otherwise.
template <class TTiles>
const typename TTiles::Pixel* Counted(const TTiles& src, std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= src.GetWidth() || y >= src.GetHeight()) return nullptr;
  const auto* tile = src.GetTile(static_cast<int>(x / kEdge), static_cast<int>(y / kEdge));
  return tile == nullptr ? nullptr : tile->Pixels().data() + (y % kEdge) * kEdge + x % kEdge;
}

// One pixel sample by sample; keepLast: the motion blur's colour of
// sample k = n for counted samples all transparent.
template <class T>
typename T::Pixel SamplePixel(const typename T::Tiles& src, int x, int y, std::int32_t dx, std::int32_t dy,
                              std::int64_t n, bool keepLast) {
  TSampleSums<T> sums;
  typename T::Pixel last = 0;
  for (std::int64_t k = -n; k <= n; ++k) {
    if (const auto* p = Counted(src, ((std::int64_t{dx} * k) >> 16) + x, ((std::int64_t{dy} * k) >> 16) + y)) {
      sums.Add(*p);
      if (k == n && keepLast) last = *p;
    }
  }
  return sums.Result(last);
}

// The tile walk and a tile's finish, shared by both blurs.
template <class T>
class CTileBlur {
public:
  using Pixel = typename T::Pixel;
  using Tiles = typename T::Tiles;

  CTileBlur(const TFilterArea& area, const Tiles& src, Tiles& dst)
      : area_(area), src_(src), dst_(dst), results_(kEdge * kEdge), unfiltered_(kEdge), masks_(kEdge) {}

  // results(tx, ty, x0, y0, w, h, out) fills out (row stride 128) for each
  // processed tile.
  template <class F>
  void Walk(int level, F&& results) {
    int tx0 = 0, ty0 = 0, across = 0, down = 0;
    RectToTileRange(area_.area, tx0, ty0, across, down);
    const double total = double(across) * double(down);
    std::int64_t visited = 0;
    for (int ty = ty0; ty < ty0 + down; ++ty) {
      for (int tx = tx0; tx < tx0 + across; ++tx) {
        ++visited;
        if (tx < 0 || ty < 0 || tx >= src_.GetTilesAcross() || ty >= src_.GetTilesDown()) continue;
        if (src_.CountTilesAround(tx, ty, level) == 0) continue;
        if (area_.progress) ReportProgressPercent(area_.progress, double(visited) * 100.0 / total);
        const int x0 = tx * kEdge, y0 = ty * kEdge;
        const int w = std::min(kEdge, src_.GetWidth() - x0), h = std::min(kEdge, src_.GetHeight() - y0);
        results(tx, ty, x0, y0, w, h, results_.data());
        Finish(tx, ty, x0, y0, w, h);
      }
    }
  }

private:
  // The mask mixes the results with the source; then they go into the tile.
  void Finish(int tx, int ty, int x0, int y0, int w, int h) {
    if (area_.mask != nullptr) {
      for (int r = 0; r < h; ++r) {
        Pixel* out = results_.data() + r * kEdge;
        internal::ReadTileSpan(src_, x0, y0 + r, w, unfiltered_.data());
        internal::ReadTileSpan(*area_.mask, std::int64_t{x0} + area_.offsetX, std::int64_t{y0} + r + area_.offsetY, w,
                               masks_.data());
        for (int i = 0; i < w; ++i) {
          const std::uint32_t m = masks_[i];
          if (m != 255) out[i] = m == 0 ? unfiltered_[i] : T::Blend(out[i], unfiltered_[i], m);
        }
      }
    }
    auto* tile = dst_.GetTile(tx, ty);
    if (tile == nullptr) {
      bool any = false;
      for (int r = 0; r < h && !any; ++r) {
        const Pixel* out = results_.data() + r * kEdge;
        any = std::any_of(out, out + w, [](Pixel p) { return p != 0; });
      }
      // 0 into an absent tile leaves it absent.
      if (!any || (tile = dst_.GetOrCreateTile(tx, ty)) == nullptr) return;
    }
    for (int r = 0; r < h; ++r) std::copy_n(results_.data() + r * kEdge, w, tile->Pixels().data() + r * kEdge);
  }

  const TFilterArea& area_;
  const Tiles& src_;
  Tiles& dst_;
  std::vector<Pixel> results_, unfiltered_;
  std::vector<std::uint8_t> masks_;
};

struct TMotion {
  std::int32_t dx = 0, dy = 0;
  std::int64_t n = 0;
  int level = 1;
};

template <class T>
TMotion MotionOf(const typename T::Tiles& src, double strength, double angle) {
  TMotion m;
  m.dx = Step(std::cos(angle));
  m.dy = Step(std::sin(angle));
  m.n = HalfSteps(strength, src.GetWidth(), src.GetHeight());
  m.level = ReachLevel(std::isfinite(strength) ? std::trunc(2.0 * strength) : 0.0);
  return m;
}

template <class T>
void MotionBySamples(const TFilterArea& area, const typename T::Tiles& src, typename T::Tiles& dst, const TMotion& m) {
  CTileBlur<T>(area, src, dst).Walk(m.level, [&](int, int, int x0, int y0, int w, int h, typename T::Pixel* out) {
    for (int r = 0; r < h; ++r) {
      for (int i = 0; i < w; ++i) out[r * kEdge + i] = SamplePixel<T>(src, x0 + i, y0 + r, m.dx, m.dy, m.n, true);
    }
  });
}

struct TOffset {
  int x, y;
  std::int32_t weight;
};

// The motion blur by offsets (see the top of the file).
template <class T>
class CMotionByOffsets {
public:
  using Pixel = typename T::Pixel;
  static constexpr int L = T::kLanes;

  CMotionByOffsets(const typename T::Tiles& src, const TMotion& m) : src_(src), kernels_(ActiveBlurKernels()) {
    for (std::int64_t k = -m.n; k <= m.n; ++k) {
      const int x = static_cast<int>((std::int64_t{m.dx} * k) >> 16), y = static_cast<int>((std::int64_t{m.dy} * k) >> 16);
      if (!offsets_.empty() && offsets_.back().x == x && offsets_.back().y == y) {
        ++offsets_.back().weight;
      } else {
        offsets_.push_back({x, y, 1});
      }
    }
    for (const TOffset& o : offsets_) {
      minX_ = std::min(minX_, o.x);
      maxX_ = std::max(maxX_, o.x);
      minY_ = std::min(minY_, o.y);
      maxY_ = std::max(maxY_, o.y);
    }
    for (const TOffset& o : offsets_) offsetWeights_.push_back(o.weight);
    laneStarts_.resize(offsets_.size());
    countStarts_.resize(offsets_.size());
    blockW_ = kEdge + maxX_ - minX_;
    blockH_ = kEdge + maxY_ - minY_;
    const std::size_t cells = static_cast<std::size_t>(blockW_) * blockH_;
    lanes_.resize(cells * L);
    counts_.resize(cells);
    line_.resize(static_cast<std::size_t>(blockW_));
    sums_.resize(kEdge * L);
    weights_.resize(kEdge);
  }

  void Tile(int x0, int y0, int w, int h, Pixel* out) {
    Block(x0 + minX_, y0 + minY_);
    const TOffset& last = offsets_.back();
    for (int r = 0; r < h; ++r) {
      // Each offset's run of the block for row r, in pixels and in lanes.
      for (std::size_t j = 0; j < offsets_.size(); ++j) {
        const TOffset& o = offsets_[j];
        countStarts_[j] = static_cast<std::ptrdiff_t>(r + o.y - minY_) * blockW_ + (o.x - minX_);
        laneStarts_[j] = countStarts_[j] * L;
      }
      const int runs = static_cast<int>(offsets_.size());
      kernels_.weighRuns(lanes_.data(), laneStarts_.data(), offsetWeights_.data(), runs, sums_.data(), w * L);
      kernels_.weighRuns(counts_.data(), countStarts_.data(), offsetWeights_.data(), runs, weights_.data(), w);
      Pixel* row = out + r * kEdge;
      T::Resolve(kernels_, sums_.data(), weights_.data(), 1, row, w);
      if constexpr (L == 4) {
        // Counted samples all transparent: alpha 0 and the colour of sample k = n.
        for (int i = 0; i < w; ++i) {
          if (weights_[i] != 0 && sums_[i * 4 + 3] == 0) {
            const auto* p = Counted(src_, std::int64_t{x0} + i + last.x, std::int64_t{y0} + r + last.y);
            row[i] = p != nullptr ? *p & 0x00FFFFFFu : 0;
          }
        }
      }
    }
  }

private:
  // The source's lanes and counting plane over the block whose corner is (bx, by).
  void Block(int bx, int by) {
    for (int r = 0; r < blockH_; ++r) {
      const int y = by + r;
      std::int32_t* count = counts_.data() + static_cast<std::size_t>(r) * blockW_;
      internal::ReadTileSpan(src_, bx, y, blockW_, line_.data());
      T::ToLanes(kernels_, line_.data(), lanes_.data() + static_cast<std::size_t>(r) * blockW_ * L, blockW_);
      for (int i = 0; i < blockW_;) {
        // One tile column's segment at a time.
        const int x = bx + i;
        const int end = std::min(blockW_, i + (x >= 0 ? kEdge - x % kEdge : -x));
        const bool present = y >= 0 && y < src_.GetHeight() && x >= 0 && x < src_.GetWidth() &&
                             src_.GetTile(x / kEdge, y / kEdge) != nullptr;
        const int inside = present ? std::min(end, src_.GetWidth() - bx) : i;
        std::fill(count + i, count + std::max(i, inside), 1);
        std::fill(count + std::max(i, inside), count + end, 0);
        i = end;
      }
    }
  }

  const typename T::Tiles& src_;
  const TBlurKernels& kernels_;
  std::vector<TOffset> offsets_;
  int minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0, blockW_ = 0, blockH_ = 0;
  std::vector<std::int32_t> lanes_, counts_, sums_, weights_, offsetWeights_;
  std::vector<std::ptrdiff_t> laneStarts_, countStarts_;
  std::vector<Pixel> line_;
};

template <class T>
bool MotionKernel(const TFilterArea& area, const typename T::Tiles& src, typename T::Tiles& dst, double strength,
                  double angle) {
  const TMotion m = MotionOf<T>(src, strength, angle);
  try {
    if (m.n > kMaxOffsetHalfSteps) {
      MotionBySamples<T>(area, src, dst, m);
      return true;
    }
    CMotionByOffsets<T> offsets(src, m);
    CTileBlur<T>(area, src, dst).Walk(m.level, [&](int, int, int x0, int y0, int w, int h, typename T::Pixel* out) {
      offsets.Tile(x0, y0, w, h, out);
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

template <class T>
bool OnCopy(const TFilterArea& area, typename T::Tiles& image,
            bool (*kernel)(const TFilterArea&, const typename T::Tiles&, typename T::Tiles&, double, double),
            double strength, double angle) {
  typename T::Tiles copy;
  if (!copy.Assign(image)) return false;
  return kernel(area, copy, image, strength, angle);
}

template <class T>
bool Radial(const TFilterArea& area, typename T::Tiles& image, double strength, int cx, int cy) {
  typename T::Tiles src;
  if (!src.Assign(image)) return false;
  const double diagonal = std::hypot(double(image.GetWidth()), double(image.GetHeight()));
  const double s = std::isfinite(strength) && strength > 0.0 ? strength : 0.0;
  try {
    CTileBlur<T>(area, src, image).Walk(ReachLevel(s), [&](int, int, int x0, int y0, int w, int h,
                                                           typename T::Pixel* out) {
      for (int r = 0; r < h; ++r) {
        for (int i = 0; i < w; ++i) {
          const double vx = double(x0 + i) - cx, vy = double(y0 + r) - cy, length = std::hypot(vx, vy);
          const double t = diagonal > 0.0 ? std::min(length / diagonal, 1.0) : 0.0;
          const std::int64_t n = HalfSteps(s * t, image.GetWidth(), image.GetHeight());
          const std::int32_t dx = length > 0.0 ? Step(vx / length) : 0, dy = length > 0.0 ? Step(vy / length) : 0;
          out[r * kEdge + i] = SamplePixel<T>(src, x0 + i, y0 + r, dx, dy, n, false);
        }
      }
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

namespace internal {

bool MotionBlurBySamples32(const TFilterArea& area, const CImageTile32& src, CImageTile32& dst, double strength,
                           double angle) {
  MotionBySamples<TLanePixels32>(area, src, dst, MotionOf<TLanePixels32>(src, strength, angle));
  return true;
}

bool MotionBlurBySamples8(const TFilterArea& area, const CImageTile8& src, CImageTile8& dst, double strength,
                          double angle) {
  MotionBySamples<TLanePixels8>(area, src, dst, MotionOf<TLanePixels8>(src, strength, angle));
  return true;
}

}  // namespace internal

bool MotionBlurKernel32(const TFilterArea& area, const CImageTile32& src, CImageTile32& dst, double strength,
                        double angle) {
  return MotionKernel<internal::TLanePixels32>(area, src, dst, strength, angle);
}

bool MotionBlurKernel8(const TFilterArea& area, const CImageTile8& src, CImageTile8& dst, double strength,
                       double angle) {
  return MotionKernel<internal::TLanePixels8>(area, src, dst, strength, angle);
}

bool MotionBlur32(const TFilterArea& area, CImageTile32& image, double strength, double angle) {
  return OnCopy<internal::TLanePixels32>(area, image, &MotionBlurKernel32, strength, angle);
}

bool MotionBlur8(const TFilterArea& area, CImageTile8& image, double strength, double angle) {
  return OnCopy<internal::TLanePixels8>(area, image, &MotionBlurKernel8, strength, angle);
}

bool RadialBlur32(const TFilterArea& area, CImageTile32& image, double strength, int cx, int cy) {
  return Radial<internal::TLanePixels32>(area, image, strength, cx, cy);
}

bool RadialBlur8(const TFilterArea& area, CImageTile8& image, double strength, int cx, int cy) {
  return Radial<internal::TLanePixels8>(area, image, strength, cx, cy);
}

}  // namespace tesk
