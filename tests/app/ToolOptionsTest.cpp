// The tool options without their window: the "ControlWindow" settings, the
// copy into the drawing state, the panel of each tool and the controls each
// tool offers.
#include "app/ToolOptions.h"

#include "app/ToolSlots.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "core/FileUtil.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Binary mode keeps line endings as they are, so two files can be compared byte for byte. A file
// that cannot be opened reads as an empty string, which is why the caller asserts each save before
// it compares.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Returns the names of the section's children in document order, and an empty list when the
// section is absent. The file needs a root element, because the root is dereferenced before the
// section is looked up.
std::vector<std::string> SectionKeys(const std::string& path) {
  tinyxml2::XMLDocument doc;
  EXPECT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
  std::vector<std::string> keys;
  const tinyxml2::XMLElement* section = doc.RootElement()->FirstChildElement(kToolOptionSection);
  for (const auto* e = section ? section->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    keys.emplace_back(e->Name());
  }
  return keys;
}

TEST(ToolOptionSettings, SaveWritesEveryKeyInItsOrder) {
  testing::CTempFolder folder;
  CConfigFile config;
  CBrushInfo eraser;
  SaveToolOptions(config, TToolOptionValues{}, eraser, 10, 20, true);
  const std::string path = folder.Path() + "/config.xml";
  ASSERT_TRUE(config.Save(path));
  // The vectors are compared element by element, so a missing key, an extra key and a changed
  // order all fail. A new setting needs its name here at the place where it is saved. The first
  // three keys come from the window arguments, the rest from the tool and eraser values.
  const std::vector<std::string> expected{
      "Left", "Top", "Visible", "BrushAA", "BrushBezier", "BrushCorrection", "BrushDot", "BrushStamp",
      "BrushStampMode", "BrushBuffer", "ErasePressureSize", "ErasePressureTrans", "EraseSoftEdge", "EraserR",
      "EraserMinR", "EraserAlpha", "FillAA", "FillWidth", "FillOddEven", "FillBucketThreshold", "FillBucketExtend",
      "FillBucketType", "FillBucketAA", "FillBucketProtect", "SelectAA", "SelectOddEven", "SelectWandThreshold",
      "SelectWandExtend", "SelectWandType", "SelectRangeThreshold", "SelectPenAA", "SelectWandRef", "SelectWandAA",
      "GradType", "GradWrap", "GradFill", "SpoitIgnoreColor", "SpoitIgnoreDraft"};
  EXPECT_EQ(SectionKeys(path), expected);
}

TEST(ToolOptionSettings, MissingKeysLeaveTheInitialValues) {
  // Nothing is stored, so each lookup misses and the load has to leave what the caller passed in.
  const CConfigFile empty;
  TToolOptionValues values;
  CBrushInfo eraser;
  eraser.minR = 0.0;
  LoadToolOptions(empty, values, eraser);
  // An untouched record serves as the reference for brushBuffer, so this check needs no number of
  // its own.
  const TToolOptionValues initial;
  EXPECT_EQ(values.bucketThreshold, 16);
  EXPECT_EQ(values.rangeThreshold, 8);
  EXPECT_EQ(values.stampMode, 1);
  EXPECT_EQ(values.stampType, 1);
  EXPECT_EQ(values.fillWidth, 15.0);
  EXPECT_TRUE(values.fillAA && values.bucketProtect && values.selectAA && values.wandRef && values.spoitIgnoreDraft);
  EXPECT_FALSE(values.spoitIgnoreColor || values.bucketAA || values.wandAA);
  EXPECT_EQ(eraser.size, 10.0);
  EXPECT_EQ(eraser.alpha, 1.0);
  EXPECT_EQ(initial.brushBuffer, values.brushBuffer);
}

