// The row blocks of image objects: record sizes per depth, rows without
// tiles left out, the round trip, and blocks a damaged file can hold.
#include "image/TileRowBlocks.h"

#include "core/CBitStream.h"
#include "image/CImageTile.h"
#include "tests/image/TileBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tesk {
namespace {

using TRowBlockBytes = std::vector<std::uint8_t>;

// Declared without a body, so a typed test compiles only for an image type that has a
// specialization below. The tests reach the block functions, whose names carry the depth, through
// these members.
template <class TTiles>
struct TRowDepth;
template <>
struct TRowDepth<CImageTile32> {
  // The four bytes all differ, so a round trip that puts them back in another order shows in the
  // byte comparison.
  static constexpr std::uint32_t kInk = 0x80FF2010u;
  static bool Write(const CImageTile32& i, CBitStream& s) { return WriteImageRowsBlock32(i, s); }
  static bool Read(CImageTile32& i, const TRowBlockBytes& b) { return ReadImageRowsBlock32(i, b.data(), b.size()); }
  static std::int64_t RowBytes(int w) { return ImageRowBytes32(w); }
};
// Plain overloads, so a typed test picks the depth by the image it passes. The result tells
// whether the row was taken.
bool StoreImageRow(CImageTile32& i, int y, const TRowBlockBytes& r) { return StoreImageRow32(i, y, r); }
bool StoreImageRow(CImageTile8& i, int y, const TRowBlockBytes& r) { return StoreImageRow8(i, y, r); }
bool StoreImageRow(CImageTile1& i, int y, const TRowBlockBytes& r) { return StoreImageRow1(i, y, r); }
template <>
struct TRowDepth<CImageTile8> {
  static constexpr std::uint8_t kInk = 0x9C;
  static bool Write(const CImageTile8& i, CBitStream& s) { return WriteImageRowsBlock8(i, s); }
  static bool Read(CImageTile8& i, const TRowBlockBytes& b) { return ReadImageRowsBlock8(i, b.data(), b.size()); }
  static std::int64_t RowBytes(int w) { return ImageRowBytes8(w); }
};
template <>
struct TRowDepth<CImageTile1> {
  static constexpr bool kInk = true;
  static bool Write(const CImageTile1& i, CBitStream& s) { return WriteImageRowsBlock1(i, s); }
  static bool Read(CImageTile1& i, const TRowBlockBytes& b) { return ReadImageRowsBlock1(i, b.data(), b.size()); }
  static std::int64_t RowBytes(int w) { return ImageRowBytes1(w); }
};

// Copies the bytes out before the local stream is gone. A failed write is reported with EXPECT
// because ASSERT macros cannot be used in a function that returns a value.
template <class TTiles>
TRowBlockBytes RowsBlockOf(const TTiles& image) {
  CBitStream stream(1024);
  EXPECT_TRUE(TRowDepth<TTiles>::Write(image, stream));
  return TRowBlockBytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// Least significant byte first: 0x80000001 becomes 01 00 00 80.
void PutRowY(TRowBlockBytes& bytes, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The inverse of PutRowY; the caller makes sure that four bytes exist from at. The top byte is
// widened before its shift, because as a promoted int a value of 0x80 or more would run into the
// sign bit.
std::uint32_t RowYAt(const TRowBlockBytes& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// One record: y and a row of the given bytes.
template <class TTiles>
void PutRowRecord(TRowBlockBytes& bytes, std::uint32_t y, int width, std::uint8_t fill) {
  PutRowY(bytes, y);
  // The fill also covers the padding columns: a width of 20 at 8 bits gives 64 bytes after the y,
  // 44 of them past the width.
  bytes.insert(bytes.end(), static_cast<std::size_t>(TRowDepth<TTiles>::RowBytes(width)), fill);
}

template <class T>
class TileRowBlocksTest : public ::testing::Test {};
using Depths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(TileRowBlocksTest, Depths);

TEST(TileRowBlocks, RowsCoverTheWidthRoundedUpTo64Pixels) {
  struct TCase {
    int width;
    std::int64_t bytes32, bytes8, bytes1;
  };
  for (const TCase& c : {TCase{100, 512, 128, 16}, TCase{64, 256, 64, 8}, TCase{65, 512, 128, 16},
                         TCase{1, 256, 64, 8}, TCase{129, 768, 192, 24}, TCase{0, 0, 0, 0}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(ImageRowBytes32(c.width), c.bytes32);
    EXPECT_EQ(ImageRowBytes8(c.width), c.bytes8);
    EXPECT_EQ(ImageRowBytes1(c.width), c.bytes1);
  }
  EXPECT_EQ(ImageRowsBlockMaxBytes8(100, 3), 3 * (4 + 128));
  // The product is 4294049760, too large for a signed 32-bit int, so the left operand is made
  // 64-bit before multiplying.
  EXPECT_EQ(ImageRowsBlockMaxBytes32(32760, 32760), std::int64_t{32760} * (4 + 32768 * 4));
}

TYPED_TEST(TileRowBlocksTest, WritesOnlyTheRowsOfTileRowsThatHoldATile) {
  TypeParam image;
  ASSERT_TRUE(image.Resize(100, 300));
  image.SetPixel(5, 200, TRowDepth<TypeParam>::kInk);  // tile row 1: y 128 .. 255
  const TRowBlockBytes block = RowsBlockOf(image);
  const auto record = static_cast<std::size_t>(4 + TRowDepth<TypeParam>::RowBytes(100));
  // One pixel brings in all 128 rows of its tile row, blank ones included: at 8 bits a record is 4
  // + 128 = 132 bytes and the block 16896. The size must hold before the last record is looked up
  // from the end.
  ASSERT_EQ(block.size(), 128 * record);
  EXPECT_EQ(RowYAt(block, 0), 128u);
  EXPECT_EQ(RowYAt(block, block.size() - record), 255u);

  TypeParam empty;
  ASSERT_TRUE(empty.Resize(100, 300));
  EXPECT_TRUE(RowsBlockOf(empty).empty());
}

TYPED_TEST(TileRowBlocksTest, ReadsBackWhatWasWrittenAndFreesTilesLeftEmpty) {
  TypeParam image;
  // Three tiles across and three down, the last ones partial. The inked pixels fall in tiles (0,
  // 0), (2, 2) and (1, 1), so written rows also cross absent tiles, which must stay absent after
  // the read.
  ASSERT_TRUE(image.Resize(300, 260));
  const auto ink = TRowDepth<TypeParam>::kInk;
  image.SetPixel(0, 0, ink);
  image.SetPixel(299, 259, ink);
  image.SetPixel(150, 140, ink);
  image.GetOrCreateTile(1, 0);  // allocated but empty: its rows are written, the tile is not kept
  const TRowBlockBytes block = RowsBlockOf(image);

  TypeParam back;
  ASSERT_TRUE(back.Resize(300, 260));
  ASSERT_TRUE(TRowDepth<TypeParam>::Read(back, block));
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      SCOPED_TRACE(::testing::Message() << tx << "," << ty);
      const auto want = testing::TileBytes(image, tx, ty);
      const auto got = testing::TileBytes(back, tx, ty);
      if (tx == 1 && ty == 0) {
        EXPECT_TRUE(got.empty());
        continue;
      }
      // An absent tile gives an empty span, so this also checks that no extra tile was made. It
      // has to stop the test, since std::equal takes its length from want alone.
      ASSERT_EQ(got.size(), want.size());
      EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()));
    }
  }
}

TEST(TileRowBlocks, OneBitRowsHoldPixelXAtBitXMod8LeastSignificantFirst) {
  CImageTile1 image;
  ASSERT_TRUE(image.Resize(100, 1));
  image.SetPixel(3, 0, true);
  image.SetPixel(9, 0, true);
  const TRowBlockBytes block = RowsBlockOf(image);
  ASSERT_EQ(block.size(), 4u + 16u);
  // The row starts after the 4 bytes of y. Pixel 3 is bit 3 of its first byte, 0x08; pixel 9 is
  // bit 1 of the second, 0x02.
  EXPECT_EQ(block[4], 0x08);
  EXPECT_EQ(block[5], 0x02);
}

TYPED_TEST(TileRowBlocksTest, ColumnsPastTheWidthAreStoredAsNothing) {
  TypeParam image;
  ASSERT_TRUE(image.Resize(96, 2));
  TRowBlockBytes block;
  PutRowY(block, 1);
  const auto bytes = static_cast<std::size_t>(TRowDepth<TypeParam>::RowBytes(96));
  block.resize(4 + bytes, 0);
  // Only the bytes of columns 96 .. 127 carry ink: no tile may come of them.
  const std::size_t from = bytes * 96 / 128;
  // Of the 128 stored columns the first 96 stay 0, so the ink starts at byte 384, 96 or 12 for 32,
  // 8 and 1 bits. As 96 is a multiple of 8, no 1-bit byte mixes columns inside and outside the
  // width.
  for (std::size_t i = from; i < bytes; ++i) block[4 + i] = 0xFF;
  ASSERT_TRUE(TRowDepth<TypeParam>::Read(image, block));
  EXPECT_FALSE(image.HasAnyTile());
}

TYPED_TEST(TileRowBlocksTest, DamagedBlocksStopTheReadKeepingTheRowsBefore) {
  struct TCase {
    const char* what;
    std::uint32_t secondY;
    std::size_t cut;  // bytes taken off the end
    bool ok;
  };
  for (const TCase& c : {TCase{"a whole second row", 3, 0, true}, TCase{"a y at the height", 4, 0, false},
                         TCase{"a y past the signed range", 0x80000001u, 0, false},
                         TCase{"a row cut short", 3, 1, false}, TCase{"a head cut short", 3, 0, false}}) {
    SCOPED_TRACE(c.what);
    TypeParam image;
    ASSERT_TRUE(image.Resize(20, 4));
    TRowBlockBytes block;
    PutRowRecord<TypeParam>(block, 1, 20, 0xFF);
    // This case is chosen by its name and ignores secondY: only two of the four y bytes follow the
    // first record.
    if (std::string(c.what) == "a head cut short") {
      block.push_back(3);
      block.push_back(0);
    } else {
      PutRowRecord<TypeParam>(block, c.secondY, 20, 0xFF);
    }
    block.resize(block.size() - c.cut);
    EXPECT_EQ(TRowDepth<TypeParam>::Read(image, block), c.ok);
    // A refused record makes the read return false but does not undo the rows stored before it.
    EXPECT_TRUE(image.GetPixel(0, 1)) << "the first row stays";
    EXPECT_EQ(static_cast<bool>(image.GetPixel(0, 3)), c.ok);
  }
}

TYPED_TEST(TileRowBlocksTest, NoBytesReadAsNothingAndAnUnsizedImageTakesNoRow) {
  TypeParam image;
  // An empty block is a valid one, even for an image without a size; the record below is refused
  // because such an image has no row 0.
  EXPECT_TRUE(TRowDepth<TypeParam>::Read(image, {}));
  TRowBlockBytes block;
  PutRowRecord<TypeParam>(block, 0, 1, 0xFF);
  EXPECT_FALSE(TRowDepth<TypeParam>::Read(image, block));
  EXPECT_FALSE(image.HasAnyTile());
}

// One row stored from a plain row of pixels: it replaces the row, a short
// row leaves the rest 0, bytes past the width and rows of zeros make no
// tile, and rows outside the image are refused.
TYPED_TEST(TileRowBlocksTest, AStoredRowReplacesTheRowAsFarAsTheWidth) {
  TypeParam image;
  ASSERT_TRUE(image.Resize(200, 3));
  const auto ink = TRowDepth<TypeParam>::kInk;
  // Inks the whole row across both tiles, so that pixels the short row does not reach can be seen
  // to be cleared.
  for (int x = 0; x < 200; ++x) image.SetPixel(x, 1, ink);
  // Ink bytes for the columns before 64 only, as the depth stores them.
  const std::size_t bytes = static_cast<std::size_t>(TRowDepth<TypeParam>::RowBytes(64));
  TRowBlockBytes row(bytes, 0xFF);
  ASSERT_TRUE(StoreImageRow(image, 1, row));
  EXPECT_TRUE(image.GetPixel(63, 1));
  EXPECT_FALSE(image.GetPixel(64, 1)) << "the rest of a short row is 0";
  EXPECT_FALSE(image.GetPixel(199, 1));
  TypeParam fresh;
  ASSERT_TRUE(fresh.Resize(200, 3));
  ASSERT_TRUE(StoreImageRow(fresh, 2, row));
  EXPECT_NE(fresh.GetTile(0, 0), nullptr);
  EXPECT_EQ(fresh.GetTile(1, 0), nullptr) << "no tile is made for the zeros";

  // A row running past the width: the columns from 200 on are not kept.
  TypeParam narrow;
  ASSERT_TRUE(narrow.Resize(130, 1));
  TRowBlockBytes wide(static_cast<std::size_t>(TRowDepth<TypeParam>::RowBytes(256)), 0);
  // The ink starts one byte after the one holding column 130. At 1 bit that is byte 17, because
  // byte 16 holds columns 128 to 135 and so two that lie inside the width.
  for (std::size_t i = wide.size() * 130 / 256 + 1; i < wide.size(); ++i) wide[i] = 0xFF;
  ASSERT_TRUE(StoreImageRow(narrow, 0, wide));
  EXPECT_FALSE(narrow.HasAnyTile());

  // Row 3 equals the height, the first index past the end.
  EXPECT_FALSE(StoreImageRow(image, 3, row));
  EXPECT_FALSE(StoreImageRow(image, -1, row));
  TypeParam unsized;
  EXPECT_FALSE(StoreImageRow(unsized, 0, row));
}

}  // namespace
}  // namespace tesk
