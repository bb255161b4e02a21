// The noise kernels: strength 1, the range of the offsets, transparent
// pixels, empty grey pixels, the bit flips and their mask, and a seeded
// table against the rules drawn from the random source one by one.
#include "image/Noise.h"

#include "core/MathUtil.h"
#include "image/CImageTile.h"
#include "image/internal/NoiseOffsets.h"
#include "image/kernels/NoiseKernels.h"
#include "tests/image/FilterTestImages.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace tesk {
namespace {

// Offsets past 255 either way change a byte as 255 does: they are held there.
TEST(Noise, OffsetsAreTheRemaindersLessHalfForEveryDrawAndStrength) {
  // All 32768 possible draws are tried, so the check covers every remainder and not just a sample.
  std::vector<std::uint16_t> draws(32768);
  for (int r = 0; r < 32768; ++r) draws[r] = static_cast<std::uint16_t>(r);
  std::vector<std::int16_t> out(draws.size());
  std::vector<int> strengths;
  for (int s = 1; s <= 1100; ++s) strengths.push_back(s);
  // Strengths around 32768, 65536 and 131072 lie at powers of two, where arithmetic of limited
  // width tends to break. Above 32767 the remainder is the draw itself, and the offset is simply r
  // - s / 2.
  for (const int s : {4093, 10007, 32767, 32768, 32769, 40000, 65535, 65536, 65537, 99991, 131071, 131072}) {
    strengths.push_back(s);
  }
  std::vector<std::int16_t> expected(out.size());
  for (const int s : strengths) {
    // For strength 5 a draw of 7 gives 7 % 5 - 2 = 0. For strength 1100 a draw of 0 gives -550,
    // which is held at -255.
    for (int r = 0; r < 32768; ++r) expected[r] = static_cast<std::int16_t>(std::clamp(r % s - s / 2, -255, 255));
    // The added 0.75 checks that a fractional strength is truncated and not rounded to the next
    // one.
    const internal::CNoiseOffsets offsets(s + 0.75);
    for (const TKernelPath path : {TKernelPath::Scalar, TKernelPath::Avx2}) {
      // From draw 3 on: every vector loop leaves a tail.
      GetNoiseKernels(path).offsets(offsets, draws.data() + 3, out.data() + 3, 32765);
      ASSERT_TRUE(std::equal(out.begin() + 3, out.end(), expected.begin() + 3)) << "S " << s;
    }
  }
  // NaN and values below 1 act as strength 1, and huge values as 131072. Converting such doubles
  // to int directly is undefined in C++, so the limits have to be applied before the conversion.
  EXPECT_EQ(internal::CNoiseOffsets(0.4).S(), 1);
  EXPECT_EQ(internal::CNoiseOffsets(-1e300).S(), 1);
  EXPECT_EQ(internal::CNoiseOffsets(std::nan("")).S(), 1);
  EXPECT_EQ(internal::CNoiseOffsets(1e300).S(), 131072);
}

TEST(Noise, StrengthsPastTheLargestGiveItsPixels) {
  CImageTile8 large, largest;
  ASSERT_TRUE(large.Resize(300, 20) && largest.Resize(300, 20));
  for (int x = 0; x < 300; ++x) large.SetPixel(x, 3, 255), largest.SetPixel(x, 3, 255);
  // Half of 66046 is 33023, and the largest draw is 32767, so even the highest offset is -256.
  // That turns every 255 into 0 whatever the stream gives, and the much larger strength below must
  // end the same way.
  ASSERT_TRUE(Noise8(testing::AreaOf(0, 0, 300, 20), large, 66046.0, 5u));
  for (int x = 0; x < 300; ++x) ASSERT_EQ(large.GetPixel(x, 3), 0) << "every offset below -255";
  ASSERT_TRUE(Noise8(testing::AreaOf(0, 0, 300, 20), largest, 1e9, 5u));
  for (int x = 0; x < 300; ++x) ASSERT_EQ(largest.GetPixel(x, 3), 0);
}

// Any draw modulo 1 is 0 and half of 1 truncates to 0, so every offset is 0 and both images must
// come back as they were.
TEST(Noise, StrengthOneChangesNothing) {
  std::mt19937 random(81u);
  CImageTile32 colour, colourBefore;
  CImageTile8 grey, greyBefore;
  testing::FillSparse(colour, 300, 200, random);
  testing::FillSparse(grey, 300, 200, random);
  ASSERT_TRUE(colourBefore.Assign(colour) && greyBefore.Assign(grey));
  ASSERT_TRUE(Noise32(testing::AreaOf(0, 0, 300, 200), colour, 1.0, 0, 5u));
  ASSERT_TRUE(Noise8(testing::AreaOf(0, 0, 300, 200), grey, 1.0, 5u));
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      ASSERT_EQ(colour.GetPixel(x, y), colourBefore.GetPixel(x, y));
      ASSERT_EQ(grey.GetPixel(x, y), greyBefore.GetPixel(x, y));
    }
  }
}

