// The CPU level probe and its test hook, and the single-pixel utilities.
#include "core/CpuFeatures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace tesk {
namespace {

using Pixel = std::array<std::uint8_t, 4>;  // B, G, R, A

// Takes the channels in the order people say them and stores them in memory order, blue first.
// Each value is cut to its low 8 bits.
Pixel Bgra(int r, int g, int b, int a = 255) {
  return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r),
          static_cast<std::uint8_t>(a)};
}

TEST(CpuFeatures, ProbeAndForcedLevels) {
  // The level is global state, so the one found here is kept and put back on the last line;
  // otherwise later tests in the same process would run at a forced level.
  const std::uint32_t before = ForceCpuLevel(0);
  EXPECT_EQ(CpuLevel, 0u);
  EXPECT_EQ(GetCpuFeatures()->level, 0u);

  ProbeCpuFeatures(GetCpuFeatures());
#if defined(__x86_64__)
  EXPECT_EQ(CpuLevel, 3u) << "every x86-64 processor has MMX, SSE and SSE2";
#endif
  EXPECT_EQ(GetCpuFeatures()->level, CpuLevel);
  const std::uint32_t probed = CpuLevel;

  // The loop ends at level 3, which is what the ForceCpuLevel(9) call after it must return.
  for (std::uint32_t level : {0u, 1u, 2u, 3u}) {
    ForceCpuLevel(level);
    EXPECT_EQ(CpuLevel, level);
    EXPECT_EQ(GetCpuFeatures()->level, level);
  }
  EXPECT_EQ(ForceCpuLevel(9), 3u) << "returns the level it replaced";
  EXPECT_EQ(CpuLevel, 3u) << "a level above 3 counts as 3";

  CpuFeatures own;
  // The global level is lowered first, so that its return to the probed value can only come from a
  // probe that was given another structure to fill.
  ForceCpuLevel(0);
  ProbeCpuFeatures(&own);
  EXPECT_EQ(own.level, probed);
  EXPECT_EQ(CpuLevel, probed) << "the probe always sets the global level";
  // Null is accepted: there is no structure to fill, and the global level still holds the probed
  // value.
  ProbeCpuFeatures(nullptr);
  EXPECT_EQ(CpuLevel, probed);
  ForceCpuLevel(before);
}

TEST(CpuFeatures, GreyValues) {
  // The average is a third of the sum and the lightness is halfway between the largest and
  // smallest channel, both rounded down. For 10, 200, 30 that gives 240 / 3 = 80 and (200 + 10) /
  // 2 = 105.
  const struct {
    Pixel p;
    int luminance, average, lightness;
  } rows[] = {
      {Bgra(255, 0, 0), 76, 85, 127},     {Bgra(0, 255, 0), 149, 85, 127},
      {Bgra(0, 0, 255), 29, 85, 127},     {Bgra(255, 255, 255), 255, 255, 255},
      {Bgra(128, 128, 128), 128, 128, 128}, {Bgra(1, 1, 1), 1, 1, 1},
      {Bgra(0, 0, 0, 255), 0, 0, 0},      {Bgra(10, 200, 30, 0), 123, 80, 105},  // alpha not read
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << int(row.p[2]) << "," << int(row.p[1]) << "," << int(row.p[0]));
    EXPECT_EQ(GetLuminance(row.p.data()), row.luminance);
    EXPECT_EQ(GetGray(row.p.data()), row.luminance);
    EXPECT_EQ(GetAverageGray(row.p.data()), row.average);
    EXPECT_EQ(GetLightness(row.p.data()), row.lightness);
  }
}

