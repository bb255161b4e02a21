// The separable Gaussian blur: the weight table, the two passes and the
// mask blend, once for 32-bit colour and once for 8-bit values.
#include "image/GaussianBlur.h"

#include "core/MessageBox.h"
#include "core/MathUtil.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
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

// The horizontal pass's results live in a plain buffer of the clipped area
// (only the area is ever read back), so a blur allocates no tiles of its own.
template <class TKernel, class TTile>
bool Blur(const TFilterArea* area, TTile* src, TTile* dst, double sigma) {
  using Pixel = decltype(src->GetPixel(0, 0));
  if (!area || !src || !dst || !(sigma > 0.0) || !std::isfinite(sigma)) return true;
  const std::vector<std::int32_t> weights = BuildWeights(sigma);
  const CImageTile8* mask = area->mask;
  const std::int64_t ax = area->area.x, ay = area->area.y;
  const int x0 = static_cast<int>(std::max<std::int64_t>(ax, 0));
  const int x1 = static_cast<int>(std::min<std::int64_t>(ax + area->area.width, src->GetWidth()));
  const int y0 = static_cast<int>(std::max<std::int64_t>(ay, 0));
  const int y1 = static_cast<int>(std::min<std::int64_t>(ay + area->area.height, src->GetHeight()));
  if (x0 >= x1 || y0 >= y1) return true;
  const int w = x1 - x0, h = y1 - y0;
  const double aw = std::max(area->area.width, 1), ah = std::max(area->area.height, 1);
  std::vector<Pixel> temp, line;
  std::vector<unsigned> masks;
  try {
    temp.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Pixel{});
    line.assign(static_cast<std::size_t>(std::max(w, h)), Pixel{});
    masks.assign(mask ? static_cast<std::size_t>(std::max(w, h)) : 0, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const auto at = [&](int x, int y) -> Pixel& { return temp[static_cast<std::size_t>(y - y0) * w + (x - x0)]; };
  const auto readMask = [&](std::int64_t x, std::int64_t y) {
    return MaskAt(mask, x + area->offsetX, y + area->offsetY);
  };

  // Rows: source -> temp. A row all 0 in the area stays 0.
  for (int y = y0; y < y1; ++y) {
    bool any = false;
    for (int x = x0; x < x1; ++x) {
      const Pixel p = src->GetPixel(x, y);
      line[static_cast<std::size_t>(x - x0)] = p;
      any |= p != 0;
    }
    if (!any) continue;
    if (mask) {
      for (int x = x0; x < x1; ++x) masks[static_cast<std::size_t>(x - x0)] = readMask(x, y);
    }
    for (int x = x0; x < x1; ++x) {
      Pixel v = TKernel::Result(line, x0, x1, x, weights, mask ? &masks : nullptr);
      if (mask) v = TKernel::Blend(line[static_cast<std::size_t>(x - x0)], v, masks[static_cast<std::size_t>(x - x0)]);
      at(x, y) = v;
    }
    if (area->progress) ReportProgressPercent(area->progress, (y - ay) / ah * 50.0);
  }
  // With a mask the destination takes the rows' results (and the source
  // outside the area) before the columns are blended into it.
  if (mask) {
    if (dst != src && !dst->Assign(*src)) return false;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) dst->SetPixel(x, y, at(x, y));
    }
  }
  // Columns: temp -> destination. A column all 0 in the area is left alone.
  for (int x = x0; x < x1; ++x) {
    bool any = false;
    for (int y = y0; y < y1; ++y) {
      const Pixel p = at(x, y);
      line[static_cast<std::size_t>(y - y0)] = p;
      any |= p != 0;
    }
    if (!any) continue;
    if (mask) {
      for (int y = y0; y < y1; ++y) masks[static_cast<std::size_t>(y - y0)] = readMask(x, y);
    }
    for (int y = y0; y < y1; ++y) {
      Pixel v = TKernel::Result(line, y0, y1, y, weights, mask ? &masks : nullptr);
      if (mask) v = TKernel::Blend(line[static_cast<std::size_t>(y - y0)], v, masks[static_cast<std::size_t>(y - y0)]);
      dst->SetPixel(x, y, v);
    }
    if (area->progress) ReportProgressPercent(area->progress, 50.0 + (x - ax) / aw * 50.0);
  }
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
