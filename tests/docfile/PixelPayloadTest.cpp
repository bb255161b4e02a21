// The tile and row payloads of every depth: round trips, the byte layout as an
// independent zlib reads it, and the reader's answers to damaged bytes; the
// thumbnail payload and size.
#include "docfile/PixelPayload.h"

#include "core/CBitStream.h"
#include "core/Compression.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "tests/docfile/PayloadFixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using test::Encode;
using test::kDepth1;
using test::kDepth32;
using test::kDepth8;
using test::PresentTiles;
using test::TPayloadBytes;
using test::TPayloadDepth;
using test::ZlibOf;

// Builds the word from single bytes, so the result does not depend on the host's byte order or on
// alignment. Each byte is widened before its shift; a plain int would overflow for a top byte of
// 0x80 or more. There is no bounds check: callers assert the size first.
std::uint32_t WordAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

// The pixel type is a member of TTiles and cannot be deduced from the argument, so callers name
// the template argument, as in Inked<TTiles>(p).
template <class TTiles>
bool Inked(typename TTiles::Pixel p) {
  if constexpr (TTiles::kIs32) return (p >> 24) != 0;  // a transparent pixel is empty whatever its colour
  else return p != 0;
}

// The tiles holding a pixel that is not empty: those the row form keeps.
template <class TTiles>
std::vector<std::pair<int, int>> InkedTiles(const TTiles& image) {
  std::vector<std::pair<int, int>> inked;
  // PresentTiles walks the grid row by row, and that order is kept here, so the result can be
  // compared directly with the list taken from an image that was read back.
  for (const auto& [tx, ty] : PresentTiles(image)) {
    bool any = false;
    // The bounds stop at the image's own edge: for a width of 300, tile column 2 is scanned over
    // columns 256 to 299 only. Both loops end at the first inked pixel.
    for (int y = ty * 128; y < std::min(ty * 128 + 128, image.GetHeight()) && !any; ++y) {
      for (int x = tx * 128; x < std::min(tx * 128 + 128, image.GetWidth()) && !any; ++x) {
        any = Inked<TTiles>(image.GetPixel(x, y));
      }
    }
    if (any) inked.emplace_back(tx, ty);
  }
  return inked;
}

// The assertions return from this helper alone; a caller goes on after a failed size check.
template <class TTiles>
void ExpectSamePixels(const TTiles& expected, const TTiles& actual) {
  // The loop below runs over the expected size, so both images must agree on it before pixels are
  // compared.
  ASSERT_EQ(actual.GetWidth(), expected.GetWidth());
  ASSERT_EQ(actual.GetHeight(), expected.GetHeight());
  // Differences are counted and reported once; an expectation per pixel could print up to a
  // million failures for the 1000x1000 case.
  int differing = 0;
  for (int y = 0; y < expected.GetHeight(); ++y) {
    for (int x = 0; x < expected.GetWidth(); ++x) differing += expected.GetPixel(x, y) != actual.GetPixel(x, y);
  }
  EXPECT_EQ(differing, 0);
}

// What Paint puts into an image: seeded pixels over the whole area, two seeded tiles plus one
// allocated tile of zeros, or no tile at all.
enum class TContent { kEverywhere, kThreeTiles, kNothing };

struct TSizeCase {
  const char* name;
  int width;
  int height;
  TContent content;
};

// ExpectTileLayout takes the three-tile case as kSizes[3] and expects exactly its tiles, so that
// row must stay fourth when cases are added.
constexpr TSizeCase kSizes[] = {
    {"1x1", 1, 1, TContent::kEverywhere},
    {"100x300", 100, 300, TContent::kEverywhere},
    {"129x1: a second tile column one pixel wide", 129, 1, TContent::kEverywhere},
    {"300x300 with three scattered tiles, one of them all zero", 300, 300, TContent::kThreeTiles},
    {"1000x1000 without tiles", 1000, 1000, TContent::kNothing},
};

// Uses fatal assertions, which need a function returning void; the image is therefore filled
// through the reference.
template <class TTiles>
void Paint(TTiles& image, const TSizeCase& size) {
  ASSERT_TRUE(image.Resize(size.width, size.height));
  if (size.content == TContent::kEverywhere) {
    // The width is added so that cases of different widths get different pixels. The seed must not
    // be 0, because the xorshift state would then stay 0 and every pixel would be empty.
    test::FillSeeded(image, 0, 0, size.width, size.height, 0x1234567u + static_cast<std::uint32_t>(size.width));
  } else if (size.content == TContent::kThreeTiles) {
    test::FillSeeded(image, 0, 0, 128, 128, 11);      // tile (0, 0), whole
    test::FillSeeded(image, 256, 128, 44, 128, 12);   // tile (2, 1), cut by the right edge
    // This tile separates the two forms: the tile form has to keep it, while the row form has
    // nothing in it to store and loses it.
    ASSERT_NE(image.GetOrCreateTile(1, 2), nullptr);  // allocated, only zeros
  }
}

