// The eight default brushes, every field of both tables.
#include "library/DefaultBrushes.h"

#include "platform/TextConvert.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// Runs CreateDefaultBrushes on a list that already holds one entry and checks the result against
// two tables. The first table gives the fields that differ from brush to brush, while values
// shared by the eight are checked as constants in the loop. The second table gives the property
// slots that a brush puts to use. Both depend on the order of the list, so a brush that is added
// or moved shifts the indices in each table.
TEST(DefaultBrushes, EveryFieldOfTheEightBrushes) {
  struct TRow {
    const char* name;
    int kind;
    double size, minR;
    bool pressTrans, softEdge;
    int count;
  };
  // The last column is the number of property slots in use, and it decides where the check for
  // untouched slots starts.
  const TRow rows[] = {
      {"ペン", kBrushPen, 15.0, 0.0, false, false, 0},
      {"鉛筆", kBrushPen, 10.0, 0.3, true, false, 0},
      {"エアブラシ", kBrushAirbrush, 50.0, 0.8, true, false, 0},
      {"水彩", kBrushWatercolour, 40.0, 0.7, true, true, 2},
      {"ふちペン", kBrushEdgePen, 20.0, 0.2, false, false, 1},
      {"丸筆", kBrushRound, 80.0, 0.65, false, false, 3},
      {"ぼかし", kBrushBlur, 40.0, 0.7, true, false, 1},
      {"消しゴム", kBrushEraser, 8.5, 0.6, true, false, 0},
  };
  // The list starts with one entry to show that the call appends. It also shifts the brushes by
  // one, so row i is compared with brushes[i + 1].
  std::vector<CBrushInfo> brushes(1);
  brushes[0].name = "first";
  CreateDefaultBrushes(brushes);
  ASSERT_EQ(brushes.size(), 9u);
  EXPECT_EQ(brushes[0].name, "first") << "what the list held stays in front";
  const CBrushInfo fresh;
  for (std::size_t i = 0; i < 8; ++i) {
    const TRow& row = rows[i];
    const CBrushInfo& brush = brushes[i + 1];
    SCOPED_TRACE(row.name);
    // Stored names are Shift-JIS while the literals here are UTF-8, so a direct comparison would
    // fail.
    EXPECT_EQ(brush.name, platform::Utf8ToSjis(row.name));
    EXPECT_EQ(brush.kind, row.kind);
    EXPECT_EQ(brush.size, row.size);
    EXPECT_EQ(brush.defaultSize, row.size);
    EXPECT_EQ(brush.minR, row.minR);
    EXPECT_TRUE(brush.pressWidth);
    EXPECT_EQ(brush.pressTrans, row.pressTrans);
    EXPECT_EQ(brush.alpha, 1.0);
    EXPECT_EQ(brush.softEdge, row.softEdge);
    EXPECT_EQ(brush.property.count, row.count);
    EXPECT_EQ(brush.control, 1.0);
    EXPECT_TRUE(brush.scriptFile.empty());
    EXPECT_TRUE(brush.bitmapFile.empty());
    EXPECT_FALSE(brush.useBase);
    EXPECT_EQ(brush.property.hint, fresh.property.hint);
    // Slots from count upwards must still hold the defaults. With a count of 2 the check starts at
    // slot 2, and with 0 it covers the whole array.
    for (int s = row.count; s < CBrushProperty::kEntries; ++s) {
      EXPECT_EQ(brush.property.name[s], "name") << s;
      EXPECT_EQ(brush.property.value[s], 50) << s;
      EXPECT_EQ(brush.property.min[s], 0) << s;
      EXPECT_EQ(brush.property.max[s], 100) << s;
    }
    // Inside the limits of the kind: a later clamp changes nothing.
    CBrushInfo clamped = brush;
    clamped.SetSize(brush.size);
    clamped.SetMinRatio(brush.minR);
    EXPECT_EQ(clamped.size, brush.size);
    EXPECT_EQ(clamped.minR, brush.minR);
  }

  struct TSlot {
    std::size_t brush;
    int slot;
    const char* name;
    int value, min, max;
  };
  // Here the brush number counts the entry in front, so 4 is the fourth default brush, 水彩. The
  // seven rows match the counts 2, 1, 3 and 1 of the first table.
  const TSlot slotRows[] = {
      {4, 0, "周辺影響", 55, 0, 100}, {4, 1, "色補充", 50, 0, 100}, {5, 0, "ふち幅", 25, 5, 80},
      {6, 0, "密度", 60, 5, 100},     {6, 1, "太さ", 35, 20, 100},   {6, 2, "濃さ", 20, 0, 100},
      {7, 0, "ぼかし量", 40, 0, 100},
  };
  for (const TSlot& s : slotRows) {
    SCOPED_TRACE(s.name);
    const CBrushProperty& p = brushes[s.brush].property;
    EXPECT_EQ(p.name[s.slot], platform::Utf8ToSjis(s.name));
    EXPECT_EQ(p.value[s.slot], s.value);
    EXPECT_EQ(p.min[s.slot], s.min);
    EXPECT_EQ(p.max[s.slot], s.max);
  }
}

}  // namespace
}  // namespace tesk
