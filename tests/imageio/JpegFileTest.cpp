// The JPEG reader, writer and in-memory pair, checked against libjpeg itself.
#include "imageio/JpegFile.h"

#include "core/ByteAllocation.h"

#include "image/CImage32.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace tesk {
namespace {

using testing::TBytes;

// What libjpeg reports of a file's header.
struct TJpegHeader {
  // True when libjpeg found a complete header with an image behind it.
  bool read = false;
  int width = 0;
  int height = 0;
  int components = 0;
  bool progressive = false;
  bool arithmetic = false;
};
// Reads the header only and decodes no pixels. The standard libjpeg error handler ends the process
// on a fatal error, so this is for files expected to be valid; damaged ones go through the reader
// under test.
TJpegHeader InspectJpeg(const TBytes& bytes) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  // libjpeg reads straight from this buffer, so the bytes must stay alive until the decompressor
  // is destroyed.
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  TJpegHeader header;
  header.read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  header.width = static_cast<int>(info.image_width);
  header.height = static_cast<int>(info.image_height);
  header.components = info.num_components;
  header.progressive = info.progressive_mode != 0;
  header.arithmetic = info.arith_code != 0;
  jpeg_destroy_decompress(&info);
  return header;
}

// Shift 0 picks blue, 8 green, 16 red: 0xFF2040C0 shifted by 16 gives 0x20.
int Channel(std::uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); }
// Compares colour and leaves alpha out, so the tests check opacity on their own. The shift is
// printed on failure to show which channel is off.
void ExpectNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(actual, shift), Channel(expected, shift), tolerance) << shift;
}

// 640 x 480: left half opaque blue, right half transparent red.
CImage32 HalfTransparent() {
  CImage32 image(640, 480);
  for (int y = 0; y < 480; ++y) {
    // The right half has alpha 0 but keeps a red colour, so a writer that blended or cleared
    // transparent pixels would lose it.
    for (int x = 0; x < 640; ++x) image.SetPixel(x, y, x < 320 ? 0xFF2040C0u : 0x00E01010u);
  }
  return image;
}

TEST(JpegFile, WrittenFileIsBaselineColourAndKeepsColoursUnderTransparency) {
  testing::CTempFolder folder;
  const std::string path = folder / "out.jpg";
  const CImage32 image = HalfTransparent();
  ASSERT_TRUE(WriteJpegImage(&image, path, 90));
  const TBytes file = testing::ReadFile(path);
  const TJpegHeader header = InspectJpeg(file);
  ASSERT_TRUE(header.read);
  EXPECT_EQ(header.width, 640);
  EXPECT_EQ(header.height, 480);
  EXPECT_EQ(header.components, 3);
  EXPECT_FALSE(header.progressive);
  EXPECT_FALSE(header.arithmetic);
  bool baselineFrame = false;  // SOF0
  // The header flags only rule out progressive and arithmetic coding; an extended sequential frame
  // would pass them as well. The marker FF C0 settles it. Inside scan data an FF byte is followed
  // by 00 or a restart marker, so coded pixels cannot imitate it.
  for (std::size_t i = 0; i + 1 < file.size(); ++i) baselineFrame |= file[i] == 0xFF && file[i + 1] == 0xC0;
  EXPECT_TRUE(baselineFrame);

  CImage32 back;
  ASSERT_TRUE(ReadJpegImage(&back, path));
  ASSERT_EQ(back.GetWidth(), 640);
  ASSERT_EQ(back.GetHeight(), 480);
  // Both samples lie far from the colour edge at x = 320, where compression mixes the two halves.
  ExpectNear(back.GetPixel(100, 100), 0xFF2040C0u, 6);
  ExpectNear(back.GetPixel(500, 300), 0xFFE01010u, 6);
  // This pixel went in with alpha 0. JPEG stores no alpha, so the reader has to fill in 255.
  EXPECT_EQ(back.GetPixel(500, 300) >> 24, 255u);
}

TEST(JpegFile, QualityIsPassedThrough) {
  const CImage32 image = HalfTransparent();
  std::uint8_t* low = nullptr;
  std::uint8_t* high = nullptr;
  std::uint32_t lowSize = 0;
  std::uint32_t highSize = 0;
  ASSERT_TRUE(EncodeJpegToMemory(&image, 10, &low, &lowSize));
  ASSERT_TRUE(EncodeJpegToMemory(&image, 100, &high, &highSize));
  // With the same picture on both sides, only the quality can make the sizes differ.
  EXPECT_LT(lowSize, highSize);
  // The encoder hands its buffer over to the caller, who releases it with std::free.
  std::free(low);
  std::free(high);
}

TEST(JpegFile, MemoryRoundTripKeepsSizeAndIsOpaque) {
  // Neither 37 nor 21 is a multiple of 8, so the last blocks are partly filled and the padding
  // must not show in the decoded size.
  CImage32 image(37, 21);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 37; ++x) {
      // The factors keep each channel within a byte: 36 x 6 = 216 and 20 x 12 = 240. Alpha is left
      // at 0, so the opaque result has to come from the decoder.
      image.SetPixel(x, y, static_cast<std::uint32_t>(x * 6) << 16 | static_cast<std::uint32_t>(y * 12) << 8);
    }
  }
  std::uint8_t* bytes = nullptr;
  std::uint32_t size = 0;
  ASSERT_TRUE(EncodeJpegToMemory(&image, 90, &bytes, &size));
  ASSERT_NE(bytes, nullptr);
  const TBytes copy(bytes, bytes + size);
  std::free(bytes);
  CImage32 back;
  ASSERT_TRUE(DecodeJpegFromMemory(&back, copy.data(), size));
  ASSERT_EQ(back.GetWidth(), 37);
  ASSERT_EQ(back.GetHeight(), 21);
  for (std::uint32_t p : back.Pixels()) ASSERT_EQ(p >> 24, 255u);
  ExpectNear(back.GetPixel(30, 15), image.GetPixel(30, 15), 12);
}

