// The brush designer's rules: size arrows, typed sizes, the pressure curve,
// the styles, and storing all or nothing.
#include "library/BrushDesign.h"

#include "brush/CBrushTip.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

TEST(BrushDesign, SizeArrows) {
  struct TRow {
    double from;
    int direction;
    // The lower limit is passed in, because it depends on the brush: the round brush stops at 20,
    // the others here at 1.
    double minSize;
    double to;
  };
  // The limits hold for wild input too: 500 stays on the way up, 1 and 20 stay on the way down at
  // their own minimum, 1e300 comes back as 500 and -1e300 as 1.
  const TRow rows[] = {
      {9.5, +1, 1, 10},  {10, -1, 1, 9},    {29, +1, 1, 30},    {30, +1, 1, 32},  {31, -1, 1, 28},
      {12.3, +1, 1, 13}, {199, +1, 1, 200}, {200, -1, 1, 190},  {500, +1, 1, 500}, {1, -1, 1, 1},
      {20, -1, 20, 20},  {2.3, +1, 1, 2.8}, {1e300, -1, 1, 500}, {-1e300, +1, 1, 1},
  };
  for (const TRow& row : rows) {
    EXPECT_DOUBLE_EQ(StepBrushSize(row.from, row.direction, row.minSize), row.to)
        << row.from << (row.direction > 0 ? " up" : " down");
  }
}

// A readable number outside the range is brought to the nearest limit, 1000 to 500 and 5 to the
// given minimum of 20, while text that is no number gives no value at all.
TEST(BrushDesign, TypedSizes) {
  EXPECT_EQ(SizeOfText("1000", 1.0), 500.0);
  EXPECT_EQ(SizeOfText("0.5", 1.0), 1.0);
  EXPECT_EQ(SizeOfText("12.5", 1.0), 12.5);
  EXPECT_EQ(SizeOfText("5", 20.0), 20.0);
  // The whole text must be a number, so 12px fails at its tail. 1e999 does not fit a double and is
  // refused, not cut to 500.
  for (const char* bad : {"", "abc", "1e999", "nan", "12px"}) EXPECT_FALSE(SizeOfText(bad, 1.0)) << bad;
}

TEST(BrushDesign, PressureCurveFromTheGraph) {
  EXPECT_DOUBLE_EQ(*CurveAtGraphX(0), 0.01);
  EXPECT_DOUBLE_EQ(*CurveAtGraphX(20), 0.5);
  EXPECT_DOUBLE_EQ(*CurveAtGraphX(40), 1.0);
  EXPECT_DOUBLE_EQ(*CurveAtGraphX(79), 3.925);
  // Positions beside the graph give no value and are not moved to its edge.
  EXPECT_FALSE(CurveAtGraphX(-1));
  EXPECT_FALSE(CurveAtGraphX(80));
}

TEST(BrushDesign, StylesAndTheirPresets) {
  // Kinds without a style of their own fall back to style 0, so the designer has a style to show
  // for them.
  for (std::uint8_t kind : {kBrushWatercolourDirect, kBrushAirbrushDirect, kBrushCopyStamp, kBrushNone}) {
    EXPECT_EQ(StyleOfKind(kind), 0) << int(kind);
  }
  EXPECT_EQ(StyleOfKind(kBrushWatercolour), 2);
  EXPECT_EQ(StyleOfKind(kBrushBitmap), kBitmapStyle);

  CBrushInfo water;
  water.SetWatercolourPreset();
  // The value differs from the preset's 55, so a preset applied a second time would show.
  water.property.value[0] = 11;
  ApplyStylePreset(water, 2);
  EXPECT_EQ(water.property.value[0], 11) << "already watercolour: values kept";
  CBrushInfo pen;
  // Changing from another kind does load the preset, with both of its values.
  ApplyStylePreset(pen, 2);
  ASSERT_EQ(pen.property.count, 2);
  EXPECT_EQ(pen.property.value[0], 55);
  EXPECT_EQ(pen.property.value[1], 50);
}

// A dialog state as the designer leaves it after OK.
TBrushDesign Design(const CBrushInfo& from, int style, const std::string& width) {
  TBrushDesign d;
  d.working = from;
  d.style = style;
  d.name = "edited";
  d.widthText = width;
  d.pressSize = false;
  d.pressTrans = true;
  d.softEdge = true;
  // Whether the soft-edge box is enabled follows from the brush the dialog started with, not from
  // the style passed in. The question is put to a temporary copy.
  d.softEnabled = CBrushInfo(from).HasSoftEdgeOption();
  // The sliders hold percentages: 30 is stored as 0.3 and 80 as 0.8.
  d.minValue = 30;
  d.alphaValue = 80;
  return d;
}

