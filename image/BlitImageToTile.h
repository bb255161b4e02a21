// Plain images put into tiled images at an integer position through the
// row kernels (BlendRow32, BlendRow8, BlendRow1) of the info's op.
#pragma once

#include "image/ImageTypes.h"

namespace tesk {

// The rectangle (sx, sy, w, h) of src goes to (x, y) of dst, clipped with
// ClipCopyRect, row by row through dst's whole-width row buffer; segments
// that stay all zero on absent tiles allocate nothing. Each clears the blit
// dirty rectangle first and adds (x, r) and (x + w + 1, r) for every row r it
// writes. False when nothing is left after clipping (or dst is unsized).
bool BlitImageRectToTile32(const TBltInfo32& info, CImageTile32& dst, int x, int y, const CImage32& src, int sx,
                           int sy, int w, int h);
bool BlitImageRectToTile8(const TBltInfo& info, CImageTile8& dst, int x, int y, const CImage8& src, int sx, int sy,
                          int w, int h);
bool BlitImageRectToTile1(const TBltInfo& info, CImageTile1& dst, int x, int y, const CImage1& src, int sx, int sy,
                          int w, int h);
// The whole source.
bool BlitImageToTile32(const TBltInfo32& info, CImageTile32& dst, int x, int y, const CImage32& src);
bool BlitImageToTile8(const TBltInfo& info, CImageTile8& dst, int x, int y, const CImage8& src);
bool BlitImageToTile1(const TBltInfo& info, CImageTile1& dst, int x, int y, const CImage1& src);

}  // namespace tesk
