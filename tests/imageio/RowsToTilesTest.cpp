// PNG and BMP rows into tiled layers: the pixel rule of each reader, tiles
// only where there is ink, the BMP palette, padding and resolution rules,
// and the damaged files each must refuse before it sizes its target.
#include "imageio/RowsToTiles.h"

#include "image/CImageTile.h"
#include "imageio/CPngDecoder.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing::MakeBmp;
using testing::MakePng;
using testing::TBmpLayout;
using testing::TBytes;
using testing::TPngLayout;

// The fixture holds one decoder, one target of each depth and the resolution output. GoogleTest
// builds a new fixture for each test, so nothing carries over between tests, but cases looped
// inside one test reuse the same targets, and a conversion must replace what the last one left
// there.
class RowsToTilesTest : public ::testing::Test {
protected:
  // The default name makes successive calls in one test reuse the same path, so the file has to be
  // converted before the next Write. Both the folder and the path string stay valid for the whole
  // test.
  std::string Write(const TBytes& bytes, const char* name = "in") {
    const std::string path = folder_ / name;
    testing::WriteFile(path, bytes);
    return path;
  }
  // Reopens the one shared decoder, so tests that call this in a loop also depend on Open dropping
  // the state of the earlier file.
  bool OpenPng(const TPngLayout& layout) { return decoder_.Open(Write(MakePng(layout), "in.png")); }

  testing::CTempFolder folder_;
  CPngDecoder decoder_;
  CImageTile32 tiles32_;
  CImageTile8 tiles8_;
  CImageTile1 tiles1_;
  // No conversion here is expected to yield -1, so a value the reader failed to write is easy to
  // tell from a real result.
  int resolution_ = -1;
};

TEST_F(RowsToTilesTest, WhitePaperGreyPngAllocatesTilesOnlyWhereThereIsInk) {
  TPngLayout layout{.width = 300, .height = 200, .colorType = 0};
  for (int y = 0; y < 200; ++y) {
    TBytes row(300, 255);
    // The single grey pixel among 60000 white ones; 255 - 55 gives the ink of 200 expected below.
    if (y == 150) row[260] = 55;
    layout.rows.push_back(row);
  }
  ASSERT_TRUE(OpenPng(layout));
  ASSERT_TRUE(PngToTiles8(decoder_, &tiles8_, nullptr));
  ASSERT_EQ(tiles8_.GetWidth(), 300);
  ASSERT_EQ(tiles8_.GetHeight(), 200);
  // White is ink 0 and needs no tile, so one inked pixel costs one tile, while the size still
  // covers the full 300 x 200.
  EXPECT_EQ(tiles8_.CountTiles(), 1);
  EXPECT_EQ(tiles8_.GetPixel(260, 150), 200);  // ink = 255 - grey
  EXPECT_EQ(tiles8_.GetPixel(259, 150), 0);
}

TEST_F(RowsToTilesTest, PngKindsInto32BitTiles) {
  // Expected pixels are written 0xAARRGGBB.
  struct TCase {
    const char* what;
    TPngLayout layout;
    std::uint32_t first, second;
  };
  // The palette row stores index 1 before 0, so 0xA0B0C0 comes first, and alpha stays 0xFF
  // although both transparency entries are 0. RGBA keeps colour under alpha 0 (0x00010203), so
  // nothing is premultiplied. Grey 10 with alpha 20 becomes 0x14 on top of three 0x0A bytes.
  const TCase cases[] = {
      {"palette: opaque, transparency chunk ignored",
       {.width = 2, .colorType = 3, .rows = {{1, 0}}, .palette = {0x102030, 0xA0B0C0}, .trns = {0, 0}},
       0xFFA0B0C0u, 0xFF102030u},
      {"RGB opaque", {.width = 2, .colorType = 2, .rows = {{1, 2, 3, 4, 5, 6}}}, 0xFF010203u, 0xFF040506u},
      {"RGBA as stored", {.width = 2, .colorType = 6, .rows = {{1, 2, 3, 0, 4, 5, 6, 200}}}, 0x00010203u,
       0xC8040506u},
      {"grey with alpha as grey and alpha", {.width = 2, .colorType = 4, .rows = {{10, 20, 30, 255}}}, 0x140A0A0Au,
       0xFF1E1E1Eu},
      {"interlaced RGB", {.width = 2, .colorType = 2, .interlaced = true, .rows = {{1, 2, 3, 4, 5, 6}}}, 0xFF010203u,
       0xFF040506u},
  };
  // The target is reused without clearing. The third case expects the colour of the second with
  // alpha 0 instead of 0xFF, so a left-over alpha would show.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenPng(c.layout));
    ASSERT_TRUE(PngToTiles32(decoder_, &tiles32_, nullptr));
    ASSERT_EQ(tiles32_.GetWidth(), 2);
    EXPECT_EQ(tiles32_.GetPixel(0, 0), c.first);
    EXPECT_EQ(tiles32_.GetPixel(1, 0), c.second);
  }
}

