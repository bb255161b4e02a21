// The brush designer's rules, apart from its window: the styles, the size
// arrows, the pressure-curve graph, and storing the result all at once.
#pragma once

#include "brush/CBrushInfo.h"
#include "library/BrushInstall.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tesk {

class CBrushTip;

inline constexpr int kBrushStyleCount = 9;
inline constexpr int kScriptStyle = 7;
inline constexpr int kBitmapStyle = 8;
// The style list's captions (UTF-8) and the kind each style makes.
extern const std::array<const char*, kBrushStyleCount> kBrushStyleCaptions;
extern const std::array<std::uint8_t, kBrushStyleCount> kBrushStyleKinds;

// The style a brush of kind shows as: the pen for every kind without a row.
int StyleOfKind(std::uint8_t kind);
// The style's preset on the brush (nothing when it already has the kind).
void ApplyStylePreset(CBrushInfo& brush, int style);

// One click of the size arrows (direction +1 or -1) from v, the step
// growing with the size; the result held to minSize .. 500.
double StepBrushSize(double v, int direction, double minSize);
// The size a typed text gives, held to minSize .. 500; nothing for a text
// that is not a number.
std::optional<double> SizeOfText(const std::string& text, double minSize);

// The pressure-curve graph is kCurveSide pixels square.
inline constexpr int kCurveSide = 80;
// The exponent for a left-button press or drag at x in the graph: 0.01 .. 1
// on the left half, 1 .. 3.925 on the right; nothing outside the graph.
std::optional<double> CurveAtGraphX(int x);

// What the dialog holds when OK is pressed.
struct TBrushDesign {
  CBrushInfo working;      // the copy every control edits
  int style = 0;           // index in the style list
  std::string name;        // engine text
  std::string widthText;   // as typed
  bool pressSize = true;
  bool pressTrans = false;
  bool softEdge = false;
  bool softEnabled = false;  // the soft-edge box is enabled
  double minValue = 0.0;     // minimum-width bar, 0 .. 100
  double alphaValue = 100.0; // opacity bar
  TPendingBrushFile pending; // a script or tip picked in the dialog or by an import
};

// The dialog's result into dest, all or nothing: false, with dest and the
// folders untouched, when the width text is no number or the picked file
// cannot be copied. tip is the window's tip for a bitmap brush.
bool StoreBrushDesign(const TBrushDesign& design, CBrushInfo& dest, const std::string& scriptFolder,
                      const std::string& bitmapFolder, CBrushTip* tip);

}  // namespace tesk
