// The tool options: their settings, their copy into the drawing state, the
// panel of each tool and the controls each tool offers.
#include "app/ToolOptions.h"

#include "app/ToolWindowPlace.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "core/MathUtil.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tesk {
namespace {

// Carries the tool options between a configuration section, the TToolOptionValues struct and the
// drawing state in CMangaControl. LoadToolOptions overwrites what the caller's struct already
// holds, so the struct's initial values serve as the defaults for missing or unusable keys.
// SaveToolOptions writes the same keys back, and ApplyToolOptions copies the struct into the
// drawing state, in an order that matters around the stamp. The eraser's size, minimum ratio and
// alpha live in a CBrushInfo, which is why loading and saving take one as well. The remaining
// functions keep no state: they convert densities and derive the panel, its height and its enabled
// controls from the current tool.
constexpr const char* kSection = kToolOptionSection;

// The result of GetBool is dropped, so keeping the default for a missing key rests on GetBool
// leaving value untouched in that case.
void LoadBool(const CConfigFile& config, const char* key, bool& value) { config.GetBool(kSection, key, &value); }

// Reads into a local first, so value changes only when the key was read. With the limits 1 .. 255
// a stored 300 becomes 255 and a stored 0 becomes 1.
void LoadClamped(const CConfigFile& config, const char* key, int& value, int low, int high) {
  std::int32_t stored = 0;
  if (config.GetNum(kSection, key, &stored)) value = std::clamp<int>(stored, low, high);
}

// A hand-edited index outside the list keeps the list's choice: the tools
// use these values to index tables of their own.
void LoadIndex(const CConfigFile& config, const char* key, int& value, int count) {
  std::int32_t stored = 0;
  // Valid indexes run from 0 to count - 1: with three gradient types a stored 3 is ignored, not
  // pulled down to 2, and the earlier choice stays.
  if (config.GetNum(kSection, key, &stored) && stored >= 0 && stored < count) value = stored;
}

// Leaves out untouched when it returns false. The finite test has to come before a caller's clamp,
// because every comparison with NaN is false and std::clamp would hand it on. The range is the
// caller's business.
bool LoadReal(const CConfigFile& config, const char* key, double& out) {
  double stored = 0.0;
  if (!config.GetReal(kSection, key, &stored) || !std::isfinite(stored)) return false;
  out = stored;
  return true;
}

}  // namespace

void LoadToolOptions(const CConfigFile& config, TToolOptionValues& v, CBrushInfo& eraser) {
  LoadBool(config, "FillAA", v.fillAA);
  LoadClamped(config, "FillBucketThreshold", v.bucketThreshold, kThresholdMin, kThresholdMax);
  LoadClamped(config, "FillBucketExtend", v.bucketExtend, 0, kExtendMax);
  LoadIndex(config, "FillBucketType", v.bucketType, kReferenceItems);
  LoadBool(config, "FillBucketAA", v.bucketAA);
  LoadBool(config, "FillBucketProtect", v.bucketProtect);
  // The width is a double in the struct but a whole number in the settings, so it takes its own
  // integer here instead of LoadClamped, which needs an int to write to. A stored 0 becomes 1.
  std::int32_t storedWidth = 0;
  if (config.GetNum(kSection, "FillWidth", &storedWidth)) v.fillWidth = std::clamp<int>(storedWidth, 1, kLineWidthMax);
  LoadBool(config, "FillOddEven", v.fillOddEven);
  LoadBool(config, "SelectAA", v.selectAA);
  LoadBool(config, "SelectOddEven", v.selectOddEven);
  LoadClamped(config, "SelectWandThreshold", v.wandThreshold, kThresholdMin, kThresholdMax);
  LoadIndex(config, "SelectWandType", v.wandType, kReferenceItems);
  LoadClamped(config, "SelectWandExtend", v.wandExtend, 0, kExtendMax);
  LoadBool(config, "SelectWandRef", v.wandRef);
  LoadBool(config, "SelectWandAA", v.wandAA);
  LoadClamped(config, "SelectRangeThreshold", v.rangeThreshold, kThresholdMin, kThresholdMax);
  LoadBool(config, "SelectPenAA", v.selectPenAA);
  LoadIndex(config, "GradType", v.gradType, kGradTypeItems);
  LoadIndex(config, "GradWrap", v.gradWrap, kGradWrapItems);
  LoadIndex(config, "GradFill", v.gradFill, kGradFillItems);
  LoadBool(config, "BrushAA", v.brushAA);
  LoadBool(config, "BrushBezier", v.brushBezier);
  LoadClamped(config, "BrushCorrection", v.brushCorrection, 0, kCorrectionMax);
  LoadClamped(config, "BrushDot", v.brushDot, kDotMin, kDotMax);
  LoadIndex(config, "BrushStamp", v.stampType, kStampTypeItems);
  LoadIndex(config, "BrushStampMode", v.stampMode, kStampModeItems);
  LoadIndex(config, "BrushBuffer", v.brushBuffer, kBufferCount);
  LoadBool(config, "ErasePressureSize", v.erasePressureSize);
  LoadBool(config, "ErasePressureTrans", v.erasePressureTrans);
  LoadBool(config, "EraseSoftEdge", v.eraseSoftEdge);
  // Shared by the three eraser keys. Each use depends on LoadReal returning true, so a value left
  // from one key never reaches the next.
  double real = 0.0;
  if (LoadReal(config, "EraserR", real)) {
    eraser.SetSize(real);
    // Taken from eraser.size and not from the number read, so the default size gets the value as
    // SetSize left it, with the brush's size limits applied.
    eraser.defaultSize = eraser.size;
  }
  if (LoadReal(config, "EraserMinR", real)) eraser.SetMinRatio(real);
  // alpha is a plain field, so its limits are applied here; the size and the minimum ratio go
  // through setters instead.
  if (LoadReal(config, "EraserAlpha", real)) eraser.alpha = std::clamp(real, 0.0, 1.0);
  LoadBool(config, "SpoitIgnoreColor", v.spoitIgnoreColor);
  LoadBool(config, "SpoitIgnoreDraft", v.spoitIgnoreDraft);
}