TEST_F(RowsToTilesTest, PngReadersRefuseWhatTheyCannotRead) {
  EXPECT_FALSE(PngToTiles8(decoder_, &tiles8_, nullptr));  // nothing open
  EXPECT_FALSE(PngToTiles32(decoder_, &tiles32_, nullptr));
  // A sound file that the 32-bit reader could convert, so the two refusals below come from the
  // depth and from the null target.
  ASSERT_TRUE(OpenPng({.width = 2, .colorType = 2, .rows = {{1, 2, 3, 4, 5, 6}}}));
  EXPECT_FALSE(PngToTiles8(decoder_, &tiles8_, nullptr));  // 24 bits per pixel
  EXPECT_FALSE(PngToTiles32(decoder_, nullptr, nullptr));
  // Rows that end early: the image data is cut inside its compressed stream.
  TPngLayout big{.width = 64, .height = 64, .colorType = 2};
  for (int y = 0; y < 64; ++y) {
    TBytes row(64 * 3);
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Neighbouring bytes differ by 31 and rows are shifted by 7, modulo 256, which keeps the
      // data from shrinking to one uniform run.
      row[i] = static_cast<std::uint8_t>(i * 31 + static_cast<std::size_t>(y) * 7);
    }
    big.rows.push_back(row);
  }
  TBytes cut = MakePng(big);
  cut.resize(cut.size() / 2);
  CPngDecoder damaged;
  // The front half still has the headers, so opening succeeds and the damage must be noticed while
  // rows are being read.
  ASSERT_TRUE(damaged.Open(Write(cut, "cut.png")));
  EXPECT_FALSE(PngToTiles32(damaged, &tiles32_, nullptr));
}

// A 1-bit BMP of 10 x 2: bottom file row 0x80 0x40 (pixels 0 and 9 set), top row empty.
TBmpLayout MonoBmp(std::uint32_t entry0, std::uint32_t entry1) {
  // Ten bits take two bytes, and BMP pads each row to four, hence eight bytes for two rows. In the
  // second byte 0x40 is bit 6, which is pixel 8 + 1 = 9.
  return {.width = 10, .height = 2, .bits = 1, .palette = {entry0, entry1}, .colorsUsed = 2,
          .pixels = {0x80, 0x40, 0, 0, 0, 0, 0, 0}};
}

