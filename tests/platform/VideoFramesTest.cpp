// Video frames recorded here, in each format a camera delivers, into pixels.
#include "platform/VideoFrames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace tesk::platform {
namespace {

using TBytes = std::vector<std::uint8_t>;

// A JPEG of the RGB rows, encoded in memory at the best quality.
TBytes EncodeJpeg(int width, int height, const TBytes& rgb) {
  // The error manager is attached before jpeg_create_compress because creating the object can
  // already report an error. The standard handler ends the process on a fatal error, so an
  // encoding failure here stops the whole test program instead of failing one test.
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer and size 0, libjpeg allocates the memory with malloc, grows it as needed
  // and stores the final pointer and size when compression finishes. That is why size is read
  // after jpeg_finish_compress and the buffer is released with std::free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults are derived from in_color_space, so that must be set first. They also set a
  // default quality, so calling jpeg_set_quality earlier would have no effect.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Rows are tightly packed, so at width 16 row 2 starts at byte 2 * 16 * 3 = 96. The const_cast
    // is needed because JSAMPROW is a non-const pointer; the encoder just reads the row. Writing
    // it advances next_scanline, which ends the loop.
    JSAMPROW row = const_cast<std::uint8_t*>(rgb.data() + static_cast<std::size_t>(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer belongs to the caller and outlives the destroyed compressor; it is copied before it
  // is freed.
  TBytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Pixels are 0xAARRGGBB: shift 16 gives red, 8 green, 0 blue. For 0xFFFA8000 and shift 16, the
// mask drops the alpha and leaves 0xFA = 250.
int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// Each four bytes are Y0 U Y1 V, so both pixels of a pair share their colour. Row 1 starts at byte
// 16 but at pixel 6; reading on from byte 12 would turn the padding into pixels and shift the
// whole second row.
TEST(ConvertVideoFrame, YuyvStudioRange) {
  // Two rows of two pixel pairs: black/white, red/green, grey/blue with a
  // 16-byte stride (4 bytes of padding after each row of 3 pairs).
  const TBytes frame = {16, 128, 235, 128, 81, 90, 81, 240, 126, 128, 126, 128, 0, 0, 0, 0,
                        145, 54, 145, 34, 41, 240, 41, 110, 235, 128, 16, 128, 0, 0, 0, 0};
  TVideoPicture picture;
  ASSERT_TRUE(ConvertVideoFrame(TVideoFormat::kYuyv, 6, 2, 16, frame, picture));
  ASSERT_EQ(picture.width, 6);
  ASSERT_EQ(picture.height, 2);
  EXPECT_EQ(picture.pixels[0], 0xFF000000u) << "Y 16 is black";
  EXPECT_EQ(picture.pixels[1], 0xFFFFFFFFu) << "Y 235 is white";
  // BT.601 red (81, 90, 240): within a step of (255, 0, 0).
  EXPECT_GE(Channel(picture.pixels[2], 16), 254);
  EXPECT_LE(Channel(picture.pixels[2], 8), 1);
  EXPECT_LE(Channel(picture.pixels[2], 0), 1);
  // (126 - 16) * 255 / 219 is about 128, or 0x80, and U and V of 128 add no colour.
  EXPECT_EQ(picture.pixels[4], 0xFF808080u) << "Y 126 is middle grey (110 / 219 of 255)";
  // Green (145, 54, 34) and blue (41, 240, 110).
  EXPECT_LE(Channel(picture.pixels[6], 16), 1);
  EXPECT_GE(Channel(picture.pixels[6], 8), 254);
  EXPECT_GE(Channel(picture.pixels[8], 0), 254);
  EXPECT_LE(Channel(picture.pixels[8], 8), 1);
  // The last pair has white before black, the reverse of the first pair, so swapped Y0 and Y1
  // would show in either row.
  EXPECT_EQ(picture.pixels[10], 0xFFFFFFFFu);
  EXPECT_EQ(picture.pixels[11], 0xFF000000u);
}

TEST(ConvertVideoFrame, Rgb24AndAnOddYuyvWidth) {
  const TBytes rgb = {1, 2, 3, 250, 128, 0, 7, 8, 9, 10, 11, 12};
  TVideoPicture picture;
  // Stride 0 means rows without padding, here 2 * 3 = 6 bytes each.
  ASSERT_TRUE(ConvertVideoFrame(TVideoFormat::kRgb24, 2, 2, 0, rgb, picture));
  EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{0xFF010203u, 0xFFFA8000u, 0xFF070809u, 0xFF0A0B0Cu}));
  // Width 3 takes two pairs a row; the last pixel of a pair is dropped.
  const TBytes yuyv = {16, 128, 16, 128, 235, 128, 16, 128};
  ASSERT_TRUE(ConvertVideoFrame(TVideoFormat::kYuyv, 3, 1, 0, yuyv, picture));
  EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{0xFF000000u, 0xFF000000u, 0xFFFFFFFFu}));
}

