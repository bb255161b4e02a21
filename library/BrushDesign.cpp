// The brush designer's rules.
#include "library/BrushDesign.h"

#include "core/XmlAccess.h"

#include <algorithm>
#include <cmath>

namespace tesk {

// Turns the designer's choices into a brush record. A style index selects the caption, the kind
// and the preset, so both tables and the switch in ApplyStylePreset must keep the same order.
// Storing builds the whole result on a copy, with the preset first and the dialog's values over
// it, and assigns it to the destination last.
const std::array<const char*, kBrushStyleCount> kBrushStyleCaptions{
    "ペン", "消しゴム", "水彩", "エアブラシ", "ふちペン", "丸筆", "ぼかし", "プログラム", "ビットマップ"};
const std::array<std::uint8_t, kBrushStyleCount> kBrushStyleKinds{
    kBrushPen,   kBrushEraser, kBrushWatercolour, kBrushAirbrush, kBrushEdgePen,
    kBrushRound, kBrushBlur,   kBrushScript,      kBrushBitmap};

int StyleOfKind(std::uint8_t kind) {
  for (int i = 0; i < kBrushStyleCount; ++i) {
    if (kBrushStyleKinds[static_cast<std::size_t>(i)] == kind) return i;
  }
  return 0;
}

// Index 0 and any index without a case give the pen, matching the fallback of StyleOfKind.
void ApplyStylePreset(CBrushInfo& brush, int style) {
  switch (style) {
    case 1: brush.SetEraserPreset(); break;
    case 2: brush.SetWatercolourPreset(); break;
    case 3: brush.SetAirbrushPreset(); break;
    case 4: brush.SetEdgePenPreset(); break;
    case 5: brush.SetRoundPreset(); break;
    case 6: brush.SetBlurPreset(); break;
    case kScriptStyle: brush.SetScriptPreset(); break;
    case kBitmapStyle: brush.SetBitmapPreset(); break;
    default: brush.SetPenPreset(); break;
  }
}

double StepBrushSize(double v, int direction, double minSize) {
  const double d = direction < 0 ? -1.0 : 1.0;
  // Far beyond the range the steps mean nothing; held so that the whole
  // numbers below stay representable.
  v = std::clamp(v, -1000.0, 1000.0);
  double next = 0.0;
  if (v < 10.0) {
    next = v + 0.5 * d;
  } else if (v < 30.0) {
    // Truncation drops a fraction in both directions: 12.5 goes up to 13 and down to 11.
    next = std::trunc(v + d);
  } else {
    const int step = v < 100.0 ? 2 : v < 200.0 ? 5 : 10;
    // The integer division snaps to a multiple of the step: 101 goes up to 105 and down to 95.
    next = static_cast<double>(static_cast<int>(std::trunc(v + step * d)) / step * step);
  }
  return std::clamp(next, minSize, 500.0);
}

std::optional<double> SizeOfText(const std::string& text, double minSize) {
  double v = 0.0;
  // The finite check comes before the clamp, which would turn infinity into 500 and let a NaN
  // through.
  if (!TryStrToDouble(text, v) || !std::isfinite(v)) return std::nullopt;
  return std::clamp(v, minSize, 500.0);
}

std::optional<double> CurveAtGraphX(int x) {
  if (x < 0 || x >= kCurveSide) return std::nullopt;
  const int half = kCurveSide / 2;
  if (x < half) {
    const double c = static_cast<double>(x) / half;
    // The left edge would give exponent 0, so it returns 0.01; x = 20 gives 0.5.
    return c > 0.0 ? c : 0.01;
  }
  // The right half starts at 1 and climbs three times as steeply: x = 60 gives 2.5.
  return static_cast<double>(x - half) / half * 3.0 + 1.0;
}

bool StoreBrushDesign(const TBrushDesign& design, CBrushInfo& dest, const std::string& scriptFolder,
                      const std::string& bitmapFolder, CBrushTip* tip) {
  // Everything is checked and copied before dest changes.
  const std::optional<double> size = SizeOfText(design.widthText, 1.0);
  if (!size) return false;
  CBrushInfo result = dest;
  ApplyStylePreset(result, design.style);
  const std::uint8_t kind = result.kind;
  // A picked file's name is taken only if its kind matches the chosen style, so a pick made under
  // another style does not rename this brush's file.
  if (design.pending.kind == kind && !design.pending.name.empty()) {
    if (kind == kBrushScript) result.scriptFile = design.pending.name;
    if (kind == kBrushBitmap) result.bitmapFile = design.pending.name;
  }
  // This is the last step that can fail, and dest is still unchanged here.
  if (!InstallFileOfBrush(result, design.pending, scriptFolder, bitmapFolder)) return false;
  if (kind != kBrushScript) result.scriptFile.clear();
  result.pressWidth = design.pressSize;
  result.pressTrans = design.pressTrans;
  // With the box disabled, the edge setting already in result stays.
  if (design.softEnabled) result.softEdge = design.softEdge;
  result.name = design.name;
  result.minR = design.minValue * 0.01;
  result.alpha = design.alphaValue * 0.01;
  result.control = design.working.control;
  result.property = design.working.property;
  // The text was first held to at least 1; the finished brush's own minimum applies now.
  const double width = std::clamp(*size, result.MinSize(), 500.0);
  result.defaultSize = width;
  result.size = width;
  // Saved because the assignment replaces the whole record, tip pointer included.
  CBrushTip* const keptTip = dest.tip;
  dest = result;
  dest.tip = kind == kBrushBitmap && tip != nullptr ? tip : keptTip;
  return true;
}

}  // namespace tesk
