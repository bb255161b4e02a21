// The motion and radial blurs: the taps of a small strength, the direction,
// samples counted only in present tiles, the reach square, the radial
// centre; the quick motion form against the sample-by-sample one; and a
// seeded table against the rules computed here.
#include "image/DirectionalBlur.h"

#include "image/CImageTile.h"
#include "image/internal/DirectionalSamples.h"
#include "tests/image/FilterTestImages.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace tesk {
namespace {

// Every tile present, all 0.
template <class TTiles>
void Allocated(TTiles& image, int w, int h) {
  ASSERT_TRUE(image.Resize(w, h));
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) ASSERT_NE(image.GetOrCreateTile(tx, ty), nullptr);
  }
}

TEST(MotionBlur, StrengthOneTakesFiveFlooredTaps) {
  // dx = 32768, n = 2: offsets (dx k) >> 16 = -1, -1, 0, 0, 1.
  CImageTile8 image;
  Allocated(image, 40, 20);
  image.SetPixel(10, 5, 250);
  ASSERT_TRUE(MotionBlur8(testing::AreaOf(0, 0, 40, 20), image, 1.0, 0.0));
  EXPECT_EQ(image.GetPixel(9, 5), 50) << "reads 10 once (k = 2)";
  EXPECT_EQ(image.GetPixel(10, 5), 100) << "itself twice";
  EXPECT_EQ(image.GetPixel(11, 5), 100) << "reads 10 twice (k = -2, -1)";
  EXPECT_EQ(image.GetPixel(12, 5), 0);
  EXPECT_EQ(image.GetPixel(8, 5), 0);
  EXPECT_EQ(image.GetPixel(10, 4), 0) << "along x only";
}

TEST(MotionBlur, AQuarterTurnMovesSamplesOnlyAlongY) {
  CImageTile8 image;
  Allocated(image, 40, 40);
  image.SetPixel(10, 10, 200);
  // The cosine of pi / 2 is not quite 0 in doubles, but scaled by 32768 and truncated it gives dx
  // = 0. Strength 3 makes n = 6, offsets -3 to 3 along y, so rows 7 and 13 are the last to read
  // the dot.
  ASSERT_TRUE(MotionBlur8(testing::AreaOf(0, 0, 40, 40), image, 3.0, std::numbers::pi / 2));
  for (int y = 0; y < 40; ++y) {
    EXPECT_EQ(image.GetPixel(9, y), 0);
    EXPECT_EQ(image.GetPixel(11, y), 0);
  }
  EXPECT_GT(image.GetPixel(10, 7), 0);
  EXPECT_GT(image.GetPixel(10, 13), 0);
}

TEST(MotionBlur, AbsentTilesAreNotCountedTransparentPixelsAre) {
  // Tile (0, 0) opaque red, tile (1, 0) absent: the red does not fade at the
  // tile's edge and reaches into the absent tile's processed pixels.
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(256, 128));
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) image.SetPixel(x, y, x < 100 ? 0xFFFF0000u : 0x00000000u);
  }
  // The last column is painted again because pixel 131 reaches back no farther than 131 - 4 = 127;
  // left transparent, it would give the absent tile no red.
  for (int y = 0; y < 128; ++y) image.SetPixel(127, y, 0xFFFF0000u);
  ASSERT_EQ(image.CountTiles(), 1);
  ASSERT_TRUE(MotionBlur32(testing::AreaOf(0, 0, 256, 128), image, 4.0, 0.0));
  EXPECT_EQ(image.GetPixel(50, 60), 0xFFFF0000u);
  EXPECT_EQ(image.GetPixel(131, 60), 0xFFFF0000u) << "only 127 counts, and it is opaque red";
  EXPECT_EQ(image.GetPixel(135, 60), 0u) << "no sample counts";
  // With n = 8 there are 17 samples: the 8 with k < 0 fall on red and the other 9 on transparent
  // pixels, so alpha is 8 * 255 / 17 = 120 while the colour, weighted by alpha, stays pure red.
  const std::uint32_t edge = image.GetPixel(100, 60);  // half its samples transparent
  EXPECT_EQ(edge & 0xFFFFFFu, 0xFF0000u) << "transparent samples add no colour";
  EXPECT_LT(edge >> 24, 255u);
  EXPECT_GT(edge >> 24, 0u);
  // Counted samples all transparent keep the colour of sample k = n.
  CImageTile32 clear;
  Allocated(clear, 20, 4);
  for (int x = 0; x < 20; ++x) clear.SetPixel(x, 1, 0x00000000u | static_cast<std::uint32_t>(x));
  ASSERT_TRUE(MotionBlur32(testing::AreaOf(0, 0, 20, 4), clear, 1.0, 0.0));
  EXPECT_EQ(clear.GetPixel(5, 1), 6u) << "alpha 0, the colour of pixel 5 + 1";
}