// Every depth x size x form: the pixels come back; the tile form keeps exactly
// the allocated tiles, the row form only those that hold a pixel.
template <class TTiles>
void RoundTripTable(const TPayloadDepth<TTiles>& depth) {
  for (const TSizeCase& size : kSizes) {
    for (const bool tiles : {true, false}) {
      SCOPED_TRACE(std::string(depth.name) + ", " + size.name + (tiles ? ", tile form" : ", row form"));
      TTiles original;
      Paint(original, size);
      bool written = false;
      const std::vector<std::uint8_t> bytes = Encode(depth, original, tiles, written);
      EXPECT_TRUE(written);
      TTiles read;
      // Neither payload form carries the image's size, so the receiving image is sized like the
      // original before reading.
      ASSERT_TRUE(read.Resize(size.width, size.height));
      EXPECT_TRUE(tiles ? depth.readTiles(read, bytes) : depth.readRows(read, bytes));
      ExpectSamePixels(original, read);
      // The expected lists are derived from the original, which holds whatever the seed yields.
      // For the three-tile case the tile form gives (0, 0), (2, 1) and (1, 2), and the row form
      // only the first two.
      EXPECT_EQ(PresentTiles(read), tiles ? PresentTiles(original) : InkedTiles(original));
    }
  }
}

TEST(PixelPayload, RoundTripsEveryDepthSizeAndForm) {
  RoundTripTable(kDepth32);
  RoundTripTable(kDepth8);
  RoundTripTable(kDepth1);
}

TEST(PixelPayload, RowFormDropsTilesOfTransparentColourOnly) {
  CImageTile32 original;
  // At 200 pixels wide there are two tile columns: column 5 falls into tile 0 and column 150 into
  // tile 1, so each pixel decides the fate of its own tile.
  ASSERT_TRUE(original.Resize(200, 10));
  original.SetPixel(5, 5, 0x00FFFFFFu);    // colour without alpha: an empty pixel
  original.SetPixel(150, 5, 0x80000000u);  // alpha without colour: ink
  for (const bool tiles : {true, false}) {
    SCOPED_TRACE(tiles ? "tile form" : "row form");
    bool written = false;
    const auto bytes = Encode(kDepth32, original, tiles, written);
    CImageTile32 read;
    ASSERT_TRUE(read.Resize(200, 10));
    ASSERT_TRUE(tiles ? ReadTilePayload32(read, bytes) : ReadRowPayload32(read, bytes));
    // The flag doubles as the expected answer: tile 0 is present after the tile form and absent
    // after the row form, since its only coloured pixel has alpha 0.
    EXPECT_EQ(read.GetTile(0, 0) != nullptr, tiles);
    EXPECT_EQ(read.GetPixel(5, 5), tiles ? 0x00FFFFFFu : 0u);
    EXPECT_EQ(read.GetPixel(150, 5), 0x80000000u);
  }
}

