// Scaled copies: area average and nearest at 8 and 32 bits on plain and
// tiled images, the rectangle forms, huge sources, and the stretch blits.
#include "image/ImageStretch.h"

#include "core/ParallelRun.h"
#include "image/CImageTile.h"
#include "image/internal/StretchPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// The alpha-weighted mean of a 2 x 2 block as area averaging computes it.
std::uint32_t BlockMean32(const CImage32& s, int x, int y) {
  std::uint64_t a = 0, r = 0, g = 0, b = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t p = s.GetPixel(x + i % 2, y + i / 2);
    const std::uint32_t pa = p >> 24;
    a += pa;
    r += (p >> 16 & 255) * pa;
    g += (p >> 8 & 255) * pa;
    b += (p & 255) * pa;
  }
  if (a == 0) return 0;
  return Argb(static_cast<std::uint32_t>(a * 255 / 1020), static_cast<std::uint32_t>(r / a),
              static_cast<std::uint32_t>(g / a), static_cast<std::uint32_t>(b / a));
}

TEST(ImageStretch, HalvingGivesBlockMeans) {
  std::mt19937 gen(4242);
  CImage32 src32(64, 48);
  for (auto& p : src32.Pixels()) {
    const std::uint32_t a = gen() % 3 == 0 ? 0 : gen() & 255;  // transparent pixels too
    p = a << 24 | (gen() & 0xFFFFFF);
  }
  CImageTile8 src8;
  ASSERT_TRUE(src8.Resize(64, 48));
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) src8.SetPixel(x, y, static_cast<std::uint8_t>(gen()));
  }
  CImage32 dst32(32, 24);
  CImage8 dst8(32, 24);
  CImageTile8 dstT8;
  CImageTile32 srcT32, dstT32;
  ASSERT_TRUE(dstT8.Resize(32, 24) && dstT32.Resize(32, 24));
  CopyImageToTiles32(srcT32, src32);
  EXPECT_TRUE(dst32.Stretch(src32, kStretchAreaAverage, nullptr));
  EXPECT_TRUE(dst8.Stretch(src8, kStretchAreaAverage, nullptr));
  EXPECT_TRUE(StretchTile8(dstT8, src8, 0, 0, 32, 24, kStretchAreaAverage, nullptr));
  EXPECT_TRUE(StretchTile32(dstT32, srcT32, 0, 0, 32, 24, kStretchAreaAverage, nullptr));
  int wrong8 = 0, wrong32 = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int sum = src8.GetPixel(2 * x, 2 * y) + src8.GetPixel(2 * x + 1, 2 * y) + src8.GetPixel(2 * x, 2 * y + 1) +
                      src8.GetPixel(2 * x + 1, 2 * y + 1);
      wrong8 += dst8.GetPixel(x, y) != sum / 4 || dstT8.GetPixel(x, y) != sum / 4 ? 1 : 0;
      const std::uint32_t want = BlockMean32(src32, 2 * x, 2 * y);
      wrong32 += dst32.GetPixel(x, y) != want || dstT32.GetPixel(x, y) != want ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong8, 0) << "floor mean of each block";
  EXPECT_EQ(wrong32, 0) << "alpha-weighted mean of each block";
}

TEST(ImageStretch, EdgeRows) {
  // 4 x 4 whose 2 x 2 blocks hold 0, 0 / 255, 255.
  CImageTile8 s;
  ASSERT_TRUE(s.Resize(4, 4));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) s.SetPixel(x, y, y % 2 ? 255 : 0);
  }
  CImage8 d(2, 2);
  d.Stretch(s, kStretchAreaAverage, nullptr);
  EXPECT_EQ(d.GetPixel(1, 1), 127) << "sumV 510, sumW 1020";
  d.Stretch(s, kStretchNearest, nullptr);
  EXPECT_EQ(d.GetPixel(1, 1), 0) << "the block's top-left pixel";

  CImage32 red(2, 2);
  red.SetPixel(0, 0, 0xFFFF0000u);
  CImage32 one(1, 1);
  one.Stretch(red, kStretchAreaAverage, nullptr);
  EXPECT_EQ(one.GetPixel(0, 0), 0x3FFF0000u) << "pure red with alpha 63";
}

