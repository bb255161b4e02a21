// The anti-aliased disc the list panels draw their round marks with (the
// layer list's visibility disc and the like), also used by filter previews.
// Pure pixel work on a 32-bit image; any thread that owns the image.
#pragma once

#include "image/ImageTypes.h"

namespace tesk {

class CImage32;

// A filled disc of radius r centred at (cx, cy), pixel (x, y) covering the
// square x .. x + 1, y .. y + 1 (an integer centre lies on a pixel corner).
// Pixels whose four corners lie inside take params.opacity; the other pixels
// of the box that have a corner inside (every box pixel for r <= 3) take
// opacity x coverage / 255 from the params.sampling grid. Options of the
// record: antiAlias 0 (coverage below 128 skipped, else full), softEdge (the
// brush falloff table by the distance table), dither (noise threshold) and
// composeOver 0 (colour blended into visible pixels, alpha kept).
// False, drawing nothing, unless 0 < r <= 500 and the centre is finite, or
// when the disc's box misses the image.
bool DrawAntialiasedDisc(CImage32& image, double cx, double cy, double r, const TBltParam32& params);

// The list panels' "shown" mark centred at (cx, cy): a black disc of radius 5
// at opacity 64 under a white one of radius 2.5 at opacity 96, both scaled by
// strength / 255 (integer division) for a fainter mark.
void DrawVisibleMark(CImage32& image, double cx, double cy, std::uint8_t strength = 255);

}  // namespace tesk