template <class TTiles>
void ExpectEmptyPayloads(const TPayloadDepth<TTiles>& depth) {
  SCOPED_TRACE(depth.name);
  TTiles empty;
  ASSERT_TRUE(empty.Resize(300, 200));
  bool written = false;
  const auto tiles = Encode(depth, empty, true, written);
  EXPECT_TRUE(written);
  // An empty layer is the count word alone; the tile size word of 128 that otherwise follows is
  // left out.
  EXPECT_EQ(tiles, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  const auto rows = Encode(depth, empty, false, written);
  EXPECT_TRUE(written);
  EXPECT_TRUE(rows.empty());
  TTiles read;
  ASSERT_TRUE(read.Resize(300, 200));
  // Both readers fill the same image, so the one check for tiles at the end covers them together.
  // Zero bytes are a valid row payload, but the tile form needs at least its count.
  EXPECT_TRUE(depth.readTiles(read, tiles));
  EXPECT_TRUE(depth.readRows(read, rows));
  EXPECT_FALSE(read.HasAnyTile());
}

TEST(PixelPayload, EmptyLayerGivesCountZeroOrNoBytes) {
  ExpectEmptyPayloads(kDepth32);
  ExpectEmptyPayloads(kDepth8);
  ExpectEmptyPayloads(kDepth1);
}

// One row record: y and the width rounded up to 64 pixels.
TEST(PixelPayload, RowRecordCoversTheWidthRoundedUpTo64) {
  // A record is 4 bytes of y plus the padded pixels. For 32 bits and width 100, 128 pixels of 4
  // bytes give 512; for 8 bits and width 129, 192 bytes; for 1 bit and width 300, 320 pixels give
  // 40 bytes.
  const struct {
    int depth;
    int width;
    std::size_t recordBytes;
  } rows[] = {
      {32, 100, 4 + 512}, {32, 64, 4 + 256}, {32, 65, 4 + 512}, {8, 129, 4 + 192},
      {8, 1, 4 + 64},     {1, 1, 4 + 8},     {1, 65, 4 + 16},   {1, 300, 4 + 40},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.depth) + " bits, width " + std::to_string(row.width));
    std::vector<std::uint8_t> bytes;
    bool written = false;
    if (row.depth == 32) {
      CImageTile32 image;
      ASSERT_TRUE(image.Resize(row.width, 1));
      // One inked pixel is needed for the row to be written at all; an image without tiles gives
      // no bytes. The same holds for the other two depths.
      image.SetPixel(0, 0, 0xFF000000u);
      bytes = Encode(kDepth32, image, false, written);
      // The size function excludes the y word, hence the 4 added before it is held against the
      // same table value as the written bytes.
      EXPECT_EQ(RowPayloadPixelBytes32(row.width) + 4, static_cast<std::int64_t>(row.recordBytes));
    } else if (row.depth == 8) {
      CImageTile8 image;
      ASSERT_TRUE(image.Resize(row.width, 1));
      image.SetPixel(0, 0, 1);
      bytes = Encode(kDepth8, image, false, written);
      EXPECT_EQ(RowPayloadPixelBytes8(row.width) + 4, static_cast<std::int64_t>(row.recordBytes));
    } else {
      CImageTile1 image;
      ASSERT_TRUE(image.Resize(row.width, 1));
      image.SetPixel(0, 0, true);
      bytes = Encode(kDepth1, image, false, written);
      EXPECT_EQ(RowPayloadPixelBytes1(row.width) + 4, static_cast<std::int64_t>(row.recordBytes));
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(bytes.size(), row.recordBytes);
  }
}

TEST(PixelPayload, RowFormWritesOnlyTheRowsOfTileRowsWithTiles) {
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(10, 300));
  image.SetPixel(3, 260, 9);  // tile row 2: rows 256 .. 299
  bool written = false;
  const auto bytes = Encode(kDepth8, image, false, written);
  // A width of 10 is padded to 64 pixels of one byte, after the 4 bytes of y.
  constexpr std::size_t kRecord = 4 + 64;
  // Tile row 2 starts at row 256 and the image ends at 300, which leaves 44 rows. The check is
  // fatal because the loop below reads words at offsets that depend on it.
  ASSERT_EQ(bytes.size(), 44 * kRecord);
  for (std::size_t i = 0; i < 44; ++i) EXPECT_EQ(WordAt(bytes, i * kRecord), 256 + i) << "record " << i;
  // Record 4 is row 260; the next 4 skips its y word and the 3 is the column.
  EXPECT_EQ(bytes[4 * kRecord + 4 + 3], 9) << "row 260, column 3";
}

// A row payload past what a block can hold is refused whole, before any of
// it is written: 54 tile rows of the widest grid make 2.19 GB of rows from
// 54 tiles.
TEST(PixelPayload, RowWriterRefusesAPayloadPastTheStreamLimit) {
  CImageTile32 wide;
  ASSERT_TRUE(wide.Resize(kMaxTiledSide, 54 * 128));
  // One pixel per tile row is enough: each tile row with a tile writes all of its 128 rows at full
  // width, so 54 small allocations ask for 6912 very long records.
  for (int ty = 0; ty < 54; ++ty) wide.SetPixel(0, ty * 128, 0xFF000000u);
  // Guards the premise of the test: if the widest side were lowered, this would fail here and not
  // leave the refusal below untested.
  ASSERT_GT((RowPayloadPixelBytes32(kMaxTiledSide) + 4) * 54 * 128, std::int64_t{INT32_MAX});
  CBitStream stream(1 << 20);
  EXPECT_FALSE(WriteRowPayload32(wide, stream));
  // The size has to be judged before the first record goes out; a writer that noticed the limit
  // midway would leave bytes behind.
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_TRUE(WriteTilePayload32(wide, stream)) << "the tile form of the same layer is small";
}

