// The open dialog's preview pictures: the reduction by area averaging, the
// same picture from every reader, libjpeg's reduced decoding, and files
// whose reading would pass the budget, which get no preview, no large
// request and no message.
#include "imageio/PreviewImage.h"

#include "core/ByteAllocation.h"
#include "core/TaskWatch.h"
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
std::uint64_t gAllRequests = 0;
bool NoteRequest(std::size_t bytes) {
  gLargestRequest = std::max<std::uint64_t>(gLargestRequest, bytes);
  gAllRequests += bytes;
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
    gLargestRequest = gAllRequests = 0;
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

// Red, green / blue, white quadrants of a picture of any size.
std::uint32_t QuadrantOf(int x, int y, int width, int height) {
  return Quadrant(x < width / 2 ? 0 : 299, y < height / 2 ? 0 : 199);
}

// A JPEG with that many bytes of comment segments after its start marker, as
// large metadata makes a file far larger than its picture.
TBytes WithComments(const TBytes& jpeg, std::size_t bytes) {
  TBytes out(jpeg.begin(), jpeg.begin() + 2);
  for (std::size_t left = bytes; left > 0;) {
    const std::size_t n = std::min<std::size_t>(left, 65533);
    out.insert(out.end(), {0xFF, 0xFE, static_cast<std::uint8_t>((n + 2) >> 8), static_cast<std::uint8_t>(n + 2)});
    out.insert(out.end(), n, 'x');
    left -= n;
  }
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// One row of a quadrant picture in a file's layout: pixel bytes B, G, R
// (bgr) or R, G, B, at bytes a pixel.
TBytes QuadrantRow(int width, int height, int y, bool bgr, int bytes = 3) {
  TBytes row;
  row.reserve(static_cast<std::size_t>(width) * bytes);
  for (int x = 0; x < width; ++x) {
    const std::uint32_t c = QuadrantOf(x, y, width, height);
    const std::uint8_t r = static_cast<std::uint8_t>(c >> 16), g = static_cast<std::uint8_t>(c >> 8),
                       b = static_cast<std::uint8_t>(c);
    if (bgr) row.insert(row.end(), {b, g, r});
    else row.insert(row.end(), {r, g, b});
    if (bytes == 4) row.push_back(0xFF);
  }
  return row;
}

// Pictures with more pixels than the budget holds, or files with more bytes:
// read from the file as they are decoded, each reduced with nothing held
// but the reduction and a row or two.
TEST_F(PreviewImageTest, LargePicturesArePreviewedRowByRowFromTheFile) {
  // A 24-bit BMP of 18 MB, bottom row first.
  testing::TBmpLayout bmp{3000, 2000, 24, 0, 40, {}, 0, {}, {}};
  {
    const TBytes top = QuadrantRow(3000, 2000, 0, true), bottom = QuadrantRow(3000, 2000, 1999, true);
    for (int y = 1999; y >= 0; --y) bmp.pixels.insert(bmp.pixels.end(), (y < 1000 ? top : bottom).begin(),
                                                      (y < 1000 ? top : bottom).end());
  }
  // A run-length Targa of 4352 x 4352 (76 MB as an image), top row first:
  // runs of 128 pixels.
  testing::TTgaLayout rle;
  rle.type = 10;
  rle.width = rle.height = 4352;
  for (int y = 0; y < 4352; ++y) {
    for (int packet = 0; packet < 34; ++packet) {
      const std::uint32_t c = QuadrantOf(packet * 128, y, 4352, 4352);
      rle.pixels.insert(rle.pixels.end(), {0xFF, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                           static_cast<std::uint8_t>(c >> 16)});
    }
  }
  // An uncompressed 32-bit Targa, bottom row first.
  testing::TTgaLayout plain;
  plain.width = 1500;
  plain.height = 1000;
  plain.depth = 32;
  plain.descriptor = 0;
  {
    const TBytes top = QuadrantRow(1500, 1000, 0, true, 4), bottom = QuadrantRow(1500, 1000, 999, true, 4);
    for (int y = 999; y >= 0; --y) plain.pixels.insert(plain.pixels.end(), (y < 500 ? top : bottom).begin(),
                                                       (y < 500 ? top : bottom).end());
  }
  // An interlaced PNG of 4100 x 4100: 67 MB decoded.
  const TBytes pngTop = QuadrantRow(4100, 4100, 0, false), pngBottom = QuadrantRow(4100, 4100, 4099, false);
  const TBytes interlaced = testing::MakePngFromRows(4100, 4100, 2, true, [&](int y) {
    return (y < 2050 ? pngTop : pngBottom).data();
  });
  // A JPEG with 6 MB of metadata before its picture.
  const TBytes jpeg = WithComments(
      testing::MakeJpeg(2000, 1500, false, [](int x, int y) { return QuadrantOf(x, y, 2000, 1500); }), 6u << 20);

  struct TCase {
    const char* what;
    std::string name;
    TBytes bytes;
    int width, height;
    int decodedWidth, decodedHeight;
  };
  const TCase cases[] = {
      {"a BMP", "large.bmp", testing::MakeBmp(bmp), 3000, 2000, 3000, 2000},
      {"a run-length Targa", "rle.tga", testing::MakeTga(rle), 4352, 4352, 4352, 4352},
      {"an uncompressed Targa", "plain.tga", testing::MakeTga(plain), 1500, 1000, 1500, 1000},
      {"an interlaced PNG, from its first pass", "i.png", interlaced, 4100, 4100, 513, 513},
      {"a JPEG, at an eighth", "meta.jpg", jpeg, 2000, 1500, 250, 188},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(std::max<std::uint64_t>(c.bytes.size(), static_cast<std::uint64_t>(c.width) * c.height * 4), 4u << 20)
        << "more than the preview holds";
    CImage32 preview;
    TPreviewSize size;
    ASSERT_TRUE(Preview(Write(c.name, c.bytes), c.name.substr(c.name.find('.')), preview, size, 150));
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_EQ(size.decodedWidth, c.decodedWidth);
    EXPECT_EQ(size.decodedHeight, c.decodedHeight);
    int w = 0, h = 0;
    imageio::CPreviewReducer::FitSize(c.width, c.height, 150, w, h);
    ASSERT_EQ(preview.GetWidth(), w);
    ASSERT_EQ(preview.GetHeight(), h);
    // The reduction's cells (40 bytes each) and a few rows of the file.
    const std::uint64_t held = std::uint64_t{40} * static_cast<std::uint64_t>(w) * h + std::uint64_t{64} * static_cast<std::uint64_t>(c.width) + (256u << 10);
    EXPECT_LE(gAllRequests, held) << "the file or the picture was held whole";
    for (const auto& [fx, fy] : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}}) {
      const std::uint32_t shown = preview.GetPixel(w * fx / 4, h * fy / 4);
      const std::uint32_t expected = 0xFF000000u | QuadrantOf(c.width * fx / 4, c.height * fy / 4, c.width, c.height);
      for (int shift : {0, 8, 16, 24}) {
        EXPECT_NEAR(static_cast<int>((shown >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 6)
            << "at " << fx << "/4, " << fy << "/4";
      }
    }
  }
}

// Files that cannot be previewed: refused from their headers, or where their
// data ends, before anything large is asked for; a picture that the budget
// cannot hold says so.
TEST_F(PreviewImageTest, WhatCannotBeReadWithinTheBudgetHasNoPreview) {
  testing::TTgaLayout tga;
  tga.width = 8192;
  tga.height = 8192;
  TBytes progressive = testing::MakeJpeg(64, 64, true, [](int, int) { return 0x808080u; });
  ASSERT_TRUE(testing::SetJpegSize(progressive, 32760, 32760));
  struct TCase {
    const char* what;
    std::string name;
    TBytes bytes;
    bool overBudget;
  };
  const TCase cases[] = {
      {"a progressive JPEG needs every coefficient", "p.jpg", progressive, true},
      {"an interlaced PNG cut short", "i.png", testing::MakePngCut(8192, 8192, 1, true), false},
      {"a Targa without its pixels", "t.tga", testing::MakeTga(tga), false},
      {"a damaged file", "d.bmp", TBytes{'B', 'M', 1, 2, 3}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImage32 preview;
    TPreviewSize size;
    EXPECT_FALSE(Preview(Write(c.name, c.bytes), c.name.substr(c.name.find('.')), preview, size, 150));
    EXPECT_EQ(size.overBudget, c.overBudget);
    EXPECT_LT(gLargestRequest, std::uint64_t{1} << 20) << "nothing large was asked for";
  }
}

// A watched preview reports its rows, and once stopped reads no more of
// its file and gives no picture.
TEST_F(PreviewImageTest, AWatchFollowsAndStopsThePreview) {
  testing::TBmpLayout bmp{600, 400, 24, 0, 40, {}, 0, {}, TBytes(600 * 400 * 3, 0x80)};
  testing::TTgaLayout tga;
  tga.width = 600;
  tga.height = 400;
  tga.pixels = TBytes(600 * 400 * 3, 0x80);
  const TBytes row(600 * 3, 0x80);
  const TBytes png = testing::MakePngFromRows(600, 400, 2, false, [&](int) { return row.data(); });
  const TBytes jpeg = testing::MakeJpeg(600, 400, false, [](int, int) { return 0x808080u; });
  const TBytes tiff = testing::MakeTiff(testing::BaselineTiffEntries(600, 400, 24, 2), TBytes(600 * 400 * 3, 0x80));
  for (const auto& [name, bytes] : {std::pair<std::string, TBytes>{"w.bmp", testing::MakeBmp(bmp)},
                                    {"w.tga", testing::MakeTga(tga)}, {"w.png", png}, {"w.jpg", jpeg},
                                    {"w.tif", tiff}}) {
    SCOPED_TRACE(name);
    const std::string path = Write(name, bytes);
    const std::string extension = name.substr(name.find('.'));
    CImage32 preview;
    TPreviewSize size;
    TTaskWatch watch;
    watch.SetPercent(50);
    EXPECT_TRUE(ReadPreviewImage(preview, path, extension, 150, size, &watch));
    EXPECT_EQ(watch.percent.load(), 100) << "every row counted";
    watch.stop = true;
    EXPECT_FALSE(ReadPreviewImage(preview, path, extension, 150, size, &watch));
    EXPECT_EQ(watch.percent.load(), 0);
  }
}

}  // namespace
}  // namespace tesk
