// Round dabs: the falloff table, the range limits, every pixel's opacity
// against a per-pixel reference of the rules (corners, sub-samples, falloff,
// mask), the blends at each depth, patterns, the noise screen, and the 1-bit
// discs with their exact spans and mask threshold.
#include "brush/RoundDab.h"

#include "core/MathUtil.h"
#include "image/CBltTable.h"
#include "image/CDither.h"
#include "image/CImageTile.h"
#include "image/kernels/PixelKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

std::vector<std::int32_t> Head(const std::vector<std::int32_t>& t, std::size_t n) {
  return {t.begin(), t.begin() + static_cast<std::ptrdiff_t>(std::min(n, t.size()))};
}

TEST(BuildDabFalloff, GaussianEntriesAtQuarterPixels) {
  const std::vector<std::int32_t> soft = BuildDabFalloff(2.0, 255, 1.0);
  ASSERT_EQ(soft.size(), 28u);
  EXPECT_EQ(Head(soft, 10), (std::vector<std::int32_t>{255, 234, 181, 118, 65, 30, 11, 3, 1, 0}));
  for (std::size_t i = 10; i < soft.size(); ++i) EXPECT_EQ(soft[i], 0) << i;

  const std::vector<std::int32_t> hard = BuildDabFalloff(2.0, 255, 4.0);
  ASSERT_EQ(hard.size(), 28u);
  EXPECT_EQ(Head(hard, 10), (std::vector<std::int32_t>{255, 254, 254, 254, 249, 224, 147, 39, 1, 0}));

  EXPECT_EQ(BuildDabFalloff(2.0, 255, 0.5), soft) << "hardness below 1 counts as 1";
  EXPECT_EQ(BuildDabFalloff(2.0, 255, std::nan("")), soft) << "and so does not-a-number";
  EXPECT_EQ(BuildDabFalloff(7.0, 200, 150.0), BuildDabFalloff(7.0, 200, 100.0));
  EXPECT_EQ(BuildDabFalloff(0.3, 255, 1.0).size(), 21u) << "trunc(4 (r + 5)), with a step of 1 below r = 0.5";
  EXPECT_EQ(Head(BuildDabFalloff(0.3, 255, 1.0), 3), (std::vector<std::int32_t>{255, 1, 0})) << "d = i / 1";
  EXPECT_EQ(BuildDabFalloff(10.0, 100, 1.0)[0], 100) << "the centre gets the opacity";
  EXPECT_TRUE(BuildDabFalloff(0.0, 255, 1.0).empty());
  EXPECT_TRUE(BuildDabFalloff(500.5, 255, 1.0).empty());
  EXPECT_EQ(BuildDabFalloff(500.0, 255, 1.0).size(), 2020u);
}

// --- A per-pixel reference of the dab rules, written from them directly ---

struct TDabSpec {
  double x = 0, y = 0, r = 1;
  int opacity = 255;
  bool soft = false;
  double hardness = 1.0;
  bool antiAlias = true;
  TDabSampling sampling;
};

// The opacity that pixel (px, py) gets, before mask, noise and blend: -1
// when skipped. partial reports whether the sub-samples decided it.
int ReferenceOpacity(const TDabSpec& d, int px, int py, bool softAlwaysFull, bool* partialOut = nullptr,
                     int* scoreOut = nullptr) {
  const bool small = d.r <= 3.0;
  const int cx = static_cast<int>(std::trunc(d.x)), cy = static_cast<int>(std::trunc(d.y));
  int a = d.opacity;
  bool partial = false;
  if (d.soft) {
    const std::int64_t limit = static_cast<std::int64_t>(std::trunc((d.r + 1.0) * 256.0)) * 256;
    const std::uint32_t dist = GetBltTable().Distance(std::abs(px - cx), std::abs(py - cy));
    if (dist > limit) return -1;
    a = BuildDabFalloff(d.r, static_cast<std::uint8_t>(d.opacity), d.hardness)[dist >> 14];
    if (a == 0) return -1;
    partial = small && !softAlwaysFull;
  } else if (small) {
    partial = true;
  } else {
    const std::int64_t R32 = static_cast<std::int64_t>(std::trunc(32 * d.r));
    const std::int64_t X32 = static_cast<std::int64_t>(std::trunc(32 * d.x));
    const std::int64_t Y32 = static_cast<std::int64_t>(std::trunc(32 * d.y));
    const std::int64_t in = d.r > 2 ? static_cast<std::int64_t>(std::trunc(32 * (d.r - 2))) : 0;
    const std::int64_t dx = 32 * px - X32, dy = 32 * py - Y32;
    if (dx * dx + dy * dy >= in * in) {
      int corners = 0;
      for (const std::int64_t ox : {0, 32}) {
        for (const std::int64_t oy : {0, 32}) corners += (dx + ox) * (dx + ox) + (dy + oy) * (dy + oy) < R32 * R32;
      }
      if (corners == 0) return -1;
      partial = corners < 4;
    }
  }
  int k = 255;
  if (partial) {
    const int n = d.sampling.grid, sx = d.sampling.stepX, sy = d.sampling.stepY;
    const std::int64_t Rn = static_cast<std::int64_t>(std::trunc(n * d.r));
    const std::int64_t Xn = static_cast<std::int64_t>(std::trunc(n * d.x));
    const std::int64_t Yn = static_cast<std::int64_t>(std::trunc(n * d.y));
    int inside = 0, count = 0;
    for (int j = 0; j < n; j += sy) {
      for (int i = 0; i < n; i += sx) {
        const std::int64_t u = std::int64_t{px} * n + i - Xn, v = std::int64_t{py} * n + j - Yn;
        inside += u * u + v * v < Rn * Rn;
        ++count;
      }
    }
    k = inside * 255 / count;
  }
  if (partialOut) *partialOut = partial;
  if (scoreOut) *scoreOut = k;
  return a;
}

