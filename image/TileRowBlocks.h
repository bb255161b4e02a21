// The row blocks in which an image object keeps its pixels in a document's
// block file: for each pixel row whose span holds a tile, in ascending y, a
// 32-bit little-endian y and the row from column 0 for the width rounded up
// to 64 pixels: 4 bytes a pixel at 32 bits, 1 at 8 bits, 1 bit at 1 bit
// (least significant bit first, as CImage1 holds it). No head, no count: the
// block ends with its last row. Window-message thread (the images' row
// buffers).
#pragma once

#include "image/ImageTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tesk {

class CBitStream;

// Bytes of one row's pixels for an image of that width (0 for a width below 1).
std::int64_t ImageRowBytes32(int width);
std::int64_t ImageRowBytes8(int width);
std::int64_t ImageRowBytes1(int width);
// The largest block a width x height image can give: every row once, so
// the most a reader should ever inflate for it.
std::int64_t ImageRowsBlockMaxBytes32(int width, int height);
std::int64_t ImageRowsBlockMaxBytes8(int width, int height);
std::int64_t ImageRowsBlockMaxBytes1(int width, int height);

// Appends the rows to out. False, with nothing appended, when the block would
// pass the stream's limit or memory is short; an image without tiles
// appends nothing and is true.
bool WriteImageRowsBlock32(const CImageTile32& image, CBitStream& out);
bool WriteImageRowsBlock8(const CImageTile8& image, CBitStream& out);
bool WriteImageRowsBlock1(const CImageTile1& image, CBitStream& out);

// What a reader does with a row whose y lies outside the image: an image
// object's block holds none, so one means damage; a layer's rows may reach
// past a grid that shrank, and those are passed over.
enum class TRowsOutside { kRefuse, kPassOver };

// Stores each row of the block into the image, which the caller has sized.
// True at once for no bytes; true when the bytes end exactly after a whole
// row, and the tiles left empty are then freed. False at a row cut short,
// at a y outside the image that is refused, or for an unsized image: the
// rows stored before stay. Columns from the width on carry nothing and are
// stored as 0.
bool ReadImageRowsBlock32(CImageTile32& image, const unsigned char* data, std::size_t size,
                          TRowsOutside outside = TRowsOutside::kRefuse);
bool ReadImageRowsBlock8(CImageTile8& image, const unsigned char* data, std::size_t size,
                         TRowsOutside outside = TRowsOutside::kRefuse);
bool ReadImageRowsBlock1(CImageTile1& image, const unsigned char* data, std::size_t size,
                         TRowsOutside outside = TRowsOutside::kRefuse);

// Row y of the image (inside it, which the caller has sized) from a row of
// pixels from column 0 in the tiles' own form, as long as the row goes (up
// to the image's width; a shorter row leaves the rest 0); columns from the
// width on are stored as 0. Segments left all zero allocate no tile.
// False outside the image or for an unsized one.
bool StoreImageRow32(CImageTile32& image, int y, std::span<const std::uint8_t> pixels);
bool StoreImageRow8(CImageTile8& image, int y, std::span<const std::uint8_t> pixels);
bool StoreImageRow1(CImageTile1& image, int y, std::span<const std::uint8_t> pixels);

}  // namespace tesk
