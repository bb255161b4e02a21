// DrawBrushPreview: the sample stroke that the brush lists and the brush
// designer show for a brush.
#pragma once

namespace tesk {

class CBrushInfo;
class CImage32;

// Draws a wave across the image with the brush's own kind, size, pressure
// settings and parameters through a temporary brush object, over a light
// checkerboard of 4-pixel squares; a null brush gives the checkerboard only,
// a null image does nothing. The process-wide random generator is seeded
// with seed first (not for a null brush), so random brushes preview alike
// for the same seed. limitWidth keeps the full-pressure width within 1.3 x
// the image height, as the list views need. Window-message thread only.
void DrawBrushPreview(CBrushInfo* brush, CImage32* image, int seed, bool limitWidth);

}  // namespace tesk