// The reference opacity after the edge score (32-bit and 8-bit rules).
int ReferenceScaled(const TDabSpec& d, int px, int py, int mask = 255, bool masked = false) {
  bool partial = false;
  int k = 255;
  int a = ReferenceOpacity(d, px, py, false, &partial, &k);
  if (a < 0) return -1;
  if (masked) {
    if (mask == 0) return -1;
    a = ((a + 1) * mask) >> 8;
  }
  if (partial) {
    if (!d.antiAlias) {
      if (k < 128) return -1;
      k = 255;
    }
    a = k * a / 255;
  }
  return a;
}

// The dab's record for a depth (TBltParam32 or TBltParam8).
template <class TParams>
TParams ParamsFor(const TDabSpec& d, decltype(TParams::color) value) {
  TParams p;
  p.color = value;
  p.opacity = static_cast<std::uint8_t>(d.opacity);
  p.softEdge = d.soft;
  p.softExponent = d.hardness;
  p.antiAlias = d.antiAlias;
  p.sampling = d.sampling;
  return p;
}
TBltParam32 Params32(const TDabSpec& d, std::uint32_t colour) { return ParamsFor<TBltParam32>(d, colour); }
TBltParam8 Params8(const TDabSpec& d, std::uint8_t value) { return ParamsFor<TBltParam8>(d, value); }

std::vector<TDabSpec> RandomDabs(std::uint32_t seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> pos(20.0, 110.0), unit(0.0, 1.0);
  // The brush's grids (the pen's by direction of travel among them), a step
  // past the grid, steps either side of 128 (the widest the vector score
  // divides by), and a grid whose rows fill no whole vector.
  const TDabSampling grids[] = {{5, 1, 1},   {9, 1, 1},   {4, 1, 1},     {25, 5, 1},      {16, 4, 1},
                                {11, 1, 1},  {6, 2, 3},   {25, 1, 5},    {16, 1, 4},      {7, 9, 2},
                                {3, 1, 1},   {2, 1, 2},   {256, 128, 37}, {200, 129, 41}, {255, 3, 97}};
  std::vector<TDabSpec> dabs;
  for (int i = 0; i < count; ++i) {
    TDabSpec d;
    d.x = pos(rng);
    d.y = pos(rng);
    // Radii across the small (<= 3), inner-circle (> 2) and large cases.
    d.r = i % 3 == 0 ? 0.2 + 2.8 * unit(rng) : 3.0 + 22.0 * unit(rng);
    d.opacity = i % 4 == 0 ? 255 : 1 + static_cast<int>(254 * unit(rng));
    d.soft = i % 5 == 1;
    d.hardness = 1.0 + 6.0 * unit(rng);
    d.antiAlias = i % 7 != 3;
    d.sampling = grids[i % std::size(grids)];
    dabs.push_back(d);
  }
  return dabs;
}

struct TTiled32 {
  CImageTile32 image;
  explicit TTiled32(int w = 140, int h = 140) { image.Resize(w, h); }
};

TEST(DrawDab32, EveryPixelFollowsTheCoverageRules) {
  // Onto transparent pixels with an opaque colour, the stored alpha is the
  // pixel's opacity a, so the whole disc is checked pixel by pixel.
  const std::uint32_t colour = 0xFF3366CCu;
  const std::vector<TDabSpec> dabs = RandomDabs(11, 60);
  ASSERT_FALSE(dabs.empty());
  for (const TDabSpec& d : dabs) {
    SCOPED_TRACE(::testing::Message() << "x " << d.x << " y " << d.y << " r " << d.r << " op " << d.opacity
                                    << (d.soft ? " soft" : " hard") << " grid " << d.sampling.grid << "/"
                                    << d.sampling.stepX << "/" << d.sampling.stepY << " aa " << d.antiAlias);
    TTiled32 t;
    ASSERT_TRUE(DrawDab32(t.image, nullptr, 0, 0, d.x, d.y, d.r, Params32(d, colour)));
    int mismatches = 0;
    for (int py = 0; py < 140 && mismatches < 3; ++py) {
      for (int px = 0; px < 140 && mismatches < 3; ++px) {
        const int a = ReferenceScaled(d, px, py);
        const std::uint32_t expect = a <= 0 ? 0u : a == 255 ? colour : (colour & 0xFFFFFFu) | std::uint32_t(a) << 24;
        const std::uint32_t got = t.image.GetPixel(px, py);
        if (got != expect) {
          ++mismatches;
          ADD_FAILURE() << "pixel " << px << "," << py << " got " << std::hex << got << " expected " << expect;
        }
      }
    }
  }
}

