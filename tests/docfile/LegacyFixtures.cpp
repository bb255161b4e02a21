// The writers of the tests' ".kw2" and ".kwx" files.
#include "tests/docfile/LegacyFixtures.h"

#include "docfile/internal/TileBytes.h"
#include "image/CImageTile.h"
#include "tests/imageio/PatternFixtures.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tesk::testing {
namespace {

// A buffer of n zero bytes whose fields are written at their offsets.
struct TRecord {
  TBytes bytes;
  // The zero fill matters: a field that no writer sets reads as 0, and a text shorter than its
  // field is ended by it. Offsets are not checked, so n must cover every field written.
  explicit TRecord(std::size_t n) : bytes(n, 0) {}
  void U32(std::size_t at, std::uint32_t v) { Set32(bytes, at, v); }
  // Stores the bit pattern of the float unchanged, so a NaN or an infinity reaches the file as it
  // is.
  void F32(std::size_t at, float v) { Set32(bytes, at, std::bit_cast<std::uint32_t>(v)); }
  // A text field: as much of the text as fits, NUL-ended while there is room.
  void Text(std::size_t at, std::size_t field, const std::string& text) {
    // No NUL is written here. In a field of 256 bytes a text of 255 is ended by the zero fill,
    // while one of 256 fills the field and has no end.
    std::memcpy(bytes.data() + at, text.data(), std::min(text.size(), field));
  }
};

void Append(TBytes& out, const TBytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Walks the tiles row by row and writes a block only for those that exist, at its position in
// pixels: tile (2, 1) becomes the block at (256, 128).
template <class TTiles>
TBytes BlocksOf(const TTiles& image) {
  TKw2Stream stream;
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      if (const auto* tile = image.GetTile(tx, ty)) {
        const auto pixels = internal::PixelBytes(*tile);
        stream.blocks.push_back({tx * 128, ty * 128, TBytes(pixels.begin(), pixels.end())});
      }
    }
  }
  return Kw2Blocks(stream);
}

// Where a text header keeps its fields: the name at 0, the bitmap's width,
// height, left and top from 256; the three sizes from charSize, the three
// flags from bold, the face's 256 bytes, and the text's length.
struct TTextOffsets {
  std::size_t header, charSize, bold, face, textLength;
};
// Both generations share this order and differ only in offsets. With charSize at 300 the margins
// lie at 304 and 308, bold, italic and column at 316, 320 and 324, and the face from 328 up to the
// text length at 584.
TRecord TextHeader(const TLegacyText& text, const TTextOffsets& at) {
  TRecord h(at.header);
  h.Text(0, 256, text.name);
  h.U32(256, text.width);
  h.U32(260, text.height);
  // Left and top may be negative. The cast keeps their two's complement bits, so -8 is stored as
  // 0xFFFFFFF8.
  h.U32(264, static_cast<std::uint32_t>(text.left));
  h.U32(268, static_cast<std::uint32_t>(text.top));
  h.F32(at.charSize, text.charSize);
  h.F32(at.charSize + 4, text.charMargin);
  h.F32(at.charSize + 8, text.lineMargin);
  h.U32(at.bold, text.bold);
  h.U32(at.bold + 4, text.italic);
  h.U32(at.bold + 8, text.column);
  h.Text(at.face, 256, text.face);
  h.U32(at.textLength, static_cast<std::uint32_t>(text.text.size()));
  return h;
}

// Puts the rows one after another without padding. The row buffer may be longer than a row, so
// only its first rowBytes are taken.
template <class TTiles>
TBytes RowsOf(const TTiles& image, std::size_t rowBytes) {
  TBytes rows;
  const auto buffer = image.GetRowBuffer();
  for (int y = 0; y < image.GetHeight(); ++y) {
    image.GetRow(buffer, 0, y, image.GetWidth());
    rows.insert(rows.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(rowBytes));
  }
  return rows;
}

}  // namespace

// Writes 12 bytes of block size and count, then for each block a head of 20 bytes and its pixels,
// deflated separately. A count or stored length other than 0 replaces the true one, which lets a
// test make a file that contradicts itself; 0 stands for the true value.
TBytes Kw2Blocks(const TKw2Stream& stream) {
  TBytes out;
  Put32(out, stream.blockWidth);
  Put32(out, stream.blockHeight);
  Put32(out, stream.count ? stream.count : static_cast<std::uint32_t>(stream.blocks.size()));
  for (const TKw2Block& block : stream.blocks) {
    const TBytes data = Deflate(block.pixels);
    Put32(out, static_cast<std::uint32_t>(block.x));
    Put32(out, static_cast<std::uint32_t>(block.y));
    Put32(out, 0);
    Put32(out, block.storedLength ? block.storedLength : static_cast<std::uint32_t>(data.size()));
    Put32(out, 0);
    Append(out, data);
  }
  return out;
}

