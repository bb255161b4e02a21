// Mirrors of tiled and plain images, left to right or top to bottom, used by
// the document rotation and by vector objects. UI thread.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

namespace tesk {

// The image mirrored in place, size kept: only present tiles are read and a
// tile is made only where a non-zero pixel lands. Progress per tile row
// (done of total; answers ignored).
void FlipHorizontalTile32(CImageTile32& image, ProgressCallback progress);
void FlipHorizontalTile8(CImageTile8& image, ProgressCallback progress);
void FlipHorizontalTile1(CImageTile1& image, ProgressCallback progress);
void FlipVerticalTile32(CImageTile32& image, ProgressCallback progress);
void FlipVerticalTile8(CImageTile8& image, ProgressCallback progress);
void FlipVerticalTile1(CImageTile1& image, ProgressCallback progress);

// The rectangle (clipped to the image) mirrored inside itself; progress per
// row as a percentage. The whole-image forms pass the image's own rectangle.
void FlipHorizontalImage32Rect(CImage32& image, int x, int y, int w, int h, ProgressCallback progress);
void FlipHorizontalImage8Rect(CImage8& image, int x, int y, int w, int h, ProgressCallback progress);
void FlipVerticalImage32Rect(CImage32& image, int x, int y, int w, int h, ProgressCallback progress);
void FlipVerticalImage8Rect(CImage8& image, int x, int y, int w, int h, ProgressCallback progress);
void FlipHorizontalImage32(CImage32& image, ProgressCallback progress);
void FlipHorizontalImage8(CImage8& image, ProgressCallback progress);
void FlipVerticalImage32(CImage32& image, ProgressCallback progress);
void FlipVerticalImage8(CImage8& image, ProgressCallback progress);

}  // namespace tesk
