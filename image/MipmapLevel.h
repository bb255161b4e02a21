// The level sizes shared by every mipmap, and the level that an image shown
// at a given display scale is drawn from.
#pragma once

namespace tesk {

// How an odd level side is made even: up for the layer and plain mipmaps,
// down for the loop mipmaps of the current pattern (so that a level still
// tiles the pattern seamlessly).
enum class TMipmapRounding { Up, Down };

// The side of level k (k >= 1) of a level-0 side: trunc(side x 0.5^k), the
// factor a double halved per level, then made even by the rounding and
// raised to at least 1. Sized from level 0 directly, so the error of one
// level does not carry into the next: 100 gives 50, 26, 12, 6, 4, 2, 1
// rounded up and 50, 24, 12, 6, 2, 1, 1 rounded down.
int MipmapLevelSide(int side, int level, TMipmapRounding rounding);

// The level to draw an image from at scale (destination pixels per source
// pixel) among levels 0 .. levels, with levelScale = 0.5^level and residual
// = scale / levelScale, the scale still to apply to that level. Above 0.5:
// level 0; otherwise the first k below levels with scale > 0.5^(k + 1), so a
// power of one half takes the smaller level with residual 1.0. Scales at or
// below 0.5^levels take the deepest level with a residual below 1 (a huge
// canvas in the navigator still shows). -1 for a scale that is not above 0
// or not a number; the outputs are then not written.
int SelectMipmapLevel(double scale, double& levelScale, double& residual, int levels = 7);

}  // namespace tesk
