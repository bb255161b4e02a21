// The tile packer's stream as it was first written, step by step through a
// byte vector and a bit stream growing by 1,024-byte steps: the reference the
// packer's differential tests compare its bytes and counted size with.
#pragma once

#include "core/CBitStream.h"
#include "core/Compression.h"
#include "engine/CTilePacker.h"
#include "tests/image/TileBytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace tesk::testing {

// Builds a tile stream for the part of an image that a pixel rectangle touches, and returns its
// bytes with the capacity of the bit stream they went through. ReferencePack turns the rectangle
// into a clipped tile range, writes the tile count, then one word-aligned entry per tile in row
// order: column, row, a code and the data that code needs. The finished vector goes into the bit
// stream in one write, and the result is filled only if that write succeeds.
struct TReferencePack {
  bool packed = false;
  std::vector<std::uint8_t> bytes;
  std::uint64_t size = 0;  // the bit stream's capacity
};

namespace reference {

// Low byte first whatever the host's byte order: 0x11223344 is stored as 44 33 22 11.
inline void Word(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
inline void Pad(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}
// Rounds down below zero too, where plain division would round towards it: -1 gives -1 and -129
// gives -2. Negating argument and result rounds up instead.
inline std::int64_t Floor128(std::int64_t v) { return v >= 0 ? v / 128 : -((-v + 127) / 128); }

using testing::TileRawBytes;

}  // namespace reference

template <class TTile>
TReferencePack ReferencePack(const TTile& source, int x, int y, int w, int h, int mode) {
  using namespace reference;
  constexpr std::size_t kRaw = static_cast<std::size_t>(TTile::kSegmentBytes) * 128;
  std::int64_t tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
  if (w > 0 && h > 0) {
    tx0 = std::max<std::int64_t>(Floor128(x), 0);
    ty0 = std::max<std::int64_t>(Floor128(y), 0);
    // The end tile is exclusive and rounded up: x = 100 with w = 60 ends at pixel 160, so tiles 0
    // and 1 are taken.
    tx1 = std::min<std::int64_t>(-Floor128(-(static_cast<std::int64_t>(x) + w)), source.GetTilesAcross());
    ty1 = std::min<std::int64_t>(-Floor128(-(static_cast<std::int64_t>(y) + h)), source.GetTilesDown());
  }
  // A rectangle wholly off the image leaves the end before the start; without the clamp the count
  // would be negative.
  const std::int64_t nx = std::max<std::int64_t>(tx1 - tx0, 0);
  const std::int64_t ny = std::max<std::int64_t>(ty1 - ty0, 0);
  std::vector<std::uint8_t> out;
  Word(out, static_cast<std::uint32_t>(nx * ny));
  std::vector<std::uint8_t> packed(2 * kRaw);
  for (std::int64_t ty = ty0; ty < ty0 + ny; ++ty) {
    for (std::int64_t tx = tx0; tx < tx0 + nx; ++tx) {
      Word(out, static_cast<std::uint32_t>(tx));
      Word(out, static_cast<std::uint32_t>(ty));
      const auto* tile = source.GetTile(static_cast<int>(tx), static_cast<int>(ty));
      if (tile == nullptr) {
        Word(out, 128);
        continue;
      }
      if constexpr (TTile::kIs32) {
        std::uint32_t v = 0;
        if (tile->IsUniform(v)) {
          Word(out, 255);
          Word(out, v);
          continue;
        }
      } else if constexpr (TTile::kIs8) {
        std::uint8_t v = 0;
        if (tile->IsUniform(v)) {
          Word(out, 255);
          out.push_back(v);
          Pad(out);
          continue;
        }
      } else {
        bool bit = false;
        if (tile->IsUniform(bit)) {
          Word(out, 255);
          out.push_back(bit ? 1 : 0);
          Pad(out);
          continue;
        }
      }
      const std::span<const std::uint8_t> raw = TileRawBytes(*tile);
      std::size_t produced = 0;
      bool compressed = false;
      if (mode == kPackZlib) compressed = ZlibCompress(raw, packed, produced);
      if (mode == kPackLz4) compressed = Lz4Compress(raw, packed, produced);
      const std::span<const std::uint8_t> data =
          compressed ? std::span<const std::uint8_t>(packed.data(), produced) : raw;
      // Data that was not compressed is stored raw under code 0, whatever mode was asked for.
      Word(out, compressed ? static_cast<std::uint32_t>(mode) : 0u);
      // The length leaves out the padding bytes that follow the data.
      Word(out, static_cast<std::uint32_t>(data.size()));
      out.insert(out.end(), data.begin(), data.end());
      Pad(out);
    }
  }
  CBitStream stream(1024);
  TReferencePack result;
  result.packed = stream.WriteBytes(out);
  if (!result.packed) return result;
  result.bytes.assign(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
  result.size = static_cast<std::uint64_t>(stream.GetCapacity());
  return result;
}

}  // namespace tesk::testing
