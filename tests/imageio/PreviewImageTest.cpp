// The open dialog's preview pictures: the reduction by area averaging, the
// same picture from every reader, libjpeg's reduced decoding, and files
// whose reading would pass the budget, which get no preview, no large
// request and no message.
#include "imageio/PreviewImage.h"

#include "core/ByteAllocation.h"
#include "image/CImage32.h"
#include "imageio/internal/CPreviewReducer.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/core/TestFiles.h"
#include "tests/imageio/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::TBytes;

std::uint64_t gLargestRequest = 0;
bool NoteRequest(std::size_t bytes) {
  gLargestRequest = std::max<std::uint64_t>(gLargestRequest, bytes);
  return bytes <= kPreviewBudgetBytes;
}

class PreviewImageTest : public ::testing::Test {
protected:
  std::string Write(const std::string& name, const TBytes& bytes) {
    const std::string path = folder_.Path() + "/" + name;
    testing::WriteFile(path, bytes);
    return path;
  }
  // The preview with the largest allocation noted and none past the budget.
  bool Preview(const std::string& path, const std::string& extension, CImage32& image, TPreviewSize& size,
               int maxSide = 192) {
    gLargestRequest = 0;
    const TByteAllocationHook before = SetByteAllocationHook(NoteRequest);
    const bool ok = ReadPreviewImage(image, path, extension, maxSide, size);
    SetByteAllocationHook(before);
    return ok;
  }
  ~PreviewImageTest() override { EXPECT_TRUE(ui_.messageBoxes.empty()) << "a preview puts up no message"; }

  platform::testing::CRecordingUiServices ui_;
  testing::CTempFolder folder_;
};

TEST(PreviewReducer, CellsAverageTheirPixelsWeightedByAlpha) {
  struct TCase {
    const char* what;
    int width, height, maxSide;
    std::vector<std::uint32_t> pixels;  // rows top first
    int outWidth, outHeight;
    std::vector<std::uint32_t> expected;
  };
  const TCase cases[] = {
      {"black and white average to grey", 2, 2, 1, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}, 1, 1,
       {0xFF808080}},
      {"a transparent pixel lends no colour", 2, 1, 1, {0xFFFF0000, 0x0000FF00}, 1, 1, {0x80FF0000}},
      {"nothing but transparency stays transparent", 2, 1, 1, {0x00123456, 0x00654321}, 1, 1, {0x00000000}},
      {"the longer side fits, the aspect is kept", 4, 2, 2, {1u << 24, 2u << 24, 3u << 24, 4u << 24,
                                                             5u << 24, 6u << 24, 7u << 24, 8u << 24}, 2, 1,
       {0x04000000, 0x06000000}},  // 3.5 and 5.5 rounded
      {"a small picture is not enlarged", 2, 1, 192, {0xFF102030, 0xFF405060}, 2, 1, {0xFF102030, 0xFF405060}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    imageio::CPreviewReducer reducer;
    ASSERT_TRUE(reducer.Start(c.width, c.height, c.maxSide));
    // Rows bottom first: the order does not matter.
    for (int y = c.height - 1; y >= 0; --y) reducer.PutRow(y, c.pixels.data() + static_cast<std::size_t>(y) * c.width);
    CImage32 out;
    ASSERT_TRUE(reducer.Finish(out));
    ASSERT_EQ(out.GetWidth(), c.outWidth);
    ASSERT_EQ(out.GetHeight(), c.outHeight);
    for (int i = 0; i < c.outWidth * c.outHeight; ++i) {
      EXPECT_EQ(out.Pixels()[static_cast<std::size_t>(i)], c.expected[static_cast<std::size_t>(i)]) << i;
    }
  }
}

TEST(PreviewReducer, SolidRowsCountAsTheRowsTheyStandFor) {
  imageio::CPreviewReducer rows;
  imageio::CPreviewReducer solid;
  ASSERT_TRUE(rows.Start(7, 9, 3));
  ASSERT_TRUE(solid.Start(7, 9, 3));
  const std::vector<std::uint32_t> red(7, 0xFFFF0000u);
  const std::vector<std::uint32_t> grey(7, 0xFF404040u);
  for (int y = 0; y < 9; ++y) rows.PutRow(y, (y >= 2 && y < 7 ? grey : red).data());
  solid.PutSolidRows(0, 2, 0xFFFF0000u);
  solid.PutSolidRows(2, 5, 0xFF404040u);
  solid.PutSolidRows(7, 9, 0xFFFF0000u);  // held to the picture
  EXPECT_EQ(solid.GetRowsPut(), 9u);
  CImage32 a, b;
  ASSERT_TRUE(rows.Finish(a));
  ASSERT_TRUE(solid.Finish(b));
  EXPECT_TRUE(std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin(), b.Pixels().end()));
}

