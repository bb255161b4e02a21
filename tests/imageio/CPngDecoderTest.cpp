// CPngDecoder on files written by libpng: every colour type and bit depth,
// the transparency chunk left out, interlacing, and damaged files.
#include "imageio/CPngDecoder.h"

#include "image/CImage32.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

#include <png.h>

#include <random>

namespace tesk {
namespace {

using testing::MakePng;
using testing::TBytes;
using testing::TPngLayout;

// Decodes PNG files built by the test writer and compares the result with hand-worked 0xAARRGGBB
// pixels. Decode is the common path: it writes the layout to disk, opens it, compares the header
// values with the layout, notes the depth Open chose and then calls ReadImage, which needs an open
// file. Tests that need the two steps apart, such as those on damaged data, drive CPngDecoder
// directly. Write reuses one file name, so a written file stands only until the next call.
class CPngDecoderTest : public ::testing::Test {
protected:
  std::string Write(const TBytes& file) {
    const std::string path = folder_ / "in.png";
    testing::WriteFile(path, file);
    return path;
  }
  // Opens and decodes; bitsPerPixel_ holds what Open decided.
  bool Decode(const TPngLayout& layout, CImage32& image) {
    const TBytes file = MakePng(layout);
    EXPECT_FALSE(file.empty());
    CPngDecoder decoder;
    if (!decoder.Open(Write(file))) return false;
    // Stored only after a successful Open, so a failed one leaves the value of the previous call.
    bitsPerPixel_ = decoder.bitsPerPixel;
    EXPECT_EQ(decoder.width, static_cast<std::uint32_t>(layout.width));
    EXPECT_EQ(decoder.height, static_cast<std::uint32_t>(layout.height));
    EXPECT_EQ(decoder.colorType, layout.colorType);
    return decoder.ReadImage(&image, nullptr);
  }
  testing::CTempFolder folder_;
  int bitsPerPixel_ = 0;
};

// The multiplication copies v into red, green and blue: 17 (0x11) gives 0xFF111111. v must stay
// below 256.
std::uint32_t Grey(std::uint32_t v) { return 0xFF000000u | v * 0x010101u; }

TEST_F(CPngDecoderTest, GreyDepthsExpandToEightBits) {
  struct TCase {
    int bitDepth;
    TBytes row;  // samples 0 .. 3 (0, 1 for 1 bit), packed
    std::vector<std::uint32_t> expected;
  };
  // Low depths are stretched to 0 to 255: 2-bit samples times 85, 4-bit times 17, so the packed
  // byte 0x2F gives 34 and 255. At 16 bits the first byte is kept, and 0x00FF becomes 0.
  const TCase cases[] = {
      {1, {0b01000000}, {0, 255}},
      {2, {0b00011011}, {0, 85, 170, 255}},
      {4, {0x01, 0x2F}, {0, 17, 34, 255}},
      {8, {0, 1, 128, 255}, {0, 1, 128, 255}},
      {16, {0x00, 0xFF, 0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF}, {0, 0x12, 0xAB, 255}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.bitDepth);
    // The width comes from the expected list, as the byte count cannot tell it: one byte holds two
    // samples in the 1-bit case.
    const int w = static_cast<int>(c.expected.size());
    CImage32 image;
    ASSERT_TRUE(Decode({.width = w, .height = 1, .colorType = 0, .bitDepth = c.bitDepth, .rows = {c.row}}, image));
    EXPECT_EQ(bitsPerPixel_, 8);
    for (int x = 0; x < w; ++x) EXPECT_EQ(image.GetPixel(x, 0), Grey(c.expected[static_cast<std::size_t>(x)])) << x;
  }
}

TEST_F(CPngDecoderTest, SixteenBitColourIsStrippedToEightBits) {
  CImage32 image;
  // The low bytes are dropped, not rounded in: 0x1299 / 257 is about 18.5, which rounding would
  // turn into 0x13.
  ASSERT_TRUE(Decode({.width = 1, .colorType = 2, .bitDepth = 16, .rows = {{0x12, 0x99, 0x34, 0x99, 0x56, 0x99}}},
                     image));
  EXPECT_EQ(bitsPerPixel_, 24);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF123456u);
  ASSERT_TRUE(Decode({.width = 1, .colorType = 6, .bitDepth = 16, .rows = {{0x12, 0, 0x34, 0, 0x56, 0, 0x78, 0}}},
                     image));
  EXPECT_EQ(bitsPerPixel_, 32);
  EXPECT_EQ(image.GetPixel(0, 0), 0x78123456u);
}

TEST_F(CPngDecoderTest, PaletteColoursComeFromThePaletteAndAreOpaque) {
  // 4-bit indices 0, 1, 2 and 5 over a palette of three entries.
  const TPngLayout layout{.width = 4, .colorType = 3, .bitDepth = 4, .rows = {{0x01, 0x25}},
                      .palette = {0x102030, 0x405060, 0x708090}};
  CImage32 image;
  ASSERT_TRUE(Decode(layout, image));
  EXPECT_EQ(bitsPerPixel_, 8);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF102030u);
  EXPECT_EQ(image.GetPixel(1, 0), 0xFF405060u);
  EXPECT_EQ(image.GetPixel(2, 0), 0xFF708090u);
  EXPECT_EQ(image.GetPixel(3, 0), 0xFF000000u) << "an index beyond the palette";

  TPngLayout withTrns = layout;
  // If applied, these would make entry 0 fully transparent and entry 1 half transparent.
  withTrns.trns = {0, 128, 255};
  ASSERT_TRUE(Decode(withTrns, image));
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF102030u) << "tRNS is not applied";
  EXPECT_EQ(image.GetPixel(1, 0), 0xFF405060u);
}

