// Brush definitions: defaults, copying, the per-kind presets, size and
// pressure, and the colour of a brush on 8-bit and 1-bit targets.
#include "brush/CBrushInfo.h"

#include "core/CpuFeatures.h"
#include "platform/TextConvert.h"

#include <cmath>

namespace tesk {
namespace {

// The parameter labels, converted once to Shift_JIS.
struct TPresetLabels {
  std::string surroundings = platform::Utf8ToSjis("周辺影響");
  std::string refill = platform::Utf8ToSjis("色補充");
  std::string edgeWidth = platform::Utf8ToSjis("ふち幅");
  std::string blurAmount = platform::Utf8ToSjis("ぼかし量");
  std::string spacing = platform::Utf8ToSjis("描画間隔");
  std::string rotation = platform::Utf8ToSjis("回転");
  std::string density = platform::Utf8ToSjis("密度");
  std::string thickness = platform::Utf8ToSjis("太さ");
  std::string darkness = platform::Utf8ToSjis("濃さ");
};

// Built on the first call and kept until the program ends, so the references handed out stay valid
// and the conversion runs only once.
const TPresetLabels& Labels() {
  static const TPresetLabels labels;
  return labels;
}

// Sets the kind and count unless the definition has the kind already; false
// then, and the preset assigns nothing.
bool ChangeKind(CBrushInfo& brush, std::uint8_t kind, std::int32_t count) {
  // Choosing the kind a brush already has must not disturb its parameters: a watercolour brush
  // whose first value was moved from 55 to 80 keeps the 80.
  if (brush.kind == kind) return false;
  brush.kind = kind;
  brush.property.count = count;
  return true;
}

// Writes the name and value only. A preset that needs particular bounds sets min and max itself
// after this call.
void SetEntry(CBrushProperty& p, int i, const std::string& name, std::int32_t value) {
  p.name[i] = name;
  p.value[i] = value;
}

// The alpha byte is ignored and the division truncates. The sum is at most 765, so the mean stays
// within 0 .. 255; pure red 0xFFFF0000 gives 85.
std::uint32_t ChannelMean(std::uint32_t colour) {
  return (((colour >> 16) & 0xFFu) + ((colour >> 8) & 0xFFu) + (colour & 0xFFu)) / 3u;
}

}  // namespace

void CBrushProperty::Reset() {
  count = 0;
  for (int i = 0; i < kEntries; ++i) ResetEntry(i);
}

void CBrushProperty::ResetEntry(int i) {
  if (i < 0 || i >= kEntries) return;
  name[i] = "name";
  hint[i] = "hint";
  value[i] = 50;
  min[i] = 0;
  max[i] = 100;
}

// Runs over all ten entries, not just the first count, so unused entries are brought into their
// ranges too.
void CBrushProperty::ClampValues() {
  for (int i = 0; i < kEntries; ++i) {
    if (value[i] < min[i]) value[i] = min[i];
    if (value[i] > max[i]) value[i] = max[i];
  }
}

// The kind starts as kBrushNone, which differs from the pen, so the preset is sure to take effect
// here.
CBrushInfo::CBrushInfo() : name("NONAME") { SetPenPreset(); }

// The members CopyFrom leaves out keep their initial values, so a copied brush starts without a
// tip and with fresh paint.
CBrushInfo::CBrushInfo(const CBrushInfo& other) { CopyFrom(other); }

// Unlike the copy constructor, this leaves the tip and the paint the target already had in place.
CBrushInfo& CBrushInfo::operator=(const CBrushInfo& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// Written out field by field because tip and paintState must stay behind. A field added to the
// class has to be added here too, or copies lose it silently.
void CBrushInfo::CopyFrom(const CBrushInfo& other) {
  kind = other.kind;
  name = other.name;
  scriptFile = other.scriptFile;
  useBase = other.useBase;
  bitmapFile = other.bitmapFile;
  size = other.size;
  defaultSize = other.defaultSize;
  alpha = other.alpha;
  minR = other.minR;
  pressWidth = other.pressWidth;
  pressTrans = other.pressTrans;
  control = other.control;
  softEdge = other.softEdge;
  stampOffsetX = other.stampOffsetX;
  stampOffsetY = other.stampOffsetY;
  dotSize = other.dotSize;
  property = other.property;
}

// With a count of 0 no parameter is in use; the entries themselves are not cleared.
void CBrushInfo::SetPenPreset() { ChangeKind(*this, kBrushPen, 0); }
void CBrushInfo::SetEraserPreset() { ChangeKind(*this, kBrushEraser, 0); }
void CBrushInfo::SetAirbrushPreset() { ChangeKind(*this, kBrushAirbrush, 0); }
void CBrushInfo::SetScriptPreset() { ChangeKind(*this, kBrushScript, 0); }  // the script brings its own

void CBrushInfo::SetWatercolourPreset() {
  if (!ChangeKind(*this, kBrushWatercolour, 2)) return;
  SetEntry(property, 0, Labels().surroundings, 55);
  SetEntry(property, 1, Labels().refill, 50);
}

void CBrushInfo::SetEdgePenPreset() {
  if (!ChangeKind(*this, kBrushEdgePen, 1)) return;
  SetEntry(property, 0, Labels().edgeWidth, 25);
  property.min[0] = 5;
  property.max[0] = 80;
}

void CBrushInfo::SetBlurPreset() {
  if (!ChangeKind(*this, kBrushBlur, 1)) return;
  SetEntry(property, 0, Labels().blurAmount, 40);
}

void CBrushInfo::SetBitmapPreset() {
  if (!ChangeKind(*this, kBrushBitmap, 2)) return;
  SetEntry(property, 0, Labels().spacing, 50);
  property.min[0] = 1;
  property.max[0] = 100;
  SetEntry(property, 1, Labels().rotation, 1);  // 0 or 1: the tip turns with the stroke
  property.max[1] = 1;
}

void CBrushInfo::SetRoundPreset() {
  if (!ChangeKind(*this, kBrushRound, 3)) return;
  SetEntry(property, 0, Labels().density, 60);
  property.min[0] = 5;
  property.max[0] = 100;
  SetEntry(property, 1, Labels().thickness, 35);
  property.min[1] = 20;
  property.max[1] = 100;
  SetEntry(property, 2, Labels().darkness, 20);
  // MinSize and MinRatio depend on the kind, so this works only after ChangeKind has made the
  // brush round: a size of 10 becomes 20 and a minR of 0 becomes 0.6.
  if (size < MinSize()) size = MinSize();
  if (minR < MinRatio()) minR = MinRatio();
}

void CBrushInfo::SetBasics(double newSize, bool newPressWidth, bool newPressTrans, double newMinR) {
  size = newSize;
  defaultSize = newSize;
  pressWidth = newPressWidth;
  pressTrans = newPressTrans;
  minR = newMinR;
}

// A straight line from base * minR at pressure 0 to base at pressure 1. With base 10, minR 0.2 and
// p 0.5 it gives 4 + 2 = 6. The pressure curve is not applied here; a caller that wants it passes
// p through PressureCurve first.
double CBrushInfo::PressureWidth(double base, double p) const {
  if (!pressWidth) return base;
  return (1.0 - minR) * base * p + base * minR;
}

// An exponent above 1 weakens light pressure (0.5 with control 2 gives 0.25), one below 1
// strengthens it; 0 and 1 stay put for any positive control.
double CBrushInfo::PressureCurve(double p) const { return std::pow(p, control); }

// The lower limit follows the kind: 5 is stored as 20 for a round brush but as 5 for a pen.
void CBrushInfo::SetSize(double v) {
  if (v < MinSize()) v = MinSize();
  if (v > 500.0) v = 500.0;
  size = v;
}

void CBrushInfo::SetMinRatio(double v) {
  if (v < MinRatio()) v = MinRatio();
  if (v > 1.0) v = 1.0;
  minR = v;
}

bool CBrushInfo::HasSoftEdgeOption() const {
  return kind == kBrushEraser || kind == kBrushWatercolourDirect || kind == kBrushWatercolour;
}

// Airbrush, blur and soft round kinds are soft whatever softEdge says. For the rest the flag
// counts only where the kind offers the option, so one left set on a pen has no effect.
bool CBrushInfo::IsSoftDab() const {
  switch (kind) {
    case kBrushAirbrushDirect:
    case kBrushBlur:
    case kBrushSoftRound:
    case kBrushAirbrush:
      return true;
    default:
      return softEdge && HasSoftEdgeOption();
  }
}

bool IsBrushKindUsable(std::uint8_t kind, int depth) {
  if (depth != 1) return true;
  return kind != kBrushWatercolourDirect && kind != kBrushBlur && kind != kBrushWatercolour;
}

// Pure red has a mean of 85 and so an ink value of 170.
std::uint8_t GetInkValue(std::uint32_t colour) { return static_cast<std::uint8_t>(255u - ChannelMean(colour)); }

// The limit is strict: grey 0xFF7F7F7F (127) counts as dark, 0xFF808080 (128) does not.
bool IsDarkColour(std::uint32_t colour) { return ChannelMean(colour) < 128u; }

int GetColourLuminance(std::uint32_t colour) {
  // Taken apart by shifts, so the bytes come out as B, G, R, A on any byte order.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                 static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 24)};
  return GetLuminance(bytes);
}

}  // namespace tesk
