// The bitmap brushes' tip: ink from a picture, its levels, and the loader.
#include "library/CMangaBrushBitmap.h"

#include "image/CImage32.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// Checks how a brush tip is made: a picture is laid over white, its darkness becomes the ink, and
// reduced levels are built from that. The loader test installs a fake reader, so no picture file
// is needed; the reader notes what it was handed in globals, which the test reads after each load.
// The installed reader is shared state, so the test takes it out again at the end.
TEST(CMangaBrushBitmap, InkIsTheDarknessOverWhite) {
  CImage32 picture(4, 2);
  picture.SetPixel(0, 0, 0x00000000u);  // transparent
  picture.SetPixel(1, 0, 0xFF000000u);  // black
  picture.SetPixel(2, 0, 0xFFFFFFFFu);  // white
  picture.SetPixel(3, 0, 0xFF808080u);  // grey 128
  picture.SetPixel(0, 1, 0x00123456u);  // transparent, any colour
  picture.SetPixel(1, 1, 0xFF000000u);
  picture.SetPixel(2, 1, 0xFF000000u);
  picture.SetPixel(3, 1, 0xFF000000u);
  CMangaBrushBitmap bitmap;
  ASSERT_TRUE(bitmap.SetFromImage(picture));
  ASSERT_EQ(bitmap.tip.GetWidth(), 4);
  ASSERT_EQ(bitmap.tip.GetHeight(), 2);
  EXPECT_EQ(bitmap.tip.GetPixel(0, 0), 0);
  EXPECT_EQ(bitmap.tip.GetPixel(1, 0), 255);
  EXPECT_EQ(bitmap.tip.GetPixel(2, 0), 0);
  // Ink is 255 minus the grey: 255 - 128 = 127.
  EXPECT_EQ(bitmap.tip.GetPixel(3, 0), 127);
  EXPECT_EQ(bitmap.tip.GetPixel(0, 1), 0);
  EXPECT_EQ(bitmap.levels.GetSource(), &bitmap.tip);
  ASSERT_NE(bitmap.levels.GetLevel(1), nullptr);
  EXPECT_EQ(bitmap.levels.GetLevel(1)->GetWidth(), 2);
  // Averages columns 2 and 3 of both rows: 637 / 4 = 159, with the fraction cut off.
  EXPECT_EQ(bitmap.levels.GetLevel(1)->GetPixel(1, 0), (127 + 0 + 255 + 255) / 4);
}

// FakeReader is a plain function with no object to store into, so its arguments are kept here.
std::string g_lastExtension;
std::int64_t g_lastLimit = 0;
bool FakeReader(CImage32& image, const std::string& path, const std::string& extension, int& resolution,
                std::int64_t maxPixels) {
  g_lastExtension = extension;
  g_lastLimit = maxPixels;
  resolution = 600;
  // The arguments are recorded before this exit, so a refused path still shows its extension.
  if (path.find("good") == std::string::npos) return false;
  return image.Resize(3, 3) && image.Fill(0xFF000000u);
}

TEST(CMangaBrushBitmap, LoaderTakesTheLowerCaseExtensionAndKeepsTheTipOnFailure) {
  CMangaBrushBitmap bitmap;
  SetBrushPictureReader(&FakeReader);
  ASSERT_TRUE(LoadBrushTipFile(bitmap, "/tips/good.PNG"));
  EXPECT_EQ(g_lastExtension, ".png");
  EXPECT_EQ(g_lastLimit, 4096 * 4096) << "a tip's limit reaches the reader, which applies it before decoding";
  EXPECT_EQ(bitmap.tip.GetWidth(), 3);
  EXPECT_FALSE(LoadBrushTipFile(bitmap, "/tips/text.txt"));
  EXPECT_EQ(g_lastExtension, ".txt");
  EXPECT_EQ(bitmap.tip.GetWidth(), 3) << "the previous tip stays";
  EXPECT_EQ(bitmap.tip.GetPixel(0, 0), 255);
  // The path that follows contains "good", so only the missing reader can make that load fail.
  SetBrushPictureReader(nullptr);
  EXPECT_FALSE(LoadBrushTipFile(bitmap, "/tips/good.png")) << "no reader installed";
}

}  // namespace
}  // namespace tesk