TEST_F(CPngDecoderTest, AlphaTypesKeepTheirAlphaAndOthersAreOpaque) {
  CImage32 image;
  // Grey 50 with alpha 0, then grey 200 with alpha 77. The first stays 0x32, so colour is not
  // multiplied by alpha.
  ASSERT_TRUE(Decode({.width = 2, .colorType = 4, .bitDepth = 8, .rows = {{50, 0, 200, 77}}}, image));
  EXPECT_EQ(bitsPerPixel_, 32);
  EXPECT_EQ(image.GetPixel(0, 0), 0x00323232u);
  EXPECT_EQ(image.GetPixel(1, 0), 0x4DC8C8C8u);
  // The chunk names the colour 1, 2, 3 as two-byte values, the very colour of the pixel, so
  // applying it would show.
  ASSERT_TRUE(Decode({.width = 1, .colorType = 2, .bitDepth = 8, .rows = {{1, 2, 3}}, .trns = {0, 1, 0, 2, 0, 3}},
                     image));
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF010203u) << "an RGB tRNS is not applied";
}

TEST_F(CPngDecoderTest, InterlacedFileEqualsItsTwin) {
  std::mt19937 random(3);
  // Neither 33 nor 17 is a multiple of 8, so the 8 x 8 interlacing blocks are cut at the right and
  // bottom edges.
  TPngLayout layout{.width = 33, .height = 17, .colorType = 6, .bitDepth = 8};
  for (int y = 0; y < layout.height; ++y) {
    TBytes row(static_cast<std::size_t>(layout.width) * 4);
    for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
    layout.rows.push_back(row);
  }
  CImage32 plain;
  ASSERT_TRUE(Decode(layout, plain));
  layout.interlaced = true;
  CImage32 interlaced;
  ASSERT_TRUE(Decode(layout, interlaced));
  EXPECT_TRUE(std::equal(plain.Pixels().begin(), plain.Pixels().end(), interlaced.Pixels().begin(),
                         interlaced.Pixels().end()));
  for (int colorType : {0, 3}) {  // the one-byte-per-pixel path too
    SCOPED_TRACE(colorType);
    TPngLayout indexed{.width = 9, .height = 9, .colorType = colorType, .bitDepth = 8};
    for (int y = 0; y < 9; ++y) {
      TBytes row;
      // The values stay within 0 to 3 because the palette below has four entries.
      for (int x = 0; x < 9; ++x) row.push_back(static_cast<std::uint8_t>((x * 7 + y) % 4));
      indexed.rows.push_back(row);
    }
    if (colorType == 3) indexed.palette = {0x111111, 0x222222, 0x333333, 0x444444};
    ASSERT_TRUE(Decode(indexed, plain));
    indexed.interlaced = true;
    ASSERT_TRUE(Decode(indexed, interlaced));
    EXPECT_TRUE(std::equal(plain.Pixels().begin(), plain.Pixels().end(), interlaced.Pixels().begin(),
                           interlaced.Pixels().end()));
  }
}

TEST_F(CPngDecoderTest, DamagedFilesGiveFalseAndTheProcessGoesOn) {
  TPngLayout layout{.width = 64, .height = 64, .colorType = 2, .bitDepth = 8};
  // Random samples hardly compress, so the file stays large and half of it ends within the pixel
  // data.
  std::mt19937 random(5);
  for (int y = 0; y < 64; ++y) {
    TBytes row(64 * 3);
    for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
    layout.rows.push_back(row);
  }
  const TBytes good = MakePng(layout);
  ASSERT_GT(good.size(), 1000u);
  TBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));  // inside IDAT
  TBytes badCrc = good;
  badCrc[40] ^= 0xFF;
  TBytes badSignature = good;
  badSignature[1] = 'Q';

  CImage32 image;
  {
    CPngDecoder decoder;
    // The header is intact, so Open succeeds and the loss shows only when rows are read.
    ASSERT_TRUE(decoder.Open(Write(cut)));
    EXPECT_FALSE(decoder.ReadImage(&image, nullptr));
  }
  {
    CPngDecoder decoder;
    // Either step may notice the damage; && also keeps ReadImage from running after a failed Open.
    EXPECT_FALSE(decoder.Open(Write(badCrc)) && decoder.ReadImage(&image, nullptr));
  }
  for (const TBytes& file : {badSignature, TBytes(good.begin(), good.begin() + 20),
                             testing::MakePngHeaderOnly(1000000, 1000000), testing::MakePngHeaderOnly(0, 5)}) {
    CPngDecoder decoder;
    EXPECT_FALSE(decoder.Open(Write(file)));
    // A refused Open must leave no libpng record and no file handle behind.
    EXPECT_EQ(decoder.readRecord, nullptr);
    EXPECT_EQ(decoder.file, nullptr);
  }
  CPngDecoder notOpen;
  EXPECT_FALSE(notOpen.ReadImage(&image, nullptr));
  CPngDecoder decoder;
  ASSERT_TRUE(decoder.Open(Write(good)));
  // A null target is refused without using up the decoder: the next call on the same open file
  // succeeds.
  EXPECT_FALSE(decoder.ReadImage(nullptr, nullptr));
  ASSERT_TRUE(decoder.ReadImage(&image, nullptr));
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u | layout.rows[0][0] << 16 | layout.rows[0][1] << 8 | layout.rows[0][2]);
}

TEST(CPngDecoderVersion, TheLibraryRunsTheVersionItWasBuiltWith) {
  // Compares the version string of the header used at compile time with the one the linked library
  // reports.
  EXPECT_STREQ(png_get_libpng_ver(nullptr), PNG_LIBPNG_VER_STRING);
  EXPECT_STRNE(PNG_LIBPNG_VER_STRING, "1.4.1");
}

}  // namespace
}  // namespace tesk