TBytes Kw2BlocksOf(const CImageTile32& image) { return BlocksOf(image); }
TBytes Kw2BlocksOf(const CImageTile8& image) { return BlocksOf(image); }
TBytes Kw2BlocksOf(const CImageTile1& image) { return BlocksOf(image); }

// The length covers the body alone, without the 12 bytes written before it. KwxChunk counts
// differently and includes its own head.
TBytes Kw2Chunk(std::uint32_t kind, const TBytes& body, std::uint32_t length) {
  TBytes out;
  Put32(out, kind);
  Put32(out, 0);
  Put32(out, length ? length : static_cast<std::uint32_t>(body.size()));
  Append(out, body);
  return out;
}

TBytes Kw2DocumentChunk(std::uint32_t dpi, std::uint32_t width, std::uint32_t height, std::uint32_t countA,
                        std::uint32_t countB) {
  TRecord h(352);
  h.U32(256, dpi);
  h.U32(260, width);
  h.U32(264, height);
  h.U32(276, countA);
  h.U32(284, countB);
  return Kw2Chunk(0, h.bytes);
}

TBytes Kw2LayerChunk(const TKw2Layer& layer) {
  // Kind 12 has a header 8 bytes shorter. The fields set below end at byte 300, so their offsets
  // are the same for both sizes.
  TRecord h(layer.kind == 12 ? 368 : 376);
  h.Text(0, 256, layer.name);
  h.U32(256, layer.width);
  h.U32(260, layer.height);
  h.U32(264, static_cast<std::uint32_t>(layer.x));
  h.U32(268, static_cast<std::uint32_t>(layer.y));
  h.U32(272, layer.dpi);
  h.U32(276, layer.visible);
  h.U32(284, layer.opacity);
  h.U32(288, layer.colourKind);
  h.U32(292, layer.colour);
  h.U32(296, layer.useColour);
  // A layer without blocks still gets a block stream, one whose count is 0.
  Append(h.bytes, layer.blocks.empty() ? Kw2Blocks({}) : layer.blocks);
  return Kw2Chunk(layer.kind, h.bytes);
}

TBytes Kw2TextChunk(const TLegacyText& text) {
  TRecord h = TextHeader(text, {.header = 664, .charSize = 300, .bold = 316, .face = 328, .textLength = 584});
  // Overwrites the length TextHeader has just set, so a test can claim more or less text than
  // follows. The text comes straight after the header and the blocks after the text.
  h.U32(584, text.textLength ? text.textLength : static_cast<std::uint32_t>(text.text.size()));
  h.bytes.insert(h.bytes.end(), text.text.begin(), text.text.end());
  Append(h.bytes, text.blocks.empty() ? Kw2Blocks({}) : text.blocks);
  return Kw2Chunk(30, h.bytes);
}

TBytes Kw2PreviewChunk(std::uint32_t width, std::uint32_t height, const TBytes& blocks) {
  TRecord h(364);
  h.U32(256, width);
  h.U32(260, height);
  // The blocks are appended as given. Unlike a layer or a text, an empty argument gets no empty
  // stream in its place.
  Append(h.bytes, blocks);
  return Kw2Chunk(31, h.bytes);
}

TBytes MakeKw2(const std::vector<TBytes>& chunks, const char* tag) {
  // Takes exactly four bytes, so the tag must have at least that many. The rest of the 72-byte
  // file head stays zero.
  TBytes out(tag, tag + 4);
  out.resize(72, 0);
  for (const TBytes& chunk : chunks) Append(out, chunk);
  return out;
}

TBytes KwxRowsOf(const CImageTile32& image) { return RowsOf(image, static_cast<std::size_t>(image.GetWidth()) * 4); }
TBytes KwxRowsOf(const CImageTile8& image) { return RowsOf(image, static_cast<std::size_t>(image.GetWidth())); }
// Eight pixels share a byte and a started byte counts in full: a width of 40 takes 5 bytes a row,
// 41 takes 6.
TBytes KwxRowsOf(const CImageTile1& image) {
  return RowsOf(image, (static_cast<std::size_t>(image.GetWidth()) + 7) / 8);
}

// The length includes the 16 bytes of the chunk's own head, so 100 bytes of rest are recorded as
// 116.
TBytes KwxChunk(std::uint32_t kind, const TBytes& rest, std::uint32_t length) {
  TBytes out(8, 0);
  Put32(out, length ? length : static_cast<std::uint32_t>(16 + rest.size()));
  Put32(out, kind);
  Append(out, rest);
  return out;
}

