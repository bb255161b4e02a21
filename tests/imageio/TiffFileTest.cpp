// The TIFF subset: what is decoded at each depth, the resolution rules, the
// directory-order rule, several strips, refused files, and one file written
// by libtiff's tiffcp.
#include "imageio/TiffFile.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing::BaselineTiffEntries;
using testing::MakeTiff;
using testing::TBytes;
using testing::TiffLong;
using testing::TiffRational;
using testing::TiffShort;
using testing::TTiffEntry;

// RGB: red = 40x, green = 50y, blue = x + y + 1.
TBytes RgbPixels(int w, int h) {
  // Rows are packed without padding, three bytes per pixel in red, green, blue order. Sizes must
  // stay small for the products to fit a byte; the largest used here is 3 x 5, where green reaches
  // 200.
  TBytes out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      out.insert(out.end(), {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(50 * y),
                             static_cast<std::uint8_t>(x + y + 1)});
    }
  }
  return out;
}
// The same picture as the reader should return it, opaque and as 0xAARRGGBB: (2, 1) is 0xFF503204.
// A change to the formula in RgbPixels has to be made here too.
std::uint32_t RgbAt(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>(40 * x) << 16 | static_cast<std::uint32_t>(50 * y) << 8 |
         static_cast<std::uint32_t>(x + y + 1);
}

// Hands the reader a target for each depth and lets the file decide which one is filled, as
// reported in depth_. The results stay in the members, so a test that reads twice must copy what
// it wants to keep.
class TiffFileTest : public ::testing::Test {
protected:
  bool Read(const TBytes& file) {
    const std::string path = folder_ / "in.tif";
    testing::WriteFile(path, file);
    return ReadTiffImage(&image32_, &image8_, &image1_, resolution_, depth_, path, nullptr);
  }
  // The base for most tests: 3 x 2 pixels, 24 bits, photometric 2, which is RGB. Some tests below
  // replace entries by position and rely on index 2 being tag 258, 5 being 273 and 6 being 277.
  std::vector<TTiffEntry> Rgb() { return BaselineTiffEntries(3, 2, 24, 2); }
  void ExpectRgb(int w, int h) {
    ASSERT_EQ(image32_.GetWidth(), w);
    ASSERT_EQ(image32_.GetHeight(), h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) EXPECT_EQ(image32_.GetPixel(x, y), RgbAt(x, y)) << x << "," << y;
    }
  }

  testing::CTempFolder folder_;
  CImage32 image32_;
  CImage8 image8_;
  CImage1 image1_;
  // An unlikely resolution, so a test can tell whether the reader kept the caller's value.
  int resolution_ = 123;
  int depth_ = -1;
};

TEST_F(TiffFileTest, RgbStripWithResolutionReadsToThePixels) {
  std::vector<TTiffEntry> entries = Rgb();
  // Tag 282 is the horizontal resolution. With no unit entry the value counts as pixels per inch.
  entries.push_back(TiffRational(282, 600, 1));
  ASSERT_TRUE(Read(MakeTiff(entries, RgbPixels(3, 2))));
  EXPECT_EQ(depth_, 24);
  EXPECT_EQ(resolution_, 600);
  ExpectRgb(3, 2);
}

TEST_F(TiffFileTest, ResolutionRules) {
  struct TCase {
    const char* what;
    std::vector<TTiffEntry> extra;
    int expected;
  };
  // 145 / 2 is cut to 72, not rounded. 200 per centimetre times 2.54 gives 508. Unusable values, a
  // zero denominator or a quotient above 65535, leave the caller's 123 and do not make the read
  // fail.
  const TCase cases[] = {
      {"integer quotient", {TiffRational(282, 145, 2)}, 72},
      {"denominator 0 keeps the caller's value", {TiffRational(282, 600, 0)}, 123},
      {"the later of X and Y wins", {TiffRational(282, 300, 1), TiffRational(283, 350, 1)}, 350},
      {"per centimetre becomes per inch", {TiffRational(282, 200, 1), TiffShort(296, 3)}, 508},
      {"a quotient above 65535 is not a resolution", {TiffRational(282, 4000000000u, 1)}, 123},
      {"none", {}, 123},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for every case, or the result of the previous one would pass for the caller's value.
    resolution_ = 123;
    std::vector<TTiffEntry> entries = Rgb();
    // The extra tags, 282 to 296, go at the end, which keeps the directory in ascending tag order.
    entries.insert(entries.end(), c.extra.begin(), c.extra.end());
    ASSERT_TRUE(Read(MakeTiff(entries, RgbPixels(3, 2))));
    EXPECT_EQ(resolution_, c.expected);
  }
}