// A picture that must be small (a file's thumbnail) is refused by its
// header when a side passes the cap, before anything is allocated for it.
bool g_largeRequest = false;

TEST(JpegFile, ASmallPictureIsRefusedByItsHeaderPastTheCap) {
  const TBytes good = testing::MakeGreyJpeg(64, 64);
  CImage32 image;
  EXPECT_TRUE(DecodeJpegFromMemory(&image, good.data(), static_cast<std::uint32_t>(good.size()), 64));
  // The cap is inclusive for each side: 64 passes under a cap of 64 and fails under 63.
  EXPECT_FALSE(DecodeJpegFromMemory(&image, good.data(), static_cast<std::uint32_t>(good.size()), 63));
  TBytes huge = good;  // the frame header claims 8000 x 8000, which the canvas allows
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // The height starts at i + 5 and the width at i + 7, high byte first, so 1F 40 sets each to
      // 8000.
      for (const std::size_t at : {i + 5, i + 7}) {
        huge[at] = 0x1F;
        huge[at + 1] = 0x40;
      }
    }
  }
  g_largeRequest = false;
  const TByteAllocationHook previous = SetByteAllocationHook([](std::size_t bytes) {
    // The decoded picture would need 8000 x 8000 x 4 = 256,000,000 bytes, far over this 16 MiB
    // mark. The hook still returns true, so a false result comes from the cap and not from a
    // refused allocation.
    if (bytes > (std::size_t{16} << 20)) g_largeRequest = true;
    return true;
  });
  EXPECT_FALSE(DecodeJpegFromMemory(&image, huge.data(), static_cast<std::uint32_t>(huge.size()), 4096));
  SetByteAllocationHook(previous);
  EXPECT_FALSE(g_largeRequest);
}

TEST(JpegFile, GreyFileGivesEqualChannels) {
  testing::CTempFolder folder;
  const std::string path = folder / "grey.jpg";
  testing::WriteFile(path, testing::MakeGreyJpeg(8, 8));
  CImage32 image;
  ASSERT_TRUE(ReadJpegImage(&image, path));
  for (std::uint32_t p : image.Pixels()) {
    EXPECT_EQ(Channel(p, 0), Channel(p, 8));
    EXPECT_EQ(Channel(p, 8), Channel(p, 16));
    EXPECT_EQ(p >> 24, 255u);
  }
  // The fixture's value at (5, 3) is 16 x 5 + 3 = 83.
  EXPECT_NEAR(Channel(image.GetPixel(5, 3), 0), 83, 3);
}

TEST(JpegFile, DamagedBytesAndBadPathsGiveFalseAndTheProcessGoesOn) {
  const TBytes good = testing::MakeGreyJpeg(64, 64);
  TBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  TBytes noMarker = good;
  // Breaks the FF D8 pair that every JPEG starts with.
  noMarker[0] = 0;
  TBytes zeroWidth = good;
  for (std::size_t i = 0; i + 8 < zeroWidth.size(); ++i) {
    // Clears both bytes of the width in the frame header and leaves the height valid.
    if (zeroWidth[i] == 0xFF && zeroWidth[i + 1] == 0xC0) zeroWidth[i + 7] = zeroWidth[i + 8] = 0;
  }
  TBytes badTables = good;
  for (std::size_t i = 0; i + 4 < badTables.size(); ++i) {
    // The table's class and number share the byte after the marker and its two-byte length. Only
    // classes 0 and 1 exist.
    if (badTables[i] == 0xFF && badTables[i + 1] == 0xC4) badTables[i + 4] = 0x7F;  // Huffman table class 7
  }
  CImage32 image;
  for (const TBytes* bytes : {&cut, &noMarker, &zeroWidth, &badTables}) {
    EXPECT_FALSE(DecodeJpegFromMemory(&image, bytes->data(), static_cast<std::uint32_t>(bytes->size())));
  }
  EXPECT_FALSE(DecodeJpegFromMemory(&image, nullptr, 0));
  EXPECT_FALSE(DecodeJpegFromMemory(nullptr, good.data(), static_cast<std::uint32_t>(good.size())));

  testing::CTempFolder folder;
  EXPECT_FALSE(ReadJpegImage(&image, folder / "missing.jpg"));
  // A folder stands in for a file: the path exists but has no picture data to read.
  EXPECT_FALSE(ReadJpegImage(&image, folder.Path()));
  const CImage32 source(8, 8);
  EXPECT_FALSE(WriteJpegImage(&source, folder / "no-such-folder/out.jpg", 90));
  EXPECT_FALSE(WriteJpegImage(nullptr, folder / "out.jpg", 90));
  // A write that fails part way (as on a full disk) leaves the old file whole.
  const std::string old = folder / "old.jpg";
  testing::WriteFile(old, {9, 8, 7});
  const CImage32 page = HalfTransparent();
  {
    // At quality 100 a 640 x 480 page needs more than 1024 bytes, so the write runs into the
    // limit. The braces keep the limit object alive around this one call.
    testing::CFileSizeLimit limit(1024);
    EXPECT_FALSE(WriteJpegImage(&page, old, 100));
  }
  // The old bytes come back unchanged, so a new picture must not be written over the existing file
  // before it is complete.
  EXPECT_EQ(testing::ReadFile(old), (TBytes{9, 8, 7}));
  std::uint8_t* bytes = nullptr;
  std::uint32_t size = 0;
  EXPECT_FALSE(EncodeJpegToMemory(nullptr, 90, &bytes, &size));
}

}  // namespace
}  // namespace tesk
