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
  // Level i for 1 <= i <= N; the source for 0 when it has the levels' type
  // (null for the 1-bit source of the coverage levels and for the 32-bit
  // layer mipmaps' levels of smaller tiles: see GetSource, WithLevel32); null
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
  // level is at least one tile of its own a side (and the first coverage
  // level of a 1-bit source always) through RebuildTile for every tile of its
  // grid, any other level-wise. The tile-wise levels are made depth first,
  // group by group (kGroup), every group right after those above it. False
  // when no source is set or a level could not be sized.
  bool BuildTiles();
  // Remakes tile (tx, ty) of level (1 .. N) from the pixels above it
  // (internal::RebuildHalfTile); the tile is deleted when they are all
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
  // The tiles of a level go by groups of kGroup x kGroup: those that one
  // 128-pixel square of the level above gives, which must be whole before
  // any of them is made (a square of one value fills its part).
  static constexpr int kGroup = TLevel::kEdge >= 64 ? 1 : 64 / TLevel::kEdge;
  int GroupsAcross(int k) const { return (GetLevel(k)->GetTilesAcross() + kGroup - 1) / kGroup; }
  int GroupsDown(int k) const { return (GetLevel(k)->GetTilesDown() + kGroup - 1) / kGroup; }
  // Remakes group (gx, gy) of level k after the groups of level k - 1 above
  // it, recursively up to level 1: each group of four is reduced while its
  // bytes are still in cache. False when a tile could not be made.
  bool BuildTileTree(int k, int gx, int gy);

  TSource* source_ = nullptr;
  std::array<std::unique_ptr<TLevel>, N> levels_;
  std::vector<std::unique_ptr<TLevelTile>> spare_;
};

// The layer mipmaps (odd sides rounded up) and the loop mipmaps of the current
// pattern (rounded down). The 32-bit layer mipmaps keep their levels in
// 32-pixel tiles (CLevelTile32); the others in tiles like their source's.
template <class TTile, int N>
using CMipmapTile = CMipmapTileLevels<TTile, TTile, N, TMipmapRounding::Up>;
template <class TTile1, class TTile8, int N>
using CMipmapTile2 = CMipmapTileLevels<TTile1, TTile8, N, TMipmapRounding::Up>;
template <class TTile, int N>
using CMipmapTileLoop = CMipmapTileLevels<TTile, TTile, N, TMipmapRounding::Down>;

using CMangaMipmap32 = CMipmapTileLevels<CImageTile32, CLevelTile32, 7, TMipmapRounding::Up>;
using CMangaMipmap8 = CMipmapTile<CImageTile8, 7>;
using CMangaMipmap1 = CMipmapTile2<CImageTile1, CImageTile8, 7>;
using CMangaMipmapLoop32 = CMipmapTileLoop<CImageTile32, 7>;
using CMangaMipmapLoop8 = CMipmapTileLoop<CImageTile8, 7>;
using CMipmapTile32 = CMangaMipmap32;
using CMipmapTile8 = CMangaMipmap8;
using CMipmapTileLoop32 = CMangaMipmapLoop32;
using CMipmapTileLoop8 = CMangaMipmapLoop8;

// Calls draw with the image of level `level` of a 32-bit layer mipmap over
// source: source itself (a CImageTile32) at 0, the mipmap's level (a
// CLevelTile32) from 1 on, so that one generic reader serves both grids.
// False, draw not called, for a level that does not exist.
template <class TDraw>
bool WithLevel32(const CImageTile32& source, const CMangaMipmap32& mipmap, int level, TDraw&& draw) {
  if (level == 0) {
    draw(source);
    return true;
  }
  const CLevelTile32* image = mipmap.GetLevel(level);
  if (image == nullptr) return false;
  draw(*image);
  return true;
}
// The size of that level's image; 0 x 0 when it does not exist.
inline TImageSize LevelSize32(const CImageTile32& source, const CMangaMipmap32& mipmap, int level) {
  TImageSize size{0, 0};
  WithLevel32(source, mipmap, level, [&size](const auto& image) { size = image.GetSize(); });
  return size;
}

extern template class CMipmapTileLevels<CImageTile32, CLevelTile32, 7, TMipmapRounding::Up>;
extern template class CMipmapTileLevels<CImageTile8, CImageTile8, 7, TMipmapRounding::Up>;
extern template class CMipmapTileLevels<CImageTile1, CImageTile8, 7, TMipmapRounding::Up>;
extern template class CMipmapTileLevels<CImageTile32, CImageTile32, 7, TMipmapRounding::Down>;
extern template class CMipmapTileLevels<CImageTile8, CImageTile8, 7, TMipmapRounding::Down>;

}  // namespace tesk
