// Two menu commands that ask for little: the grid setting (the dialog's
// entries read back into the application's grid) and the cloud and sand
// fills of the current raster layer. Window-message thread only.
#pragma once

#include "engine/TGridSetting.h"
#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <string>

namespace tesk {

class CMangaEvent;

// The grid dialog's fields: the active page (0 pixels, 1 centimetres), the
// four spacing texts and the zoom emphasis of its up-down control.
struct TGridDialogEntries {
  int page = 0;
  std::string pixelX, pixelY;
  std::string cmX, cmY;  // two decimals when filled ("1.00")
  int zoom = 8;
};
// The fields as the dialog opens on the grid.
TGridDialogEntries MakeGridDialogEntries(const TGridSetting& grid);
// After OK: the active page's two spacings, when both parse, become the
// grid's spacing and unit (pixels clamped to 5 .. 1000, centimetres to
// 0.1 .. 100.0); when one does not, that page changes nothing. The zoom
// emphasis (2 .. 256) is stored either way.
void StoreGridEntries(TGridSetting& grid, const TGridDialogEntries& entries);

// Noise kinds.
inline constexpr int kNoiseCloud = 0;
inline constexpr int kNoiseSand = 1;
// The question before a fill of 2048 x 2048 pixels or more.
std::string WideAreaQuestion(int width, int height);
// Cloud or sand between the foreground and background colours (grey values
// on an 8-bit layer) over the current 32-bit or 8-bit layer, within the
// selection when one exists; "Filter (Cloud)" for both kinds. Asks before
// a wide area. Refused, nothing recorded: a 1-bit or vector layer, a hidden
// or locked one, a busy engine, no noise service, a declined question.
// Answers the refresh mask, 0 when nothing changed.
std::uint32_t FilterDrawCommand(CMangaEvent& event, platform::TWindowHandle window, int kind,
                                ProgressCallback progress);

}  // namespace tesk