TEST(CpuFeatures, ColourDifferences) {
  const Pixel a = Bgra(10, 20, 30, 40);
  Pixel b = a;
  EXPECT_EQ(ColorDifference32(a.data(), b.data()), 0);
  b[1] = 21;
  EXPECT_EQ(ColorDifference32(a.data(), b.data()), 1) << "s / 3 is 0, raised to 1";
  // All four channels differ by 255, so the sum is 1020 and a third of it is 340, beyond what the
  // result may hold.
  const Pixel opaqueBlack = Bgra(0, 0, 0, 255), clearWhite = Bgra(255, 255, 255, 0);
  EXPECT_EQ(ColorDifference32(opaqueBlack.data(), clearWhite.data()), 255) << "340 capped";
  const Pixel c = Bgra(13, 16, 30, 0);  // s = 3 + 4 + 0 + 40 = 47
  // 47 / 3 rounds down to 15. The alpha difference of 40 counts here but not in the squared
  // distance below, where only 3 and 4 remain.
  EXPECT_EQ(ColorDifference32(a.data(), c.data()), 15);
  EXPECT_EQ(ColorDistanceSquared(a.data(), c.data()), 9u + 16u) << "alpha ignored";
  EXPECT_EQ(ColorDistanceSquared(opaqueBlack.data(), clearWhite.data()), 3u * 255u * 255u);

  const std::uint8_t g1 = 200, g2 = 7;
  EXPECT_EQ(ColorDifference8(&g1, &g2), 193);
  EXPECT_EQ(ColorDifference8(&g2, &g1), 193);
  const std::uint8_t b0 = 0x02, b1 = 0x03, b2 = 0xFE;
  EXPECT_EQ(ColorDifference1(&b0, &b1), 255);
  EXPECT_EQ(ColorDifference1(&b0, &b2), 0) << "only bit 0 counts";
}

TEST(CpuFeatures, ByteSwapsAndChannelOrder) {
  const std::array<std::uint8_t, 16> original = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Only sizes 2, 4 and 8 reverse bytes; any other size in the table, negative ones included,
  // leaves the buffer alone. The second memcmp below checks that nothing past the first 8 bytes is
  // touched.
  const struct {
    int size;
    std::array<std::uint8_t, 8> head;  // the first 8 bytes afterwards
  } rows[] = {
      {2, {2, 1, 3, 4, 5, 6, 7, 8}}, {4, {4, 3, 2, 1, 5, 6, 7, 8}}, {8, {8, 7, 6, 5, 4, 3, 2, 1}},
      {3, {1, 2, 3, 4, 5, 6, 7, 8}}, {16, {1, 2, 3, 4, 5, 6, 7, 8}}, {0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {-4, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    auto bytes = original;
    SwapBytes(bytes.data(), row.size);
    EXPECT_EQ(0, std::memcmp(bytes.data(), row.head.data(), 8));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 8, original.data() + 8, 8));
  }

  std::uint32_t v = 0x11223344u;
  SwapBytes32If(&v, false);
  EXPECT_EQ(v, 0x11223344u);
  SwapBytes32If(&v, true);
  EXPECT_EQ(v, 0x44332211u);
  // The two swaps undo each other, so the value comes back to 0x44332211.
  SwapBytes32IfB(&v, true);
  SwapBytes32IfC(&v, true);
  EXPECT_EQ(v, 0x44332211u);
  std::uint16_t h = 0xABCD;
  SwapBytes16If(&h, false);
  EXPECT_EQ(h, 0xABCDu);
  SwapBytes16(&h);
  EXPECT_EQ(h, 0xCDABu);

  // In memory this pixel is 3, 2, 1, 4. The first swap exchanges bytes 0 and 2, and the second,
  // through the other function, restores them.
  Pixel p = Bgra(1, 2, 3, 4);
  SwapRedBlue(p.data());
  EXPECT_EQ(p, (Pixel{1, 2, 3, 4}));
  SwapRedBlueColor(p.data());
  EXPECT_EQ(p, Bgra(1, 2, 3, 4));
}

TEST(CpuFeatures, TagsAndValueConstructors) {
  const char test[4] = {'T', 'E', 'S', 'T'};
  std::uint32_t word = 0;
  std::memcpy(&word, test, 4);  // little-endian reading on every target
  EXPECT_EQ(MakeTag32('T', 'E', 'S', 'T'), word);
  // The first character goes into the lowest byte: 'B' is 0x42 and 'M' is 0x4D, giving 0x4D42.
  EXPECT_EQ(MakeTag16('B', 'M'), 0x4D42);
  EXPECT_EQ(MakeTag32(0, 0, 0, 0xFF), 0xFF000000u);
  // Being inside static_assert, these also require the three functions to stay usable in constant
  // expressions.
  static_assert(MakeBpp32(0xFF102030u) == 0xFF102030u && MakeBpp8(7) == 7 && MakeBpp1(1) == 1);
}

}  // namespace
}  // namespace tesk