// One dab of colour 0xFF3366CC onto an empty side x side layer, checked
// pixel by pixel against the rules (see EveryPixelFollowsTheCoverageRules).
void ExpectDabFollowsTheRules(const TDabSpec& d, int side) {
  const std::uint32_t colour = 0xFF3366CCu;
  TTiled32 t(side, side);
  ASSERT_TRUE(DrawDab32(t.image, nullptr, 0, 0, d.x, d.y, d.r, Params32(d, colour)));
  int mismatches = 0;
  for (int py = 0; py < side && mismatches < 3; ++py) {
    for (int px = 0; px < side && mismatches < 3; ++px) {
      const int a = ReferenceScaled(d, px, py);
      const std::uint32_t expect = a <= 0 ? 0u : a == 255 ? colour : (colour & 0xFFFFFFu) | std::uint32_t(a) << 24;
      if (t.image.GetPixel(px, py) != expect) {
        ++mismatches;
        ADD_FAILURE() << "pixel " << px << "," << py << " got " << std::hex << t.image.GetPixel(px, py) << " expected "
                      << expect;
      }
    }
  }
}

// Dabs in a row that share their radius, their sub-sample radius trunc(n r)
// or neither, each onto an empty layer: the halves of the sample rows that a
// disc keeps from the one before (from rn 4000 up, where they are not found
// four at a time) must be those of its own radius.
TEST(DrawDab32, DabsInARowEachFollowTheCoverageRules) {
  struct TDab {
    double r;
    TDabSampling grid;
  };
  const TDab run[] = {
      {10.0, {4, 1, 1}},  {10.0, {5, 1, 1}},   // one radius, rn 40 then 50
      {8.0, {5, 1, 1}},   {10.0, {4, 1, 1}},   // rn 40 from r 8 and from r 10
      {10.3, {4, 1, 1}},  {10.2, {4, 1, 1}},   // r32 apart, rn 41 and 40
      {7.9, {25, 5, 1}},  {7.95, {25, 1, 5}},  // the pen's grids, rn 197 and 198
      {12.0, {16, 4, 1}}, {12.0, {16, 4, 1}},
      {300.0, {16, 1, 1}}, {300.0, {17, 1, 1}},   // one radius, rn 4800 then 5100
      {282.36, {17, 1, 1}}, {300.0, {16, 4, 1}},  // rn 4800 from r 282.36 and from r 300
  };
  ASSERT_GT(std::size(run), 1u);
  for (std::size_t i = 0; i < std::size(run); ++i) {
    TDabSpec d;
    const int side = run[i].r < 100 ? 140 : 660;
    d.x = side / 2 - 9.63 + static_cast<double>(i) * 0.11;
    d.y = side / 2 - 11.39;
    d.r = run[i].r;
    d.sampling = run[i].grid;
    SCOPED_TRACE(::testing::Message() << "dab " << i << " r " << d.r << " grid " << d.sampling.grid);
    ExpectDabFollowsTheRules(d, side);
  }
}

// Discs whose sub-sample radius trunc(n r) reaches 4000, where the rows'
// roots stop being found four at a time in floats, just past it, and past
// 4096, where rn^2 no longer fits a float's integers.
TEST(DrawDab32, LargeDiscsFollowTheCoverageRules) {
  struct TCase {
    double r;
    TDabSampling grid;
  };
  const TCase cases[] = {{249.99, {16, 1, 1}}, {250.0, {16, 4, 1}}, {159.99, {25, 5, 1}},
                         {160.0, {25, 1, 5}},  {251.0, {16, 1, 1}}, {299.7, {16, 1, 1}}};
  ASSERT_GT(std::size(cases), 0u);
  for (const TCase& c : cases) {
    TDabSpec d;
    d.x = 310.37;
    d.y = 309.61;
    d.r = c.r;
    d.sampling = c.grid;
    SCOPED_TRACE(::testing::Message() << "r " << d.r << " grid " << d.sampling.grid << "/" << d.sampling.stepX);
    ExpectDabFollowsTheRules(d, 620);
  }
}

TEST(DrawDab32, RangeLimits) {
  struct TCase {
    double r;
    bool drawn;
  };
  for (const TCase c : {TCase{0.0, false}, TCase{-1.0, false}, TCase{500.5, false}, TCase{500.0, true},
                        TCase{0.01, true}}) {
    SCOPED_TRACE(c.r);
    TTiled32 t(256, 256);
    TBltParam32 p;
    p.color = 0xFF000000u;
    EXPECT_EQ(DrawDab32(t.image, nullptr, 0, 0, 100.5, 100.5, c.r, p), c.drawn);
    EXPECT_EQ(t.image.CountTiles() > 0, c.drawn && c.r > 1.0);
  }
  TTiled32 t;
  TBltParam32 p;
  EXPECT_FALSE(DrawDab32(t.image, nullptr, 0, 0, std::nan(""), 10.0, 5.0, p)) << "a script's NaN";
  EXPECT_FALSE(DrawDab32(t.image, nullptr, 0, 0, 10.0, INFINITY, 5.0, p));
  EXPECT_FALSE(DrawDab32(t.image, nullptr, 0, 0, -20.0, 10.0, 5.0, p)) << "box left of the image";
  EXPECT_FALSE(DrawDab32(t.image, nullptr, 0, 0, 1e12, 10.0, 5.0, p));
  EXPECT_EQ(t.image.CountTiles(), 0);
}

