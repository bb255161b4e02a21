// CTilePacker: a compressed copy of a rectangle of one tiled image, held as a
// stream of 128 x 128 tiles for the undo history. The stream never leaves the
// process that wrote it. Window-message thread only; a Pack with many tiles to
// compress runs them on a few threads of its own, finished before it returns.
//
// Stream (little-endian u32 words, entries padded to multiples of 4 bytes):
//   tile count, then per tile of the rectangle, rows top to bottom:
//   tile x, tile y, marker
//     128       absent tile
//     255       uniform tile: 1 value byte (1- and 8-bit) or the pixel word
//     0, 1, 2   size word, then the tile buffer raw, deflated, or LZ4-packed
//               (a tile that fails to compress is stored raw, marker 0)
#pragma once

#include "image/CImageTile.h"

#include <cstdint>
#include <memory>
#include <span>

namespace tesk {

class CPackedStream;

// Pack modes: how a tile that is not uniform is stored.
inline constexpr int kPackRaw = 0;
inline constexpr int kPackZlib = 1;
inline constexpr int kPackLz4 = 2;
inline constexpr int kDefaultPackMode = kPackLz4;

template <class TTile>
class CTilePacker {
public:
  explicit CTilePacker(int packMode = kDefaultPackMode);
  ~CTilePacker();
  CTilePacker(const CTilePacker&) = delete;
  CTilePacker& operator=(const CTilePacker&) = delete;

  // Replaces the stream with the tiles that the pixel rectangle (x, y, w, h)
  // touches, absent ones included.
  void Pack(const TTile& source, int x, int y, int w, int h);
  // Pack over the rectangle of whole tiles that covers the source's present
  // tiles (an empty one without tiles): a whole layer or mask.
  void PackAllocated(const TTile& source);
  // Writes the packed tiles back at their positions; target must have the
  // grid of the packed image. Does nothing before Pack; may run any number
  // of times. An entry outside the target's grid, a size word beyond the
  // tile's room or the stream's end, or data that does not decode stops it:
  // tiles written before stay, that tile is left as it was, and the result
  // is false. True when every entry was applied (and before Pack).
  bool Unpack(TTile& target) const;

  bool IsPacked() const { return packed_; }
  int GetPackMode() const { return packMode_; }
  // The packed bytes rounded up to the next multiple of 1,024 (at least one
  // step above them): what the undo budget counts; the stream holds no more.
  std::uint64_t GetSize() const;
  // The packed bytes. The parts that threads packed are joined into one
  // block here, on the first call after such a Pack (empty if memory is short).
  std::span<const std::uint8_t> GetBytes() const;

private:
  bool packed_ = false;
  int packMode_;
  std::unique_ptr<CPackedStream> stream_;
};

extern template class CTilePacker<CImageTile1>;
extern template class CTilePacker<CImageTile8>;
extern template class CTilePacker<CImageTile32>;

using CTilePacker1 = CTilePacker<CImageTile1>;
using CTilePacker8 = CTilePacker<CImageTile8>;
using CTilePacker32 = CTilePacker<CImageTile32>;

}  // namespace tesk