TEST(ImageStretch, EqualSizeCopiesAndEnlargingSamplesNearest) {
  std::mt19937 gen(9);
  CImage32 src(10, 10);
  for (auto& p : src.Pixels()) p = gen() % 4 == 0 ? (gen() & 0xFFFFFFu) : (gen() | 0x01000000u);
  CImage32 same(10, 10);
  same.Stretch(src, kStretchAreaAverage, nullptr);
  int wrong = 0;
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t p = src.Pixels()[static_cast<std::size_t>(i)];
    wrong += same.Pixels()[static_cast<std::size_t>(i)] != (p >> 24 ? p : 0u) ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0) << "exact where alpha > 0, transparent pixels become 0";

  CImage32 big(25, 25), nearest(25, 25);
  big.Stretch(src, kStretchAreaAverage, nullptr);
  nearest.Stretch(src, kStretchNearest, nullptr);
  EXPECT_TRUE(std::equal(big.Pixels().begin(), big.Pixels().end(), nearest.Pixels().begin()))
      << "kx = 0.4 falls back to nearest";
  // stepX = trunc(0.4 x 65536) = 26214: pixel 24 reads column 9.
  EXPECT_EQ(big.GetPixel(24, 3), src.GetPixel(26214 * 24 >> 16, 26214 * 3 >> 16));
}

TEST(ImageStretch, RectangleFormComputesOnlyItsInside) {
  CImage32 src(8, 8);
  src.Fill(0xFF112233u);
  CImage32 dst(4, 4);
  dst.Fill(0xFFFFFFFFu);
  EXPECT_TRUE(dst.StretchRect(src, -2, 1, 4, 10, kStretchAreaAverage, nullptr));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(dst.GetPixel(x, y), x < 2 && y >= 1 ? 0xFF112233u : 0xFFFFFFFFu) << x << ", " << y;
    }
  }
}

TEST(ImageStretch, ZeroResultsAllocateNoTiles) {
  CImageTile8 src, dst;
  ASSERT_TRUE(src.Resize(600, 300) && dst.Resize(300, 150));
  src.SetPixel(10, 10, 200);
  StretchTile8(dst, src, 0, 0, 300, 150, kStretchAreaAverage, nullptr);
  EXPECT_EQ(dst.CountTiles(), 1);
  EXPECT_EQ(dst.GetPixel(5, 5), 50);
}

TEST(ImageStretch, SourcesOf32768AndMoreAverageExactly) {
  // 40000 columns: 32-bit 16.16 products would overflow; 64-bit sums and
  // positions keep every read inside the rows (ASan checks).
  CImage32 src(40000, 2);
  src.Fill(0xFF204060u);
  src.SetPixel(39999, 1, 0xFF204061u);
  CImage32 dst(4, 1);
  EXPECT_TRUE(dst.Stretch(src, kStretchAreaAverage, nullptr));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.GetPixel(x, 0), 0xFF204060u) << x;
  CImage32 nearest(3, 1);
  nearest.Stretch(src, kStretchNearest, nullptr);
  EXPECT_EQ(nearest.GetPixel(2, 0), 0xFF204060u);
  EXPECT_FALSE(dst.StretchFrom(src)) << "the row kernel's 32-bit positions refuse such a source";
}

TEST(ImageStretch, StretchBlt) {
  CImage32 src(8, 1);
  for (int x = 0; x < 8; ++x) src.SetPixel(x, 0, 0xFF000000u + static_cast<std::uint32_t>(x));
  CImage32 dst(4, 1);
  dst.Fill(7);
  EXPECT_FALSE(dst.StretchBltRect(TBltInfo32{}, 0, 0, 4, 1, src, 20, 0, 4, 1)) << "source rectangle outside";
  EXPECT_TRUE(dst.IsAll(7));
  // A source rectangle that starts at column 4 samples columns 4 .. 7 (the
  // row is clamped at the rectangle's end, not at its width).
  EXPECT_TRUE(dst.StretchBltRect(TBltInfo32{}, 0, 0, 4, 1, src, 4, 0, 4, 1));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.GetPixel(x, 0), 0xFF000000u + static_cast<std::uint32_t>(4 + x)) << x;
  EXPECT_TRUE(dst.StretchFrom(src));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.GetPixel(x, 0), 0xFF000000u + static_cast<std::uint32_t>(2 * x)) << x;
}

