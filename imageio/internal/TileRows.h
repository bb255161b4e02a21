// Whole rows of a tiled image through its own row buffer: the writers read
// a row there (zeros for absent tiles) and the readers build one there and
// store it, so that segments left all zero allocate no tile. Also the
// writers' blend of a row over white.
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

// 32-bit pixels blended by Blend over opaque white at full opacity, three
// bytes each: blue, green, red when kBgr, else red, green, blue.
template <void (*Blend)(std::uint32_t*, const std::uint32_t*, std::uint8_t), bool kBgr>
void BlendRowOverWhite(const std::uint32_t* pixels, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, out += 3) {
    std::uint32_t white = 0xFFFFFFFFu;
    Blend(&white, &pixels[x], 255);
    out[kBgr ? 0 : 2] = static_cast<std::uint8_t>(white);
    out[1] = static_cast<std::uint8_t>(white >> 8);
    out[kBgr ? 2 : 0] = static_cast<std::uint8_t>(white >> 16);
  }
}

}  // namespace tesk::imageio
