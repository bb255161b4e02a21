// The canvas sizes used most recently in the new-document dialog, and their
// file style.xml in the settings folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

struct TMangaStyle {
  double width = 0.0;       // in widthUnit, as typed
  double height = 0.0;      // in heightUnit
  std::int32_t widthUnit = 0;   // 0 pixel, 1 cm, 2 inch
  std::int32_t heightUnit = 0;
  std::int32_t dpi = 600;
};

class CMangaStyles {
public:
  static constexpr std::size_t kMaxStyles = 32;

  // Appends the file's presets; a missing or malformed file adds nothing.
  // At most kMaxStyles are kept, and an attribute that is not a finite
  // number of a sensible size takes the default (600 dpi, 512.0), so that a
  // damaged file never stops start-up.
  int Load(const std::string& path);
  // Writes the whole list; the previous file stays when writing fails.
  int Save(const std::string& path) const;
  // Sides within 0.01, units and resolution the same.
  static bool Equal(const TMangaStyle& a, const TMangaStyle& b);
  // Puts the preset first: false when an equal one was there (it moves to
  // the front with the new values), true otherwise (the oldest drops out of
  // a full list).
  bool AddStyle(const TMangaStyle& style);
  // Removes entry index; nothing outside the list.
  void Delete(int index);

  std::vector<TMangaStyle> styles;
};

}  // namespace tesk
