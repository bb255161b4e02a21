// Brush definitions: defaults, presets that keep what they do not assign,
// the size and ratio clamps, pressure to width, the kind predicates, copying
// and the colour of a brush on 8-bit and 1-bit layers.
#include "brush/CBrushInfo.h"

#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Compares one entry with the state a new or reset entry has. The checks are non-fatal, so a
// single run reports each field that differs, and the trace adds the index because callers loop
// over entries.
void ExpectEntryReset(const CBrushProperty& p, int i) {
  SCOPED_TRACE(i);
  EXPECT_EQ(p.name[i], "name");
  EXPECT_EQ(p.hint[i], "hint");
  EXPECT_EQ(p.value[i], 50);
  EXPECT_EQ(p.min[i], 0);
  EXPECT_EQ(p.max[i], 100);
}

TEST(CBrushInfo, Defaults) {
  const CBrushInfo brush;
  EXPECT_EQ(brush.kind, kBrushPen) << "the pen preset turns the new definition's kind 16 into 0";
  EXPECT_EQ(brush.tip, nullptr);
  EXPECT_EQ(brush.name, "NONAME");
  EXPECT_EQ(brush.size, 10.0);
  EXPECT_EQ(brush.defaultSize, 10.0);
  EXPECT_EQ(brush.alpha, 1.0);
  EXPECT_EQ(brush.minR, 0.0);
  EXPECT_TRUE(brush.pressWidth);
  EXPECT_FALSE(brush.pressTrans);
  EXPECT_EQ(brush.control, 1.0);
  EXPECT_FALSE(brush.softEdge);
  EXPECT_EQ(brush.dotSize, 1);
  EXPECT_EQ(brush.stampOffsetX, 0);
  EXPECT_FALSE(brush.useBase);
  EXPECT_TRUE(brush.scriptFile.empty());
  EXPECT_EQ(brush.property.count, 0);
  // The count is 0, yet all the entries already hold the placeholder texts and the 0 to 100 range.
  // The count therefore does not tell which entries are initialised.
  for (int i = 0; i < CBrushProperty::kEntries; ++i) ExpectEntryReset(brush.property, i);
}

// The first and last entries get values other than 50, so a reset that strayed from -1 or 10 onto
// a neighbouring valid index would show up. The final call proves that 9 is still accepted.
TEST(CBrushProperty, ResetEntryIgnoresIndicesOutsideTheTen) {
  CBrushProperty p;
  p.value[0] = 7;
  p.value[9] = 8;
  p.ResetEntry(-1);
  p.ResetEntry(10);
  EXPECT_EQ(p.value[0], 7);
  EXPECT_EQ(p.value[9], 8);
  p.ResetEntry(9);
  ExpectEntryReset(p, 9);
}

// The order of the two steps matters only when min exceeds max. Entry 0 holds 7, is raised to 10
// and then lowered to 5; lowering first would end at 10. Entries 1 and 2 cover the ordinary cases,
// -3 up to 0 and 120 down to 100, and entry 3 is already in range.
TEST(CBrushProperty, ClampValuesRaisesThenLowers) {
  CBrushProperty p;
  p.value = {7, -3, 120, 40, 50, 50, 50, 50, 50, 50};
  p.min[0] = 10;
  p.max[0] = 5;  // min above max: max wins
  p.ClampValues();
  EXPECT_EQ(p.value[0], 5);
  EXPECT_EQ(p.value[1], 0);
  EXPECT_EQ(p.value[2], 100);
  EXPECT_EQ(p.value[3], 40);
}

// One table row: the preset to run and the state it must leave on a new brush. Entries that a row
// does not list are expected to be still in their reset state, so a preset that starts assigning
// another entry needs its row extended.
struct TPresetCase {
  const char* label;
  std::function<void(CBrushInfo&)> apply;
  std::uint8_t kind;
  int count;
  // Entries assigned: index, UTF-8 name, value, min, max.
  struct TEntry {
    int i;
    const char* name;
    int value, min, max;
  };
  std::vector<TEntry> entries;
};

