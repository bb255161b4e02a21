// What the layer window's commands decide without a window: the custom
// layer presets and their settings keys, the opacity and preset status
// texts, the mask rule, and the reading of a typed halftone ruling. The
// window's commands (LayerCommands.cpp) apply these; tests check them alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tesk {

class CConfigFile;
struct TMangaLayerProp;

// One custom layer preset: a recipe for a new layer. An empty name marks an
// unused slot.
struct CCustomLayer {
  std::uint8_t type = 0;  // 0 1 bpp, 1 8 bpp, 2 32 bpp, 3 vector
  std::uint8_t mode = 0;  // blend mode 0 .. 3
  std::uint8_t alpha = 255;
  std::uint32_t color = 0xFF000000u;  // 0xAARRGGBB
  bool draft = false;
  bool halftone = false;  // 8-bit layers only
  std::int32_t lines = 60;
  std::string name;  // engine text
};

inline constexpr int kCustomLayerCount = 8;
using TCustomLayers = std::array<CCustomLayer, kCustomLayerCount>;

// Section "LayerWindow", keys CustomLayer<stem><slot>. A missing key or one
// of another type leaves its field at the default; loaded colours are opaque.
void LoadCustomLayers(const CConfigFile& config, TCustomLayers& presets);
void SaveCustomLayers(CConfigFile& config, const TCustomLayers& presets);

// "100%" for 255, "50%" for 128, "0%" for 2: alpha x 100 / 255 truncated.
std::string LayerOpacityText(int alpha);
// The custom-layer dialog's status line, e.g. "8bpp 50% [乗算] ..." (engine text).
std::string CustomLayerStatusText(int kind, int alpha, int mode);

// The mask item of type t (0 mask, 1 inverse mask): the same type again
// removes the mask, the other type changes it, no mask makes one.
void ApplyMaskRule(TMangaLayerProp& prop, int type);

// A ruling typed into a halftone line box: a whole decimal number from 1 to
// kMaxHalftoneLine, raised to the coarsest screen the layers build (5 lines);
// anything else (letters, 0, negative, too fine) is no value. Every box that
// takes a ruling reads it through this, so none of those reaches a screen.
std::optional<int> ParseHalftoneLine(const std::string& text);
// Why a typed ruling was refused (engine text).
std::string HalftoneLineMessage(const std::string& text);
// The ruling a screen switched on or off takes from a typed text: a screen
// needs a usable one (nullopt otherwise), switching it off keeps own.
std::optional<int> ScreenRuling(bool on, const std::string& text, int own);

}  // namespace tesk
