// The colour adjustment kernels over the shared filter tile walk, and their tables.
//
// Pixels: 32-bit words 0xAARRGGBB (bytes B, G, R, A), not premultiplied; the
// kernels write B, G, R and keep A. 8-bit values are ink amounts. "/"
// truncates toward zero; the table builders compute in doubles and truncate.
#include "image/ColorAdjust.h"

#include "core/CpuFeatures.h"
#include "core/MathUtil.h"
#include "image/CImageTile.h"
#include "image/internal/BlendFormulas.h"
#include "image/internal/FilterTileWalk.h"
#include "image/internal/HsvInt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tesk {
namespace {

using internal::kFilterEdge;

// A table entry from a double: truncated, held within 0 .. 255 (not-a-number gives 0).
std::uint8_t TruncatedByte(double x) { return static_cast<std::uint8_t>(std::clamp(TruncateToInt32(x), 0, 255)); }

const std::uint8_t* PixelBytes(const std::uint32_t& pixel) { return reinterpret_cast<const std::uint8_t*>(&pixel); }

// The mask mix of every 32-bit kernel but the greyscale ones: BlendPixelNormal.
struct TNormalMix32 {
  static std::uint32_t Mix(std::uint32_t old, std::uint32_t changed, unsigned m) {
    return internal::NormalPx(old, changed, m);
  }
};

struct TLut32 : TNormalMix32 {
  const std::uint8_t* r;
  const std::uint8_t* g;
  const std::uint8_t* b;
  void Apply(std::uint32_t* row) const {
    const std::uint8_t* __restrict tr = r;
    const std::uint8_t* __restrict tg = g;
    const std::uint8_t* __restrict tb = b;
    for (int i = 0; i < kFilterEdge; ++i) {
      const std::uint32_t w = row[i];
      row[i] = (w & internal::kAlphaMask) | std::uint32_t{tr[w >> 16 & 0xFFu]} << 16 |
               std::uint32_t{tg[w >> 8 & 0xFFu]} << 8 | tb[w & 0xFFu];
    }
  }
};

struct TLut8 {
  const std::uint8_t* table;
  // In place: four look-ups, then their four stores. The plain loop is
  // vectorised into byte inserts (SSE2 has no gather), measured 1.4 times
  // slower here, and a store between look-ups holds up the next (it may
  // alias the table).
  void Apply(std::uint8_t* row) const {
    const std::uint8_t* __restrict t = table;
    for (int i = 0; i < kFilterEdge; i += 4) {
      const std::uint8_t a = t[row[i]], b = t[row[i + 1]], c = t[row[i + 2]], d = t[row[i + 3]];
      row[i] = a;
      row[i + 1] = b;
      row[i + 2] = c;
      row[i + 3] = d;
    }
  }
  // Into the mask paths' row: the vectorised plain loop, whose 16-byte
  // stores the mix loop reads back at once (byte stores would make each of
  // its 16-byte loads wait for them).
  void ApplyTo(const std::uint8_t* __restrict row, std::uint8_t* __restrict changed) const {
    const std::uint8_t* __restrict t = table;
    for (int i = 0; i < kFilterEdge; ++i) changed[i] = t[row[i]];
  }
  static std::uint8_t Mix(std::uint8_t old, std::uint8_t changed, unsigned m) {
    return static_cast<std::uint8_t>(internal::Pixel8(old, changed, m));
  }
};

struct THsv32 : TNormalMix32 {
  std::int32_t dh;  // tenths of a degree, 0 .. 3599
  std::int32_t fs;  // thousandths
  std::int32_t fv;
  void Apply(std::uint32_t* row) const {
    for (int i = 0; i < kFilterEdge; ++i) row[i] = Pixel(row[i]);
  }
  // RgbToHsvInt, the shift and factors, HsvToRgbInt.
  std::uint32_t Pixel(std::uint32_t c) const {
    internal::THsvInt hsv = internal::RgbToHsvIntOf(c);
    if (hsv.h != -1) {
      hsv.h += dh;
      if (hsv.h >= 3600) hsv.h -= 3600;
    }
    hsv.s = std::min(1000, hsv.s * fs / 1000);
    hsv.v = std::min(255, hsv.v * fv / 1000);
    return internal::HsvIntToRgbOf<std::uint32_t>(hsv.h, hsv.s, hsv.v, c);
  }
};

struct TBalance32 : TNormalMix32 {
  struct TPush {
    std::uint32_t colour;
    unsigned value;
  };
  std::array<TPush, 6> pushes{};
  int count = 0;
  std::int32_t mode = 0;
  void Apply(std::uint32_t* row) const {
    for (int i = 0; i < kFilterEdge; ++i) row[i] = Pixel(row[i]);
  }
  std::uint32_t Pixel(std::uint32_t c) const {
    if (internal::Alpha(c) == 0) return c;
    const int l = GetLightness(PixelBytes(c));
    if (l < 2 || l > 253) return c;
    const unsigned w = 128 - static_cast<unsigned>(std::abs(l - 128));
    for (int k = 0; k < count; ++k) {
      const unsigned a = (w * pushes[k].value) >> 9;
      const std::uint32_t s = pushes[k].colour;
      c = mode == 1   ? internal::AddPx<false>(c, s, a)
          : mode == 2 ? internal::SubtractPx<false>(c, s, a)
                      : internal::NormalPx(c, s, a);
    }
    return c;
  }
};

// The greyscale kernels' own mix: (c (255 - m) + grey m) / 255 per channel.
template <bool kAverage>
struct TMono32 {
  void Apply(std::uint32_t* row) const {
    for (int i = 0; i < kFilterEdge; ++i) {
      const std::uint32_t c = row[i];
      const auto grey = static_cast<std::uint32_t>(kAverage ? GetAverageGray(PixelBytes(c)) : GetGray(PixelBytes(c)));
      row[i] = internal::Alpha(c) == 0 ? c : (c & internal::kAlphaMask) | grey * 0x010101u;
    }
  }
  static std::uint32_t Mix(std::uint32_t old, std::uint32_t changed, unsigned m) {
    return internal::ColorPx(old, changed, m);
  }
};

}  // namespace