// Each row starts from a new brush. Presets leave earlier settings in place, so a shared brush
// would carry ranges and names from one row into the next.
TEST(CBrushInfo, PresetsAssignTheirKindCountAndEntries) {
  const std::vector<TPresetCase> cases = {
      {"eraser", [](CBrushInfo& b) { b.SetEraserPreset(); }, kBrushEraser, 0, {}},
      {"airbrush", [](CBrushInfo& b) { b.SetAirbrushPreset(); }, kBrushAirbrush, 0, {}},
      {"script", [](CBrushInfo& b) { b.SetScriptPreset(); }, kBrushScript, 0, {}},
      {"watercolour",
       [](CBrushInfo& b) { b.SetWatercolourPreset(); },
       kBrushWatercolour,
       2,
       {{0, "周辺影響", 55, 0, 100}, {1, "色補充", 50, 0, 100}}},
      {"edge pen", [](CBrushInfo& b) { b.SetEdgePenPreset(); }, kBrushEdgePen, 1, {{0, "ふち幅", 25, 5, 80}}},
      {"blur", [](CBrushInfo& b) { b.SetBlurPreset(); }, kBrushBlur, 1, {{0, "ぼかし量", 40, 0, 100}}},
      {"bitmap",
       [](CBrushInfo& b) { b.SetBitmapPreset(); },
       kBrushBitmap,
       2,
       {{0, "描画間隔", 50, 1, 100}, {1, "回転", 1, 0, 1}}},
      {"round",
       [](CBrushInfo& b) { b.SetRoundPreset(); },
       kBrushRound,
       3,
       {{0, "密度", 60, 5, 100}, {1, "太さ", 35, 20, 100}, {2, "濃さ", 20, 0, 100}}},
  };
  for (const TPresetCase& c : cases) {
    SCOPED_TRACE(c.label);
    CBrushInfo brush;
    c.apply(brush);
    EXPECT_EQ(brush.kind, c.kind);
    EXPECT_EQ(brush.property.count, c.count);
    // Marks the entries the row lists, so that the loop below can check the remaining ones against
    // the reset state.
    std::vector<bool> assigned(CBrushProperty::kEntries, false);
    for (const auto& e : c.entries) {
      SCOPED_TRACE(e.i);
      assigned[e.i] = true;
      EXPECT_EQ(brush.property.name[e.i], platform::Utf8ToSjis(e.name)) << "labels are held as Shift_JIS";
      // Presets do not set hints, so even an assigned entry keeps the placeholder.
      EXPECT_EQ(brush.property.hint[e.i], "hint");
      EXPECT_EQ(brush.property.value[e.i], e.value);
      EXPECT_EQ(brush.property.min[e.i], e.min);
      EXPECT_EQ(brush.property.max[e.i], e.max);
    }
    for (int i = 0; i < CBrushProperty::kEntries; ++i) {
      if (!assigned[i]) ExpectEntryReset(brush.property, i);
    }
  }
}

// Selecting the kind a brush already has must not discard the user's adjustments. The first call
// raises size from 10 to 20 and minR from 0 to 0.6; the second must do nothing at all.
TEST(CBrushInfo, PresetOfTheCurrentKindChangesNothing) {
  CBrushInfo brush;
  brush.SetRoundPreset();
  EXPECT_EQ(brush.size, 20.0);
  EXPECT_EQ(brush.minR, 0.6);
  // These three values differ from what the preset would write (60, 3 and at least 20), so a
  // second run that did any work would be noticed.
  brush.property.value[0] = 90;
  brush.property.count = 7;
  brush.size = 5.0;
  brush.SetRoundPreset();
  EXPECT_EQ(brush.property.value[0], 90);
  EXPECT_EQ(brush.property.count, 7);
  EXPECT_EQ(brush.size, 5.0) << "not raised again either";

  // A new brush is already a pen, so this call also meets the same-kind case and the count of 4
  // survives.
  CBrushInfo pen;
  pen.property.count = 4;
  pen.SetPenPreset();
  EXPECT_EQ(pen.property.count, 4) << "a pen stays as it is under the pen preset";
}

