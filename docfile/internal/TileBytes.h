// A plain image's pixels (a tile's, a block's, a thumbnail's) as the bytes
// the files carry, in the image's own memory form.
#pragma once

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tesk::internal {

inline std::span<std::uint8_t> PixelBytes(CImage32& image) {
  const auto pixels = image.Pixels();
  return {reinterpret_cast<std::uint8_t*>(pixels.data()), pixels.size_bytes()};
}
inline std::span<const std::uint8_t> PixelBytes(const CImage32& image) {
  const auto pixels = image.Pixels();
  return {reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size_bytes()};
}
inline std::span<std::uint8_t> PixelBytes(CImage8& image) { return image.Pixels(); }
inline std::span<const std::uint8_t> PixelBytes(const CImage8& image) { return image.Pixels(); }
inline std::span<std::uint8_t> PixelBytes(CImage1& image) { return image.Bits(); }
inline std::span<const std::uint8_t> PixelBytes(const CImage1& image) { return image.Bits(); }

// The bytes of one whole tile of a tiled image: 65,536, 16,384 or 2,048.
template <class TTiles>
constexpr std::size_t kTilePixelBytes = std::size_t{TTiles::kSegmentBytes} * TTiles::kEdge;

}  // namespace tesk::internal
