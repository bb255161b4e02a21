// Edge softening of fill masks: the worked ramps, the same turned by 90
// degrees, and what the merge keeps.
#include "fill/MaskAntialias.h"

#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

// Both ends are included: from 10 to 19 is ten pixels.
struct TRun {
  int row, from, to;  // full pixels from .. to of one row
};

// The mask of the runs, or of the runs turned about the diagonal.
void MakeMask(CImageTile8& m, const std::vector<TRun>& runs, bool turned) {
  ASSERT_TRUE(m.Resize(60, 60));
  for (const TRun& r : runs) {
    // Turning swaps column and row, so a run along a row becomes a run down a column.
    for (int i = r.from; i <= r.to; ++i) turned ? m.SetPixel(r.row, i, 255) : m.SetPixel(i, r.row, 255);
  }
}

TEST(MaskAntialiasTest, WorkedRampsAndTheirTurns) {
  constexpr int y = 4;
  struct Row {
    const char* what;
    std::vector<TRun> runs;
    int line, from;
    std::vector<int> want;
  };
  // In the step, row 5 is full from column 10 and row 4 from column 14, so the ramp fills the gap,
  // columns 10 .. 13 of row 4. A run of ten pixels with nothing beside it gets a ramp over its
  // whole length on both sides, highest at the middle two pixels.
  const std::vector<Row> rows = {
      {"a step: rising ramp, its last pixel raised by the cross pass", {{y + 1, 10, 59}, {y, 14, 59}}, y, 10,
       {42, 85, 127, 198}},
      {"a straight edge: peak above", {{y + 1, 10, 19}}, y, 10, {42, 84, 126, 170, 212, 213, 171, 129, 85, 43}},
      {"a straight edge: the same peak below", {{y + 1, 10, 19}}, y + 2, 10,
       {42, 84, 126, 170, 212, 213, 171, 129, 85, 43}},
      {"the step mirrored: falling ramp, its first pixel raised", {{y + 1, 0, 10}, {y, 0, 6}}, y, 7,
       {227, 170, 128, 85}},
  };
  for (const Row& row : rows) {
    for (bool turned : {false, true}) {
      SCOPED_TRACE(::testing::Message() << row.what << (turned ? ", turned" : ""));
      CImageTile8 m;
      MakeMask(m, row.runs, turned);
      // For the step this is an empty pixel and for the mirrored one the last full pixel of the
      // run. Either way the ramp must not spill over its start.
      const int before = turned ? m.GetPixel(row.line, row.from - 1) : m.GetPixel(row.from - 1, row.line);
      EXPECT_TRUE(AntialiasMask8(m, m.GetTileBounds()));
      for (std::size_t i = 0; i < row.want.size(); ++i) {
        const int along = row.from + static_cast<int>(i);
        EXPECT_EQ(turned ? m.GetPixel(row.line, along) : m.GetPixel(along, row.line), row.want[i]) << "pixel " << i;
      }
      EXPECT_EQ(turned ? m.GetPixel(row.line, row.from - 1) : m.GetPixel(row.from - 1, row.line), before)
          << "the pixel before the ramp keeps its value";
    }
  }
}

TEST(MaskAntialiasTest, RampsOfOnePixel) {
  CImageTile8 ramps;
  ASSERT_TRUE(ramps.Resize(10, 4));
  for (int type = 0; type < 4; ++type) {
    int x = 2;
    // The column is passed by reference and moves on by the ramp's length, here from 2 to 3. Each
    // type writes to its own row, so the four results do not mix.
    BlendEdgeRampRow(ramps, type, x, type, 1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(ramps.GetPixel(2, type), type < 2 ? 85 : 170) << "type " << type;
  }
  int x = 5;
  BlendEdgeRampRow(ramps, 4, x, 0, 3);
  EXPECT_EQ(x, 5) << "an unknown type changes nothing";
  int y = 0;
  BlendEdgeRampColumn(ramps, 0, 8, y, 2);
  EXPECT_EQ(y, 2);
  // A quarter and a half of 255, rounded down: 63 and 127.
  EXPECT_EQ(ramps.GetPixel(8, 0), 63);
  EXPECT_EQ(ramps.GetPixel(8, 1), 127);
}

TEST(MaskAntialiasTest, FullStaysFullAndPartialKeepsItsValue) {
  std::mt19937 rng(99u);
  CImageTile8 m;
  ASSERT_TRUE(m.Resize(200, 150));
  // About three draws in four are 255 and the rest lie anywhere in 0 .. 255. Later draws may land
  // on earlier pixels.
  for (int i = 0; i < 4000; ++i) {
    const int v = rng() % 4 == 0 ? static_cast<int>(rng() % 256) : 255;
    m.SetPixel(static_cast<int>(rng() % 200), static_cast<int>(rng() % 150), static_cast<std::uint8_t>(v));
  }
  std::vector<std::uint8_t> before;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) before.push_back(m.GetPixel(x, y));
  }
  EXPECT_TRUE(AntialiasMask8(m, m.GetTileBounds()));
  int raised = 0;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      const std::uint8_t was = before[static_cast<std::size_t>(y) * 200 + x];
      const std::uint8_t now = m.GetPixel(x, y);
      // No bit that was set may be lost, so 255 stays 255. A pixel of 200 could become 201, but
      // not 208, which lacks one of its bits.
      ASSERT_EQ(now & was, was) << x << "," << y << ": the merge only adds bits";
      raised += now != was;
    }
  }
  // Without this, a call that did nothing would pass the loop above.
  EXPECT_GT(raised, 0);
}

TEST(MaskAntialiasTest, NothingToSoftenChangesNothing) {
  struct Row {
    const char* what;
    bool fullPixel;
    NRECT area;
  };
  // The last area covers columns and rows 20 .. 49, while the full pixel is at (5, 5). The first
  // case has only partial pixels, which start no run.
  const Row rows[] = {
      {"no full pixel", false, NRECT(0, 0, 129, 129)},
      {"an empty area", true, NRECT(0, 0, 0, 0)},
      {"runs start only inside the area", true, NRECT(20, 20, 30, 30)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CImageTile8 m;
    ASSERT_TRUE(m.Resize(100, 100));
    m.SetPixel(5, 5, row.fullPixel ? 255 : 200);
    m.SetPixel(6, 5, 100);
    EXPECT_TRUE(AntialiasMask8(m, row.area));
    int nonZero = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) nonZero += m.GetPixel(x, y) != 0;
    }
    // Only the two pixels set above may remain; a ramp would add more.
    EXPECT_EQ(nonZero, 2);
    EXPECT_EQ(m.GetPixel(5, 5), row.fullPixel ? 255 : 200);
  }
}

}  // namespace
}  // namespace tesk
