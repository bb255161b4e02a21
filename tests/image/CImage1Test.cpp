// CImage1: bit layout, spare bits, access outside the image, wrapped reads,
// 2 x 2 coverage, copies and the whole-buffer tests.
#include "image/CImage1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tesk {
namespace {

// Bits() gives access to the live buffer, so the bytes are copied out to keep the earlier state
// for comparison.
std::vector<std::uint8_t> Snapshot(const CImage1& img) {
  const auto bits = img.Bits();
  return {bits.begin(), bits.end()};
}

TEST(CImage1, NewImageIsOnePixelAndZeroFilled) {
  CImage1 img;
  EXPECT_EQ(img.GetWidth(), 1);
  EXPECT_EQ(img.GetHeight(), 1);
  EXPECT_EQ(img.GetBytesPerRow(), 1);
  EXPECT_TRUE(img.IsClear());
  // 37 pixels need 5 bytes a row, which leaves 3 spare bits in each, and 5 rows make 25 bytes.
  ASSERT_TRUE(img.Resize(37, 5));
  EXPECT_EQ(img.GetBytesPerRow(), 5);
  ASSERT_EQ(img.Bits().size(), 25u);
  EXPECT_TRUE(img.IsClear()) << "a new buffer, spare bits included, starts at 0";
  ASSERT_TRUE(img.Resize(0, 0));
  EXPECT_EQ(img.GetWidth(), 1) << "sizes are clamped to 1";
}

TEST(CImage1, NinePixelRowsAndSpareBits) {
  CImage1 img;
  ASSERT_TRUE(img.Resize(9, 3));
  EXPECT_EQ(img.GetBytesPerRow(), 2);
  // Row 1 starts at byte 2, and pixel 8 falls in the second byte of its row, hence byte 3. Within
  // a byte the lowest bit is the leftmost pixel.
  img.SetPixel(8, 1, true);
  EXPECT_EQ(img.Bits()[3], 0x01) << "pixel 8 of row 1 is bit 0 of byte 1 of that row";
  int bit = -1;
  EXPECT_EQ(img.GetPtrBit(8, 1, bit), &img.Bits()[3]);
  EXPECT_EQ(bit, 0);
  EXPECT_EQ(img.GetRowPtr(2), &img.Bits()[4]);

  ASSERT_TRUE(img.Fill(true));
  EXPECT_TRUE(img.IsAll(true)) << "Fill sets the spare bits too";
  bool uniform = false;
  EXPECT_TRUE(img.IsUniform(uniform));
  EXPECT_TRUE(uniform);

  // Setting the pixels one by one leaves the 7 spare bits of each row at 0. IsAll and IsUniform
  // look at whole bytes, so they report a difference although each pixel is set.
  img.Fill(false);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 9; ++x) img.SetPixel(x, y, true);
  EXPECT_FALSE(img.IsAll(true)) << "the spare bits stayed 0";
  EXPECT_EQ(img.Bits()[1], 0x01);
  EXPECT_FALSE(img.IsUniform(uniform));
  EXPECT_TRUE(uniform) << "the reported value is pixel (0, 0)";

  img.SetPixel(4, 0, false);
  EXPECT_FALSE(img.GetPixel(4, 0));
  EXPECT_TRUE(img.GetPixel(5, 0)) << "SetPixel clears only its own bit";
  img.SetPixelAlpha(4, 0, true, 127);
  EXPECT_FALSE(img.GetPixel(4, 0)) << "alpha below 128 paints nothing";
  img.SetPixelAlpha(4, 0, true, 128);
  EXPECT_TRUE(img.GetPixel(4, 0));
}

TEST(CImage1, OutsideReadsGiveZeroAndWritesDoNothing) {
  CImage1 img;
  ASSERT_TRUE(img.Resize(10, 4));
  img.Fill(true);
  img.Fill(false);
  const auto before = Snapshot(img);
  struct P {
    int x, y;
  };
  // x = 10 falls on a spare bit of the 2-byte row, so a check against the byte width would let it
  // through; x = 16 would land in the next row. The smallest int is written as a difference
  // because 2147483648 does not fit an int.
  const std::vector<P> outside = {{-1, 0}, {10, 0}, {0, 4}, {0, -1}, {-2147483647 - 1, 0}, {16, 0}};
  ASSERT_FALSE(outside.empty());
  for (const P p : outside) {
    SCOPED_TRACE(::testing::Message() << "(" << p.x << ", " << p.y << ")");
    img.SetPixel(p.x, p.y, true);
    img.SetByte(p.x, p.y, 0xFF);
    img.SetPixelAlpha(p.x, p.y, true, 255);
    EXPECT_FALSE(img.GetPixel(p.x, p.y));
    EXPECT_EQ(img.GetByte(p.x, p.y), 0);
    EXPECT_EQ(img.GetPtr(p.x, p.y), nullptr);
    // The 99 is a marker: a failed lookup must leave the caller's bit number alone.
    int bit = 99;
    EXPECT_EQ(img.GetPtrBit(p.x, p.y, bit), nullptr);
    EXPECT_EQ(bit, 99);
  }
  EXPECT_EQ(img.GetRowPtr(-1), nullptr);
  EXPECT_EQ(img.GetRowPtr(4), nullptr);
  EXPECT_EQ(Snapshot(img), before);
}

