// Half-size reduction of tiled images: one mipmap level made from the level
// above by 2 x 2 blocks, tile by tile, skipping absent tiles. The mipmap
// builders size the destination first (image/MipmapLevel.h).
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>
#include <vector>

namespace tesk {

// Each replaces what the destination held: every present source tile (tx, ty)
// becomes the 64 x 64 block at (64 tx, 64 ty), one fill when the tile is
// uniform, else the reduced 2 x 2 blocks at even (x, y) of the tile, and the
// rest reads 0. Zero results allocate no tile (the destination's own tiles
// are reused or deleted); nothing is written outside the destination's
// size, and source pixels past the source's size read as 0. Nothing happens
// when either image is null. Destination tiles that cannot be allocated stay
// absent (reading 0).
// 32 bits: alpha-weighted average (CImage32::Average2x2).
void ReduceHalf32(CImageTile32* dst, const CImageTile32* src);
// 8 bits: (a + b + c + d) >> 2.
void ReduceHalf8(CImageTile8* dst, const CImageTile8* src);
// The first coverage level of a 1-bit image: 64 per set pixel, at most 255;
// a uniform tile gives 255 when set, 0 when clear.
void ReduceHalf1To8(CImageTile8* dst, const CImageTile1* src);
// Each further coverage level of a 1-bit image: as ReduceHalf8.
inline void ReduceHalf8Level(CImageTile8* dst, const CImageTile8* src) { ReduceHalf8(dst, src); }

// ReduceHalf32 fed one source tile at a time, while the tile is still in
// cache (a tile just inflated): Add writes the quadrant that source tile
// (tx, ty) gives its destination tile, Finish zero-fills the quadrants no
// tile gave and deletes the tiles holding only zeros. dst starts without
// tiles, and each source tile is added once, after its pixels are final;
// the destination is then what ReduceHalf32 makes. False from Add when
// memory for a tile is short: the caller then reduces the whole level again.
class CReduceHalfByTiles32 {
public:
  CReduceHalfByTiles32(CImageTile32& dst, const CImageTile32& src);
  bool Add(int tx, int ty);
  void Finish();

private:
  CImageTile32& dst_;
  const CImageTile32& src_;
  std::vector<std::uint8_t> written_;  // per destination tile: quadrants written (bits 0 .. 3), bit 4 any not 0
};

}  // namespace tesk
