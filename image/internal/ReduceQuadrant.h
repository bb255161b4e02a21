// The 2 x 2 reduction of one 128 x 128 tile into one 64 x 64 quadrant of a
// tile one level down: the step that the level-wise and the tile-wise
// mipmap builds share, so that both give the same levels.
#pragma once

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/ImageTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tesk::internal {

// What one source tile gives its quadrant: nothing when absent, its value
// when every pixel is equal (a 1-bit tile gives 255 or 0), the reduction
// otherwise. The uniform test runs once per tile.
template <class TTile, class TOut>
struct TReduceSource {
  const TTile* tile = nullptr;
  bool uniform = false;
  TOut value = 0;
  bool IsZero() const { return tile == nullptr || (uniform && value == 0); }
};
using TReduceSource32 = TReduceSource<CImage32, std::uint32_t>;
using TReduceSource8 = TReduceSource<CImage8, std::uint8_t>;
using TReduceSource1 = TReduceSource<CImage1, std::uint8_t>;

// Tile (tx, ty) of src as the reductions read it: the pixels past the
// image's end are 0 whatever an edit left there, so an edge tile holding
// anything there is read from a copy in scratch with them cleared (made on
// first need; the tile itself when memory for it is short). Null for an
// absent tile. The result lives as long as the tile and scratch do.
const CImage32* InsideImage(const CImageTile32& src, int tx, int ty, std::unique_ptr<CImage32>& scratch);
const CImage8* InsideImage(const CImageTile8& src, int tx, int ty, std::unique_ptr<CImage8>& scratch);
const CImage1* InsideImage(const CImageTile1& src, int tx, int ty, std::unique_ptr<CImage1>& scratch);

TReduceSource32 ClassifyTile(const CImage32* tile);
TReduceSource8 ClassifyTile(const CImage8* tile);
TReduceSource1 ClassifyTile(const CImage1* tile);

// Writes the quadrant at (qx, qy) (0 or 64 each) of dst, a 128 x 128 tile:
// its top-left cols x rows pixels (0 .. 64 each; the part inside the level)
// get the source's value or reductions, the rest 0, so that nothing lies
// outside a level. True when a written pixel is not 0. Reductions:
// CImage32::Average2x2 (alpha-weighted), CImage8::Average2x2 (floor mean),
// CImage1::Get2x2Coverage (64 per set pixel, at most 255).
bool WriteQuadrant(CImage32& dst, int qx, int qy, int cols, int rows, const TReduceSource32& src);
bool WriteQuadrant(CImage8& dst, int qx, int qy, int cols, int rows, const TReduceSource8& src);
bool WriteQuadrant(CImage8& dst, int qx, int qy, int cols, int rows, const TReduceSource1& src);

// Tiles that a mipmap rebuild hands on for reuse in place of freeing and
// allocating them again. Their pixels are stale: a tile taken from here is
// written whole before anything reads it.
template <class TTile>
using TSpareTiles = std::vector<std::unique_ptr<TTile>>;

// Remakes tile (tx, ty) of dst, a level one down from src, from the four
// tiles of src above it, each giving one quadrant through WriteQuadrant: the
// tile is written whole, or deleted when the four are absent or give only
// zeros. With spare, a tile to make comes from there while it holds one and a
// deleted tile goes there. False when the position lies outside dst's grid
// or memory for the tile is short.
bool RebuildQuadrantTile(CImageTile32& dst, const CImageTile32& src, int tx, int ty,
                         TSpareTiles<CImage32>* spare = nullptr);
bool RebuildQuadrantTile(CImageTile8& dst, const CImageTile8& src, int tx, int ty,
                         TSpareTiles<CImage8>* spare = nullptr);
bool RebuildQuadrantTile(CImageTile8& dst, const CImageTile1& src, int tx, int ty,
                         TSpareTiles<CImage8>* spare = nullptr);

// The level-wise reductions (ReduceHalf32, ReduceHalf8, ReduceHalf1To8)
// taking and giving tiles through spare.
void ReduceHalfLevel(CImageTile32& dst, const CImageTile32& src, TSpareTiles<CImage32>* spare);
void ReduceHalfLevel(CImageTile8& dst, const CImageTile8& src, TSpareTiles<CImage8>* spare);
void ReduceHalfLevel(CImageTile8& dst, const CImageTile1& src, TSpareTiles<CImage8>* spare);

// Whether the mipmaps hand their tiles on between rebuilds (on by default);
// off, every rebuild frees and allocates as it goes. For the tests and the
// benchmarks that compare both; single-threaded use only.
void SetSpareTileReuseEnabled(bool enabled);
bool IsSpareTileReuseEnabled();

// The part of a 64-pixel quadrant side at offset start (pixels) that lies
// inside a level side: 0 .. 64.
inline int QuadrantSpan(int levelSide, int start) {
  const int left = levelSide - start;
  return left <= 0 ? 0 : (left < 64 ? left : 64);
}

}  // namespace tesk::internal