TEST_F(TiffFileTest, UnsupportedOrDamagedFilesAreRefused) {
  // Swaps one entry of a good file. If no entry had the tag, the file would stay readable and the
  // case would fail, so a mistyped tag does not go unnoticed.
  auto with = [&](std::uint16_t tag, TTiffEntry replacement) {
    std::vector<TTiffEntry> entries = Rgb();
    for (TTiffEntry& e : entries) {
      if (e.tag == tag) e = replacement;
    }
    return MakeTiff(entries, RgbPixels(3, 2));
  };
  TBytes bigEndian = MakeTiff(Rgb(), RgbPixels(3, 2));
  // Changes the byte-order mark alone; the numbers after it stay little-endian.
  bigEndian[0] = bigEndian[1] = 'M';
  TBytes directoryOutside = MakeTiff(Rgb(), RgbPixels(3, 2));
  // Bytes 4 to 7 hold the directory's offset. One byte before the end there is no room even for
  // the two-byte entry count.
  testing::Set32(directoryOutside, 4, static_cast<std::uint32_t>(directoryOutside.size() - 1));
  TBytes directoryInHeader = MakeTiff(Rgb(), RgbPixels(3, 2));
  testing::Set32(directoryInHeader, 4, 4);
  std::vector<TTiffEntry> stripFirst = Rgb();
  // Moves the entry at index 5 to index 2 and shifts the ones between up by one. The assertion
  // after it guards against a change in the order of the baseline entries.
  std::rotate(stripFirst.begin() + 2, stripFirst.begin() + 5, stripFirst.begin() + 6);  // 273 before 258
  ASSERT_EQ(stripFirst[2].tag, 273);
  // Four 16-bit values of 8, low byte first. Eight bytes do not fit the four-byte value field of
  // an entry, so the entry has to refer to them elsewhere.
  TTiffEntry fourSamples{258, 3, 4, {8, 0, 8, 0, 8, 0, 8, 0}, false};
  TBytes cut = MakeTiff(Rgb(), RgbPixels(3, 2));
  cut.pop_back();

  struct TCase {
    const char* what;
    TBytes file;
  };
  // Pixel data is sized for the claimed format where that matters, 12 bytes for 16-bit grey and 24
  // for four samples, so the format itself is at fault and not a short strip. A width of
  // 4000000000 fits the file's 32-bit field but not a signed int, and three bytes per pixel would
  // overflow 32 bits. The entry count of 0xFFFF sits in a 12-byte file.
  const TCase cases[] = {
      {"PackBits", with(259, TiffShort(259, 32773))},
      {"LZW", with(259, TiffShort(259, 5))},
      {"big-endian", bigEndian},
      {"directory past the end", directoryOutside},
      {"directory inside the header", directoryInHeader},
      {"16-bit grey", MakeTiff(
                          [] {
                            auto e = BaselineTiffEntries(3, 2, 8, 1);
                            e[2] = TiffShort(258, 16);
                            return e;
                          }(),
                          TBytes(12, 0))},
      {"four samples", [&] {
         std::vector<TTiffEntry> e = Rgb();
         e[2] = fourSamples;
         e[6] = TiffShort(277, 4);
         return MakeTiff(e, TBytes(24, 0));
       }()},
      {"strip offsets before bits per sample", MakeTiff(stripFirst, RgbPixels(3, 2))},
      {"strip cut short", cut},
      {"planar configuration 2", [&] {
         std::vector<TTiffEntry> e = Rgb();
         e.push_back(TiffShort(284, 2));
         return MakeTiff(e, RgbPixels(3, 2));
       }()},
      {"RGB as YCbCr", with(262, TiffShort(262, 6))},
      {"4e9 x 1", with(256, TiffLong(256, 4000000000u))},
      {"width 0", with(256, TiffLong(256, 0))},
      {"directory count beyond the file", TBytes{'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0, 0}},
      {"header only", TBytes{'I', 'I', 42, 0, 8, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Read(c.file));
  }
}

TEST_F(TiffFileTest, BilevelPhotometricOneEqualsZeroWithInvertedBytes) {
  // 10 x 2: the file's first pixel is the most significant bit.
  const TBytes zeroIsWhite = {0b10110000, 0b01000000, 0b00000001, 0b11000000};
  TBytes oneIsWhite;
  for (std::uint8_t b : zeroIsWhite) oneIsWhite.push_back(static_cast<std::uint8_t>(~b));
  ASSERT_TRUE(Read(MakeTiff(BaselineTiffEntries(10, 2, 1, 0), zeroIsWhite)));
  EXPECT_EQ(depth_, 1);
  // A copy, because the next Read replaces image1_.
  const CImage1 fromZero = image1_;
  ASSERT_TRUE(Read(MakeTiff(BaselineTiffEntries(10, 2, 1, 1), oneIsWhite)));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 10; ++x) EXPECT_EQ(image1_.GetPixel(x, y), fromZero.GetPixel(x, y)) << x << "," << y;
  }
  // Comparing the two reads would also pass if both were blank or both inverted, so these lines
  // check the first one against the bits written above.
  EXPECT_TRUE(fromZero.GetPixel(0, 0));
  EXPECT_FALSE(fromZero.GetPixel(1, 0));
  EXPECT_TRUE(fromZero.GetPixel(2, 0));
  EXPECT_TRUE(fromZero.GetPixel(9, 0));
  EXPECT_TRUE(fromZero.GetPixel(7, 1));
  EXPECT_TRUE(fromZero.GetPixel(8, 1));
}

TEST_F(TiffFileTest, GreyValuesAreInkAndBlackIsZeroIsInverted) {
  // Photometric 1 stores 0 as black, so ink is 255 less the value and 100 becomes 155. Photometric
  // 0, read further down, already stores ink and keeps 100.
  ASSERT_TRUE(Read(MakeTiff(BaselineTiffEntries(3, 1, 8, 1), TBytes{0, 100, 255})));
  EXPECT_EQ(depth_, 8);
  EXPECT_EQ(image8_.GetPixel(0, 0), 255);
  EXPECT_EQ(image8_.GetPixel(1, 0), 155);
  EXPECT_EQ(image8_.GetPixel(2, 0), 0);
  ASSERT_TRUE(Read(MakeTiff(BaselineTiffEntries(3, 1, 8, 0), TBytes{0, 100, 255})));
  EXPECT_EQ(image8_.GetPixel(1, 0), 100);
}

TEST_F(TiffFileTest, MissingTargetOfTheDepthIsRefused) {
  const std::string path = folder_ / "grey.tif";
  testing::WriteFile(path, MakeTiff(BaselineTiffEntries(3, 1, 8, 0), TBytes{1, 2, 3}));
  // The file is sound and the other two targets are present, but a grey picture is not converted
  // to fit them.
  EXPECT_FALSE(ReadTiffImage(&image32_, nullptr, &image1_, resolution_, depth_, path, nullptr));
  // The depth is reported even on refusal, so a caller can learn which target the file needs.
  EXPECT_EQ(depth_, 8);
}

TEST_F(TiffFileTest, SeveralStripsAreReadThroughTheirOffsets) {
  // Rows 0-1, 2-3 and 4 in three strips stored in reverse order.
  const int w = 3;
  const int h = 5;
  const TBytes all = RgbPixels(w, h);
  // One row is 9 bytes, so the strips take 9, 18 and 18 bytes in the order they are stored.
  const std::size_t row = 3 * w;
  TBytes pixels;
  pixels.insert(pixels.end(), all.begin() + 4 * row, all.end());
  pixels.insert(pixels.end(), all.begin() + 2 * row, all.begin() + 4 * row);
  pixels.insert(pixels.end(), all.begin(), all.begin() + 2 * row);
  std::vector<TTiffEntry> entries = BaselineTiffEntries(w, h, 24, 2);
  // The offsets array is filled in below, once the pixel data's place is known.
  TTiffEntry offsets{273, 4, 3, TBytes(12, 0), false};
  // Three 32-bit offsets take 12 bytes and are stored outside the directory entry. With two rows
  // per strip, five rows make three strips, the last holding a single row.
  for (TTiffEntry& e : entries) {
    if (e.tag == 273) e = offsets;
    if (e.tag == 278) e = TiffLong(278, 2);
  }
  TBytes file = MakeTiff(entries, pixels);
  // Relies on MakeTiff putting the pixels last and the offsets array directly before them. Another
  // out-of-line value between the two would make the patches below land in the wrong place.
  const std::size_t pixelAt = file.size() - pixels.size();
  const std::size_t arrayAt = pixelAt - 12;
  // Offsets are listed in picture order: rows 0-1 start 27 bytes into the pixel data, rows 2-3 at
  // 9 and row 4 at 0. A reader that took the strips as one continuous block would return the rows
  // out of order.
  testing::Set32(file, arrayAt, static_cast<std::uint32_t>(pixelAt + 3 * row));
  testing::Set32(file, arrayAt + 4, static_cast<std::uint32_t>(pixelAt + row));
  testing::Set32(file, arrayAt + 8, static_cast<std::uint32_t>(pixelAt));
  ASSERT_TRUE(Read(file));
  ExpectRgb(w, h);
}

// Made once with libtiff: tiffcp -c none -r 5 of a 7 x 5 RGB picture with
// red = 30x, green = 50y, blue = 255 - 10(x + y), at 300 dpi. libtiff puts
// the directory after the pixels (at 114), as most writers do.
TEST_F(TiffFileTest, FileWrittenByTiffcpReads) {
  // Calls the reader directly, because the Read helper writes its input to the temporary folder
  // first and this file is part of the test data.
  ASSERT_TRUE(ReadTiffImage(&image32_, &image8_, &image1_, resolution_, depth_,
                            std::string(KW_TEST_DATA) + "/rgb-tiffcp.tif", nullptr));
  EXPECT_EQ(depth_, 24);
  // The member started at 123, so 300 must come from the file.
  EXPECT_EQ(resolution_, 300);
  ASSERT_EQ(image32_.GetWidth(), 7);
  ASSERT_EQ(image32_.GetHeight(), 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      // No channel leaves the byte range: the far corner (6, 4) has red 180, green 200 and blue
      // 155, which is 0xFFB4C89B.
      const auto expected = 0xFF000000u | static_cast<std::uint32_t>(30 * x) << 16 |
                            static_cast<std::uint32_t>(50 * y) << 8 | static_cast<std::uint32_t>(255 - 10 * (x + y));
      EXPECT_EQ(image32_.GetPixel(x, y), expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tesk
