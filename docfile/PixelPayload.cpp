// The tile, row and thumbnail payloads, written once as templates over the
// tiled image of each depth.
#include "docfile/PixelPayload.h"

#include "core/ByteAllocation.h"
#include "core/CBitStream.h"
#include "core/Compression.h"
#include "docfile/internal/TileBytes.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"
#include "image/TileRowBlocks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace tesk {
namespace {

// Packs tiled images into byte payloads and unpacks them in place. A tile payload is a tile count,
// then, unless that is zero, the tile size word and one record per existing tile: a four-word
// head, the compressed pixels and padding to a multiple of four. WriteTiles and ReadTiles hold
// this layout for all three depths and must change together. Row payloads are passed on to the
// shared image row code, and thumbnails are plain pixel copies.
constexpr std::uint32_t kTileSizeWord = 128;
constexpr std::size_t kRecordHeadBytes = 16;

using internal::kTilePixelBytes;
using internal::PixelBytes;

// Puts the word together low byte first, whatever the host's byte order or the data's alignment.
// There is no bounds check: callers make sure four bytes remain at the offset. Widening before the
// shift keeps a top byte of 0x80 or more out of a signed int's sign bit.
std::uint32_t WordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
         std::uint32_t{bytes[at + 3]} << 24;
}

template <class TTiles>
bool WriteTiles(const TTiles& image, CBitStream& stream) {
  // Padding is counted from here, so the payload keeps its own alignment even if the stream
  // already holds other bytes.
  const std::int64_t start = stream.GetBytePos();
  const int count = image.CountTiles();
  if (!stream.WriteU32(static_cast<std::uint32_t>(count))) return false;
  // An image without tiles ends after the count, with no tile size word; ReadTiles stops at the
  // same point.
  if (count == 0) return true;
  if (!stream.WriteU32(kTileSizeWord)) return false;
  // Twice the raw tile: more than deflate can ever need for one tile.
  constexpr std::size_t kScratchBytes = 2 * kTilePixelBytes<TTiles>;
  const TByteBlock scratch = AllocateBytes(kScratchBytes, false);
  // A failed compression is remembered, not returned at once: the walk goes on and the payload
  // keeps as many records as its count says. Only a failed stream write stops it early.
  bool compressed = scratch != nullptr;
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      const auto* tile = image.GetTile(tx, ty);
      if (!tile) continue;
      std::size_t n = 0;
      if (!scratch || !ZlibCompress(PixelBytes(*tile), {scratch.get(), kScratchBytes}, n)) {
        // The failed tile still gets a record, with length 0 and no data.
        n = 0;
        compressed = false;
      }
      const std::array<std::uint32_t, 4> head{static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), 0,
                                              static_cast<std::uint32_t>(n)};
      for (const std::uint32_t word : head) {
        if (!stream.WriteU32(word)) return false;
      }
      if (!stream.WriteBytes({scratch.get(), n})) return false;
      static constexpr std::array<std::uint8_t, 3> kPad{};
      // For a first record of 5 compressed bytes the position is 8 + 16 + 5 = 29, so 3 bytes of
      // padding bring it to 32. The outer remainder turns a pad of 4 into 0 when the position is
      // already aligned.
      const auto pad = static_cast<std::size_t>((4 - (stream.GetBytePos() - start) % 4) % 4);
      if (!stream.WriteBytes(std::span(kPad).first(pad))) return false;
    }
  }
  return compressed;
}

// Tiles without a record keep what the image held before. On false, the tiles read before the
// fault stay in the image, and tileRead has already been called for them.
template <class TTiles, class TTileRead>
bool ReadTiles(TTiles& image, std::span<const std::uint8_t> bytes, TTileRead tileRead) {
  if (bytes.empty()) return true;
  if (bytes.size() < 4) return false;
  const std::uint32_t count = WordAt(bytes, 0);
  if (count == 0) return true;
  if (bytes.size() < 8 || WordAt(bytes, 4) != kTileSizeWord) return false;
  const auto across = static_cast<std::uint32_t>(image.GetTilesAcross());
  const auto down = static_cast<std::uint32_t>(image.GetTilesDown());
  std::size_t at = 8;
  // Every record takes at least 16 bytes, so the loop ends with the bytes
  // whatever count claims.
  for (std::uint32_t i = 0; i < count; ++i) {
    // The subtraction cannot wrap: at starts at 8 with at least 8 bytes present, and grows only by
    // lengths already checked against the rest.
    if (bytes.size() - at < kRecordHeadBytes) return false;
    const std::uint32_t tx = WordAt(bytes, at);
    const std::uint32_t ty = WordAt(bytes, at + 4);
    const std::uint32_t reserved = WordAt(bytes, at + 8);
    const std::uint32_t n = WordAt(bytes, at + 12);
    // In 64 bits: n of 0xFFFFFFFD and up would round to 0 in 32.
    const std::uint64_t padded = (std::uint64_t{n} + 3) & ~std::uint64_t{3};
    // The padding must be present too, even after the last record: 5 data bytes need 8 bytes
    // behind the head.
    if (padded > bytes.size() - at - kRecordHeadBytes) return false;
    // Tested before a tile is created. Being unsigned, this also refuses words that would turn
    // negative in the casts to int below.
    if (tx >= across || ty >= down) return false;
    // A new tile is cleared only where the record leaves it: past what
    // inflate wrote, or whole when nothing is inflated into it.
    bool fresh = false;
    auto* tile = image.GetOrCreateTileUncleared(static_cast<int>(tx), static_cast<int>(ty), fresh);
    if (!tile) return false;
    const std::span<std::uint8_t> pixels = PixelBytes(*tile);
    std::size_t produced = 0;
    // A record with a nonzero third word or no data is stepped over without inflating: produced
    // stays 0, so a new tile becomes all zeros and an existing one keeps its pixels.
    if (reserved == 0 && n != 0) {
      const std::span<const std::uint8_t> record = bytes.subspan(at + kRecordHeadBytes, n);
      if (!ZlibDecompress(record, pixels, produced)) {
        // A damaged record leaves what inflate wrote over zeros, as into a
        // cleared tile: the same bytes again, inflate being deterministic.
        if (fresh) {
          std::memset(pixels.data(), 0, pixels.size());
          ZlibDecompress(record, pixels, produced);
        }
        return false;
      }
    }
    // Inflate may give fewer bytes than the tile holds. If it gave 100, a new tile is zeroed from
    // byte 100 on, while an existing tile keeps its old bytes there.
    if (fresh) std::memset(pixels.data() + produced, 0, pixels.size() - produced);
    tileRead(static_cast<int>(tx), static_cast<int>(ty), fresh, *tile);
    at += kRecordHeadBytes + static_cast<std::size_t>(padded);
  }
  return true;
}

}  // namespace

