// The BMP, TIFF and PNG writers: header fields, padding, palettes and tags
// byte by byte, pixels as the readers and the independent checkers see
// them, and failures that must leave the old file in place.
#include "imageio/ImageFileWriters.h"

#include "core/CFileSeek.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/kernels/PixelKernels.h"
#include "imageio/CPngDecoder.h"
#include "imageio/TiffFile.h"
#include "platform/Clock.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing::Get16;
using testing::Get32;
using testing::ReadFile;
using testing::TBytes;

// An 8-bit image w x h with ink 10 x + y at (x, y) in its first tile only.
void InkRamp8(CImageTile8& image, int w, int h) {
  // Sized before the loops because SetPixel needs the dimensions. ASSERT_TRUE in a helper returns
  // from the helper alone, so after a failed Resize the calling test still runs on. The loop
  // bounds stop at 128 in both directions, which leaves the neighbouring tiles of larger images
  // without ink.
  ASSERT_TRUE(image.Resize(w, h));
  for (int y = 0; y < std::min(h, 128); ++y) {
    // The cast keeps the low 8 bits, so the ramp wraps: x = 26, y = 0 gives 260, stored as 4.
    // Pixel (0, 0) always gets ink 0.
    for (int x = 0; x < std::min(w, 128); ++x) image.SetPixel(x, y, static_cast<std::uint8_t>(10 * x + y));
  }
}

// A missing tool is recorded as a failure but does not stop the run, so the caller's own checks on
// status and output fail after it. The returned text holds stderr as well as stdout, since RunTool
// merges the two.
std::string RunChecked(const std::string& tool, const std::string& arguments, int& status) {
  EXPECT_TRUE(testing::HasTool(tool)) << tool << " is missing: scripts/setup installs it";
  return testing::RunTool(tool + " " + arguments, status);
}

// A clock that moves a second at every look, so that no report is throttled.
std::uint32_t g_writerTicks = 0;
// Returns the value after the addition, so the first look reads 1000 more than the stored count
// and two looks never see the same time.
std::uint32_t WriterTicks() { return g_writerTicks += 1000; }

// The rows reported, from the percentages.
std::vector<int> g_writerRows;
bool RecordWriterProgress(ProgressInfo info) {
  // The factor 9 is the height of the images in EveryWriterReportsEachRowOnce, the test that
  // installs this callback. Row 4 of 9 arrives as about 44.4 percent, and 44.4 x 9 / 100 rounds
  // back to 4. Change the height there and this factor has to follow.
  g_writerRows.push_back(static_cast<int>(std::lround(info.percent * 9 / 100)));
  return false;  // asks to cancel, which a write ignores
}

// Gives each test its own temporary folder. GoogleTest builds a new fixture object per test, so
// file names such as "c.bmp" can recur in several tests without clashing.
class ImageFileWritersTest : public ::testing::Test {
protected:
  std::string Path(const char* name) const { return folder_ / name; }
  testing::CTempFolder folder_;
};

