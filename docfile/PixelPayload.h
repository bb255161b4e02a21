// The payloads of the native block file: a raster layer's pixels as a tile
// payload (each allocated tile deflated on its own, block mode 0) or a row
// payload (the rows of every tile row that holds a tile, block mode 1), and
// the thumbnail's raw pixels.
//
// All words are 32-bit little-endian. Tile payload: count, then (when count
// is not 0) 128 and count records of tx, ty, reserved 0, n, n bytes of one
// zlib stream of the tile's raw pixels, 0x00 pad bytes up to a multiple of 4
// from the payload start. Row payload: records of y, then R bytes of the row
// from column 0, where R covers the width rounded up to 64 pixels
// (4, 1 or 1/8 bytes a pixel); no head, no count.
//
// Readers take the unpacked block bytes and an image already sized to the
// layer. Every length read from the bytes is checked, in 64 bits, against
// the bytes left before anything is read, allocated or inflated, so damaged
// input ends in false, never in a read past the bytes. What was read up to a
// fault stays in the image. Window-message thread (the images' row buffers).
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>
#include <functional>
#include <span>

namespace tesk {

class CBitStream;
class CImage32;

// Bytes of one row record's pixels for a layer of that width: 4, 1 or 1/8
// bytes per pixel of the width rounded up to a multiple of 64.
std::int64_t RowPayloadPixelBytes32(int width);
std::int64_t RowPayloadPixelBytes8(int width);
std::int64_t RowPayloadPixelBytes1(int width);

// Rows 0 .. height - 1 of every tile row that holds a tile, in ascending y.
// False, nothing appended, when the payload would not fit the stream (2 GiB)
// or memory is short.
bool WriteRowPayload32(const CImageTile32& image, CBitStream& stream);
bool WriteRowPayload8(const CImageTile8& image, CBitStream& stream);
bool WriteRowPayload1(const CImageTile1& image, CBitStream& stream);

// The allocated tiles in row-major grid order. A tile that does not compress
// keeps its record with n = 0 and makes the result false; so does a stream
// that cannot grow (the payload then ends short).
bool WriteTilePayload32(const CImageTile32& image, CBitStream& stream);
bool WriteTilePayload8(const CImageTile8& image, CBitStream& stream);
bool WriteTilePayload1(const CImageTile1& image, CBitStream& stream);

// True when every record was read whole and the bytes ended on a record
// boundary; rows with y outside the image are passed over. Columns from the
// width on carry no meaning and are stored as 0. On success the tiles that
// received only zeros (at 32 bits: only alpha 0) are freed.
bool ReadRowPayload32(CImageTile32& image, std::span<const std::uint8_t> bytes);
bool ReadRowPayload8(CImageTile8& image, std::span<const std::uint8_t> bytes);
bool ReadRowPayload1(CImageTile1& image, std::span<const std::uint8_t> bytes);

// True when every one of count records was read; bytes after the last are
// ignored. False for a tile size word other than 128 (before any tile is
// touched), a record head or data (with its padding) past the bytes, a tile
// outside the grid, or data that does not end its zlib stream within the
// tile. A record with reserved not 0, or without data (n = 0: what the
// writer leaves for a tile it could not compress), leaves its tile as it was
// (zero when just created) and reading goes on. No empty tiles are freed.
bool ReadTilePayload32(CImageTile32& image, std::span<const std::uint8_t> bytes);
bool ReadTilePayload8(CImageTile8& image, std::span<const std::uint8_t> bytes);
bool ReadTilePayload1(CImageTile1& image, std::span<const std::uint8_t> bytes);
// The same, calling tileRead after each record with its tile, once that tile
// holds what the record gives; fresh tells whether the record made the tile
// (false when an earlier record had made it already). For work on the tile
// while it is still in cache.
using TTileRead32 = std::function<void(int tx, int ty, bool fresh, const CImage32& tile)>;
bool ReadTilePayload32(CImageTile32& image, std::span<const std::uint8_t> bytes, const TTileRead32& tileRead);

// The thumbnail's pixels, width x height x 4 bytes (B, G, R, A, rows from the
// top), no head. The reader takes the size the description states: false,
// the image untouched, unless both sides lie in 1 .. 256 and the bytes hold
// at least that many pixels (or when memory is short).
inline constexpr int kThumbnailSide = 256;
// The thumbnail of a canvas: the largest size of its aspect within 256 x 256
// (FitAspectRect, the shorter side truncated), but at least 1 pixel a side,
// which is what the 32-bit image then really holds (a 32760 x 1 canvas
// gives 256 x 1, not the 256 x 0 that the payload's length could not match).
TImageSize ThumbnailSize(int canvasWidth, int canvasHeight);
bool WriteThumbnailPayload(const CImage32& thumbnail, CBitStream& stream);
bool ReadThumbnailPayload(CImage32& thumbnail, int width, int height, std::span<const std::uint8_t> bytes);

}  // namespace tesk