TEST(ConvertVideoFrame, MjpegDecodesAtItsOwnSize) {
  // 16 x 8: left half red, right half blue.
  TBytes rgb;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The seam lies on the edge of an 8-pixel JPEG block, so each brightness block is flat.
      const bool left = x < 8;
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(left ? 255 : 0), 0, static_cast<std::uint8_t>(left ? 0 : 255)});
    }
  }
  const TBytes jpeg = EncodeJpeg(16, 8, rgb);
  TVideoPicture picture;
  // The negotiated size does not matter: the picture's header gives it.
  ASSERT_TRUE(ConvertVideoFrame(TVideoFormat::kMjpeg, 640, 480, 0, jpeg, picture));
  ASSERT_EQ(picture.width, 16);
  ASSERT_EQ(picture.height, 8);
  // Both samples, (2, 2) and (13, 5), lie well away from the seam, where the halved colour
  // resolution of libjpeg's defaults can blur red into blue. The limits 240 and 15 leave room for
  // lossy coding.
  const std::uint32_t red = picture.pixels[2 * 16 + 2];
  const std::uint32_t blue = picture.pixels[5 * 16 + 13];
  EXPECT_GE(Channel(red, 16), 240);
  EXPECT_LE(Channel(red, 0), 15);
  EXPECT_GE(Channel(blue, 0), 240);
  EXPECT_LE(Channel(blue, 16), 15);
  EXPECT_EQ(red >> 24, 0xFFu);
}

TEST(ConvertVideoFrame, FramesThatDoNotHoldTheirPicture) {
  TBytes rgb(16 * 8 * 3, 100);
  const TBytes jpeg = EncodeJpeg(16, 8, rgb);
  // A header claiming 40000 x 40000: refused before any pixel is made.
  TBytes huge = jpeg;
  // FF C0 starts the baseline frame header: two marker bytes, two length bytes, one precision
  // byte, then height and width with the high byte first. So bytes 5 and 6 are the height, 7 and 8
  // the width, and 0x9C40 is 40000. The loop bound keeps all four writes inside the array.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0x9C;
      huge[i + 6] = 0x40;
      huge[i + 7] = 0x9C;
      huge[i + 8] = 0x40;
      break;
    }
  }
  struct Row {
    const char* what;
    TVideoFormat format;
    int width, height, stride;
    TBytes frame;
  };
  // The short frames miss by one byte: YUYV 4 x 2 needs 4 * 2 * 2 = 16 and gets 15, RGB 2 x 2
  // needs 12 and gets 11. The stride row has plenty of bytes, so just its stride of 6 against a
  // row of 8 can be the reason. The JPEG cut at 20 bytes keeps the start marker and the JFIF
  // segment, and so carries no picture size.
  const Row rows[] = {
      {"yuyv one byte short", TVideoFormat::kYuyv, 4, 2, 0, TBytes(15)},
      {"yuyv stride shorter than a row", TVideoFormat::kYuyv, 4, 2, 6, TBytes(64)},
      {"rgb short", TVideoFormat::kRgb24, 2, 2, 0, TBytes(11)},
      {"no width", TVideoFormat::kRgb24, 0, 2, 0, TBytes(12)},
      {"side past the limit", TVideoFormat::kYuyv, 100000, 1, 0, TBytes(16)},
      {"negative stride", TVideoFormat::kRgb24, 1, 1, -3, TBytes(3)},
      {"empty jpeg", TVideoFormat::kMjpeg, 16, 8, 0, TBytes()},
      {"not a jpeg", TVideoFormat::kMjpeg, 16, 8, 0, TBytes(200, 0x55)},
      {"jpeg cut after its header", TVideoFormat::kMjpeg, 16, 8, 0, TBytes(jpeg.begin(), jpeg.begin() + 20)},
      {"jpeg claiming a huge size", TVideoFormat::kMjpeg, 16, 8, 0, huge},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TVideoPicture picture;
    // No row asks for a width of 7, so a refusal that had already written a size would be noticed.
    picture.width = 7;
    EXPECT_FALSE(ConvertVideoFrame(row.format, row.width, row.height, row.stride, row.frame, picture));
    EXPECT_EQ(picture.width, 7) << "picture untouched";
  }
}

}  // namespace
}  // namespace tesk::platform
