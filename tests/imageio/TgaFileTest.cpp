// Targa reading and writing: the written layout, round trips, the origin
// bits, every accepted pixel kind, and refused files.
#include "imageio/TgaFile.h"

#include "core/ByteAllocation.h"
#include "image/CImage32.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace tesk {
namespace {

using testing::MakeTga;
using testing::TBytes;
using testing::TTgaLayout;

// A 4 x 3 picture and its pixels in the file order the descriptor bits ask for.
constexpr int kTgaW = 4;
// Width and height differ, so a reader that swaps the axes cannot pass.
constexpr int kTgaH = 3;
// Gives every pixel of the picture its own colour, so a misplaced pixel is noticed. All values fit
// a byte: (3, 2) has red 180, green 200 and blue 32, which is 0xFFB4C820.
std::uint32_t PictureAt(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>(x * 60) << 16 | static_cast<std::uint32_t>(y * 100) << 8 |
         static_cast<std::uint32_t>(x * 10 + y);
}
// Walks the picture in storage order. Bit 0x20 means the top row comes first and bit 0x10 means
// rows run from right to left, so descriptor 0 starts with pixel (0, 2) and 0x30 with pixel (3,
// 0).
TBytes Bgr24Pixels(std::uint8_t descriptor) {
  TBytes out;
  for (int r = 0; r < kTgaH; ++r) {
    const int y = descriptor & 0x20 ? r : kTgaH - 1 - r;
    for (int c = 0; c < kTgaW; ++c) {
      const int x = descriptor & 0x10 ? kTgaW - 1 - c : c;
      const std::uint32_t v = PictureAt(x, y);
      // Targa stores blue, green, red, which is the low byte of the value first.
      out.insert(out.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16)});
    }
  }
  return out;
}

class TgaFileTest : public ::testing::Test {
protected:
  bool Read(const TBytes& file, CImage32& image) {
    const std::string path = folder_ / "in.tga";
    testing::WriteFile(path, file);
    return ReadTgaImage(&image, path);
  }
  // A failed ASSERT returns from this helper alone, not from the calling test. It still keeps the
  // loop from reading pixels outside an image of the wrong size.
  void ExpectPicture(const CImage32& image) {
    ASSERT_EQ(image.GetWidth(), kTgaW);
    ASSERT_EQ(image.GetHeight(), kTgaH);
    for (int y = 0; y < kTgaH; ++y) {
      for (int x = 0; x < kTgaW; ++x) EXPECT_EQ(image.GetPixel(x, y), PictureAt(x, y)) << x << "," << y;
    }
  }
  testing::CTempFolder folder_;
};