// Writes one image per depth, then checks the same list of header offsets for all three. The
// widths are picked so that the row sizes differ in kind: 100 pixels of 3 bytes or of 1 byte
// already end on a multiple of 4, while 10 one-bit pixels need padding.
TEST_F(ImageFileWritersTest, BmpHeadersPaletteAndSizesPerDepth) {
  CImageTile32 image32;
  CImageTile8 image8;
  CImageTile1 image1;
  ASSERT_TRUE(image32.Resize(100, 50));
  ASSERT_TRUE(image8.Resize(100, 50));
  ASSERT_TRUE(image1.Resize(10, 50));
  ASSERT_TRUE(WriteBmp32(image32, Path("32.bmp"), 600, nullptr));
  ASSERT_TRUE(WriteBmp8(image8, Path("8.bmp"), 600, nullptr));
  ASSERT_TRUE(WriteBmp1(image1, Path("1.bmp"), 600, nullptr));
  struct TCase {
    const char* name;
    int bits;
    // Where the pixels begin: 14 bytes of file header and 40 of info header make 54, and a palette
    // adds 4 bytes a colour. That gives 54 + 256 x 4 = 1078 and 54 + 2 x 4 = 62.
    std::uint32_t pixelsAt;
    // Bytes of a stored row including its padding to a multiple of 4.
    std::uint32_t rowBytes;
    std::uint32_t colors;
    std::uint32_t width;
  };
  const TCase cases[] = {
      {"32.bmp", 24, 54, 300, 0, 100},
      {"8.bmp", 8, 1078, 100, 256, 100},  // 1078 + 50 x 100 = 6078 bytes
      {"1.bmp", 1, 62, 4, 2, 10},         // 2 pixel bytes and 2 pad bytes a row
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TBytes f = ReadFile(Path(c.name));
    // Fatal, because the plain f[0] and f[1] below would read past the end of a short file. Get16
    // and Get32 return 0 there, which would also let the checks for 0 pass unnoticed.
    ASSERT_EQ(f.size(), c.pixelsAt + 50 * c.rowBytes);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Get32(f, 2), f.size());
    EXPECT_EQ(Get32(f, 6), 0u);
    EXPECT_EQ(Get32(f, 10), c.pixelsAt);
    EXPECT_EQ(Get32(f, 14), 40u);
    EXPECT_EQ(Get32(f, 18), c.width);
    EXPECT_EQ(Get32(f, 22), 50u);
    EXPECT_EQ(Get16(f, 26), 1u);
    EXPECT_EQ(Get16(f, 28), static_cast<std::uint32_t>(c.bits));
    EXPECT_EQ(Get32(f, 30), 0u);
    EXPECT_EQ(Get32(f, 34), c.bits == 1 ? 0u : 50 * c.rowBytes);  // 0 for 1 bit
    // 600 dots an inch divided by 0.0254 metres an inch is 23622.05, stored as a whole number.
    EXPECT_EQ(Get32(f, 38), 23622u);                                // 600 dpi in pixels per metre
    EXPECT_EQ(Get32(f, 42), 23622u);
    EXPECT_EQ(Get32(f, 46), c.colors);
    EXPECT_EQ(Get32(f, 50), c.colors);
    for (std::uint32_t i = 0; i < c.colors; ++i) {
      // Two colours are black and white, 0 and 255; 256 colours are the grey ramp itself. Entry
      // 128 is thus expected as 0x00808080, with the fourth byte 0.
      const std::uint32_t v = c.colors == 2 ? i * 255 : i;
      ASSERT_EQ(Get32(f, 54 + 4 * i), v | v << 8 | v << 16) << i;
    }
  }
}

// Compares whole pixel areas, so row order, channel order, padding and blending are all covered by
// one comparison per depth.
TEST_F(ImageFileWritersTest, BmpPixelsBottomUpPaddedAndBlendedOverWhite) {
  CImageTile32 image32;
  // One pixel of 3 bytes leaves one pad byte a row, the smallest image that shows padding in the
  // 24-bit format.
  ASSERT_TRUE(image32.Resize(1, 3));
  image32.SetPixel(0, 0, 0x80204060u);  // top row, half covered
  image32.SetPixel(0, 1, 0xFF112233u);  // opaque
  // (0, 2) stays in no tile: transparent, so white.
  ASSERT_TRUE(WriteBmp32(image32, Path("c.bmp"), 96, nullptr));
  const TBytes c = ReadFile(Path("c.bmp"));
  ASSERT_EQ(c.size(), 54u + 3 * 4);
  std::uint32_t blended = 0xFFFFFFFFu;
  const std::uint32_t top = 0x80204060u;
  // The expected colour comes from the blending kernel itself, so this test pins which kernel the
  // BMP matches, not its arithmetic. The TIFF test below compares with BlendPixelOverOpaqueRounded
  // instead, and the two must not be swapped.
  BlendPixelOverOpaque(&blended, &top, 255);
  // Bottom row first: white for the transparent pixel, then 0x112233 as blue, green, red, then the
  // blended top pixel. A 0 closes each row as padding.
  const TBytes expected = {0xFF, 0xFF, 0xFF, 0, 0x33, 0x22, 0x11, 0, static_cast<std::uint8_t>(blended),
                           static_cast<std::uint8_t>(blended >> 8), static_cast<std::uint8_t>(blended >> 16), 0};
  EXPECT_EQ(TBytes(c.begin() + 54, c.end()), expected);

  CImageTile1 image1;
  ASSERT_TRUE(image1.Resize(10, 2));
  image1.SetPixel(0, 0, true);
  image1.SetPixel(9, 0, true);
  ASSERT_TRUE(WriteBmp1(image1, Path("m.bmp"), 96, nullptr));
  const TBytes m = ReadFile(Path("m.bmp"));
  ASSERT_EQ(m.size(), 62u + 2 * 4);
  // Bottom row blank (all white bits), then the top row: ink is palette entry 0.
  EXPECT_EQ(TBytes(m.begin() + 62, m.end()), (TBytes{0xFF, 0xFF, 0, 0, 0x7F, 0xBF, 0, 0}));

  CImageTile8 image8;
  InkRamp8(image8, 3, 1);
  ASSERT_TRUE(WriteBmp8(image8, Path("g.bmp"), 96, nullptr));
  const TBytes g = ReadFile(Path("g.bmp"));
  // Ink is stored inverted as brightness: ink 0, 10 and 20 become 255, 245 and 235. The last 0
  // pads the 3-byte row to 4.
  EXPECT_EQ(TBytes(g.begin() + 1078, g.end()), (TBytes{255, 245, 235, 0}));
}

