// Tiled mipmaps: sizing, the level-wise and the tile-wise rebuild,
// instantiated for the layer mipmaps and the loop mipmaps.
#include "image/CMipmapTile.h"

#include "image/ReduceHalf.h"
#include "image/internal/ReduceQuadrant.h"

#include <memory>
#include <type_traits>

namespace tesk {
namespace {

void ReduceHalfOf(CImageTile32* dst, const CImageTile32* src) { ReduceHalf32(dst, src); }
void ReduceHalfOf(CImageTile8* dst, const CImageTile8* src) { ReduceHalf8(dst, src); }
void ReduceHalfOf(CImageTile8* dst, const CImageTile1* src) { ReduceHalf1To8(dst, src); }

}  // namespace

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
CMipmapTileLevels<TSource, TLevel, N, Rounding>::CMipmapTileLevels() {
  for (auto& level : levels_) level = std::make_unique<TLevel>();
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
CMipmapTileLevels<TSource, TLevel, N, Rounding>::~CMipmapTileLevels() = default;

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
TLevel* CMipmapTileLevels<TSource, TLevel, N, Rounding>::GetLevel(int i) const {
  if (i == 0) {
    if constexpr (std::is_same_v<TSource, TLevel>) return source_;
    else return nullptr;
  }
  if (i < 1 || i > N) return nullptr;
  return levels_[static_cast<std::size_t>(i - 1)].get();
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
void CMipmapTileLevels<TSource, TLevel, N, Rounding>::KeepTilesOf(int k) {
  if (!internal::IsSpareTileReuseEnabled()) return;
  TLevel& level = *levels_[static_cast<std::size_t>(k - 1)];
  for (int ty = 0; ty < level.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < level.GetTilesAcross(); ++tx) {
      if (auto tile = level.ReleaseTile(tx, ty)) spare_.push_back(std::move(tile));
    }
  }
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
bool CMipmapTileLevels<TSource, TLevel, N, Rounding>::Resize() {
  if (source_ == nullptr) return true;
  bool ok = true;
  for (int k = 1; k <= N; ++k) {
    KeepTilesOf(k);
    TLevel& level = *levels_[static_cast<std::size_t>(k - 1)];
    // Resize empties the level even when its size stays.
    ok = level.Resize(MipmapLevelSide(source_->GetWidth(), k, Rounding),
                      MipmapLevelSide(source_->GetHeight(), k, Rounding)) &&
         ok;
  }
  return ok;
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
void CMipmapTileLevels<TSource, TLevel, N, Rounding>::ClearLevels() {
  if (source_ == nullptr) return;
  for (auto& level : levels_) level->Clear();
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
bool CMipmapTileLevels<TSource, TLevel, N, Rounding>::Build() {
  if (source_ == nullptr) return false;
  internal::ReduceHalfLevel(*levels_[0], *source_, &spare_);
  return BuildBelowFirst();
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
bool CMipmapTileLevels<TSource, TLevel, N, Rounding>::BuildBelowFirst() {
  if (source_ == nullptr) return false;
  for (int k = 2; k <= N; ++k) internal::ReduceHalfLevel(*GetLevel(k), *GetLevel(k - 1), &spare_);
  spare_.clear();
  return true;
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
bool CMipmapTileLevels<TSource, TLevel, N, Rounding>::BuildTiles() {
  if (source_ == nullptr) return false;
  // A level that keeps its size keeps its tiles too: the rebuild below
  // writes every pixel of each tile it keeps and frees the rest, so the
  // levels come out as from empty ones, without fresh memory per rebuild.
  bool sized = true;
  for (int k = 1; k <= N; ++k) {
    TLevel& level = *levels_[static_cast<std::size_t>(k - 1)];
    const int w = MipmapLevelSide(source_->GetWidth(), k, Rounding);
    const int h = MipmapLevelSide(source_->GetHeight(), k, Rounding);
    if (level.GetWidth() != w || level.GetHeight() != h) {
      KeepTilesOf(k);
      sized = level.Resize(w, h) && sized;
    }
  }
  if (!sized) {
    spare_.clear();
    return false;
  }
  // Levels 1 .. last go tile by tile: a level whose upper level is at least
  // one whole tile (the first coverage level of a 1-bit source always).
  // Upper levels only shrink, so these are the first ones.
  int last = 0;
  for (int k = 1; k <= N; ++k) {
    const bool tileWise = k == 1 ? !std::is_same_v<TSource, TLevel> ||
                                       (source_->GetWidth() >= 128 && source_->GetHeight() >= 128)
                                 : GetLevel(k - 1)->GetWidth() >= 128 && GetLevel(k - 1)->GetHeight() >= 128;
    if (!tileWise) break;
    last = k;
  }
  // Every tile once, each after the four above it: the roots are the tiles
  // of the last level and those of an earlier one that no tile below covers
  // (a level rounded down can be less than half the one above).
  bool ok = true;
  for (int k = 1; k <= last; ++k) {
    const TLevel& level = *GetLevel(k);
    for (int ty = 0; ty < level.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < level.GetTilesAcross(); ++tx) {
        const bool covered = k < last && tx / 2 < GetLevel(k + 1)->GetTilesAcross() &&
                             ty / 2 < GetLevel(k + 1)->GetTilesDown();
        if (!covered) ok = BuildTileTree(k, tx, ty) && ok;
      }
    }
  }
  for (int k = last + 1; k <= N; ++k) {
    if (k == 1) internal::ReduceHalfLevel(*levels_[0], *source_, &spare_);
    else internal::ReduceHalfLevel(*GetLevel(k), *GetLevel(k - 1), &spare_);
  }
  spare_.clear();
  return ok;
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
bool CMipmapTileLevels<TSource, TLevel, N, Rounding>::BuildTileTree(int k, int tx, int ty) {
  bool ok = true;
  if (k > 1) {
    const TLevel& upper = *GetLevel(k - 1);
    for (int i = 0; i < 4; ++i) {
      const int ux = 2 * tx + (i & 1);
      const int uy = 2 * ty + (i >> 1);
      if (ux < upper.GetTilesAcross() && uy < upper.GetTilesDown()) ok = BuildTileTree(k - 1, ux, uy) && ok;
    }
  }
  if (k == 1) return internal::RebuildQuadrantTile(*levels_[0], *source_, tx, ty, &spare_) && ok;
  return internal::RebuildQuadrantTile(*GetLevel(k), *GetLevel(k - 1), tx, ty, &spare_) && ok;
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
bool CMipmapTileLevels<TSource, TLevel, N, Rounding>::RebuildTile(int level, int tx, int ty) {
  if (level < 1 || level > N || source_ == nullptr) return false;
  if (level == 1) return internal::RebuildQuadrantTile(*levels_[0], *source_, tx, ty);
  return internal::RebuildQuadrantTile(*GetLevel(level), *GetLevel(level - 1), tx, ty);
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
void CMipmapTileLevels<TSource, TLevel, N, Rounding>::ReduceLevel(TLevel* dst, const TLevel* src) {
  ReduceHalfOf(dst, src);
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
void CMipmapTileLevels<TSource, TLevel, N, Rounding>::ReduceBaseLevel(TLevel* dst, const TSource* src) {
  ReduceHalfOf(dst, src);
}

template class CMipmapTileLevels<CImageTile32, CImageTile32, 7, TMipmapRounding::Up>;
template class CMipmapTileLevels<CImageTile8, CImageTile8, 7, TMipmapRounding::Up>;
template class CMipmapTileLevels<CImageTile1, CImageTile8, 7, TMipmapRounding::Up>;
template class CMipmapTileLevels<CImageTile32, CImageTile32, 7, TMipmapRounding::Down>;
template class CMipmapTileLevels<CImageTile8, CImageTile8, 7, TMipmapRounding::Down>;

}  // namespace tesk
