// Dithering: each style's threshold pattern, the screen that changes only at
// the next halftone style, the matrix operations, the dialog's style names,
// and the noise texture built from the clock through the shared random source.
#include "image/CDither.h"

#include "core/MathUtil.h"
#include "image/CImage8.h"
#include "platform/TextConvert.h"
#include "platform/testing/CManualClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {
namespace {

// One row per line of a 4 x 4 block: '#' for a dot, '.' for none, at ink v.
std::vector<std::string> Block(const CDither& dither, int ox, int oy, std::uint8_t v) {
  std::vector<std::string> rows;
  for (int y = 0; y < 4; ++y) {
    std::string row;
    // The offsets are added before the call, so the same pattern at another origin proves that the
    // screen repeats.
    for (int x = 0; x < 4; ++x) row += dither.IsDot(ox + x, oy + y, v) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Reads row by row, so the entry for (x, y) is at index y x side + x. The expected tables below
// are written in that order.
std::vector<std::int32_t> Matrix(const CDither& dither) {
  std::vector<std::int32_t> m;
  for (int y = 0; y < dither.GetMatrixSize(); ++y)
    for (int x = 0; x < dither.GetMatrixSize(); ++x) m.push_back(dither.GetMatrixEntry(x, y));
  return m;
}

TEST(CDither, ConstructedForTheHalftoneScreen) {
  const CDither dither;
  EXPECT_EQ(dither.GetStyle(), kDitherHalftone);
  EXPECT_EQ(dither.GetLines(), 60);
  EXPECT_EQ(dither.GetDpi(), 600);
  ASSERT_TRUE(dither.GetHalftone().HasCells()) << "the screen is built at once";
  // The cell width follows from 600 / 60 / sqrt 2 = 7.07, rounded to 7.
  EXPECT_EQ(dither.GetHalftone().GetCellWidth(), 7);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      for (const int v : {0, 1, 77, 128, 200, 255})
        ASSERT_EQ(dither.IsDot(x, y, static_cast<std::uint8_t>(v)), dither.GetHalftone().IsDot(x, y, v));
}

TEST(CDither, MatricesOfTheOrderedStyles) {
  struct Row {
    std::uint8_t style;
    std::vector<std::int32_t> matrix;
    const char* catches;
  };
  const std::vector<Row> rows = {
      {kDitherBayer4, {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5}, "the 4 x 4 Bayer matrix"},
      {kDitherHorizontal, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "entry 4y + x"},
      {kDitherVertical, {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}, "entry 4x + y"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    CDither dither;
    dither.SetDitherStyle(r.style);
    EXPECT_EQ(dither.GetMatrixSize(), 4);
    EXPECT_EQ(Matrix(dither), r.matrix);
    // Ink 0 is never a dot, 255 always (255 > 240); 16 sets the pixels of
    // entry 0, 240 all but those of entry 15.
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Expected entry for the position, with the 4 x 4 matrix repeated over the 8 x 8 area.
        const std::int32_t entry = r.matrix[static_cast<std::size_t>((y % 4) * 4 + x % 4)];
        ASSERT_FALSE(dither.IsDot(x, y, 0));
        ASSERT_TRUE(dither.IsDot(x, y, 255));
        ASSERT_EQ(dither.IsDot(x, y, 16), entry == 0) << x << "," << y;
        ASSERT_EQ(dither.IsDot(x, y, 240), entry != 15) << x << "," << y;
        // Ink 17 is above the threshold of entry 1, which is 16, while ink 16 just above is not.
        // The pair would expose a comparison that lets equality through.
        ASSERT_EQ(dither.IsDot(x, y, 17), entry <= 1) << "v > 16 x entry, strictly";
      }
    }
  }
}

TEST(CDither, LineStylesDrawLines) {
  CDither dither;
  dither.SetDitherStyle(kDitherHorizontal);
  const std::vector<std::string> horizontal = {"####", "....", "....", "...."};
  // Row 1 starts at entry 4, threshold 64, so ink 50 cannot reach it.
  EXPECT_EQ(Block(dither, 0, 0, 50), horizontal) << "ink 50: row 0 of each block (thresholds 0 .. 48)";
  EXPECT_EQ(Block(dither, 12, 20, 50), horizontal);
  dither.SetDitherStyle(kDitherVertical);
  const std::vector<std::string> vertical = {"#...", "#...", "#...", "#..."};
  EXPECT_EQ(Block(dither, 0, 0, 50), vertical);
  EXPECT_EQ(Block(dither, 8, 4, 50), vertical);
  // The % of C++ gives a negative remainder here, -3 % 4 being -3, so the lookup has to bring it
  // back into 0..3 to find the right entry.
  EXPECT_EQ(Block(dither, -4, -8, 50), vertical) << "negative positions wrap onto the matrix";
}

TEST(CDither, ThresholdStyle) {
  CDither dither;
  dither.SetDitherStyle(kDitherThreshold);
  for (int x = 0; x < 9; ++x) {
    // Position plays no part in this style: 128 is the lowest ink that gives a dot.
    EXPECT_FALSE(dither.IsDot(x, 3, 127));
    EXPECT_TRUE(dither.IsDot(x, 3, 128));
  }
}

TEST(CDither, SetScreenTakesEffectAtTheNextHalftoneStyle) {
  // Reference screens built directly, against which the dither is compared before and after its
  // rebuild.
  CHalftoneData old, next;
  old.Setup(1, 60, 600);
  next.Setup(1, 80, 1200);
  // If both rulings gave the same cell, the checks below could not tell an old screen from a new
  // one.
  ASSERT_NE(old.GetCellWidth(), next.GetCellWidth());
  auto answersLike = [](const CDither& dither, const CHalftoneData& screen) {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        for (const int v : {1, 60, 127, 128, 190, 254})
          if (dither.IsDot(x, y, static_cast<std::uint8_t>(v)) != screen.IsDot(x, y, v)) return false;
    return true;
  };

  CDither dither;
  // Only the two numbers are stored; they wait for the next choice of the halftone style.
  dither.SetScreen(80, 1200);
  EXPECT_EQ(dither.GetLines(), 80);
  EXPECT_EQ(dither.GetDpi(), 1200);
  EXPECT_EQ(dither.GetHalftone().GetCellWidth(), 7) << "nothing is rebuilt by SetScreen";
  EXPECT_TRUE(answersLike(dither, old));
  dither.SetDitherStyle(kDitherThreshold);
  dither.SetDitherStyle(kDitherBayer4);
  EXPECT_EQ(dither.GetHalftone().GetCellWidth(), 7) << "other styles do not rebuild the screen";
  dither.SetDitherStyle(kDitherHalftone);
  EXPECT_EQ(dither.GetHalftone().GetCellWidth(), 11) << "1200 / 80 / sqrt 2 = 10.6";
  EXPECT_TRUE(answersLike(dither, next));

  dither.SetScreen(0, 600);
  // The style is already halftone, yet setting it again rebuilds the screen. With 5 lines the cell
  // is 600 / 5 / sqrt 2 = 84.9, rounded to 85.
  dither.SetDitherStyle(kDitherHalftone);
  EXPECT_EQ(dither.GetHalftone().GetCellWidth(), 85) << "a ruling of 0 from a setting is raised to 5 lines";
}

TEST(CDither, MatrixEntriesAndSizes) {
  CDither dither;
  dither.SetDitherStyle(kDitherHorizontal);
  const std::vector<std::int32_t> before = Matrix(dither);
  // Index 4 is the first one outside, tried on each axis, followed by a negative one.
  dither.SetMatrixEntry(4, 0, 99);
  dither.SetMatrixEntry(0, 4, 99);
  dither.SetMatrixEntry(-1, 0, 99);
  EXPECT_EQ(Matrix(dither), before) << "outside the 4 x 4 matrix nothing changes";
  dither.SetMatrixEntry(3, 3, 0);
  EXPECT_EQ(dither.GetMatrixEntry(3, 3), 0);

  // Choosing the style again refills the matrix and undoes the 0 written over entry 15. The two
  // styles after it must then leave it alone.
  dither.SetDitherStyle(kDitherHorizontal);
  dither.SetDitherStyle(kDitherThreshold);
  dither.SetDitherStyle(kDitherHalftone);
  EXPECT_EQ(Matrix(dither), before) << "styles 0 and 1 keep the matrix as it was";

  dither.SetMatrixSize(6);
  EXPECT_EQ(dither.GetMatrixSize(), 6);
  EXPECT_EQ(dither.GetMatrixEntry(5, 5), 0) << "new entries are 0";
  dither.SetMatrixSize(-3);
  dither.SetMatrixSize(1 << 20);
  EXPECT_EQ(dither.GetMatrixSize(), 6) << "a negative or huge side is ignored";

  // An unknown style reads the matrix; without one it gives no dots.
  CDither unknown;
  unknown.SetDitherStyle(7);
  EXPECT_EQ(unknown.GetStyle(), 7);
  // No style has filled a matrix for this object yet, so there is no threshold to compare with.
  EXPECT_FALSE(unknown.IsDot(1, 1, 200));
  unknown.SetMatrixSize(2);
  // The threshold is the entry times the side squared, the same rule that gives 16 x entry for a
  // side of 4.
  unknown.SetMatrixEntry(1, 0, 20);
  EXPECT_TRUE(unknown.IsDot(0, 0, 1)) << "entry 0: threshold 0";
  EXPECT_TRUE(unknown.IsDot(1, 0, 81)) << "entry 20 x 2 x 2 = 80";
  EXPECT_FALSE(unknown.IsDot(1, 0, 80));
}

TEST(CDither, StyleNamesOfTheDialog) {
  const std::vector<std::string> names = {"ハーフトーン", "50% を基準に", "順列 (4x4 ディザ)",
                                          "横ライン (4x4 ディザ)", "縦ライン (4x4 ディザ)"};
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kDitherStyleCount));
  for (int style = 0; style < kDitherStyleCount; ++style) {
    // The function returns Shift_JIS, while the expected names are UTF-8, so they are compared
    // after conversion.
    EXPECT_EQ(platform::SjisToUtf8(GetDitherStyleName(style)), names[static_cast<std::size_t>(style)]);
  }
  // Checks the raw bytes once without the converter, so an error there cannot cover up a wrong
  // name.
  EXPECT_EQ(GetDitherStyleName(0), "\x83\x6E\x81\x5B\x83\x74\x83\x67\x81\x5B\x83\x93") << "Shift_JIS bytes";
  EXPECT_TRUE(GetDitherStyleName(5).empty());
  EXPECT_TRUE(GetDitherStyleName(-1).empty());
}

