// The custom layer presets' settings keys, the opacity and status texts, the
// mask rule and the reading of a typed halftone ruling.
#include "panels/LayerCommands.h"

#include "core/CConfigFile.h"
#include "core/MessageTable.h"
#include "engine/EngineTypes.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <charconv>

namespace tesk {
namespace {

// Holds the parts of the layer commands that need no window: presets to and from the settings,
// display texts, the mask toggle and the check of a typed ruling. Each preset field has its own
// key, made of a stem and the slot number, so loading and saving must use the same stems. The
// ruling functions build on one strict parser, and an empty optional means that the text was
// refused.
constexpr const char* kSection = "LayerWindow";

// Slot 3 of "CustomLayerType" becomes "CustomLayerType3".
std::string Key(const char* stem, int slot) { return std::string(stem) + std::to_string(slot); }

// When the number can't be read the field keeps its value, so what the caller put in the preset
// serves as the default. Only the low byte is kept: 300 becomes 44.
void LoadByte(const CConfigFile& config, const char* stem, int slot, std::uint8_t& field) {
  std::int32_t value = 0;
  if (config.GetNum(kSection, Key(stem, slot), &value)) field = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

void LoadCustomLayers(const CConfigFile& config, TCustomLayers& presets) {
  for (int i = 0; i < kCustomLayerCount; ++i) {
    CCustomLayer& p = presets[static_cast<std::size_t>(i)];
    LoadByte(config, "CustomLayerType", i, p.type);
    LoadByte(config, "CustomLayerMode", i, p.mode);
    LoadByte(config, "CustomLayerAlpha", i, p.alpha);
    // Starting from the present colour lets a missing channel keep its old value.
    std::uint8_t r = (p.color >> 16) & 0xFF, g = (p.color >> 8) & 0xFF, b = p.color & 0xFF;
    LoadByte(config, "CustomLayerColorR", i, r);
    LoadByte(config, "CustomLayerColorG", i, g);
    LoadByte(config, "CustomLayerColorB", i, b);
    // The top byte is forced to 0xFF, as the settings hold only the three colour channels.
    p.color = 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    config.GetBool(kSection, Key("CustomLayerDraft", i), &p.draft);
    config.GetBool(kSection, Key("CustomLayerHalftoneEnabled", i), &p.halftone);
    std::int32_t lines = 0;
    // A hand-edited ruling past the engine's cap would only build the smallest cell.
    if (config.GetNum(kSection, Key("CustomLayerHalftoneLine", i), &lines)) {
      p.lines = lines > kMaxHalftoneLine ? kMaxHalftoneLine : lines;
    }
    config.GetStr(kSection, Key("CustomLayerName", i), &p.name);
  }
}

// Writes every slot, unnamed ones too, under the names LoadCustomLayers reads.
void SaveCustomLayers(CConfigFile& config, const TCustomLayers& presets) {
  for (int i = 0; i < kCustomLayerCount; ++i) {
    const CCustomLayer& p = presets[static_cast<std::size_t>(i)];
    config.SetNum(kSection, Key("CustomLayerType", i), p.type);
    config.SetNum(kSection, Key("CustomLayerMode", i), p.mode);
    config.SetNum(kSection, Key("CustomLayerAlpha", i), p.alpha);
    config.SetNum(kSection, Key("CustomLayerColorR", i), static_cast<std::int32_t>((p.color >> 16) & 0xFF));
    config.SetNum(kSection, Key("CustomLayerColorG", i), static_cast<std::int32_t>((p.color >> 8) & 0xFF));
    config.SetNum(kSection, Key("CustomLayerColorB", i), static_cast<std::int32_t>(p.color & 0xFF));
    config.SetBool(kSection, Key("CustomLayerDraft", i), p.draft);
    config.SetBool(kSection, Key("CustomLayerHalftoneEnabled", i), p.halftone);
    config.SetNum(kSection, Key("CustomLayerHalftoneLine", i), p.lines);
    config.SetStr(kSection, Key("CustomLayerName", i), p.name);
  }
}

// Rounds down: 128 gives 50% and 254 gives 99%, so within a byte only 255 shows 100%.
std::string LayerOpacityText(int alpha) {
  // In whole numbers: the product in doubles falls just short of 100 for 255.
  return std::to_string(alpha * 100 / 255) + "%";
}

std::string CustomLayerStatusText(int kind, int alpha, int mode) {
  static constexpr const char* kKinds[] = {"1bpp ", "8bpp ", "32bpp ", "Vector "};
  // Indexed by mode, and the numbers are not in rising order, so they must not be sorted.
  static constexpr std::uint8_t kModeMessages[] = {82, 84, 83, 85};
  // A kind or mode outside 0 to 3 just leaves its part out of the text.
  std::string text = kind >= 0 && kind < 4 ? kKinds[kind] : "";
  text += LayerOpacityText(alpha) + " ";
  if (mode >= 0 && mode < 4) text += GetUiMessage(kModeMessages[mode]);
  return text + " ...";
}

// Choosing the type already in force switches masking off; choosing the other type changes over
// without passing through off.
void ApplyMaskRule(TMangaLayerProp& prop, int type) {
  if (prop.masking && prop.maskingType == type) {
    prop.masking = false;
  } else {
    prop.masking = true;
    prop.maskingType = type;
  }
}

std::optional<int> ParseHalftoneLine(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: from_chars stops at the first other character, so "60 " and
  // "60.5" are refused, and so is a leading space or plus sign.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  if (value < 1 || value > kMaxHalftoneLine) return std::nullopt;
  // A ruling from 1 up to the minimum is accepted but raised, not refused.
  return std::max(value, kMinHalftoneLine);
}

// A valid text wins whether the screen is on or off. With a bad text, on returns nothing so that
// the caller can report it, while off falls back to the layer's own ruling.
std::optional<int> ScreenRuling(bool on, const std::string& text, int own) {
  const std::optional<int> lines = ParseHalftoneLine(text);
  if (lines || on) return lines;
  return own;
}

std::string HalftoneLineMessage(const std::string& text) {
  // The typed text goes in as it stands; only the literal is converted.
  return "'" + text + platform::Utf8ToSjis("' は正しい線数ではありません (1 - ") + std::to_string(kMaxHalftoneLine) +
         ")";
}

}  // namespace tesk