void MakeLevelTable(std::uint8_t table[256], const TLevelParam& p) {
  const double low = p.inLow, high = p.inHigh, outLow = p.outLow, outHigh = p.outHigh;
  for (int i = 0; i < 256; ++i) {
    if (p.inHigh == p.inLow) {
      table[i] = TruncatedByte(i < p.inLow ? outLow : outHigh);
      continue;
    }
    double x = std::min(std::max<double>(i, low), high);
    x = std::pow((x - low) / (high - low), 1.0 / p.gamma);
    table[i] = TruncatedByte(outLow + (outHigh - outLow) * x);
  }
}

void MakePosterTable(std::uint8_t table[256], int steps) {
  const int n = std::clamp(steps, 2, 256);
  const double a = 255.0 / n, b = 255.0 / (n - 1);
  for (int i = 0; i < 256; ++i) table[i] = TruncatedByte(std::min(255.0, std::trunc(i / a) * b));
}

void MakeChannelTable(std::uint8_t table[256], int percent) {
  for (int i = 0; i < 256; ++i) {
    table[i] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(std::int64_t{i} * percent / 100, 0, 255));
  }
}

void MakeCurveTable(std::uint8_t table[256], const double curve[256]) {
  for (int i = 0; i < 256; ++i) table[i] = TruncatedByte(curve[i]);
}

void ApplyLut32(const TFilterArea& area, CImageTile32& image, const std::uint8_t tableR[256],
                const std::uint8_t tableG[256], const std::uint8_t tableB[256]) {
  TLut32 kernel;
  kernel.r = tableR;
  kernel.g = tableG;
  kernel.b = tableB;
  internal::WalkFilterTiles(area, image, kernel);
}

void ApplyLut8(const TFilterArea& area, CImageTile8& image, const std::uint8_t table[256]) {
  internal::WalkFilterTiles(area, image, TLut8{table}, table[0] != 0);
}

