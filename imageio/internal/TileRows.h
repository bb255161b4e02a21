// Whole rows of a tiled image through its own row buffer: the writers read
// a row there (zeros for absent tiles) and the readers build one there and
// store it, so that segments left all zero allocate no tile.
#pragma once

#include "image/CImageTile.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace tesk::imageio {

// Row y (inside the image) in the image's row buffer; the buffer holds whole
// tile segments, so bytes past the last pixel belong to no pixel.
template <class TTiles>
const std::uint8_t* FetchTileRow(const TTiles& image, int y) {
  const std::span<std::uint8_t> buffer = image.GetRowBuffer();
  image.GetRow(buffer, 0, y, image.GetWidth());
  return buffer.data();
}

// The row buffer cleared, for a reader to fill.
template <class TTiles>
std::uint8_t* ClearedTileRow(TTiles& image) {
  const std::span<std::uint8_t> buffer = image.GetRowBuffer();
  std::memset(buffer.data(), 0, buffer.size());
  return buffer.data();
}

template <class TTiles>
void StoreTileRow(TTiles& image, int y) {
  image.SetRow(image.GetRowBuffer(), 0, y, image.GetWidth());
}

}  // namespace tesk::imageio