TEST(DrawDab32, SoftDabLeavesPixelsBeyondItsRadiusPlusOne) {
  TTiled32 t;
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 140; ++x) t.image.SetPixel(x, y, 0xFF808080u);
  }
  TDabSpec d;
  d.x = 60.3;
  d.y = 70.8;
  d.r = 10.0;
  d.soft = true;
  ASSERT_TRUE(DrawDab32(t.image, nullptr, 0, 0, d.x, d.y, d.r, Params32(d, 0xFF000000u)));
  int changed = 0;
  for (int py = 0; py < 140; ++py) {
    for (int px = 0; px < 140; ++px) {
      const double dist = std::hypot(px - 60, py - 70);
      const bool same = t.image.GetPixel(px, py) == 0xFF808080u;
      changed += !same;
      if (dist > 11.0) {
        EXPECT_TRUE(same) << px << "," << py;
      }
    }
  }
  EXPECT_GT(changed, 200);
  EXPECT_EQ(t.image.GetPixel(60, 70), 0xFF000000u) << "full opacity at the centre";
}

// Seeded dabs drawn one over another on a 140 x 140 layer that starts as
// runs of a few equal pixels (left half) and noise (right half): each pixel
// must end as its own start value blended dab by dab at the reference
// opacities, whatever its neighbours were. start(rng, px, py) gives the
// start, draw(image, dab, i) draws dab i, blend(value, i, a) is the rule.
template <class TTiles, class TStart, class TDraw, class TBlend>
void ExpectEachPixelBlendedOnItsOwn(std::uint32_t seed, TStart&& start, TDraw&& draw, TBlend&& blend) {
  std::mt19937 rng(seed);
  const std::vector<TDabSpec> dabs = RandomDabs(seed, 90);
  TTiles image;
  ASSERT_TRUE(image.Resize(140, 140));
  std::vector<decltype(image.GetPixel(0, 0))> expect(140 * 140);
  for (int py = 0; py < 140; ++py) {
    for (int px = 0; px < 140; ++px) {
      image.SetPixel(px, py, start(rng, px, py));
      expect[static_cast<std::size_t>(py * 140 + px)] = image.GetPixel(px, py);
    }
  }
  for (std::size_t i = 0; i < dabs.size(); ++i) {
    const TDabSpec& d = dabs[i];
    ASSERT_TRUE(draw(image, d, i));
    for (int py = 0; py < 140; ++py) {
      for (int px = 0; px < 140; ++px) {
        const int a = ReferenceScaled(d, px, py);
        auto& e = expect[static_cast<std::size_t>(py * 140 + px)];
        if (a > 0) e = blend(e, i, static_cast<unsigned>(a));
      }
    }
  }
  int mismatches = 0;
  for (int py = 0; py < 140 && mismatches < 3; ++py) {
    for (int px = 0; px < 140 && mismatches < 3; ++px) {
      const auto e = expect[static_cast<std::size_t>(py * 140 + px)];
      if (image.GetPixel(px, py) == e) continue;
      ++mismatches;
      ADD_FAILURE() << "seed " << seed << " pixel " << px << "," << py << std::hex << " got "
                    << +image.GetPixel(px, py) << " expected " << +e;
    }
  }
}

// The 32-bit blends of AlphaArithmetic, written from their rules.
std::uint32_t ReferenceOver(std::uint32_t d, std::uint32_t c, unsigned a, bool over) {
  if (!over) {
    BlendPixelNormal(&d, &c, static_cast<std::uint8_t>(a));
    return d;
  }
  const unsigned da = d >> 24, ca = c >> 24;
  if (da == 0) return a == 255 ? c : (c & 0x00FFFFFFu) | (ca * a / 255) << 24;
  if (ca == 255 && a == 255) return c;
  if (da == 255) {
    BlendPixelOverOpaqueRounded(&d, &c, static_cast<std::uint8_t>(a));
  } else {
    BlendPixelOver(&d, &c, static_cast<std::uint8_t>(a));
  }
  return d;
}