// An outside reader checks what the byte tests cannot: that the files make sense as a whole. A
// width of 130 runs past the first 128-pixel tile, so a row is put together from two tiles.
TEST_F(ImageFileWritersTest, BmpFilesAreReadByImageMagick) {
  CImageTile32 image32;
  CImageTile8 image8;
  CImageTile1 image1;
  ASSERT_TRUE(image32.Resize(130, 7));
  // The last pixel of the last row, in the second tile column. Found at the same place by the
  // tool, it proves the bottom-up order and the tile crossing; read as blue, it proves the channel
  // order.
  image32.SetPixel(129, 6, 0xFF0000FFu);
  InkRamp8(image8, 130, 7);
  ASSERT_TRUE(image1.Resize(130, 7));
  ASSERT_TRUE(WriteBmp32(image32, Path("a.bmp"), 300, nullptr));
  ASSERT_TRUE(WriteBmp8(image8, Path("b.bmp"), 300, nullptr));
  ASSERT_TRUE(WriteBmp1(image1, Path("c.bmp"), 300, nullptr));
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
    SCOPED_TRACE(name);
    int status = -1;
    const std::string out = RunChecked("identify", "-format '%m %w %h\\n' " + Path(name), status);
    EXPECT_EQ(status, 0) << out;
    // rfind with position 0 can match only at the start of the text, so this is a test for a
    // prefix and accepts names such as "BMP3" too.
    EXPECT_EQ(out.rfind("BMP", 0), 0u) << out;
    EXPECT_NE(out.find(" 130 7"), std::string::npos) << out;
  }
  int status = -1;
  const std::string pixel = RunChecked("convert", Path("a.bmp") + " -crop 1x1+129+6 txt:-", status);
  EXPECT_EQ(status, 0) << pixel;
  EXPECT_NE(pixel.find("#0000FF"), std::string::npos) << pixel;
}

