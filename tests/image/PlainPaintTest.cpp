// Blits, fills, single-pixel painters, straight runs, anti-aliased spans and
// the 2 x 2 average of the plain images: clipping in front of the kernels,
// the branch each painter takes, and images without pixels.
#include "core/ByteAllocation.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/kernels/CrossRowKernels.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::kLevels;
using testing::TLevelGuard;

// Every pixel a distinct opaque value, so that a shifted copy shows.
CImage32 Numbered(int w, int h) {
  CImage32 img(w, h);
  // The row's share is y * 1000, so the values stay distinct only while w is at most 1000, and y *
  // 1000 + x has to stay below 2^24 or it runs into the alpha byte. Pixel (12, 2) holds 0xFF000000
  // | 2012.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.SetPixelFast(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 1000 + x));
  return img;
}

// Columns of one row: 'x' where the pixel is not `background`.
std::string RowPicture(const CImage8& img, int y, std::uint8_t background) {
  // One character per column makes a failed comparison print the shape of the run. A pixel painted
  // with the background value shows as '.', so callers need a paint value that differs from it.
  std::string s;
  for (int x = 0; x < img.GetWidth(); ++x) s += img.GetPixel(x, y) != background ? 'x' : '.';
  return s;
}

// ---- Blits ----

TEST(PlainBlt, Blt32ClipsAtTheLeftAndPairsColumns) {
  const CImage32 src = Numbered(30, 4);
  CImage32 dst(8, 4);
  // Ten of the 20 columns fall left of column 0, which moves the source start from 2 to 12; of the
  // ten left, eight fit the width. Of the four rows, three fit below dy = 1, so target row 3 takes
  // source row 2.
  ASSERT_TRUE(dst.Blt(TBltInfo32{}, -10, 1, src, 2, 0, 20, 4));
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(dst.GetPixel(x, 0), 0u) << "row 0 lies above the copy";
    EXPECT_EQ(dst.GetPixel(x, 1), src.GetPixel(12 + x, 0)) << "source columns from sx + 10 land at column 0";
    EXPECT_EQ(dst.GetPixel(x, 3), src.GetPixel(12 + x, 2));
  }
}

TEST(PlainBlt, MissesReturnFalseAndChangeNothing) {
  const CImage32 src = Numbered(10, 10);
  CImage32 dst(8, 8);
  // A fill that no source pixel holds makes a stray write visible to IsAll, which a copy of zeros
  // into a fresh image would not.
  dst.Fill(0xFF123456);
  struct Row {
    int dx, dy, sx, sy, w, h;
    const char* catches;
  };
  // The rows sit right on the limits: dx = 8 is the first column outside, dy = -5 with five rows
  // ends at row -1, and sx = 10 is the first column past the source.
  const std::vector<Row> rows = {
      {8, 0, 0, 0, 5, 5, "target left of the destination's right edge is not checked"},
      {0, -5, 0, 0, 5, 5, "a rectangle wholly above the destination is drawn"},
      {0, 0, 10, 0, 5, 5, "a source rectangle beyond the source is read"},
      {0, 0, 0, 0, 0, 5, "an empty width draws a column"},
      {-20, 0, 0, 0, 10, 10, "a rectangle wholly left of the destination is drawn"},
  };
  // With an empty table the loop below would run no turn and the test would pass without checking
  // anything.
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    EXPECT_FALSE(dst.Blt(TBltInfo32{}, r.dx, r.dy, src, r.sx, r.sy, r.w, r.h));
    EXPECT_TRUE(dst.IsAll(0xFF123456));
  }
}

TEST(PlainBlt, LargerSourceAtNegativeOriginStartsInsideIt) {
  const CImage32 src = Numbered(20, 20);
  CImage32 dst(6, 5);
  // Five columns and rows are cut on the left and at the top, leaving 15 x 15 source pixels from
  // (5, 5) on, of which the 6 x 5 target takes its own size.
  ASSERT_TRUE(CImage32::BltFrom32(TBltInfo32{}, dst, -5, -5, src));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(dst.GetPixel(x, y), src.GetPixel(5 + x, 5 + y)) << x << "," << y;
  CImage32 viaCopy(6, 5);
  ASSERT_TRUE(viaCopy.BltCopy(-5, -5, src));
  EXPECT_TRUE(std::equal(dst.Pixels().begin(), dst.Pixels().end(), viaCopy.Pixels().begin()))
      << "BltCopy is BltFrom32 with a default record";
}

