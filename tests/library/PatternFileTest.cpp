// Pattern image files: the BMP pattern readers, loading by extension, the
// 24-bit side-image file and the two side images.
#include "library/PatternFile.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "imageio/ImageFileWriters.h"
#include "library/PatternTiles.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"
#include "tests/imageio/PatternFixtures.h"
#include "tests/imageio/PsdFixtures.h"
#include "tests/library/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tesk {
namespace {

using testing::TBytes;
using testing::TBmpLayout;

// Builds small BMP, PNG, PSD and screentone files in memory, feeds them to the pattern readers and
// checks sizes, pixels and resolution, then tests the writer and the two side images. The fixture
// gives each test its own temporary folder, and its helper writes the bytes there and returns the
// path to read. The BMP builders take rows in file order, bottom row first, so expected pixel rows
// run the other way. Tests of failing reads give the image a known size first and check that it
// keeps it.
class PatternFileTest : public ::testing::Test {
protected:
  // The name matters to the tests that load by extension, since the reader is then picked from it.
  // Using a name again within a test replaces the earlier file.
  std::string Put(const std::string& name, const TBytes& bytes) {
    const std::string path = folder_ / name;
    testing::WriteFile(path, bytes);
    return path;
  }
  testing::CTempFolder folder_;
};

// A 1-bit BMP of the given palette whose rows (file order, bottom-up) each
// hold the pattern bytes as given, padded.
TBytes Bmp1(int w, int h, std::vector<std::uint32_t> palette, const std::vector<TBytes>& rows) {
  TBmpLayout layout{.width = w, .height = h, .bits = 1, .palette = std::move(palette)};
  // BMP rows are padded to four bytes: 33 pixels need 5 bytes and take (33 + 31) / 32 * 4 = 8.
  const std::size_t rowBytes = (static_cast<std::size_t>(w) + 31) / 32 * 4;
  for (TBytes row : rows) {
    row.resize(rowBytes, 0);
    layout.pixels.insert(layout.pixels.end(), row.begin(), row.end());
  }
  return MakeBmp(layout);
}

// Takes one byte per pixel and pads as BMP requires, so 33 pixels take 36 bytes. A colorsUsed of 0
// is the header's way of saying that all 256 entries are present, so a shorter palette must come
// with its real count.
TBytes Bmp8(int w, int h, std::vector<std::uint32_t> palette, std::uint32_t colorsUsed, const std::vector<TBytes>& rows) {
  TBmpLayout layout{.width = w, .height = h, .bits = 8, .palette = std::move(palette), .colorsUsed = colorsUsed};
  const std::size_t rowBytes = (static_cast<std::size_t>(w) + 3) / 4 * 4;
  for (TBytes row : rows) {
    row.resize(rowBytes, 0);
    layout.pixels.insert(layout.pixels.end(), row.begin(), row.end());
  }
  return MakeBmp(layout);
}

std::vector<std::uint32_t> GreyPalette(bool whiteFirst) {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 256; ++i) {
    // With white first, entry i is the grey 255 - i, so the index itself equals the amount of ink.
    const std::uint32_t v = whiteFirst ? 255 - i : i;
    palette.push_back(v << 16 | v << 8 | v);
  }
  return palette;
}

// The dot of the last extension becomes an underscore, which keeps the side images of dots.png and
// dots.tq2 apart. Folders are dropped, the case of the extension stays, and a name without an
// extension still gets the underscore.
TEST(MakeThumbnailFileNameTest, ExtensionBecomesPartOfTheName) {
  const std::pair<const char*, const char*> cases[] = {
      {"dots.png", "dots_png.bmp"},           {"dots.tq2", "dots_tq2.bmp"},
      {"pattern.psd", "pattern_psd.bmp"},     {"tone", "tone_.bmp"},
      {"/s/pattern/A/x.TQ2", "x_TQ2.bmp"},    {"a.b.jpeg", "a.b_jpeg.bmp"},
  };
  for (const auto& [path, side] : cases) EXPECT_EQ(MakeThumbnailFileName(path), side) << path;
}