// n is twice the strength, so the rows give 127, 128, 255 and 256 half steps, one on either side
// of both limits. At level L a tile is processed when a present source tile lies within L tiles of
// it.
TEST(MotionBlur, TheReachSquareGrowsAt128And256HalfSteps) {
  // Content in tile 0 only; the destination marked: processed tiles are
  // written, the others keep the mark.
  const struct {
    double strength;
    int lastProcessed;
  } rows[] = {{63.5, 1}, {64.0, 2}, {127.5, 2}, {128.0, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.strength);
    CImageTile8 src, dst;
    ASSERT_TRUE(src.Resize(128 * 6, 128));
    src.SetPixel(5, 5, 200);
    Allocated(dst, 128 * 6, 128);
    ASSERT_TRUE(dst.FillAll(7));
    ASSERT_TRUE(MotionBlurKernel8(testing::AreaOf(0, 0, 128 * 6, 128), src, dst, row.strength, 0.0));
    for (int tx = 0; tx < 6; ++tx) {
      // Row 100 is far from the source dot on row 5 and the blur runs along x, so a processed tile
      // reads 0 here and only an untouched one still reads 7.
      EXPECT_EQ(dst.GetPixel(tx * 128 + 64, 100) == 7, tx > row.lastProcessed) << tx;
    }
  }
}

TEST(RadialBlur, TheCentreStaysAndTheBlurGrowsWithTheDistance) {
  CImageTile8 image;
  Allocated(image, 200, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) image.SetPixel(x, y, (x / 3 + y / 3) % 2 ? 255 : 0);
  }
  CImageTile8 before;
  ASSERT_TRUE(before.Assign(image));
  ASSERT_TRUE(RadialBlur8(testing::AreaOf(0, 0, 200, 200), image, 40.0, 100, 100));
  EXPECT_EQ(image.GetPixel(100, 100), before.GetPixel(100, 100));
  EXPECT_EQ(image.GetPixel(101, 100), before.GetPixel(101, 100)) << "t = 1 / 283: n = 0";
  int near = 0, far = 0;
  // n is trunc(80 * distance / 283): 1 to 5 for the near points, 25 or 26 for the far ones.
  for (int i = 0; i < 20; ++i) {
    near += image.GetPixel(104 + i % 3, 100 + i) != before.GetPixel(104 + i % 3, 100 + i);
    far += image.GetPixel(190, 100 + i) != before.GetPixel(190, 100 + i);
  }
  EXPECT_LT(near, far);
}

// --- The rules pixel by pixel ------------------------------------------------

struct TSampling {
  // A step of half a pixel along the direction in 16.16 fixed point: 32768 is half a pixel, 65536
  // a whole one.
  std::int32_t dx = 0, dy = 0;
  std::int64_t n = 0;
};

