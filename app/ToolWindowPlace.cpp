// Reading and writing a tool window's stored place.
#include "app/ToolWindowPlace.h"

#include "core/CConfigFile.h"

#include <cstdint>

namespace tesk {
namespace {

// Moves a tool window's place between its config section and a TToolWindowPlace. Reading and
// writing pick their two size keys through the same helper, so a size is found again only when
// both sides pass a TPlaceSize with the same key names.
struct TSizeKeys {
  const char* width;
  const char* height;
};

TSizeKeys SizeKeys(TPlaceSize size) {
  return size == TPlaceSize::kClient ? TSizeKeys{"ClientWidth", "ClientHeight"} : TSizeKeys{"Width", "Height"};
}

// A missing key and a refused value look alike to the caller. A stored Width of 0 comes back empty
// under kOuter, but as 0 under kOuterAsStored.
std::optional<int> ReadNum(const CConfigFile& config, const char* section, const char* key, bool positiveOnly) {
  std::int32_t value = 0;
  if (!config.GetNum(section, key, &value) || (positiveOnly && value <= 0)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TToolWindowPlace> ReadToolWindowPlace(const CConfigFile& config, const char* section, TPlaceSize size) {
  std::int32_t left = 0;
  if (!config.GetNum(section, "Left", &left)) return std::nullopt;
  TToolWindowPlace place;
  place.left = left;
  place.top = ReadNum(config, section, "Top", false);
  if (size != TPlaceSize::kNone) {
    const TSizeKeys keys = SizeKeys(size);
    const bool positiveOnly = size != TPlaceSize::kOuterAsStored;
    place.width = ReadNum(config, section, keys.width, positiveOnly);
    place.height = ReadNum(config, section, keys.height, positiveOnly);
  }
  // The result goes unchecked because visible already starts out true.
  config.GetBool(section, "Visible", &place.visible);
  return place;
}

void WriteToolWindowPlace(CConfigFile& config, const char* section, TPlaceSize size, const TToolWindowPlace& place) {
  config.SetNum(section, "Left", place.left);
  // Skipping an empty field erases nothing: a number already stored under that key stays.
  if (place.top) config.SetNum(section, "Top", *place.top);
  if (size != TPlaceSize::kNone) {
    const TSizeKeys keys = SizeKeys(size);
    if (place.width) config.SetNum(section, keys.width, *place.width);
    if (place.height) config.SetNum(section, keys.height, *place.height);
  }
  config.SetBool(section, "Visible", place.visible);
}

}  // namespace tesk
