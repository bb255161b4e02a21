// CUnitSizeEdit: a width edit and a height edit, each with a unit combo box
// (items in the order pixel, cm, inch, %), bound to a width and a height that
// are always kept in pixels and converted with the document resolution (dots
// per inch) whenever a unit or a value changes. Either pair may be left
// unbound; the owner wires the combo boxes' OnChange to OnWidthUnitChange /
// OnHeightUnitChange and reads WidthPixels and HeightPixels after ReadWidth /
// ReadHeight. The controls are not owned. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

class TComboBox;
class TEdit;

class CUnitSizeEdit {
public:
  // Unit numbers, also the combo boxes' item indexes. A number outside them
  // is taken as pixel.
  static constexpr std::int32_t kPixel = 0;
  static constexpr std::int32_t kCm = 1;
  static constexpr std::int32_t kInch = 2;
  static constexpr std::int32_t kPercent = 3;

  CUnitSizeEdit() = default;

  // Stores the controls (null for none); each combo box given gets item 0.
  // Fill the combo boxes first.
  void Bind(TEdit* widthEdit, TComboBox* widthUnitCombo, TEdit* heightEdit, TComboBox* heightUnitCombo);

  // SetWidth, then SetHeight: each only when its edit and combo are bound.
  void Set(std::int32_t widthUnit, std::int32_t heightUnit, double width, double height, int dpi);
  // The unit chosen, the value in that unit kept in pixels and as the base of
  // the % unit, the edit rewritten. Nothing for a value that is not finite
  // or does not fit in pixels.
  void SetWidth(std::int32_t unit, double value, int dpi);
  void SetHeight(std::int32_t unit, double value, int dpi);
  // The unit chosen and the edit rewritten; the pixels stay.
  void SetWidthUnit(std::int32_t unit, int dpi);
  void SetHeightUnit(std::int32_t unit, int dpi);
  // The combo boxes' handlers: when the chosen item differs from the unit,
  // the edit shows the pixels in the new unit, which becomes the unit.
  void OnWidthUnitChange(int dpi);
  void OnHeightUnitChange(int dpi);
  // The edit's number in its unit, into pixels. False, pixels untouched, for
  // a text that is not a number or a size that does not fit in pixels.
  bool ReadWidth(int dpi);
  bool ReadHeight(int dpi);
  // The pixels set and shown in the current unit.
  void SetWidthPixels(double pixels, int dpi);
  void SetHeightPixels(double pixels, int dpi);
  // Both edits rewritten for another resolution; the pixels stay.
  void Reformat(int dpi);
  // A size typed in cm or inch keeps its physical size and gets the pixel
  // count of the new resolution; pixel and % sizes keep their pixels. Then
  // both edits are rewritten. An edit that holds no number keeps its pixels.
  void ApplyResolution(int dpi);

  TEdit* WidthEdit = nullptr;
  TEdit* HeightEdit = nullptr;
  TComboBox* WidthUnitCombo = nullptr;
  TComboBox* HeightUnitCombo = nullptr;
  double BaseWidth = 512.0;
  double BaseHeight = 512.0;
  std::int32_t WidthUnit = kPixel;
  std::int32_t HeightUnit = kPixel;
  double WidthPixels = 512.0;
  double HeightPixels = 512.0;

  // One side's conversions, shared by the width and the height.
  // v in unit, into pixels (base: the 100 % size).
  static double ToPixels(std::int32_t unit, double v, double base, int dpi);
  // Pixels as the edit shows them: whole pixels rounded half away from zero
  // (truncated toward zero when truncate is set, as on a unit change), cm,
  // inch and % with at most two decimals. A base of 0 shows 0 %.
  static std::string FormatPixels(std::int32_t unit, double pixels, double base, int dpi, bool truncate);
};

}  // namespace tesk
