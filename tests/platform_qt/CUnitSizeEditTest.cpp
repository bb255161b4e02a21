// CUnitSizeEdit: pixel, cm, inch and % texts at several resolutions, the
// rounding on a unit switch, typed values read back into pixels, and a new
// resolution applied to typed physical sizes.
#include "platform_qt/CUnitSizeEdit.h"

#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tesk {
namespace {

// These unit values double as combo box indexes: the tests pass them to SetItemIndex and compare
// them with GetItemIndex, so the items must be added in the order pixel, cm, inch, %.
constexpr std::int32_t kPx = CUnitSizeEdit::kPixel;
constexpr std::int32_t kCm = CUnitSizeEdit::kCm;
constexpr std::int32_t kIn = CUnitSizeEdit::kInch;
constexpr std::int32_t kPc = CUnitSizeEdit::kPercent;

// The base matters only to the percent rows and the resolution only to the cm and inch rows.
// Physical texts are pixels / dpi, times 2.54 for cm: 512 / 350 = 1.4629 gives "1.46" inch, and
// 1.4629 x 2.54 = 3.7157 gives "3.72" cm.
TEST(CUnitSizeEditRules, PixelsAsTextInEachUnit) {
  struct Row {
    std::int32_t unit;
    double pixels, base;
    int dpi;
    bool truncate;
    const char* text;
    const char* fault;
  };
  // Pixel texts have two roundings, chosen by the truncate flag: without it 1000.5 becomes "1001"
  // and -2.5 becomes "-3", with it the fraction is dropped on both sides of zero. A zero
  // resolution or a zero base gives "0" instead of a division by zero.
  const Row rows[] = {
      {kPx, 1000.5, 512, 350, false, "1001", "whole pixels round halves away from zero"},
      {kPx, -2.5, 512, 350, false, "-3", "also below zero"},
      {kPx, 1000.9, 512, 350, true, "1000", "a unit switch truncates"},
      {kPx, -2.7, 512, 350, true, "-2", "toward zero"},
      {kPx, 1e12, 512, 350, false, "2147483647", "a huge size saturates"},
      {kCm, 512, 512, 350, false, "3.72", "cm with two decimals"},
      {kCm, 600, 512, 600, false, "2.54", "one inch in cm"},
      {kCm, 600, 512, 300, false, "5.08", "half the resolution, twice the length"},
      {kIn, 512, 512, 350, false, "1.46", "inch with two decimals"},
      {kIn, 900, 512, 600, false, "1.5", "no trailing zero"},
      {kIn, 600, 512, 600, false, "1", "a whole inch"},
      {kCm, 512, 512, 0, false, "0", "cm without a resolution"},
      {kIn, 512, 512, 0, false, "0", "inch without a resolution"},
      {kPc, 1000, 2000, 350, false, "50", "half the base"},
      {kPc, 1, 3, 350, false, "33.33", "a share with two decimals"},
      {kPc, 1000, 0, 350, false, "0", "no base would divide by zero"},
      {kPc, 1000, 0, 350, true, "0", "also on a unit switch"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(CUnitSizeEdit::FormatPixels(row.unit, row.pixels, row.base, row.dpi, row.truncate), row.text);
  }
}

// The way back from a typed value keeps the fraction: 1 cm at 350 dpi is 350 / 2.54 = 137.795...
// pixels, and 7.25 pixels stay 7.25. Rounding belongs to the text alone.
TEST(CUnitSizeEditRules, ValuesInEachUnitToPixels) {
  struct Row {
    std::int32_t unit;
    double value, base;
    int dpi;
    double pixels;
    const char* fault;
  };
  const Row rows[] = {
      {kPx, 7.25, 512, 350, 7.25, "pixels stay"},
      {kCm, 2.54, 512, 600, 600.0, "one inch in cm"},
      {kCm, 1.0, 512, 350, 137.79527559055117, "cm x dpi / 2.54"},
      {kIn, 1.5, 512, 96, 144.0, "inch x dpi"},
      {kPc, 25, 2000, 350, 500.0, "a quarter of the base"},
      {kCm, 5.0, 512, 0, 0.0, "no resolution"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // 2.54 has no exact binary form, so the results are compared within a tolerance, not for
    // equality.
    EXPECT_NEAR(CUnitSizeEdit::ToPixels(row.unit, row.value, row.base, row.dpi), row.pixels, 1e-9);
  }
}

// The form is declared first because the controls are built on it, and size_ last, so that it is
// destroyed before the controls it is bound to.
class CUnitSizeEditTest : public ::testing::Test {
protected:
  CUnitSizeEditTest() {
    // The items go in before Bind, which selects the first of them in each combo box.
    for (TComboBox* combo : {&widthUnit_, &heightUnit_}) {
      combo->SetStyle(TComboBoxStyle::csDropDownList);
      for (const char* item : {"pixel", "cm", "inch", "%"}) combo->Items().Add(item);
    }
    size_.Bind(&width_, &widthUnit_, &height_, &heightUnit_);
  }
  // The user picks a unit in the width combo box.
  void PickWidthUnit(int unit, int dpi) {
    // The handler takes the new unit from the combo box, so the index has to be set before the
    // call.
    widthUnit_.SetItemIndex(unit);
    size_.OnWidthUnitChange(dpi);
  }

  TForm form_;
  TEdit width_{&form_};
  TComboBox widthUnit_{&form_};
  TEdit height_{&form_};
  TComboBox heightUnit_{&form_};
  CUnitSizeEdit size_;
};

TEST_F(CUnitSizeEditTest, StartsInPixelsAt512) {
  // Two objects are checked here: fresh is never bound and shows the default values, while the
  // combo boxes belong to the fixture's bound size_.
  CUnitSizeEdit fresh;
  EXPECT_EQ(fresh.WidthUnit, kPx);
  EXPECT_EQ(fresh.HeightUnit, kPx);
  EXPECT_EQ(fresh.WidthPixels, 512.0);
  EXPECT_EQ(fresh.HeightPixels, 512.0);
  EXPECT_EQ(fresh.BaseWidth, 512.0);
  EXPECT_EQ(fresh.BaseHeight, 512.0);
  EXPECT_EQ(widthUnit_.GetItemIndex(), 0) << "Bind chooses the first unit";
  EXPECT_EQ(heightUnit_.GetItemIndex(), 0);
}

TEST_F(CUnitSizeEditTest, SwitchingUnitsRewritesTheTextAndKeepsThePixels) {
  // The arguments are both units, then both values, then the resolution: a height of 2 inch at 350
  // dpi is 700 pixels.
  size_.Set(kPx, kIn, 512, 2, 350);
  EXPECT_EQ(width_.GetText(), "512");
  EXPECT_EQ(height_.GetText(), "2");
  EXPECT_EQ(size_.HeightPixels, 700.0);
  EXPECT_EQ(heightUnit_.GetItemIndex(), kIn);
  EXPECT_EQ(size_.BaseHeight, 700.0) << "the value set is the 100 % size";

  PickWidthUnit(kCm, 350);
  EXPECT_EQ(width_.GetText(), "3.72");
  EXPECT_EQ(size_.WidthUnit, kCm);
  PickWidthUnit(kIn, 350);
  EXPECT_EQ(width_.GetText(), "1.46");
  PickWidthUnit(kPx, 350);
  EXPECT_EQ(width_.GetText(), "512");
  EXPECT_EQ(size_.WidthPixels, 512.0) << "a unit switch never changes the pixels";

  // The text serves as a marker: if the handler formatted the pixels again, "512" would replace
  // it.
  width_.SetText("abc");
  size_.OnWidthUnitChange(350);
  EXPECT_EQ(width_.GetText(), "abc") << "the same unit again rewrites nothing";
}

TEST_F(CUnitSizeEditTest, ASwitchToPixelTruncatesWhereSettingRounds) {
  // The pixel value stays 1000.6 throughout. Setting it shows the rounded "1001", while coming
  // back from cm shows the truncated "1000", so the same size can have two texts.
  size_.SetWidthPixels(1000.6, 350);
  EXPECT_EQ(width_.GetText(), "1001");
  PickWidthUnit(kCm, 350);
  PickWidthUnit(kPx, 350);
  EXPECT_EQ(width_.GetText(), "1000");
  size_.SetWidthUnit(kCm, 350);
  EXPECT_EQ(widthUnit_.GetItemIndex(), kCm);
  size_.SetWidthUnit(kPx, 350);
  EXPECT_EQ(width_.GetText(), "1000") << "the program's unit switch truncates too";
}

TEST_F(CUnitSizeEditTest, PercentIsOfTheSizeLastSet) {
  // SetWidth makes 2000 the 100 % size. SetWidthPixels then changes the pixels but not that base,
  // so 1000 shows as 50 % and a typed 25 reads back as 500 pixels.
  size_.SetWidth(kPx, 2000, 350);
  size_.SetWidthPixels(1000, 350);
  PickWidthUnit(kPc, 350);
  EXPECT_EQ(width_.GetText(), "50");
  width_.SetText("25");
  ASSERT_TRUE(size_.ReadWidth(350));
  EXPECT_EQ(size_.WidthPixels, 500.0);
}

TEST_F(CUnitSizeEditTest, WithoutAResolutionPhysicalUnitsShowZero) {
  // Only the text falls to "0" here; the stored 512 pixels must outlive both switches.
  size_.SetWidth(kPx, 512, 0);
  PickWidthUnit(kCm, 0);
  EXPECT_EQ(width_.GetText(), "0");
  PickWidthUnit(kIn, 0);
  EXPECT_EQ(width_.GetText(), "0");
  EXPECT_EQ(size_.WidthPixels, 512.0);
}

TEST_F(CUnitSizeEditTest, TypedTextIsReadOnlyWhenItIsANumber) {
  struct Row {
    std::int32_t unit;
    const char* text;
    bool read;
    double pixels;
    const char* fault;
  };
  // Overflow can come at two points: 1e400 does not fit a double at all, while 1e306 inch does,
  // but times 600 dpi it would be 6e308, above the largest double of about 1.8e308.
  const Row rows[] = {
      {kPx, "640", true, 640.0, "a whole number"},
      {kCm, "2.54", true, 600.0, "cm at 600 dpi"},
      {kIn, " 1.5 ", true, 900.0, "blanks around the number"},
      {kPx, "", false, 123.0, "an emptied edit keeps the size"},
      {kPx, "abc", false, 123.0, "letters"},
      {kPx, "12px", false, 123.0, "a number with more after it"},
      {kPx, "1,5", false, 123.0, "a decimal comma"},
      {kPx, "1e400", false, 123.0, "beyond the doubles"},
      {kPx, "nan", false, 123.0, "not a number"},
      {kIn, "1e306", false, 123.0, "a size beyond the doubles in pixels"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // Each row starts again from 123 pixels, so a refused text shows up as exactly that value. The
    // unit is switched before the text is typed because a switch rewrites the edit.
    size_.SetWidth(kPx, 123, 600);
    size_.SetWidthUnit(row.unit, 600);
    width_.SetText(row.text);
    EXPECT_EQ(size_.ReadWidth(600), row.read);
    EXPECT_NEAR(size_.WidthPixels, row.pixels, 1e-9);
  }
  height_.SetText("300");
  ASSERT_TRUE(size_.ReadHeight(600));
  EXPECT_EQ(size_.HeightPixels, 300.0);
}

TEST_F(CUnitSizeEditTest, ANewResolutionKeepsTypedPhysicalSizes) {
  // ApplyResolution reads the typed text again at the new resolution: 2.54 cm goes from 300 to 600
  // pixels. Reformat works the other way, keeping 600 pixels and showing 600 / 300 x 2.54 = 5.08
  // cm.
  size_.Set(kCm, kPx, 2.54, 512, 300);
  ASSERT_NEAR(size_.WidthPixels, 300.0, 1e-9);
  size_.ApplyResolution(600);
  EXPECT_NEAR(size_.WidthPixels, 600.0, 1e-9) << "2.54 cm is 600 pixels at 600 dpi";
  EXPECT_EQ(width_.GetText(), "2.54");
  EXPECT_EQ(size_.HeightPixels, 512.0) << "a pixel size keeps its pixels";
  EXPECT_EQ(height_.GetText(), "512");

  size_.Reformat(300);
  EXPECT_NEAR(size_.WidthPixels, 600.0, 1e-9) << "Reformat keeps the pixels";
  EXPECT_EQ(width_.GetText(), "5.08") << "and shows them at the new resolution";

  // With no number to read, the 600 pixels stay and the text is written anew from them at 600 dpi,
  // which replaces "abc" by "2.54".
  width_.SetText("abc");
  size_.ApplyResolution(600);
  EXPECT_NEAR(size_.WidthPixels, 600.0, 1e-9) << "an edit without a number keeps its pixels";
  EXPECT_EQ(width_.GetText(), "2.54");
}

TEST_F(CUnitSizeEditTest, AnUnknownUnitIsTakenAsPixel) {
  // Neither 7 nor -1 is a unit. An index of -1 also comes from a combo box with nothing chosen, so
  // the handler must cope with it as well.
  size_.SetWidth(7, 300.4, 600);
  EXPECT_EQ(size_.WidthUnit, kPx);
  EXPECT_EQ(widthUnit_.GetItemIndex(), kPx);
  EXPECT_EQ(width_.GetText(), "300");
  size_.SetWidthUnit(-1, 600);
  EXPECT_EQ(size_.WidthUnit, kPx);
  widthUnit_.SetItemIndex(-1);  // none chosen
  size_.OnWidthUnitChange(600);
  EXPECT_EQ(size_.WidthUnit, kPx);
}

TEST(CUnitSizeEditUnbound, OnlyTheBoundSideChanges) {
  TForm form;
  TEdit width(&form);
  TComboBox unit(&form);
  for (const char* item : {"pixel", "cm", "inch", "%"}) unit.Items().Add(item);
  CUnitSizeEdit size;
  // Null pointers leave the height side unbound. Set skips that side, its unit included, and
  // ReadHeight reports false.
  size.Bind(&width, &unit, nullptr, nullptr);
  size.Set(kPx, kCm, 15, 10, 600);
  EXPECT_EQ(size.WidthPixels, 15.0);
  EXPECT_EQ(width.GetText(), "15");
  EXPECT_EQ(size.HeightPixels, 512.0) << "an unbound side is not set";
  EXPECT_EQ(size.HeightUnit, kPx);
  EXPECT_FALSE(size.ReadHeight(600));
  size.OnHeightUnitChange(600);
  size.SetHeightUnit(kIn, 600);
  // Unlike Set, SetHeightPixels stores its value even without controls, and the two resolution
  // calls after it must leave those 40 pixels as they are.
  size.SetHeightPixels(40, 600);
  size.Reformat(300);
  size.ApplyResolution(300);
  EXPECT_EQ(size.HeightPixels, 40.0);
  EXPECT_EQ(width.GetText(), "15");

  // Here Bind is never called, so both sides behave as unbound.
  CUnitSizeEdit none;
  none.Set(kCm, kCm, 1, 1, 600);
  EXPECT_EQ(none.WidthPixels, 512.0);
  EXPECT_FALSE(none.ReadWidth(600));
}

}  // namespace
}  // namespace tesk