// The expected offsets follow from the layout: 8 header bytes, a 2-byte entry count, 11 entries of
// 12 bytes and a 4-byte link end at 146. Values too long for an entry start there, and the pixels
// come after them.
TEST_F(ImageFileWritersTest, TiffDirectoryValuesAndSizesPerDepth) {
  CImageTile32 image32;
  CImageTile8 image8;
  CImageTile1 image1;
  ASSERT_TRUE(image32.Resize(5, 3));
  ASSERT_TRUE(image8.Resize(5, 3));
  ASSERT_TRUE(image1.Resize(10, 3));
  ASSERT_TRUE(WriteTiff32(image32, Path("32.tif"), 600, nullptr));
  ASSERT_TRUE(WriteTiff8(image8, Path("8.tif"), 600, nullptr));
  ASSERT_TRUE(WriteTiff1(image1, Path("1.tif"), 600, nullptr));
  struct TCase {
    const char* name;
    std::uint32_t pixelsAt;
    // Rows are packed to whole bytes without the 4-byte padding of BMP: 5 RGB pixels take 15
    // bytes, so 3 rows take 45.
    std::uint32_t stripBytes;
    std::uint32_t width;
    // bitsValue is the number of bits itself when there is one sample. For three samples the
    // values need 6 bytes, more than the 4 of an entry, so the entry holds their offset 146. That
    // moves the resolutions from 146 to 152 and the pixels from 162 to 168.
    std::uint32_t bitsCount, bitsValue, photometric, samples, xAt;
  };
  const TCase cases[] = {
      {"32.tif", 168, 3 * 5 * 3, 5, 3, 146, 2, 3, 152},
      {"8.tif", 162, 5 * 3, 5, 1, 8, 0, 1, 146},
      {"1.tif", 162, 2 * 3, 10, 1, 1, 0, 1, 146},  // a 10-pixel row is 2 bytes
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TBytes f = ReadFile(Path(c.name));
    ASSERT_EQ(f.size(), c.pixelsAt + c.stripBytes);
    EXPECT_EQ(TBytes(f.begin(), f.begin() + 8), (TBytes{'I', 'I', 42, 0, 8, 0, 0, 0}));
    ASSERT_EQ(Get16(f, 8), 11u);
    // tag, type, count, value in ascending tag order
    const std::uint32_t expected[11][4] = {
        {256, 4, 1, c.width},     {257, 4, 1, 3},        {258, 3, c.bitsCount, c.bitsValue},
        {259, 3, 1, 1},           {262, 3, 1, c.photometric}, {273, 4, 1, c.pixelsAt},
        {277, 3, 1, c.samples},   {279, 4, 1, c.stripBytes},  {282, 5, 1, c.xAt},
        {283, 5, 1, c.xAt + 8},   {296, 3, 1, 2},
    };
    for (std::size_t i = 0; i < 11; ++i) {
      // Entries start at 10, after the header and the count. Entry 5, the strip offset, lies at 10
      // + 60 = 70.
      const std::size_t at = 10 + 12 * i;
      EXPECT_EQ(Get16(f, at), expected[i][0]) << i;
      EXPECT_EQ(Get16(f, at + 2), expected[i][1]) << i;
      EXPECT_EQ(Get32(f, at + 4), expected[i][2]) << i;
      // SHORT values are read as 32 bits too, so this also demands that the two unused bytes of
      // the field are 0.
      EXPECT_EQ(Get32(f, at + 8), expected[i][3]) << i;
    }
    EXPECT_EQ(Get32(f, 142), 0u);  // no further directory
    if (c.bitsCount == 3) {
      EXPECT_EQ(TBytes(f.begin() + 146, f.begin() + 152), (TBytes{8, 0, 8, 0, 8, 0}));
    }
    // The horizontal and vertical resolutions are 8 bytes apart, each a numerator followed by a
    // denominator: 600 / 1.
    for (std::uint32_t at : {c.xAt, c.xAt + 8}) {
      EXPECT_EQ(Get32(f, at), 600u);
      EXPECT_EQ(Get32(f, at + 4), 1u);
    }
  }
}