void SaveToolOptions(CConfigFile& config, const TToolOptionValues& v, const CBrushInfo& eraser, int left, int top,
                     bool visible) {
  WriteToolWindowPlace(config, kSection, TPlaceSize::kNone, {left, top, std::nullopt, std::nullopt, visible});
  config.SetBool(kSection, "BrushAA", v.brushAA);
  config.SetBool(kSection, "BrushBezier", v.brushBezier);
  config.SetNum(kSection, "BrushCorrection", v.brushCorrection);
  config.SetNum(kSection, "BrushDot", v.brushDot);
  config.SetNum(kSection, "BrushStamp", v.stampType);
  config.SetNum(kSection, "BrushStampMode", v.stampMode);
  config.SetNum(kSection, "BrushBuffer", v.brushBuffer);
  config.SetBool(kSection, "ErasePressureSize", v.erasePressureSize);
  config.SetBool(kSection, "ErasePressureTrans", v.erasePressureTrans);
  config.SetBool(kSection, "EraseSoftEdge", v.eraseSoftEdge);
  // Only the current size is stored. Loading puts it into both size and defaultSize, so a default
  // that differed from it does not survive a save and a load.
  config.SetReal(kSection, "EraserR", eraser.size);
  config.SetReal(kSection, "EraserMinR", eraser.minR);
  config.SetReal(kSection, "EraserAlpha", eraser.alpha);
  config.SetBool(kSection, "FillAA", v.fillAA);
  // Truncated toward zero; a width that does not fit is stored at the limit.
  const double width = std::isfinite(v.fillWidth) ? std::clamp(v.fillWidth, 0.0, double{kLineWidthMax}) : 0.0;
  // The clamp comes before the cast because converting a double that does not fit the integer type
  // is undefined. A width of 15.9 is stored as 15; 0.4 is stored as 0, which the next load raises
  // to 1. NaN and infinity are stored as 0.
  config.SetNum(kSection, "FillWidth", static_cast<std::int32_t>(width));
  config.SetBool(kSection, "FillOddEven", v.fillOddEven);
  config.SetNum(kSection, "FillBucketThreshold", v.bucketThreshold);
  config.SetNum(kSection, "FillBucketExtend", v.bucketExtend);
  config.SetNum(kSection, "FillBucketType", v.bucketType);
  config.SetBool(kSection, "FillBucketAA", v.bucketAA);
  config.SetBool(kSection, "FillBucketProtect", v.bucketProtect);
  config.SetBool(kSection, "SelectAA", v.selectAA);
  config.SetBool(kSection, "SelectOddEven", v.selectOddEven);
  config.SetNum(kSection, "SelectWandThreshold", v.wandThreshold);
  config.SetNum(kSection, "SelectWandExtend", v.wandExtend);
  config.SetNum(kSection, "SelectWandType", v.wandType);
  config.SetNum(kSection, "SelectRangeThreshold", v.rangeThreshold);
  config.SetBool(kSection, "SelectPenAA", v.selectPenAA);
  config.SetBool(kSection, "SelectWandRef", v.wandRef);
  config.SetBool(kSection, "SelectWandAA", v.wandAA);
  config.SetNum(kSection, "GradType", v.gradType);
  config.SetNum(kSection, "GradWrap", v.gradWrap);
  config.SetNum(kSection, "GradFill", v.gradFill);
  config.SetBool(kSection, "SpoitIgnoreColor", v.spoitIgnoreColor);
  config.SetBool(kSection, "SpoitIgnoreDraft", v.spoitIgnoreDraft);
}