// A stored value outside its control's range: clamped to the range, and a
// list index outside its list keeps the list's choice (the tools index
// tables with these).
TEST(ToolOptionSettings, StoredValuesAreHeldToTheirRanges) {
  // The pointer to member lets one loop check a different field for each row. It fits the int
  // fields only; fillWidth is a floating-point value and is checked separately after the loop.
  struct Row {
    const char* key;
    std::int32_t stored;
    int TToolOptionValues::*field;
    int expected;
  };
  // Two rules are mixed here. Thresholds, extends, BrushCorrection and BrushDot go to the nearest
  // limit: 300 becomes 255, and a BrushDot of 0 becomes 1. The types, modes and BrushBuffer fall
  // back to their initial choice instead: BrushStamp 3 gives 1, and BrushBuffer 21 gives 0, not
  // 20, while 20 itself is accepted.
  const Row rows[] = {
      {"FillBucketThreshold", 0, &TToolOptionValues::bucketThreshold, 1},
      {"FillBucketThreshold", 300, &TToolOptionValues::bucketThreshold, 255},
      {"FillBucketExtend", 99, &TToolOptionValues::bucketExtend, 32},
      {"FillBucketExtend", -4, &TToolOptionValues::bucketExtend, 0},
      {"SelectWandThreshold", -1, &TToolOptionValues::wandThreshold, 1},
      {"SelectWandExtend", 40, &TToolOptionValues::wandExtend, 32},
      {"SelectRangeThreshold", 256, &TToolOptionValues::rangeThreshold, 255},
      {"BrushCorrection", 7, &TToolOptionValues::brushCorrection, 3},
      {"BrushCorrection", -2, &TToolOptionValues::brushCorrection, 0},
      {"BrushDot", 9, &TToolOptionValues::brushDot, 3},
      {"BrushDot", 0, &TToolOptionValues::brushDot, 1},
      {"FillBucketType", 2, &TToolOptionValues::bucketType, 0},
      {"SelectWandType", -1, &TToolOptionValues::wandType, 0},
      {"GradType", 3, &TToolOptionValues::gradType, 0},
      {"GradWrap", 3, &TToolOptionValues::gradWrap, 0},
      {"GradFill", 2, &TToolOptionValues::gradFill, 0},
      {"BrushStamp", 3, &TToolOptionValues::stampType, 1},
      {"BrushStampMode", -1, &TToolOptionValues::stampMode, 1},
      {"BrushBuffer", 21, &TToolOptionValues::brushBuffer, 0},
      {"BrushBuffer", 20, &TToolOptionValues::brushBuffer, 20},
      {"GradFill", 1, &TToolOptionValues::gradFill, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + " = " + std::to_string(row.stored));
    // Each row gets its own config and values, because several rows store the same key and an
    // earlier result must not pass for a later one.
    CConfigFile config;
    config.SetNum(kToolOptionSection, row.key, row.stored);
    TToolOptionValues values;
    CBrushInfo eraser;
    LoadToolOptions(config, values, eraser);
    EXPECT_EQ(values.*row.field, row.expected);
  }

  CConfigFile config;
  config.SetNum(kToolOptionSection, "FillWidth", 0);
  TToolOptionValues values;
  CBrushInfo eraser;
  LoadToolOptions(config, values, eraser);
  EXPECT_EQ(values.fillWidth, 1.0) << "a line is at least one pixel wide";
}

TEST(ToolOptionSettings, TheEraserKeysAreHeldToTheBrushLimits) {
  struct Row {
    double r, minR, alpha;
    double size, wantMinR, wantAlpha;
  };
  // NaN compares false with every number, so a clamp made only of comparisons can let it through.
  // These rows check that values which are not finite are caught as well.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Finite values are clamped: the size to 1..500, so 9999 gives 500 and -3 gives 1, and both minR
  // and alpha to 0..1. Infinity is not treated as a very large number: an infinite EraserR leaves
  // the size at 10 and does not raise it to 500.
  const Row rows[] = {
      {25.0, 0.5, 0.25, 25.0, 0.5, 0.25},
      {9999.0, 4.0, 2.0, 500.0, 1.0, 1.0},
      {-3.0, -1.0, -0.5, 1.0, 0.0, 0.0},
      {nan, nan, nan, 10.0, 0.0, 1.0},  // refused: the record's own values stay
      {inf, -inf, inf, 10.0, 0.0, 1.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.r);
    CConfigFile config;
    config.SetReal(kToolOptionSection, "EraserR", row.r);
    config.SetReal(kToolOptionSection, "EraserMinR", row.minR);
    config.SetReal(kToolOptionSection, "EraserAlpha", row.alpha);
    TToolOptionValues values;
    CBrushInfo eraser;
    eraser.kind = kBrushEraser;
    LoadToolOptions(config, values, eraser);
    EXPECT_EQ(eraser.size, row.size);
    // The one key EraserR sets both sizes, so the eraser's default moves along with its current
    // size.
    EXPECT_EQ(eraser.defaultSize, row.size);
    EXPECT_EQ(eraser.minR, row.wantMinR);
    EXPECT_EQ(eraser.alpha, row.wantAlpha);
  }
}

