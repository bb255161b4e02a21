// Writers of documents of the two older generations (".kw2", ".kwx") for
// the reader tests, the fuzz seeds, the scenario's files and the benchmark,
// laid out byte by byte from the formats' tables, every field settable so
// that damaged files can be made. Never part of the program.
#pragma once

#include "image/ImageTypes.h"
#include "tests/support/LittleEndianBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesk::testing {

// A text object of either generation: its settings, its text and the 1-bit
// bitmap it was rendered into, as a ".kw2" stream or as ".kwx" rows.
struct TLegacyText {
  std::string name{};
  std::uint32_t width = 1;  // of the rendered bitmap
  std::uint32_t height = 1;
  std::int32_t left = 0;
  std::int32_t top = 0;
  float charSize = 10.0f;
  float charMargin = 0.0f;
  float lineMargin = 0.0f;
  std::uint32_t bold = 0;
  std::uint32_t italic = 0;
  std::uint32_t column = 0;
  std::string face{};
  std::string text{};
  std::uint32_t textLength = 0;      // .kw2: 0, the text's
  TBytes blocks{};                   // .kw2: the bitmap's stream; empty, one of no blocks
  TBytes rows{};                     // .kwx: the bitmap's rows as inflated
  std::uint32_t inflatedLength = 0;  // .kwx: 0, the rows' length
};

// ---- ".kw2" ----

// One block of a tile-block stream: its place and its pixels as inflated
// (one plain image of the stream's block size in the depth's memory form).
struct TKw2Block {
  std::int32_t x = 0;
  std::int32_t y = 0;
  TBytes pixels{};
  std::uint32_t storedLength = 0;  // 0: the deflated data's length
};
struct TKw2Stream {
  std::uint32_t blockWidth = 128;
  std::uint32_t blockHeight = 128;
  std::vector<TKw2Block> blocks{};
  std::uint32_t count = 0;  // 0: the blocks given
};
TBytes Kw2Blocks(const TKw2Stream& stream);
// Every present tile of the image as a 128 x 128 block at its corner, as
// the older product wrote them.
TBytes Kw2BlocksOf(const CImageTile32& image);
TBytes Kw2BlocksOf(const CImageTile8& image);
TBytes Kw2BlocksOf(const CImageTile1& image);

// A chunk: kind, the uninterpreted word, the body length (0: the body's).
TBytes Kw2Chunk(std::uint32_t kind, const TBytes& body, std::uint32_t length = 0);
TBytes Kw2DocumentChunk(std::uint32_t dpi, std::uint32_t width, std::uint32_t height, std::uint32_t countA = 0,
                        std::uint32_t countB = 0);
// Kinds 10 (1 bit), 11 (8 bits) and 12 (32 bits); blocks is its stream.
struct TKw2Layer {
  std::uint32_t kind = 10;
  std::string name{};  // Shift_JIS, cut to fill the field without its NUL when longer
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t dpi = 600;
  std::uint32_t visible = 1;
  std::uint32_t opacity = 255;
  std::uint32_t colourKind = 0;
  std::uint32_t colour = 0;
  std::uint32_t useColour = 0;
  TBytes blocks{};  // empty: a stream of no blocks
};
TBytes Kw2LayerChunk(const TKw2Layer& layer);
TBytes Kw2TextChunk(const TLegacyText& text);
TBytes Kw2PreviewChunk(std::uint32_t width, std::uint32_t height, const TBytes& blocks);
// The 72-byte file header, then the chunks.
TBytes MakeKw2(const std::vector<TBytes>& chunks, const char* tag = "KW2 ");

// ---- ".kwx" ----

// The rows of an image from its top, without padding: ceil(width / 8)
// bytes of 1-bit pixels (least significant bit first), width bytes, or
// width words (blue, green, red, alpha).
TBytes KwxRowsOf(const CImageTile32& image);
TBytes KwxRowsOf(const CImageTile8& image);
TBytes KwxRowsOf(const CImageTile1& image);

// Chunks of kinds 0, 5, 3, 6 (1-bit), 1, 8 (32-bit) and 7 (8-bit): the
// fields each kind has are written where its header keeps them.
struct TKwxImage {
  std::uint32_t kind = 0;
  std::string name{};
  std::uint32_t width = 1;  // the image (kind 5: the layer image; kind 6: the bitmap)
  std::uint32_t height = 1;
  std::uint32_t bitmapWidth = 1;  // kind 5
  std::uint32_t bitmapHeight = 1;
  std::int32_t bitmapX = 0;
  std::int32_t bitmapY = 0;
  std::int32_t x = 0;  // layer offset, or object left and top
  std::int32_t y = 0;
  std::uint32_t dpi = 600;
  std::uint32_t opacity = 255;
  std::uint32_t visible = 1;
  std::uint32_t colourKind = 0;
  std::uint32_t locked = 0;
  TBytes rows{};                     // as inflated
  std::uint32_t storedLength = 0;    // 0: the deflated rows' length (nothing stored for no rows)
  std::uint32_t inflatedLength = 0;  // 0: the rows' length
};
TBytes KwxImageChunk(const TKwxImage& image);
TBytes KwxTextChunk(const TLegacyText& text);
// Any other chunk: the 16-byte chunk header with the length given (0: 16
// + the rest), then rest as it is.
TBytes KwxChunk(std::uint32_t kind, const TBytes& rest, std::uint32_t length = 0);
// The 316-byte file header, then the chunks.
TBytes MakeKwx(std::uint32_t dpi, std::uint32_t width, std::uint32_t height, const std::vector<TBytes>& chunks,
               std::uint32_t countA = 0, std::uint32_t countB = 0, const char* tag = "KW  ");

}  // namespace tesk::testing