TEST(PlainBlt, TheRecordReachesTheRowKernel) {
  CImage32 src(2, 1);
  src.SetPixel(0, 0, 0x00FFFFFF);  // transparent: source-over leaves the target
  src.SetPixel(1, 0, 0xFF0000FF);
  CImage32 dst(2, 1);
  dst.Fill(0xFF00FF00);
  TBltInfo32 info;
  // The other fields keep their defaults, so the op alone decides the first pixel: source-over
  // keeps the green, a plain copy would store 0x00FFFFFF.
  info.op = kBltOpSourceOver;
  ASSERT_TRUE(dst.BltImage(info, 0, 0, src));
  EXPECT_EQ(dst.GetPixel(0, 0), 0xFF00FF00u) << "op 0 would have copied the transparent pixel";
  EXPECT_EQ(dst.GetPixel(1, 0), 0xFF0000FFu);
}

TEST(PlainBlt, FromEightBitIsTheCrossDepthKernelOnTheClippedRows) {
  CImage8 src(9, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) src.SetPixelFast(x, y, static_cast<std::uint8_t>(x * 31 + y * 17));
  CImage32 dst(6, 5);
  // The checker mixes opaque and half transparent targets, so the comparison covers source-over
  // onto both kinds of pixel.
  dst.FillChecker(0xFF808080, 0x80FFFFFF, 2);
  // The copy has to be taken before the blit. It starts with the same checker, and the direct
  // kernel calls below then paint only the rows and columns that clipping should leave, so row 0
  // is also checked for being untouched.
  CImage32 want(dst);
  TBltInfo32 info;
  info.op = kBltOpSourceOver;
  info.paintColor = 0xFF2040C0;
  info.opacity = 200;
  // Source (1, 2, 8, 5) at (-2, 1): columns 3 .. 8 of the source reach 0 .. 5, rows 2 .. 5 reach 1 .. 4.
  for (int i = 0; i < 4; ++i) BlendRow8To32(info, src.GetPtr(0, 2 + i), 3, want.GetPtr(0, 1 + i), 0, 6);
  ASSERT_TRUE(CImage32::BltRectFrom8(info, dst, -2, 1, src, 1, 2, 8, 5));
  EXPECT_TRUE(std::equal(dst.Pixels().begin(), dst.Pixels().end(), want.Pixels().begin()));

  // Both images are created alike and get the same record, so differing pixels could only come
  // from the two entry points treating the 9 x 7 source differently.
  CImage32 whole(6, 5), viaAlias(6, 5);
  ASSERT_TRUE(CImage32::BltFrom8(info, whole, 0, 0, src));
  ASSERT_TRUE(CImage32::BltImage8To32(info, viaAlias, 0, 0, src));
  EXPECT_TRUE(std::equal(whole.Pixels().begin(), whole.Pixels().end(), viaAlias.Pixels().begin()));
  EXPECT_FALSE(CImage32::BltFrom8(info, whole, 6, 0, src)) << "wholly right of the destination";
}

TEST(PlainBlt, SelfBlitMovesRowsDownAndUp) {
  // A scroll within one image must read every source row before it is overwritten.
  const CImage32 original = Numbered(5, 6);
  // The blit changes its own source, so the expectations are read from `original`, never from the
  // image being moved.
  CImage32 down(original);
  // Rows 0 .. 3 move to 2 .. 5. Copied from the top, row 2 would be overwritten by row 0 before it
  // is read, and row 4 would then receive row 0 again; the move down has to begin with the last
  // row.
  ASSERT_TRUE(down.BltCopyRect(0, 2, down, 0, 0, 5, 4));
  CImage32 up(original);
  // Here rows 1 .. 5 move up by one and right by one, which needs the opposite order, first row
  // first. Column 0 and row 5 receive nothing and keep the original.
  ASSERT_TRUE(up.BltCopyRect(1, 0, up, 0, 1, 4, 5));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(down.GetPixel(x, y), y < 2 ? original.GetPixel(x, y) : original.GetPixel(x, y - 2));
      EXPECT_EQ(up.GetPixel(x, y), x >= 1 && y < 5 ? original.GetPixel(x - 1, y + 1) : original.GetPixel(x, y));
    }
  }
}