TEST(DrawDab32, OverlappingDabsBlendEachPixelFromItsOwnValue) {
  const std::uint32_t runs[] = {0u, 0xFF102030u, 0xFE405060u, 0x80FF00FFu, 0x00123456u};
  const auto colour = [](std::size_t i) {
    const std::uint32_t ramp = 0xFF000000u | (static_cast<std::uint32_t>(i) * 0x10203u);
    return i % 3 == 0 ? 0xFF3366CCu : i % 3 == 1 ? 0x90C03010u : ramp;
  };
  for (const bool over : {true, false}) {
    ExpectEachPixelBlendedOnItsOwn<CImageTile32>(
        over ? 77 : 78,
        [&](std::mt19937& rng, int px, int py) {
          return px < 70 ? runs[(px / 7 + py / 3) % 5] : static_cast<std::uint32_t>(rng());
        },
        [&](CImageTile32& image, const TDabSpec& d, std::size_t i) {
          TBltParam32 p = Params32(d, colour(i));
          p.composeOver = over;
          return DrawDab32(image, nullptr, 0, 0, d.x, d.y, d.r, p);
        },
        [&](std::uint32_t e, std::size_t i, unsigned a) { return ReferenceOver(e, colour(i), a, over); });
  }
}

TEST(DrawDab8, OverlappingDabsLayInkOnEachPixelFromItsOwnValue) {
  // Full pixels among the runs: raising only, the dabs must pass over them.
  const std::uint8_t runs[] = {255, 254, 0, 255, 128, 1};
  for (const bool raise : {true, false}) {
    ExpectEachPixelBlendedOnItsOwn<CImageTile8>(
        raise ? 91 : 92,
        [&](std::mt19937& rng, int px, int py) {
          return px < 70 ? runs[(px / 5 + py / 4) % 6] : static_cast<std::uint8_t>(rng());
        },
        [&](CImageTile8& image, const TDabSpec& d, std::size_t i) {
          TBltParam8 p = Params8(d, static_cast<std::uint8_t>(40 + i * 2));
          p.raiseOnly = raise;
          return DrawDab8(image, nullptr, 0, 0, d.x, d.y, d.r, p);
        },
        [&](std::uint8_t e, std::size_t i, unsigned a) {
          if (raise) return std::max<std::uint8_t>(e, static_cast<std::uint8_t>(a));
          const auto v = static_cast<std::uint8_t>(40 + i * 2);
          if (a == 255) return v;
          BlendPixel8(&e, &v, static_cast<std::uint8_t>(a));
          return e;
        });
  }
}

TEST(DrawDab32, AlphaArithmetic) {
  struct TCase {
    const char* what;
    std::uint32_t before, colour;
    int opacity;
    bool protect;
    std::uint32_t after;
  };
  const TCase cases[] = {
      {"transparent takes the colour with alpha cA a / 255", 0x00000000u, 0xC8102030u, 128, false, 0x64102030u},
      {"transparent at full strength copies the colour", 0x00ABCDEFu, 0x80102030u, 255, false, 0x80102030u},
      {"opaque stays opaque, lerped by div255(cA a)", 0xFF000000u, 0xFFFFFFFFu, 128, false, 0xFF808080u},
      {"opaque colour at full strength replaces", 0x40112233u, 0xFF445566u, 255, false, 0xFF445566u},
      {"general over", 0x80FF0000u, 0x800000FFu, 255, false, 0xBF5400AAu},
      {"equal channels keep their value", 0x80FF2000u, 0x800020FFu, 255, false, 0xBF5420AAu},
      {"protect alpha keeps a transparent pixel transparent", 0x00000000u, 0xFFFFFFFFu, 200, true, 0x00C8C8C8u},
      {"protect alpha moves colour only", 0x80000000u, 0xFFFFFFFFu, 255, true, 0x80FFFFFFu},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTiled32 t;
    t.image.SetPixel(50, 50, c.before);
    TBltParam32 p;
    p.color = c.colour;
    p.opacity = static_cast<std::uint8_t>(c.opacity);
    p.composeOver = c.protect ? 0 : 1;
    ASSERT_TRUE(DrawDab32(t.image, nullptr, 0, 0, 50.5, 50.5, 8.0, p));
    EXPECT_EQ(t.image.GetPixel(50, 50), c.after) << std::hex << t.image.GetPixel(50, 50);
  }
}

TEST(DrawDab32, WithoutAntiAliasEveryDrawnPixelIsAtFullStrength) {
  for (const double r : {1.3, 2.7, 9.6}) {
    SCOPED_TRACE(r);
    TTiled32 t;
    TDabSpec d;
    d.x = 40.37;
    d.y = 41.9;
    d.r = r;
    d.antiAlias = false;
    ASSERT_TRUE(DrawDab32(t.image, nullptr, 0, 0, d.x, d.y, d.r, Params32(d, 0xFF000000u)));
    int drawn = 0;
    for (int py = 0; py < 80; ++py) {
      for (int px = 0; px < 80; ++px) {
        const std::uint32_t v = t.image.GetPixel(px, py);
        EXPECT_TRUE(v == 0 || v == 0xFF000000u) << px << "," << py;
        drawn += v != 0;
      }
    }
    EXPECT_GT(drawn, 0);
  }
}

// Masks as ASCII rows: '.' 0, '-' 100, '+' 128, '#' 255.
void PaintMask(CImageTile8& mask, int x0, int y0, const std::vector<std::string>& rows) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      const std::uint8_t v = c == '#' ? 255 : c == '+' ? 128 : c == '-' ? 100 : 0;
      mask.SetPixel(x0 + static_cast<int>(x), y0 + static_cast<int>(y), v);
    }
  }
}

