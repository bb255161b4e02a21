// CBrushInfo: one brush as the user defines and keeps it: its kind, size
// limits, pressure behaviour, opacity and up to ten kind-specific integer
// parameters (CBrushProperty). The brush lists hold it by value.
#pragma once

#include "brush/TWaterPaint.h"

#include <array>
#include <cstdint>
#include <string>

namespace tesk {

class CBrushTip;
struct TScriptDeclarations;

// Brush kinds. The presets produce 0, 1, 4, 5, 8, 9, 13, 14 and 15; the
// input controller sets 7, 10, 11 and 12 on the brush object for one stroke.
inline constexpr std::uint8_t kBrushPen = 0;
inline constexpr std::uint8_t kBrushEraser = 1;
inline constexpr std::uint8_t kBrushWatercolourDirect = 2;  // watercolour straight into the layer
inline constexpr std::uint8_t kBrushAirbrushDirect = 3;     // airbrush straight into the layer
inline constexpr std::uint8_t kBrushEdgePen = 4;
inline constexpr std::uint8_t kBrushBlur = 5;
inline constexpr std::uint8_t kBrushSoftRound = 6;
inline constexpr std::uint8_t kBrushCopyStamp = 7;
inline constexpr std::uint8_t kBrushWatercolour = 8;
inline constexpr std::uint8_t kBrushAirbrush = 9;
inline constexpr std::uint8_t kBrushDot = 10;
inline constexpr std::uint8_t kBrushDotEraser = 11;
inline constexpr std::uint8_t kBrushPatternStamp = 12;
inline constexpr std::uint8_t kBrushRound = 13;
inline constexpr std::uint8_t kBrushScript = 14;
inline constexpr std::uint8_t kBrushBitmap = 15;
inline constexpr std::uint8_t kBrushNone = 16;

// The kind-specific parameters; entries 0 .. count - 1 are in use. Texts are
// Shift_JIS.
class CBrushProperty {
public:
  static constexpr int kEntries = 10;

  CBrushProperty() { Reset(); }

  // count 0 and every entry reset.
  void Reset();
  // "name", "hint", 50, 0, 100 for 0 <= i < 10; other indices do nothing.
  void ResetEntry(int i);
  // Each value raised to its min, then lowered to its max (max wins when
  // min exceeds max).
  void ClampValues();

  std::int32_t count = 0;
  std::array<std::string, kEntries> name;
  std::array<std::string, kEntries> hint;
  std::array<std::int32_t, kEntries> value{};
  std::array<std::int32_t, kEntries> min{};
  std::array<std::int32_t, kEntries> max{};
};

// Sizes are in canvas pixels, ratios and opacities 0 .. 1. Ranges hold only
// where a setter says so: direct field writes store values as given.
class CBrushInfo {
public:
  // Defaults, then the pen preset (kind 16 becomes 0).
  CBrushInfo();
  // Copies everything but the tip and the watercolour paint (CopyFrom).
  CBrushInfo(const CBrushInfo& other);
  CBrushInfo& operator=(const CBrushInfo& other);
  void CopyFrom(const CBrushInfo& other);

  // Each preset does nothing when the definition already has its kind;
  // otherwise it sets the kind and the count and assigns only its entries.
  void SetPenPreset();
  void SetEraserPreset();
  void SetAirbrushPreset();
  void SetWatercolourPreset();
  void SetEdgePenPreset();
  void SetBlurPreset();
  void SetRoundPreset();
  void SetScriptPreset();
  void SetBitmapPreset();

  // A script brush's parameters (count, names, ranges; values too with
  // takeDefaults) and its base-point request, read from its script; other
  // kinds are left alone.
  void LoadScriptParameters(bool takeDefaults);
  // The same from declarations already read (a script that did not run
  // declares nothing).
  void ApplyScriptDeclarations(const TScriptDeclarations& declarations, bool takeDefaults);

  // size and defaultSize, pressWidth, pressTrans and minR as given, unclamped.
  void SetBasics(double newSize, bool newPressWidth, bool newPressTrans, double newMinR);

  // Width at pressure p (0 .. 1) of a brush whose full width is base.
  double WidthAtPressure(double p) const { return PressureWidth(size, p); }
  double PressureWidth(double base, double p) const;
  // p to the power control.
  double PressureCurve(double p) const;
  double MinSize() const { return kind == kBrushRound ? 20.0 : 1.0; }
  // v kept within MinSize() .. 500 (defaultSize untouched).
  void SetSize(double v);
  double MinRatio() const { return kind == kBrushRound ? 0.6 : 0.0; }
  // v kept within MinRatio() .. 1.
  void SetMinRatio(double v);

  bool HasSoftEdgeOption() const;
  bool IsPenKind() const { return kind == kBrushPen || kind == kBrushEdgePen; }
  bool IsBuiltInKind() const { return kind != kBrushScript; }
  // The soft dabs and their larger radius.
  bool IsSoftDab() const;
  bool IsBlur() const { return kind == kBrushBlur; }
  bool IsFullyOpaque() const { return !pressTrans && alpha == 1.0; }

  std::uint8_t kind = kBrushNone;
  // Kind 15's tip, owned by the brush window; never copied.
  CBrushTip* tip = nullptr;
  std::string name;  // Shift_JIS
  double size = 10.0;         // current diameter at full pressure
  double defaultSize = 10.0;  // the stored size
  double alpha = 1.0;
  double minR = 0.0;        // width at pressure 0 as a fraction of the full width
  bool pressWidth = true;   // pressure changes the width
  bool pressTrans = false;  // pressure changes the opacity
  double control = 1.0;     // exponent of the pressure curve
  bool softEdge = false;    // kinds 1, 2 and 8 only
  // Offset from the stamp source point to the start of the stamp stroke,
  // written by the input controller when that stroke begins.
  std::int32_t stampOffsetX = 0;
  std::int32_t stampOffsetY = 0;
  std::int32_t dotSize = 1;
  // The paint a watercolour stroke carries; started by every such stroke,
  // never copied.
  TWaterPaint paintState;
  CBrushProperty property;
  std::string scriptFile;  // kind 14
  bool useBase = false;    // kind 14: the script asks for a base point
  std::string bitmapFile;  // kind 15
};

// False for watercolour and blur (kinds 2, 5, 8) on a 1-bit layer (depth 1);
// true for everything else. depth is 1, 8 or 32.
bool IsBrushKindUsable(std::uint8_t kind, int depth);

// A 0xAARRGGBB colour on 8-bit and 1-bit targets, from the mean m =
// (R + G + B) / 3: the ink value 255 - m (white 0, black 255), and the bit,
// set when m < 128.
std::uint8_t GetInkValue(std::uint32_t colour);
bool IsDarkColour(std::uint32_t colour);
// GetLuminance of the colour's B, G, R bytes.
int GetColourLuminance(std::uint32_t colour);

}  // namespace tesk
