// Flipping the current layer left-right or top-bottom: the whole layer
// about the canvas's centre line, the bounding rectangle of a rectangular
// selection about its own, or a vector layer's selected objects. One undo
// step each. Window-message thread only.
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CMangaEvent;

// What the flips answer when they did their work: layer list, navigator
// layout, canvas.
inline constexpr std::uint32_t kLayerFlipFlags = 0x121;

// 0 (nothing done, nothing recorded) for an arbitrary selection, a hidden or
// locked layer, or no current layer. A vector layer is recorded under the
// command's own label ("Layer Edit (Mirror)", "Layer Edit (Upside Down)").
std::uint32_t LayerEditMirror(CMangaEvent& event);
std::uint32_t LayerEditUpsideDown(CMangaEvent& event);
// The object window's forms: the selected objects, recorded as "Vector
// Mirror" or "Vector UpsideDown"; nothing on other layers.
std::uint32_t ObjectMirror(CMangaEvent& event);
std::uint32_t ObjectUpsideDown(CMangaEvent& event);

// The rectangle (image coordinates) mirrored about its own centre line: a
// pixel outside the image or in an absent tile reads as 0, a write outside
// the image is dropped and a 0 makes no tile. Progress per row (column).
void MirrorTile32Rect(CImageTile32& image, const NRECT& rect, ProgressCallback progress);
void MirrorTile8Rect(CImageTile8& image, const NRECT& rect, ProgressCallback progress);
void MirrorTile1Rect(CImageTile1& image, const NRECT& rect, ProgressCallback progress);
void FlipTile32Rect(CImageTile32& image, const NRECT& rect, ProgressCallback progress);
void FlipTile8Rect(CImageTile8& image, const NRECT& rect, ProgressCallback progress);
void FlipTile1Rect(CImageTile1& image, const NRECT& rect, ProgressCallback progress);

}  // namespace tesk
