// Scaled drawing of tiled images onto 32-bit images: a source rectangle
// sampled by nearest pixel onto a destination rectangle, both in doubles, for
// the canvas view at any zoom and for image and text objects.
#pragma once

#include "image/ImageTypes.h"

namespace tesk {

// The source rectangle (sx, sy, sw, sh) of src drawn onto the destination
// rectangle (dx, dy, dw, dh) of target, each pixel blended by info's op and
// opacity through StretchRow32 (8 bits: StretchRow8To32, each value the
// coverage of info.paintColor, which is used as it is; 1 bit:
// StretchRow1To32, set bits in info.paintColor).
//
// Both rectangles are clipped together with ClipScaledCopyRect. Destination
// pixel i of a row takes source column (trunc(65536 x sx) + bias + i x
// stepX) >> 16 of the clipped sx, with stepX = trunc(65536 x sw / dw), and
// rows step the same way; bias is 512 (1/128 pixel) when info.sampleBias is
// set. Positions are 64 bits wide,
// so any tiled width steps without overflow. A sample that the bias pushes
// past the source rectangle (or the image) takes its last column or row.
// Absent tiles read as 0; a row whose sampled columns hold no tile is
// skipped when the op leaves every visible pixel alone where the source is 0
// (source-over and paint skip it; copy, lerp and multiply at 32 bits do not).
//
// The blit dirty rectangle is cleared first, then gets (x0, y) and
// (x0 + w + 1, y) for every row drawn, x0 and w being the destination
// columns drawn. False, with no pixel touched, when a rectangle is empty or
// not finite, nothing is left after clipping, or either image has no pixels.
// UI thread: the source's row buffer is the working row.
bool DrawImageScaled32(const TBltInfo32& info, CImage32& target, double dx, double dy, double dw, double dh,
                       const CImageTile32& src, double sx, double sy, double sw, double sh);
bool DrawImageScaled8(const TBltInfo32& info, CImage32& target, double dx, double dy, double dw, double dh,
                      const CImageTile8& src, double sx, double sy, double sw, double sh);
bool DrawImageScaled1(const TBltInfo32& info, CImage32& target, double dx, double dy, double dw, double dh,
                      const CImageTile1& src, double sx, double sy, double sw, double sh);

// A target that is a part of a larger picture, the frame: its pixel (0, 0)
// is frame pixel (x, y). Drawing onto it with the destination rectangle in
// frame coordinates gives exactly the pixels that drawing onto the whole
// frame gives there (the walk starts where the frame's starts), so a part of
// a picture can be composed again alone. The dirty rectangle is in target
// coordinates.
struct TTargetInFrame {
  int x = 0;
  int y = 0;
  TImageSize frame;
};
bool DrawImageScaled32(const TBltInfo32& info, CImage32& target, const TTargetInFrame& place, double dx, double dy,
                       double dw, double dh, const CImageTile32& src, double sx, double sy, double sw, double sh);
bool DrawImageScaled8(const TBltInfo32& info, CImage32& target, const TTargetInFrame& place, double dx, double dy,
                      double dw, double dh, const CImageTile8& src, double sx, double sy, double sw, double sh);
bool DrawImageScaled1(const TBltInfo32& info, CImage32& target, const TTargetInFrame& place, double dx, double dy,
                      double dw, double dh, const CImageTile1& src, double sx, double sy, double sw, double sh);
// The same from a mipmap level's 32-pixel tiles.
bool DrawImageScaled32(const TBltInfo32& info, CImage32& target, double dx, double dy, double dw, double dh,
                       const CLevelTile32& src, double sx, double sy, double sw, double sh);
bool DrawImageScaled32(const TBltInfo32& info, CImage32& target, const TTargetInFrame& place, double dx, double dy,
                       double dw, double dh, const CLevelTile32& src, double sx, double sy, double sw, double sh);

}  // namespace tesk