// Averages the samples that land inside the image on a present tile. Alpha is a plain mean over
// their count; colour is weighted by alpha, so transparent samples lower the alpha but do not
// darken the colour.
template <class TTiles>
typename TTiles::Pixel ReferencePixel(const TTiles& src, int x, int y, const TSampling& s, bool motion) {
  std::int64_t c = 0, sa = 0, sr = 0, sg = 0, sb = 0;
  typename TTiles::Pixel last = 0;
  for (std::int64_t k = -s.n; k <= s.n; ++k) {
    // The product is taken in 64 bits, and the shift floors instead of rounding toward zero:
    // -32768 >> 16 is -1, not 0. The same floor gives the uneven taps of a small strength.
    const std::int64_t sx = ((std::int64_t{s.dx} * k) >> 16) + x, sy = ((std::int64_t{s.dy} * k) >> 16) + y;
    if (sx < 0 || sy < 0 || sx >= src.GetWidth() || sy >= src.GetHeight()) continue;
    if (src.GetTile(static_cast<int>(sx / 128), static_cast<int>(sy / 128)) == nullptr) continue;
    const auto p = src.GetPixel(static_cast<int>(sx), static_cast<int>(sy));
    ++c;
    if (k == s.n) last = p;
    if constexpr (TTiles::kIs32) {
      const std::int64_t a = p >> 24;
      sa += a;
      sr += a * ((p >> 16) & 0xFF);
      sg += a * ((p >> 8) & 0xFF);
      sb += a * (p & 0xFF);
    } else {
      sa += p;
    }
  }
  if (c == 0) return 0;
  if constexpr (TTiles::kIs32) {
    // Guards the divisions by sa below. A motion blur keeps the last sample's colour at alpha 0, a
    // radial blur clears the pixel.
    if (sa == 0) return motion ? last & 0xFFFFFFu : 0u;
    // Dividing by sa undoes the weighting: alphas 255 and 85 with reds 100 and 200 give alpha 340
    // / 2 = 170 and red (25500 + 17000) / 340 = 125. No quotient passes 255, so the channels
    // cannot overlap.
    return std::uint32_t(sa / c) << 24 | std::uint32_t(sr / sa) << 16 | std::uint32_t(sg / sa) << 8 |
           std::uint32_t(sb / sa);
  } else {
    return static_cast<std::uint8_t>(sa / c);
  }
}

// sampling(x, y) gives a pixel's steps and count; level the reach.
template <class TTiles, class F>
void ReferenceBlur(const TFilterArea& area, const TTiles& src, TTiles& dst, int level, bool motion, F sampling) {
  // Whole tiles are processed, not just the area's pixels, and two tiles are added to the
  // rounded-up size before clamping. An area at x = 130, 100 wide, gives tx0 = 1 and across = 3,
  // so tiles 1 and 2 of a 300 pixel image.
  const int tx0 = area.area.x / 128, ty0 = area.area.y / 128;
  const int across = (area.area.width + 127) / 128 + 2, down = (area.area.height + 127) / 128 + 2;
  for (int ty = std::max(ty0, 0); ty < std::min(ty0 + down, src.GetTilesDown()); ++ty) {
    for (int tx = std::max(tx0, 0); tx < std::min(tx0 + across, src.GetTilesAcross()); ++tx) {
      bool near = false;
      for (int j = -level; j <= level; ++j) {
        for (int i = -level; i <= level; ++i) near |= src.GetTile(tx + i, ty + j) != nullptr;
      }
      if (!near) continue;
      for (int y = ty * 128; y < std::min(ty * 128 + 128, src.GetHeight()); ++y) {
        for (int x = tx * 128; x < std::min(tx * 128 + 128, src.GetWidth()); ++x) {
          const auto r = ReferencePixel(src, x, y, sampling(x, y), motion);
          const auto u = src.GetPixel(x, y);
          const int m = area.mask == nullptr ? 255 : area.mask->GetPixel(x + area.offsetX, y + area.offsetY);
          typename TTiles::Pixel out = 0;
          for (int shift = 0; shift < (TTiles::kIs32 ? 32 : 8); shift += 8) {
            const std::uint32_t rv = (r >> shift) & 0xFF, uv = (u >> shift) & 0xFF;
            // Alpha blends like the colour channels, each on its own and truncated: r = 200 over u
            // = 100 at mask 128 gives 38300 / 255 = 150.
            out |= static_cast<typename TTiles::Pixel>((rv * m + uv * (255 - m)) / 255 << shift);
          }
          dst.SetPixel(x, y, out);
        }
      }
    }
  }
}

