// The rasterisers of text balloons: lines laid out and drawn by CTextRender,
// straight into their columns for vertical text, then coloured, edged and
// rotated. Window-message thread only.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CImage1;
class CImage32;
class CImage8;
class CTextBalloon;

// Limits a balloon is drawn within, whatever a file or a caller asks: the
// character size and the margins in pixels, the edge, and each side of the
// raster (a larger raster is refused and the result is an empty 1 x 1).
inline constexpr int kMaxTextMarginPixels = 512;
inline constexpr int kMaxTextEdgePixels = 64;
inline constexpr int kMaxTextRasterSide = 16384;

// out becomes the text: anti-aliased or hard glyphs in the balloon's text
// colour over transparency, the edge under them, turned clockwise for
// vertical text, then rotated by rotRad about its centre.
void RenderTextBalloon32(const CTextBalloon& balloon, CImage32& out, std::int32_t dpi, bool antialias);
// out becomes the text as hard glyphs, a set bit where there is ink, turned
// clockwise for vertical text; no colour, edge or rotation.
void RenderTextBalloon1(const CTextBalloon& balloon, CImage1& out, std::int32_t dpi);

// 255 in target for a set bit of source, 0 for a clear one, over the copy
// rectangle clipped to both images. Only op 0 (copy) writes.
bool BltImage1To8Rect(const TBltInfo& info, CImage8& target, int x, int y, const CImage1& source, int sx, int sy,
                      int w, int h);
bool BltImage1To8(const TBltInfo& info, CImage8& target, int x, int y, const CImage1& source);

// 90 degrees clockwise in place: pixel (x, y) becomes old pixel (y, old
// height - 1 - x). The image is left as it was when the copy cannot be made.
void RotateRightImage1(CImage1& image, ProgressCallback progress);

}  // namespace tesk