TEST_F(ImageFileWritersTest, TiffPixelsAndTheCheckersOfLibtiff) {
  CImageTile32 image32;
  // Pixel (1, 0) is never set, so it must come out as white, the three closing 255 bytes of the
  // expected strip.
  ASSERT_TRUE(image32.Resize(2, 1));
  image32.SetPixel(0, 0, 0x80204060u);
  ASSERT_TRUE(WriteTiff32(image32, Path("c.tif"), 72, nullptr));
  const TBytes c = ReadFile(Path("c.tif"));
  std::uint32_t blended = 0xFFFFFFFFu;
  const std::uint32_t source = 0x80204060u;
  BlendPixelOverOpaqueRounded(&blended, &source, 255);
  // Samples are in the order red, green, blue, the reverse of the BMP rows, and nothing pads the 6
  // bytes.
  EXPECT_EQ(TBytes(c.begin() + 168, c.end()),
            (TBytes{static_cast<std::uint8_t>(blended >> 16), static_cast<std::uint8_t>(blended >> 8),
                    static_cast<std::uint8_t>(blended), 255, 255, 255}));

  CImageTile1 image1;
  ASSERT_TRUE(image1.Resize(10, 1));
  image1.SetPixel(0, 0, true);
  image1.SetPixel(9, 0, true);
  ASSERT_TRUE(WriteTiff1(image1, Path("m.tif"), 72, nullptr));
  const TBytes m = ReadFile(Path("m.tif"));
  // Pixel 0 is the top bit of the first byte, and pixel 9 the second highest of the next. The
  // unused bits are 0 here, where the 1-bit BMP has them set.
  EXPECT_EQ(TBytes(m.begin() + 162, m.end()), (TBytes{0x80, 0x40}));  // WhiteIsZero: bit 1 is ink, MSB first

  CImageTile8 image8;
  InkRamp8(image8, 130, 4);
  ASSERT_TRUE(WriteTiff8(image8, Path("g.tif"), 350, nullptr));
  struct TCase {
    const char* name;
    const char* photometric;
  };
  for (const TCase& t : {TCase{"c.tif", "RGB color"}, TCase{"m.tif", "min-is-white"}, TCase{"g.tif", "min-is-white"}}) {
    SCOPED_TRACE(t.name);
    int status = -1;
    const std::string info = RunChecked("tiffinfo", Path(t.name), status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find(t.photometric), std::string::npos) << info;
    // libtiff can complain about a tag and still exit with 0, so the status alone is not enough.
    // The warnings are visible because RunTool merges stderr into the text.
    EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
    const std::string dump = RunChecked("tiffdump", Path(t.name), status);
    EXPECT_EQ(status, 0) << dump;
    EXPECT_NE(dump.find("Directory 0: offset 8 (0x8) next 0 (0)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("ResolutionUnit (296) SHORT (3) 1<2>"), std::string::npos) << dump;
  }
  int status = -1;
  const std::string info = RunChecked("tiffinfo", Path("g.tif"), status);
  EXPECT_NE(info.find("Image Width: 130 Image Length: 4"), std::string::npos) << info;
  EXPECT_NE(info.find("Resolution: 350, 350 pixels/inch"), std::string::npos) << info;
}

// Writes all three depths and reads them with ReadTiff, which fills the image that fits the depth
// it finds. Sizes reach past 128 in at least one direction for the 8-bit and 1-bit images, so tile
// borders are crossed on the way out and back.
TEST_F(ImageFileWritersTest, TiffReadsBackThroughTheOpenCommandsReader) {
  CImageTile8 ink;
  InkRamp8(ink, 200, 130);
  // This pixel is in the tile diagonal to the ramp's, which leaves the two other tiles of the 200
  // x 130 image empty. The tile count compared below then shows whether blank areas stay without
  // tiles after reading.
  ink.SetPixel(199, 129, 7);
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(13, 140));
  // One dot a column, 11 rows apart: column 1 has it in row 11 and column 12 in row 132, below the
  // first tile. A shifted or swapped bit therefore shows up at once.
  for (int i = 0; i < 13; ++i) bits.SetPixel(i, (i * 11) % 140, true);
  CImageTile32 colour;
  ASSERT_TRUE(colour.Resize(3, 2));
  colour.SetPixel(0, 0, 0xFF102030u);
  colour.SetPixel(1, 0, 0x40FFFFFFu);
  colour.SetPixel(2, 1, 0x80000000u);
  ASSERT_TRUE(WriteTiff8(ink, Path("8.tif"), 400, nullptr));
  ASSERT_TRUE(WriteTiff1(bits, Path("1.tif"), 1200, nullptr));
  ASSERT_TRUE(WriteTiff32(colour, Path("32.tif"), 72, nullptr));

  CImageTile32 read32;
  CImageTile8 read8;
  CImageTile1 read1;
  // The start values differ from every resolution and depth written above, so a reader that leaves
  // them alone fails the checks.
  int resolution = 600;
  int depth = 0;
  ASSERT_TRUE(ReadTiff(&read32, &read8, &read1, resolution, depth, Path("8.tif"), nullptr));
  EXPECT_EQ(depth, 8);
  EXPECT_EQ(resolution, 400);
  ASSERT_EQ(read8.GetWidth(), 200);
  ASSERT_EQ(read8.GetHeight(), 130);
  for (int y = 0; y < 130; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_EQ(read8.GetPixel(x, y), ink.GetPixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(read8.CountTiles(), ink.CountTiles());

  ASSERT_TRUE(ReadTiff(&read32, &read8, &read1, resolution, depth, Path("1.tif"), nullptr));
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(resolution, 1200);
  ASSERT_EQ(read1.GetWidth(), 13);
  ASSERT_EQ(read1.GetHeight(), 140);
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 13; ++x) ASSERT_EQ(read1.GetPixel(x, y), bits.GetPixel(x, y)) << x << "," << y;
  }

  ASSERT_TRUE(ReadTiff(&read32, &read8, &read1, resolution, depth, Path("32.tif"), nullptr));
  // 24, not 32: the writer flattens the alpha over white, so the file holds three samples a pixel.
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(resolution, 72);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // The original is blended the same way as in the writer before comparing. An untouched pixel
      // is transparent and so has to come back as opaque white.
      std::uint32_t white = 0xFFFFFFFFu;
      const std::uint32_t p = colour.GetPixel(x, y);
      BlendPixelOverOpaqueRounded(&white, &p, 255);
      EXPECT_EQ(read32.GetPixel(x, y), white) << x << "," << y;
    }
  }
}

