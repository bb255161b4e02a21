// The keyword tables of the native description and its name and value forms.
#include "docfile/DocumentVocabulary.h"

#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "engine/CSnapData.h"
#include "engine/EngineTypes.h"

#include <array>
#include <utility>

namespace tesk {
namespace {

// Translates engine codes into attribute words and back by searching small constant tables, so one
// row serves both saving and loading. The public functions differ mainly in how they treat a miss:
// blend and antialias modes fall back to the first row, while layer kinds, halftone types and snap
// types report it as empty text or false. The number readers likewise keep empty text apart from
// text that does not parse.
template <class T>
struct TKeyword {
  T value;
  std::string_view text;
};

// Row order matters here and in kAntialiasModes: the row that stands first is the fallback in both
// directions, so a new row goes after it.
constexpr std::array<TKeyword<std::int8_t>, 4> kBlendModes{{
    {kLayerModeNormal, "normal"},
    {kLayerModeMultiply, "mul"},
    {kLayerModeAdd, "add"},
    {kLayerModeInverse, "inverse"},
}};

constexpr std::array<TKeyword<std::int8_t>, 3> kAntialiasModes{{{0, "each"}, {1, "on"}, {2, "off"}}};

constexpr std::array<TKeyword<std::int8_t>, 4> kLayerKinds{{
    {kLayerKind32, "32bpp"},
    {kLayerKind8, "8bpp"},
    {kLayerKind1, "1bpp"},
    {kLayerKindVector, "vector"},
}};

constexpr std::array<TKeyword<std::uint8_t>, 2> kHalftoneTypes{{{0, "none"}, {1, "circle"}}};

// Kind and radial kind of a snap preset; the radial kind counts only for
// kind 1 and is 0 in the other rows.
constexpr std::array<TKeyword<std::pair<std::int32_t, std::int32_t>>, 5> kSnapTypes{{
    {{CSnapData::kParallel, 0}, "para"},
    {{CSnapData::kRadial, 0}, "radial"},
    {{CSnapData::kRadial, 1}, "vanish"},
    {{CSnapData::kConcentric, 0}, "circle"},
    {{CSnapData::kCurve, 0}, "curve"},
}};

// The row's text, or empty when no row has the value.
template <class T, std::size_t N>
std::string_view TextOf(const std::array<TKeyword<T>, N>& table, const T& value) {
  // An empty view is the sign of a miss, so no row may have empty text. The views point at string
  // literals and stay valid after the call.
  for (const auto& row : table) {
    if (row.value == value) return row.text;
  }
  return {};
}

// Writes value only on a hit. ValueOrFirst depends on that to keep its preset default.
template <class T, std::size_t N>
bool ValueOf(const std::array<TKeyword<T>, N>& table, std::string_view text, T& value) {
  for (const auto& row : table) {
    if (row.text == text) {
      value = row.value;
      return true;
    }
  }
  return false;
}

// The first row (value 0) stands for every value and text of no row.
template <std::size_t N>
std::string_view TextOrFirst(const std::array<TKeyword<std::int8_t>, N>& table, std::int8_t value) {
  const std::string_view text = TextOf(table, value);
  return text.empty() ? table[0].text : text;
}

template <std::size_t N>
std::int8_t ValueOrFirst(const std::array<TKeyword<std::int8_t>, N>& table, std::string_view text) {
  std::int8_t value = table[0].value;
  ValueOf(table, text, value);
  return value;
}

}  // namespace

std::string_view BlendModeToText(std::int8_t mode) { return TextOrFirst(kBlendModes, mode); }
std::int8_t BlendModeFromText(std::string_view text) { return ValueOrFirst(kBlendModes, text); }

std::string_view AntialiasModeToText(std::int8_t mode) { return TextOrFirst(kAntialiasModes, mode); }
std::int8_t AntialiasModeFromText(std::string_view text) { return ValueOrFirst(kAntialiasModes, text); }

std::string_view LayerKindToText(std::int8_t kind) { return TextOf(kLayerKinds, kind); }
bool LayerKindFromText(std::string_view text, std::int8_t& kind) { return ValueOf(kLayerKinds, text, kind); }

std::string_view HalftoneTypeToText(std::uint8_t type) { return TextOf(kHalftoneTypes, type); }
bool HalftoneTypeFromText(std::string_view text, std::uint8_t& type) { return ValueOf(kHalftoneTypes, text, type); }

// The radial kind is zeroed for other kinds because the whole pair is compared: a parallel preset
// with a leftover 1 still finds "para". A radial preset with radial kind 2 matches no row and
// gives empty text.
std::string_view SnapTypeToText(std::int32_t type, std::int32_t radialKind) {
  return TextOf(kSnapTypes, std::pair{type, type == CSnapData::kRadial ? radialKind : 0});
}

bool SnapTypeFromText(std::string_view text, std::int32_t& type, std::int32_t& radialKind) {
  // A local pair takes the result, so a miss leaves both outputs as they were.
  std::pair<std::int32_t, std::int32_t> kind;
  if (!ValueOf(kSnapTypes, text, kind)) return false;
  type = kind.first;
  radialKind = kind.second;
  return true;
}

std::string LayerImageBlockName(int layerIndex) { return "layer" + IntToString(layerIndex) + "img"; }
std::string LayerObjectBlockPrefix(int layerIndex) { return "layer" + IntToString(layerIndex) + "vector"; }
// The word between the two indices keeps names distinct: layer 1, object 23 gives
// "layer1vector23", layer 12, object 3 gives "layer12vector3".
std::string LayerObjectBlockName(int layerIndex, int objectIndex) {
  return LayerObjectBlockPrefix(layerIndex) + IntToString(objectIndex);
}

std::string ColorToText(std::uint32_t argb) { return IntToHex(argb, 8); }
std::uint32_t ColorFromText(const std::string& text) { return static_cast<std::uint32_t>(HexToInt(text)); }

std::optional<std::int32_t> ReadInteger(const std::string& text) { return StrToIntDef(text, 0); }

// With fallback 7, empty text gives 7, "12" gives 12 and "12x" gives no value, so callers can tell
// an absent attribute from a damaged one.
std::optional<std::int32_t> StrToIntDef(const std::string& text, std::int32_t fallback) {
  if (text.empty()) return fallback;
  std::int32_t value = 0;
  if (!TryStrToInt(text, value)) return std::nullopt;
  return value;
}

bool ReadReal(const std::string& text, double& value) { return text.empty() || TryStrToDouble(text, value); }

}  // namespace tesk
