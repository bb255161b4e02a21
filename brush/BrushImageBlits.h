// The images the bitmap-tip brush moves: the tip turned and scaled into a
// plain work image, and the blits between that plain 8-bit image and the
// tiled layers and masks.
#pragma once

#include "core/CVector2.h"
#include "image/ImageTypes.h"

namespace tesk {

// Draws src into the rectangle (rx, ry, rw, rh) of dst (clipped to dst),
// turned by angle (radians) and scaled by scale (taken in single precision)
// about the source point (cx, cy), which lands on dst's centre (its sides
// halved toward zero); axisScale, when given, scales the destination offsets
// per axis first. Bilinear writes SampleBilinear8 (0 outside the source);
// nearest copies the source pixel and leaves a destination pixel whose
// source lies outside as it was. A scale of 0 draws nothing. dst and src
// must be different images.
void DrawRotatedImage8Rect(CImage8* dst, const CImage8* src, double angle, double scale, bool bilinear,
                           const CVector2<double>* axisScale, int rx, int ry, int rw, int rh, int cx, int cy);
void DrawRotatedImage8(CImage8* dst, const CImage8* src, double angle, double scale, bool bilinear,
                       const CVector2<double>* axisScale, int cx, int cy);

// The rectangle (sx, sy, w, h) of src blended into dst at (x, y), clipped
// with ClipCopyRect, row by row; each first empties the blit dirty rectangle
// and adds (x, r) and (x + w + 1, r) for every row r it blends. False when
// nothing is left after clipping. The short forms take the whole source.
// The plain 8-bit image as coverage of info.paintColor (BlendRow8To32).
bool BlitImage8ToTile32Rect(const TBltInfo32* info, CImageTile32* dst, int x, int y, const CImage8* src, int sx,
                            int sy, int w, int h);
bool BlitImage8ToTile32(const TBltInfo32* info, CImageTile32* dst, int x, int y, const CImage8* src);
// A tiled 8-bit image into a plain one (BlendRow8); source spans without a
// tile are skipped when the op leaves the target alone there.
bool BlitTile8ToImage8Rect(const TBltInfo* info, CImage8* dst, int x, int y, const CImageTile8* src, int sx,
                           int sy, int w, int h);
bool BlitTile8ToImage8(const TBltInfo* info, CImage8* dst, int x, int y, const CImageTile8* src);
// The plain 8-bit image into a 1-bit tiled one (BlendRow8To1, threshold 128).
bool BlitImage8ToTile1Rect(const TBltInfo* info, CImageTile1* dst, int x, int y, const CImage8* src, int sx,
                           int sy, int w, int h);
bool BlitImage8ToTile1(const TBltInfo* info, CImageTile1* dst, int x, int y, const CImage8* src);

}  // namespace tesk
