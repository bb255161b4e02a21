// Tiled mipmaps: reduced copies of a layer's tiled image at 1/2 .. 1/128 that
// the canvas view and the previews draw from, sized from level 0, rebuilt
// level by level or tile by tile (both give the same levels).
#pragma once

#include "image/CImageTile.h"
#include "image/ImageTypes.h"
#include "image/MipmapLevel.h"

#include <array>
#include <memory>
#include <vector>

namespace tesk {

// A source tiled image (level 0, not owned; set by the owner, null until then)
// and N owned levels of TLevel. Level k's sides are MipmapLevelSide(source
// side, k, Rounding). A 1-bit source has 8-bit coverage levels. A level
// holds no pixel outside its size, and an empty area of a level holds no tile;
// the reductions read pixels past the end of the image above as 0.
// Used on the window-message thread only.
template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
class CMipmapTileLevels {
public:
  static constexpr int kLevels = N;
  using Source = TSource;
  using Level = TLevel;

  // N empty, unsized levels.
  CMipmapTileLevels();
  ~CMipmapTileLevels();
  CMipmapTileLevels(const CMipmapTileLevels&) = delete;
  CMipmapTileLevels& operator=(const CMipmapTileLevels&) = delete;

  void SetSource(TSource* source) { source_ = source; }
  TSource* GetSource() const { return source_; }
  // Level i for 1 <= i <= N; the source for 0 when it has the levels' depth
  // (null for the 1-bit source of the coverage levels: see GetSource); null
  // for any other i.
  TLevel* GetLevel(int i) const;

  // Sizes every level from the source and leaves it without tiles. Without a
  // source nothing changes (true); false when a level could not be sized.
  // The tiles taken off are kept as blocks for the next Build or BuildTiles,
  // which frees those it does not reuse (fresh memory is slow to fault in).
  bool Resize();
  bool ResizeLevels() { return Resize(); }
  // Deletes every tile of the levels when a source is set; sizes stay.
  void ClearLevels();
  void ClearReducedLevels() { ClearLevels(); }

  // Rebuilds the levels in order, each wholly from the one above (the
  // level-wise reduction, ReduceHalf*); the sizes are left as they are.
  // False when no source is set.
  bool Build();
  // Build from the second level on, the first being made already.
  bool BuildBelowFirst();
  // Sizes the levels (one already at its size keeps its tiles, each written
  // whole again or freed), then rebuilds them tile by tile: a level whose upper
  // level is at least 128 x 128 (and the first coverage level of a 1-bit
  // source always) through RebuildTile for every tile of its grid, any other
  // level-wise. The tile-wise levels are made depth first, every tile right
  // after the four above it. False when no source is set or a level could not
  // be sized.
  bool BuildTiles();
  // Remakes tile (tx, ty) of level (1 .. N) from the four tiles above it,
  // each giving one 64 x 64 quadrant; the tile is deleted when they are all
  // absent or give only zeros. This is also the step of a partial rebuild
  // after an edit, level after level over the changed tiles. False when the
  // level or the tile position does not exist, or memory is short.
  bool RebuildTile(int level, int tx, int ty);

  // Level-wise reduction of one level into the next (ReduceHalf8,
  // ReduceHalf32); nothing when either is null.
  static void ReduceLevel(TLevel* dst, const TLevel* src);
  // The first level from the source (ReduceHalf1To8 for a 1-bit source).
  static void ReduceBaseLevel(TLevel* dst, const TSource* src);

private:
  using TLevelTile = typename TLevel::Tile;
  // Takes the tiles of level k (1 .. N) into spare_, which the builds use
  // and empty.
  void KeepTilesOf(int k);
  // Remakes tile (tx, ty) of level k after the tiles of level k - 1 above
  // it, recursively up to level 1: each group of four is reduced while its
  // bytes are still in cache. False when a tile could not be made.
  bool BuildTileTree(int k, int tx, int ty);

  TSource* source_ = nullptr;
  std::array<std::unique_ptr<TLevel>, N> levels_;
  std::vector<std::unique_ptr<TLevelTile>> spare_;
};

// The layer mipmaps (odd sides rounded up) and the loop mipmaps of the current
// pattern (rounded down).
template <class TTile, int N>
using CMipmapTile = CMipmapTileLevels<TTile, TTile, N, TMipmapRounding::Up>;
template <class TTile1, class TTile8, int N>
using CMipmapTile2 = CMipmapTileLevels<TTile1, TTile8, N, TMipmapRounding::Up>;
template <class TTile, int N>
using CMipmapTileLoop = CMipmapTileLevels<TTile, TTile, N, TMipmapRounding::Down>;

using CMangaMipmap32 = CMipmapTile<CImageTile32, 7>;
using CMangaMipmap8 = CMipmapTile<CImageTile8, 7>;
using CMangaMipmap1 = CMipmapTile2<CImageTile1, CImageTile8, 7>;
using CMangaMipmapLoop32 = CMipmapTileLoop<CImageTile32, 7>;
using CMangaMipmapLoop8 = CMipmapTileLoop<CImageTile8, 7>;
using CMipmapTile32 = CMangaMipmap32;
using CMipmapTile8 = CMangaMipmap8;
using CMipmapTileLoop32 = CMangaMipmapLoop32;
using CMipmapTileLoop8 = CMangaMipmapLoop8;

extern template class CMipmapTileLevels<CImageTile32, CImageTile32, 7, TMipmapRounding::Up>;
extern template class CMipmapTileLevels<CImageTile8, CImageTile8, 7, TMipmapRounding::Up>;
extern template class CMipmapTileLevels<CImageTile1, CImageTile8, 7, TMipmapRounding::Up>;
extern template class CMipmapTileLevels<CImageTile32, CImageTile32, 7, TMipmapRounding::Down>;
extern template class CMipmapTileLevels<CImageTile8, CImageTile8, 7, TMipmapRounding::Down>;

}  // namespace tesk
