// The copy that places a single layer's tiles on a canvas-sized image before
// the layer is written on its own (the layer offset is whole tiles).
// User-interface thread only.
#pragma once

#include "image/ImageTypes.h"

namespace tesk {

// Deletes every tile of target (its size stays), then copies each present
// source tile at (tx, ty) to the target tile at (tx + ox / 128, ty + oy / 128),
// the divisions truncated toward zero; tiles that land outside the target's
// grid are passed over. False when a tile could not be allocated.
bool CopyTilesShifted32(CImageTile32& target, int ox, int oy, const CImageTile32& source);
bool CopyTilesShifted8(CImageTile8& target, int ox, int oy, const CImageTile8& source);
bool CopyTilesShifted1(CImageTile1& target, int ox, int oy, const CImageTile1& source);

}  // namespace tesk
