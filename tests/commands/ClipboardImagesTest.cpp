// The DIBs a copy puts on the clipboard, and the DIBs of this program and of
// others read back, over the in-memory clipboard.
#include "commands/ClipboardImages.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "platform/CClipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tesk {
namespace {

using TBytes = std::vector<std::uint8_t>;

std::uint32_t Le(const TBytes& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint32_t{b[at + i]} << (8 * i);
  return v;
}

void PutLe(TBytes& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A DIB header as other programs write it; rows and palette appended by the caller.
TBytes Header(int w, int h, int bits, std::uint32_t compression = 0, std::uint32_t colors = 0) {
  TBytes b;
  PutLe(b, 40, 4);
  PutLe(b, static_cast<std::uint32_t>(w), 4);
  PutLe(b, static_cast<std::uint32_t>(h), 4);
  PutLe(b, 1, 2);
  PutLe(b, static_cast<std::uint32_t>(bits), 2);
  PutLe(b, compression, 4);
  PutLe(b, 0, 4);
  PutLe(b, 0, 4);
  PutLe(b, 0, 4);
  PutLe(b, colors, 4);
  PutLe(b, 0, 4);
  return b;
}

class ClipboardImagesTest : public ::testing::Test {
protected:
  void SetUp() override { platform::Clipboard().Clear(); }
  void TearDown() override { platform::Clipboard().Clear(); }
  void PutForeign(const TBytes& dib) {
    ASSERT_TRUE(platform::Clipboard().Put(platform::TClipboardFormat::kDib, dib, true));
  }
};

TEST_F(ClipboardImagesTest, DibBytesOverDepths) {
  CImageTile32 t32;
  ASSERT_TRUE(t32.Resize(3, 2));
  t32.SetPixel(0, 0, 0x80102030);  // partly transparent: copied as it is
  t32.SetPixel(2, 1, 0xFF405060);
  CImageTile8 t8;
  ASSERT_TRUE(t8.Resize(5, 2));
  t8.SetPixel(4, 0, 255);
  t8.SetPixel(1, 1, 7);
  CImageTile1 t1;
  ASSERT_TRUE(t1.Resize(9, 2));
  t1.SetPixel(8, 0, true);  // the ninth pixel: bit 7 of the second byte, 0 as ink is index 0
  t1.SetPixel(0, 1, true);

  struct Row {
    const char* what;
    std::optional<TBytes> dib;
    int width, height, bits, colors;
    std::size_t stride;
  };
  const std::vector<Row> rows = {
      {"32 bits", BuildClipboardDib32(t32), 3, 2, 32, 0, 12},
      {"8 bits", BuildClipboardDib8(t8), 5, 2, 8, 256, 8},
      {"1 bit, 9 wide: 2 data bytes and 2 of padding", BuildClipboardDib1(t1), 9, 2, 1, 2, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(row.dib);
    const TBytes& d = *row.dib;
    ASSERT_EQ(d.size(), 40 + 4 * std::size_t(row.colors) + row.stride * std::size_t(row.height));
    EXPECT_EQ(Le(d, 0, 4), 40u);
    EXPECT_EQ(Le(d, 4, 4), std::uint32_t(row.width));
    EXPECT_EQ(Le(d, 8, 4), std::uint32_t(row.height));  // positive: bottom-up
    EXPECT_EQ(Le(d, 12, 2), 1u);
    EXPECT_EQ(Le(d, 14, 2), std::uint32_t(row.bits));
    EXPECT_EQ(Le(d, 16, 4), 0u);
    EXPECT_EQ(Le(d, 20, 4), row.stride * std::size_t(row.height));
    EXPECT_EQ(Le(d, 24, 4), 0u);
    EXPECT_EQ(Le(d, 28, 4), 0u);
    EXPECT_EQ(Le(d, 32, 4), std::uint32_t(row.colors));
    EXPECT_EQ(Le(d, 36, 4), std::uint32_t(row.colors));
  }
  // 32 bits: B, G, R, A unchanged; image row 0 is the last DIB row.
  const TBytes& d32 = *rows[0].dib;
  EXPECT_EQ(Le(d32, 40 + 12, 4), 0x80102030u);
  EXPECT_EQ(Le(d32, 40 + 8, 4), 0xFF405060u);
  EXPECT_EQ(Le(d32, 40 + 0, 4), 0u);
  // 8 bits: entry i is grey 255 - i, the value is the index.
  const TBytes& d8 = *rows[1].dib;
  for (int i : {0, 1, 128, 255}) {
    EXPECT_EQ(Le(d8, 40 + 4 * std::size_t(i), 4), std::uint32_t(255 - i) * 0x010101u) << i;
  }
  const std::size_t px8 = 40 + 1024;
  EXPECT_EQ(TBytes(d8.begin() + px8, d8.end()), (TBytes{0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0}));
  // 1 bit: black then white; ink is index 0, the leftmost pixel the top bit,
  // padding 0 (the bits past the ninth too).
  const TBytes& d1 = *rows[2].dib;
  EXPECT_EQ(Le(d1, 40, 4), 0u);
  EXPECT_EQ(Le(d1, 44, 4), 0x00FFFFFFu);
  EXPECT_EQ(TBytes(d1.begin() + 48, d1.end()), (TBytes{0x7F, 0x80, 0, 0, 0xFF, 0x00, 0, 0}));
}

TEST_F(ClipboardImagesTest, CopyPutsTheDibAndTheOwnImageMarkerOnly) {
  ASSERT_TRUE(platform::PutClipboardText("before"));
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(2, 2));
  ASSERT_TRUE(CopyImageToClipboard(image));
  EXPECT_FALSE(platform::Clipboard().Has(platform::TClipboardFormat::kText));
  EXPECT_TRUE(ClipboardHasDib());
  platform::TClipboardHeader header;
  TBytes payload;
  ASSERT_EQ(platform::ReadClipboardBlock(header, &payload), platform::TBlockResult::kOk);
  EXPECT_EQ(header.type, platform::kBlockOwnImage);
  EXPECT_EQ(header.size, 0u);
  EXPECT_TRUE(platform::ClipboardHasOwnImage());
}

TEST_F(ClipboardImagesTest, AnImageTheClipboardCannotHoldLeavesItAlone) {
  ASSERT_TRUE(platform::PutClipboardText("kept"));
  CImageTile32 empty;
  CImageTile32 wide;
  ASSERT_TRUE(wide.Resize(32761, 1));  // wider than a DIB side may be
  CImageTile32 huge;
  ASSERT_TRUE(huge.Resize(12000, 12000));  // 576 MB of pixels, past the DIB limit
  for (const CImageTile32* image : {&empty, &wide, &huge}) {
    EXPECT_FALSE(CopyImageToClipboard(*image));
    EXPECT_EQ(platform::GetClipboardText(), "kept");
  }
}

TEST_F(ClipboardImagesTest, ReadingVariantsOfOtherPrograms) {
  struct Row {
    const char* what;
    TBytes dib;
    int depth;
    std::uint32_t topLeft, bottomRight;  // 32: the pixel; 8: the value; 1: the bit
  };
  // 2 x 2, top row first in the comments.
  TBytes bottomUp = Header(2, 2, 32);
  for (std::uint32_t p : {0xFF000003u, 0x80000004u, 0x40000001u, 0xFF000002u}) PutLe(bottomUp, p, 4);
  TBytes topDown = Header(2, -2, 32);
  for (std::uint32_t p : {0x40000001u, 0xFF000002u, 0xFF000003u, 0x80000004u}) PutLe(topDown, p, 4);
  TBytes rgb24 = Header(2, 2, 24);
  for (int i = 0; i < 2; ++i) {
    for (std::uint8_t v : {std::uint8_t(3), std::uint8_t(0), std::uint8_t(0), std::uint8_t(4), std::uint8_t(0),
                           std::uint8_t(0), std::uint8_t(0), std::uint8_t(0)}) {
      rgb24.push_back(v);
    }
  }
  TBytes w555 = Header(1, 1, 16);
  PutLe(w555, 0x7C00, 2);  // red 31
  PutLe(w555, 0, 2);
  TBytes w565 = Header(1, 1, 16, 3);
  PutLe(w565, 0xF800, 4);
  PutLe(w565, 0x07E0, 4);
  PutLe(w565, 0x001F, 4);
  PutLe(w565, 0x07E0, 2);  // green 63
  PutLe(w565, 0, 2);
  TBytes grey8 = Header(1, 1, 8, 0, 256);
  for (int i = 0; i < 256; ++i) PutLe(grey8, std::uint32_t(i) * 0x010101u, 4);  // an ordinary grey ramp
  PutLe(grey8, 0x40, 4);
  TBytes mono = Header(1, 1, 1, 0, 2);
  PutLe(mono, 0, 4);
  PutLe(mono, 0xFFFFFF, 4);
  PutLe(mono, 0x00, 4);  // index 0: black, ink
  const std::vector<Row> rows = {
      {"32 bits bottom-up", bottomUp, 32, 0x40000001u, 0x80000004u},
      {"32 bits top-down (negative height)", topDown, 32, 0x40000001u, 0x80000004u},
      {"24 bits: opaque", rgb24, 32, 0xFF000003u, 0xFF000004u},
      {"16 bits 5-5-5", w555, 32, 0xFFF80000u, 0xFFF80000u},
      {"16 bits 5-6-5", w565, 32, 0xFF00FC00u, 0xFF00FC00u},
      {"8 bits: ink is 255 - grey", grey8, 8, 255 - 0x40, 255 - 0x40},
      {"1 bit: black is ink", mono, 1, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PutForeign(row.dib);
    CImage32 i32;
    CImage8 i8;
    CImage1 i1;
    int depth = 0;
    ASSERT_TRUE(PasteClipboardAsNew(&i32, &i8, &i1, depth));
    ASSERT_EQ(depth, row.depth);
    switch (depth) {
      case 32:
        EXPECT_EQ(i32.GetPixel(0, 0), row.topLeft);
        EXPECT_EQ(i32.GetPixel(i32.GetWidth() - 1, i32.GetHeight() - 1), row.bottomRight);
        break;
      case 8: EXPECT_EQ(i8.GetPixel(0, 0), row.topLeft); break;
      default: EXPECT_EQ(i1.GetPixel(0, 0), row.topLeft != 0); break;
    }
  }
}

TEST_F(ClipboardImagesTest, RefusedDibsTouchNoImage) {
  TBytes four = Header(2, 1, 4, 0, 16);
  for (int i = 0; i < 16; ++i) PutLe(four, 0, 4);
  PutLe(four, 0, 4);
  TBytes claimsHuge = Header(100000, 100000, 32);
  claimsHuge.resize(100, 0);
  TBytes short32 = Header(4, 4, 32);
  short32.resize(40 + 63, 0);
  TBytes rle = Header(2, 2, 8, 1, 256);
  rle.resize(40 + 1024 + 8, 0);
  for (const TBytes& dib : {four, claimsHuge, short32, rle}) {
    PutForeign(dib);
    CImage32 i32;
    int depth = -1;
    EXPECT_FALSE(PasteClipboardAsNew(&i32, nullptr, nullptr, depth));
    EXPECT_EQ(depth, -1);
    EXPECT_EQ(i32.GetWidth(), CImage32().GetWidth());
  }
  platform::Clipboard().Clear();
  int depth = -1;
  EXPECT_FALSE(PasteClipboardAsNew(nullptr, nullptr, nullptr, depth));
  EXPECT_FALSE(ClipboardHasDib());
}

// The reader takes a 32-bit DIB whose alpha bytes are all 0 as one written
// without alpha; a copy of this program's that is wholly transparent stays so.
TEST_F(ClipboardImagesTest, OwnTransparentCopyStaysTransparent) {
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(2, 1));
  image.SetPixel(1, 0, 0x00123456);  // colour under full transparency
  ASSERT_TRUE(CopyImageToClipboard(image));
  CImage32 back;
  int depth = 0;
  ASSERT_TRUE(PasteClipboardAsNew(&back, nullptr, nullptr, depth));
  EXPECT_EQ(back.GetPixel(0, 0), 0u);
  EXPECT_EQ(back.GetPixel(1, 0), 0x00123456u);
  // Without the marker the same bytes are another program's: opaque.
  const TBytes dib = *platform::Clipboard().Get(platform::TClipboardFormat::kDib);
  PutForeign(dib);
  ASSERT_TRUE(PasteClipboardAsNew(&back, nullptr, nullptr, depth));
  EXPECT_EQ(back.GetPixel(1, 0), 0xFF123456u);
}

}  // namespace
}  // namespace tesk
