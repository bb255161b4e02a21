// The tile walk of the per-pixel filters: which tiles of a TFilterArea are
// processed and in what order, the three mask paths, and the progress told
// per processed tile. Written once for every colour kernel; a kernel only
// says how it changes one tile row and how it mixes a changed pixel by a
// mask value.
//
// A kernel K over pixels P (std::uint32_t or std::uint8_t) provides
//   void Apply(P* row) const   the kFilterEdge pixels of a row at full strength;
//   static P Mix(P old, P changed, unsigned m)   the pixel at mask strength
//                              m, 1 .. 255, where m = 255 gives changed;
// and may provide
//   void ApplyTo(const P* row, P* changed) const   the same into another
//                              row, for the mask paths, where it is faster
//                              than a copy changed in place.
// Rows are fixed at 128 pixels so that the compiler vectorises the loops
// that allow it (the mask mix, the table loops' stores).
#pragma once

#include "core/MessageBox.h"
#include "image/CImageTile.h"
#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "image/internal/TileSpans.h"

#include <algorithm>
#include <cstdint>

namespace tesk::internal {

inline constexpr int kFilterEdge = 128;

// The mask values under pixels (x, y) .. (x + 127, y) of the mask image: 0
// outside it and in absent tiles.
inline void ReadMaskRow(const CImageTile8& mask, std::int64_t x, std::int64_t y, std::uint8_t* out) {
  ReadTileSpan(mask, x, y, kFilterEdge, out);
}

// One row under a mask row: untouched where the mask is all 0, at full
// strength where it is all 255, else changed in a copy and mixed back.
template <class K, class P>
void MaskedFilterRow(const K& kernel, P* __restrict row, const std::uint8_t* __restrict mask) {
  unsigned any = 0, all = 255;
  for (int i = 0; i < kFilterEdge; ++i) {
    any |= mask[i];
    all &= mask[i];
  }
  if (any == 0) return;
  if (all == 255) {
    kernel.Apply(row);
    return;
  }
  alignas(64) P changed[kFilterEdge];
  if constexpr (requires { kernel.ApplyTo(row, changed); }) {
    kernel.ApplyTo(row, changed);
  } else {
    std::copy_n(row, kFilterEdge, changed);
    kernel.Apply(changed);
  }
  for (int i = 0; i < kFilterEdge; ++i) {
    const P old = row[i];
    row[i] = mask[i] == 0 ? old : K::Mix(old, changed[i], mask[i]);
  }
}

// Visits the tiles of RectToTileRange(area.area) row by row inside the grid
// and runs the kernel over every row of each processed tile: at 32 bits the
// present tiles, at 8 bits every position, an absent tile made only when
// fillsEmpty (the kernel turns 0 into something else; otherwise it would stay
// 0 and be freed again). With a mask at offset (0, 0) a tile whose mask tile
// is absent is left alone. Progress, before each processed tile: the
// positions of the range counted before it over all of them, in percent.
// At 8 bits the image's all-zero tiles are freed at the end.
template <class TTiled, class K>
void WalkFilterTiles(const TFilterArea& area, TTiled& image, const K& kernel, bool fillsEmpty = false) {
  static_assert(TTiled::kEdge == kFilterEdge);
  int tileX = 0, tileY = 0, across = 0, down = 0;
  RectToTileRange(area.area, tileX, tileY, across, down);
  const double positions = static_cast<double>(across) * down;
  const CImageTile8* mask = area.mask;
  const bool aligned = mask != nullptr && area.offsetX == 0 && area.offsetY == 0;
  alignas(64) std::uint8_t maskRow[kFilterEdge];
  const int j0 = std::max(0, -tileY), j1 = std::min(down, image.GetTilesDown() - tileY);
  const int i0 = std::max(0, -tileX), i1 = std::min(across, image.GetTilesAcross() - tileX);
  for (int j = j0; j < j1; ++j) {
    for (int i = i0; i < i1; ++i) {
      const int tx = tileX + i, ty = tileY + j;
      auto* tile = image.GetTile(tx, ty);
      if (tile == nullptr && !TTiled::kIs8) continue;
      ReportProgressPercent(area.progress, (static_cast<double>(j) * across + i) / positions * 100.0);
      const CImage8* maskTile = aligned ? mask->GetTile(tx, ty) : nullptr;
      if (aligned && maskTile == nullptr) continue;
      if (tile == nullptr) {
        if (!fillsEmpty) continue;
        tile = image.GetOrCreateTile(tx, ty);
        if (tile == nullptr) continue;
      }
      auto* pixels = tile->Pixels().data();
      for (int y = 0; y < kFilterEdge; ++y) {
        auto* row = pixels + y * kFilterEdge;
        if (mask == nullptr) {
          kernel.Apply(row);
        } else if (aligned) {
          MaskedFilterRow(kernel, row, maskTile->Pixels().data() + y * kFilterEdge);
        } else {
          ReadMaskRow(*mask, std::int64_t{tx} * kFilterEdge + area.offsetX,
                      std::int64_t{ty} * kFilterEdge + y + area.offsetY, maskRow);
          MaskedFilterRow(kernel, row, maskRow);
        }
      }
    }
  }
  if constexpr (TTiled::kIs8) image.FreeEmptyTiles();
}

}  // namespace tesk::internal