// The tile form read by an independent walk: count, 128, records in row-major
// tile order, each one zlib stream of exactly the raw tile, zero padding to a
// multiple of 4, and nothing after the last record.
template <class TTiles>
void ExpectTileLayout(const TPayloadDepth<TTiles>& depth) {
  SCOPED_TRACE(depth.name);
  TTiles image;
  Paint(image, kSizes[3]);
  bool written = false;
  const auto bytes = Encode(depth, image, true, written);
  ASSERT_TRUE(written);
  ASSERT_GE(bytes.size(), 8u);
  // The all-zero tile counts too, because the tile form goes by allocation and not by content.
  ASSERT_EQ(WordAt(bytes, 0), 3u);
  EXPECT_EQ(WordAt(bytes, 4), 128u);
  // Row-major means ordered by ty first, so (2, 1) comes before (1, 2).
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> order{{0, 0}, {2, 1}, {1, 2}};
  std::size_t at = 8;
  for (const auto& [tx, ty] : order) {
    // A record head is four words: tx, ty, reserved and the data length n. All 16 bytes must be
    // there before any is read.
    ASSERT_LE(at + 16, bytes.size());
    EXPECT_EQ(at % 4, 0u);
    EXPECT_EQ(WordAt(bytes, at), tx);
    EXPECT_EQ(WordAt(bytes, at + 4), ty);
    EXPECT_EQ(WordAt(bytes, at + 8), 0u);
    const std::uint32_t n = WordAt(bytes, at + 12);
    ASSERT_LE(at + 16 + n, bytes.size());
    // The spare byte lets a stream that is one byte too long inflate fully, so that the length
    // check reports it.
    std::vector<std::uint8_t> raw(depth.rawTileBytes + 1);
    uLongf rawLength = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawLength, bytes.data() + at + 16, n), Z_OK);
    EXPECT_EQ(rawLength, depth.rawTileBytes);
    const auto* tile = image.GetTile(static_cast<int>(tx), static_cast<int>(ty));
    ASSERT_NE(tile, nullptr);
    const void* pixels = nullptr;
    // One-bit tiles expose packed bytes and the others their pixels; both are the tile's memory,
    // which the record must match byte for byte, including the columns beyond the image's right
    // edge in tile (2, 1).
    if constexpr (TTiles::kIs1) pixels = tile->Bits().data();
    else pixels = tile->Pixels().data();
    EXPECT_EQ(std::memcmp(raw.data(), pixels, depth.rawTileBytes), 0) << "tile " << tx << ", " << ty;
    at += 16 + n;
    // Padding is counted from the start of the payload. Records begin at offset 8, so a record
    // with n = 5 ends at 29 and takes three zero bytes to reach 32.
    for (; at % 4 != 0; ++at) {
      ASSERT_LT(at, bytes.size());
      EXPECT_EQ(bytes[at], 0) << "pad byte";
    }
  }
  // Catches trailing bytes, which the reader ignores and which a round trip would therefore not
  // show.
  EXPECT_EQ(at, bytes.size());
}

TEST(PixelPayload, TileRecordsAreAlignedZlibStreamsOfWholeTiles) {
  ExpectTileLayout(kDepth32);
  ExpectTileLayout(kDepth8);
  ExpectTileLayout(kDepth1);
}