// Mode 3 worked out from its definition: the six samples at the footprint's
// start plus (trunc(i k / 3), trunc(j k / 2)) in 16.16, each at full weight.
template <class Read, class Mean>
auto Expected3x2(int X, int Y, double kx, double ky, Read read, Mean mean) {
  const auto step = [](double k) { return static_cast<std::int64_t>(k * 65536.0); };
  const std::int64_t bx = (step(kx) * X) >> 16, by = (step(ky) * Y) >> 16;
  std::vector<decltype(read(0, 0))> samples;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      samples.push_back(read(static_cast<int>(bx + ((step(kx / 3) * i) >> 16)),
                             static_cast<int>(by + ((step(ky / 2) * j) >> 16))));
    }
  }
  return mean(samples);
}

TEST(ImageStretch, SixSamplesInEveryKernel) {
  // 1000 x 700 onto 130 x 90: footprints of 7.69 x 7.78 pixels, so the six
  // samples differ from the nearest pixel and from the area average.
  std::mt19937 gen(77);
  CImage32 src32(1000, 700);
  for (auto& p : src32.Pixels()) p = (gen() % 4 == 0 ? 0u : gen() & 255u) << 24 | (gen() & 0xFFFFFFu);
  CImageTile32 srcT32;
  CopyImageToTiles32(srcT32, src32);
  CImageTile8 src8;
  ASSERT_TRUE(src8.Resize(1000, 700));
  for (int y = 0; y < 700; ++y) {
    for (int x = 0; x < 1000; ++x) src8.SetPixel(x, y, static_cast<std::uint8_t>(gen() % 3 == 0 ? 0 : gen()));
  }
  const double kx = 1000.0 / 130, ky = 700.0 / 90;
  const auto mean32 = [](const std::vector<std::uint32_t>& v) {
    std::uint64_t a = 0, r = 0, g = 0, b = 0;
    for (const std::uint32_t p : v) {
      a += p >> 24;
      r += (p >> 16 & 255) * (p >> 24);
      g += (p >> 8 & 255) * (p >> 24);
      b += (p & 255) * (p >> 24);
    }
    return a == 0 ? 0u
                  : Argb(static_cast<std::uint32_t>(a / 6), static_cast<std::uint32_t>(r / a),
                         static_cast<std::uint32_t>(g / a), static_cast<std::uint32_t>(b / a));
  };
  const auto mean8 = [](const std::vector<std::uint8_t>& v) {
    unsigned sum = 0;
    for (const std::uint8_t p : v) sum += p;
    return static_cast<std::uint8_t>(sum * 255u / (6u * 255u));
  };
  CImage32 plain32(130, 90);
  CImageTile32 tiled32;
  CImage8 plain8(130, 90);
  CImageTile8 tiled8;
  ASSERT_TRUE(tiled32.Resize(130, 90) && tiled8.Resize(130, 90));
  EXPECT_TRUE(plain32.Stretch(src32, kStretchSample3x2, nullptr));
  EXPECT_TRUE(tiled32.Stretch(srcT32, kStretchSample3x2, nullptr));
  EXPECT_TRUE(plain8.Stretch(src8, kStretchSample3x2, nullptr));
  EXPECT_TRUE(tiled8.Stretch(src8, kStretchSample3x2, nullptr));
  int wrong32 = 0, wrong8 = 0, fromNearest = 0;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 130; ++x) {
      const std::uint32_t e32 =
          Expected3x2(x, y, kx, ky, [&](int px, int py) { return src32.GetPixel(px, py); }, mean32);
      const std::uint8_t e8 = Expected3x2(x, y, kx, ky, [&](int px, int py) { return src8.GetPixel(px, py); }, mean8);
      wrong32 += plain32.GetPixel(x, y) != e32 || tiled32.GetPixel(x, y) != e32;
      wrong8 += plain8.GetPixel(x, y) != e8 || tiled8.GetPixel(x, y) != e8;
      fromNearest += e32 != src32.GetPixel(static_cast<int>(x * kx), static_cast<int>(y * ky));
    }
  }
  EXPECT_EQ(wrong32, 0);
  EXPECT_EQ(wrong8, 0);
  EXPECT_GT(fromNearest, 130 * 90 / 2) << "the fixture cannot tell the samples from the nearest pixel";
}