TEST(PlainBlt, Blt8WithOpsAndSelfMove) {
  CImage8 src(4, 1), dst(4, 1);
  for (int x = 0; x < 4; ++x) {
    src.SetPixel(x, 0, static_cast<std::uint8_t>(100 + x));
    dst.SetPixel(x, 0, 200);
  }
  TBltInfo info;
  info.op = kBltOpAdd;
  // Column 3 of the source falls off the right edge. The other three land at 1 .. 3, where 200 +
  // 100 and more exceed 255.
  ASSERT_TRUE(dst.Blt(info, 1, 0, src, 0, 0, 4, 1));
  EXPECT_EQ(dst.GetPixel(0, 0), 200);
  EXPECT_EQ(dst.GetPixel(1, 0), 255) << "add clamps";
  // Source columns 2 and 3 reach columns 0 and 1; column 2 still holds the clamped 255 from the
  // add before.
  ASSERT_TRUE(dst.BltCopy(-2, 0, src));
  EXPECT_EQ(dst.GetPixel(0, 0), 102);
  EXPECT_EQ(dst.GetPixel(1, 0), 103);
  EXPECT_EQ(dst.GetPixel(2, 0), 255) << "beyond the copied columns nothing changes";
  EXPECT_FALSE(dst.BltCopy(0, 1, src));

  CImage8 column(1, 5);
  for (int y = 0; y < 5; ++y) column.SetPixel(0, y, static_cast<std::uint8_t>(y));
  // A copy from the top would carry the 0 of row 0 through the whole column; the right order gives
  // 0, 0, 1, 2, 3.
  ASSERT_TRUE(column.Blt(TBltInfo{}, 0, 1, column, 0, 0, 1, 4));
  for (int y = 1; y < 5; ++y) EXPECT_EQ(column.GetPixel(0, y), y - 1) << "a move down within one image";
}

TEST(PlainBlt, OneBitCopyKeepsTheDestinationsSpareBits) {
  CImage1 src, dst;
  ASSERT_TRUE(src.Resize(9, 2));
  ASSERT_TRUE(dst.Resize(9, 2));
  src.Fill(true);
  for (int x = 0; x < 9; x += 2) src.SetPixel(x, 1, false);
  dst.Fill(false);
  // Nine pixels take two bytes per row, lowest bit first. 0xF0 leaves spare bits 1 .. 3 clear and
  // sets 4 .. 7, so a copy that sets spare bits and one that clears them both show.
  dst.Bits()[1] = 0xF0;  // spare bits 1 .. 7 of row 0's second byte, pixel 8 clear
  ASSERT_TRUE(dst.BltCopy(0, 0, src));
  for (int x = 0; x < 9; ++x) {
    EXPECT_TRUE(dst.GetPixel(x, 0));
    EXPECT_EQ(dst.GetPixel(x, 1), x % 2 == 1);
  }
  EXPECT_EQ(dst.Bits()[1], 0xF1) << "bit 0 is pixel 8; the spare bits keep what they held";
  EXPECT_EQ(dst.Bits()[3] & 0xFE, 0) << "spare bits of row 1 stay clear";
}

TEST(PlainBlt, OneBitOpsWorkOnBitColumns) {
  CImage1 src, dst;
  ASSERT_TRUE(src.Resize(3, 1));
  ASSERT_TRUE(dst.Resize(12, 1));
  src.SetPixel(0, 0, true);
  src.SetPixel(2, 0, true);
  dst.SetPixel(5, 0, true);
  dst.SetPixel(7, 0, true);
  TBltInfo info;
  info.op = kBltOpXor;
  // Source columns 1, 0, 1 meet target bits 5, 6, 7, which hold 1, 0, 1. The op must work on
  // single bits, as the run starts in the middle of a byte.
  ASSERT_TRUE(dst.BltImage(info, 5, 0, src));
  std::string bits;
  for (int x = 0; x < 12; ++x) bits += dst.GetPixel(x, 0) ? '1' : '0';
  EXPECT_EQ(bits, "000000000000") << "XOR at bit 5 clears 5 and 7";
  info.op = kBltOpOr;
  // Only two of the three source columns fit at 10 and 11. The third, which is set, would land at
  // bit 12, just past the width.
  ASSERT_TRUE(dst.BltImage(info, 10, 0, src));
  EXPECT_TRUE(dst.GetPixel(10, 0));
  EXPECT_FALSE(dst.GetPixel(11, 0));
  EXPECT_FALSE(dst.BltImage(info, 12, 0, src));
}

