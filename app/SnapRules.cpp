// Snap window and Snap menu rules, and the homogenise dialog's values.
#include "app/SnapRules.h"

#include "core/MessageTable.h"
#include "engine/CMangaAlign.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <array>

namespace tesk {
namespace {

constexpr std::uint8_t kMsgBrush = 47;  // "ブラシ"
constexpr std::uint8_t kMsgShape = 55;  // "図形"
// Brush modes 1 .. 6, then shape modes 1 .. 3.
constexpr std::array<std::uint8_t, 6> kBrushModeMessages{164, 165, 166, 167, 168, 169};
constexpr std::array<std::uint8_t, 3> kShapeModeMessages{170, 171, 172};

std::string ModeName(int mode, const std::uint8_t* messages, int count) {
  if (mode < 1 || mode > count) return "off";
  return GetUiMessage(messages[mode - 1]);
}

int PadMode(int x, int cells) { return std::clamp(x / kSnapPadCell, 0, cells - 1) + 1; }

// The preset kinds' names: parallel, radial, concentric, curve.
std::string PresetTypeName(const CSnapData& preset) {
  switch (preset.type) {
    case CSnapData::kParallel: return GetUiMessage(164);
    case CSnapData::kRadial:
      return GetUiMessage(167) + (preset.radialKind != 0 ? platform::Utf8ToSjis("消失点") : std::string());
    case CSnapData::kConcentric: return GetUiMessage(168);
    case CSnapData::kCurve: return GetUiMessage(169);
    default: return std::string();
  }
}

// Doubles each "&" so that a menu shows it; Shift_JIS trail bytes are never
// 0x26, so a byte scan is safe.
std::string EscapeAccessKeys(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

}  // namespace

std::string SnapStatusText(int brushSnap, int shapeSnap) {
  return GetUiMessage(kMsgBrush) + ": " + ModeName(brushSnap, kBrushModeMessages.data(), 6) + " / " +
         GetUiMessage(kMsgShape) + ": " + ModeName(shapeSnap, kShapeModeMessages.data(), 3);
}

int BrushPadMode(int x) { return PadMode(x, 6); }

int ShapePadMode(int x) { return PadMode(x, 3); }

bool ApplySnapModeRules(CMangaAlign& snap, bool hasDocument) {
  const int mode = snap.GetBrushSnap();
  bool placeable = mode == kBrushSnapParallel || mode == kBrushSnapPerspective || mode == kBrushSnapRadial ||
                   mode == kBrushSnapConcentric || mode == kBrushSnapCurve;
  if (!placeable) snap.settingGuide = 0;
  if (!hasDocument || snap.settingGuide != 0) placeable = false;
  // A curve needs two points before it guides anything: placing them starts at once.
  if (mode == kBrushSnapCurve && snap.curvePoints.size() < 2) {
    snap.settingGuide = 1;
    placeable = false;
  }
  return placeable;
}

bool CanStoreSnapPreset(const CMangaAlign& snap, bool hasDocument) {
  const int mode = snap.GetBrushSnap();
  const bool storable = mode == kBrushSnapParallel || mode == kBrushSnapRadial || mode == kBrushSnapConcentric ||
                        mode == kBrushSnapCurve;
  return hasDocument && storable && snap.settingGuide == 0;
}

std::string SnapPresetCaption(int index, const CSnapData& preset) {
  const int key = index == 9 ? 0 : index + 1;
  return "&" + std::to_string(key) + " " + PresetTypeName(preset) + " : " + EscapeAccessKeys(preset.name);
}

void StoreSnapPreset(std::vector<CSnapData>& presets, const CMangaAlign& snap, std::string name) {
  CSnapData preset;
  preset.StoreFrom(snap);
  preset.name = std::move(name);
  presets.insert(presets.begin(), std::move(preset));
  if (presets.size() > kMaxSnapPresets) presets.resize(kMaxSnapPresets);
}

bool ApplySnapPreset(std::vector<CSnapData>& presets, int index, CMangaAlign& snap) {
  if (index < 0 || static_cast<std::size_t>(index) >= presets.size()) return false;
  // The chosen one moves to the front; the others keep their order.
  std::rotate(presets.begin(), presets.begin() + index, presets.begin() + index + 1);
  presets.front().ApplyTo(snap);
  return true;
}

int HomoValueFromText(const std::string& text) {
  // A whole number, with an optional sign; saturating, so that a long run
  // of digits still clamps instead of overflowing.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return 255;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 255;
    value = std::min<long long>(value * 10 + (text[i] - '0'), 1000);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, 0, 255));
}

std::string HomoPercentText(int value) { return std::to_string(value * 100 / 255) + "%"; }

int HomoStartValue(std::uint32_t foreColor) {
  const int r = static_cast<int>(foreColor >> 16 & 0xFFu);
  const int g = static_cast<int>(foreColor >> 8 & 0xFFu);
  const int b = static_cast<int>(foreColor & 0xFFu);
  return 255 - (r + g + b) / 3;
}

}  // namespace tesk
