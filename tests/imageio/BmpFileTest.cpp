// The BMP decoder over every variant it accepts, refused files, and the
// header probe of the open command.
#include "imageio/BmpFile.h"

#include "image/CImage32.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing::MakeBmp;
using testing::Put16;
using testing::Put32;
using testing::TBmpLayout;
using testing::TBytes;

// A 5 x 3 picture of palette indices; its colours have channels of 0, 132
// and 255 only, which 5-bit fields keep exactly.
constexpr int kW = 5;
// Width 5 ends the rows of every depth below 32 bits short of a 4-byte boundary (5 bits, 20 bits,
// then 5, 10 and 15 bytes), so those cases depend on the padding.
constexpr int kH = 3;
// The order matters: a case with fewer colours uses the front of the list, and 132 (0x84) first
// appears at index 5, which keeps it out of the five-colour 5-6-5 case.
const std::vector<std::uint32_t> kColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                             0xFFFFFF, 0x848484, 0xFF8400, 0x0084FF};
// With 8 colours the three rows start at 0, 2 and 4, so a picture read upside down does not match.
// The remainder keeps the result a valid palette index.
int IndexAt(int x, int y, int colours) { return (x + 2 * y) % colours; }

// Rows in file order (bottom-up unless topDown), padded to 4 bytes.
TBytes Rows(int bits, bool topDown, int colours, const std::vector<std::uint32_t>& masks) {
  TBytes out;
  for (int r = 0; r < kH; ++r) {
    // File row 0 is picture row 2 when bottom-up, so y counts from the top in both cases and the
    // tests can use IndexAt for either order.
    const int y = topDown ? r : kH - 1 - r;
    TBytes row;
    std::uint32_t acc = 0;
    int accBits = 0;
    for (int x = 0; x < kW; ++x) {
      const int index = IndexAt(x, y, colours);
      const std::uint32_t c = kColours[static_cast<std::size_t>(index)];
      const std::uint32_t red = c >> 16;
      const std::uint32_t green = (c >> 8) & 0xFF;
      const std::uint32_t blue = c & 0xFF;
      if (bits <= 8) {
        // Pixels are packed with the leftmost in the high bits: 4-bit indices 2 and 3 give 0x23.
        // The count reaches exactly 8 because 1, 4 and 8 divide it.
        acc = acc << bits | static_cast<std::uint32_t>(index);
        accBits += bits;
        if (accBits == 8) {
          row.push_back(static_cast<std::uint8_t>(acc));
          acc = 0;
          accBits = 0;
        }
      } else if (bits == 24) {
        // BMP stores a 24-bit pixel as blue, green, red.
        row.insert(row.end(), {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                               static_cast<std::uint8_t>(red)});
      } else {
        // Channels placed by the masks (red, green, blue), scaled to their width.
        std::uint32_t v = 0;
        const std::uint32_t channel[3] = {red, green, blue};
        // Only the first three masks are used, so an alpha mask given fourth leaves its bits 0 in
        // the file, and the test still expects an opaque pixel.
        for (int i = 0; i < 3; ++i) {
          const std::uint32_t m = masks[static_cast<std::size_t>(i)];
          // For the green mask 0x07E0 the shift is 5 and the width 6. A mask must not be 0, as the
          // shift would then be the full 32 bits.
          const int shift = std::countr_zero(m);
          const int width = std::bit_width(m >> shift);
          // The channel keeps its top bits: 132 in a 5-bit field is 132 >> 3 = 16. The min stops
          // the right shift from going negative for fields wider than 8 bits.
          v |= (channel[i] >> (8 - std::min(width, 8))) << shift;
        }
        if (bits == 16) Put16(row, v);
        else Put32(row, v);
      }
    }
    // Leftover bits move to the top of the last byte. Five 1-bit pixels 0 1 0 1 0 give 01010,
    // shifted by 3 to 0x50.
    if (accBits > 0) row.push_back(static_cast<std::uint8_t>(acc << (8 - accBits)));
    row.resize((row.size() + 3) / 4 * 4, 0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

class BmpFileTest : public ::testing::Test {
protected:
  bool Read(const TBytes& file, CImage32& image) {
    const std::string path = folder_ / "in.bmp";
    testing::WriteFile(path, file);
    return ReadBmpImage(&image, path);
  }
  std::string Write(const TBytes& file) {
    const std::string path = folder_ / "probe.bmp";
    testing::WriteFile(path, file);
    return path;
  }
  testing::CTempFolder folder_;
};

TEST_F(BmpFileTest, EveryVariantComesInOpaqueWithItsPixels) {
  struct TCase {
    const char* what;
    int bits;
    std::uint32_t compression;
    std::uint32_t headerSize;
    bool topDown;
    int colours;
    std::vector<std::uint32_t> masks;
  };
  // These masks steer Rows only. They are not put in the file for compression 0, where the decoder
  // has to assume the same layout by itself.
  const std::vector<std::uint32_t> rgb555 = {0x7C00, 0x03E0, 0x001F};
  const std::vector<std::uint32_t> rgb32 = {0xFF0000, 0xFF00, 0xFF};
  const TCase cases[] = {
      {"1-bit", 1, 0, 40, false, 2, {}},
      {"4-bit", 4, 0, 40, false, 8, {}},
      {"8-bit", 8, 0, 40, false, 8, {}},
      {"8-bit top-down", 8, 0, 40, true, 8, {}},
      {"8-bit core header", 8, 0, 12, false, 8, {}},
      {"16-bit 5-5-5", 16, 0, 40, false, 8, rgb555},
      {"24-bit", 24, 0, 40, false, 8, {}},
      {"24-bit top-down", 24, 0, 40, true, 8, {}},
      {"24-bit V5 header", 24, 0, 124, false, 8, {}},
      {"24-bit core header", 24, 0, 12, false, 8, {}},
      {"32-bit, alpha byte 0", 32, 0, 40, false, 8, rgb32},
      // Five colours: no 6-bit green gives 132 back.
      {"16-bit bit fields 5-6-5", 16, 3, 40, false, 5, {0xF800, 0x07E0, 0x001F}},
      {"32-bit bit fields, channels reversed", 32, 3, 40, false, 8, {0x0000FF00, 0x00FF0000, 0xFF000000}},
      {"32-bit bit fields in a V4 header", 32, 3, 108, true, 8, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TBmpLayout layout{.width = kW, .height = c.topDown ? -kH : kH, .bits = c.bits, .compression = c.compression,
                  .headerSize = c.headerSize};
    if (c.bits <= 8) {
      layout.palette.assign(kColours.begin(), kColours.begin() + c.colours);
      // A core header has no colours-used field: its palette is always full.
      if (c.headerSize == 12) layout.palette.resize(std::size_t{1} << c.bits, 0);
      else layout.colorsUsed = static_cast<std::uint32_t>(c.colours);
    }
    if (c.compression == 3) layout.masks = c.masks;
    layout.pixels = Rows(c.bits, c.topDown, c.colours, c.masks);
    CImage32 image;
    ASSERT_TRUE(Read(MakeBmp(layout), image));
    ASSERT_EQ(image.GetWidth(), kW);
    ASSERT_EQ(image.GetHeight(), kH);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const std::uint32_t expected = 0xFF000000u | kColours[static_cast<std::size_t>(IndexAt(x, y, c.colours))];
        EXPECT_EQ(image.GetPixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST_F(BmpFileTest, NarrowFieldsAreScaledToFullRange) {
  // 5-5-5 value 16 is 132; 6-bit green 32 is 130; 31 and 63 are 255.
  TBmpLayout layout{.width = 2, .height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}};
  // Red 16, green 32 and blue 31 share one 16-bit word and come back as 0x84, 0x82 and 0xFF. The
  // two pixels fill 4 bytes, so the row needs no padding.
  Put16(layout.pixels, 16u << 11 | 32u << 5 | 31u);
  Put16(layout.pixels, 63u << 5);
  CImage32 image;
  ASSERT_TRUE(Read(MakeBmp(layout), image));
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF8482FFu);
  EXPECT_EQ(image.GetPixel(1, 0), 0xFF00FF00u);
}

TEST_F(BmpFileTest, RunLengthCodesDrawRunsLiteralsAndSkips) {
  // 6 x 3, bottom row first. Palette: 0 black, 1 red, 2 green, 3 blue.
  const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  TBmpLayout rle8{.width = 6, .height = 3, .bits = 8, .compression = 1, .palette = palette, .colorsUsed = 4};
  // After the end of line the position is row 1, x 0, so the delta of 2 right and 1 up lands on
  // row 2, x 2.
  rle8.pixels = {3, 1, 0, 3, 2, 3, 2, 0, 0, 0,  // row 0: run of 3 red, literal green blue green (padded), end of line
                 0, 2, 2, 1,                 // delta: 2 right, 1 up (to row 2, x 2)
                 2, 3, 0, 1};                // run of 2 blue, end of bitmap
  TBmpLayout rle4{.width = 6, .height = 3, .bits = 4, .compression = 2, .palette = palette, .colorsUsed = 4};
  // Three 4-bit literals take two bytes, so the final low nibble goes unused and no pad byte
  // follows, unlike the three literal bytes above.
  rle4.pixels = {3, 0x11, 0, 3, 0x23, 0x20, 0, 0,  // row 0: 3 red, literal green blue green, end of line
                 0, 2, 2, 1,                       // delta
                 2, 0x33, 0, 1};                   // 2 blue, end of bitmap
  for (const TBmpLayout* layout : {&rle8, &rle4}) {
    SCOPED_TRACE(layout->bits);
    CImage32 image;
    ASSERT_TRUE(Read(MakeBmp(*layout), image));
    const std::uint32_t bottom[6] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF00FF00u};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(image.GetPixel(x, 2), bottom[x]) << x;
    for (int x = 0; x < 6; ++x) EXPECT_EQ(image.GetPixel(x, 1), 0xFF000000u) << "skipped row " << x;
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(2, 0), 0xFF0000FFu);
    EXPECT_EQ(image.GetPixel(3, 0), 0xFF0000FFu);
    EXPECT_EQ(image.GetPixel(4, 0), 0xFF000000u);
  }
}

TEST_F(BmpFileTest, DamagedOrUnsupportedFilesAreRefused) {
  // Two 24-bit pixels take 6 bytes, padded to 8, so two rows need exactly the 16 bytes given.
  const TBmpLayout good{.width = 2, .height = 2, .bits = 24, .pixels = TBytes(16, 7)};
  auto changed = [&](auto change) {
    TBmpLayout layout = good;
    change(layout);
    return MakeBmp(layout);
  };
  TBytes badMagic = MakeBmp(good);
  badMagic[1] = 'A';
  TBytes offsetPastEnd = MakeBmp(good);
  // Offset 10 holds the position of the pixel data; 100000 is far past the end of this small file.
  testing::Set32(offsetPastEnd, 10, 100000);
  TBytes offsetInHeader = MakeBmp(good);
  // The file header of a BMP takes 14 bytes, so 20 falls inside the info header that follows.
  testing::Set32(offsetInHeader, 10, 20);
  TBytes badPlanes = MakeBmp(good);
  // Byte 26 is the low byte of the plane count, 12 bytes into the info header; BMP requires 1.
  badPlanes[26] = 2;
  struct TCase {
    const char* what;
    TBytes file;
  };
  const TCase cases[] = {
      {"magic", badMagic},
      {"rows cut short", changed([](TBmpLayout& s) { s.pixels.resize(10); })},
      {"100000 x 100000", changed([](TBmpLayout& s) { s.width = s.height = 100000; })},
      {"width 0", changed([](TBmpLayout& s) { s.width = 0; })},
      {"negative width", changed([](TBmpLayout& s) { s.width = -2; })},
      {"bit count 2", changed([](TBmpLayout& s) { s.bits = 2; })},
      {"JPEG compression", changed([](TBmpLayout& s) { s.compression = 4; })},
      {"RLE8 at 24 bits", changed([](TBmpLayout& s) { s.compression = 1; })},
      {"top-down RLE", changed([](TBmpLayout& s) {
         s.bits = 8;
         s.compression = 1;
         s.height = -2;
         s.palette = {0};
         s.colorsUsed = 1;
         // 0, 1 is a complete end-of-bitmap code, which leaves the negative height as the reason
         // for refusal.
         s.pixels = {0, 1};
       })},
      {"RLE codes end early", changed([](TBmpLayout& s) {
         s.bits = 8;
         s.compression = 1;
         s.palette = {0};
         s.colorsUsed = 1;
         // A run of 2 and an end of line are whole; the last 2 is a count whose colour byte is
         // absent.
         s.pixels = {2, 0, 0, 0, 2};
       })},
      {"RLE literal cut", changed([](TBmpLayout& s) {
         s.bits = 8;
         s.compression = 1;
         s.palette = {0};
         s.colorsUsed = 1;
         // The code announces 9 literal bytes and 2 follow.
         s.pixels = {0, 9, 1, 2};
       })},
      {"header size 20", changed([](TBmpLayout& s) { s.headerSize = 20; })},
      {"palette cut", changed([](TBmpLayout& s) {
         s.bits = 8;
         s.colorsUsed = 200;
         s.pixels.clear();
       })},
      {"pixel offset past the end", offsetPastEnd},
      {"pixel offset inside the header", offsetInHeader},
      {"planes 2", badPlanes},
      {"file header only", TBytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImage32 image;
    EXPECT_FALSE(Read(c.file, image));
  }
  CImage32 image;
  EXPECT_FALSE(ReadBmpImage(&image, folder_ / "missing.bmp"));
  EXPECT_FALSE(ReadBmpImage(nullptr, folder_ / "in.bmp"));
}

TEST_F(BmpFileTest, ProbeTellsDepthCompressionAndColour) {
  auto grey = [](int n) {
    std::vector<std::uint32_t> p;
    for (int i = 0; i < n; ++i) p.push_back(static_cast<std::uint32_t>(i) * 0x010101u);
    return p;
  };
  std::vector<std::uint32_t> colourLate = grey(256);
  // Only the very last entry has unequal channels, so a probe that stopped early would call the
  // palette grey.
  colourLate[255] = 0x010203;
  std::vector<std::uint32_t> colourUnused = grey(256);
  colourUnused[20] = 0xFF0000;  // beyond colours used (16)
  struct TCase {
    const char* what;
    TBmpLayout layout;
    bool result;
    int bits;
    bool compressed;
    bool hasColor;
  };
  const TCase cases[] = {
      {"grey palette", {.bits = 8, .palette = grey(256), .pixels = TBytes(4, 0)}, true, 8, false, false},
      {"colours used 0 reads 256 entries", {.bits = 8, .palette = colourLate, .pixels = TBytes(4, 0)},
       true, 8, false, true},
      {"colour beyond colours used",
       {.bits = 8, .palette = colourUnused, .colorsUsed = 16, .pixels = TBytes(4, 0)}, true, 8, false, false},
      {"colours used 100000 reads 256",
       {.bits = 8, .palette = colourLate, .colorsUsed = 100000, .pixels = TBytes(4, 0)}, true, 8, false, true},
      {"24-bit", {.bits = 24, .pixels = TBytes(4, 0)}, true, 24, false, false},
      {"1-bit", {.bits = 1, .palette = {0, 0xFFFFFF}, .pixels = TBytes(4, 0)}, true, 1, false, false},
      {"4-bit", {.bits = 4, .palette = grey(16), .pixels = TBytes(4, 0)}, false, 4, false, true},
      {"32-bit", {.bits = 32, .pixels = TBytes(4, 0)}, false, 32, false, true},
      {"RLE8", {.bits = 8, .compression = 1, .palette = grey(256), .pixels = {0, 1}}, false, 8, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // -1 and the inverted flag below cannot equal the expected values, so the probe has to write
    // both, even in the cases where it returns false.
    int bits = -1;
    bool compressed = !c.compressed;
    bool hasColor = true;  // left as it was when the probe says false
    EXPECT_EQ(ProbeBmpFile(Write(MakeBmp(c.layout)), bits, compressed, hasColor), c.result);
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(compressed, c.compressed);
    EXPECT_EQ(hasColor, c.hasColor);
  }
  int bits = 0;
  bool compressed = false;
  bool hasColor = false;
  EXPECT_FALSE(ProbeBmpFile(folder_ / "missing.bmp", bits, compressed, hasColor));
  EXPECT_FALSE(ProbeBmpFile(Write(TBytes{'B', 'M', 0, 0}), bits, compressed, hasColor));
  TBytes notBmp = MakeBmp({.bits = 24, .pixels = TBytes(4, 0)});
  // The rest of the file stays valid, so the refusal rests on the signature.
  notBmp[0] = 'X';
  EXPECT_FALSE(ProbeBmpFile(Write(notBmp), bits, compressed, hasColor));
}

}  // namespace
}  // namespace tesk