TBytes KwxImageChunk(const TKwxImage& image) {
  // Header size, then where the stored and inflated lengths lie, per kind.
  struct TLayout {
    std::size_t header, stored;
  };
  const TLayout layouts[] = {{308, 300}, {308, 300}, {596, 572}, {292, 284}, {276, 0},
                             {324, 316}, {308, 300}, {368, 360}, {364, 356}};
  // The kind is used directly as an index into the nine entries, so it must lie between 0 and 8.
  const TLayout& l = layouts[image.kind];
  const TBytes data = image.rows.empty() ? TBytes() : Deflate(image.rows);
  TRecord h(l.header);
  h.Text(0, 256, image.name);
  // Kind 6 keeps its width and height 16 bytes further on than the other kinds.
  if (image.kind == 6) {
    h.U32(272, image.width);
    h.U32(276, image.height);
  } else {
    h.U32(256, image.width);
    h.U32(260, image.height);
  }
  // The shift moves the five fields shared with kind 0: x lies at 264 for kind 0 and at 280 for
  // kind 5, locked at 280 and 296.
  const std::size_t shift = image.kind == 5 ? 16 : 0;  // kind 5 holds the bitmap's place first
  if (image.kind == 5) {
    h.U32(264, static_cast<std::uint32_t>(image.bitmapX));
    h.U32(268, static_cast<std::uint32_t>(image.bitmapY));
    h.U32(272, image.bitmapWidth);
    h.U32(276, image.bitmapHeight);
  }
  if (image.kind == 0 || image.kind == 5) {
    h.U32(264 + shift, static_cast<std::uint32_t>(image.x));
    h.U32(268 + shift, static_cast<std::uint32_t>(image.y));
    h.U32(272 + shift, image.visible);
    h.U32(276 + shift, image.colourKind);
    h.U32(280 + shift, image.locked);
  }
  if (image.kind == 1 || image.kind == 7 || image.kind == 8) {
    h.U32(264, static_cast<std::uint32_t>(image.x));
    h.U32(268, static_cast<std::uint32_t>(image.y));
    h.U32(272, image.dpi);
    h.U32(276, image.opacity);
    // The two flags move with the kind: visible and locked lie at 280 and 288 for kind 1, at 284
    // and 288 for kind 7, and at 280 and 284 for kind 8.
    h.U32(image.kind == 7 ? 284 : 280, image.visible);
    h.U32(image.kind == 8 ? 284 : 288, image.locked);
  }
  // The stored length counts the deflated bytes and the field 4 bytes on the inflated ones. Either
  // can be replaced by a false value other than 0.
  h.U32(l.stored, image.storedLength ? image.storedLength : static_cast<std::uint32_t>(data.size()));
  h.U32(l.stored + 4, image.inflatedLength ? image.inflatedLength : static_cast<std::uint32_t>(image.rows.size()));
  Append(h.bytes, data);
  return KwxChunk(image.kind, h.bytes);
}

// Holds the bitmap as deflated rows where the other generation has blocks, placed after the text.
// Without rows no data follows and the stored length is 0.
TBytes KwxTextChunk(const TLegacyText& text) {
  const TBytes data = text.rows.empty() ? TBytes() : Deflate(text.rows);
  TRecord h = TextHeader(text, {.header = 596, .charSize = 280, .bold = 296, .face = 308, .textLength = 564});
  h.U32(572, static_cast<std::uint32_t>(data.size()));
  h.U32(576, text.inflatedLength ? text.inflatedLength : static_cast<std::uint32_t>(text.rows.size()));
  h.bytes.insert(h.bytes.end(), text.text.begin(), text.text.end());
  Append(h.bytes, data);
  return KwxChunk(2, h.bytes);
}

// The two counts are written as the caller gives them and are not derived from the chunks, so they
// may disagree with what follows.
TBytes MakeKwx(std::uint32_t dpi, std::uint32_t width, std::uint32_t height, const std::vector<TBytes>& chunks,
               std::uint32_t countA, std::uint32_t countB, const char* tag) {
  TRecord h(316);
  std::memcpy(h.bytes.data(), tag, 4);
  h.U32(272, dpi);
  h.U32(276, width);
  h.U32(280, height);
  h.U32(292, countA);
  h.U32(300, countB);
  TBytes out = h.bytes;
  for (const TBytes& chunk : chunks) Append(out, chunk);
  return out;
}

}  // namespace tesk::testing