// Checks that saving is stable: what the first save writes, a load and a second save reproduce
// exactly. Values that the save shortens must therefore come out the same the second time.
TEST(ToolOptionSettings, LoadThenSaveGivesTheSameFile) {
  testing::CTempFolder folder;
  const std::string first = folder.Path() + "/first.xml";
  const std::string second = folder.Path() + "/second.xml";
  TToolOptionValues v;
  v.brushAA = false;
  v.brushBezier = false;
  v.brushCorrection = 2;
  v.brushDot = 3;
  v.stampType = 2;
  v.stampMode = 0;
  v.brushBuffer = 7;
  v.erasePressureSize = false;
  v.eraseSoftEdge = true;
  v.fillAA = false;
  // The save drops the fraction, so 14.6 is stored as 14 and loads as 14.0. The second save then
  // writes 14 again, and the files still match.
  v.fillWidth = 14.6;  // saved whole
  v.bucketThreshold = 200;
  v.bucketExtend = 5;
  v.bucketType = 1;
  v.wandType = 1;
  v.wandThreshold = 3;
  v.rangeThreshold = 99;
  v.gradType = 2;
  v.gradWrap = 1;
  v.gradFill = 1;
  v.spoitIgnoreColor = true;
  CBrushInfo eraser;
  eraser.kind = kBrushEraser;
  // 33.5, 0.25 and 0.75 have exact binary forms, so the trip through text cannot change them by
  // rounding.
  eraser.size = eraser.defaultSize = 33.5;
  eraser.minR = 0.25;
  eraser.alpha = 0.75;
  {
    // The inner scope ends this config before the load, so the values read back can come only from
    // the file.
    CConfigFile config;
    SaveToolOptions(config, v, eraser, -40, 300, false);
    ASSERT_TRUE(config.Save(first));
  }
  CConfigFile loaded;
  ASSERT_TRUE(loaded.Load(first));
  TToolOptionValues back;
  CBrushInfo eraserBack;
  eraserBack.kind = kBrushEraser;
  LoadToolOptions(loaded, back, eraserBack);
  EXPECT_EQ(back.fillWidth, 14.0);
  // This saves into the config that was just loaded, so every key already exists. The files match
  // only if the save overwrites the entries in place, without adding duplicates or changing their
  // order. The window position and visibility are passed again because the load does not hand them
  // back.
  SaveToolOptions(loaded, back, eraserBack, -40, 300, false);
  ASSERT_TRUE(loaded.Save(second));
  EXPECT_EQ(ReadFile(second), ReadFile(first));
}

