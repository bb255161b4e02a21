// Half-size reduction of tiled images: one mipmap level made from the level
// above by 2 x 2 blocks, tile by tile, skipping absent tiles. The mipmap
// builders size the destination first (image/MipmapLevel.h).
#pragma once

#include "image/ImageTypes.h"

namespace tesk {

// Each replaces what the destination held: every destination tile is made
// from the source pixels under it, a part under a source square of one value
// filled with it, the rest reduced by 2 x 2 blocks at even (x, y) (see
// internal::RebuildHalfTile). Zero results allocate no tile (the
// destination's own tiles are reused or deleted); nothing is written outside
// the destination's size, and source pixels past the source's size read as
// 0. Nothing happens when either image is null. Destination tiles that cannot
// be allocated stay absent (reading 0).
// 32 bits: alpha-weighted average (CImage32::Average2x2), into a level of
// 32-pixel tiles from a layer image or from the level above.
void ReduceHalf32(CLevelTile32* dst, const CImageTile32* src);
void ReduceHalf32(CLevelTile32* dst, const CLevelTile32* src);
// 8 bits: (a + b + c + d) >> 2.
void ReduceHalf8(CImageTile8* dst, const CImageTile8* src);
// The first coverage level of a 1-bit image: 64 per set pixel, at most 255;
// a uniform square gives 255 when set, 0 when clear.
void ReduceHalf1To8(CImageTile8* dst, const CImageTile1* src);
// Each further coverage level of a 1-bit image: as ReduceHalf8.
inline void ReduceHalf8Level(CImageTile8* dst, const CImageTile8* src) { ReduceHalf8(dst, src); }

// The tiles of dst that source tile (tx, ty) alone gives (2 x 2), remade
// from it while it is still in cache (a tile just inflated): once every
// source tile has been given once, after its pixels are final, dst (sized,
// without tiles) is what ReduceHalf32 makes. False when memory for a tile is
// short: the caller then reduces the whole level again.
bool ReduceHalfUnderTile(CLevelTile32& dst, const CImageTile32& src, int tx, int ty);

}  // namespace tesk
