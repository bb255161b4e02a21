// The place a tool window keeps in its section of config.xml: "Left" and
// "Top", the size the window keeps there if any, and "Visible", whether the
// user left it open. A section without "Left" keeps no place: the window
// then takes its default one.
#pragma once

#include <optional>

namespace tesk {

class CConfigFile;

// The size a section keeps beside the place.
enum class TPlaceSize {
  kNone,
  kOuter,          // "Width" and "Height", each taken only when above 0
  kOuterAsStored,  // "Width" and "Height", taken as they are
  kClient,         // "ClientWidth" and "ClientHeight", each taken only when above 0
};

// A place as read (what the section lacks, or a size not taken, is empty)
// or to be written (what is empty is left out).
struct TToolWindowPlace {
  int left = 0;
  std::optional<int> top;
  std::optional<int> width;
  std::optional<int> height;
  bool visible = true;  // a place stored without "Visible" counts as left open
};

// The place the section keeps; empty when it holds no "Left".
std::optional<TToolWindowPlace> ReadToolWindowPlace(const CConfigFile& config, const char* section, TPlaceSize size);

// "Left", "Top", the size's two keys, then "Visible".
void WriteToolWindowPlace(CConfigFile& config, const char* section, TPlaceSize size, const TToolWindowPlace& place);

}  // namespace tesk