TEST(ToolOptionCopy, EachValueReachesItsField) {
  TToolOptionValues v;
  v.brushAA = false;
  v.brushPressure = false;
  v.brushDither = true;
  v.eraseDither = true;
  v.brushBezier = false;
  v.brushCorrection = 3;
  v.brushDot = 2;
  v.brushBuffer = 12;
  v.stampMode = 0;
  v.stampType = 0;
  v.spoitIgnoreColor = true;
  v.spoitIgnoreDraft = false;
  v.erasePressureSize = false;
  v.erasePressureTrans = true;
  v.eraseSoftEdge = true;
  v.bucketType = 1;
  v.bucketThreshold = 77;
  v.bucketExtend = 4;
  v.bucketAA = true;
  v.bucketProtect = false;
  v.fillRound = true;
  v.fillRoundPercent = 80;
  v.fillWidth = 14.6;
  v.fillOddEven = v.fillAspect = v.fillCenter = true;
  v.gradType = 2;
  v.gradWrap = 1;
  v.gradFill = 1;
  v.selectAA = false;
  v.wandType = 1;
  v.wandThreshold = 9;
  v.wandExtend = 6;
  v.wandRef = false;
  v.wandAA = true;
  v.selectPenAA = false;
  v.selectOddEven = v.selectAspect = v.selectCenter = v.selectRound = true;
  v.rangeThreshold = 42;
  v.selectRoundPercent = 40;
  CMangaControl c;
  // Set to a recognisable 17 to show at the end that the copy leaves the density alone.
  c.fillAlpha = 17;
  // Starts as the opposite of v.spoitIgnoreColor, so the callback below can tell whether the
  // eyedropper values have been copied yet.
  c.spoitIgnore = false;
  int stampSteps = 0;
  // The callback runs in the middle of the copy, and its place is part of the contract: code in it
  // may rely on the new stamp type but still sees the old eyedropper state. Moving the call to the
  // start or the end of the copy would break one of the two checks inside.
  ApplyToolOptions(v, c, [&] {
    ++stampSteps;
    EXPECT_EQ(c.stampType, 0) << "the stamp step runs after the stamp type";
    EXPECT_FALSE(c.spoitIgnore) << "and before the eyedropper";
  });
  // Counting the calls matters because the checks inside the callback would pass unnoticed if it
  // never ran.
  EXPECT_EQ(stampSteps, 1);
  EXPECT_FALSE(c.brushAA);
  EXPECT_FALSE(c.brushPress);
  EXPECT_TRUE(c.brushDither && c.eraseDither);
  EXPECT_EQ(c.brushBezier, 0);
  EXPECT_EQ(c.brushRedraw, 3);
  EXPECT_EQ(c.dotSize, 2);
  EXPECT_EQ(c.brushBuffer, 12);
  EXPECT_EQ(c.stampMode, 0);
  EXPECT_EQ(c.stampType, 0);
  EXPECT_TRUE(c.spoitIgnore);
  EXPECT_FALSE(c.spoitDraft);
  EXPECT_FALSE(c.eraserBrush.pressWidth);
  EXPECT_TRUE(c.eraserBrush.pressTrans && c.eraserBrush.softEdge);
  // No option holds this flag; it is derived from the stamp type. Type 0 turns it off, and the
  // loop at the end shows that types 1 and 2 turn it on.
  EXPECT_FALSE(c.stampBrush.softEdge) << "a solid stamp has no soft edge";
  EXPECT_EQ(c.bucketType, 1);
  EXPECT_EQ(c.bucketThreshold, 77);
  EXPECT_EQ(c.bucketExtend, 4);
  EXPECT_TRUE(c.bucketAA);
  EXPECT_FALSE(c.bucketProtect);
  EXPECT_TRUE(c.fillRound);
  // The options hold whole percent and the drawing state holds a fraction: 80 becomes 0.8 here,
  // and the selection's 40 becomes 0.4 below.
  EXPECT_DOUBLE_EQ(c.fillRoundRate, 0.8);
  EXPECT_EQ(c.fillWidth, 14.6) << "the width is not rounded";
  EXPECT_TRUE(c.fillOddEven && c.fillAspect && c.fillCenter);
  EXPECT_EQ(c.gradType, 2);
  EXPECT_EQ(c.gradWrap, 1);
  EXPECT_EQ(c.gradFill, 1);
  EXPECT_FALSE(c.selectAA);
  EXPECT_EQ(c.wandType, 1);
  EXPECT_EQ(c.wandThreshold, 9);
  EXPECT_EQ(c.wandExtend, 6);
  EXPECT_FALSE(c.wandRef);
  EXPECT_TRUE(c.wandAA);
  EXPECT_FALSE(c.selectPenAA);
  EXPECT_TRUE(c.selectOddEven && c.selectAspect && c.selectCenter && c.selectRound);
  EXPECT_EQ(c.colorRange, 42);
  EXPECT_DOUBLE_EQ(c.selectRoundRate, 0.4);
  EXPECT_EQ(c.fillAlpha, 17) << "the density is not the timer's";

  for (int type : {1, 2}) {
    v.stampType = type;
    // The stamp step is optional: without a callback the copy still sets the stamp's soft edge.
    ApplyToolOptions(v, c);
    EXPECT_TRUE(c.stampBrush.softEdge) << type;
  }
}

