// The pixel blend kernels: golden vectors at CPU level 0 and level 3 (the
// two roundings where they differ), the small exhaustive invariants, and the
// premise of the vector code that the shift form of a division by 255 is
// exact.
#include "image/kernels/PixelKernels.h"

#include "image/internal/BlendFormulas.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tesk {
namespace {

using testing::TLevelGuard;

using TKernel = void (*)(std::uint32_t*, const std::uint32_t*, std::uint8_t);

// One kernel call with its expected pixel on the scalar path and on the vector path, alpha in the
// top byte. The Add rows show why two results are kept: 0x20 plus 255 at weight 77 gives 0x6D,
// from 255 x 77 / 255 = 77, but 0x6C on the vector path, which fits 255 x 77 >> 8 = 76.
struct TPixelGolden {
  TKernel kernel;
  const char* name;
  std::uint32_t d, s;
  int weight;
  std::uint32_t level0, level3;
};

// Worked out from the formulas: the same inputs through every kernel, so a
// kernel wired to another's formula fails here too.
const std::vector<TPixelGolden> kPixelGolden = {
    {&BlendPixelNormal, "BlendPixelNormal", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF},
    {&BlendPixelNormal, "BlendPixelNormal", 0xFF808080, 0xFF000000, 0, 0xFF7F7F7F, 0xFF7F7F7F},
    {&BlendPixelNormal, "BlendPixelNormal", 0x80C86432, 0x7F2080FF, 128, 0x80737299, 0x80737299},
    {&BlendPixelNormal, "BlendPixelNormal", 0x00102030, 0xFE336699, 200, 0x002B5682, 0x002B5682},
    {&BlendPixelNormal, "BlendPixelNormal", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFEFE00FE, 0xFEFE00FE},
    {&BlendPixelNormal, "BlendPixelNormal", 0x40FFFFFF, 0xC0102030, 1, 0x40FDFDFD, 0x40FDFDFD},
    {&BlendPixelNormal, "BlendPixelNormal", 0xFF20C0F0, 0x80FF8010, 77, 0xFF63ACAB, 0xFF63ACAB},
    {&BlendPixelNormal, "BlendPixelNormal", 0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF},
    {&BlendPixelAdd, "BlendPixelAdd", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFEFF},
    {&BlendPixelAdd, "BlendPixelAdd", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF808080},
    {&BlendPixelAdd, "BlendPixelAdd", 0x80C86432, 0x7F2080FF, 128, 0x80D8A4B2, 0x80D8A4B1},
    {&BlendPixelAdd, "BlendPixelAdd", 0x00102030, 0xFE336699, 200, 0x003870A8, 0x00376FA7},
    {&BlendPixelAdd, "BlendPixelAdd", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFEFFB0FF, 0xFEFFB0FF},
    {&BlendPixelAdd, "BlendPixelAdd", 0x40FFFFFF, 0xC0102030, 1, 0x40FFFFFF, 0x40FFFFFF},
    {&BlendPixelAdd, "BlendPixelAdd", 0xFF20C0F0, 0x80FF8010, 77, 0xFF6DE6F4, 0xFF6CE6F4},
    {&BlendPixelAdd, "BlendPixelAdd", 0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFEFEFE},
    {&BlendPixelSubtract, "BlendPixelSubtract", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFF000000, 0xFF000000},
    {&BlendPixelSubtract, "BlendPixelSubtract", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF808080},
    {&BlendPixelSubtract, "BlendPixelSubtract", 0x80C86432, 0x7F2080FF, 128, 0x80B82400, 0x80B82400},
    {&BlendPixelSubtract, "BlendPixelSubtract", 0x00102030, 0xFE336699, 200, 0x00000000, 0x00000000},
    {&BlendPixelSubtract, "BlendPixelSubtract", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFE00B000, 0xFE00B000},
    {&BlendPixelSubtract, "BlendPixelSubtract", 0x40FFFFFF, 0xC0102030, 1, 0x40FFFFFF, 0x40FFFFFF},
    {&BlendPixelSubtract, "BlendPixelSubtract", 0xFF20C0F0, 0x80FF8010, 77, 0xFF009AEC, 0xFF009AEC},
    {&BlendPixelSubtract, "BlendPixelSubtract", 0xFF000000, 0xFFFFFFFF, 255, 0xFF000000, 0xFF000000},
    {&BlendPixelMultiply, "BlendPixelMultiply", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFF0A0080, 0xFF0A0080},
    {&BlendPixelMultiply, "BlendPixelMultiply", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF7F7F7F},
    {&BlendPixelMultiply, "BlendPixelMultiply", 0x80C86432, 0x7F2080FF, 128, 0x80704B32, 0x806E4A31},
    {&BlendPixelMultiply, "BlendPixelMultiply", 0x00102030, 0xFE336699, 200, 0x00051020, 0x00051020},
    {&BlendPixelMultiply, "BlendPixelMultiply", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFEA000C0, 0xFE9F00BF},
    {&BlendPixelMultiply, "BlendPixelMultiply", 0x40FFFFFF, 0xC0102030, 1, 0x40FFFFFF, 0x40FBFBFB},
    {&BlendPixelMultiply, "BlendPixelMultiply", 0xFF20C0F0, 0x80FF8010, 77, 0xFF20A3AC, 0xFF1FA2AA},
    {&BlendPixelMultiply, "BlendPixelMultiply", 0xFF000000, 0xFFFFFFFF, 255, 0xFF000000, 0xFF000000},
    {&BlendPixelOverOpaque, "BlendPixelOverOpaque", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF},
    {&BlendPixelOverOpaque, "BlendPixelOverOpaque", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF808080},
    {&BlendPixelOverOpaque, "BlendPixelOverOpaque", 0x80C86432, 0x7F2080FF, 128, 0x809E6B65, 0x809E6B65},
    {&BlendPixelOverOpaque, "BlendPixelOverOpaque", 0x00102030, 0xFE336699, 200, 0x002B5682, 0x002B5682},
    {&BlendPixelOverOpaque, "BlendPixelOverOpaque", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFEA0B0C0, 0xFEA0B0C0},
    {&BlendPixelOverOpaque, "BlendPixelOverOpaque", 0x40FFFFFF, 0xC0102030, 1, 0x40FFFFFF, 0x40FFFFFF},
    {&BlendPixelOverOpaque, "BlendPixelOverOpaque", 0xFF20C0F0, 0x80FF8010, 77, 0xFF41B6CD, 0xFF41B6CD},
    {&BlendPixelOverOpaque, "BlendPixelOverOpaque", 0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF},
    {&BlendPixelAddAlpha, "BlendPixelAddAlpha", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFEFF},
    {&BlendPixelAddAlpha, "BlendPixelAddAlpha", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF808080},
    {&BlendPixelAddAlpha, "BlendPixelAddAlpha", 0x80C86432, 0x7F2080FF, 128, 0x80CF8371, 0x80CF8370},
    {&BlendPixelAddAlpha, "BlendPixelAddAlpha", 0x00102030, 0xFE336699, 200, 0x00376FA7, 0x00376FA6},
    {&BlendPixelAddAlpha, "BlendPixelAddAlpha", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFEA0B0C0, 0xFEA0B0C0},
    {&BlendPixelAddAlpha, "BlendPixelAddAlpha", 0x40FFFFFF, 0xC0102030, 1, 0x40FFFFFF, 0x40FFFFFF},
    {&BlendPixelAddAlpha, "BlendPixelAddAlpha", 0xFF20C0F0, 0x80FF8010, 77, 0xFF46D3F2, 0xFF45D3F2},
    {&BlendPixelAddAlpha, "BlendPixelAddAlpha", 0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFEFEFE},
    {&BlendPixelMultiplyAlpha, "BlendPixelMultiplyAlpha", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFF0A0080, 0xFF0A0080},
    {&BlendPixelMultiplyAlpha, "BlendPixelMultiplyAlpha", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF808080},
    {&BlendPixelMultiplyAlpha, "BlendPixelMultiplyAlpha", 0x80C86432, 0x7F2080FF, 128, 0x809C5732, 0x809C5732},
    {&BlendPixelMultiplyAlpha, "BlendPixelMultiplyAlpha", 0x00102030, 0xFE336699, 200, 0x00061121, 0x00061121},
    {&BlendPixelMultiplyAlpha, "BlendPixelMultiplyAlpha", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFEA0B0C0, 0xFEA0B0C0},
    {&BlendPixelMultiplyAlpha, "BlendPixelMultiplyAlpha", 0x40FFFFFF, 0xC0102030, 1, 0x40FFFFFF, 0x40FFFFFF},
    {&BlendPixelMultiplyAlpha, "BlendPixelMultiplyAlpha", 0xFF20C0F0, 0x80FF8010, 77, 0xFF20B2CF, 0xFF20B1CE},
    {&BlendPixelMultiplyAlpha, "BlendPixelMultiplyAlpha", 0xFF000000, 0xFFFFFFFF, 255, 0xFF000000, 0xFF000000},
    {&BlendPixelOver, "BlendPixelOver", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF},
    {&BlendPixelOver, "BlendPixelOver", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF808080},
    {&BlendPixelOver, "BlendPixelOver", 0x80C86432, 0x7F2080FF, 128, 0xA0856F83, 0xA0856F83},
    {&BlendPixelOver, "BlendPixelOver", 0x00102030, 0xFE336699, 200, 0xC7336699, 0xC7336699},
    {&BlendPixelOver, "BlendPixelOver", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFEA0AFC0, 0xFEA0AFC0},
    {&BlendPixelOver, "BlendPixelOver", 0x40FFFFFF, 0xC0102030, 1, 0x40FCFCFC, 0x40FCFCFC},
    {&BlendPixelOver, "BlendPixelOver", 0xFF20C0F0, 0x80FF8010, 77, 0xFF41B6CE, 0xFF41B6CE},
    {&BlendPixelOver, "BlendPixelOver", 0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF},
    {&BlendPixelMultiplyOver, "BlendPixelMultiplyOver", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFF0A0080, 0xFF0A0080},
    {&BlendPixelMultiplyOver, "BlendPixelMultiplyOver", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF808080},
    {&BlendPixelMultiplyOver, "BlendPixelMultiplyOver", 0x80C86432, 0x7F2080FF, 128, 0xA08B6669, 0xA08B6669},
    {&BlendPixelMultiplyOver, "BlendPixelMultiplyOver", 0x00102030, 0xFE336699, 200, 0xC7336699, 0xC7336699},
    {&BlendPixelMultiplyOver, "BlendPixelMultiplyOver", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFE9FAFBF, 0xFE9FAFBF},
    {&BlendPixelMultiplyOver, "BlendPixelMultiplyOver", 0x40FFFFFF, 0xC0102030, 1, 0x40FBFBFB, 0x40FBFBFB},
    {&BlendPixelMultiplyOver, "BlendPixelMultiplyOver", 0xFF20C0F0, 0x80FF8010, 77, 0xFF20B1CE, 0xFF20B1CE},
    {&BlendPixelMultiplyOver, "BlendPixelMultiplyOver", 0xFF000000, 0xFFFFFFFF, 255, 0xFF000000, 0xFF000000},
    {&BlendPixelExclusionOver, "BlendPixelExclusionOver", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFF0A0080, 0xFF0A0080},
    {&BlendPixelExclusionOver, "BlendPixelExclusionOver", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF808080},
    {&BlendPixelExclusionOver, "BlendPixelExclusionOver", 0x80C86432, 0x7F2080FF, 128, 0xA08F6C69, 0xA08F6C69},
    {&BlendPixelExclusionOver, "BlendPixelExclusionOver", 0x00102030, 0xFE336699, 200, 0xC7336699, 0xC7336699},
    {&BlendPixelExclusionOver, "BlendPixelExclusionOver", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFE9FAFBF, 0xFE9FAFBF},
    {&BlendPixelExclusionOver, "BlendPixelExclusionOver", 0x40FFFFFF, 0xC0102030, 1, 0x40FBFBFB, 0x40FBFBFB},
    {&BlendPixelExclusionOver, "BlendPixelExclusionOver", 0xFF20C0F0, 0x80FF8010, 77, 0xFF20B7D2, 0xFF20B7D2},
    {&BlendPixelExclusionOver, "BlendPixelExclusionOver", 0xFF000000, 0xFFFFFFFF, 255, 0xFF000000, 0xFF000000},
    {&BlendPixelColor, "BlendPixelColor", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF},
    {&BlendPixelColor, "BlendPixelColor", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF808080},
    {&BlendPixelColor, "BlendPixelColor", 0x80C86432, 0x7F2080FF, 128, 0x80737298, 0x80737298},
    {&BlendPixelColor, "BlendPixelColor", 0x00102030, 0xFE336699, 200, 0x002B5682, 0x002B5682},
    {&BlendPixelColor, "BlendPixelColor", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFEFE00FE, 0xFEFE00FE},
    {&BlendPixelColor, "BlendPixelColor", 0x40FFFFFF, 0xC0102030, 1, 0x40FEFEFE, 0x40FEFEFE},
    {&BlendPixelColor, "BlendPixelColor", 0xFF20C0F0, 0x80FF8010, 77, 0xFF63ACAC, 0xFF63ACAC},
    {&BlendPixelColor, "BlendPixelColor", 0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF},
    {&BlendPixelOverOpaqueRounded, "BlendPixelOverOpaqueRounded", 0xFF0A0080, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF},
    {&BlendPixelOverOpaqueRounded, "BlendPixelOverOpaqueRounded", 0xFF808080, 0xFF000000, 0, 0xFF808080, 0xFF808080},
    {&BlendPixelOverOpaqueRounded, "BlendPixelOverOpaqueRounded", 0x80C86432, 0x7F2080FF, 128, 0x809E6A64, 0x809E6A64},
    {&BlendPixelOverOpaqueRounded, "BlendPixelOverOpaqueRounded", 0x00102030, 0xFE336699, 200, 0x002B5681, 0x002B5681},
    {&BlendPixelOverOpaqueRounded, "BlendPixelOverOpaqueRounded", 0xFEA0B0C0, 0x01FF00FF, 254, 0xFEA0B0C0, 0xFEA0B0C0},
    {&BlendPixelOverOpaqueRounded, "BlendPixelOverOpaqueRounded", 0x40FFFFFF, 0xC0102030, 1, 0x40FFFFFF, 0x40FFFFFF},
    {&BlendPixelOverOpaqueRounded, "BlendPixelOverOpaqueRounded", 0xFF20C0F0, 0x80FF8010, 77, 0xFF41B6CE, 0xFF41B6CE},
    {&BlendPixelOverOpaqueRounded, "BlendPixelOverOpaqueRounded", 0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF},
};

// Takes both pixels by value, so the kernel writes to a local copy and the table row is unchanged
// for the next level. The weight has to lie in 0 to 255, because the cast keeps only the low eight
// bits.
std::uint32_t Apply(TKernel kernel, std::uint32_t d, std::uint32_t s, int weight) {
  kernel(&d, &s, static_cast<std::uint8_t>(weight));
  return d;
}

TEST(PixelKernels, GoldenVectorsAtBothLevels) {
  // An empty table would compare nothing and still pass.
  ASSERT_FALSE(kPixelGolden.empty());
  int divergent = 0;
  for (const TPixelGolden& g : kPixelGolden) {
    // Colours print in hex to match the table; the stream goes back to decimal before the weight.
    SCOPED_TRACE(::testing::Message() << g.name << " d=" << std::hex << g.d << " s=" << g.s << std::dec
                                      << " w=" << g.weight);
    {
      // The guard holds the CPU level for its scope, so the braces end this one before the block
      // below sets the next level.
      TLevelGuard level(0);
      EXPECT_EQ(Apply(g.kernel, g.d, g.s, g.weight), g.level0) << "scalar path";
    }
    {
      TLevelGuard level(3);
      EXPECT_EQ(Apply(g.kernel, g.d, g.s, g.weight), g.level3) << "vector path";
    }
    // Counted from the table, not from the kernels: it shows that the rows can still tell the two
    // roundings apart.
    divergent += g.level0 != g.level3 ? 1 : 0;
  }
  EXPECT_GT(divergent, 0) << "the table holds cases where the two paths differ";
}

// The cases the kernels' definitions single out.
TEST(PixelKernels, StatedCases) {
  // The same data as a golden row, with a sentence for the failure message in place of the
  // kernel's name.
  struct Row {
    TKernel kernel;
    std::uint32_t d, s;
    int weight;
    std::uint32_t level0, level3;
    const char* what;
  };
  // Over onto opaque, worked for red: sA 128 at o = 200 gives P = 25600 and p = 100, so the target
  // weighs 155 x 255 = 39525 and T = 65125. Then (16 x 39525 + 255 x 25600) / 65125 = 109, which
  // is 0x6D, and the alpha is T / 255 = 255.
  const std::vector<Row> rows = {
      {&BlendPixelNormal, 0xFF000080, 0xFFFFFF00, 0, 0xFF00007F, 0xFF00007F, "Normal at a = 0 still moves 128 to 127"},
      {&BlendPixelAdd, 0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFEFEFE, "Add of 255 onto 0: 255 scalar, 254 vector"},
      {&BlendPixelAdd, 0xFF0A0A0A, 0xFFFFFFFF, 255, 0xFFFFFFFF, 0xFFFFFFFF, "Add of 255 onto 10: 255 on both"},
      {&BlendPixelMultiply, 0xFFC8C8C8, 0xFF808080, 255, 0xFF646464, 0xFF646464, "Multiply 128 on 200: 100 on both"},
      {&BlendPixelOverOpaque, 0xFF123456, 0x00FFFFFF, 255, 0xFF123456, 0xFF123456, "OverOpaque: transparent source"},
      {&BlendPixelOverOpaque, 0xFF123456, 0xFFFFFFFF, 0, 0xFF123456, 0xFF123456, "OverOpaque: opacity 0"},
      {&BlendPixelOver, 0x00102030, 0x80FF8040, 255, 0x80FF8040, 0x80FF8040, "Over onto transparent: source colour, div255(sA o)"},
      {&BlendPixelOver, 0x00102030, 0xFFFF8040, 128, 0x80FF8040, 0x80FF8040, "Over onto transparent at o = 128"},
      {&BlendPixelOver, 0xFF102030, 0x80FF8040, 200, 0xFF6D4536, 0xFF6D4536, "Over onto opaque keeps alpha 255"},
      {&BlendPixelOver, 0x00102030, 0x00FF8040, 255, 0x00102030, 0x00102030, "Over with both alphas 0 changes nothing"},
      {&BlendPixelColor, 0x40102030, 0x80FF8040, 255, 0x40FF8040, 0x40FF8040, "Color at 255 copies B, G, R"},
      {&BlendPixelOverOpaqueRounded, 0x40102030, 0xFFFF8040, 255, 0x40FF8040, 0x40FF8040, "both 255 copy B, G, R"},
      {&BlendPixelOverOpaqueRounded, 0x40102030, 0x00FF8040, 255, 0x40102030, 0x40102030, "a transparent source does nothing"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    {
      TLevelGuard level(0);
      EXPECT_EQ(Apply(r.kernel, r.d, r.s, r.weight), r.level0);
    }
    {
      // Set even where both expected values are equal, since equality of the two paths is itself
      // part of the stated case.
      TLevelGuard level(3);
      EXPECT_EQ(Apply(r.kernel, r.d, r.s, r.weight), r.level3);
    }
  }
}

// The golden rows of Normal fit (s x (a + 1) + d x (255 - a)) >> 8. At a = 255 this is s x 256 >>
// 8 = s with no part of the target left, so the source colour must come back exactly; at a = 0 it
// gives 128 x 255 >> 8 = 127.
TEST(PixelKernels, NormalAtFullWeightReturnsTheSource) {
  for (const std::uint32_t level : testing::kLevels) {
    TLevelGuard guard(level);
    int checked = 0;
    for (std::uint32_t v = 0; v < 256; ++v) {
      // Steps of 15 meet both ends, since 255 = 17 x 15; that makes 18 target values.
      for (std::uint32_t t = 0; t < 256; t += 15) {
        // The target's alpha differs from the source's 0x10, so a kernel that copied the source
        // alpha would fail.
        std::uint32_t d = 0x7F000000u | t * 0x010101u;
        // Each channel is a different one-to-one function of v, so over the loop each takes all
        // 256 values and a swapped channel shows.
        const std::uint32_t s = 0x10000000u | v | (255 - v) << 8 | (v ^ 0x5A) << 16;
        BlendPixelNormal(&d, &s, 255);
        ASSERT_EQ(d, (s & 0x00FFFFFFu) | 0x7F000000u) << "level " << level << " v " << v << " t " << t;
        ++checked;
      }
    }
    // 4608 comparisons for each level; a loop that ended early would be caught here.
    EXPECT_EQ(checked, 256 * 18);
  }
}

TEST(PixelKernels, MultiplyUnderWhiteLeavesTheTarget) {
  // The weight goes in both as the opacity and as the source alpha, so the second kernel sees the
  // two change together while the first is checked by the same loop.
  const std::vector<TKernel> kernels = {&BlendPixelMultiply, &BlendPixelMultiplyAlpha};
  for (const std::uint32_t level : testing::kLevels) {
    TLevelGuard guard(level);
    for (const TKernel kernel : kernels) {
      // Weight 0 is not a trivial case: in the golden table a black source at weight 0 takes 0x80
      // to 0x7F in BlendPixelMultiply's vector path. White has to leave the target whole at this
      // weight too.
      for (int w = 0; w < 256; ++w) {
        for (std::uint32_t v = 0; v < 256; ++v) {
          // 37 and 7 are odd, so multiplying by them modulo 256 reaches each byte value once.
          // Alpha and all three colours thus run through their full range in different orders.
          const std::uint32_t target = (v * 37 % 256) << 24 | v | (255 - v) << 8 | (v * 7 % 256) << 16;
          const std::uint32_t white = static_cast<std::uint32_t>(w) << 24 | 0x00FFFFFFu;
          std::uint32_t d = target;
          kernel(&d, &white, static_cast<std::uint8_t>(w));
          // Compares the whole pixel, so the target's alpha must survive as well as its colours.
          ASSERT_EQ(d, target) << "level " << level << " weight " << w << " value " << v;
        }
      }
    }
  }
}

// Source-over keeps its result between the two colours it mixes, makes
// opaque targets stay opaque and gives the union alpha div255(T).
TEST(PixelKernels, OverStaysBetweenItsInputs) {
  // Both ends, their neighbours and the middle; the two alphas below are run through in full for
  // each of them.
  const std::vector<int> opacities = {0, 1, 128, 254, 255};
  ASSERT_FALSE(opacities.empty());
  for (const int o : opacities) {
    for (unsigned sA = 0; sA < 256; ++sA) {
      for (unsigned dA = 0; dA < 256; ++dA) {
        // Blue falls from 0xF0 to 0x0A while green and red rise, so the bounds are tested in both
        // directions.
        const std::uint32_t d0 = dA << 24 | 0x0A14F0u;
        const std::uint32_t s = sA << 24 | 0xF0C80Au;
        std::uint32_t d = d0;
        BlendPixelOver(&d, &s, static_cast<std::uint8_t>(o));
        const unsigned P = sA * o;
        // The union alpha times 255. It cannot wrap below 0, because Div255(P) is at most 255.
        // With sA 127, dA 128 and o 128, P is 16256 and T = 16256 + 32640 - 63 x 128 = 40832, so
        // the alpha is 160. T is at most 65279, inside the range where Div255 is exact.
        const unsigned T = P + dA * 255 - internal::Div255(P) * dA;
        // T is 0 only when P and dA are both 0; the target then keeps its alpha.
        ASSERT_EQ(d >> 24, T == 0 ? dA : internal::Div255(T)) << "sA " << sA << " dA " << dA << " o " << o;
        for (int c = 0; c < 3; ++c) {
          const unsigned lo = std::min((d0 >> (8 * c)) & 255, (s >> (8 * c)) & 255);
          const unsigned hi = std::max((d0 >> (8 * c)) & 255, (s >> (8 * c)) & 255);
          const unsigned got = (d >> (8 * c)) & 255;
          // A weighted mean cannot leave the span of its inputs. A result outside it would mean
          // that the weights do not add up to the divisor.
          ASSERT_TRUE(got >= lo && got <= hi) << "channel " << c << " sA " << sA << " dA " << dA << " o " << o;
        }
        // For an opaque target T is 65025 plus the remainder of P / 255, so between 65025 and
        // 65279, and divides to 255 each time.
        if (dA == 255) {
          ASSERT_EQ(d >> 24, 255u);
        }
        // With dA 0 the target has no weight and T equals P, so sc x P / P returns the source
        // colour without loss. P = 0 is left out because nothing is drawn then.
        if (dA == 0 && P != 0) {
          ASSERT_EQ(d & 0x00FFFFFFu, s & 0x00FFFFFFu) << "onto transparency: the source colour";
        }
      }
    }
  }
}

// Source-over as written out in full, with all three divisions by T: the
// shortcuts of OverPx must give these bytes.
std::uint32_t OverInFull(std::uint32_t d, std::uint32_t s, unsigned o) {
  // P and D are the two alphas scaled by 255. P keeps the full product of alpha and opacity, and p
  // is the same value rounded down to a byte.
  const unsigned P = (s >> 24) * o;
  const unsigned D = (d >> 24) * 255;
  const unsigned p = internal::Div255(P);
  // D is a multiple of 255, so q is the target alpha again without loss.
  const unsigned q = internal::Div255(D);
  const unsigned T = P + D - p * q;
  // Both sides are fully transparent; returning here also keeps the division by T below from
  // dividing by 0.
  if (T == 0) return d;
  // The target's share under the source. P + W equals T exactly, because D - p x q is (255 - p) x
  // q, and this is what makes each channel a true weighted mean.
  const unsigned W = (255 - p) * q;
  std::uint32_t out = internal::Div255(T) << 24;
  for (int i = 0; i < 3; ++i) {
    const unsigned dc = (d >> (8 * i)) & 255, sc = (s >> (8 * i)) & 255;
    // Equal channels would give the same value by the division, as P + W = T. Otherwise, with d
    // 0x80C86432, s 0x7F2080FF and o 128, red is (200 x 24576 + 32 x 16256) / 40832 = 133, the
    // 0x85 of the golden row. The sum stays below 2^24, so 32 bits hold it.
    out |= (sc == dc ? dc : (dc * W + sc * P) / T) << (8 * i);
  }
  return out;
}

// Every source alpha and opacity onto the target alphas the shortcuts
// choose by (clear, opaque) and their neighbours, and every target alpha
// under an opaque source; channels equal, apart and at the ends.
TEST(PixelKernels, OverShortcutsGiveTheFullFormulasBytes) {
  // Target colour in the high 24 bits, source colour in the low; channel
  // differences prime to 255 reach every remainder of the divisions.
  const std::vector<std::uint64_t> colourPairs = {0x0A14F0F0C80Au, 0x000000FFFFFFu, 0x7F8081807F7Eu, 0x1080FE110701u,
                                                  0x123456123456u};
  ASSERT_FALSE(colourPairs.empty());
  // Returns a result instead of asserting, because a fatal assertion can only leave a function
  // that returns void. The ASSERT_TRUE around each call then ends the test at the first wrong
  // pixel and prints its inputs.
  const auto check = [&](unsigned dA, unsigned sA, unsigned o) -> ::testing::AssertionResult {
    for (const std::uint64_t pair : colourPairs) {
      // The upper 24 of the 48 bits become the target colour; the alpha goes on top of them.
      const std::uint32_t d = dA << 24 | static_cast<std::uint32_t>(pair >> 24);
      const std::uint32_t s = sA << 24 | static_cast<std::uint32_t>(pair & 0xFFFFFFu);
      std::uint32_t got = d;
      BlendPixelOver(&got, &s, static_cast<std::uint8_t>(o));
      if (got != OverInFull(d, s, o)) {
        return ::testing::AssertionFailure() << std::hex << "d " << d << " s " << s << " o " << o << ": " << got
                                             << " for " << OverInFull(d, s, o);
      }
    }
    return ::testing::AssertionSuccess();
  };
  // Five target alphas, 65536 pairs of source alpha and opacity, and five colour pairs make
  // 1638400 comparisons with the full formula.
  for (const unsigned dA : {0u, 1u, 128u, 254u, 255u}) {
    for (unsigned sA = 0; sA < 256; ++sA) {
      for (unsigned o = 0; o < 256; ++o) ASSERT_TRUE(check(dA, sA, o));
    }
  }
  // An opaque source makes P = 255 x o, so p is o exactly; at o = 255 the target's weight W falls
  // to 0 and only the source colour is left.
  for (unsigned dA = 0; dA < 256; ++dA) {
    for (unsigned o = 0; o < 256; ++o) ASSERT_TRUE(check(dA, 255, o));
  }
}

TEST(PixelKernels, EightBitKernels) {
  struct Row {
    void (*kernel)(std::uint8_t*, const std::uint8_t*, std::uint8_t);
    // Kept as int so the rows can be written as plain numbers; the values are cast to bytes at the
    // call and must lie in 0 to 255.
    int d, s, a, expected;
    const char* what;
  };
  // Products are cut off before they are added or taken away: 100 x 128 / 255 is 50.2 and counts
  // as 50, so the last row gives 200 - 50 = 150, where cutting off the final difference would give
  // 149.
  const std::vector<Row> rows = {
      {&BlendPixel8, 10, 200, 255, 200, "a = 255 stores the source"},
      {&BlendPixel8, 10, 200, 254, 199, "a = 254 still blends: (254 x 200 + 10) / 255"},
      {&BlendPixel8, 10, 200, 0, 10, "a = 0 changes nothing"},
      {&BlendPixel8, 100, 0, 128, 49, "(0 + 127 x 100) / 255"},
      {&BlendPixelAdd8, 200, 100, 255, 255, "add clamps"},
      {&BlendPixelAdd8, 10, 100, 128, 60, "10 + 100 x 128 / 255"},
      {&BlendPixelSubtract8, 10, 100, 255, 0, "subtract clamps at 0"},
      {&BlendPixelSubtract8, 200, 100, 128, 150, "200 - 100 x 128 / 255"},
  };
  ASSERT_FALSE(rows.empty());
  // There is one expected value for all levels, so unlike some of the 32-bit kernels these must
  // give the same bytes whichever level is set.
  for (const std::uint32_t level : testing::kLevels) {
    TLevelGuard guard(level);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.what);
      // Copied from the row each time, since the kernel overwrites its target and the rows are
      // used again at the next level.
      auto d = static_cast<std::uint8_t>(r.d);
      const auto s = static_cast<std::uint8_t>(r.s);
      r.kernel(&d, &s, static_cast<std::uint8_t>(r.a));
      EXPECT_EQ(d, r.expected);
    }
  }
}

