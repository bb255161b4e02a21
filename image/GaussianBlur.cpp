// The separable Gaussian blur: the weight table, the two passes and the
// mask blend, once for 32-bit colour and once for 8-bit values.
#include "image/GaussianBlur.h"

#include "core/MessageBox.h"
#include "core/MathUtil.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

// The blur reaches 3 sigma; a table past this would outweigh any image side.
constexpr double kMaxHalfWidth = 32768.0;

std::vector<std::int32_t> BuildWeights(double sigma) {
  const int half = TruncateToInt32(std::min(sigma * 3.0, kMaxHalfWidth));
  std::vector<std::int32_t> w(static_cast<std::size_t>(half) + 1);
  for (int i = 0; i <= half; ++i) w[static_cast<std::size_t>(i)] = TruncateToInt32(64.0 * std::exp(-(double(i) * i) / (2.0 * sigma * sigma)));
  return w;
}

unsigned MaskAt(const CImageTile8* mask, std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= mask->GetWidth() || y >= mask->GetHeight()) return 0;
  return mask->GetPixel(static_cast<int>(x), static_cast<int>(y));
}

// (v + (v >> 8)) >> 8 of v = b m + o (255 - m) + 1: o where m is 0.
constexpr unsigned Mix(unsigned o, unsigned b, unsigned m) {
  const unsigned v = b * m + o * (255u - m) + 1u;
  return (v + (v >> 8)) >> 8;
}

struct TPixel32 {
  static std::uint32_t Result(const std::vector<std::uint32_t>& line, int from, int to, int at,
                              const std::vector<std::int32_t>& w, const std::vector<unsigned>* masks) {
    const int half = static_cast<int>(w.size()) - 1;
    std::int64_t sw = 0, sa = 0, sr = 0, sg = 0, sb = 0;
    for (int k = std::max(from - at, -half); k <= std::min(to - 1 - at, half); ++k) {
      std::int64_t weight = w[static_cast<std::size_t>(std::abs(k))];
      if (masks) {
        const unsigned m = (*masks)[static_cast<std::size_t>(at + k - from)];
        if (m != 255) weight = weight * m / 255;
      }
      sw += weight;
      const std::uint32_t p = line[static_cast<std::size_t>(at + k - from)];
      const std::int64_t aw = weight * (p >> 24);
      if (aw == 0) continue;
      sa += aw;
      sr += aw * ((p >> 16) & 0xFF);
      sg += aw * ((p >> 8) & 0xFF);
      sb += aw * (p & 0xFF);
    }
    if (sa == 0) return 0;
    return static_cast<std::uint32_t>(sa / sw) << 24 | static_cast<std::uint32_t>(sr / sa) << 16 |
           static_cast<std::uint32_t>(sg / sa) << 8 | static_cast<std::uint32_t>(sb / sa);
  }
  static std::uint32_t Blend(std::uint32_t o, std::uint32_t b, unsigned m) {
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

struct TPixel8 {
  static std::uint8_t Result(const std::vector<std::uint8_t>& line, int from, int to, int at,
                             const std::vector<std::int32_t>& w, const std::vector<unsigned>* masks) {
    const int half = static_cast<int>(w.size()) - 1;
    std::int64_t sw = 0, s = 0;
    for (int k = std::max(from - at, -half); k <= std::min(to - 1 - at, half); ++k) {
      std::int64_t weight = w[static_cast<std::size_t>(std::abs(k))];
      if (masks) {
        const unsigned m = (*masks)[static_cast<std::size_t>(at + k - from)];
        if (m != 255) weight = weight * m / 255;
      }
      sw += weight;
      s += weight * line[static_cast<std::size_t>(at + k - from)];
    }
    return s == 0 ? 0 : static_cast<std::uint8_t>(s / sw);
  }
  static std::uint8_t Blend(std::uint8_t o, std::uint8_t b, unsigned m) {
    return m == 255 ? b : static_cast<std::uint8_t>(Mix(o, b, m));
  }
};

template <class TKernel, class TTile>
bool Blur(const TFilterArea* area, TTile* src, TTile* dst, double sigma) {
  using Pixel = decltype(src->GetPixel(0, 0));
  if (!area || !src || !dst || !(sigma > 0.0) || !std::isfinite(sigma)) return true;
  const std::vector<std::int32_t> weights = BuildWeights(sigma);
  const CImageTile8* mask = area->mask;
  TTile temp;
  if (!temp.Resize(src->GetWidth(), src->GetHeight())) return false;
  if (mask && !temp.Assign(*src)) return false;
  const std::int64_t ax = area->area.x, ay = area->area.y;
  const int x0 = static_cast<int>(std::max<std::int64_t>(ax, 0));
  const int x1 = static_cast<int>(std::min<std::int64_t>(ax + area->area.width, src->GetWidth()));
  const int y0 = static_cast<int>(std::max<std::int64_t>(ay, 0));
  const int y1 = static_cast<int>(std::min<std::int64_t>(ay + area->area.height, src->GetHeight()));
  if (x0 >= x1 || y0 >= y1) return true;
  const double aw = std::max(area->area.width, 1), ah = std::max(area->area.height, 1);

  std::vector<Pixel> line;
  std::vector<unsigned> masks;
  // One pass along rows (horizontal) or columns: read, skip when all 0, blur, store.
  const auto pass = [&](bool rows, TTile& from, TTile& to) {
    const int lines0 = rows ? y0 : x0, lines1 = rows ? y1 : x1;
    const int a = rows ? x0 : y0, b = rows ? x1 : y1;
    line.assign(static_cast<std::size_t>(b - a), Pixel{});
    masks.assign(mask ? static_cast<std::size_t>(b - a) : 0, 0);
    for (int l = lines0; l < lines1; ++l) {
      bool any = false;
      for (int i = a; i < b; ++i) {
        const Pixel p = rows ? from.GetPixel(i, l) : from.GetPixel(l, i);
        line[static_cast<std::size_t>(i - a)] = p;
        any |= p != 0;
      }
      if (!any) continue;
      if (mask) {
        for (int i = a; i < b; ++i) {
          masks[static_cast<std::size_t>(i - a)] =
              rows ? MaskAt(mask, std::int64_t{i} + area->offsetX, std::int64_t{l} + area->offsetY)
                   : MaskAt(mask, std::int64_t{l} + area->offsetX, std::int64_t{i} + area->offsetY);
        }
      }
      for (int i = a; i < b; ++i) {
        Pixel v = TKernel::Result(line, a, b, i, weights, mask ? &masks : nullptr);
        if (mask) v = TKernel::Blend(line[static_cast<std::size_t>(i - a)], v, masks[static_cast<std::size_t>(i - a)]);
        if (rows) {
          to.SetPixel(i, l, v);
        } else {
          to.SetPixel(l, i, v);
        }
      }
      const double percent = rows ? (l - ay) / ah * 50.0 : 50.0 + (l - ax) / aw * 50.0;
      if (area->progress) ReportProgressPercent(area->progress, percent);
    }
  };
  pass(true, *src, temp);
  if (mask && !dst->Assign(temp)) return false;
  pass(false, temp, *dst);
  return true;
}

}  // namespace

bool GaussianBlur32(const TFilterArea* area, CImageTile32* src, CImageTile32* dst, double radius) {
  return Blur<TPixel32>(area, src, dst, radius);
}

bool GaussianBlur8(const TFilterArea* area, CImageTile8* src, CImageTile8* dst, double radius) {
  return Blur<TPixel8>(area, src, dst, radius);
}

}  // namespace tesk