TEST(ToolOptionCopy, DensityConversions) {
  // Percent is scaled to 0..255, and both conversions give the upper neighbour here: 50 percent is
  // 127.5 and becomes 128, and 1 percent is 2.55 and becomes 3. The ends must map exactly to 0 and
  // 255.
  EXPECT_EQ(DensityBarAlpha(50.0), 128);
  EXPECT_EQ(DensityBarAlpha(0.0), 0);
  EXPECT_EQ(DensityBarAlpha(100.0), 255);
  EXPECT_EQ(DensityBoxAlpha(50), 128);
  EXPECT_EQ(DensityBoxAlpha(1), 3);
  EXPECT_EQ(DensityBoxAlpha(100), 255);
}

TEST(ToolOptionPanels, EachToolShowsItsPanel) {
  using P = TOptionPanel;
  // Slot by slot: brush, eraser, dot, stamp; six shapes; text, object tool,
  // bucket, gradation, move, rotate; eight selections; eyedropper, ruler,
  // hand, hand (rotate), zoom in, zoom out.
  const P bySlot[kToolSlotCount] = {
      P::Brush, P::Erase,  P::Dot,    P::Stamp,  P::Fill,  P::Fill,  P::Fill,      P::Fill,
      P::Fill,  P::Fill,   P::None,   P::Path,   P::Bucket, P::Grad, P::None,      P::None,
      P::Select, P::Select, P::Select, P::Select, P::Wand, P::Range, P::SelectPen, P::SelectPen,
      P::Spoit, P::None,   P::None,   P::None,   P::None,  P::None};
  for (int slot = 0; slot < kToolSlotCount; ++slot) {
    // A new record for each slot, so the panel depends on that slot alone and not on sub-tools
    // left by earlier ones.
    TMangaToolState state;
    ASSERT_TRUE(WriteToolSlot(state, slot));
    EXPECT_EQ(ChooseOptionPanel(state), bySlot[slot]) << "slot " << slot;
  }
  // For group 3 the panel follows from the group alone: whatever mode sub3 holds, the same panel
  // stays up.
  TMangaToolState object;
  object.group = 3;
  for (std::uint8_t mode : {0, 1, 2, 3, 4, 5}) {
    object.sub3 = mode;
    EXPECT_EQ(ChooseOptionPanel(object), P::Path) << int(mode);
  }
  // Indexed by the numeric value of TOptionPanel, so inserting or reordering a panel there means
  // moving its height here too.
  const int heights[kOptionPanelCount] = {109, 93, 37, 117, 129, 89, 85, 113, 81, 111, 37, 59, 33, 33};
  for (int i = 0; i < kOptionPanelCount; ++i) EXPECT_EQ(OptionPanelHeight(static_cast<P>(i)), heights[i]) << i;
}

// Builds a record with the given tool active. The group is set first because each group has its
// own sub-tool byte, and SetSubTool gets only the value, not the group it is meant for.
TMangaToolState Tool(std::uint8_t group, std::uint8_t sub) {
  TMangaToolState t;
  t.group = group;
  t.SetSubTool(sub);
  return t;
}

