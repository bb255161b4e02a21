// The 2 x 2 reduction of tiled images into the tiles of the level one down:
// the step that the level-wise and the tile-wise mipmap builds share, so that
// both give the same levels, for 128-pixel levels and the 32-pixel ones.
#pragma once

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/ImageTypes.h"

#include <memory>
#include <vector>

namespace tesk::internal {

// Tiles that a mipmap rebuild hands on for reuse in place of freeing and
// allocating them again. Their pixels are stale: a tile taken from here is
// written whole before anything reads it.
template <class TTile>
using TSpareTiles = std::vector<std::unique_ptr<TTile>>;

// Remakes tile (tx, ty) of dst, a level one down from src, from the source
// pixels under it (2 x 2 each): the tile is written whole, or deleted when
// they are absent or give only zeros. Source pixels past the source's size
// read as 0, and nothing is written outside dst's size.
//
// The part of the tile that one 128 x 128 square of the source gives (a 64 x
// 64 quadrant of a 128-pixel tile, a whole 32-pixel tile) is filled with the
// square's value when every tile of the square lies inside the source and
// holds that one value throughout; otherwise it is reduced: 32 bits by
// CImage32::Average2x2 (alpha-weighted), 8 bits by CImage8::Average2x2
// (floor mean), 1 bit by CImage1::Get2x2Coverage (64 per set pixel, at most
// 255). The two differ only for a square of one transparent colour, whose
// colour the fill keeps. With spare, a tile to make comes from there while it
// holds one and a deleted tile goes there. False when the position lies
// outside dst's grid or memory for the tile is short.
bool RebuildHalfTile(CImageTile32& dst, const CImageTile32& src, int tx, int ty,
                     TSpareTiles<CImage32>* spare = nullptr);
bool RebuildHalfTile(CImageTile8& dst, const CImageTile8& src, int tx, int ty,
                     TSpareTiles<CImage8>* spare = nullptr);
bool RebuildHalfTile(CImageTile8& dst, const CImageTile1& src, int tx, int ty,
                     TSpareTiles<CImage8>* spare = nullptr);
bool RebuildHalfTile(CLevelTile32& dst, const CImageTile32& src, int tx, int ty,
                     TSpareTiles<CImage32>* spare = nullptr);
bool RebuildHalfTile(CLevelTile32& dst, const CLevelTile32& src, int tx, int ty,
                     TSpareTiles<CImage32>* spare = nullptr);

// Every tile of dst so (the level-wise reductions ReduceHalf*), taking and
// giving tiles through spare.
template <class TDst, class TSrc>
void ReduceHalfLevel(TDst& dst, const TSrc& src, TSpareTiles<typename TDst::Tile>* spare) {
  for (int ty = 0; ty < dst.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < dst.GetTilesAcross(); ++tx) RebuildHalfTile(dst, src, tx, ty, spare);
  }
}

// Whether the mipmaps hand their tiles on between rebuilds (on by default);
// off, every rebuild frees and allocates as it goes. For the tests and the
// benchmarks that compare both; single-threaded use only.
void SetSpareTileReuseEnabled(bool enabled);
bool IsSpareTileReuseEnabled();

}  // namespace tesk::internal