// trunc rounds toward zero: at angle 2.5 the cosine gives -26251.87 and dx = -26251, where a floor
// would give one less. The strength is doubled since a step is half a pixel: 9.5 gives n = 19.
TSampling MotionSampling(double strength, double angle) {
  return {static_cast<std::int32_t>(std::trunc(std::cos(angle) * 65536 / 2)),
          static_cast<std::int32_t>(std::trunc(std::sin(angle) * 65536 / 2)), static_cast<std::int64_t>(std::trunc(2 * strength))};
}

int Level(double halfSteps) { return halfSteps >= 256 ? 3 : halfSteps >= 128 ? 2 : 1; }

struct TBlurRow {
  const char* fault;
  NRECT area;
  int mask;  // 0 none, 1 at the image's place, 2 shifted by (37, -5)
  bool radial;
  double strength, angle;  // radial: the centre is (angle, angle / 2)
};

// Strength 64 gives n = 128 and strength 128 gives n = 256, the first values at reach levels 2 and
// 3. The outside centre is (-500, -250).
const TBlurRow kBlurRows[] = {
    {"motion along x", NRECT(0, 0, 300, 200), 0, false, 4.0, 0.0},
    {"motion backwards and up, an area inside", NRECT(130, 10, 100, 150), 0, false, 9.5, 2.5},
    {"motion at 45 degrees with a shifted selection", NRECT(0, 0, 300, 200), 2, false, 12.0, std::numbers::pi / 4},
    {"motion at the second reach level", NRECT(0, 0, 300, 200), 1, false, 64.0, -0.3},
    {"motion at the third reach level", NRECT(0, 0, 300, 200), 0, false, 128.0, 1.2},
    {"radial about a point inside", NRECT(0, 0, 300, 200), 0, true, 25.0, 120.0},
    {"radial about a point outside, with a selection", NRECT(0, 0, 300, 200), 2, true, 40.0, -500.0},
};

template <class TTiles>
void CheckBlurRows(std::uint32_t seed) {
  for (const TBlurRow& row : kBlurRows) {
    SCOPED_TRACE(row.fault);
    std::mt19937 random(seed);
    TTiles source, expected, image;
    CImageTile8 mask;
    const TFilterArea area = testing::SparseCase(source, 300, 200, row.area, row.mask, mask, random);
    ASSERT_GE(source.CountTiles(), 3);
    // Starting from a copy of the source makes skipped tiles compare as unchanged.
    ASSERT_TRUE(expected.Assign(source));
    const int cx = static_cast<int>(row.angle), cy = cx / 2;
    if (row.radial) {
      const double diagonal = std::sqrt(300.0 * 300.0 + 200.0 * 200.0);
      ReferenceBlur(area, source, expected, Level(row.strength), false, [&](int x, int y) {
        double vx = x - cx, vy = y - cy;
        const double length = std::sqrt(vx * vx + vy * vy);
        TSampling s;
        // The cap matters for a centre outside the image: from (-500, -250) even pixel (0, 0) is
        // 559 away, past the diagonal of 361, so n is 80 for the whole image.
        s.n = static_cast<std::int64_t>(std::trunc(2 * row.strength * std::min(length / diagonal, 1.0)));
        // At the centre the length is 0 and dividing would give NaN; left at 0, the pixel samples
        // only itself.
        if (length > 0) {
          vx /= length;
          vy /= length;
        }
        s.dx = static_cast<std::int32_t>(std::trunc(vx * 65536 / 2));
        s.dy = static_cast<std::int32_t>(std::trunc(vy * 65536 / 2));
        return s;
      });
    } else {
      const TSampling s = MotionSampling(row.strength, row.angle);
      ReferenceBlur(area, source, expected, Level(double(s.n)), true, [&](int, int) { return s; });
    }
    for (const std::uint32_t level : testing::kLevels) {
      SCOPED_TRACE(level);
      const testing::TLevelGuard guard(level);
      ASSERT_TRUE(image.Assign(source));
      if constexpr (TTiles::kIs32) {
        ASSERT_TRUE(row.radial ? RadialBlur32(area, image, row.strength, cx, cy)
                               : MotionBlur32(area, image, row.strength, row.angle));
      } else {
        ASSERT_TRUE(row.radial ? RadialBlur8(area, image, row.strength, cx, cy)
                               : MotionBlur8(area, image, row.strength, row.angle));
      }
      testing::ExpectSamePixels(image, expected);
      if (row.radial) break;  // one path: the radial blur has no vector kernels
    }
  }
}