TEST(Noise, OffsetsLieBetweenMinusHalfAndTheRest) {
  const struct {
    double strength;
    int low, high;
  } rows[] = {{2.0, -1, 0}, {5.0, -2, 2}, {6.9, -3, 2}, {512.0, -256, 255}};
  // The offsets run from -(S / 2) to S - 1 - S / 2: strength 5 gives -2 .. 2, and 6.9, truncated
  // to 6, gives -3 .. 2. From the middle value 128 the small offsets show without being clamped,
  // while those of 512 reach both ends of the byte. The 65536 pixels are enough for both extremes
  // to turn up.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.strength);
    CImageTile8 image;
    ASSERT_TRUE(image.Resize(256, 256));
    ASSERT_TRUE(image.FillAll(128));
    ASSERT_TRUE(Noise8(testing::AreaOf(0, 0, 256, 256), image, row.strength, 9u));
    int low = 255, high = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        low = std::min<int>(low, image.GetPixel(x, y));
        high = std::max<int>(high, image.GetPixel(x, y));
      }
    }
    EXPECT_EQ(low, std::max(0, 128 + row.low));
    EXPECT_EQ(high, std::min(255, 128 + row.high));
  }
}

TEST(Noise, TransparentPixelsStayAndEmptyGreyPixelsGainInk) {
  CImageTile32 colour;
  ASSERT_TRUE(colour.Resize(20, 20));
  // With alpha 0 even the colour bytes must survive. The second pixel has equal colour bytes, so a
  // single shared offset keeps them equal, which the mode 1 check relies on.
  colour.SetPixel(3, 3, 0x00FF8040u);
  colour.SetPixel(4, 3, 0x80808080u);
  ASSERT_TRUE(Noise32(testing::AreaOf(0, 0, 20, 20), colour, 200.0, 1, 3u));
  EXPECT_EQ(colour.GetPixel(3, 3), 0x00FF8040u);
  const std::uint32_t p = colour.GetPixel(4, 3);
  EXPECT_EQ(p >> 24, 0x80u) << "alpha kept";
  EXPECT_EQ(p & 0xFF, p >> 8 & 0xFF) << "mode 1: one offset for all three";
  CImageTile8 grey;
  ASSERT_TRUE(grey.Resize(300, 20));
  ASSERT_TRUE(Noise8(testing::AreaOf(0, 0, 300, 20), grey, 100.0, 3u));
  // The grey image starts without any drawn pixels. Zero is an ordinary value here and receives
  // noise too, so all three tiles across the 300 columns come into being.
  EXPECT_EQ(grey.CountTiles(), 3);
  int ink = 0;
  for (int x = 0; x < 300; ++x) ink += grey.GetPixel(x, 10) != 0;
  // Offsets run from -50 to 49, and only the 49 positive ones leave a mark on 0. That is about 147
  // of 300 pixels, well above the limit of 100.
  EXPECT_GT(ink, 100);
}

TEST(Noise, BitsFlipAtMostHalfTheTimeAndOnlyWhereSelected) {
  const auto flipped = [](double strength, const CImageTile8* mask) {
    CImageTile1 bits;
    EXPECT_TRUE(bits.Resize(256, 256));
    EXPECT_TRUE(Noise1(testing::AreaOf(0, 0, 256, 256, mask), bits, strength, 11u));
    int n = 0;
    for (int y = 0; y < 256; ++y) {
      // The bits all start at 0, so counting the set ones counts the flips.
      for (int x = 0; x < 256; ++x) n += bits.GetPixel(x, y) ? 1 : 0;
    }
    return n / 65536.0;
  };
  EXPECT_NEAR(flipped(64.0, nullptr), 0.25, 0.01);
  EXPECT_NEAR(flipped(500.0, nullptr), 0.5, 0.01) << "held to 128 / 256";
  EXPECT_NEAR(flipped(1.0, nullptr), 1.0 / 256, 0.001);
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(256, 256));
  for (int y = 0; y < 256; ++y) {
    // The values 127 and 128 lie on either side of the threshold: a bit has no half-way blend, so
    // the mask only decides whether it may flip. Of the 32768 pixels on the right about half
    // should flip.
    for (int x = 0; x < 256; ++x) mask.SetPixel(x, y, x < 128 ? 127 : 128);
  }
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(256, 256));
  ASSERT_TRUE(Noise1(testing::AreaOf(0, 0, 256, 256, &mask), bits, 128.0, 11u));
  int left = 0, right = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) (x < 128 ? left : right) += bits.GetPixel(x, y) ? 1 : 0;
  }
  EXPECT_EQ(left, 0) << "mask 127: never changed";
  EXPECT_GT(right, 6000);
}

