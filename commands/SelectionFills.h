// The commands that use the current selection as a stencil on the current
// raster layer (fill, border, clear), the move of the selection itself, the
// colour-range selection and the crop of the canvas to the selection.
// Window-message thread only.
#pragma once

#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CMangaEvent;

// Refresh flags of the stencil commands (layer list, navigator and document
// window resize) and of the crop (layer list and navigator repaint).
inline constexpr std::uint32_t kSelectionFillFlags = 0x221;
inline constexpr std::uint32_t kTrimFlags = 0x11;

// Border positions of FillBorder.
inline constexpr int kBorderInside = 0;
inline constexpr int kBorderOutside = 1;
inline constexpr int kBorderCentred = 2;

// The mask moved by (dx, dy); what leaves the canvas is lost.
void SelectMove(CMangaEvent& event, platform::TWindowHandle window, int dx, int dy);
// The document's colour-range mask from the composite colour at (x, y):
// every canvas pixel nearer than the range threshold joins (or, with Ctrl
// held when the scan starts, leaves) it. With no key held the range starts
// afresh. Changes no document state that undo would record.
void BuildColorRangeMask(CMangaEvent& event, platform::TWindowHandle window, int x, int y,
                         ProgressCallback progress);
// The colour range becomes the selection ("Select (Range)").
void SelectRange(CMangaEvent& event, platform::TWindowHandle window);
// Each answers the refresh flags, 0 when it refused (no current layer, a
// hidden or locked one, a busy engine).
std::uint32_t FillSelected(CMangaEvent& event, platform::TWindowHandle window, std::uint32_t color);
std::uint32_t FillSelectedForeground(CMangaEvent& event, platform::TWindowHandle window);
// width in pixels, at least 1; needs a selection.
std::uint32_t FillBorder(CMangaEvent& event, platform::TWindowHandle window, std::uint32_t color, int position,
                         int width, ProgressCallback progress);
std::uint32_t ClearSelected(CMangaEvent& event, platform::TWindowHandle window);
// The canvas cropped to the selected pixels' bounds; a selection without a
// selected pixel is refused (0) before anything changes. Records no undo
// step of its own (the Trimming command records the document).
std::uint32_t TrimToSelection(CMangaEvent& event, platform::TWindowHandle window, ProgressCallback progress);

}  // namespace tesk