TEST(DirectionalBlur, Colour32MeetsTheRules) { CheckBlurRows<CImageTile32>(51u); }

TEST(DirectionalBlur, Grey8MeetsTheRules) { CheckBlurRows<CImageTile8>(53u); }

// The quick form and the sample-by-sample one over many directions and
// strengths, on both paths of the lane kernels.
TEST(MotionBlur, TheOffsetFormGivesTheBytesOfTheSampleForm) {
  std::mt19937 random(61u);
  CImageTile32 source32, a32, b32;
  CImageTile8 source8, a8, b8, mask;
  testing::FillSparse(source32, 300, 260, random);
  testing::FillSparse(source8, 300, 260, random);
  testing::FillMask(mask, 300, 260, 0, 0, random);
  for (int round = 0; round < 14; ++round) {
    // Eight rounds take the multiples of pi / 4, where dx or dy is 0 or both are equal in size;
    // the rest draw random angles from about -pi to pi.
    const double angle = round < 8 ? round * std::numbers::pi / 4 : (random() % 6284) / 1000.0 - 3.142;
    // The last two at the second and third reach levels.
    const double strength = round == 12 ? 64.0 : round == 13 ? 128.5
                            : round % 3 == 0 ? 0.5 + random() % 8 : 1.0 + (random() % 500) / 10.0;
    SCOPED_TRACE(::testing::Message() << "angle " << angle << " strength " << strength);
    // The area may start before the image or run past it. The order in which the two random()
    // arguments are evaluated is unspecified, so compilers may draw different areas, but the four
    // blurs below share the one drawn.
    const TFilterArea area = testing::AreaOf(static_cast<int>(random() % 200) - 50, static_cast<int>(random() % 150) - 30,
                                      250, 200, round % 2 ? &mask : nullptr);
    // Mask and level both follow the round's parity, so the second level runs only with a mask and
    // the first only without.
    const testing::TLevelGuard guard(testing::kLevels[round % 2]);
    ASSERT_TRUE(a32.Assign(source32) && b32.Assign(source32) && a8.Assign(source8) && b8.Assign(source8));
    ASSERT_TRUE(MotionBlurKernel32(area, source32, a32, strength, angle));
    ASSERT_TRUE(internal::MotionBlurBySamples32(area, source32, b32, strength, angle));
    ASSERT_TRUE(MotionBlurKernel8(area, source8, a8, strength, angle));
    ASSERT_TRUE(internal::MotionBlurBySamples8(area, source8, b8, strength, angle));
    for (int y = 0; y < 260; ++y) {
      for (int x = 0; x < 300; ++x) {
        ASSERT_EQ(a32.GetPixel(x, y), b32.GetPixel(x, y)) << x << ", " << y;
        ASSERT_EQ(a8.GetPixel(x, y), b8.GetPixel(x, y)) << x << ", " << y;
      }
    }
    // Checked besides the pixels, so that one form cannot leave behind more tiles than the other.
    EXPECT_EQ(a32.CountTiles(), b32.CountTiles());
  }
}

}  // namespace
}  // namespace tesk