// Copies without checking ranges, so the values must already lie within their controls' limits.
// The order is fixed in one place: the stamp type, then stampStep, then ApplyBrushOptions.
void ApplyToolOptions(const TToolOptionValues& v, CMangaControl& c, const std::function<void()>& stampStep) {
  c.brushAA = v.brushAA;
  c.brushPress = v.brushPressure;
  c.brushDither = v.brushDither;
  c.eraseDither = v.eraseDither;
  c.brushBezier = 0;
  if (v.brushBezier) c.brushBezier = 1;
  c.brushRedraw = v.brushCorrection;
  c.dotSize = v.brushDot;
  c.brushBuffer = v.brushBuffer;
  c.stampMode = v.stampMode;
  c.stampType = v.stampType;
  // Runs once the new stamp mode and type are in c, so the step sees the current choice. The test
  // is needed because the default argument is an empty std::function, and calling one throws.
  if (stampStep) stampStep();
  c.spoitIgnore = v.spoitIgnoreColor;
  c.spoitDraft = v.spoitIgnoreDraft;
  // The stamp's soft edge follows the stamp type set above.
  c.ApplyBrushOptions(v.erasePressureSize, v.erasePressureTrans, v.eraseSoftEdge);
  c.fillAA = v.fillAA;
  c.bucketType = v.bucketType;
  c.bucketThreshold = v.bucketThreshold;
  c.bucketExtend = v.bucketExtend;
  c.bucketAA = v.bucketAA;
  c.bucketProtect = v.bucketProtect;
  c.fillRound = v.fillRound;
  c.SetFillRoundPercent(v.fillRoundPercent);
  c.fillWidth = v.fillWidth;
  c.fillOddEven = v.fillOddEven;
  c.fillAspect = v.fillAspect;
  c.fillCenter = v.fillCenter;
  // The narrowing to a byte loses nothing for a list index: LoadIndex holds these three below
  // their item counts, at most 3.
  c.gradType = static_cast<std::uint8_t>(v.gradType);
  c.gradWrap = static_cast<std::uint8_t>(v.gradWrap);
  c.gradFill = static_cast<std::uint8_t>(v.gradFill);
  c.selectAA = v.selectAA;
  c.wandType = v.wandType;
  c.wandThreshold = v.wandThreshold;
  c.wandExtend = v.wandExtend;
  c.wandRef = v.wandRef;
  c.wandAA = v.wandAA;
  c.selectPenAA = v.selectPenAA;
  c.selectOddEven = v.selectOddEven;
  c.selectAspect = v.selectAspect;
  c.selectCenter = v.selectCenter;
  c.colorRange = v.rangeThreshold;
  c.selectRound = v.selectRound;
  c.SetSelectRoundPercent(v.selectRoundPercent);
}

// Turns 0 .. 100 into 0 .. 255, with values outside limited to the ends. 50 gives 127.5, which
// rounds away from zero to 128.
int DensityBarAlpha(double value) {
  const double alpha = RoundHalfAway(value * 0.01 * 255.0);
  return alpha < 0.0 ? 0 : alpha > 255.0 ? 255 : static_cast<int>(alpha);
}