TEST(ImageStretch, DestinationsNarrowerThanOnePixelKeepTheirStepsInRange) {
  // 8 source columns onto a millionth of a pixel: the step would not fit
  // 16.16 in 32 bits (nor 64 for the rows). The one destination pixel the
  // rectangle touches takes the first source pixel.
  CImage32 src(8, 2);
  for (int x = 0; x < 8; ++x) src.SetPixel(x, 0, 0xFF000000u + static_cast<std::uint32_t>(x));
  for (const double side : {1e-6, 1e-300}) {
    SCOPED_TRACE(side);
    CImage32 dst(4, 4);
    EXPECT_TRUE(dst.StretchBltRect(TBltInfo32{}, 0, 0, side, side, src, 0, 0, 8, 2));
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0u);
    EXPECT_EQ(dst.GetPixel(0, 1), 0u);
  }
}

// Round r's target rectangle of a scaled copy: the whole target for round 0,
// then seeded rectangles that may reach past any side; named for the trace.
struct TStretchRect {
  int x, y, w, h;
  std::string name;
};
TStretchRect PickStretchRect(int r, int srcW, int srcH, int dstW, int dstH, std::mt19937& gen) {
  TStretchRect rect;
  rect.x = r == 0 ? 0 : static_cast<int>(gen() % static_cast<unsigned>(dstW + 2)) - 1;
  rect.y = r == 0 ? 0 : static_cast<int>(gen() % static_cast<unsigned>(dstH + 2)) - 1;
  rect.w = r == 0 ? dstW : 1 + static_cast<int>(gen() % static_cast<unsigned>(dstW + 1));
  rect.h = r == 0 ? dstH : 1 + static_cast<int>(gen() % static_cast<unsigned>(dstH + 1));
  rect.name = std::to_string(srcW) + "x" + std::to_string(srcH) + " -> " + std::to_string(dstW) + "x" +
              std::to_string(dstH) + " rect " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
              std::to_string(rect.w) + "x" + std::to_string(rect.h);
  return rect;
}

