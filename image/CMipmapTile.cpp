// Tiled mipmaps: sizing, the level-wise and the tile-wise rebuild,
// instantiated for the layer mipmaps and the loop mipmaps.
#include "image/CMipmapTile.h"

#include "image/ReduceHalf.h"
#include "image/internal/ReduceQuadrant.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace tesk {
namespace {

void ReduceHalfOf(CLevelTile32* dst, const CImageTile32* src) { ReduceHalf32(dst, src); }
void ReduceHalfOf(CLevelTile32* dst, const CLevelTile32* src) { ReduceHalf32(dst, src); }
void ReduceHalfOf(CImageTile32* dst, const CImageTile32* src) {
  if (dst != nullptr && src != nullptr) internal::ReduceHalfLevel(*dst, *src, nullptr);
}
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
  // one whole tile of its own (the first coverage level of a 1-bit source
  // always). Upper levels only shrink, so these are the first ones.
  int last = 0;
  for (int k = 1; k <= N; ++k) {
    constexpr int kSourceEdge = TSource::kEdge, kLevelEdge = TLevel::kEdge;
    const bool tileWise = k == 1 ? std::is_same_v<TSource, CImageTile1> ||
                                       (source_->GetWidth() >= kSourceEdge && source_->GetHeight() >= kSourceEdge)
                                 : GetLevel(k - 1)->GetWidth() >= kLevelEdge &&
                                       GetLevel(k - 1)->GetHeight() >= kLevelEdge;
    if (!tileWise) break;
    last = k;
  }
  // Every group once, each after the four above it: the roots are the groups
  // of the last level and those of an earlier one that no group below covers
  // (a level rounded down can be less than half the one above).
  bool ok = true;
  for (int k = 1; k <= last; ++k) {
    for (int gy = 0; gy < GroupsDown(k); ++gy) {
      for (int gx = 0; gx < GroupsAcross(k); ++gx) {
        const bool covered = k < last && gx / 2 < GroupsAcross(k + 1) && gy / 2 < GroupsDown(k + 1);
        if (!covered) ok = BuildTileTree(k, gx, gy) && ok;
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
bool CMipmapTileLevels<TSource, TLevel, N, Rounding>::BuildTileTree(int k, int gx, int gy) {
  bool ok = true;
  if (k > 1) {
    for (int i = 0; i < 4; ++i) {
      const int ux = 2 * gx + (i & 1);
      const int uy = 2 * gy + (i >> 1);
      if (ux < GroupsAcross(k - 1) && uy < GroupsDown(k - 1)) ok = BuildTileTree(k - 1, ux, uy) && ok;
    }
  }
  TLevel& level = *levels_[static_cast<std::size_t>(k - 1)];
  for (int ty = gy * kGroup; ty < std::min((gy + 1) * kGroup, level.GetTilesDown()); ++ty) {
    for (int tx = gx * kGroup; tx < std::min((gx + 1) * kGroup, level.GetTilesAcross()); ++tx) {
      ok = (k == 1 ? internal::RebuildHalfTile(level, *source_, tx, ty, &spare_)
                   : internal::RebuildHalfTile(level, *GetLevel(k - 1), tx, ty, &spare_)) &&
           ok;
    }
  }
  return ok;
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
bool CMipmapTileLevels<TSource, TLevel, N, Rounding>::RebuildTile(int level, int tx, int ty) {
  if (level < 1 || level > N || source_ == nullptr) return false;
  if (level == 1) return internal::RebuildHalfTile(*levels_[0], *source_, tx, ty);
  return internal::RebuildHalfTile(*GetLevel(level), *GetLevel(level - 1), tx, ty);
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
void CMipmapTileLevels<TSource, TLevel, N, Rounding>::ReduceLevel(TLevel* dst, const TLevel* src) {
  ReduceHalfOf(dst, src);
}

template <class TSource, class TLevel, int N, TMipmapRounding Rounding>
void CMipmapTileLevels<TSource, TLevel, N, Rounding>::ReduceBaseLevel(TLevel* dst, const TSource* src) {
  ReduceHalfOf(dst, src);
}

template class CMipmapTileLevels<CImageTile32, CLevelTile32, 7, TMipmapRounding::Up>;
template class CMipmapTileLevels<CImageTile8, CImageTile8, 7, TMipmapRounding::Up>;
template class CMipmapTileLevels<CImageTile1, CImageTile8, 7, TMipmapRounding::Up>;
template class CMipmapTileLevels<CImageTile32, CImageTile32, 7, TMipmapRounding::Down>;
template class CMipmapTileLevels<CImageTile8, CImageTile8, 7, TMipmapRounding::Down>;

}  // namespace tesk