TEST_F(TgaFileTest, WrittenFileReadsBackByteForByteWithItsLayout) {
  // Random pixels with alpha, in random-length runs so that long runs,
  // literal stretches and row ends all occur.
  CImage32 image(300, 200);
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(7);
  std::uint32_t v = 0;
  int left = 0;
  for (std::uint32_t& p : image.Pixels()) {
    if (left-- <= 0) {
      v = random();
      // The second factor is 0 about half the time, giving a single pixel; otherwise up to 299
      // more pixels repeat the value. Such runs exceed the 128-pixel packet limit and spill over
      // row ends, so the writer has to split them.
      left = static_cast<int>(random() % 300) * static_cast<int>(random() % 2);
    }
    p = v;
  }
  const std::string path = folder_ / "out.tga";
  ASSERT_TRUE(SaveTgaImage(&image, path));
  CImage32 back;
  ASSERT_TRUE(ReadTgaImage(&back, path));
  ASSERT_EQ(back.GetWidth(), 300);
  ASSERT_EQ(back.GetHeight(), 200);
  // This form of std::equal takes the second range's length on trust, which is why both sizes are
  // asserted first.
  EXPECT_TRUE(std::equal(back.Pixels().begin(), back.Pixels().end(), image.Pixels().begin()));

  const TBytes file = testing::ReadFile(path);
  // The 18-byte header and 26-byte footer must fit before the code below indexes from either end.
  ASSERT_GT(file.size(), 18u + 26u);
  // Type 10 is run-length true colour, byte 16 is the pixel depth, and 0x20 in byte 17 marks the
  // top-left origin.
  EXPECT_EQ(file[2], 10);
  EXPECT_EQ(file[16], 32);
  EXPECT_EQ(file[17], 0x20);
  const std::string footer(file.end() - 26, file.end());
  // 8 + 17 + 1 bytes make 26. The zeros are built by count because a string made from a plain
  // literal would stop at the first one.
  EXPECT_EQ(footer, std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0'));
  // Packets: 1 to 128 pixels, none crossing a row end; repeats and literals both used.
  std::size_t at = 18;
  int repeats = 0;
  int literals = 0;
  for (int y = 0; y < 200; ++y) {
    int x = 0;
    while (x < 300) {
      // Stops the walk at the footer, so a bad packet length cannot lead to reads past the end of
      // the file.
      ASSERT_LT(at, file.size() - 26);
      const int header = file[at++];
      // The low seven bits hold the count less one and the top bit marks a repeat: 0x83 is one
      // pixel repeated four times, 0x03 is four literal pixels.
      const int n = (header & 0x7F) + 1;
      ASSERT_LE(x + n, 300) << "a packet crosses the end of row " << y;
      (header & 0x80 ? repeats : literals)++;
      // A repeat is followed by one 4-byte pixel, a literal by n of them, so 0x83 skips 4 bytes
      // and 0x03 skips 16.
      at += header & 0x80 ? 4 : 4 * static_cast<std::size_t>(n);
      x += n;
    }
  }
  // The last packet has to end exactly where the footer begins, with no stray bytes between.
  EXPECT_EQ(at, file.size() - 26);
  EXPECT_GT(repeats, 0);
  EXPECT_GT(literals, 0);
}

TEST_F(TgaFileTest, EveryOriginReadsAsTheSamePicture) {
  // Bottom-left, top-left, bottom-right and top-right origins, in that order.
  for (std::uint8_t descriptor : {0x00, 0x20, 0x10, 0x30}) {
    SCOPED_TRACE(static_cast<int>(descriptor));
    TTgaLayout layout{.type = 2, .width = kTgaW, .height = kTgaH, .depth = 24, .descriptor = descriptor};
    layout.pixels = Bgr24Pixels(descriptor);
    CImage32 image;
    ASSERT_TRUE(Read(MakeTga(layout), image));
    ExpectPicture(image);
  }
}

TEST_F(TgaFileTest, RunLengthPacketsMayCrossRowEnds) {
  // Type 10 at 24 bits: one repeated packet of 6 pixels over two rows of 4,
  // then a literal of 6, bottom row first.
  TTgaLayout layout{.type = 10, .width = 4, .height = 3, .depth = 24, .descriptor = 0};
  // 0x85 repeats six pixels, filling row 2 and the first two of row 1. 0x05 brings six literals:
  // 10 and 11 finish row 1, and 12 to 15 fill row 0, so (3, 0) is 0x0F.
  layout.pixels = {0x85, 1, 2, 3, 0x05, 10, 0, 0, 11, 0, 0, 12, 0, 0, 13, 0, 0, 14, 0, 0, 15, 0, 0};
  CImage32 image;
  ASSERT_TRUE(Read(MakeTga(layout), image));
  EXPECT_EQ(image.GetPixel(0, 2), 0xFF030201u);
  EXPECT_EQ(image.GetPixel(1, 1), 0xFF030201u);
  EXPECT_EQ(image.GetPixel(2, 1), 0xFF00000Au);
  EXPECT_EQ(image.GetPixel(3, 0), 0xFF00000Fu);
}

TEST_F(TgaFileTest, PixelKindsUnpackAsTheFormatSays) {
  struct TCase {
    const char* what;
    TTgaLayout layout;
    std::uint32_t first;   // pixel (0, 0)
    std::uint32_t second;  // pixel (1, 0)
  };
  // In the 16-bit case 0x0421 has 1 in each field and gives 8, while 0xFFFF has 31 and gives 248.
  // The attribute bit is set in one pixel and clear in the other, yet both are opaque. With the
  // map starting at 2, index 3 picks its second entry, 0x060504.
  const TCase cases[] = {
      // 16 bits: 5-bit fields times 8, opaque whatever the attribute bit says.
      {"16-bit", {.type = 2, .width = 2, .depth = 16, .pixels = {0xFF, 0xFF, 0x21, 0x04}}, 0xFFF8F8F8u, 0xFF080808u},
      {"32-bit keeps alpha", {.type = 2, .width = 2, .depth = 32, .pixels = {1, 2, 3, 0, 4, 5, 6, 128}},
       0x00030201u, 0x80060504u},
      {"grey type 3", {.type = 3, .width = 2, .depth = 8, .pixels = {0, 200}}, 0xFF000000u, 0xFFC8C8C8u},
      {"grey type 11", {.type = 11, .width = 2, .depth = 8, .pixels = {0x81, 77}}, 0xFF4D4D4Du, 0xFF4D4D4Du},
      // Maps start at entry 2: index 2 is the first entry.
      {"24-bit map",
       {.type = 1, .width = 2, .depth = 8, .mapFirst = 2, .mapLength = 2, .mapBits = 24,
        .map = {1, 2, 3, 4, 5, 6}, .pixels = {3, 2}},
       0xFF060504u, 0xFF030201u},
      {"32-bit map keeps alpha",
       {.type = 9, .width = 2, .depth = 8, .mapLength = 2, .mapBits = 32, .map = {1, 2, 3, 0x40, 4, 5, 6, 0},
        .pixels = {0x01, 0, 1}},
       0x40030201u, 0x00060504u},
      {"16-bit map",
       {.type = 1, .width = 2, .depth = 8, .mapLength = 1, .mapBits = 16, .map = {0x1F, 0x80}, .pixels = {0, 0}},
       0xFF0000F8u, 0xFF0000F8u},
      {"image ID is skipped", {.type = 3, .width = 2, .depth = 8, .id = {9, 9, 9}, .pixels = {1, 2}},
       0xFF010101u, 0xFF020202u},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImage32 image;
    ASSERT_TRUE(Read(MakeTga(c.layout), image));
    EXPECT_EQ(image.GetPixel(0, 0), c.first);
    EXPECT_EQ(image.GetPixel(1, 0), c.second);
  }
}

TEST_F(TgaFileTest, DamagedOrUnsupportedFilesAreRefused) {
  struct TCase {
    const char* what;
    TTgaLayout layout;
  };
  // Each layout breaks one rule. 0x82 asks for three pixels where two remain; 0x81 at the end
  // promises two pixels but has no colour after it. Indices must lie from mapFirst up to mapFirst
  // + mapLength - 1, so 2 fails in a two-entry map from 0, and 0 fails when the map starts at 1.
  // The 65535 x 65535 header claims about 17 GB with four bytes behind it.
  const TCase cases[] = {
      {"run past the last pixel", {.type = 10, .width = 2, .depth = 24, .pixels = {0x82, 1, 2, 3}}},
      {"literal past the last pixel", {.type = 11, .width = 2, .depth = 8, .pixels = {0x02, 1, 2, 3}}},
      {"run-length data ends", {.type = 10, .width = 3, .depth = 24, .pixels = {0x80, 1, 2, 3, 0x81}}},
      {"map index beyond the map",
       {.type = 1, .width = 2, .depth = 8, .mapLength = 2, .mapBits = 24, .map = {1, 2, 3, 4, 5, 6}, .pixels = {0, 2}}},
      {"map index below the first entry",
       {.type = 1, .width = 2, .depth = 8, .mapFirst = 1, .mapLength = 2, .mapBits = 24,
        .map = {1, 2, 3, 4, 5, 6}, .pixels = {0, 1}}},
      {"width 0", {.type = 2, .width = 0, .depth = 24, .pixels = {1, 2, 3}}},
      {"65535 x 65535", {.type = 2, .width = 65535, .height = 65535, .depth = 32, .pixels = {1, 2, 3, 4}}},
      {"pixels cut short", {.type = 2, .width = 2, .depth = 24, .pixels = {1, 2, 3, 4}}},
      {"type 0", {.type = 0, .width = 1, .depth = 24, .pixels = {1, 2, 3}}},
      {"type 32", {.type = 32, .width = 1, .depth = 24, .pixels = {1, 2, 3}}},
      {"mapped without a map", {.type = 1, .width = 1, .depth = 8, .pixels = {0}}},
      {"true colour with a map",
       {.type = 2, .width = 1, .depth = 24, .mapLength = 1, .mapBits = 24, .map = {1, 2, 3}, .pixels = {1, 2, 3}}},
      {"map entry size 8",
       {.type = 1, .width = 1, .depth = 8, .mapLength = 1, .mapBits = 8, .map = {1}, .pixels = {0}}},
      {"mapped at 16 bits",
       {.type = 1, .width = 1, .depth = 16, .mapLength = 1, .mapBits = 24, .map = {1, 2, 3}, .pixels = {0, 0}}},
      {"grey at 16 bits", {.type = 3, .width = 1, .depth = 16, .pixels = {0, 0}}},
      {"true colour at 8 bits", {.type = 2, .width = 1, .depth = 8, .pixels = {0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImage32 image;
    EXPECT_FALSE(Read(MakeTga(c.layout), image));
  }
  CImage32 image;
  // One byte less than the 18-byte header.
  EXPECT_FALSE(Read(TBytes(17, 0), image)) << "header cut";
  EXPECT_FALSE(ReadTgaImage(nullptr, folder_ / "in.tga"));
  EXPECT_FALSE(ReadTgaImage(&image, folder_ / "missing.tga"));
}

TEST_F(TgaFileTest, FailedWriteLeavesTheOldFile) {
  // A write that fails part way (as on a full disk) must not truncate the old file.
  CImage32 noisy(64, 64);
  std::mt19937 random(11);
  // Random pixels hardly ever repeat, so the output stays near 16 KB and is sure to hit the
  // 4096-byte limit below.
  for (std::uint32_t& p : noisy.Pixels()) p = random();
  const std::string old = folder_ / "old.tga";
  testing::WriteFile(old, {9, 8, 7});
  {
    // The inner block ends the limit's lifetime before the later writes of this test.
    testing::CFileSizeLimit limit(4096);
    EXPECT_FALSE(SaveTgaImage(&noisy, old));
  }
  EXPECT_EQ(testing::ReadFile(old), (TBytes{9, 8, 7}));

  CImage32 image(2, 2);
  EXPECT_FALSE(SaveTgaImage(&image, folder_ / "no-such-folder/out.tga"));
  EXPECT_FALSE(SaveTgaImage(nullptr, folder_ / "out.tga"));
  const std::string path = folder_ / "keep.tga";
  testing::WriteFile(path, {1, 2, 3});
  CImage32 empty;
  // The hook refuses every allocation, which makes Resize fail and leaves an image without pixel
  // memory.
  const TByteAllocationHook previous = SetByteAllocationHook([](std::size_t) { return false; });
  const bool resized = empty.Resize(2, 2);
  // Restored before the ASSERT, which may leave the test early and would otherwise leave the
  // refusing hook in place for later tests.
  SetByteAllocationHook(previous);
  ASSERT_FALSE(resized) << "an image without pixels";
  EXPECT_FALSE(SaveTgaImage(&empty, path));
  // The save must reject the image before touching the path, so the three old bytes survive.
  EXPECT_EQ(testing::ReadFile(path), (TBytes{1, 2, 3}));
}

}  // namespace
}  // namespace tesk
