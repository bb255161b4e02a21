// Growth and shrink of 8-bit tiled masks by a pixel amount over a square
// neighbourhood, and the tile-neighbourhood tests that other tile walkers
// share. Used on the window-message thread inside a command.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

// Every pixel becomes the largest (grow) or smallest (shrink) value of the
// mask over the (2n + 1) x (2n + 1) square centred on it; pixels outside the
// image count as 0, so a shrunk area leaves the image border by n. The cost
// per pixel does not depend on n. Only tiles that end up holding a non-zero
// pixel exist afterwards. n <= 0 leaves the mask as it is.
// Progress is reported as a percentage through ReportProgressPercent: 0 to
// under 50 for the first pass, 50 to under 100 for the second. False when
// the callback asked to stop or memory ran short; the mask is then as it
// was on entry.
bool GrowMask8(CImageTile8& mask, int n, ProgressCallback progress);
bool ShrinkMask8(CImageTile8& mask, int n, ProgressCallback progress);
// The same filter from source into target (another image), which takes the
// source's size; tiles it already holds are reused where the result needs
// them and freed where it is 0. On false target holds a partial result.
bool GrowMask8(const CImageTile8& source, CImageTile8& target, int n, ProgressCallback progress);
bool ShrinkMask8(const CImageTile8& source, CImageTile8& target, int n, ProgressCallback progress);

// True when every position of that neighbourhood lies on the grid, holds a
// tile, and every pixel of the tile equals value; positions are tried row by
// row and the first failure answers false.
bool AllTilesAroundEqual(const CImageTile8& image, int tx, int ty, int level, std::uint8_t value);

// The tile reach of a filter window of n pixels: how many tiles on each
// side of a tile the window can touch (at least 1).
int MaskTileReach(int n);

}  // namespace tesk
