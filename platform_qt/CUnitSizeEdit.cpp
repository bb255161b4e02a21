// The size-with-unit edits: the unit rules of one side (to pixels, as text)
// and the width and height operations built on them.
#include "platform_qt/CUnitSizeEdit.h"

#include "core/MathUtil.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"

#include <cmath>

namespace tesk {
namespace {

// Converts sizes between what the edits show and the pixel counts the object keeps. Each public
// width or height method packs its side into a TSide and hands it to one helper: typed text goes
// through ParseEdit and ToPixels into the pixels, and Show goes back through FormatPixels to the
// edit. Of these helpers just SetSide moves the % base; the others measure against it.
bool IsUnit(std::int32_t unit) { return unit >= CUnitSizeEdit::kPixel && unit <= CUnitSizeEdit::kPercent; }
std::int32_t KnownUnit(std::int32_t unit) { return IsUnit(unit) ? unit : CUnitSizeEdit::kPixel; }

// The number typed in an edit: blanks around it are allowed, "." is the
// decimal point whatever the user's locale.
bool ParseEdit(const TEdit* edit, double& value) {
  if (!edit) return false;
  const std::string text = edit->GetText();
  const auto first = text.find_first_not_of(" \t");
  // Text that is empty or all blanks ends here, so the search for the last character below cannot
  // fail.
  if (first == std::string::npos) return false;
  const auto last = text.find_last_not_of(" \t");
  return TryStrToDouble(text.substr(first, last - first + 1), value);
}

// The members of one side, so that the width and the height share one code.
struct TSide {
  TEdit* edit;
  TComboBox* combo;
  // References, so a TSide passed by value still writes the fields of its CUnitSizeEdit, which it
  // must not outlive.
  double& base;
  std::int32_t& unit;
  double& pixels;
};

TSide WidthOf(CUnitSizeEdit& e) { return {e.WidthEdit, e.WidthUnitCombo, e.BaseWidth, e.WidthUnit, e.WidthPixels}; }
TSide HeightOf(CUnitSizeEdit& e) {
  return {e.HeightEdit, e.HeightUnitCombo, e.BaseHeight, e.HeightUnit, e.HeightPixels};
}

void Show(TSide s, int dpi, bool truncate) {
  if (s.edit) s.edit->SetText(CUnitSizeEdit::FormatPixels(s.unit, s.pixels, s.base, dpi, truncate));
}

void SetSide(TSide s, std::int32_t unit, double value, int dpi) {
  if (!s.edit || !s.combo) return;
  unit = KnownUnit(unit);
  // The value becomes its own 100 %: a % value here is taken of the old base.
  const double pixels = CUnitSizeEdit::ToPixels(unit, value, s.base, dpi);
  // Checked before anything is stored, so a rejected value leaves unit, combo, pixels and base as
  // they were.
  if (!std::isfinite(pixels)) return;
  // Stored before the combo moves: should the selection reach OnSideUnitChange, it finds no
  // difference and returns.
  s.unit = unit;
  s.combo->SetItemIndex(unit);
  s.pixels = pixels;
  // With base 512, a value of 50 % gives 256 pixels; the base then becomes 256 and the edit shows
  // 100.
  s.base = pixels;
  Show(s, dpi, false);
}

void SetSideUnit(TSide s, std::int32_t unit, int dpi) {
  s.unit = KnownUnit(unit);
  if (s.combo) s.combo->SetItemIndex(s.unit);
  Show(s, dpi, true);
}

void OnSideUnitChange(TSide s, int dpi) {
  if (!s.combo) return;
  const int index = s.combo->GetItemIndex();
  // An index outside 0 to 3, such as -1, keeps the unit; picking the current unit again leaves the
  // typed text alone.
  if (!IsUnit(index) || index == s.unit) return;
  s.unit = index;
  Show(s, dpi, true);
}

// Leaves base and text alone, unlike SetSide: 50 typed in % with base 512 gives 256 pixels, and
// the edit still reads 50.
bool ReadSide(TSide s, int dpi) {
  double typed = 0.0;
  if (!ParseEdit(s.edit, typed)) return false;
  const double pixels = CUnitSizeEdit::ToPixels(s.unit, typed, s.base, dpi);
  if (!std::isfinite(pixels)) return false;
  s.pixels = pixels;
  return true;
}

// Stores the pixels even with no edit bound. The base stays, so 256 pixels with base 512 read 50
// in %.
void SetSidePixels(TSide s, double pixels, int dpi) {
  s.pixels = pixels;
  Show(s, dpi, false);
}

void ApplySideResolution(TSide s, int dpi) {
  // The result may be ignored: when the text cannot be read, ReadSide has left the pixels
  // unchanged.
  if (s.unit == CUnitSizeEdit::kCm || s.unit == CUnitSizeEdit::kInch) ReadSide(s, dpi);
}

}  // namespace

double CUnitSizeEdit::ToPixels(std::int32_t unit, double v, double base, int dpi) {
  switch (unit) {
    case kCm: return CmToPixel(v, dpi);
    case kInch: return InchToPixel(v, dpi);
    case kPercent: return 0.01 * v * base;
    default: return v;
  }
}

std::string CUnitSizeEdit::FormatPixels(std::int32_t unit, double pixels, double base, int dpi, bool truncate) {
  switch (unit) {
    case kCm: return FormatDecimal(PixelToCm(pixels, dpi), 2);
    case kInch: return FormatDecimal(PixelToInch(pixels, dpi), 2);
    // Without a base there is no share of it to show, as without a resolution.
    case kPercent: return FormatDecimal(base == 0.0 ? 0.0 : pixels / base * 100.0, 2);
    // 100.7 pixels read 100 when truncated and 101 when rounded.
    default: return IntToString(TruncateToInt32(truncate ? pixels : RoundHalfAway(pixels)));
  }
}

void CUnitSizeEdit::Bind(TEdit* widthEdit, TComboBox* widthUnitCombo, TEdit* heightEdit,
                         TComboBox* heightUnitCombo) {
  WidthEdit = widthEdit;
  WidthUnitCombo = widthUnitCombo;
  HeightEdit = heightEdit;
  HeightUnitCombo = heightUnitCombo;
  if (WidthUnitCombo) WidthUnitCombo->SetItemIndex(0);
  if (HeightUnitCombo) HeightUnitCombo->SetItemIndex(0);
}

void CUnitSizeEdit::Set(std::int32_t widthUnit, std::int32_t heightUnit, double width, double height, int dpi) {
  SetWidth(widthUnit, width, dpi);
  SetHeight(heightUnit, height, dpi);
}

void CUnitSizeEdit::SetWidth(std::int32_t unit, double value, int dpi) { SetSide(WidthOf(*this), unit, value, dpi); }
void CUnitSizeEdit::SetHeight(std::int32_t unit, double value, int dpi) { SetSide(HeightOf(*this), unit, value, dpi); }
void CUnitSizeEdit::SetWidthUnit(std::int32_t unit, int dpi) { SetSideUnit(WidthOf(*this), unit, dpi); }
void CUnitSizeEdit::SetHeightUnit(std::int32_t unit, int dpi) { SetSideUnit(HeightOf(*this), unit, dpi); }
void CUnitSizeEdit::OnWidthUnitChange(int dpi) { OnSideUnitChange(WidthOf(*this), dpi); }
void CUnitSizeEdit::OnHeightUnitChange(int dpi) { OnSideUnitChange(HeightOf(*this), dpi); }
bool CUnitSizeEdit::ReadWidth(int dpi) { return ReadSide(WidthOf(*this), dpi); }
bool CUnitSizeEdit::ReadHeight(int dpi) { return ReadSide(HeightOf(*this), dpi); }
void CUnitSizeEdit::SetWidthPixels(double pixels, int dpi) { SetSidePixels(WidthOf(*this), pixels, dpi); }
void CUnitSizeEdit::SetHeightPixels(double pixels, int dpi) { SetSidePixels(HeightOf(*this), pixels, dpi); }

void CUnitSizeEdit::Reformat(int dpi) {
  SetWidthPixels(WidthPixels, dpi);
  SetHeightPixels(HeightPixels, dpi);
}

void CUnitSizeEdit::ApplyResolution(int dpi) {
  ApplySideResolution(WidthOf(*this), dpi);
  ApplySideResolution(HeightOf(*this), dpi);
  // Must come last, as it overwrites the typed text. Run first at 300 dpi, it would turn 2 inches
  // entered at 96 dpi (192 pixels) into 0.64, and the typed size would be lost.
  Reformat(dpi);
}

}  // namespace tesk
