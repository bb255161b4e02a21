// Single pixels on a window: colour references become the window's colours,
// the window shows them over a presented frame, and the frame's own memory
// is never written.
#include "platform_qt/CWindowDC.h"

#include "platform_qt/CImageView.h"
#include "tests/platform_qt/SurfaceTestWindow.h"

#include <gtest/gtest.h>

#include <QImage>

namespace tesk {
namespace {

using testing_qt::IsGrey;
using WindowDC = testing_qt::SurfaceWindowTest;

TEST_F(WindowDC, ColourReferencesAreBlueGreenRed) {
  {
    CWindowDC dc(Handle());
    ASSERT_TRUE(dc.IsValid());
    dc.SetPixel(1, 2, 0x0000FF);  // red
    dc.SetPixel(3, 4, 0xFF0000);  // blue
    dc.SetPixel(-1, 0, 0);
    dc.SetPixel(40, 0, 0);
    dc.SetPixel(0, 30, 0);
  }
  const QImage shown = Grab();
  EXPECT_EQ(shown.pixel(1, 2), 0xFFFF0000u);
  EXPECT_EQ(shown.pixel(3, 4), 0xFF0000FFu);
  EXPECT_TRUE(IsGrey(shown.pixel(0, 0))) << "pixels outside the window are ignored";
  EXPECT_TRUE(IsGrey(shown.pixel(39, 0)));
}

TEST_F(WindowDC, PixelsLandOverAPresentedFrameWithoutWritingIt) {
  CImageView frame(40, 30);
  frame.Fill(0xFF102030u);
  frame.PresentToWindowAt(Handle(), 0, 0);
  {
    CWindowDC dc(Handle());
    dc.SetPixel(5, 5, 0xFFFFFF);
  }
  EXPECT_TRUE(frame.IsAll(0xFF102030u)) << "the frame's memory is the owner's";
  const QImage shown = Grab();
  EXPECT_EQ(shown.pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(shown.pixel(6, 5), 0xFF102030u) << "the frame stays under the pixels";
}

TEST(WindowDCWithoutWindow, DrawsNothing) {
  CWindowDC dc(nullptr);
  EXPECT_FALSE(dc.IsValid());
  dc.SetPixel(0, 0, 0);
}

}  // namespace
}  // namespace tesk
