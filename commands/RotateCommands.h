// Turning the whole document by quarter turns or flipping it, and turning the
// current raster layer by quarter turns or by a free angle, each one undo
// step. Window-message thread only.
#pragma once

#include "platform/CUiServices.h"

#include <cstdint>

namespace tesk {

class CMangaEvent;

// Document codes: kRotateRight, kRotateLeft, kRotateMirror, kRotateUpsideDown,
// kRotateHalf (0 .. 4). Answers refresh flags, 0 when nothing was done.
std::uint32_t RotateDocument(CMangaEvent& event, int code);

// Layer directions.
inline constexpr int kLayerRotateRight = 0;
inline constexpr int kLayerRotateLeft = 1;
inline constexpr int kLayerRotate180 = 2;

// The current raster layer's whole image turned in place, its offset kept,
// then fitted to the canvas again. Nothing on a vector, hidden or locked layer.
std::uint32_t RotateLayer(CMangaEvent& event, int direction);
// The current raster layer turned by angle (radians, counter-clockwise on
// screen for a positive one) about its centre; nothing, and no undo step,
// for an angle of 0, a vector, hidden or locked layer, or a turn the layer
// refuses (too large).
std::uint32_t RotateLayerByAngle(CMangaEvent& event, double angle, bool smooth);
// RotateLayerByAngle with the angle and the smoothing the rotation dialog
// asks for (CommandSeams().askRotationAngle); nothing without it or on Cancel.
std::uint32_t RotateLayerFree(CMangaEvent& event, platform::TWindowHandle owner);

}  // namespace tesk