TEST_F(RowsToTilesTest, MonoBmpBitsAreInkByThePaletteOrder) {
  struct TCase {
    const char* what;
    std::uint32_t entry0, entry1;
    // True when index 1 is the lighter entry, so the stored bits must be flipped for a set bit to
    // mean ink.
    bool inverted;
  };
  const TCase cases[] = {
      {"white, black: kept", 0xFFFFFF, 0x000000, false},
      {"black, white: inverted", 0x000000, 0xFFFFFF, true},
      {"two equal greys: kept", 0x808080, 0x808080, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Bmp1ToTiles1(&tiles1_, Write(MakeBmp(MonoBmp(c.entry0, c.entry1))), resolution_, nullptr));
    ASSERT_EQ(tiles1_.GetWidth(), 10);
    ASSERT_EQ(tiles1_.GetHeight(), 2);
    for (int x = 0; x < 10; ++x) {
      const bool set = x == 0 || x == 9;
      // Traced for the inverted case: pixel 0 is set in the file, true != true gives no ink, while
      // the clear pixel 1 becomes ink.
      EXPECT_EQ(tiles1_.GetPixel(x, 1), set != c.inverted) << x;  // the first file row is the bottom one
      EXPECT_EQ(tiles1_.GetPixel(x, 0), c.inverted) << x;
    }
    // The tile is read directly because it also has bits beyond the picture's width. Flipping
    // whole bytes turns the empty row 00 00 into FF FF, and the six bits after pixel 9 must then
    // be cleared, leaving FF C0.
    const CImage1* tile = tiles1_.GetTile(0, 0);
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->GetPixel(10, 0));  // bits past the width stay clear
    EXPECT_FALSE(tile->GetPixel(15, 1));
  }
}

TEST_F(RowsToTilesTest, EightBitBmpThroughGreyAndColourPalettes) {
  TBmpLayout grey{.width = 3, .height = 1, .bits = 8, .pixels = {0, 100, 255, 0}};
  // Entry 100 is grey 155 in all three channels, and 255 - 155 gives ink 100 again. The fourth
  // pixel byte above is row padding.
  for (std::uint32_t i = 0; i < 256; ++i) grey.palette.push_back((255 - i) * 0x010101u);  // white to black
  ASSERT_TRUE(BmpGrayToTiles8(&tiles8_, Write(MakeBmp(grey)), resolution_, nullptr));
  EXPECT_EQ(tiles8_.GetPixel(0, 0), 0);  // ink = index
  EXPECT_EQ(tiles8_.GetPixel(1, 0), 100);
  EXPECT_EQ(tiles8_.GetPixel(2, 0), 255);
  EXPECT_EQ(tiles8_.CountTiles(), 1);

  TBmpLayout colour{.width = 2, .height = 1, .bits = 8, .palette = {0x102030, 0x405060, 0x70FF00}, .colorsUsed = 3,
                    .pixels = {2, 0, 0, 0}};
  ASSERT_TRUE(BmpPaletteToTiles32(&tiles32_, Write(MakeBmp(colour)), resolution_, nullptr));
  EXPECT_EQ(tiles32_.GetPixel(0, 0), 0xFF70FF00u);
  EXPECT_EQ(tiles32_.GetPixel(1, 0), 0xFF102030u);
  // (0x70 + 0xFF + 0) / 3 = 122: ink 133.
  ASSERT_TRUE(BmpGrayToTiles8(&tiles8_, Write(MakeBmp(colour)), resolution_, nullptr));
  // The sum 367 divided by 3 is cut to 122. The colour is mostly green, so a weighted luminance
  // would give a different ink; this pins the plain average.
  EXPECT_EQ(tiles8_.GetPixel(0, 0), 133);
}

TEST_F(RowsToTilesTest, OnePixelWideRowsSkipTheirPadding) {
  // Bottom row blue, top row red: 3 bytes and 1 pad byte each.
  const TBmpLayout colour{.width = 1, .height = 2, .bits = 24, .pixels = {0xFF, 0, 0, 0xEE, 0, 0, 0xFF, 0xEE}};
  // The pad bytes are 0xEE so that a wrong stride shows: stepping 3 bytes instead of 4 would read
  // 0xEE as the blue of the top row.
  ASSERT_TRUE(BmpToTiles32(&tiles32_, Write(MakeBmp(colour)), resolution_, nullptr));
  EXPECT_EQ(tiles32_.GetPixel(0, 1), 0xFF0000FFu);
  EXPECT_EQ(tiles32_.GetPixel(0, 0), 0xFFFF0000u);
  // 1 byte and 3 pad bytes; top-down when the height is negative.
  const TBmpLayout mono{.width = 1, .height = -2, .bits = 1, .palette = {0xFFFFFF, 0}, .colorsUsed = 2,
                        .pixels = {0x80, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF}};
  // The first file row is row 0 here. Its pad bytes are 0xFF, so stepping one byte per row would
  // turn the empty second row into ink.
  ASSERT_TRUE(Bmp1ToTiles1(&tiles1_, Write(MakeBmp(mono)), resolution_, nullptr));
  EXPECT_TRUE(tiles1_.GetPixel(0, 0));
  EXPECT_FALSE(tiles1_.GetPixel(0, 1));
}