// The tile and row readers on hand-made bytes of an 8-bit layer: each row
// names the fault it catches and what must be left in the image.
TEST(PixelPayload, ReadersAnswerDamagedBytes) {
  constexpr std::size_t kRow = 64;  // pixel bytes of a row record up to 64 pixels wide
  // 16384 bytes are one whole 8-bit tile of 128 x 128. The two fill values differ so that a pixel
  // tells which record reached it.
  const std::vector<std::uint8_t> tile11 = ZlibOf(16384, 0x11);
  const std::vector<std::uint8_t> tile22 = ZlibOf(16384, 0x22);
  std::vector<std::uint8_t> cut = tile22;
  cut.resize(cut.size() - 4);  // the stream lacks its check value
  struct TPixel {
    int x;
    int y;
    std::uint8_t value;
  };
  // The two lengths near 2^32 target the rounding to a multiple of 4: in 32 bits, 0xFFFFFFFD + 3
  // wraps to 0, and the record would look empty. They must fail as longer than the bytes at hand.
  const struct {
    const char* fault;
    // Chooses the reader: true for the tile form, false for the row form.
    bool tiles;
    int width;
    int height;
    std::vector<std::uint8_t> bytes;
    bool result;
    // The exact list of tiles left afterwards, in row-major order. It matters for failures as
    // well: records read before the fault stay, and a tile whose stream fails is already
    // allocated, whereas a tile position outside the grid allocates nothing.
    std::vector<std::pair<int, int>> present;
    // Pixels checked after the read, also after a failed one. A row leaves the list empty where
    // the tile list says enough or where the content after a broken stream is not pinned down
    // here.
    std::vector<TPixel> pixels;
  } rows[] = {
      {"a tile size word of 64 is refused before any tile", true, 256, 128,
       TPayloadBytes().Word(1).Word(64).Tile(0, 0, 0, tile11).Bytes(), false, {}, {}},
      {"tile column 6 of a 6-column grid fails; the tile before stays", true, 768, 128,
       TPayloadBytes().Word(2).Word(128).Tile(0, 0, 0, tile11).Tile(6, 0, 0, tile22).Bytes(), false, {{0, 0}},
       {{0, 0, 0x11}}},
      {"tile row 1 of a 1-row grid fails", true, 128, 128,
       TPayloadBytes().Word(1).Word(128).Tile(0, 1, 0, tile11).Bytes(), false, {}, {}},
      {"a record head cut short fails", true, 256, 128, TPayloadBytes().Word(1).Word(128).Run(12, 0).Bytes(),
       false, {}, {}},
      {"n = 0xFFFFFFFF does not wrap to 0", true, 256, 128,
       TPayloadBytes().Word(1).Word(128).Word(0).Word(0).Word(0).Word(0xFFFFFFFFu).Run(8, 0).Bytes(), false, {},
       {}},
      {"n = 0xFFFFFFFD does not wrap to 0", true, 256, 128,
       TPayloadBytes().Word(1).Word(128).Word(0).Word(0).Word(0).Word(0xFFFFFFFDu).Run(8, 0).Bytes(), false, {},
       {}},
      {"data past the bytes fails", true, 256, 128,
       TPayloadBytes().Word(1).Word(128).Word(0).Word(0).Word(0).Word(100).Run(96, 0).Bytes(), false, {}, {}},
      {"more records counted than present fails; the ones read stay", true, 256, 128,
       TPayloadBytes().Word(5).Word(128).Tile(1, 0, 0, tile22).Bytes(), false, {{1, 0}}, {{128, 0, 0x22}}},
      {"a stream that does not end within n fails", true, 256, 128,
       TPayloadBytes().Word(1).Word(128).Tile(0, 0, 0, cut).Bytes(), false, {{0, 0}}, {}},
      {"a stream inflating past the tile fails", true, 256, 128,
       TPayloadBytes().Word(1).Word(128).Tile(0, 0, 0, ZlibOf(16385, 0x11)).Bytes(), false, {{0, 0}}, {}},
      {"reserved not 0: the tile stays zero and its bytes are skipped", true, 256, 128,
       TPayloadBytes().Word(2).Word(128).Tile(0, 0, 7, tile11).Tile(1, 0, 0, tile22).Bytes(), true,
       {{0, 0}, {1, 0}}, {{0, 0, 0}, {128, 0, 0x22}}},
      {"a record without data stays zero and reading goes on", true, 256, 128,
       TPayloadBytes().Word(2).Word(128).Tile(0, 0, 0, {}).Tile(1, 0, 0, tile22).Bytes(), true, {{0, 0}, {1, 0}},
       {{5, 5, 0}, {200, 5, 0x22}}},
      {"n = 5 has 3 pad bytes: the next record starts 24 bytes on", true, 256, 128,
       TPayloadBytes().Word(2).Word(128).Tile(0, 0, 1, {1, 2, 3, 4, 5}).Tile(1, 0, 0, tile22).Bytes(), true,
       {{0, 0}, {1, 0}}, {{130, 7, 0x22}}},
      {"bytes after the last counted record are ignored", true, 256, 128,
       TPayloadBytes().Word(1).Word(128).Tile(1, 0, 0, tile22).Run(7, 0xEE).Bytes(), true, {{1, 0}},
       {{255, 127, 0x22}}},
      {"a count of 0 ends the payload", true, 256, 128, TPayloadBytes().Word(0).Run(9, 0xEE).Bytes(), true, {}, {}},
      {"fewer than 4 bytes fail", true, 256, 128, {1, 0, 0}, false, {}, {}},
      {"rows y = -1 and y = H are passed over, the later row is read", false, 8, 4,
       TPayloadBytes().Row(-1, kRow, 0x11).Row(4, kRow, 0x22).Row(2, kRow, 0x33).Bytes(), true, {{0, 0}},
       {{0, 2, 0x33}, {7, 2, 0x33}, {0, 3, 0}, {0, 0, 0}}},
      {"3 trailing bytes fail; earlier rows stay, empty tiles are not freed", false, 8, 256,
       TPayloadBytes().Row(0, kRow, 0x55).Row(0, kRow, 0).Row(200, kRow, 0x66).Run(3, 0).Bytes(), false,
       {{0, 0}, {0, 1}}, {{0, 0, 0}, {7, 200, 0x66}}},
      {"without them the emptied tile is freed", false, 8, 256,
       TPayloadBytes().Row(0, kRow, 0x55).Row(0, kRow, 0).Row(200, kRow, 0x66).Bytes(), true, {{0, 1}},
       {{7, 200, 0x66}}},
      {"a record shorter than one row fails", false, 8, 4, TPayloadBytes().Row(0, kRow - 1, 0x11).Bytes(), false,
       {}, {}},
      {"rows of zeros allocate nothing", false, 8, 300,
       TPayloadBytes().Row(0, kRow, 0).Row(150, kRow, 0).Row(299, kRow, 0).Bytes(), true, {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // A fresh image for each row, so the tiles found afterwards come from that payload alone.
    CImageTile8 image;
    ASSERT_TRUE(image.Resize(row.width, row.height));
    EXPECT_EQ(row.tiles ? ReadTilePayload8(image, row.bytes) : ReadRowPayload8(image, row.bytes), row.result);
    EXPECT_EQ(PresentTiles(image), row.present);
    for (const TPixel& p : row.pixels) EXPECT_EQ(image.GetPixel(p.x, p.y), p.value) << p.x << ", " << p.y;
  }
}

// The StoredBytes overloads view a tile's own memory as bytes without copying, so a span is valid
// only while its tile lives. For 32 bits the pixel words are reinterpreted, giving 65536 bytes for
// a tile.
std::span<const std::uint8_t> StoredBytes(const CImage32& tile) {
  return {reinterpret_cast<const std::uint8_t*>(tile.Pixels().data()), tile.Pixels().size_bytes()};
}
std::span<const std::uint8_t> StoredBytes(const CImage8& tile) { return tile.Pixels(); }
std::span<const std::uint8_t> StoredBytes(const CImage1& tile) { return tile.Bits(); }
// The overloads for tiles that are not const give writable bytes, which serve as the target when
// the expected tiles are inflated.
std::span<std::uint8_t> StoredBytes(CImage32& tile) {
  return {reinterpret_cast<std::uint8_t*>(tile.Pixels().data()), tile.Pixels().size_bytes()};
}
std::span<std::uint8_t> StoredBytes(CImage8& tile) { return tile.Pixels(); }
std::span<std::uint8_t> StoredBytes(CImage1& tile) { return tile.Bits(); }

// Tiles are inflated into blocks that are not cleared first: each table row
// is read, and compared byte for byte over every present tile with the
// records inflated one by one into tiles made zero-filled (the reader's
// earlier form), up to the first record that fails. Rows: whole seeded
// tiles, streams shorter than a tile (the rest must read 0), a stream cut
// inside and one with a damaged byte (what inflate wrote stays, over 0), one
// inflating past the tile, no data, reserved records, and a tile written
// twice (the second, shorter, stream keeps the first one's bytes after it).
template <class TTiles>
void ExpectRecordsAsIntoClearedTiles(const TPayloadDepth<TTiles>& depth) {
  SCOPED_TRACE(depth.name);
  const std::size_t raw = depth.rawTileBytes;
  // Seeded with the tile's byte size, so every run sees the same data. The generator is shared by
  // all calls of the lambda below, so adding or reordering calls changes the streams that follow.
  std::mt19937 rng(static_cast<std::uint32_t>(raw));
  const auto seeded = [&rng](std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n;) {  // runs, so deflate leaves long streams
      const std::uint8_t v = static_cast<std::uint8_t>(rng());
      // Run lengths are 0 to 8; a 0 adds nothing and the outer loop draws a new value.
      for (std::size_t k = rng() % 9; k > 0 && i < n; --k) bytes[i++] = v;
    }
    uLongf length = compressBound(static_cast<uLong>(n));
    std::vector<std::uint8_t> out(length);
    // A fatal assertion cannot be used here, because it returns without a value and this lambda
    // returns the stream.
    EXPECT_EQ(compress(out.data(), &length, bytes.data(), static_cast<uLong>(n)), Z_OK);
    out.resize(length);
    return out;
  };
  std::vector<std::uint8_t> cut = seeded(raw);
  cut.resize(cut.size() / 2);
  std::vector<std::uint8_t> damaged = seeded(raw);
  // The XOR with a nonzero value is certain to change the byte. What inflate makes of it is not
  // assumed: the expected result comes from decompressing the same stream below.
  damaged[damaged.size() / 3] ^= 0x5A;
  struct TRecord {
    std::uint32_t tx, ty, reserved;
    std::vector<std::uint8_t> data;
  };
  const struct {
    const char* fault;
    std::vector<TRecord> records;
  } rows[] = {
      {"whole seeded tiles", {{0, 0, 0, seeded(raw)}, {2, 1, 0, seeded(raw)}}},
      {"streams of 1, 100 and raw - 1 bytes", {{0, 0, 0, ZlibOf(1, 0x81)}, {1, 0, 0, seeded(100)}, {2, 0, 0, seeded(raw - 1)}}},
      {"a stream cut inside", {{1, 1, 0, seeded(raw)}, {0, 1, 0, cut}}},
      {"a damaged byte", {{0, 0, 0, damaged}}},
      {"a stream past the tile", {{2, 1, 0, ZlibOf(raw + 1, 0x3C)}}},
      {"no data and reserved", {{0, 0, 0, {}}, {1, 0, 9, seeded(raw)}, {2, 0, 0, seeded(50)}}},
      {"a tile written twice", {{1, 1, 0, seeded(raw)}, {1, 1, 0, seeded(raw / 3)}, {1, 1, 0, {}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    ASSERT_FALSE(row.records.empty());
    TPayloadBytes payload;
    payload.Word(static_cast<std::uint32_t>(row.records.size())).Word(128);
    for (const TRecord& r : row.records) payload.Tile(r.tx, r.ty, r.reserved, r.data);
    TTiles expected;
    // The grid is 3 by 2 tiles, so records here may use tx up to 2 and ty up to 1. Every position
    // in the table lies inside it, and failures come from the data alone.
    ASSERT_TRUE(expected.Resize(3 * 128, 2 * 128));
    bool expectedResult = true;
    for (const TRecord& r : row.records) {
      // The tile is made before the record's data is looked at, because records without data and
      // reserved ones still leave a tile of zeros. For a tile written twice this returns the
      // existing one uncleared: at 8 bits the second stream replaces the first 5461 bytes and the
      // rest keeps the first stream's.
      auto* tile = expected.GetOrCreateTile(static_cast<int>(r.tx), static_cast<int>(r.ty));
      ASSERT_NE(tile, nullptr);
      std::size_t produced = 0;
      if (r.reserved == 0 && !r.data.empty() && !ZlibDecompress(r.data, StoredBytes(*tile), produced)) {
        // The bytes inflated before the failure stay in the expected tile, and the records end
        // there, as the reader is expected to do.
        expectedResult = false;
        break;
      }
    }
    TTiles actual;
    ASSERT_TRUE(actual.Resize(3 * 128, 2 * 128));
    EXPECT_EQ(depth.readTiles(actual, payload.Bytes()), expectedResult);
    // Fatal, since the loop below dereferences the same tile positions in both images.
    ASSERT_EQ(PresentTiles(actual), PresentTiles(expected));
    for (const auto& [tx, ty] : PresentTiles(expected)) {
      // Comparing stored bytes and not pixels also covers what a tile holds in parts that pixel
      // access would not single out; as_const selects the read-only overloads.
      const std::span<const std::uint8_t> want = StoredBytes(*std::as_const(expected).GetTile(tx, ty));
      const std::span<const std::uint8_t> got = StoredBytes(*std::as_const(actual).GetTile(tx, ty));
      // std::equal is given only the start of the second range, so equal lengths have to be
      // established first.
      ASSERT_EQ(got.size(), want.size());
      EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin())) << "tile " << tx << ", " << ty;
    }
  }
}

TEST(PixelPayload, TileRecordsReadAsIntoClearedTiles) {
  ExpectRecordsAsIntoClearedTiles(kDepth32);
  ExpectRecordsAsIntoClearedTiles(kDepth8);
  ExpectRecordsAsIntoClearedTiles(kDepth1);
}

// Columns from the width on carry no meaning and never reach the tiles, even
// when the row buffer holds the leftovers of an earlier row operation.
TEST(PixelPayload, RowReaderStoresNothingPastTheWidth) {
  CImageTile8 eight;
  ASSERT_TRUE(eight.Resize(129, 1));  // two tile columns, records of 192 pixels
  // A recognisable nonzero filling: if anything beyond the record were copied from the buffer into
  // tile 1, column 228 would show 0xAB.
  std::memset(eight.GetRowBuffer().data(), 0xAB, eight.GetRowBuffer().size());
  ASSERT_TRUE(ReadRowPayload8(eight, TPayloadBytes().Row(0, 192, 0x01).Bytes()));
  ASSERT_NE(eight.GetTile(1, 0), nullptr);
  EXPECT_EQ(eight.GetTile(1, 0)->GetPixel(0, 0), 0x01) << "column 128, the last inside";
  // The record itself holds 0x01 for columns 129 to 191, so this fails if the reader keeps the
  // padding that rounds the width up to 192.
  EXPECT_EQ(eight.GetTile(1, 0)->GetPixel(1, 0), 0) << "column 129, first past the width";
  EXPECT_EQ(eight.GetTile(1, 0)->GetPixel(100, 0), 0) << "column 228, past the record";

  CImageTile1 one;
  ASSERT_TRUE(one.Resize(3, 1));
  ASSERT_TRUE(ReadRowPayload1(one, TPayloadBytes().Row(0, 8, 0xFF).Bytes()));
  ASSERT_NE(one.GetTile(0, 0), nullptr);
  // The record sets all 64 pixels, but only three lie inside the width. The least significant bit
  // is the leftmost pixel, so the byte must be masked to 0x07.
  EXPECT_EQ(one.GetTile(0, 0)->GetByte(0, 0), 0x07);
  EXPECT_EQ(one.GetTile(0, 0)->GetByte(8, 0), 0);
}

TEST(PixelPayload, ThumbnailPayloadIsRawPixels) {
  // The longer side becomes 256 and the other 300 * 256 / 1000 = 76.8, cut to 76.
  const TImageSize size = ThumbnailSize(1000, 300);
  CImage32 thumb(size.width, size.height);
  test::TSeededPixels rng(5);
  for (std::uint32_t& p : thumb.Pixels()) p = rng.Next();
  CBitStream stream(1024);
  ASSERT_TRUE(WriteThumbnailPayload(thumb, stream));
  const auto bytes = test::StreamBytes(stream);
  // Fatal because the word read and the memory comparison below rely on this length of 77824
  // bytes.
  ASSERT_EQ(bytes.size(), 256u * 76u * 4u);
  // Offset 4 is the second pixel of the top row. Read as a little-endian word it equals the pixel
  // value, which puts blue in the first byte and alpha in the last.
  EXPECT_EQ(WordAt(bytes, 4), thumb.GetPixel(1, 0)) << "B, G, R, A from the top left";

  CImage32 read;
  // Unlike the layer readers, this one sizes the image itself from the width and height passed in.
  ASSERT_TRUE(ReadThumbnailPayload(read, 256, 76, bytes));
  ASSERT_EQ(read.GetWidth(), 256);
  ASSERT_EQ(read.GetHeight(), 76);
  EXPECT_EQ(std::memcmp(read.Pixels().data(), thumb.Pixels().data(), bytes.size()), 0);

  // Each row breaks one condition. 257 x 1 needs only 1028 of the 77824 bytes, so the side limit
  // alone can refuse it; 256 x 77 needs 78848 and fails for lack of bytes.
  const struct {
    const char* fault;
    int width;
    int height;
    std::size_t bytes;
  } refused[] = {
      {"no width", 0, 76, bytes.size()},
      {"wider than a thumbnail", 257, 1, bytes.size()},
      {"negative height", 4, -1, bytes.size()},
      {"fewer bytes than pixels", 256, 77, bytes.size()},
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.fault);
    // Starts at 2 x 2 so that a resize made before the refusal would show in the width.
    CImage32 untouched(2, 2);
    EXPECT_FALSE(ReadThumbnailPayload(untouched, row.width, row.height, std::span(bytes).first(row.bytes)));
    EXPECT_EQ(untouched.GetWidth(), 2);
  }
}

TEST(PixelPayload, ThumbnailSizeFitsTheCanvasAspectIn256) {
  // The longer side is always 256, also for canvases smaller than that: 10 x 20 is scaled up to
  // 128 x 256. Extreme shapes such as 32760 x 1 keep at least one pixel on the short side.
  const struct {
    int width;
    int height;
    int thumbWidth;
    int thumbHeight;
  } rows[] = {
      {1000, 500, 256, 128}, {300, 300, 256, 256}, {1000, 300, 256, 76}, {10, 20, 128, 256},
      {32760, 1, 256, 1},  // truncates to 0, but the image holds a row
      {1, 32760, 1, 256},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    const TImageSize size = ThumbnailSize(row.width, row.height);
    EXPECT_EQ(size.width, row.thumbWidth);
    EXPECT_EQ(size.height, row.thumbHeight);
  }
}

}  // namespace
}  // namespace tesk