// ---- Fills ----

TEST(PlainFill, FillRectClipsAndFillRectBlendKeepsAlpha) {
  CImage32 img(8, 8);
  img.Fill(0x40000000);
  // The rectangle spans -5 .. 4 on both axes, so a 5 x 5 corner remains. It leaves opaque and 0x40
  // pixels side by side for the blends below.
  ASSERT_TRUE(img.FillRect(-5, -5, 10, 10, 0xFF112233));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(img.GetPixel(x, y), x < 5 && y < 5 ? 0xFF112233u : 0x40000000u);
  EXPECT_FALSE(img.FillRect(8, 0, 3, 3, 0));
  EXPECT_FALSE(img.FillRect(0, -3, 3, 3, 0));

  // The four pixels lie on the border of the first fill: (4, 4) is opaque and (5, 5) has alpha
  // 0x40, so the two checks tell a kept alpha from a written one. The colour's own alpha of 0 does
  // not weaken the blend.
  ASSERT_TRUE(img.FillRectBlend(4, 4, 2, 2, 0x00ABCDEF, 255));
  EXPECT_EQ(img.GetPixel(4, 4), 0xFFABCDEFu) << "B, G, R of the colour, the pixel's alpha";
  EXPECT_EQ(img.GetPixel(5, 5), 0x40ABCDEFu);
  // The channels 171, 205 and 239 each drop by one towards black, so opacity 0 must not be taken
  // as leaving the image unchanged.
  ASSERT_TRUE(img.FillBlend(0xFF000000, 0));
  EXPECT_EQ(img.GetPixel(5, 5), 0x40AACCEEu) << "fill op 1 at opacity 0 still moves each channel one step";

  TFillInfo over;
  over.op = kFillOpOver;
  over.color = 0xFFFFFFFF;
  ASSERT_TRUE(img.FillRectInfo(over, 0, 7, 8, 1));
  EXPECT_EQ(img.GetPixel(3, 7), 0xFFFFFFFFu) << "the record's op reaches FillRow32";
}

// ---- Single pixels ----