// Each file is checked twice, by pngcheck for its structure and by CPngDecoder for its pixels. The
// images are one row high, so the expected lists run simply from left to right.
TEST_F(ImageFileWritersTest, PngColourTypesSamplesAndSignificantBits) {
  CImageTile8 ink;
  InkRamp8(ink, 3, 1);
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(3, 1));
  bits.SetPixel(1, 0, true);
  CImageTile32 colour;
  ASSERT_TRUE(colour.Resize(3, 1));
  colour.SetPixel(0, 0, 0x80102030u);
  colour.SetPixel(1, 0, 0xFFA0B0C0u);
  // (2, 0) lies in no tile: 0, 0, 0, 0.
  CImage32 plain(3, 1);
  // Alpha 0 with colour left in the other channels: the RGBA encoder must keep that colour as it
  // is, and the RGB writer must drop the alpha without blending. The BMP and TIFF writers would
  // blend such pixels over white.
  plain.SetPixel(0, 0, 0x00102030u);
  plain.SetPixel(1, 0, 0xFFA0B0C0u);
  plain.SetPixel(2, 0, 0x12345678u);
  ASSERT_TRUE(WritePngGray8(ink, Path("g.png"), nullptr));
  ASSERT_TRUE(WritePngMono(bits, Path("m.png"), nullptr));
  ASSERT_TRUE(WritePngRgba(colour, Path("a.png"), nullptr));
  ASSERT_TRUE(WritePngRgb(colour, Path("c.png"), nullptr));
  ASSERT_TRUE(WritePngRgbImage(plain, Path("p.png")));
  std::vector<std::uint8_t> encoded;
  ASSERT_TRUE(EncodePngRgbaImage(plain, encoded));
  // The in-memory encoding is saved as a file so that it runs through the same loop as the others.
  testing::WriteFile(Path("e.png"), encoded);

  struct TCase {
    const char* name;
    int colorType;
    const char* checked;  // pngcheck -v's words for the depth and colour type
    std::vector<std::uint32_t> pixels;  // as CPngDecoder::ReadImage gives them
  };
  const TCase cases[] = {
      {"g.png", 0, "8-bit grayscale", {0xFFFFFFFFu, 0xFFF5F5F5u, 0xFFEBEBEBu}},  // 255 - ink
      {"m.png", 0, "8-bit grayscale", {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}},  // ink 0, paper 255
      {"a.png", 6, "32-bit RGB+alpha", {0x80102030u, 0xFFA0B0C0u, 0}},
      {"c.png", 2, "24-bit RGB,", {0xFF102030u, 0xFFA0B0C0u, 0xFF000000u}},  // alpha dropped, absent tiles black
      {"p.png", 2, "24-bit RGB,", {0xFF102030u, 0xFFA0B0C0u, 0xFF345678u}},
      {"e.png", 6, "32-bit RGB+alpha", {0x00102030u, 0xFFA0B0C0u, 0x12345678u}},  // made in memory
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const std::string out = RunChecked("pngcheck", "-v " + Path(c.name), status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("chunk sBIT"), std::string::npos) << out;
    EXPECT_NE(out.find(c.checked), std::string::npos) << out;
    EXPECT_NE(out.find("non-interlaced"), std::string::npos) << out;
    CPngDecoder decoder;
    ASSERT_TRUE(decoder.Open(Path(c.name)));
    EXPECT_EQ(decoder.colorType, c.colorType);
    CImage32 read;
    ASSERT_TRUE(decoder.ReadImage(&read, nullptr));
    ASSERT_EQ(read.GetWidth(), 3);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(read.GetPixel(x, 0), c.pixels[static_cast<std::size_t>(x)]) << x;
  }
}