TEST(DrawDab32, MaskScalesAndLimits) {
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(60, 60));
  // A canvas-sized mask; the layer lies at (-5, 3) on the canvas.
  PaintMask(mask, 10, 12, {"#####", "#-+.#", "#####"});
  const int ox = -5, oy = 3;
  TDabSpec d;
  d.x = 17.5;
  d.y = 10.0;
  d.r = 6.0;
  TTiled32 t;
  ASSERT_TRUE(DrawDab32(t.image, &mask, ox, oy, d.x, d.y, d.r, Params32(d, 0xFF000000u)));
  for (int py = 0; py < 30; ++py) {
    for (int px = 0; px < 30; ++px) {
      const int m = mask.GetPixel(px + ox, py + oy);
      const int a = ReferenceScaled(d, px, py, m, true);
      const std::uint32_t expect = a <= 0 ? 0u : a == 255 ? 0xFF000000u : std::uint32_t(a) << 24;
      EXPECT_EQ(t.image.GetPixel(px, py), expect) << px << "," << py;
    }
  }
  EXPECT_EQ(t.image.GetPixel(16, 10) >> 24, std::uint32_t((256 * 100) >> 8)) << "(a + 1) m >> 8";

  // Rows past the mask's last row, or a mask all zero under the dab: nothing.
  TTiled32 below;
  ASSERT_TRUE(DrawDab32(below.image, &mask, 0, 40, 20.0, 25.0, 8.0, TBltParam32{}));
  EXPECT_EQ(below.image.CountTiles(), 0);
  TTiled32 outside;
  ASSERT_TRUE(DrawDab32(outside.image, &mask, 0, 0, 100.0, 100.0, 20.0, TBltParam32{}));
  EXPECT_EQ(outside.image.CountTiles(), 0) << "a dab outside the selection allocates no tile";
}

