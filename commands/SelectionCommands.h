// The commands that change the current selection as a whole: clear, select
// all, inverse, extend, shrink, blur, reduce to the bounding rectangle and
// select the pixels of a layer. Each records one undo step of the whole mask
// (with its shape state) before it changes anything, and returns at once
// while the engine is busy. The window handle is the document window's; the
// callers refresh the windows. Window-message thread only.
#pragma once

#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

namespace tesk {

class CMangaEvent;

void SelectClear(CMangaEvent& event, platform::TWindowHandle window);
void SelectAll(CMangaEvent& event, platform::TWindowHandle window);
void SelectInverse(CMangaEvent& event, platform::TWindowHandle window);
// Amounts in pixels, at least 1 (the amount dialog's range); a larger amount
// than the canvas's longer side works as that side. The blur needs its
// service; without it, or for an amount below 1, nothing changes.
void SelectExtend(CMangaEvent& event, platform::TWindowHandle window, int amount, ProgressCallback progress);
void SelectShrink(CMangaEvent& event, platform::TWindowHandle window, int amount, ProgressCallback progress);
void SelectGauss(CMangaEvent& event, platform::TWindowHandle window, int amount, ProgressCallback progress);
// The bounding rectangle of the selected pixels, fully selected; an empty
// selection stays empty with the shape state none.
void SelectToRect(CMangaEvent& event, platform::TWindowHandle window);
// The coverage of the layer at layerIndex (32 bits: alpha; 8 bits: value;
// 1 bit: set bits as 255) becomes the selection, or with add raises it.
// A missing or vector layer changes nothing.
void SelectLayerPixels(CMangaEvent& event, platform::TWindowHandle window, int layerIndex, bool add,
                       ProgressCallback progress);

}  // namespace tesk