// Switching from round to watercolour replaces the names and values of entries 0 and 1 but not
// their ranges. They stay at 5 to 100 and 20 to 100, where a new brush would show 0 to 100. Entry
// 2 keeps its round name although the count drops to 2, so entries past the count can hold
// leftovers.
TEST(CBrushInfo, PresetKeepsWhatItDoesNotAssign) {
  CBrushInfo brush;
  brush.SetRoundPreset();
  brush.SetWatercolourPreset();
  EXPECT_EQ(brush.property.count, 2);
  EXPECT_EQ(brush.property.min[0], 5);
  EXPECT_EQ(brush.property.max[0], 100);
  EXPECT_EQ(brush.property.min[1], 20);
  EXPECT_EQ(brush.property.max[1], 100);
  EXPECT_EQ(brush.property.name[2], platform::Utf8ToSjis("濃さ"));
  EXPECT_EQ(brush.property.value[0], 55);
  EXPECT_EQ(brush.property.name[0], platform::Utf8ToSjis("周辺影響"));
}

// The round preset's 20 and 0.6 are floors, not fixed values, so 40 and 0.8 pass through. Writing
// the size field directly does not touch defaultSize, which stays at 10.
TEST(CBrushInfo, RoundPresetRaisesSizeAndRatioOnlyWhenBelow) {
  CBrushInfo brush;
  brush.size = 40.0;
  brush.minR = 0.8;
  brush.SetRoundPreset();
  EXPECT_EQ(brush.size, 40.0);
  EXPECT_EQ(brush.minR, 0.8);
  EXPECT_EQ(brush.defaultSize, 10.0);
}

// The lower limits depend on the kind: 1 and 0.0 for a pen, 20 and 0.6 for a round brush. The
// upper limits of 500 and 1.0 are the same for both.
TEST(CBrushInfo, SizeAndRatioClamps) {
  struct TCase {
    bool round;
    double size, expectSize;
    double ratio, expectRatio;
  };
  const TCase cases[] = {
      {false, 0.5, 1.0, -0.2, 0.0}, {true, 0.5, 20.0, 0.3, 0.6},  {false, 800.0, 500.0, 1.5, 1.0},
      {true, 800.0, 500.0, 1.5, 1.0}, {false, 37.5, 37.5, 0.25, 0.25},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.round ? "round " : "pen ") << c.size << " " << c.ratio);
    CBrushInfo brush;
    // The preset has to come before the setters. Run afterwards, it would itself raise 0.5 to 20,
    // and the test would pass even if SetSize ignored the round floor.
    if (c.round) brush.SetRoundPreset();
    brush.SetSize(c.size);
    brush.SetMinRatio(c.ratio);
    EXPECT_EQ(brush.size, c.expectSize);
    EXPECT_EQ(brush.minR, c.expectRatio);
    EXPECT_EQ(brush.defaultSize, 10.0);
  }
}

// Even on a round brush, 3.0 and 0.1 are stored below the floors of 20 and 0.6. Unlike SetSize,
// this call also moves defaultSize.
TEST(CBrushInfo, SetBasicsStoresUnclamped) {
  CBrushInfo brush;
  brush.SetRoundPreset();
  brush.SetBasics(3.0, false, true, 0.1);
  EXPECT_EQ(brush.size, 3.0);
  EXPECT_EQ(brush.defaultSize, 3.0);
  EXPECT_FALSE(brush.pressWidth);
  EXPECT_TRUE(brush.pressTrans);
  EXPECT_EQ(brush.minR, 0.1);
}