// The exact 2:1 path against the general footprint walk it replaces, over
// seeded pixels (clear, opaque, translucent), odd and tiny sides, near-2:1
// ratios that must not take it, rectangles reaching outside, and all four
// plain and tiled forms. A block read from the wrong row or column, a wrong
// rounding of the weighted mean or a wrongly chosen path changes bytes.
TEST(ImageStretch, HalfStepPathMatchesTheFootprintWalk) {
  struct TCase {
    int srcW, srcH, dstW, dstH;
  };
  constexpr std::array<TCase, 9> kCases = {{{2, 2, 1, 1},
                                            {6, 2, 3, 1},
                                            {34, 10, 17, 5},
                                            {35, 10, 17, 5},   // 2.06 across: the walk
                                            {34, 11, 17, 5},   // 2.2 down: the walk
                                            {300, 262, 150, 131},  // across tile borders
                                            {64, 64, 31, 32},  // 2.06 across
                                            {4, 8, 2, 4},
                                            {258, 6, 129, 3}}};
  std::mt19937 gen(2024);
  int compared = 0;
  for (const TCase& c : kCases) {
    CImage32 src32(c.srcW, c.srcH);
    for (auto& p : src32.Pixels()) {
      const std::uint32_t kind = gen() % 4;
      const std::uint32_t a = kind == 0 ? 0u : kind == 1 ? 255u : gen() & 255u;
      p = a << 24 | (gen() & 0xFFFFFFu);
    }
    CImageTile32 srcT32;
    CopyImageToTiles32(srcT32, src32);
    CImageTile8 src8;
    ASSERT_TRUE(src8.Resize(c.srcW, c.srcH));
    for (int y = 0; y < c.srcH; ++y) {
      for (int x = 0; x < c.srcW; ++x) src8.SetPixel(x, y, static_cast<std::uint8_t>(gen() % 3 == 0 ? 0 : gen()));
    }
    for (int r = 0; r < 4; ++r) {
      const TStretchRect rect = PickStretchRect(r, c.srcW, c.srcH, c.dstW, c.dstH, gen);
      const int rx = rect.x, ry = rect.y, rw = rect.w, rh = rect.h;
      SCOPED_TRACE(rect.name);
      std::array<CImage32, 2> plain32;
      std::array<CImage8, 2> plain8;
      std::array<CImageTile32, 2> tiled32;
      std::array<CImageTile8, 2> tiled8;
      for (int k = 0; k < 2; ++k) {
        plain32[k] = CImage32(c.dstW, c.dstH);
        plain32[k].Fill(0x12345678u);
        plain8[k] = CImage8(c.dstW, c.dstH);
        ASSERT_TRUE(tiled32[k].Resize(c.dstW, c.dstH) && tiled8[k].Resize(c.dstW, c.dstH));
        internal::SetHalfStepPathEnabled(k == 0);
        EXPECT_TRUE(plain32[k].StretchRect(src32, rx, ry, rw, rh, kStretchAreaAverage, nullptr));
        EXPECT_TRUE(plain8[k].StretchRect(src8, rx, ry, rw, rh, kStretchAreaAverage, nullptr));
        EXPECT_TRUE(StretchTile32(tiled32[k], srcT32, rx, ry, rw, rh, kStretchAreaAverage, nullptr));
        EXPECT_TRUE(StretchTile8(tiled8[k], src8, rx, ry, rw, rh, kStretchAreaAverage, nullptr));
        internal::SetHalfStepPathEnabled(true);
      }
      EXPECT_TRUE(std::equal(plain32[0].Pixels().begin(), plain32[0].Pixels().end(), plain32[1].Pixels().begin()));
      EXPECT_TRUE(std::equal(plain8[0].Pixels().begin(), plain8[0].Pixels().end(), plain8[1].Pixels().begin()));
      int wrong = 0;
      for (int y = 0; y < c.dstH; ++y) {
        for (int x = 0; x < c.dstW; ++x) {
          wrong += tiled32[0].GetPixel(x, y) != tiled32[1].GetPixel(x, y) ? 1 : 0;
          wrong += tiled8[0].GetPixel(x, y) != tiled8[1].GetPixel(x, y) ? 1 : 0;
        }
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(tiled32[0].CountTiles(), tiled32[1].CountTiles());
      EXPECT_EQ(tiled8[0].CountTiles(), tiled8[1].CountTiles());
      ++compared;
    }
  }
  EXPECT_EQ(compared, static_cast<int>(kCases.size()) * 4);
}

// The area average of tiled sources summed over stored tile rows against the
// walk by pixel reads it replaces: reductions by odd factors whose footprints
// cut tiles and pixels (thumbnails and previews), over sources with absent,
// uniform, clear and random tiles, edge tiles holding pixels past the image's
// size, and rectangles reaching outside; 32-bit and 8-bit, tiled and plain
// targets. A skipped stored run, a pixel read past an edge, a wrong weight
// or divisor changes bytes. The run path also runs on one core: its bands of
// target tile rows, spread over the pool, give the same pixels and tiles.
TEST(ImageStretch, TileRunsMatchTheWalkByReads) {
  struct TCase {
    int srcW, srcH, dstW, dstH;
  };
  constexpr std::array<TCase, 8> kCases = {{{1240, 300, 50, 12},
                                            {1100, 1300, 330, 520},  // target tile rows in several batches
                                            {300, 262, 37, 41},
                                            {129, 257, 64, 100},
                                            {130, 130, 3, 7},
                                            {255, 129, 254, 128},
                                            {384, 200, 1, 1},
                                            {500, 140, 120, 33}}};
  std::mt19937 gen(1754);
  for (const TCase& c : kCases) {
    CImageTile32 src32;
    CImageTile8 src8;
    ASSERT_TRUE(src32.Resize(c.srcW, c.srcH) && src8.Resize(c.srcW, c.srcH));
    for (int ty = 0; ty < src32.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < src32.GetTilesAcross(); ++tx) {
        // 0 absent, 1 uniform, 2 random (always the first), 3 present but
        // clear, 4 runs of equal pixels (flat areas cut at any column)
        const std::uint32_t kind = tx == 0 && ty == 0 ? 2 : gen() % 5;
        if (kind == 0) continue;
        CImage32* t32 = src32.GetOrCreateTile(tx, ty);
        CImage8* t8 = src8.GetOrCreateTile(tx, ty);
        ASSERT_TRUE(t32 != nullptr && t8 != nullptr);
        const std::uint32_t fill = gen();
        std::uint32_t run = 0, left = 0;
        for (int y = 0; y < 128; ++y) {
          for (int x = 0; x < 128; ++x) {  // past the image's edge too
            std::uint32_t p = 0;
            if (kind == 1) p = fill;
            if (kind == 2 || (kind == 4 && left == 0)) {
              const std::uint32_t alpha = gen() % 3 == 0 ? 0u : gen() % 2 == 0 ? 255u : gen() & 255u;
              p = alpha << 24 | (gen() & 0xFFFFFFu);
            }
            if (kind == 4) {
              if (left == 0) {
                // or the last run with one byte changed, so runs differ by any channel alone
                const std::uint32_t kindOfRun = gen() % 4;
                run = kindOfRun == 0 ? 0u : kindOfRun == 1 ? run ^ (1u << (8 * (gen() % 4))) : p;
                left = 1 + gen() % 60;
              }
              p = run;
              --left;
            }
            t32->SetPixel(x, y, p);
            t8->SetPixel(x, y, static_cast<std::uint8_t>(p >> 24));
          }
        }
      }
    }
    for (int r = 0; r < 3; ++r) {
      const TStretchRect rect = PickStretchRect(r, c.srcW, c.srcH, c.dstW, c.dstH, gen);
      const int rx = rect.x, ry = rect.y, rw = rect.w, rh = rect.h;
      SCOPED_TRACE(rect.name);
      // 0 the run path on the pool, 1 the walk by reads, 2 the run path on one core
      std::array<CImageTile32, 3> tiled32;
      std::array<CImageTile8, 3> tiled8;
      std::array<CImage8, 3> plain8;
      std::array<CImage32, 3> plain32;
      for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(tiled32[k].Resize(c.dstW, c.dstH) && tiled8[k].Resize(c.dstW, c.dstH));
        // Present target tiles keep their pixels outside the rectangle and
        // take zeros inside it, as a pixel write leaves them.
        for (int y = 0; y < c.dstH; y += 3) tiled32[k].SetPixel((y * 7) % c.dstW, y, 0xDEADBEEFu);
        plain8[k] = CImage8(c.dstW, c.dstH);
        plain8[k].Fill(0x5A);
        plain32[k] = CImage32(c.dstW, c.dstH);
        plain32[k].Fill(0x5A5A5A5Au);
        internal::SetTileRunPathEnabled(k != 1);
        std::optional<COneCoreScope> oneCore;
        if (k == 2) oneCore.emplace();
        EXPECT_TRUE(StretchTile32(tiled32[k], src32, rx, ry, rw, rh, kStretchAreaAverage, nullptr));
        EXPECT_TRUE(StretchTile32IntoImage32(plain32[k], src32, rx, ry, rw, rh, kStretchAreaAverage, nullptr));
        EXPECT_TRUE(StretchTile8(tiled8[k], src8, rx, ry, rw, rh, kStretchAreaAverage, nullptr));
        EXPECT_TRUE(plain8[k].StretchRect(src8, rx, ry, rw, rh, kStretchAreaAverage, nullptr));
        internal::SetTileRunPathEnabled(true);
      }
      for (int k : {0, 2}) {
        SCOPED_TRACE(k == 0 ? "on the pool" : "on one core");
        int wrong = 0;
        std::uint32_t any = 0;
        for (int y = 0; y < c.dstH; ++y) {
          for (int x = 0; x < c.dstW; ++x) {
            wrong += tiled32[k].GetPixel(x, y) != tiled32[1].GetPixel(x, y) ? 1 : 0;
            wrong += tiled8[k].GetPixel(x, y) != tiled8[1].GetPixel(x, y) ? 1 : 0;
            any |= tiled32[1].GetPixel(x, y);
          }
        }
        EXPECT_EQ(wrong, 0);
        if (r == 0) {
          EXPECT_NE(any, 0u) << "the case averages nothing but zeros";
        }
        EXPECT_EQ(tiled32[k].CountTiles(), tiled32[1].CountTiles());
        EXPECT_TRUE(std::equal(plain8[k].Pixels().begin(), plain8[k].Pixels().end(), plain8[1].Pixels().begin()));
        EXPECT_TRUE(std::equal(plain32[k].Pixels().begin(), plain32[k].Pixels().end(), plain32[1].Pixels().begin()));
      }
    }
  }
}

}  // namespace
// The scaled copy of a tiled source written straight into a plain image
// against the tiled copy it replaces (a tiled twin of the target, then its
// rectangle copied out pixel by pixel): every mode, reductions and
// enlargements, odd sides, sources with absent, uniform, clear and random
// tiles, and rectangles reaching past any side; pixels outside the rectangle
// keep what the target held. A pixel written outside the rectangle, a row or
// column off by one, or a mode not passed on changes bytes.
TEST(ImageStretch, TiledSourceIntoPlainTargetMatchesTheTiledTwin) {
  struct TCase {
    int srcW, srcH, dstW, dstH;
  };
  constexpr std::array<TCase, 6> kCases = {
      {{1240, 1754, 50, 71}, {300, 262, 37, 41}, {129, 257, 64, 100}, {130, 130, 3, 7}, {40, 9, 97, 30}, {1, 1, 5, 5}}};
  std::mt19937 gen(7016);
  int compared = 0;
  for (const TCase& c : kCases) {
    CImageTile32 src;
    ASSERT_TRUE(src.Resize(c.srcW, c.srcH));
    for (int ty = 0; ty < src.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < src.GetTilesAcross(); ++tx) {
        const std::uint32_t kind = tx == 0 && ty == 0 ? 2 : gen() % 4;  // absent, uniform, random, clear
        if (kind == 0) continue;
        CImage32* tile = src.GetOrCreateTile(tx, ty);
        ASSERT_NE(tile, nullptr);
        const std::uint32_t fill = gen();
        for (auto& p : tile->Pixels()) {
          const std::uint32_t alpha = gen() % 3 == 0 ? 0u : gen() % 2 == 0 ? 255u : gen() & 255u;
          p = kind == 1 ? fill : kind == 2 ? alpha << 24 | (gen() & 0xFFFFFFu) : 0u;
        }
      }
    }
    for (const std::uint8_t mode : {kStretchNearest, kStretchAreaAverage, kStretchSample3x2}) {
      for (int r = 0; r < 3; ++r) {
        const TStretchRect rect = PickStretchRect(r, c.srcW, c.srcH, c.dstW, c.dstH, gen);
        SCOPED_TRACE(::testing::Message() << rect.name << " mode " << int{mode});
        CImageTile32 twin;
        ASSERT_TRUE(twin.Resize(c.dstW, c.dstH));
        EXPECT_TRUE(StretchTile32(twin, src, rect.x, rect.y, rect.w, rect.h, mode, nullptr));
        CImage32 expected(c.dstW, c.dstH);
        expected.Fill(0xA55A5AA5u);
        for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.h, c.dstH); ++y) {
          for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.w, c.dstW); ++x) {
            expected.SetPixel(x, y, twin.GetPixel(x, y));
          }
        }
        CImage32 got(c.dstW, c.dstH);
        got.Fill(0xA55A5AA5u);
        EXPECT_TRUE(StretchTile32IntoImage32(got, src, rect.x, rect.y, rect.w, rect.h, mode, nullptr));
        int wrong = 0;
        for (int y = 0; y < c.dstH; ++y) {
          for (int x = 0; x < c.dstW; ++x) wrong += got.GetPixel(x, y) != expected.GetPixel(x, y) ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, static_cast<int>(kCases.size()) * 3 * 3);
}

}  // namespace tesk
