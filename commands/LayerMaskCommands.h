// The layer window's whole-layer ink commands: extend and shrink the inked
// area of a 1-bit or 8-bit layer by a square of side 2n + 1, and homogenise
// the ink of an 8-bit layer to one value. Each records one undo step, and
// only once its work is done, so a cancelled run leaves no record; each
// returns at once while the engine is busy and leaves a hidden or locked
// layer alone. Window-message thread only.
#pragma once

#include "image/CImageTile.h"
#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CMangaEvent;

// A true dilation / erosion of the set bits by a (2n + 1)-square; pixels
// beyond the image edge count as clear, so shrinking eats n pixels in from
// the border. Only tile positions that can hold a set result get a tile.
// The progress callback is asked once per tile row of each pass; false
// from it stops the work and leaves the image as it was (answer false).
// An amount below 1 changes nothing; one past the longer side works as it.
bool GrowTile1(CImageTile1& image, int amount, ProgressCallback progress);
bool ShrinkTile1(CImageTile1& image, int amount, ProgressCallback progress);

// True when the layer changed and one step ("Layer (Extend)", "Layer
// (Shrink)") was recorded.
bool LayerExtend(CMangaEvent& event, platform::TWindowHandle window, int amount, ProgressCallback progress);
bool LayerShrink(CMangaEvent& event, platform::TWindowHandle window, int amount, ProgressCallback progress);
// Every non-zero pixel of an 8-bit layer becomes value (1 .. 255), mixed
// through the selection where one exists; "Layer (Homogenize)". Value 0,
// other layer kinds and a layer without ink record nothing.
bool LayerHomogenize(CMangaEvent& event, platform::TWindowHandle window, std::uint8_t value,
                     ProgressCallback progress);

}  // namespace tesk