// The same design is stored twice, first with a width that cannot be read and then with a good
// one. The width has to be checked before a field or a file is touched, or the first call would
// leave half a change behind.
TEST(BrushDesign, StoringIsAllOrNothing) {
  CTempFolder settings;
  std::filesystem::create_directories(settings / "bs");
  WriteBytes(settings / "bs/x.bs", "old");
  WriteBytes(settings / "new.bs", "function main() end");

  CBrushInfo dest;
  dest.name = "kept";
  dest.SetScriptPreset();
  dest.scriptFile = "x.bs";
  dest.size = dest.defaultSize = 7.0;
  TBrushDesign design = Design(dest, kScriptStyle, "12x");
  design.pending = *PendingBrushFileOf(settings / "new.bs", kBrushScript);
  // The pending file keeps its source new.bs but takes the name x.bs, so a successful store
  // replaces the installed script of that name.
  design.pending.name = "x.bs";
  EXPECT_FALSE(StoreBrushDesign(design, dest, settings / "bs/", settings / "bb/", nullptr));
  EXPECT_EQ(dest.name, "kept") << "a bad width stores nothing";
  EXPECT_EQ(dest.size, 7.0);
  EXPECT_EQ(ReadBytes(settings / "bs/x.bs"), "old") << "and copies nothing";

  design.widthText = "1000";
  ASSERT_TRUE(StoreBrushDesign(design, dest, settings / "bs/", settings / "bb/", nullptr));
  EXPECT_EQ(dest.name, "edited");
  // The typed 1000 is held at 500, and both the current and the default size receive it.
  EXPECT_EQ(dest.size, 500.0);
  EXPECT_EQ(dest.defaultSize, 500.0);
  EXPECT_EQ(dest.scriptFile, "x.bs");
  EXPECT_EQ(ReadBytes(settings / "bs/x.bs"), "function main() end");
  EXPECT_DOUBLE_EQ(dest.minR, 0.3);
  EXPECT_DOUBLE_EQ(dest.alpha, 0.8);
  EXPECT_FALSE(dest.pressWidth);
  EXPECT_TRUE(dest.pressTrans);
}

TEST(BrushDesign, StoredFields) {
  CBrushInfo old;
  old.kind = kBrushAirbrushDirect;
  old.scriptFile = "stale.bs";
  old.softEdge = false;
  CBrushInfo dest = old;
  // No file is pending in these designs, so the store succeeds although the folders do not exist.
  ASSERT_TRUE(StoreBrushDesign(Design(old, StyleOfKind(old.kind), "10"), dest, "/nowhere/", "/nowhere/", nullptr));
  EXPECT_EQ(dest.kind, kBrushPen) << "kind 3 is stored as a pen";
  EXPECT_TRUE(dest.scriptFile.empty()) << "a non-script style empties the script name";
  EXPECT_FALSE(dest.softEdge) << "the disabled soft-edge box keeps the brush's own";

  CBrushInfo eraser;
  // The eraser has the soft-edge option, so here the ticked box does reach the brush, unlike the
  // airbrush above.
  eraser.SetEraserPreset();
  ASSERT_TRUE(StoreBrushDesign(Design(eraser, 1, "10"), eraser, "/nowhere/", "/nowhere/", nullptr));
  EXPECT_TRUE(eraser.softEdge);

  CBrushInfo round;
  // The brush starts as a plain one and becomes round through style 5. The typed 3 is raised to
  // 20, so the limit is that of the new kind.
  ASSERT_TRUE(StoreBrushDesign(Design(round, 5, "3"), round, "/nowhere/", "/nowhere/", nullptr));
  EXPECT_EQ(round.kind, kBrushRound);
  EXPECT_EQ(round.size, 20.0) << "the round brush's own minimum size";

  // The brush holds a pointer to the caller's tip and not a copy, so the tip must outlive it.
  CBrushTip tip;
  CBrushInfo bitmap;
  TBrushDesign design = Design(bitmap, kBitmapStyle, "50");
  ASSERT_TRUE(StoreBrushDesign(design, bitmap, "/nowhere/", "/nowhere/", &tip));
  EXPECT_EQ(bitmap.tip, &tip);
}

}  // namespace
}  // namespace tesk