// --- The rules, one draw at a time -------------------------------------------

template <class TTiles>
void ReferenceNoise(const TFilterArea& area, TTiles& image, double strength, int mode, std::uint32_t seed) {
  // The random source has one shared state, so the result depends on the order of the draws: row
  // by row, left to right, and red, green, blue within a pixel.
  SeedRandom(seed);
  const int s = std::max(1, static_cast<int>(strength)), h = s / 2;
  // The area is clipped first, and pixels outside the image take no draws. For the area (-20, 30,
  // 200, 400) this leaves x 0 .. 179 and y 30 .. 199.
  const int x0 = std::max(area.area.x, 0), x1 = std::min(area.area.x + area.area.width, image.GetWidth());
  const int y0 = std::max(area.area.y, 0), y1 = std::min(area.area.y + area.area.height, image.GetHeight());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto old = image.GetPixel(x, y);
      typename TTiles::Pixel out = 0;
      if constexpr (TTiles::kIs32) {
        // A transparent pixel is skipped before anything is drawn for it. Taking a draw here would
        // shift the offsets of every visible pixel that follows.
        if ((old >> 24) == 0) continue;
        int d[3];
        if (mode == 1) {
          d[0] = d[1] = d[2] = NextRandom() % s - h;
        } else {
          for (int& v : d) v = NextRandom() % s - h;
        }
        out = old & 0xFF000000u;
        for (int c = 0; c < 3; ++c) out |= std::uint32_t(std::clamp(int(old >> (16 - 8 * c) & 0xFF) + d[c], 0, 255)) << (16 - 8 * c);
      } else {
        out = static_cast<std::uint8_t>(std::clamp(old + NextRandom() % s - h, 0, 255));
      }
      // The mask is read only after the draws are taken, so an unselected pixel still advances the
      // stream and a selection does not change the noise inside it.
      const int m = area.mask == nullptr ? 255 : area.mask->GetPixel(x + area.offsetX, y + area.offsetY);
      typename TTiles::Pixel mixed = 0;
      for (int shift = 0; shift < (TTiles::kIs32 ? 32 : 8); shift += 8) {
        // Alpha passes through this blend unharmed because both sides hold the same value: (a x m
        // + a x (255 - m)) / 255 = a.
        mixed |= static_cast<typename TTiles::Pixel>((((out >> shift) & 0xFF) * m + ((old >> shift) & 0xFF) * (255 - m)) / 255 << shift);
      }
      image.SetPixel(x, y, mixed);
    }
  }
}

struct TNoiseCase {
  const char* fault;
  NRECT area;
  int mask;  // 0 none, 1 at the image's place, 2 shifted by (37, -5)
  double strength;
  int mode;
  bool opaque = false;  // every pixel present and visible
};

const TNoiseCase kNoiseCases[] = {
    {"RGB over the whole image", NRECT(0, 0, 300, 200), 0, 32.0, 0},
    {"grey in part of the image", NRECT(-20, 30, 200, 400), 0, 77.5, 1},
    {"the largest strength with a selection", NRECT(0, 0, 300, 200), 1, 512.0, 0},
    {"a shifted selection", NRECT(10, 0, 290, 190), 2, 9.0, 1},
    {"rows of visible pixels only, odd lengths", NRECT(3, 1, 291, 150), 0, 200.0, 0, true},
    {"visible pixels only with a selection", NRECT(0, 0, 300, 200), 1, 64.0, 1, true},
};

template <class TTiles>
void CheckNoiseCases(std::uint32_t seed) {
  for (const TNoiseCase& row : kNoiseCases) {
    SCOPED_TRACE(row.fault);
    std::mt19937 random(seed);
    TTiles source, expected, image;
    CImageTile8 mask;
    TFilterArea area = testing::SparseCase(source, 300, 200, row.area, row.mask, mask, random);
    // Full rows replace the sparse image here, so in colour no pixel is skipped and every one
    // takes its draws. The mask that SparseCase prepared stays in use.
    if (row.opaque) {
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
          const std::uint32_t v = random();
          if constexpr (TTiles::kIs32) {
            source.SetPixel(x, y, v | 0xFF000000u);
          } else {
            source.SetPixel(x, y, static_cast<std::uint8_t>(v));
          }
        }
      }
    }
    ASSERT_TRUE(expected.Assign(source));
    ReferenceNoise(area, expected, row.strength, row.mode, 1234u);
    // The state is saved right after the reference run, before the filter runs below overwrite it.
    const std::uint32_t after = GetRandomState();
    for (const std::uint32_t level : testing::kLevels) {
      SCOPED_TRACE(level);
      const testing::TLevelGuard guard(level);
      ASSERT_TRUE(image.Assign(source));
      // Setting another state first makes sure that the filter itself leads the stream to its end;
      // otherwise the state left by the reference run could pass the check below.
      SetRandomState(1);
      if constexpr (TTiles::kIs32) {
        ASSERT_TRUE(Noise32(area, image, row.strength, row.mode, 1234u));
      } else {
        ASSERT_TRUE(Noise8(area, image, row.strength, 1234u));
      }
      EXPECT_EQ(GetRandomState(), after) << "the stream left as drawing one by one leaves it";
      testing::ExpectSamePixels(image, expected);
    }
  }
}

