// Tiles as bytes, for tests that compare or damage tiled images byte for
// byte whatever their depth.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

namespace tesk::testing {

// A tile's pixel buffer as bytes, writable when the tile is.
template <class TImage>
auto TileRawBytes(TImage& tile) {
  using TByte = std::conditional_t<std::is_const_v<TImage>, const std::uint8_t, std::uint8_t>;
  if constexpr (requires { tile.Bits(); }) {
    return std::span<TByte>(tile.Bits());
  } else {
    const auto pixels = tile.Pixels();
    return std::span<TByte>(reinterpret_cast<TByte*>(pixels.data()), pixels.size_bytes());
  }
}

// The bytes of the tile at (tx, ty): empty where none is allocated.
template <class TTile>
std::span<const std::uint8_t> TileBytes(const TTile& image, int tx, int ty) {
  const auto* tile = image.GetTile(tx, ty);
  return tile != nullptr ? TileRawBytes(*tile) : std::span<const std::uint8_t>();
}

// The same, writable, with the tile allocated first; empty when it cannot be.
template <class TTile>
std::span<std::uint8_t> MutableTileBytes(TTile& image, int tx, int ty) {
  auto* tile = image.GetOrCreateTile(tx, ty);
  return tile != nullptr ? TileRawBytes(*tile) : std::span<std::uint8_t>();
}

}  // namespace tesk::testing
