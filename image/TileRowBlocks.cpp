// The row blocks of image objects, written once as templates over the tiled
// image of each depth.
#include "image/TileRowBlocks.h"

#include "core/CBitStream.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

namespace tesk {
namespace {

// Bytes of the y ahead of each row's pixels, 64 bits wide so that the size sums built on it are
// too.
constexpr std::int64_t kRowHead = 4;

// Bits per pixel, from the bytes of one tile-wide row segment. Multiplying by 8 before dividing
// keeps the 1-bit depth from truncating to 0.
template <class TTiles>
constexpr int kBits = TTiles::kSegmentBytes * 8 / TTiles::kEdge;

// Width 65 rounds up to 128 pixels: 512 bytes at 32 bits, 128 at 8 bits, 16 at 1 bit. A multiple
// of 64 pixels gives whole bytes at each depth.
template <class TTiles>
std::int64_t RowBytes(int width) {
  if (width < 1) return 0;
  return (std::int64_t{width} + 63) / 64 * 64 * kBits<TTiles> / 8;
}

// A 65 x 10 image at 8 bits gives 10 x (4 + 128) = 1320 bytes.
template <class TTiles>
std::int64_t MaxBlockBytes(int width, int height) {
  if (width < 1 || height < 1) return 0;
  return std::int64_t{height} * (kRowHead + RowBytes<TTiles>(width));
}

// Built byte by byte, so p needs no alignment and the result does not depend on the machine's byte
// order.
std::uint32_t LoadWord(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// The buffer from pixel `width` on becomes 0: those columns belong to no
// pixel, and the buffer's tail holds what the last row operation left.
template <class TTiles>
void ClearFromColumn(std::span<std::uint8_t> row, int width) {
  const std::int64_t bit = std::int64_t{width} * kBits<TTiles>;
  auto from = static_cast<std::size_t>(bit / 8);
  // A byte shared with valid pixels keeps its low bits. At 1 bit and width 13, byte 1 is masked
  // with 0x1F, which keeps columns 8 to 12, and clearing goes on from byte 2.
  if (bit % 8 != 0) {
    row[from] = static_cast<std::uint8_t>(row[from] & ((1u << (bit % 8)) - 1u));
    ++from;
  }
  if (from < row.size()) std::memset(row.data() + from, 0, row.size() - from);
}

// Goes through the image's row buffer and overwrites it, so pixels must not point into that
// buffer.
template <class TTiles>
bool StoreRow(TTiles& image, int y, std::span<const std::uint8_t> pixels) {
  const std::span<std::uint8_t> row = image.GetRowBuffer();
  // The unsigned comparison turns a negative y into a huge one, so one test refuses both ends.
  if (row.empty() || static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(image.GetHeight())) return false;
  const std::size_t n = std::min(pixels.size(), row.size());
  if (n != 0) std::memcpy(row.data(), pixels.data(), n);
  // A short row must not pick up what the buffer held before.
  std::memset(row.data() + n, 0, row.size() - n);
  // The given pixels may themselves carry bits past the width, in the padding up to 64 columns.
  ClearFromColumn<TTiles>(row, image.GetWidth());
  image.SetRow(row, 0, y, image.GetWidth());
  return true;
}

// Two passes over the same tile test: the first counts the rows to size the block, the second
// writes them, so the image must not change in between.
template <class TTiles>
bool WriteRows(const TTiles& image, CBitStream& out) {
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  const std::int64_t pixelBytes = RowBytes<TTiles>(width);
  std::int64_t rows = 0;
  for (int y = 0; y < height; ++y) rows += image.HasTileInSpan(0, y, width) ? 1 : 0;
  if (rows == 0) return true;
  // Reserved whole, in 64 bits, so that a block past the stream's limit is
  // refused before a byte of it is written.
  const std::int64_t total = rows * (kRowHead + pixelBytes);
  // The limit is tested first, so the cast cannot lose bits.
  if (total > std::numeric_limits<std::int32_t>::max() || !out.Reserve(static_cast<std::int32_t>(total))) {
    return false;
  }
  const std::span<std::uint8_t> row = image.GetRowBuffer();
  if (static_cast<std::int64_t>(row.size()) < pixelBytes) return false;
  const auto record = row.first(static_cast<std::size_t>(pixelBytes));
  for (int y = 0; y < height; ++y) {
    if (!image.HasTileInSpan(0, y, width)) continue;
    image.GetRow(row, 0, y, width);
    if (!out.WriteU32(static_cast<std::uint32_t>(y)) || !out.WriteBytes(record)) return false;
  }
  return true;
}

// Rows the block does not name keep their pixels. Ascending order is not checked, and of two rows
// with the same y the later one wins.
template <class TTiles>
bool ReadRows(TTiles& image, const unsigned char* data, std::size_t size, TRowsOutside outside) {
  // Tested before the data and the image, so an empty block succeeds even with null data or an
  // unsized image.
  if (size == 0) return true;
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  const std::span<std::uint8_t> row = image.GetRowBuffer();
  const std::int64_t pixelBytes = RowBytes<TTiles>(width);
  if (data == nullptr || width < 1 || height < 1 || static_cast<std::int64_t>(row.size()) < pixelBytes) return false;
  const auto recordBytes = static_cast<std::size_t>(kRowHead + pixelBytes);
  for (std::size_t at = 0; at < size; at += recordBytes) {
    // Width 65 at 8 bits makes records of 132 bytes: 264 bytes are two rows, while 265 fail here
    // after both are stored. As at stays below size, the subtraction cannot wrap.
    if (size - at < recordBytes) return false;
    // Compared unsigned: a y of 2^31 or more is no row either.
    const std::uint32_t y = LoadWord(data + at);
    if (y >= static_cast<std::uint32_t>(height)) {
      if (outside == TRowsOutside::kRefuse) return false;
      continue;
    }
    // The result needs no test: y is inside the image and the row buffer was found large enough
    // above.
    StoreRow(image, static_cast<int>(y), {data + at + kRowHead, static_cast<std::size_t>(pixelBytes)});
  }
  // Reached only when the whole block was read; the failing returns above leave empty tiles in
  // place.
  image.FreeEmptyTiles();
  return true;
}

}  // namespace

// A width alone cannot tell the depth, so the size functions name the tile type; the readers and
// writers below deduce it from the image.
std::int64_t ImageRowBytes32(int width) { return RowBytes<CImageTile32>(width); }
std::int64_t ImageRowBytes8(int width) { return RowBytes<CImageTile8>(width); }
std::int64_t ImageRowBytes1(int width) { return RowBytes<CImageTile1>(width); }

std::int64_t ImageRowsBlockMaxBytes32(int width, int height) { return MaxBlockBytes<CImageTile32>(width, height); }
std::int64_t ImageRowsBlockMaxBytes8(int width, int height) { return MaxBlockBytes<CImageTile8>(width, height); }
std::int64_t ImageRowsBlockMaxBytes1(int width, int height) { return MaxBlockBytes<CImageTile1>(width, height); }

bool WriteImageRowsBlock32(const CImageTile32& image, CBitStream& out) { return WriteRows(image, out); }
bool WriteImageRowsBlock8(const CImageTile8& image, CBitStream& out) { return WriteRows(image, out); }
bool WriteImageRowsBlock1(const CImageTile1& image, CBitStream& out) { return WriteRows(image, out); }

bool ReadImageRowsBlock32(CImageTile32& image, const unsigned char* data, std::size_t size, TRowsOutside outside) {
  return ReadRows(image, data, size, outside);
}
bool ReadImageRowsBlock8(CImageTile8& image, const unsigned char* data, std::size_t size, TRowsOutside outside) {
  return ReadRows(image, data, size, outside);
}
bool ReadImageRowsBlock1(CImageTile1& image, const unsigned char* data, std::size_t size, TRowsOutside outside) {
  return ReadRows(image, data, size, outside);
}

// Unlike the block readers, the single-row stores do not call FreeEmptyTiles afterwards.
bool StoreImageRow32(CImageTile32& image, int y, std::span<const std::uint8_t> pixels) {
  return StoreRow(image, y, pixels);
}
bool StoreImageRow8(CImageTile8& image, int y, std::span<const std::uint8_t> pixels) {
  return StoreRow(image, y, pixels);
}
bool StoreImageRow1(CImageTile1& image, int y, std::span<const std::uint8_t> pixels) {
  return StoreRow(image, y, pixels);
}

}  // namespace tesk