// Same scale as DensityBarAlpha but from a whole percentage. The lowest entry of the box, 1, gives
// 2.55 and so alpha 3.
int DensityBoxAlpha(int percent) {
  const double alpha = RoundHalfAway(percent * 255.0 * 0.01);
  return alpha < 0.0 ? 0 : alpha > 255.0 ? 255 : static_cast<int>(alpha);
}

int OptionPanelHeight(TOptionPanel panel) {
  // Indexed by the enum's numeric value, so the entries must stay in the order of TOptionPanel:
  // Brush is 109, Erase 93, and None, the last, 33. A panel added to the enum needs a height at
  // the same position; nothing checks the index at run time.
  static constexpr std::array<int, kOptionPanelCount> kHeights{109, 93, 37, 117, 129, 89, 85,
                                                               113, 81, 111, 37, 59, 33, 33};
  return kHeights[static_cast<std::size_t>(panel)];
}

// The group decides first and the sub-tool refines it. Group 5 has no case of its own and gets
// None.
TOptionPanel ChooseOptionPanel(const TMangaToolState& t) {
  switch (t.group) {
    // Brush is the fallback here, so a sub-tool of group 0 other than 1, 2 or 3 also shows it.
    case 0:
      return t.sub0 == 2 ? TOptionPanel::Stamp
             : t.sub0 == 3 ? TOptionPanel::Erase
             : t.sub0 == 1 ? TOptionPanel::Dot
                           : TOptionPanel::Brush;
    case 1: return t.IsToolBucket() ? TOptionPanel::Bucket : TOptionPanel::Fill;
    case 2: return t.IsToolGrad() ? TOptionPanel::Grad : TOptionPanel::None;
    case 3: return TOptionPanel::Path;
    case 4:
      if (t.IsToolSelectWand()) return TOptionPanel::Wand;
      if (t.IsToolSelectRange()) return TOptionPanel::Range;
      if (t.IsToolSelectPen() || t.IsToolSelectErase()) return TOptionPanel::SelectPen;
      // Reached by the selection tools not tested above, so a new sub-tool of group 4 shares this
      // panel until it gets a test of its own.
      return TOptionPanel::Select;
    case 6: return t.IsToolSpoit() ? TOptionPanel::Spoit : TOptionPanel::None;
    default: return TOptionPanel::None;
  }
}

// Starts with every flag false and fills in only the block of the current group. A caller must
// look at brushRules, shapeRules or selectRules first: a false flag in a block that was not filled
// in means "does not apply", not "disable".
TOptionEnables ComputeOptionEnables(const TMangaToolState& t, std::uint8_t brushKind, bool fillRound,
                                    bool selectRound, int wandType) {
  TOptionEnables e;
  if (t.group == 0 && t.sub0 == 0) {
    e.brushRules = true;
    e.redraw = brushKind == kBrushPen || brushKind == kBrushEdgePen;
    e.brushDither = brushKind != kBrushScript;
  }
  if (t.group == 1) {
    e.shapeRules = true;
    e.fillWidth = t.IsToolFillLine() || t.IsToolFillFrame() || t.IsToolFillRectFrame();
    e.fillRound = t.IsToolFillPolygon() || t.IsToolFillRect();
    e.fillAspectCenter = t.IsToolFillRect() || t.IsToolFillEllipse() || t.IsToolFillRectFrame();
    // Only the rectangle depends on its corners: without rounding it offers no anti-aliasing, with
    // rounding it does. The other tools of group 1 get true whatever fillRound says.
    e.fillAA = !t.IsToolFillRect() || fillRound;
    e.fillOddEven = t.IsToolFillPolygon();
  }
  if (t.group == 4) {
    e.selectRules = true;
    e.selectOddEven = t.IsToolSelectPolygon() || t.IsToolSelectRope();
    e.selectAspectCenter = t.IsToolSelectRect() || t.IsToolSelectEllipse();
    e.selectRound = t.IsToolSelectPolygon() || t.IsToolSelectRect();
    // The same rule as for fillAA, with the selection's own rounding flag.
    e.selectAA = !t.IsToolSelectRect() || selectRound;
    // Depends on the list index alone, so it is set for index 0 with any tool of group 4, not just
    // the wand.
    e.wandRef = wandType == 0;
  }
  return e;
}

}  // namespace tesk