TEST(PixelKernels, AveragesAndBlackTest) {
  // Two pixels to a row, hence the stride of 2. The colours hidden under alpha 0 must not leak
  // into the result, and a total alpha of 0 must give 0 instead of a division by it.
  const std::uint32_t clear[4] = {0, 0x00FFFFFF, 0, 0x00123456};
  EXPECT_EQ(AveragePixels2x2(clear, 2), 0u) << "four transparent pixels";
  // The alphas add up to 510 and 510 >> 2 is 127, while red is 255 x 510 / 510 = 255: the clear
  // pixels thin the alpha but do not darken the colour.
  const std::uint32_t red[4] = {0xFFFF0000, 0, 0xFFFF0000, 0};
  EXPECT_EQ(AveragePixels2x2(red, 2), 0x7FFF0000u) << "alpha-weighted: two opaque reds, two transparent";
  const std::uint32_t opaque[4] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000005};
  // The sum is 11 and 11 >> 2 is 2, where rounding to nearest would give 3; the levels must agree
  // on cutting off.
  for (const std::uint32_t level : testing::kLevels) {
    TLevelGuard guard(level);
    EXPECT_EQ(AveragePixels2x2(opaque, 2), 0xFF000002u) << "(1 + 2 + 3 + 5) >> 2 on both paths";
  }
  // The alphas 64, 192, 128 and 0 add up to 384. Red comes to 42.5 and blue to 127.5, both cut off
  // to 0x2A and 0x7F, and the white pixel with alpha 0 adds nothing.
  const std::uint32_t mixed[4] = {0x40FF0000, 0xC00000FF, 0x80000000, 0x00FFFFFF};
  EXPECT_EQ(AveragePixels2x2(mixed, 2), 0x602A007Fu) << "B = 255 x 192 / 384, R = 255 x 64 / 384, A = 384 >> 2";

  // The sum is 12, so the mean is exactly 3 and no rounding comes into it.
  const std::uint8_t grey[4] = {1, 2, 3, 6};
  EXPECT_EQ(AverageGray2x2(grey, 2), 3);

  // Alpha plays no part: opaque and fully transparent black both count as black.
  EXPECT_TRUE(IsColorBlack(0xFF000000));
  EXPECT_TRUE(IsColorBlack(0x00000000));
  // The smallest step in one channel is enough to make a colour not black, here once in blue and
  // once in red.
  EXPECT_FALSE(IsColorBlack(0x00000001));
  EXPECT_FALSE(IsColorBlack(0x00010000));
}

// The vector code divides by 255 with the shift form; it must equal the
// truncating division wherever it is used (every value up to 65535).
TEST(PixelKernels, ShiftDivisionIsExact) {
  int mismatches = 0;
  // Counts the mismatches over the whole range in place of stopping at the first. The range covers
  // the largest product of two bytes, 65025, and the largest T of source-over, 65279.
  for (unsigned x = 0; x <= 65535; ++x) mismatches += internal::Div255(x) != x / 255 ? 1 : 0;
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tesk