TEST(DrawDab32, PatternsColourThePixelLastOneWinning) {
  CImage32 p32;
  CImage8 p8;
  CImage1 p1;
  ASSERT_TRUE(p32.Resize(2, 1));
  ASSERT_TRUE(p8.Resize(1, 2));
  ASSERT_TRUE(p1.Resize(2, 2));
  p32.SetPixel(0, 0, 0xFF112233u);
  p32.SetPixel(1, 0, 0x80445566u);
  p8.SetPixel(0, 0, 0);
  p8.SetPixel(0, 1, 200);
  p1.SetPixel(1, 0, true);
  struct TCase {
    const char* what;
    bool with32, with8, with1;
    std::uint32_t at00, at10, at01;
  };
  const TCase cases[] = {
      {"32-bit pattern", true, false, false, 0xFF112233u, 0x80445566u, 0xFF112233u},
      {"8-bit pattern keeps the colour's alpha", false, true, false, 0x10FFFFFFu, 0x10FFFFFFu, 0x10373737u},
      {"8-bit over 32-bit takes the pattern pixel's alpha", true, true, false, 0xFFFFFFFFu, 0x80FFFFFFu,
       0xFF373737u},
      {"1-bit pattern last", true, true, true, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTiled32 t;
    TBltParam32 p;
    p.color = 0x10000000u;
    p.colorPattern = c.with32 ? &p32 : nullptr;
    p.grayPattern = c.with8 ? &p8 : nullptr;
    p.bitPattern = c.with1 ? &p1 : nullptr;
    // Onto transparent pixels at full strength the pixel becomes the colour.
    ASSERT_TRUE(DrawDab32(t.image, nullptr, 0, 0, 20.0, 20.0, 10.0, p));
    EXPECT_EQ(t.image.GetPixel(20, 20), c.at00) << std::hex << t.image.GetPixel(20, 20);
    EXPECT_EQ(t.image.GetPixel(21, 20), c.at10);
    EXPECT_EQ(t.image.GetPixel(20, 21), c.at01);
  }
}

TEST(DrawDab32, NoiseScreenAtOpacityZeroDrawsOnlyWhereTheTexelIsZero) {
  BuildNoiseTexture();
  TTiled32 t(512, 512);
  TBltParam32 p;
  p.color = 0xFF000000u;
  p.opacity = 0;
  p.dither = 1;
  ASSERT_TRUE(DrawDab32(t.image, nullptr, 0, 0, 256.0, 256.0, 200.0, p));
  int zeros = 0;
  for (int py = 100; py < 400; ++py) {
    for (int px = 100; px < 400; ++px) {
      const bool inside = std::hypot(px + 0.5 - 256.0, py + 0.5 - 256.0) < 195.0;
      if (!inside) continue;
      const bool zero = GetNoiseTexel(px, py) == 0;
      zeros += zero;
      EXPECT_EQ(t.image.GetPixel(px, py), zero ? 0xFF000000u : 0u) << px << "," << py;
    }
  }
  EXPECT_GT(zeros, 0) << "the texture has zero texels inside the disc";
}

// The disc misses the pixel: skipped, or an edge pixel of no coverage (or
// below a half without anti-aliasing). A sliver the disc touches is its pixel
// even where its opacity rounds down to 0, and the noise screen may fill it
// as it fills any pixel of opacity 0.
bool DabMisses(const TDabSpec& d, int px, int py) {
  bool partial = false;
  int k = 255;
  if (ReferenceOpacity(d, px, py, false, &partial, &k) < 0) return true;
  return partial && (k == 0 || (!d.antiAlias && k < 128));
}

TEST(DrawDab32, NoiseScreenLeavesPixelsTheDabDoesNotCover) {
  // Small dabs walk pixels of their box that the disc misses (coverage 0);
  // the noise must not turn those into full-strength pixels where its texel
  // is 0, at either depth.
  BuildNoiseTexture();
  int small = 0, uncovered = 0;
  for (const TDabSpec& d : RandomDabs(31, 240)) {
    if (d.r > 3.0) continue;
    ++small;
    SCOPED_TRACE(::testing::Message() << "x " << d.x << " y " << d.y << " r " << d.r << " aa " << d.antiAlias);
    TTiled32 t;
    TBltParam32 p32 = Params32(d, 0xFF3366CCu);
    p32.dither = 1;
    DrawDab32(t.image, nullptr, 0, 0, d.x, d.y, d.r, p32);
    CImageTile8 t8;
    ASSERT_TRUE(t8.Resize(140, 140));
    TBltParam8 p8 = Params8(d, 255);
    p8.dither = 1;
    DrawDab8(t8, nullptr, 0, 0, d.x, d.y, d.r, p8);
    for (int py = 0; py < 140; ++py) {
      for (int px = 0; px < 140; ++px) {
        if (!DabMisses(d, px, py)) continue;
        uncovered += ReferenceOpacity(d, px, py, false) >= 0 && GetNoiseTexel(px, py) == 0;
        ASSERT_EQ(t.image.GetPixel(px, py), 0u) << px << "," << py;
        ASSERT_EQ(t8.GetPixel(px, py), 0) << px << "," << py;
      }
    }
  }
  EXPECT_GT(small, 20);
  EXPECT_GT(uncovered, 0) << "some uncovered pixels of a dab box have a zero texel";
}

TEST(DrawDab8, EveryPixelFollowsTheCoverageRules) {
  // Value 255 onto 0 in normal mode stores a itself.
  const std::vector<TDabSpec> dabs = RandomDabs(23, 30);
  for (const TDabSpec& d : dabs) {
    SCOPED_TRACE(::testing::Message() << "x " << d.x << " y " << d.y << " r " << d.r << (d.soft ? " soft" : ""));
    CImageTile8 t;
    ASSERT_TRUE(t.Resize(140, 140));
    ASSERT_TRUE(DrawDab8(t, nullptr, 0, 0, d.x, d.y, d.r, Params8(d, 255)));
    for (int py = 0; py < 140; ++py) {
      for (int px = 0; px < 140; ++px) {
        const int a = ReferenceScaled(d, px, py);
        ASSERT_EQ(t.GetPixel(px, py), a < 0 ? 0 : a) << px << "," << py;
      }
    }
  }
}

TEST(DrawDab8, InkArithmetic) {
  struct TCase {
    const char* what;
    std::uint8_t before, value, opacity;
    bool raise, unite;
    std::uint8_t after;
  };
  const TCase cases[] = {
      {"normal lerp, div255 rounding", 100, 200, 128, false, false, 150},
      {"full strength stores the value", 100, 20, 255, false, false, 20},
      {"raise only keeps the larger of pixel and strength", 100, 0, 150, true, false, 150},
      {"raise only never lowers", 200, 255, 150, true, false, 200},
      {"alpha union", 100, 200, 128, false, true, 161},
      {"alpha union of full ink", 77, 255, 255, false, true, 255},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImageTile8 t;
    ASSERT_TRUE(t.Resize(64, 64));
    t.SetPixel(30, 30, c.before);
    TBltParam8 p;
    p.color = c.value;
    p.opacity = c.opacity;
    p.raiseOnly = c.raise;
    p.accumulate = c.unite;
    ASSERT_TRUE(DrawDab8(t, nullptr, 0, 0, 30.5, 30.5, 6.0, p));
    EXPECT_EQ(t.GetPixel(30, 30), c.after);
  }
}

TEST(DrawDab8, PatternInk) {
  CImage32 p32;
  ASSERT_TRUE(p32.Resize(1, 1));
  p32.SetPixel(0, 0, 0x80000000u);  // black at half alpha: (255 - 0) x 128 / 255
  CImageTile8 t;
  ASSERT_TRUE(t.Resize(64, 64));
  TBltParam8 p;
  p.color = 9;
  p.colorPattern = &p32;
  ASSERT_TRUE(DrawDab8(t, nullptr, 0, 0, 30.5, 30.5, 6.0, p));
  EXPECT_EQ(t.GetPixel(30, 30), 128);
  CImage1 p1;
  ASSERT_TRUE(p1.Resize(1, 1));
  p1.SetPixel(0, 0, true);
  p.bitPattern = &p1;
  t.Clear();
  ASSERT_TRUE(DrawDab8(t, nullptr, 0, 0, 30.5, 30.5, 6.0, p));
  EXPECT_EQ(t.GetPixel(31, 30), 255);
}

// --- 1 bit ---

bool ReferenceBit(const TDabSpec& d, int px, int py) {
  bool partial = false;
  int k = 255;
  const int a = ReferenceOpacity(d, px, py, true, &partial, &k);
  return a >= 0 && (!partial || k >= 128);
}

TEST(DrawDab1, EveryPixelFollowsTheCoverageRules) {
  const std::vector<TDabSpec> dabs = RandomDabs(37, 40);
  for (const TDabSpec& d : dabs) {
    SCOPED_TRACE(::testing::Message() << "x " << d.x << " y " << d.y << " r " << d.r << (d.soft ? " soft" : ""));
    CImageTile1 t;
    ASSERT_TRUE(t.Resize(140, 140));
    ASSERT_TRUE(DrawDab1(t, nullptr, 0, 0, d.x, d.y, d.r, Params8(d, 1)));
    for (int py = 0; py < 140; ++py) {
      for (int px = 0; px < 140; ++px) ASSERT_EQ(t.GetPixel(px, py), ReferenceBit(d, px, py)) << px << "," << py;
    }
  }
}

TEST(DrawDab1, MaskAdmitsValuesAbove127Unscaled) {
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(40, 40));
  PaintMask(mask, 8, 8, {"#+-.", "####"});
  CImageTile1 t;
  ASSERT_TRUE(t.Resize(40, 40));
  TBltParam8 p;
  p.color = 1;
  ASSERT_TRUE(DrawDab1(t, &mask, 0, 0, 10.0, 9.0, 6.0, p));
  EXPECT_TRUE(t.GetPixel(8, 8));
  EXPECT_TRUE(t.GetPixel(9, 8)) << "128 is above 127";
  EXPECT_FALSE(t.GetPixel(10, 8)) << "100 is not";
  EXPECT_FALSE(t.GetPixel(11, 8));
  EXPECT_TRUE(t.GetPixel(11, 9));
  EXPECT_FALSE(t.GetPixel(10, 10)) << "outside the selection";

  // Clearing bits where the target has none allocates nothing.
  CImageTile1 empty;
  ASSERT_TRUE(empty.Resize(300, 300));
  p.color = 0;
  ASSERT_TRUE(DrawDab1(empty, nullptr, 0, 0, 150.0, 150.0, 100.0, p));
  EXPECT_EQ(empty.CountTiles(), 0);
}