// minR is the share of the width left at zero pressure, and the rest grows with pressure: 20 *
// (0.25 + 0.75 * 0.5) = 12.5. PressureWidth applies the same ratio to a width passed in, so 40 at
// zero pressure gives 10.
TEST(CBrushInfo, PressureToWidth) {
  CBrushInfo brush;
  brush.SetBasics(20.0, true, false, 0.25);
  EXPECT_DOUBLE_EQ(brush.WidthAtPressure(0.0), 5.0);
  EXPECT_DOUBLE_EQ(brush.WidthAtPressure(1.0), 20.0);
  EXPECT_DOUBLE_EQ(brush.WidthAtPressure(0.5), 12.5);
  EXPECT_DOUBLE_EQ(brush.PressureWidth(40.0, 0.0), 10.0);
  brush.pressWidth = false;
  for (const double p : {0.0, 0.3, 1.0}) EXPECT_EQ(brush.WidthAtPressure(p), 20.0) << p;

  // With control at 2 the curve squares the pressure, 0.5 becoming 0.25; at 1 it leaves the
  // pressure unchanged.
  brush.control = 2.0;
  EXPECT_DOUBLE_EQ(brush.PressureCurve(0.5), 0.25);
  brush.control = 1.0;
  EXPECT_DOUBLE_EQ(brush.PressureCurve(0.7), 0.7);
}