TEST(ToolOptionEnables, TheToolAndBrushDecide) {
  // The brush's redraw bar with pens only; dither off for scripted brushes.
  for (std::uint8_t kind = 0; kind <= kBrushNone; ++kind) {
    // The loop includes kBrushNone itself, so the state without a brush is covered too: it has no
    // redraw bar but keeps the dither.
    const TOptionEnables e = ComputeOptionEnables(Tool(0, 0), kind, false, false, 0);
    EXPECT_TRUE(e.brushRules);
    EXPECT_EQ(e.redraw, kind == kBrushPen || kind == kBrushEdgePen) << int(kind);
    EXPECT_EQ(e.brushDither, kind != kBrushScript) << int(kind);
  }
  // The brush kind is still a pen here, so it is the sub-tool that turns the brush rules off.
  EXPECT_FALSE(ComputeOptionEnables(Tool(0, 3), kBrushPen, false, false, 0).brushRules) << "not the eraser";

  // One row per sub-tool with the controls it offers. aaPlain is the anti-aliasing control with
  // rounding off, aaRound the same control with rounding on.
  struct Row {
    std::uint8_t sub;
    bool width, round, aspect, aaPlain, aaRound, oddEven;
  };
  const Row shapes[] = {
      {0, false, true, true, false, true, false},   // rectangle: AA only while rounding
      {1, false, false, true, true, true, false},   // ellipse
      {2, false, true, false, true, true, true},    // polygon
      {3, true, false, false, true, true, false},   // line
      {4, true, false, false, true, true, false},   // frame
      {7, true, false, true, true, true, false},    // rectangle frame
  };
  for (const Row& row : shapes) {
    SCOPED_TRACE(int(row.sub));
    const TOptionEnables plain = ComputeOptionEnables(Tool(1, row.sub), kBrushPen, false, false, 0);
    const TOptionEnables round = ComputeOptionEnables(Tool(1, row.sub), kBrushPen, true, false, 0);
    EXPECT_TRUE(plain.shapeRules);
    // A shape tool turns on its own set of rules only, so the controls of the brush and selection
    // panels are not governed by its answers.
    EXPECT_FALSE(plain.selectRules || plain.brushRules);
    EXPECT_EQ(plain.fillWidth, row.width);
    EXPECT_EQ(plain.fillRound, row.round);
    EXPECT_EQ(plain.fillAspectCenter, row.aspect);
    EXPECT_EQ(plain.fillAA, row.aaPlain);
    EXPECT_EQ(round.fillAA, row.aaRound);
    EXPECT_EQ(plain.fillOddEven, row.oddEven);
  }

  // The same row type serves the selections; width has no counterpart here and stays false. The
  // rectangle again offers anti-aliasing only while it is rounded, but the flag that counts is the
  // selection's own.
  const Row selections[] = {
      {0, false, true, true, false, true, false},  // rectangle
      {1, false, false, true, true, true, false},  // ellipse
      {2, false, true, false, true, true, true},   // polygon
      {3, false, false, false, true, true, true},  // lasso
  };
  for (const Row& row : selections) {
    SCOPED_TRACE(int(row.sub));
    // The two rounding flags are crossed on purpose: plain has the shapes' rounding on and the
    // selection's off, round the reverse. If the wrong flag were read, the rectangle row would
    // fail both ways.
    const TOptionEnables plain = ComputeOptionEnables(Tool(4, row.sub), kBrushPen, true, false, 0);
    const TOptionEnables round = ComputeOptionEnables(Tool(4, row.sub), kBrushPen, false, true, 0);
    EXPECT_TRUE(plain.selectRules);
    EXPECT_EQ(plain.selectRound, row.round);
    EXPECT_EQ(plain.selectAspectCenter, row.aspect);
    EXPECT_EQ(plain.selectAA, row.aaPlain) << "the shapes' rounding does not count";
    EXPECT_EQ(round.selectAA, row.aaRound);
    EXPECT_EQ(plain.selectOddEven, row.oddEven);
  }
  // The tool is the same in both calls; only the last argument differs, and 0 offers the control
  // while 1 withdraws it.
  EXPECT_TRUE(ComputeOptionEnables(Tool(4, 4), kBrushPen, false, false, 0).wandRef);
  EXPECT_FALSE(ComputeOptionEnables(Tool(4, 4), kBrushPen, false, false, 1).wandRef);
  // Group 6, sub-tool 2 is the eyedropper, which falls under none of the three rule sets.
  const TOptionEnables view = ComputeOptionEnables(Tool(6, 2), kBrushPen, false, false, 0);
  EXPECT_FALSE(view.brushRules || view.shapeRules || view.selectRules);
}

}  // namespace
}  // namespace tesk