TEST_F(PatternFileTest, OneBitBmpInkIsTheDarkerColourWhateverThePaletteOrder) {
  // Widths around the byte and row boundaries; file row 0 is the bottom row.
  for (int w : {1, 8, 33, 40}) {
    SCOPED_TRACE(w);
    // Rounds up to whole bytes, so a width of 33 gives 5.
    const int bytes = (w + 7) / 8;
    TBytes top(static_cast<std::size_t>(bytes), 0);
    TBytes bottom(static_cast<std::size_t>(bytes), 0);
    top[0] = 0x80;                                               // leftmost pixel
    // BMP puts the leftmost pixel in the top bit. For 33 pixels the last one is 32 % 8 = 0, bit
    // 0x80 of the fifth byte; for 40 it is 39 % 8 = 7, bit 0x01.
    bottom[static_cast<std::size_t>(bytes - 1)] |= static_cast<std::uint8_t>(0x80 >> ((w - 1) % 8));  // rightmost
    CImage1 blackFirst;
    CImage1 whiteFirst;
    int dpi = 0;
    // Palette black, white: the file's 0 bits are ink; white, black: its 1 bits.
    TBytes invertedTop = top;
    TBytes invertedBottom = bottom;
    // Flipping whole bytes also changes the spare bits after the last pixel, which must not affect
    // the image.
    for (auto& b : invertedTop) b = static_cast<std::uint8_t>(~b);
    for (auto& b : invertedBottom) b = static_cast<std::uint8_t>(~b);
    // The bottom row is passed first because the file stores it first. Both files describe the
    // same picture, so one set of expectations serves for the two.
    ASSERT_TRUE(ReadPatternBmp1(blackFirst, Put("b.bmp", Bmp1(w, 2, {0x000000, 0xFFFFFF}, {invertedBottom, invertedTop})), dpi));
    ASSERT_TRUE(ReadPatternBmp1(whiteFirst, Put("w.bmp", Bmp1(w, 2, {0xFFFFFF, 0x000000}, {bottom, top})), dpi));
    for (const CImage1* image : {&blackFirst, &whiteFirst}) {
      ASSERT_EQ(image->GetWidth(), w);
      ASSERT_EQ(image->GetHeight(), 2);
      for (int x = 0; x < w; ++x) {
        EXPECT_EQ(image->GetPixel(x, 0), x == 0) << x;
        EXPECT_EQ(image->GetPixel(x, 1), x == w - 1) << x;
      }
    }
  }
}

TEST_F(PatternFileTest, EightBitBmpValueIsInk) {
  // Entry 0 white: index 0 gives no ink; 33 wide has three bytes of padding.
  TBytes row(33, 0);
  row[32] = 255;  // black
  // Palette entry 128 is the grey 255 - 128 = 127, and its ink is 255 - 127 = 128 again.
  row[1] = 128;
  CImage8 image;
  int dpi = 0;
  ASSERT_TRUE(ReadPatternBmp8(image, Put("g.bmp", Bmp8(33, 2, GreyPalette(true), 0, {row, row})), dpi));
  ASSERT_EQ(image.GetWidth(), 33);
  EXPECT_EQ(image.GetPixel(0, 0), 0);
  EXPECT_EQ(image.GetPixel(1, 1), 128);
  EXPECT_EQ(image.GetPixel(32, 1), 255);
  // An index past the colours used reads as index 0.
  CImage8 few;
  // Only two colours are declared, so index 1 is black and gives 255. Index 200 lies past them,
  // falls back to entry 0, which is white, and gives no ink.
  ASSERT_TRUE(ReadPatternBmp8(few, Put("f.bmp", Bmp8(2, 1, {0xFFFFFF, 0x000000}, 2, {{1, 200}})), dpi));
  EXPECT_EQ(few.GetPixel(0, 0), 255);
  EXPECT_EQ(few.GetPixel(1, 0), 0);
}

TEST_F(PatternFileTest, ResolutionFromPixelsPerMetre) {
  // One inch is 0.0254 metres: 23622 * 0.0254 is 599.9988, so the result must be rounded, as
  // cutting it off would give 599. A stored 0 stays 0.
  for (auto [ppm, dpi] : {std::pair{23622u, 600}, std::pair{0u, 0}, std::pair{3780u, 96}}) {
    TBytes file = Bmp1(8, 1, {0, 0xFFFFFF}, {{0}});
    // Offset 38 is the horizontal pixels-per-metre field of the BMP header.
    testing::Set32(file, 38, ppm);
    CImage1 image;
    // Starting from -1 shows that the 0 expected in the second case was really stored by the
    // reader.
    int read = -1;
    ASSERT_TRUE(ReadPatternBmp1(image, Put("r.bmp", file), read));
    EXPECT_EQ(read, dpi) << ppm;
  }
}