// The kernels of every path against the plain ones at the ends of the
// ranges: bytes 0 and 255 with offsets of -255, -1, 0, 1 and 255, and draws
// of runs that leave every tail length.
TEST(Noise, TheKernelPathsGiveTheSameBytes) {
  const TNoiseKernels& plain = GetNoiseKernels(TKernelPath::Scalar);
  const TNoiseKernels& wide = GetNoiseKernels(TKernelPath::Avx2);
  std::mt19937 random(93u);
  // 77 is no multiple of 8, 16 or 32, so loops that take that many at a time leave a rest to
  // handle.
  constexpr int kCount = 77;
  const std::int16_t ends[] = {-255, -1, 0, 1, 255};
  // Colour noise uses three offsets per pixel, so 77 pixels need 231 of them, with
  // kNoiseOffsetSlack more behind the last. The grey kernels read the same array from its start.
  std::vector<std::int16_t> shifts(3 * kCount + kNoiseOffsetSlack);
  // About half of the offsets come from the extreme values and the rest from the full range -255
  // .. 255. Along with the black and white pixels below, this makes clamping at both ends
  // frequent.
  for (auto& d : shifts) d = random() % 2 ? ends[random() % 5] : static_cast<std::int16_t>(static_cast<int>(random() % 511) - 255);
  std::vector<std::uint32_t> pixels(kCount);
  for (auto& p : pixels) p = random() % 3 == 0 ? (random() % 2 ? 0xFFFFFFFFu : 0xFF000000u) : static_cast<std::uint32_t>(random());
  for (const auto add : {&TNoiseKernels::addRgb32, &TNoiseKernels::addGrey32}) {
    std::vector<std::uint32_t> a(pixels), b(pixels);
    (plain.*add)(a.data(), shifts.data(), kCount);
    (wide.*add)(b.data(), shifts.data(), kCount);
    EXPECT_EQ(a, b);
  }
  std::vector<std::uint8_t> a8(kCount), b8;
  for (auto& v : a8) v = random() % 3 == 0 ? static_cast<std::uint8_t>(random() % 2 * 255) : static_cast<std::uint8_t>(random());
  b8 = a8;
  plain.add8(a8.data(), shifts.data(), kCount);
  wide.add8(b8.data(), shifts.data(), kCount);
  EXPECT_EQ(a8, b8);
  // The counts lie just below, at and above 32, and 0 must write nothing.
  for (const int n : {0, 1, 31, 32, 33, 100}) {
    SCOPED_TRACE(n);
    std::vector<std::uint16_t> d1(static_cast<std::size_t>(n)), d2(d1);
    const std::uint32_t first = static_cast<std::uint32_t>(random());
    plain.draw(first, d1.data(), n);
    wide.draw(first, d2.data(), n);
    EXPECT_EQ(d1, d2);
    if (n > 0) {
      // The state passed in yields the first value itself; the stream is not advanced before it.
      EXPECT_EQ(d1[0], RandomValue(first));
    }
  }
}

TEST(Noise, Colour32MeetsTheRules) { CheckNoiseCases<CImageTile32>(91u); }

TEST(Noise, Grey8MeetsTheRules) { CheckNoiseCases<CImageTile8>(92u); }

TEST(Noise, BitsFlipByTheStreamInOrder) {
  // Widths 7, 8 and 9 lie around a whole byte of bits. One draw is taken per pixel and none for
  // unused bits at a row's end, so width 1 uses exactly 40 draws.
  for (const int w : {1, 7, 8, 9, 300}) {
    SCOPED_TRACE(w);
    CImageTile1 bits;
    ASSERT_TRUE(bits.Resize(w, 40));
    ASSERT_TRUE(Noise1(testing::AreaOf(0, 0, w, 40), bits, 100.0, 77u));
    // The state has to be read before the seeding below resets it. Replaying the draws one by one
    // must then arrive at the same state.
    const std::uint32_t after = GetRandomState();
    SeedRandom(77u);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < w; ++x) ASSERT_EQ(bits.GetPixel(x, y), (NextRandom() & 255) < 100 ? 1 : 0) << x << ", " << y;
    }
    EXPECT_EQ(GetRandomState(), after);
  }
}

}  // namespace
}  // namespace tesk