// The kind is written directly instead of through a preset, so each predicate is tested on the
// number alone. Kinds 1, 2 and 8 give a soft dab only with softEdge on, kinds 3, 5, 6 and 9 give
// one regardless, and the other listed kinds never do.
TEST(CBrushInfo, KindPredicates) {
  // kind: soft-edge option, pen kind, built-in, soft dab (softEdge off, on), blur.
  struct TCase {
    std::uint8_t kind;
    bool softOption, pen, builtIn, softOff, softOn, blur;
  };
  const TCase cases[] = {
      {0, false, true, true, false, false, false},   {1, true, false, true, false, true, false},
      {2, true, false, true, false, true, false},    {3, false, false, true, true, true, false},
      {4, false, true, true, false, false, false},   {5, false, false, true, true, true, true},
      {6, false, false, true, true, true, false},    {7, false, false, true, false, false, false},
      {8, true, false, true, false, true, false},    {9, false, false, true, true, true, false},
      {10, false, false, true, false, false, false}, {13, false, false, true, false, false, false},
      {14, false, false, false, false, false, false}, {15, false, false, true, false, false, false},
      {16, false, false, true, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    CBrushInfo brush;
    brush.kind = c.kind;
    EXPECT_EQ(brush.HasSoftEdgeOption(), c.softOption);
    EXPECT_EQ(brush.IsPenKind(), c.pen);
    EXPECT_EQ(brush.IsBuiltInKind(), c.builtIn);
    EXPECT_EQ(brush.IsBlur(), c.blur);
    EXPECT_EQ(brush.IsSoftDab(), c.softOff);
    // A new brush has softEdge off, so the check above covered that state; the flag is turned on
    // only now for the second.
    brush.softEdge = true;
    EXPECT_EQ(brush.IsSoftDab(), c.softOn);
  }
}

TEST(CBrushInfo, FullyOpaqueOnlyAtAlphaOneWithoutPressureOpacity) {
  CBrushInfo brush;
  EXPECT_TRUE(brush.IsFullyOpaque());
  brush.alpha = 0.999;
  EXPECT_FALSE(brush.IsFullyOpaque());
  brush.alpha = 1.0;
  brush.pressTrans = true;
  EXPECT_FALSE(brush.IsFullyOpaque());
}

TEST(CBrushInfo, CopyLeavesTipAndTakesEverythingElse) {
  CBrushInfo source;
  source.SetEdgePenPreset();
  source.name = "edge";
  source.scriptFile = "a.lua";
  source.bitmapFile = "tip.bmp";
  source.useBase = true;
  source.SetBasics(33.0, false, true, 0.4);
  // Must follow SetBasics, which sets size and defaultSize both to 33. Making them differ reveals
  // a copy that mixes the two up.
  source.size = 31.0;
  source.alpha = 0.5;
  source.control = 1.7;
  source.softEdge = true;
  source.stampOffsetX = -4;
  source.stampOffsetY = 9;
  source.dotSize = 3;
  source.property.hint[3] = "h3";
  source.property.max[9] = 7;
  // Made-up addresses that are only compared, never dereferenced. This relies on copying and
  // destroying a brush without following or freeing tip.
  auto* const sourceTip = reinterpret_cast<CBrushTip*>(0x1000);
  auto* const ownTip = reinterpret_cast<CBrushTip*>(0x2000);
  source.tip = sourceTip;

  // The two ways of copying treat tip differently: construction starts with null, while assignment
  // keeps the target's pointer. Neither takes the source's.
  const CBrushInfo copied(source);
  EXPECT_EQ(copied.tip, nullptr);
  CBrushInfo assigned;
  assigned.tip = ownTip;
  assigned = source;
  EXPECT_EQ(assigned.tip, ownTip) << "a copy keeps its own tip";
  // The cast gives both list elements the same pointer type, without which the braced list has no
  // single type to deduce.
  for (const CBrushInfo* b : {&copied, static_cast<const CBrushInfo*>(&assigned)}) {
    EXPECT_EQ(b->kind, kBrushEdgePen);
    EXPECT_EQ(b->name, "edge");
    EXPECT_EQ(b->scriptFile, "a.lua");
    EXPECT_EQ(b->bitmapFile, "tip.bmp");
    EXPECT_TRUE(b->useBase);
    EXPECT_EQ(b->size, 31.0);
    EXPECT_EQ(b->defaultSize, 33.0);
    EXPECT_EQ(b->alpha, 0.5);
    EXPECT_EQ(b->minR, 0.4);
    EXPECT_FALSE(b->pressWidth);
    EXPECT_TRUE(b->pressTrans);
    EXPECT_EQ(b->control, 1.7);
    EXPECT_TRUE(b->softEdge);
    EXPECT_EQ(b->stampOffsetX, -4);
    EXPECT_EQ(b->stampOffsetY, 9);
    EXPECT_EQ(b->dotSize, 3);
    EXPECT_EQ(b->property.count, 1);
    // Entries 3 and 9 lie beyond the count of 1, so this proves that the whole property table is
    // copied, not just the part in use.
    EXPECT_EQ(b->property.hint[3], "h3");
    EXPECT_EQ(b->property.max[9], 7);
    EXPECT_EQ(b->property.max[0], 80);
  }
}

// Ink is 255 minus the mean of red, green and blue, with alpha ignored: pure blue has mean 85 and
// ink 170. A colour is dark from ink 128 up, which the greys 0x80 (ink 127) and 0x7F (ink 128) pin
// down from both sides.
TEST(BrushColour, InkBitAndUsableKinds) {
  struct TColour {
    std::uint32_t argb;
    std::uint8_t ink;
    bool dark;
  };
  const TColour colours[] = {
      {0xFFFFFFFFu, 0, false},   {0xFF000000u, 255, true},  {0xFF808080u, 127, false},
      {0xFF7F7F7Fu, 128, true},  {0x00000000u, 255, true},  {0xFF0000FFu, 170, true},
      {0xFFFF8001u, 127, false},  // mean (255 + 128 + 1) / 3 = 128
  };
  for (const TColour& c : colours) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.argb);
    EXPECT_EQ(GetInkValue(c.argb), c.ink);
    EXPECT_EQ(IsDarkColour(c.argb), c.dark);
  }
  // The second argument is the layer's bit depth. Kinds 2, 5 and 8 are refused at 1 bit, yet kind
  // 9 is accepted although its dab is soft, so this rule cannot be replaced by IsSoftDab.
  EXPECT_FALSE(IsBrushKindUsable(8, 1));
  EXPECT_FALSE(IsBrushKindUsable(5, 1));
  EXPECT_FALSE(IsBrushKindUsable(2, 1));
  EXPECT_TRUE(IsBrushKindUsable(8, 8));
  EXPECT_TRUE(IsBrushKindUsable(5, 32));
  EXPECT_TRUE(IsBrushKindUsable(0, 1));
  EXPECT_TRUE(IsBrushKindUsable(9, 1));
}

}  // namespace
}  // namespace tesk