TEST(PixelPainters, BlendPixelTakesTheRightBranch) {
  struct Row {
    std::uint32_t pixel, color;
    std::uint8_t opacity;
    std::uint32_t want;
    const char* catches;
  };
  // The pixel's alpha picks the branch: 0, 255 or between. In the sixth row the alpha is 128 + 128
  // x 127 / 255, about 191 (0xBF), and each channel is 255 x 128 over that unrounded alpha, about
  // 170 (0xAA).
  const std::vector<Row> rows = {
      {0x00FFFFFF, 0xFF112233, 128, 0x80112233, "transparent pixel: alpha (255 x 129) >> 8"},
      {0x00FFFFFF, 0x80112233, 255, 0x80112233, "transparent pixel at full opacity: the colour as it is"},
      {0x00FFFFFF, 0xFF112233, 0, 0x00112233, "opacity 0 on a transparent pixel still stores the colour"},
      {0x40123456, 0xFF00FF00, 255, 0xFF00FF00, "opaque colour at full opacity is stored on any visible pixel"},
      {0xFF000000, 0xFFFFFFFF, 128, 0xFF808080, "opaque pixel: BlendPixelOverOpaque"},
      {0x80000000, 0x80FFFFFF, 255, 0xBFAAAAAA, "partly transparent pixel: full source-over"},
      {0xFF000000, 0x00FFFFFF, 255, 0xFF000000, "a transparent colour leaves an opaque pixel"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    // A new image for each row keeps a result from becoming the next row's background.
    CImage32 img(1, 1);
    img.SetPixel(0, 0, r.pixel);
    img.BlendPixel(0, 0, TPaintColor{r.color, r.opacity});
    EXPECT_EQ(img.GetPixel(0, 0), r.want);
  }
}

TEST(PixelPainters, KeepAlphaVisibleLerpAddOpaque) {
  CImage32 img(4, 1);
  img.Fill(0x80FF00FF);
  img.BlendPixelKeepAlpha(0, 0, TPaintColor{0x00000000, 0});
  EXPECT_EQ(img.GetPixel(0, 0), 0x80FE00FEu) << "opacity 0 still moves a channel of 255 one step";
  img.LerpPixel(1, 0, TPaintColor{0x00000000, 0});
  EXPECT_EQ(img.GetPixel(1, 0), 0x80FF00FFu) << "LerpPixel at opacity 0 changes nothing";
  img.LerpPixel(1, 0, TPaintColor{0x00123456, 255});
  EXPECT_EQ(img.GetPixel(1, 0), 0x80123456u) << "LerpPixel at 255 takes B, G, R";

  img.SetPixel(2, 0, 0x00FF00FF);
  // The skipped pixel keeps its colour bytes as well as its alpha; a painter that stored the black
  // would leave 0x00000000 or an opaque pixel.
  img.BlendPixelVisible(2, 0, TPaintColor{0xFF000000, 255});
  EXPECT_EQ(img.GetPixel(2, 0), 0x00FF00FFu) << "a transparent pixel is skipped";
  // Pixel 3 still holds 0x80FF00FF from the fill. Opaque black at full opacity takes over B, G, R,
  // while the alpha stays 0x80.
  img.BlendPixelVisible(3, 0, TPaintColor{0xFF000000, 255});
  EXPECT_EQ(img.GetPixel(3, 0), 0x80000000u);

  img.SetPixel(0, 0, 0xFF101010);
  img.BlendPixelOpaque(0, 0, TPaintColor{0x80F0F0F0, 255});
  EXPECT_EQ(img.GetPixel(0, 0), 0xFF808080u) << "e = 128: (16 x 127 + 240 x 129) >> 8";

  for (const std::uint32_t level : kLevels) {
    // The expected sum depends on the level: 0x10 + 161 is 0xB1 and 0x10 + 162 is 0xB2. The alpha
    // of 0x11 stays in both cases.
    TLevelGuard guard(level);
    CImage32 add(1, 1);
    add.Fill(0x11000010);
    add.AddPixel(0, 0, TPaintColor{0x00FF00FF, 162});
    EXPECT_EQ(add.GetPixel(0, 0), level >= 3 ? 0x11A100B1u : 0x11A200B2u)
        << "level " << level << ": vector (255 x 162) >> 8 = 161, scalar x / 255 = 162";
  }
}

TEST(PixelPainters, OutsideAndWithoutPixelsNothingHappens) {
  CImage32 img(3, 3);
  CImage8 img8(3, 3);
  const TPaintColor paint{0xFFFFFFFF, 255};
  // The values are one before the first column, the width itself and a far negative, used as
  // column, as row and as both.
  for (const int x : {-1, 3, -100000}) {
    img.BlendPixel(x, 1, paint);
    img.AddPixel(1, x, paint);
    img.LerpPixel(x, x, paint);
    img8.BlendPixel(x, 0, 255, 255);
    img8.PaintPixel(0, x, paint);
  }
  EXPECT_TRUE(img.IsAll(0));
  EXPECT_TRUE(img8.IsAll(0));

  // An image whose allocation failed has no pixels: every operation does nothing.
  const TByteAllocationHook previous = SetByteAllocationHook([](std::size_t) { return false; });
  // The failing hook is in force only for these three images. It has to be put back before
  // Numbered allocates `src`, or the blits below would return false because of the source and
  // prove nothing about the target.
  CImage32 none32(4, 4);
  CImage8 none8(4, 4);
  CImage1 none1;
  none1.Resize(4, 4);
  SetByteAllocationHook(previous);
  ASSERT_TRUE(none32.Pixels().empty());
  const CImage32 src = Numbered(4, 4);
  EXPECT_FALSE(none32.BltCopy(0, 0, src));
  EXPECT_FALSE(img.BltCopy(0, 0, none32));
  EXPECT_FALSE(none32.FillRect(0, 0, 4, 4, 1));
  EXPECT_FALSE(none32.BlendHLine(0, 3, 0, paint));
  EXPECT_FALSE(none32.BlendSpanAA(0.0, 3.0, 0, 1, 255));
  EXPECT_FALSE(CImage32::DrawLine(none32, 0, 0, 3, 3, paint));
  // This form reports a refusal as 0, which is also the average of four transparent pixels, so a
  // caller can't tell the two apart.
  EXPECT_EQ(none32.Average2x2Checked(0, 0), 0u);
  none32.BlendPixel(0, 0, paint);
  EXPECT_FALSE(none8.BltCopy(0, 0, img8));
  EXPECT_FALSE(none8.BlendHLine(0, 3, 0, paint));
  EXPECT_FALSE(none8.BlendSpanAA(0.0, 3.0, 0, 1, 255));
  CImage1 one;
  EXPECT_FALSE(none1.BltCopy(0, 0, one));
  EXPECT_FALSE(one.BltCopy(0, 0, none1));
}

TEST(PixelPainters, EightBitBlendAndPaint) {
  struct Row {
    std::uint8_t pixel, v, a, want;
    const char* catches;
  };
  const std::vector<Row> rows = {
      {100, 200, 0, 100, "alpha 0 leaves the pixel"},
      {100, 200, 255, 200, "alpha 255 stores the value"},
      {100, 200, 128, 150, "(200 x 128 + 127 x 100) / 255, truncated"},
      {0, 255, 254, 254, "254 still blends: (255 x 254) / 255"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    CImage8 img(1, 1);
    img.SetPixel(0, 0, r.pixel);
    img.BlendPixel(0, 0, r.v, r.a);
    EXPECT_EQ(img.GetPixel(0, 0), r.want);
    // BlendPixel has already changed the pixel, so it is set back before PaintPixel is held to the
    // same result.
    img.SetPixel(0, 0, r.pixel);
    img.PaintPixel(0, 0, TPaintColor{0xABCDEF00u | r.v, r.a});
    EXPECT_EQ(img.GetPixel(0, 0), r.want) << "PaintPixel reads only the lowest byte of the colour";
  }
}

// ---- Runs and spans ----

TEST(PixelRuns, EightBitHorizontalLineOrdersAndClips) {
  struct Row {
    int x0, x1, y;
    bool result;
    const char* picture;
    const char* catches;
  };
  // Both ends belong to the run: 10 and 3 paint the eight columns 3 .. 10. A run that misses the
  // image returns false, also when only its columns miss.
  const std::vector<Row> rows = {
      {10, 3, 1, true, "...xxxxxxxx.", "reversed ends paint min .. max"},
      {-5, -1, 1, false, "............", "a run left of column 0"},
      {-5, 2, 1, true, "xxx.........", "clipped at column 0"},
      {9, 40, 1, true, ".........xxx", "clipped at the last column"},
      {12, 20, 1, false, "............", "a run starting at the width"},
      {0, 5, 4, false, "............", "y = height"},
      {0, 5, -1, false, "............", "a negative row"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    CImage8 img(12, 4);
    EXPECT_EQ(img.BlendHLine(r.x0, r.x1, r.y, TPaintColor{0x80, 255}), r.result);
    EXPECT_EQ(RowPicture(img, 1, 0), r.picture);
    EXPECT_EQ(RowPicture(img, 0, 0), "............");
  }
  CImage8 img(4, 1);
  img.Fill(100);
  ASSERT_TRUE(img.BlendHLine(0, 3, 0, TPaintColor{200, 128}));
  EXPECT_EQ(img.GetPixel(2, 0), 150) << "the lerp of PaintPixel";
}

TEST(PixelRuns, ThirtyTwoBitRunsPickNormalOrOver) {
  CImage32 img(3, 4);
  img.SetPixel(0, 0, 0xFF000000);
  img.SetPixel(0, 1, 0x80000000);
  // The column comes first here, then the two rows, while BlendHLine takes its row last. Rows 3 ..
  // -2 are put in order and clipped to 0 .. 3.
  ASSERT_TRUE(img.BlendVLine(0, 3, -2, TPaintColor{0x00FFFFFF, 255}));
  EXPECT_EQ(img.GetPixel(0, 0), 0xFFFFFFFFu) << "opaque pixel: BlendPixelNormal uses the opacity alone";
  EXPECT_EQ(img.GetPixel(0, 1), 0x80000000u) << "otherwise source-over of a transparent colour changes nothing";

  ASSERT_TRUE(img.BlendVLine(2, 0, 3, TPaintColor{0xC8102030, 100}));
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(img.GetPixel(2, y), 0x4E102030u) << "B, G, R of the colour, alpha 200 x 100 / 255 = 78";
  ASSERT_TRUE(img.BlendVLine(1, 0, 3, TPaintColor{0xFF102030, 0}));
  for (int y = 0; y < 4; ++y) EXPECT_EQ(img.GetPixel(1, y), 0u) << "opacity 0 over transparency: nothing";

  EXPECT_FALSE(img.BlendVLine(3, 0, 3, TPaintColor{}));
  EXPECT_FALSE(img.BlendVLine(0, 4, 9, TPaintColor{}));
  EXPECT_FALSE(img.BlendHLine(0, 2, 4, TPaintColor{}));
  // Row 3 holds different pixels by now, (2, 3) being 0x4E102030, yet an opaque colour at full
  // opacity replaces them all.
  ASSERT_TRUE(img.BlendHLine(5, -5, 3, TPaintColor{0xFF0000FF, 255}));
  for (int x = 0; x < 3; ++x) EXPECT_EQ(img.GetPixel(x, 3), 0xFF0000FFu);
}

TEST(PixelRuns, SpansFailOnlyOutsideTheRows) {
  CImage32 img(8, 2);
  CImage8 img8(8, 2);
  // Unlike BlendHLine, a span whose columns all miss still succeeds, so a true result does not
  // mean that something was painted.
  EXPECT_TRUE(img.BlendSpanAA(-9.5, -2.0, 1, 0xFFFFFFFF, 255)) << "left of column 0: true, nothing painted";
  EXPECT_TRUE(img8.BlendSpanAA(-9.5, -2.0, 1, 255, 255));
  EXPECT_TRUE(img.BlendSpanAA(8.0, 20.0, 1, 0xFFFFFFFF, 255));
  EXPECT_TRUE(img.IsAll(0));
  EXPECT_TRUE(img8.IsAll(0));
  EXPECT_FALSE(img.BlendSpanAA(0.0, 5.0, -1, 0xFFFFFFFF, 255));
  EXPECT_FALSE(img8.BlendSpanAA(0.0, 5.0, 2, 255, 255));

  // The span covers 1 .. 6, and column 3 lies well inside it, so its value does not depend on how
  // the ends are weighted.
  ASSERT_TRUE(img8.BlendSpanAA(6.0, 1.0, 0, 200, 255));
  EXPECT_EQ(img8.GetPixel(3, 0), 200) << "ends in either order; fully covered pixels take the value";
  EXPECT_EQ(img8.GetPixel(7, 0), 0);
  EXPECT_EQ(RowPicture(img8, 1, 0), "........");
  ASSERT_TRUE(img.BlendSpanAA(2.0, 5.0, 0, 0xFF00FF00, 255));
  EXPECT_EQ(img.GetPixel(3, 0), 0xFF00FF00u);
  EXPECT_EQ(img.GetPixel(3, 1), 0u) << "only row y";
}

// ---- 2 x 2 average ----

TEST(PixelAverage, CheckedFormRefusesTheLastColumnAndRow) {
  CImage32 img(4, 3);
  EXPECT_EQ(img.Average2x2(0, 0), 0u) << "four transparent pixels";
  img.Fill(0xFF204060);
  img.SetPixel(1, 1, 0x00FFFFFF);
  // Alpha is the plain mean, 3 x 255 / 4 = 191 (0xBF). Colours are weighted by alpha; an
  // unweighted mean would lift red from 32 to (3 x 32 + 255) / 4 = 87.
  EXPECT_EQ(img.Average2x2(0, 0), 0xBF204060u) << "the transparent pixel carries no colour weight";
  EXPECT_EQ(img.Average2x2Checked(0, 0), img.Average2x2(0, 0));
  // The block at (2, 1) reads columns 2 and 3 and rows 1 and 2, the last one that fits a 4 x 3
  // image.
  EXPECT_EQ(img.Average2x2Checked(2, 1), 0xFF204060u);
  EXPECT_EQ(img.Average2x2Checked(3, 0), 0u) << "x = width - 1";
  EXPECT_EQ(img.Average2x2Checked(0, 2), 0u) << "y = height - 1";
  EXPECT_EQ(img.Average2x2Checked(-1, 0), 0u);
}

}  // namespace
}  // namespace tesk