// The first n pixels, row by row, that a texture seeded with `seed` holds:
// the low byte of each 15-bit draw of the shared generator.
std::vector<std::uint8_t> TexelsFromSeed(std::uint32_t seed, int n) {
  std::vector<std::uint8_t> out;
  std::uint32_t state = seed;
  for (int i = 0; i < n; ++i) {
    // The product wraps modulo 2^32, which unsigned arithmetic guarantees and the sequence needs.
    state = state * 22695477u + 1u;
    // The cast keeps bits 16 to 23 of the state. From seed 0 the first state is 1, giving 0; the
    // second is 22695478, whose upper part 346 leaves 90.
    out.push_back(static_cast<std::uint8_t>((state >> 16) & 0x7FFF));
  }
  return out;
}

std::vector<std::uint8_t> FirstTexels(int n) {
  std::vector<std::uint8_t> out;
  // A request for 1000 covers row 0 and 488 pixels of row 1, so the order in which rows are filled
  // is checked too.
  for (int i = 0; i < n; ++i) out.push_back(GetNoiseTexel(i % 512, i / 512));
  return out;
}

TEST(CDither, NoiseTextureFromTheClock) {
  // The generator's state is shared by the whole program, so it is put back at the end for the
  // tests that follow.
  const std::uint32_t savedState = GetRandomState();
  // BuildNoiseTexture takes no time argument, so the manual clock has to be set up before the
  // call.
  platform::testing::CManualClock clock(123456);
  BuildNoiseTexture();
  ASSERT_EQ(NoiseTexture().GetWidth(), 512);
  ASSERT_EQ(NoiseTexture().GetHeight(), 512);
  const std::vector<std::uint8_t> first = FirstTexels(1000);
  EXPECT_EQ(first, TexelsFromSeed(123456, 1000)) << "the clock sets the state; no draw is discarded";
  EXPECT_EQ(GetNoiseTexel(512, 0), GetNoiseTexel(0, 0));
  EXPECT_EQ(GetNoiseTexel(-1, 0), GetNoiseTexel(511, 0));
  EXPECT_EQ(GetNoiseTexel(3, -512), GetNoiseTexel(3, 0));
  // Both coordinates wrap at 512: 700 - 512 = 188 and 1030 - 1024 = 6.
  EXPECT_EQ(GetNoiseTexel(700, 1030), NoiseTexture().GetPixel(188, 6));

  clock.Set(987654);
  BuildNoiseTexture();
  const std::vector<std::uint8_t> second = FirstTexels(1000);
  EXPECT_EQ(second, TexelsFromSeed(987654, 1000)) << "each new window's texture follows the clock";
  // Guards against a texture that is built once and then kept, whatever the clock says.
  EXPECT_NE(second, first);
  SetRandomState(savedState);
}

}  // namespace
}  // namespace tesk
