// The blend tables (pinned entries, the noise table and its seed), the rule
// for skipping empty sources, and the defaults of the blend records.
#include "image/CBltTable.h"

#include "core/MathUtil.h"
#include "image/ImageTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tesk {
namespace {

TEST(CBltTable, ProductTableIsTruncatedProduct) {
  const CBltTable& t = GetBltTable();
  ASSERT_EQ(t.ProductTable().size(), 65536u);
  EXPECT_EQ(t.Product(255, 255), 255);
  // 16384 / 255 is 64.25, cut to 64.
  EXPECT_EQ(t.Product(128, 128), 64);
  EXPECT_EQ(t.Product(1, 255), 1);
  EXPECT_EQ(t.Product(254, 1), 0) << "truncated, not rounded";
  int mismatches = 0;
  // p and q are unsigned int, so p * q reaches 65025 without overflow and the division truncates
  // as the table must.
  for (unsigned p = 0; p < 256; ++p) {
    for (unsigned q = 0; q < 256; ++q) {
      if (t.Product(static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(q)) != p * q / 255) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0) << "every entry p x q / 255, so 0 with anything gives 0";
}

TEST(CBltTable, MultiplierTables) {
  const CBltTable& t = GetBltTable();
  ASSERT_EQ(t.LerpMultipliers().size(), 512u);
  ASSERT_EQ(t.PlainMultipliers().size(), 512u);
  ASSERT_EQ(t.HalfScaleMultipliers().size(), 512u);
  // One pinned entry: a view of the table, which is not copied, the index, the four lane values
  // and the text shown on failure.
  struct Row {
    std::span<const TLaneEntry> table;
    int index;
    TLaneEntry entry;
    const char* what;
  };
  // Each table has two halves of 256: index a holds the weight for a, index 256 + a the weight for
  // 255 - a. Entry 256 + 10 is therefore 245. The half-scale maximum 128 x 255 = 32640 still fits
  // a signed 16-bit lane.
  const std::vector<Row> rows = {
      {t.LerpMultipliers(), 0, {1, 1, 1, 0}, "lerp entry a is a + 1"},
      {t.LerpMultipliers(), 1, {2, 2, 2, 0}, "lerp entry 1: the rounding constant"},
      {t.LerpMultipliers(), 256, {255, 255, 255, 0}, "lerp entry 256 + a is 255 - a"},
      {t.LerpMultipliers(), 511, {0, 0, 0, 0}, "lerp entry 256 + 255"},
      {t.PlainMultipliers(), 255, {255, 255, 255, 0}, "plain entry a is a"},
      {t.PlainMultipliers(), 256 + 10, {245, 245, 245, 0}, "plain entry 256 + a is 255 - a"},
      {t.HalfScaleMultipliers(), 255, {32640, 32640, 32640, 0}, "half-scale entry a is 128 a"},
      {t.HalfScaleMultipliers(), 256, {32640, 32640, 32640, 0}, "half-scale entry 256 + a is 128 (255 - a)"},
      {t.HalfScaleMultipliers(), 511, {0, 0, 0, 0}, "half-scale entry 256 + 255"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.table[static_cast<std::size_t>(r.index)], r.entry);
  }
  for (const TLaneEntry& e : t.LerpMultipliers()) EXPECT_EQ(e[3], 0) << "the alpha lane is always 0";
}

TEST(CBltTable, DistanceAndGammaTables) {
  const CBltTable& t = GetBltTable();
  ASSERT_EQ(t.DistanceTable().size(), 512u * 512u);
  EXPECT_EQ(t.Distance(0, 0), 0u);
  EXPECT_EQ(t.Distance(1, 0), 65536u);
  EXPECT_EQ(t.Distance(0, 1), 65536u);
  // Distances are scaled by 65536 and truncated: the root of 2 gives 92681.9, stored as 92681.
  EXPECT_EQ(t.Distance(1, 1), static_cast<std::uint32_t>(std::sqrt(2.0) * 65536.0));
  // The 3-4-5 triangle has a whole length, 5 x 65536, so no rounding enters here.
  EXPECT_EQ(t.Distance(3, 4), 327680u);
  EXPECT_EQ(t.Distance(511, 511), static_cast<std::uint32_t>(std::sqrt(2.0 * 511 * 511) * 65536.0));
  EXPECT_EQ(t.DistanceTable()[4 * 512 + 3], 327680u) << "index y x 512 + x";
  // Without a range check, x = 512 in row 0 would read index 512, which is the entry for (0, 1)
  // and holds 65536; the expected 0 tells the two apart.
  EXPECT_EQ(t.Distance(512, 0), 0u) << "outside the table";

  ASSERT_EQ(t.GammaTable().size(), 256u);
  EXPECT_EQ(t.GammaTable()[0], 0);
  // A middle entry pins the curve, which the two ends alone would leave open.
  EXPECT_EQ(t.GammaTable()[128], 55);
  EXPECT_EQ(t.GammaTable()[255], 255);
}

TEST(CBltTable, NoiseTableFromTheSeed) {
  const CBltTable& t = GetBltTable();
  ASSERT_EQ(t.NoiseTable().size(), 1024u);
  // These literal values fix the sequence itself; the comparison with NextRandom further down
  // would still pass if the generator and the table changed together.
  const std::vector<int> start = {91, 130, 17, 70, 181, 232, 0, 40};
  for (std::size_t i = 0; i < start.size(); ++i) EXPECT_EQ(t.NoiseTable()[i], start[i]) << "entry " << i;
  for (const std::uint8_t v : t.NoiseTable()) EXPECT_LT(v, 255) << "values 0 .. 254";

  // A refill follows its seed and leaves the program's random source alone.
  CBltTable own;
  // A recognisable state to look for after the refill, which draws from the same generator.
  SetRandomState(777);
  own.InitNoise(12345);
  EXPECT_EQ(GetRandomState(), 777u) << "the shared random state is restored";
  // Replays the seed on the shared generator, so each table entry must equal the draw of the same
  // position modulo 255; that modulus is why 255 never occurs. The shared state is left advanced
  // afterwards.
  SeedRandom(12345);
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(own.NoiseTable()[static_cast<std::size_t>(i)], NextRandom() % 255) << i;
  // Seed 0 must reproduce the global table. The object was filled from 12345 before, so this also
  // shows that a refill replaces all of the old values.
  own.InitNoise(0);
  EXPECT_TRUE(std::equal(own.NoiseTable().begin(), own.NoiseTable().end(), t.NoiseTable().begin()));
}

TEST(CBltTable, OpsThatMaySkipEmptySources) {
  int refused = 0;
  // Covers the whole range of a signed byte, so the cast below loses nothing and negative ops are
  // included.
  for (int op = -128; op <= 127; ++op) {
    const bool skips = BltOpSkipsEmptySource(static_cast<std::int8_t>(op));
    // For these four ops an empty source pixel must still reach the kernel; each other value,
    // known or not, allows the skip.
    const bool needsTarget = op == 0 || op == 11 || op == 18 || op == 22;
    EXPECT_EQ(skips, !needsTarget) << "op " << op;
    refused += skips ? 0 : 1;
  }
  EXPECT_EQ(refused, 4);
  EXPECT_TRUE(BltOpSkipsEmptySource(99)) << "an op no kernel implements";
}

TEST(CBltTable, DirtyRectangleIsOneGlobal) {
  // Taken by reference, so that the write through rect must be visible in the next call's result.
  NRECT& rect = GetBltDirtyRect();
  EXPECT_EQ(&rect, &GetBltDirtyRect());
  // The rectangle outlives this test, so its former value is put back at the end.
  const NRECT saved = rect;
  rect.Set(1, 2, 3, 4);
  EXPECT_EQ(GetBltDirtyRect(), NRECT(1, 2, 3, 4));
  rect = saved;
}

TEST(BlendRecords, Defaults) {
  // A const object without an initialiser compiles only if the record supplies its own defaults,
  // so dropping them from the record would break the build or the values below.
  const TBltInfo32 info32;
  EXPECT_EQ(info32.op, 0);
  EXPECT_EQ(info32.opacity, 255);
  EXPECT_EQ(info32.keyColor, 0u);
  EXPECT_EQ(info32.paintColor, 0u);
  EXPECT_EQ(info32.sampleBias, 0);
  EXPECT_EQ(info32.transparentTarget, 0);
  EXPECT_EQ(info32.palette, nullptr);

  const TBltInfo info;
  EXPECT_EQ(info.op, 0);
  EXPECT_EQ(info.opacity, 255);
  EXPECT_EQ(info.keyValue, 0);
  EXPECT_EQ(info.paintValue, 0);

  const TFillInfo fill;
  EXPECT_EQ(fill.op, 0);
  EXPECT_EQ(fill.opacity, 255);
  EXPECT_EQ(fill.color, 0u);

  const TRowOp8 op8;
  const TRowOp1 op1;
  EXPECT_EQ(op8.mode, 0);
  EXPECT_EQ(op8.opacity, 255);
  EXPECT_EQ(op8.value, 0);
  EXPECT_EQ(op1.mode, 0);
  EXPECT_EQ(op1.opacity, 255);
  EXPECT_EQ(op1.value, 0);

  // The same record is nested in both parameter records below, where single fields are checked
  // again to show that the nesting keeps its defaults.
  const TDabSampling sampling;
  EXPECT_EQ(sampling.grid, 5);
  EXPECT_EQ(sampling.stepX, 1);
  EXPECT_EQ(sampling.stepY, 1);

  const TBltParam32 p32;
  EXPECT_EQ(p32.color, 0u);
  EXPECT_EQ(p32.opacity, 255);
  EXPECT_EQ(p32.antiAlias, 1);
  EXPECT_EQ(p32.sampling.grid, 5);
  EXPECT_EQ(p32.composeOver, 1);
  EXPECT_EQ(p32.softEdge, 0);
  EXPECT_EQ(p32.softExponent, 1.0);
  EXPECT_EQ(p32.dither, 0);
  // With no pattern set, all three pointers must be null rather than indeterminate.
  EXPECT_EQ(p32.colorPattern, nullptr);
  EXPECT_EQ(p32.grayPattern, nullptr);
  EXPECT_EQ(p32.bitPattern, nullptr);

  const TBltParam8 p8;
  EXPECT_EQ(p8.color, 0);
  EXPECT_EQ(p8.opacity, 255);
  EXPECT_EQ(p8.raiseOnly, 0);
  EXPECT_EQ(p8.antiAlias, 1);
  EXPECT_EQ(p8.sampling.stepY, 1);
  EXPECT_EQ(p8.composeOver, 1);
  EXPECT_EQ(p8.accumulate, 0);
  EXPECT_EQ(p8.softExponent, 1.0);
  EXPECT_EQ(p8.bitPattern, nullptr);
}

}  // namespace
}  // namespace tesk