// Each row is a damaged or unsuitable header; the read fails and the 3 x 3
// image stays.
TEST_F(PatternFileTest, HostileBmpHeadersAreRefused) {
  struct TCase {
    const char* fault;
    std::size_t at;  // field offset, or 0 to cut the file
    std::uint32_t value;
    int bits;
  };
  // The offsets are BMP header fields: 14 is the info header size, 18 the width, 22 the height, 30
  // the compression and 46 the colours used. In the two cut files 60 bytes leave 6 of the palette
  // after the 54 header bytes, and 54 + 1024 + 3 leaves 3 of the 8 pixel bytes.
  const TCase cases[] = {
      {"colours used 257", 46, 257, 8},
      {"colours used 3 at one bit", 46, 3, 1},
      {"colours used 2^31", 46, 0x80000000u, 8},
      {"width 0", 18, 0, 8},
      {"width -1", 18, 0xFFFFFFFFu, 1},
      {"width 2^30", 18, 0x40000000u, 1},
      {"height 0", 22, 0, 8},
      {"height -2^31", 22, 0x80000000u, 8},
      {"height 40000", 22, 40000, 1},
      {"rows past the end of the file", 22, 300, 8},
      {"info header of 12 bytes", 14, 12, 8},
      {"compressed", 30, 1, 8},
      {"truncated palette", 0, 60, 8},
      {"truncated rows", 0, 54 + 1024 + 3, 8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    // The file is well formed until one field is overwritten or its end is cut, so a refusal can
    // be traced to that single fault.
    TBytes file = c.bits == 1 ? Bmp1(16, 2, {0, 0xFFFFFF}, {{1, 2}, {3, 4}}) : Bmp8(4, 2, GreyPalette(false), 0, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    if (c.at == 0) {
      file.resize(c.value);
    } else {
      testing::Set32(file, c.at, c.value);
    }
    int dpi = 0;
    if (c.bits == 1) {
      CImage1 image;
      image.Resize(3, 3);
      EXPECT_FALSE(ReadPatternBmp1Bytes(image, file, dpi));
      EXPECT_EQ(image.GetWidth(), 3);
    } else {
      CImage8 image(3, 3);
      EXPECT_FALSE(ReadPatternBmp8Bytes(image, file, dpi));
      EXPECT_EQ(image.GetWidth(), 3);
    }
  }
}

TEST_F(PatternFileTest, LoadPatternImageKindByExtensionAndContent) {
  std::vector<std::uint32_t> colourPalette = GreyPalette(false);
  // A single palette entry that is not grey makes the BMP a colour picture, although its pixels
  // use only index 0.
  colourPalette[7] = 0x102030;
  // Nine pixels take two bytes a row, so two rows need the four bytes of data.
  const TBytes tone = testing::MakeTq2("t", {{.dpi = 600, .width = 9, .height = 2, .data = TBytes(4, 0xFF)}});
  testing::TTn1Image ink{.number = 1, .width = 3, .height = 1, .rows = {{0, 9, 255}}};
  testing::TTn1Image bits{.number = 0, .width = 8, .height = 1, .rows = {{0x0F}}};
  // PSD mode 0 is a bitmap with one bit per pixel, so 7 pixels fit in one byte. The other modes
  // used here, grey 1 and RGB 3, take 7 bytes per channel.
  const auto psd = [](int mode, int channels) {
    testing::TPsdBuild b;
    b.mode = mode;
    b.channels = channels;
    b.depth = mode == 0 ? 1 : 8;
    b.width = 7;
    b.height = 1;
    b.planes.assign(static_cast<std::size_t>(channels), TBytes(mode == 0 ? 1 : 7, 0x80));
    return testing::BuildPsd(b);
  };
  struct TCase {
    const char* name;
    TBytes bytes;
    int kind;
    int width;  // of the image of that kind
  };
  // A result of 1 or 8 names the image that was filled, and 32 means that neither was. In bits.tn1
  // the 1-bit picture is chosen although the grey one comes before it, and a grey PSD with a
  // second channel is no longer plain grey.
  const TCase cases[] = {
      {"one.bmp", Bmp1(5, 1, {0, 0xFFFFFF}, {{0}}), 1, 5},
      {"grey.BMP", Bmp8(6, 1, GreyPalette(false), 0, {{0}}), 8, 6},
      {"colour.bmp", Bmp8(6, 1, colourPalette, 0, {{0}}), 32, 0},
      {"true.bmp", testing::SolidBmp24(4, 4, 0x123456), 32, 0},
      {"picture.png", testing::MakePng({.width = 2, .height = 1, .rows = {{1, 2, 3, 4, 5, 6}}}), 32, 0},
      {"tone.tq2", tone, 1, 9},
      {"TONE.TQ2", tone, 1, 9},
      {"ink.tn1", testing::MakeTn1({ink}), 8, 3},
      {"bits.tn1", testing::MakeTn1({ink, bits}), 1, 8},
      // A screentone that gives no tone is not a good empty pattern.
      {"empty.tq2", testing::MakeTq2("e", {}), 32, 0},
      {"garbage.tq2", TBytes(500, 0x41), 32, 0},
      {"empty.tn1", testing::MakeTn1({}), 32, 0},
      {"bits.psd", psd(0, 1), 1, 7},
      {"grey.PSD", psd(1, 1), 8, 7},
      {"grey-alpha.psd", psd(1, 2), 32, 0},
      {"colour.psd", psd(3, 3), 32, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    CImage1 image1;
    CImage8 image8;
    // The 2 x 2 size marks an untouched image: loading may resize only the image of the kind it
    // returns.
    image1.Resize(2, 2);
    image8.Resize(2, 2);
    ASSERT_EQ(LoadPatternImage(Put(c.name, c.bytes), image1, image8, 600), c.kind);
    EXPECT_EQ(image1.GetWidth(), c.kind == 1 ? c.width : 2);
    EXPECT_EQ(image8.GetWidth(), c.kind == 8 ? c.width : 2);
  }
}

TEST_F(PatternFileTest, LoadImageFileReadsPicturesAndScreentones) {
  CImage32 image;
  ASSERT_TRUE(LoadImageFile(image, Put("p.bmp", testing::SolidBmp24(3, 2, 0x0000FF)), kMaxPatternTilePixels));
  EXPECT_EQ(image.GetPixel(2, 1), 0xFF0000FFu);
  // Any file the picture readers refuse is tried as a screentone at 600 dpi.
  const TBytes tone = testing::MakeTq2(
      "t", {{.dpi = 300, .width = 4, .height = 1, .data = {0x01}}, {.dpi = 1200, .width = 8, .height = 1, .data = {0x02}}});
  // The extension .dat belongs to no picture or screentone kind, so the content must decide.
  ASSERT_TRUE(LoadImageFile(image, Put("tone.dat", tone), kMaxPatternTilePixels));
  ASSERT_EQ(image.GetWidth(), 4);  // 300 is nearer to 600 than 1200
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(image.GetPixel(1, 0), 0xFFFFFFFFu);
  EXPECT_FALSE(LoadImageFile(image, Put("text.png", TBytes{'h', 'i'}), kMaxPatternTilePixels));
  EXPECT_FALSE(LoadImageFile(image, folder_ / "missing.tq2", kMaxPatternTilePixels));
}

// The file has no alpha, so colours are laid over white. Alpha 0x80 on red keeps red at 255 and
// lets about 255 - 128 = 127 of the white through in green and blue; alpha 0 gives white whatever
// its colour bits say.
TEST_F(PatternFileTest, WriteBmp24LayoutAndColoursOverWhite) {
  CImage32 image(5, 2);
  image.Fill(0xFF204060u);
  image.SetPixel(0, 0, 0x80FF0000u);  // half-transparent red
  image.SetPixel(1, 0, 0x00123456u);  // transparent
  const std::string path = folder_ / "out.bmp";
  ASSERT_TRUE(WriteBmpImage(image, path, 96));
  const TBytes file = testing::ReadFile(path);
  const std::uint32_t rowBytes = 16;  // 15 bytes of pixels padded to 16
  EXPECT_EQ(file.size(), 54 + 2 * rowBytes);
  EXPECT_EQ(testing::Get32(file, 2), 54 + 2 * rowBytes);
  EXPECT_EQ(testing::Get32(file, 10), 54u);
  EXPECT_EQ(testing::Get16(file, 28), 24u);
  EXPECT_EQ(testing::Get32(file, 34), 2 * rowBytes);
  // 96 / 0.0254 is 3779.5 pixels per metre, rounded to 3780.
  EXPECT_EQ(testing::Get32(file, 38), 3780u);
  EXPECT_EQ(testing::Get32(file, 42), 3780u);
  // Top image row is the second file row: blue, green, red.
  const std::size_t top = 54 + rowBytes;
  EXPECT_EQ(file[top + 2], 255);
  EXPECT_NEAR(file[top + 1], 127, 1);
  EXPECT_NEAR(file[top + 0], 127, 1);
  EXPECT_EQ(file[top + 3], 255);
  EXPECT_EQ(file[top + 4], 255);
  EXPECT_EQ(file[top + 5], 255);
  // The pixel data starts with the bottom row, and the first byte of a pixel is blue: 0x60 of
  // 0x204060.
  EXPECT_EQ(file[54 + 0], 0x60);
  // A second opinion from ImageMagick, taken only where the tool is installed, so the test does
  // not depend on it.
  if (testing::HasTool("identify")) {
    int status = -1;
    const std::string out = testing::RunTool("identify -format '%w %h %z' '" + path + "'", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "5 2 8");
  }
  // A write that cannot happen keeps the old file and says so.
  testing::WriteFile(folder_ / "keep.bmp", {1, 2, 3});
  EXPECT_FALSE(WriteBmpImage(image, folder_ / "no/such/folder.bmp", 96));
  EXPECT_EQ(testing::ReadFile(folder_ / "keep.bmp"), (TBytes{1, 2, 3}));
}

TEST(PatternSideImageTest, ThumbnailFitsAndCentresTheSource) {
  struct TCase {
    int w, h;
    int x, y, fw, fh;  // where the scaled picture lands
  };
  // The longer side is scaled to 50 and the other is centred: 100 x 40 becomes 50 x 20 with (50 -
  // 20) / 2 = 15 rows above it. A source smaller than the thumbnail is enlarged, so 10 x 10 fills
  // it.
  const TCase cases[] = {{100, 40, 0, 15, 50, 20}, {40, 100, 15, 0, 20, 50}, {10, 10, 0, 0, 50, 50}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.w * 1000 + c.h);
    CImage32 source(c.w, c.h);
    source.Fill(0xFF0000FFu);
    CImage32 thumbnail;
    DrawPatternThumbnail(source, thumbnail);
    ASSERT_EQ(thumbnail.GetWidth(), 50);
    ASSERT_EQ(thumbnail.GetHeight(), 50);
    // Inside: the source colour; on the edge: the half-black outline over it.
    EXPECT_EQ(thumbnail.GetPixel(c.x + c.fw / 2, c.y + c.fh / 2), 0xFF0000FFu);
    // Half-black over pure blue leaves roughly half of the blue and adds no red or green. The wide
    // bounds allow for smoothing at the border.
    const std::uint32_t edge = thumbnail.GetPixel(c.x, c.y + c.fh / 2);
    EXPECT_LT(edge & 0xFF, 0xFFu);
    EXPECT_GT(edge & 0xFF, 0x40u);
    EXPECT_EQ(edge & 0x00FFFF00u, 0u);
    // Only the wide source leaves space above the picture. The checkerboard must show there, and
    // the row just above the picture must be opaque without being the source colour.
    if (c.y > 0) {
      EXPECT_EQ(thumbnail.GetPixel(0, 0), 0xFFFFFFFFu);  // checkerboard: white at (0, 0)
      EXPECT_EQ(thumbnail.GetPixel(4, 0), 0xFFE8E8E8u);  // grey at (4, 0)
      EXPECT_EQ(thumbnail.GetPixel(c.x + c.fw / 2, c.y - 1) >> 24, 0xFFu);
      EXPECT_NE(thumbnail.GetPixel(c.x + c.fw / 2, c.y - 1), 0xFF0000FFu);
    }
  }
}

TEST(PatternSideImageTest, LoopImageRepeatsTheSourceFromTheCorner) {
  CImage32 source(3, 2);
  source.Fill(0);
  source.SetPixel(0, 0, 0xFFFF0000u);
  CImage32 loop;
  DrawPatternLoopImage(source, loop);
  ASSERT_EQ(loop.GetWidth(), 256);
  ASSERT_EQ(loop.GetHeight(), 128);
  EXPECT_EQ(loop.GetPixel(0, 0), 0xFFFF0000u);
  // 256 is 85 * 3 + 1, so the last column holds the start of a tile that is cut off, and it must
  // still be drawn.
  EXPECT_EQ(loop.GetPixel(255, 126), 0xFFFF0000u);  // 255 = 3 x 85, 126 = 2 x 63
  EXPECT_EQ(loop.GetPixel(1, 0), 0xFFFFFFFFu);     // the checkerboard shows through
  // This lands on source pixel (4 % 3, 1 % 2) = (1, 1), which is transparent, so the grey square
  // beneath it is seen.
  EXPECT_EQ(loop.GetPixel(4, 1), 0xFFE8E8E8u);
}

}  // namespace
}  // namespace tesk
