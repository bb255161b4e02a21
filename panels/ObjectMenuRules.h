// Which items of the object window's Object menu apply, decided each time
// the menu opens from the current vector layer, its selection and its
// current object; and the caption the window takes for what it shows.
#pragma once

#include <optional>
#include <string>

namespace tesk {

class CMangaEngine;

struct TObjectMenuState {
  // Items that are switched off first whenever the menu opens.
  bool add = false, copy = false, property = false, remove = false, import = false, exportFile = false,
       transform = false, convert = false, convertPolygon = false, convertFrame = false, convertFrameRect = false,
       convertImage = false;
  // Items left as they were unless a rule below decides them (empty).
  std::optional<bool> addComic;
  // The six move and scale entries.
  std::optional<bool> transformEntries;
};

// No document (null) or a raster layer: every item of the first group off.
TObjectMenuState ObjectMenuState(const CMangaEngine* engine);

// The window's caption for the kind of view the list panel drew: -1 none,
// 0 a raster layer's information, 1 the object rows (engine text).
std::string ObjectWindowCaption(int shownKind);

// The recent-font list: a name already listed moves to the front, a new one
// goes in front and the last drops off.
template <typename TList>
void AddRecentFontTo(TList& fonts, const std::string& name) {
  int found = -1;
  for (int i = static_cast<int>(fonts.size()) - 1; i >= 0 && found == -1; --i) {
    if (fonts[static_cast<std::size_t>(i)] == name) found = i;
  }
  if (found == 0) return;
  const int from = found > 0 ? found : static_cast<int>(fonts.size()) - 1;
  for (int i = from; i >= 1; --i) fonts[static_cast<std::size_t>(i)] = fonts[static_cast<std::size_t>(i - 1)];
  fonts[0] = name;
}

}  // namespace tesk