// Quadrants red, green / blue, white: at 192 a side the cells split exactly there.
std::uint32_t Quadrant(int x, int y) {
  return x < 150 ? (y < 100 ? 0xFF0000u : 0x0000FFu) : (y < 100 ? 0x00FF00u : 0xFFFFFFu);
}

TEST_F(PreviewImageTest, EveryReaderGivesTheSamePreview) {
  const int w = 300, h = 200;
  testing::TPngLayout png{w, h, 2, 8, false, {}, {}, {}};
  testing::TBmpLayout bmp{w, h, 24, 0, 40, {}, 0, {}, {}};
  testing::TTgaLayout tga;
  tga.width = w;
  tga.height = h;
  TBytes tiffPixels;
  for (int y = 0; y < h; ++y) {
    TBytes rgb;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = Quadrant(x, y);
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                             static_cast<std::uint8_t>(c)});
      tga.pixels.insert(tga.pixels.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                           static_cast<std::uint8_t>(c >> 16)});
    }
    png.rows.push_back(rgb);
    tiffPixels.insert(tiffPixels.end(), rgb.begin(), rgb.end());
  }
  for (int y = h - 1; y >= 0; --y) {  // bottom-up, 900 bytes a row need no padding
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = Quadrant(x, y);
      bmp.pixels.insert(bmp.pixels.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                           static_cast<std::uint8_t>(c >> 16)});
    }
  }
  struct TCase {
    const char* name;
    TBytes bytes;
  };
  const TCase cases[] = {
      {"q.png", testing::MakePng(png)},
      {"q.bmp", testing::MakeBmp(bmp)},
      {"q.tga", testing::MakeTga(tga)},
      {"q.tif", testing::MakeTiff(testing::BaselineTiffEntries(w, h, 24, 2), tiffPixels)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    CImage32 preview;
    TPreviewSize size;
    ASSERT_TRUE(Preview(Write(name, c.bytes), name.substr(name.find('.')), preview, size));
    EXPECT_EQ(size.width, w);
    EXPECT_EQ(size.height, h);
    ASSERT_EQ(preview.GetWidth(), 192);
    ASSERT_EQ(preview.GetHeight(), 128);
    int wrong = 0;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 192; ++x) wrong += preview.GetPixel(x, y) != (0xFF000000u | Quadrant(x < 96 ? 0 : 299, y < 64 ? 0 : 199));
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(PreviewImageTest, JpegIsDecodedAtTheSmallestScaleThatCoversThePreview) {
  struct TCase {
    int width, height;
    int decodedWidth, decodedHeight;  // 1/8, 1/4, 1/2 or the whole file
  };
  const TCase cases[] = {{2000, 1600, 250, 200}, {1000, 800, 250, 200}, {700, 300, 350, 150},
                         {300, 200, 300, 200}, {100, 50, 100, 50}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const TBytes jpeg = testing::MakeJpeg(c.width, c.height, false, [](int, int) { return 0x204080u; });
    CImage32 preview;
    TPreviewSize size;
    ASSERT_TRUE(Preview(Write("p.jpg", jpeg), ".jpg", preview, size));
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_EQ(size.decodedWidth, c.decodedWidth);
    EXPECT_EQ(size.decodedHeight, c.decodedHeight);
    EXPECT_EQ(std::max(preview.GetWidth(), preview.GetHeight()), std::min(192, std::max(c.width, c.height)));
    const std::uint32_t middle = preview.GetPixel(preview.GetWidth() / 2, preview.GetHeight() / 2);
    EXPECT_NEAR(static_cast<int>((middle >> 8) & 0xFF), 0x40, 3) << "the picture's colour";
  }
}

// Files whose reading would take more than the budget: refused from their
// headers, before anything large is asked for.
TEST_F(PreviewImageTest, WhatWouldPassTheBudgetHasNoPreview) {
  testing::TTgaLayout tga;
  tga.width = 8192;
  tga.height = 8192;
  TBytes progressive = testing::MakeJpeg(64, 64, true, [](int, int) { return 0x808080u; });
  ASSERT_TRUE(testing::SetJpegSize(progressive, 32760, 32760));
  struct TCase {
    const char* what;
    std::string name;
    TBytes bytes;
  };
  const TCase cases[] = {
      {"an interlaced PNG is only had whole", "i.png", testing::MakePngCut(8192, 8192, 1, true)},
      {"a Targa is only had whole", "t.tga", testing::MakeTga(tga)},
      {"a progressive JPEG needs every coefficient", "p.jpg", progressive},
      {"a damaged file", "d.bmp", TBytes{'B', 'M', 1, 2, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImage32 preview;
    TPreviewSize size;
    EXPECT_FALSE(Preview(Write(c.name, c.bytes), c.name.substr(c.name.find('.')), preview, size));
    EXPECT_LT(gLargestRequest, std::uint64_t{1} << 20) << "nothing large was asked for";
  }
}

}  // namespace
}  // namespace tesk