TEST_F(RowsToTilesTest, BmpResolutionFromPixelsPerMetre) {
  struct TCase {
    std::int32_t ppm;
    int dpi;
  };
  // 11811 x 0.0254 is 299.9994, so the result has to be rounded, not cut. Negative values and
  // absurdly large ones such as 2000000000 give 0, the same as an unset field.
  for (const TCase c : {TCase{11811, 300}, TCase{0, 0}, TCase{3780, 96}, TCase{-5, 0}, TCase{2000000000, 0}}) {
    SCOPED_TRACE(c.ppm);
    TBytes file = MakeBmp({.width = 1, .height = 1, .bits = 24, .pixels = {1, 2, 3, 0}});
    // Offset 38 is the horizontal pixels-per-metre field: 14 bytes of file header plus 24 into the
    // information header.
    testing::Set32(file, 38, static_cast<std::uint32_t>(c.ppm));
    resolution_ = -1;
    ASSERT_TRUE(BmpToTiles32(&tiles32_, Write(file), resolution_, nullptr));
    EXPECT_EQ(resolution_, c.dpi);
  }
  EXPECT_FALSE(BmpToTiles32(&tiles32_, folder_ / "missing.bmp", resolution_, nullptr));
  // The last case above left 0, so the failing call itself must have stored 96.
  EXPECT_EQ(resolution_, 96);
}

TEST_F(RowsToTilesTest, DamagedOrOtherBmpFilesAreRefusedBeforeTheTargetIsSized) {
  const TBmpLayout good = MonoBmp(0xFFFFFF, 0);
  // Overwrites one 32-bit header field of an otherwise good file, so a refusal can be traced to
  // that field.
  auto patched = [&](std::size_t at, std::uint32_t value) {
    TBytes file = MakeBmp(good);
    testing::Set32(file, at, value);
    return file;
  };
  TBytes cut = MakeBmp(good);
  cut.pop_back();
  cut.pop_back();
  cut.pop_back();
  cut.pop_back();
  cut.pop_back();  // the top row's pixel bytes are missing
  struct TCase {
    const char* what;
    TBytes file;
  };
  // The size limit applies to the magnitude, since 32761 fails as a width and, negated, as a
  // height. Pixel offset 20 lies inside the 54 header bytes.
  const TCase cases[] = {
      {"a colour count of 300", [&] {
         TBmpLayout l = good;
         l.colorsUsed = 300;
         // The palette grows with the count, so the file is consistent and the count alone is at
         // fault.
         l.palette.resize(300);
         return MakeBmp(l);
       }()},
      {"a colour count of 3 at 1 bit", patched(46, 3)},
      {"rows cut short", cut},
      {"width 0", patched(18, 0)},
      {"width 32761", patched(18, 32761)},
      {"height -32761", patched(22, static_cast<std::uint32_t>(-32761))},
      {"an information header of 12 bytes", patched(14, 12)},
      {"compressed", patched(30, 1)},
      {"another bit count", MakeBmp({.width = 1, .height = 1, .bits = 24, .pixels = {1, 2, 3, 0}})},
      {"pixels inside the headers", patched(10, 20)},
      {"not a BMP", TBytes(80, 0)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new target for each case; a shared one could keep a size from an earlier success and blur
    // the check below.
    CImageTile1 target;
    EXPECT_FALSE(Bmp1ToTiles1(&target, Write(c.file), resolution_, nullptr));
    EXPECT_EQ(target.GetWidth(), 0);  // never sized
  }
  EXPECT_FALSE(Bmp1ToTiles1(nullptr, Write(MakeBmp(good)), resolution_, nullptr));
}

}  // namespace
}  // namespace tesk