// The images are 9 rows high to match RecordWriterProgress. One list of lambdas covers BMP, TIFF
// and PNG; they capture nothing, which lets them convert to a plain function pointer, and each
// takes the one image it needs.
TEST_F(ImageFileWritersTest, EveryWriterReportsEachRowOnce) {
  CImageTile8 ink;
  InkRamp8(ink, 4, 9);
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(4, 9));
  CImageTile32 colour;
  ASSERT_TRUE(colour.Resize(4, 9));
  const std::string path = Path("any");
  using TWrite = bool (*)(const CImageTile8&, const CImageTile1&, const CImageTile32&, const std::string&);
  const TWrite writers[] = {
      [](const CImageTile8&, const CImageTile1&, const CImageTile32& c, const std::string& p) {
        return WriteBmp32(c, p, 96, RecordWriterProgress);
      },
      [](const CImageTile8& g, const CImageTile1&, const CImageTile32&, const std::string& p) {
        return WriteBmp8(g, p, 96, RecordWriterProgress);
      },
      [](const CImageTile8&, const CImageTile1& m, const CImageTile32&, const std::string& p) {
        return WriteTiff1(m, p, 96, RecordWriterProgress);
      },
      [](const CImageTile8&, const CImageTile1&, const CImageTile32& c, const std::string& p) {
        return WriteTiff32(c, p, 96, RecordWriterProgress);
      },
      [](const CImageTile8& g, const CImageTile1&, const CImageTile32&, const std::string& p) {
        return WritePngGray8(g, p, RecordWriterProgress);
      },
      [](const CImageTile8&, const CImageTile1&, const CImageTile32& c, const std::string& p) {
        return WritePngRgba(c, p, RecordWriterProgress);
      },
  };
  // The clock is shared by the whole process, so the old one is kept and put back at the end. The
  // checks in between are EXPECTs: an ASSERT would return early and leave the false clock to later
  // tests.
  const platform::TTickSource old = platform::SetTickSource(WriterTicks);
  // Rows are reported by their index from 0, so the last report is 8 of 9, about 88.9 percent, and
  // 100 is not expected.
  const std::vector<int> perRow = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  for (std::size_t i = 0; i < std::size(writers); ++i) {
    SCOPED_TRACE(i);
    g_writerRows.clear();
    // The write has to succeed although the callback returned false at every row.
    EXPECT_TRUE(writers[i](ink, bits, colour, path));
    EXPECT_EQ(g_writerRows, perRow);
  }
  platform::SetTickSource(old);
}

