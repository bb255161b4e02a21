// Helpers over tiled images for layers, selections and vector objects: the
// bytes that the images and their mipmaps hold, as the memory figures count
// them (one figure per allocated tile: 2,048 at 1 bit, 16,384 at 8 bits,
// 65,536 at 32 bits, 4,096 for a 32-bit level's smaller tile; 64 bits, so
// that many full layers do not wrap), and
// copies of images and mipmap levels that also take an image never sized,
// and the area the present tiles cover.
#pragma once

#include "image/CImageTile.h"
#include "image/NRECT.h"

#include <cstdint>

namespace tesk {

inline std::uint64_t TileBytes(const CImageTile32& image) {
  return static_cast<std::uint64_t>(image.CountTiles()) * 65536u;
}
inline std::uint64_t TileBytes(const CImageTile8& image) {
  return static_cast<std::uint64_t>(image.CountTiles()) * 16384u;
}
inline std::uint64_t TileBytes(const CLevelTile32& image) {
  return static_cast<std::uint64_t>(image.CountTiles()) * 4096u;
}
inline std::uint64_t TileBytes(const CImageTile1& image) {
  return static_cast<std::uint64_t>(image.CountTiles()) * 2048u;
}

template <class TMipmap>
std::uint64_t MipmapBytes(const TMipmap& mipmap) {
  std::uint64_t bytes = 0;
  for (int k = 1; k <= TMipmap::kLevels; ++k) bytes += TileBytes(*mipmap.GetLevel(k));
  return bytes;
}

// dst becomes a copy of src; a source never sized leaves dst without tiles.
// False when memory is short (dst then has no tiles).
template <class TTiles>
bool CopyTiles(TTiles& dst, const TTiles& src) {
  if (src.GetWidth() < 1 || src.GetHeight() < 1) {
    dst.Clear();
    return true;
  }
  return dst.Assign(src);
}

// Each reduced level of dst becomes a copy of the same level of src.
template <class TMipmap>
bool CopyLevels(TMipmap& dst, const TMipmap& src) {
  bool ok = true;
  for (int k = 1; k <= TMipmap::kLevels; ++k) ok = CopyTiles(*dst.GetLevel(k), *src.GetLevel(k)) && ok;
  return ok;
}

// The union of the 128 x 128 squares of the image's present tiles; empty
// without tiles. (GetTileBounds unites the squares' corner points, one pixel
// more each way.)
template <class TTiles>
NRECT TileSquares(const TTiles& image) {
  const NRECT points = image.GetTileBounds();
  if (points.width <= 1 || points.height <= 1) return NRECT();
  return NRECT(points.x, points.y, points.width - 1, points.height - 1);
}

// The centre of the first present tile, scanning the grid row by row, left
// to right; false, (0, 0), without tiles.
template <class TTiles>
bool FirstTileCentre(const TTiles& image, int& x, int& y) {
  x = y = 0;
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      if (image.GetTile(tx, ty) == nullptr) continue;
      x = tx * 128 + 64;
      y = ty * 128 + 64;
      return true;
    }
  }
  return false;
}

}  // namespace tesk