// The exact-span rule: in row py, with h^2 = r^2 - (py - y)^2 > 0, the
// pixels trunc(x - h) .. trunc(x + h) clipped to the image.
bool SpanBit(double x, double y, double r, int px, int py, int width) {
  const double dy = py - y;
  const double h2 = r * r - dy * dy;
  if (h2 <= 0) return false;
  const double h = std::sqrt(h2);
  const double x0 = std::max(x - h, 0.0), x1 = std::min(x + h, double(width));
  if (x + h < 0 || x - h >= width) return false;
  return px >= std::trunc(x0) && px <= std::min(std::trunc(x1), double(width - 1));
}

TEST(DrawDiscFast1, ExactSpansMatchThePerPixelTest) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> pos(-30.0, 230.0), rad(10.0, 80.0);
  for (int i = 0; i < 40; ++i) {
    const double x = pos(rng), y = pos(rng), r = rad(rng);
    SCOPED_TRACE(::testing::Message() << x << " " << y << " " << r);
    CImageTile1 t;
    ASSERT_TRUE(t.Resize(200, 180));
    TBltParam8 p;
    p.color = 1;
    if (!DrawDiscFast1(t, nullptr, 0, 0, x, y, r, p)) {
      EXPECT_EQ(t.CountTiles(), 0);
      continue;
    }
    for (int py = 0; py < 180; ++py) {
      for (int px = 0; px < 200; ++px) ASSERT_EQ(t.GetPixel(px, py), SpanBit(x, y, r, px, py, 200)) << px << "," << py;
    }
  }
}

TEST(DrawDiscFast1, MaskedPixelsUseTheSameMaskColumnAsEveryDab) {
  // A layer left of and above the canvas origin: mask offset (-7, -3), and
  // a centre with a fraction, where trunc(offset + x0) would be off by one.
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(100, 100));
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; x += 2) mask.SetPixel(x, y, 255);  // every even canvas column
  }
  CImageTile1 t;
  ASSERT_TRUE(t.Resize(100, 100));
  TBltParam8 p;
  p.color = 1;
  const int ox = -7, oy = -3;
  ASSERT_TRUE(DrawDiscFast1(t, &mask, ox, oy, 40.3, 40.0, 15.0, p));
  int set = 0;
  for (int py = 0; py < 100; ++py) {
    for (int px = 0; px < 100; ++px) {
      const bool admitted = mask.GetPixel(px + ox, py + oy) > 127;
      const bool expect = admitted && SpanBit(40.3, 40.0, 15.0, px, py, 100);
      ASSERT_EQ(t.GetPixel(px, py), expect) << px << "," << py;
      set += expect;
    }
  }
  EXPECT_GT(set, 100);
}

}  // namespace
}  // namespace tesk
