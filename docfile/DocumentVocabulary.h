// The words of the native document description: the keyword maps of its
// attributes, the names of the blocks it points at, and the value forms that
// core/StringConvert.h does not already give.
//
// Every value is attribute text. Integers are written with IntToString, reals
// with DoubleToString ("%g", six significant digits), booleans with
// BoolToString and read with StringToBoolOr; all of them ignore the locale.
// tinyxml2's number setters follow the C library's locale (and write 17
// digits), so the description never uses them. Keywords compare exactly,
// case included. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesk {

// "mode": 0 "normal", 1 "mul", 2 "add", 3 "inverse". Another value writes
// "normal"; another text reads 0.
std::string_view BlendModeToText(std::int8_t mode);
std::int8_t BlendModeFromText(std::string_view text);

// "aa" of a vector layer: 0 "each" (each object's own), 1 "on", 2 "off".
// Another value writes "each"; another text reads 0.
std::string_view AntialiasModeToText(std::int8_t mode);
std::int8_t AntialiasModeFromText(std::string_view text);

// "type" of a layer: "32bpp", "8bpp", "1bpp", "vector" for the layer kinds
// of engine/EngineTypes.h; empty for another kind. Another text, the empty
// one included, gives false: the reader skips that layer.
std::string_view LayerKindToText(std::int8_t kind);
bool LayerKindFromText(std::string_view text, std::int8_t& kind);

// "halftoneType" of an 8-bit layer: 0 "none", 1 "circle"; empty (write no
// attribute) for another type. Another text gives false: the layer's screen
// settings stay as they are.
std::string_view HalftoneTypeToText(std::uint8_t type);
bool HalftoneTypeFromText(std::string_view text, std::uint8_t& type);

// "type" of a snap preset (CSnapData kind and, for kind 1, its radial kind):
// "para" (0), "radial" (1, 0), "vanish" (1, 1), "circle" (2), "curve" (3);
// empty for a preset written with its name only. Another text gives false
// (the preset keeps kind 0).
std::string_view SnapTypeToText(std::int32_t type, std::int32_t radialKind);
bool SnapTypeFromText(std::string_view text, std::int32_t& type, std::int32_t& radialKind);

// "binType": the tile payload is written as "2" and read only for exactly
// that text; any other, absent included, means the row payload.
inline constexpr std::string_view kTilePayloadType = "2";
inline bool IsTilePayloadType(std::string_view binType) { return binType == kTilePayloadType; }

// Block names, indices in decimal without leading zeros: "thumb", the
// raster layer i's "layer<i>img", and the image of object k of vector layer
// i, "layer<i>vector<k>" (the prefix is what the object vocabulary takes).
inline constexpr std::string_view kThumbBlockName = "thumb";
std::string LayerImageBlockName(int layerIndex);
std::string LayerObjectBlockPrefix(int layerIndex);
std::string LayerObjectBlockName(int layerIndex, int objectIndex);

// Colours: eight upper-case hexadecimal digits of the ARGB word, alpha
// first (opaque black "FF000000"); read in either case, empty as 0.
std::string ColorToText(std::uint32_t argb);
std::uint32_t ColorFromText(const std::string& text);

// The integer form: empty text reads 0, text that is not a whole decimal
// 32-bit integer is a conversion failure (no value).
std::optional<std::int32_t> ReadInteger(const std::string& text);
// The integer form with a default: empty text gives the default, other
// text reads as ReadInteger.
std::optional<std::int32_t> StrToIntDef(const std::string& text, std::int32_t fallback);
// The real form, read only when the text is not empty: empty leaves value
// as it is (true); a number replaces it (true); other text leaves it and
// gives false, the conversion failure.
bool ReadReal(const std::string& text, double& value);

}  // namespace tesk
