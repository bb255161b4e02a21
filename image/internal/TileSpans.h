// Spans of one row of a tiled image copied out and in, tile segment by tile
// segment: the row reads of the filter kernels and their writes back.
#pragma once

#include "image/CImageTile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tesk::internal {

// Pixels (x, y) .. (x + n - 1, y) into out: 0 outside the image and in
// absent tiles.
template <class TTiles, class TPixel>
void ReadTileSpan(const TTiles& image, std::int64_t x, std::int64_t y, int n, TPixel* out) {
  static_assert(sizeof(TPixel) * 8 == (TTiles::kIs32 ? 32 : 8));
  if (y < 0 || y >= image.GetHeight()) {
    std::fill_n(out, n, TPixel{});
    return;
  }
  constexpr int kEdge = TTiles::kEdge;
  const std::int64_t from = std::clamp<std::int64_t>(x, 0, image.GetWidth());
  const std::int64_t to = std::clamp<std::int64_t>(x + n, from, image.GetWidth());
  std::fill(out, out + (from - x), TPixel{});
  std::fill(out + (to - x), out + n, TPixel{});
  const int ty = static_cast<int>(y / kEdge);
  const std::size_t rowStart = static_cast<std::size_t>(y % kEdge) * kEdge;
  for (std::int64_t at = from; at < to;) {
    const int tx = static_cast<int>(at / kEdge);
    const std::int64_t end = std::min<std::int64_t>(to, std::int64_t{tx + 1} * kEdge);
    TPixel* segment = out + (at - x);
    if (const auto* tile = image.GetTile(tx, ty)) {
      std::memcpy(segment, tile->Pixels().data() + rowStart + at % kEdge, static_cast<std::size_t>(end - at) * sizeof(TPixel));
    } else {
      std::fill(segment, segment + (end - at), TPixel{});
    }
    at = end;
  }
}

// in[0 .. n - 1] into pixels (x, y) .. (x + n - 1, y), inside the image: a
// part of a segment that is all 0 leaves an absent tile absent.
template <class TTiles, class TPixel>
void WriteTileSpan(TTiles& image, int x, int y, int n, const TPixel* in) {
  static_assert(sizeof(TPixel) * 8 == (TTiles::kIs32 ? 32 : 8));
  if (y < 0 || y >= image.GetHeight()) return;
  constexpr int kEdge = TTiles::kEdge;
  const int to = static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + n, image.GetWidth()));
  const int ty = y / kEdge;
  const std::size_t rowStart = static_cast<std::size_t>(y % kEdge) * kEdge;
  for (int at = std::max(x, 0); at < to;) {
    const int tx = at / kEdge;
    const int end = std::min(to, (tx + 1) * kEdge);
    const TPixel* from = in + (at - x);
    auto* tile = image.GetTile(tx, ty);
    if (tile == nullptr && std::any_of(from, from + (end - at), [](TPixel p) { return p != 0; })) {
      tile = image.GetOrCreateTile(tx, ty);
    }
    if (tile != nullptr) {
      std::memcpy(tile->Pixels().data() + rowStart + at % kEdge, from, static_cast<std::size_t>(end - at) * sizeof(TPixel));
    }
    at = end;
  }
}

}  // namespace tesk::internal