void FilterLevel32(const TFilterArea& area, CImageTile32& image, const TLevelParam& red, const TLevelParam& green,
                   const TLevelParam& blue) {
  std::uint8_t r[256], g[256], b[256];
  MakeLevelTable(r, red);
  MakeLevelTable(g, green);
  MakeLevelTable(b, blue);
  ApplyLut32(area, image, r, g, b);
}

void FilterLevel8(const TFilterArea& area, CImageTile8& image, const TLevelParam& param) {
  std::uint8_t table[256];
  MakeLevelTable(table, param);
  ApplyLut8(area, image, table);
}

void FilterPoster32(const TFilterArea& area, CImageTile32& image, int steps) {
  std::uint8_t table[256];
  MakePosterTable(table, steps);
  ApplyLut32(area, image, table, table, table);
}

void FilterPoster8(const TFilterArea& area, CImageTile8& image, int steps) {
  std::uint8_t table[256];
  MakePosterTable(table, steps);
  ApplyLut8(area, image, table);
}

void FilterChannel32(const TFilterArea& area, CImageTile32& image, int red, int green, int blue) {
  std::uint8_t r[256], g[256], b[256];
  MakeChannelTable(r, red);
  MakeChannelTable(g, green);
  MakeChannelTable(b, blue);
  ApplyLut32(area, image, r, g, b);
}

void FilterToneCurve32(const TFilterArea& area, CImageTile32& image, const double red[256], const double green[256],
                       const double blue[256]) {
  std::uint8_t r[256], g[256], b[256];
  MakeCurveTable(r, red);
  MakeCurveTable(g, green);
  MakeCurveTable(b, blue);
  ApplyLut32(area, image, r, g, b);
}

void FilterToneCurve8(const TFilterArea& area, CImageTile8& image, const double curve[256]) {
  std::uint8_t table[256];
  MakeCurveTable(table, curve);
  ApplyLut8(area, image, table);
}

void FilterHSV32(const TFilterArea& area, CImageTile32& image, double hue, double saturation, double value) {
  // A shift of 360 degrees or more comes round to the same hues; factors are
  // held where the products cannot overflow.
  constexpr std::int32_t kMaxFactor = 1000000;
  THsv32 kernel;
  kernel.dh = (TruncateToInt32(hue * 10.0) % 3600 + 3600) % 3600;
  kernel.fs = std::clamp(TruncateToInt32(saturation * 1000.0), 0, kMaxFactor);
  kernel.fv = std::clamp(TruncateToInt32(value * 1000.0), 0, kMaxFactor);
  internal::WalkFilterTiles(area, image, kernel);
}

void FilterColorBalance32(const TFilterArea& area, CImageTile32& image, TColorBalanceParam param) {
  TBalance32 kernel;
  kernel.mode = param.mode;
  const TBalance32::TPush pushes[] = {{0xFFFF0000u, static_cast<unsigned>(std::clamp(param.red, 0, 255))},
                                      {0xFFFFFF00u, static_cast<unsigned>(std::clamp(param.yellow, 0, 255))},
                                      {0xFF00FF00u, static_cast<unsigned>(std::clamp(param.green, 0, 255))},
                                      {0xFF00FFFFu, static_cast<unsigned>(std::clamp(param.cyan, 0, 255))},
                                      {0xFF0000FFu, static_cast<unsigned>(std::clamp(param.blue, 0, 255))},
                                      {0xFFFF00FFu, static_cast<unsigned>(std::clamp(param.magenta, 0, 255))}};
  for (const TBalance32::TPush& push : pushes) {
    if (push.value > 0) kernel.pushes[static_cast<std::size_t>(kernel.count++)] = push;
  }
  internal::WalkFilterTiles(area, image, kernel);
}

void FilterMonoLuminance32(const TFilterArea& area, CImageTile32& image) {
  internal::WalkFilterTiles(area, image, TMono32<false>{});
}

void FilterMonoAverage32(const TFilterArea& area, CImageTile32& image) {
  internal::WalkFilterTiles(area, image, TMono32<true>{});
}

void HomogenizeInk8(const TFilterArea& area, CImageTile8& image, std::uint8_t ink) {
  std::uint8_t table[256];
  std::fill_n(table, 256, ink);
  table[0] = 0;
  ApplyLut8(area, image, table);
}

}  // namespace tesk