TEST(CImage1, WrappedReads) {
  CImage1 img;
  ASSERT_TRUE(img.Resize(10, 6));
  img.SetPixel(9, 5, true);
  img.SetPixel(0, 0, true);
  img.SetPixel(3, 0, true);
  img.SetPixel(2, 0, true);
  EXPECT_TRUE(img.GetPixelWrap(-1, -1)) << "reads (w - 1, h - 1)";
  EXPECT_TRUE(img.GetPixelWrap(-10, 0)) << "reads (0, 0)";
  EXPECT_TRUE(img.GetPixelWrap(23, 0)) << "reads (3, 0)";
  // The remainder of -2147483648 by 10 is -8, and adding the width gives 2. Negating the value
  // first would overflow.
  EXPECT_TRUE(img.GetPixelWrap(-2147483647 - 1, 0)) << "INT_MIN wraps to (2, 0)";
  EXPECT_FALSE(img.GetPixelWrap(-2147483647 - 1, 1)) << "reads (2, 1)";
  EXPECT_FALSE(img.GetPixelWrap(1, 6));
}

TEST(CImage1, TwoByTwoCoverage) {
  CImage1 img;
  ASSERT_TRUE(img.Resize(16, 3));
  struct Row {
    const char* what;
    std::vector<std::pair<int, int>> set;
    int x;
    int want;
  };
  // Each set pixel counts 64 and the sum is capped, so four give 255 and not 256. At x = 7 the
  // right-hand pixel belongs to the next byte, which is not read, so one pixel counts.
  const std::vector<Row> rows = {
      {"empty", {}, 2, 0},
      {"one pixel", {{3, 1}}, 2, 64},
      {"three pixels", {{2, 0}, {3, 0}, {2, 1}}, 2, 192},
      {"four pixels cap at 255", {{2, 0}, {3, 0}, {2, 1}, {3, 1}}, 2, 255},
      {"pixels of the neighbour pair do not count", {{4, 0}, {1, 1}}, 2, 0},
      {"at bit 7 the second pixel is outside the byte", {{7, 0}, {8, 0}}, 7, 64},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    img.Fill(false);
    for (const auto& [x, y] : row.set) img.SetPixel(x, y, true);
    EXPECT_EQ(img.Get2x2Coverage(row.x, 0), row.want);
    // Inside the image both variants must agree. The checked one alone is used below where the
    // square reaches past an edge.
    EXPECT_EQ(img.Get2x2CoverageChecked(row.x, 0), row.want);
  }
  img.Fill(true);
  EXPECT_EQ(img.Get2x2Coverage(0, 0), 255) << "two full bytes";
  EXPECT_EQ(img.Get2x2CoverageChecked(2, 2), 128) << "the missing row below counts as 0";
  EXPECT_EQ(img.Get2x2CoverageChecked(-2, 0), 0);
}

TEST(CImage1, CopyKeepsTheTargetsSpareBits) {
  CImage1 src;
  ASSERT_TRUE(src.Resize(9, 2));
  for (int x = 0; x < 9; ++x) src.SetPixel(x, 0, true);
  for (int x = 0; x < 9; ++x) src.SetPixel(x, 1, x != 4);

  CImage1 dst;
  ASSERT_TRUE(dst.Resize(9, 2));
  // Filling first sets the target's spare bits. As the sizes match, Copy keeps the buffer, and
  // those bits can show whether it wrote beyond pixel 8.
  dst.Fill(true);
  ASSERT_TRUE(dst.Copy(src));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(dst.GetPixel(x, y), src.GetPixel(x, y)) << x << ", " << y;
  EXPECT_EQ(dst.Bits()[1], 0xFF) << "spare bits of the target are not written";
  EXPECT_FALSE(dst.IsAll(true)) << "pixel (4, 1) of the source is clear";
  // With the one clear pixel set, IsAll(true) can hold only if the spare bits of both rows are
  // still 1.
  dst.SetPixel(4, 1, true);
  EXPECT_TRUE(dst.IsAll(true));

  CImage1 fresh;
  fresh = src;
  EXPECT_EQ(fresh.GetWidth(), 9);
  EXPECT_EQ(fresh.Bits()[1], 0x01) << "a new target's spare bits are 0, not heap content";
  const CImage1 copy(src);
  EXPECT_TRUE(copy.GetPixel(8, 0));
  EXPECT_FALSE(copy.GetPixel(4, 1));
}

TEST(CImage1, ResizeToTheSameSizeKeepsTheBits) {
  CImage1 img;
  ASSERT_TRUE(img.Resize(20, 20));
  img.SetPixel(13, 17, true);
  ASSERT_TRUE(img.Resize(20, 20));
  EXPECT_TRUE(img.GetPixel(13, 17));
  // Widths 20 and 21 both take 3 bytes a row, so the buffer size does not change. The bits are
  // cleared all the same, because the pixel size decides.
  ASSERT_TRUE(img.Resize(21, 20));
  EXPECT_TRUE(img.IsClear());
}

TEST(CImage1, IsAllSeesADifferenceAnywhere) {
  CImage1 img;
  ASSERT_TRUE(img.Resize(100, 7));  // 91 bytes: whole blocks and a tail
  const std::size_t n = img.Bits().size();
  ASSERT_GT(n, 64u);
  for (std::size_t i = 0; i < n; ++i) {
    // In the last byte of a row, bits 0 .. 3 are pixels 96 .. 99, so 0x10 is a spare bit there and
    // IsClear must notice it too.
    img.Bits()[i] = 0x10;
    ASSERT_FALSE(img.IsClear()) << "byte " << i;
    img.Bits()[i] = 0;
  }
  EXPECT_TRUE(img.IsClear());
}

}  // namespace
}  // namespace tesk
