// The marching ants of a selection: the outline's unit edges painted at the
// ants' zoom, rotation, mirror and clip as dashes of 4 pixels of two colours
// along the screen direction of each edge, which move one pixel toward
// smaller coordinates at every phase. Window-message thread only.
#pragma once

#include "engine/CAnts.h"
#include "platform_qt/CWindowDC.h"

#include <cstddef>
#include <cstdint>

namespace tesk {

class CImage32;

// From this many segments on, the view draws the ants into an image and
// shows it at once instead of setting window pixels one by one.
inline constexpr std::size_t kAntsImageSegments = 20000;

// Both paint the same pixels; ants' rotation is stored back reduced into
// 0 .. 2 pi. Only a segment's start is tested against the clip; its pixel
// run may pass it. Pixels outside the target are ignored. A zoom that is
// not above 0 or is absurdly large draws nothing.
void DrawAntsToDC(CMangaAnts& ants, CWindowDC& dc, int phase, TColorRef colorA, TColorRef colorB, int ox, int oy);
// The target holds the window's pixels from (atX, atY) on: positions, clip
// and dashes stay in window coordinates.
void DrawAntsToImage(CMangaAnts& ants, CImage32& target, int phase, std::uint32_t colorA, std::uint32_t colorB,
                     int ox, int oy, int atX = 0, int atY = 0);

// The ants timer's interval (ms) after a tick that took elapsed ms: slower
// steps for outlines that take long to draw.
int NextAntsInterval(std::uint32_t elapsed);

}  // namespace tesk