// A layer's row payload is the row block of an image object; its rows past
// the layer are passed over.
std::int64_t RowPayloadPixelBytes32(int width) { return ImageRowBytes32(width); }
std::int64_t RowPayloadPixelBytes8(int width) { return ImageRowBytes8(width); }
std::int64_t RowPayloadPixelBytes1(int width) { return ImageRowBytes1(width); }

bool WriteRowPayload32(const CImageTile32& image, CBitStream& stream) { return WriteImageRowsBlock32(image, stream); }
bool WriteRowPayload8(const CImageTile8& image, CBitStream& stream) { return WriteImageRowsBlock8(image, stream); }
bool WriteRowPayload1(const CImageTile1& image, CBitStream& stream) { return WriteImageRowsBlock1(image, stream); }

bool WriteTilePayload32(const CImageTile32& image, CBitStream& stream) { return WriteTiles(image, stream); }
bool WriteTilePayload8(const CImageTile8& image, CBitStream& stream) { return WriteTiles(image, stream); }
bool WriteTilePayload1(const CImageTile1& image, CBitStream& stream) { return WriteTiles(image, stream); }

bool ReadRowPayload32(CImageTile32& image, std::span<const std::uint8_t> bytes) {
  return ReadImageRowsBlock32(image, bytes.data(), bytes.size(), TRowsOutside::kPassOver);
}
bool ReadRowPayload8(CImageTile8& image, std::span<const std::uint8_t> bytes) {
  return ReadImageRowsBlock8(image, bytes.data(), bytes.size(), TRowsOutside::kPassOver);
}
bool ReadRowPayload1(CImageTile1& image, std::span<const std::uint8_t> bytes) {
  return ReadImageRowsBlock1(image, bytes.data(), bytes.size(), TRowsOutside::kPassOver);
}

namespace {
// The generic tile parameter lets this one object serve the tile types of all three depths.
constexpr auto kNoTileRead = [](int, int, bool, const auto&) {};
}  // namespace

bool ReadTilePayload32(CImageTile32& image, std::span<const std::uint8_t> bytes) {
  return ReadTiles(image, bytes, kNoTileRead);
}
bool ReadTilePayload8(CImageTile8& image, std::span<const std::uint8_t> bytes) {
  return ReadTiles(image, bytes, kNoTileRead);
}
bool ReadTilePayload1(CImageTile1& image, std::span<const std::uint8_t> bytes) {
  return ReadTiles(image, bytes, kNoTileRead);
}
bool ReadTilePayload32(CImageTile32& image, std::span<const std::uint8_t> bytes, const TTileRead32& tileRead) {
  // An empty callback is accepted, and the tiles are then read without notice.
  return ReadTiles(image, bytes, [&tileRead](int tx, int ty, bool fresh, const CImage32& tile) {
    if (tileRead) tileRead(tx, ty, fresh, tile);
  });
}

TImageSize ThumbnailSize(int canvasWidth, int canvasHeight) {
  NRECT fit;
  FitAspectRect(kThumbnailSide, kThumbnailSide, canvasWidth, canvasHeight, fit);
  // The lower bound keeps a very long, narrow canvas from giving a side of 0, which
  // ReadThumbnailPayload would refuse.
  return TImageSize{std::clamp(fit.width, 1, kThumbnailSide), std::clamp(fit.height, 1, kThumbnailSide)};
}

// The size is not stored in the payload, so the reader has to be given the width and height
// separately.
bool WriteThumbnailPayload(const CImage32& thumbnail, CBitStream& stream) {
  return stream.WriteBytes(PixelBytes(thumbnail));
}

bool ReadThumbnailPayload(CImage32& thumbnail, int width, int height, std::span<const std::uint8_t> bytes) {
  if (width < 1 || width > kThumbnailSide || height < 1 || height > kThumbnailSide) return false;
  const auto need = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  // A 10 by 5 thumbnail needs 200 bytes; extra bytes are ignored. The length is tested before
  // Resize, so a payload that is too short leaves the thumbnail as it was.
  if (bytes.size() < need || !thumbnail.Resize(width, height)) return false;
  std::memcpy(PixelBytes(thumbnail).data(), bytes.data(), need);
  return true;
}

}  // namespace tesk
