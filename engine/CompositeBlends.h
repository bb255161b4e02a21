// Whole-image blends between tiled and plain images of different depths that
// the compositor, the eyedropper and the layer conversions share, and the
// per-pixel blend by layer mode. All go through the image folder's row and
// pixel kernels. Window-message thread only (the blit dirty rectangle is global).
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"

#include <cstdint>

namespace tesk {

// One pixel by layer blend mode: 0 lerp of B, G, R toward the colour by
// amount / 255 (alpha kept), 1 multiply, 2 add, both weighted by the amount;
// any other mode leaves the pixel.
void BlendPixelByMode(int mode, std::uint32_t* pixel, std::uint32_t color, std::uint8_t amount);

// Each clears and then grows the blit dirty rectangle (GetBltDirtyRect) with
// the two ends of every row it draws, skips source rows without tiles where
// the op leaves the target alone there, and returns false when clipping
// leaves nothing. The short forms take the whole source.

// 8-bit coverage painted in info's paint colour (BlendRow8To32).
bool BlendTile8ToImage32Rect(const TBltInfo32& info, CImage32& dst, int x, int y, const CImageTile8& src, int sx,
                             int sy, int w, int h);
bool BlendTile8ToImage32(const TBltInfo32& info, CImage32& dst, int x, int y, const CImageTile8& src);
// Set bits painted in info's paint colour (BlendRow1To32).
bool BlendTile1ToImage32(const TBltInfo32& info, CImage32& dst, int x, int y, const CImageTile1& src);
bool BlendTile1ToTile32Rect(const TBltInfo32& info, CImageTile32& dst, int x, int y, const CImageTile1& src, int sx,
                            int sy, int w, int h);
bool BlendTile1ToTile32(const TBltInfo32& info, CImageTile32& dst, int x, int y, const CImageTile1& src);
// 32-bit colour turned into 8-bit ink (BlendRow32To8).
bool BlendTile32ToTile8Rect(const TBltInfo& info, CImageTile8& dst, int x, int y, const CImageTile32& src, int sx,
                            int sy, int w, int h);
bool BlendTile32ToTile8(const TBltInfo& info, CImageTile8& dst, int x, int y, const CImageTile32& src);

// An 8-bit source weighted by an 8-bit mask of the source's size (read at
// the same columns as the source) onto a tiled target: ops 12 and 25 at 32
// bits (BlendRow8To32Masked), 0, 4, 25 and 15 at 8 bits (BlendRow8Masked),
// 2 and 7 where source and mask are both 128 or more at 1 bit
// (BlendRow8To1Masked). Tracked and skipping as above; rows where the mask
// has no tile are skipped too. False, with nothing changed, when source and
// mask differ in size or clipping leaves nothing.
bool BlendTile8ToTile32Masked(const TBltInfo32& info, CImageTile32& dst, int x, int y, const CImageTile8& src,
                              int sx, int sy, int w, int h, const CImageTile8& mask);
bool BlendTile8ToTile8Masked(const TBltInfo& info, CImageTile8& dst, int x, int y, const CImageTile8& src, int sx,
                             int sy, int w, int h, const CImageTile8& mask);
bool BlendTile8ToTile1Masked(const TBltInfo& info, CImageTile1& dst, int x, int y, const CImageTile8& src, int sx,
                             int sy, int w, int h, const CImageTile8& mask);
// 8-bit coverage thresholded at 128 onto bits (BlendRow8To1); tracked.
bool BlendTileRows1(const TBltInfo& info, CImageTile1& dst, int x, int y, const CImageTile8& src, int sx, int sy,
                    int w, int h);

// The image's FreeEmptyTilesInRect for an NRECT: tiles only partly inside
// count whole (32 bits: empty when every alpha is 0).
template <class TTiles>
bool FreeEmptyTilesInRect(TTiles& image, const NRECT& rect) {
  return image.FreeEmptyTilesInRect(rect.x, rect.y, rect.width, rect.height);
}

}  // namespace tesk