// Each writer meets a target that already exists, fails once under a size limit and then runs
// again without it. The file has to be the old one after the failure and the new one after the
// success.
TEST_F(ImageFileWritersTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  CImageTile32 colour;
  ASSERT_TRUE(colour.Resize(300, 300));
  // The seed must not be 0, since xorshift would then produce 0 for ever. With 24 random bits a
  // pixel, 300 x 300 pixels stay near 270000 bytes even as PNG, well over the limit of 65536.
  std::uint32_t noise = 2463534242u;  // xorshift: pixels that do not compress
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      colour.SetPixel(x, y, noise | 0xFF000000u);
    }
  }
  const TBytes old = {'o', 'l', 'd'};
  using TWrite = bool (*)(const CImageTile32&, const std::string&);
  const std::pair<const char*, TWrite> writers[] = {
      {"bmp", [](const CImageTile32& c, const std::string& p) { return WriteBmp32(c, p, 96, nullptr); }},
      {"tiff", [](const CImageTile32& c, const std::string& p) { return WriteTiff32(c, p, 96, nullptr); }},
      {"png", [](const CImageTile32& c, const std::string& p) { return WritePngRgba(c, p, nullptr); }},
  };
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    testing::WriteFile(path, old);
    {
      // The limit lasts as long as this object, so the inner block ends it before the second
      // write.
      const testing::CFileSizeLimit limit(64 * 1024);  // a full disk
      EXPECT_FALSE(write(colour, path));
    }
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_TRUE(write(colour, path));  // the same write goes through without the limit
    // Proves that the output really needs more than the limit; otherwise the failure above could
    // have had another cause.
    EXPECT_GT(ReadFile(path).size(), 64u * 1024);
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    // The targets are named without an extension so that a leftover with one stands out. The count
    // below also catches a stray file that has none.
    EXPECT_EQ(entry.path().extension(), "") << entry.path();  // no ".tmp" left behind
    ++files;
  }
  EXPECT_EQ(files, 3);
}

// Covers refusals of several kinds: images without pixels, targets that cannot be created or
// replaced, and sizes that overflow a header field.
TEST_F(ImageFileWritersTest, UnwritableTargetsAndOversizedFieldsAreRefused) {
  CImageTile32 unsized;
  CImageTile8 small;
  InkRamp8(small, 2, 2);
  EXPECT_FALSE(WriteBmp32(unsized, Path("u.bmp"), 96, nullptr));
  EXPECT_FALSE(WriteTiff32(unsized, Path("u.tif"), 96, nullptr));
  EXPECT_FALSE(WritePngRgb(unsized, Path("u.png"), nullptr));
  CImage32 released;
  released.Free();
  EXPECT_FALSE(WritePngRgbImage(released, Path("u.png")));
  // Filled beforehand to show that a failed encoding empties the vector and does not leave old
  // bytes that could pass for a picture.
  std::vector<std::uint8_t> encoded{1, 2, 3};
  EXPECT_FALSE(EncodePngRgbaImage(released, encoded));
  EXPECT_TRUE(encoded.empty());
  EXPECT_FALSE(WriteBmp8(small, Path("missing/x.bmp"), 96, nullptr));
  EXPECT_FALSE(WriteTiff8(small, Path("missing/x.tif"), 96, nullptr));
  EXPECT_FALSE(WritePngGray8(small, Path("missing/x.png"), nullptr));
  std::filesystem::create_directory(Path("folder"));
  // The target is an existing folder; the check at the end makes sure that it is still one after
  // the refusal.
  EXPECT_FALSE(WritePngGray8(small, Path("folder"), nullptr));
  // 3 x 79104 x 79104 bytes do not fit the 32-bit size fields of BMP and TIFF.
  CImageTile32 huge;
  // Setting the size works because pixels take up tiles only once they are set. The pixel data
  // would be 18,772,328,448 bytes against the 4,294,967,295 that a 32-bit field can hold, so the
  // writers must refuse and leave no file.
  ASSERT_TRUE(huge.Resize(kMaxTiledSide, kMaxTiledSide));
  EXPECT_FALSE(WriteBmp32(huge, Path("h.bmp"), 96, nullptr));
  EXPECT_FALSE(WriteTiff32(huge, Path("h.tif"), 96, nullptr));
  EXPECT_FALSE(std::filesystem::exists(Path("h.bmp")));
  EXPECT_FALSE(std::filesystem::exists(Path("h.tif")));
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));
}

}  // namespace
}  // namespace tesk
