// CImageView offscreen: its own pixel memory behind the CImage32 operations,
// what a widget shows after DrawToWindow (grabbed as a user would see it),
// copies to painters, and CopyFromDC.
#include "platform_qt/CImageView.h"

#include "platform_qt/CWindowSurface.h"
#include "platform_qt/WindowHandle.h"
#include "tests/platform_qt/SurfaceTestWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdint>

namespace tesk {
namespace {

using platform_qt::ToWindowHandle;
using testing_qt::kGrey;

// Checks a view at two levels: plain tests look at its size and pixel storage, and fixture tests
// push its pixels into a window and read them back with Grab(). The fixture, an alias of
// SurfaceWindowTest, supplies widget_, Handle() and Grab(); the tests count on a 40 by 30 window
// with a kGrey background. Drawing copies pixels at the moment of the call, while presenting
// leaves the window reading the view's memory, so the order of pixel writes, draws and grabs
// decides what is expected. CopyFromDC goes the other way, from a window or the screen into an
// image.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

using CImageViewWindow = testing_qt::SurfaceWindowTest;

TEST(CImageView, SizesAndItsOwnPixelMemory) {
  CImageView view;
  EXPECT_EQ(view.GetWidth(), 8);
  EXPECT_EQ(view.GetHeight(), 8);
  // 8 pixels of 4 bytes each.
  EXPECT_EQ(view.GetBytesPerRow(), 32);
  ASSERT_EQ(view.Pixels().size(), 64u);
  EXPECT_TRUE(view.IsAll(0)) << "new pixels are zero-filled";

  // The marked pixel and the data pointer together show that no reallocation and no clearing took
  // place.
  view.SetPixel(3, 2, kRed);
  const std::uint32_t* before = view.Pixels().data();
  ASSERT_TRUE(view.Resize(8, 8));
  EXPECT_EQ(view.Pixels().data(), before) << "the same size keeps the memory";
  EXPECT_EQ(view.GetPixel(3, 2), kRed) << "and the pixels";

  // A side of 0 is raised to 1, so a successful Resize leaves at least one pixel.
  ASSERT_TRUE(view.Resize(0, 0));
  EXPECT_EQ(view.GetWidth(), 1);
  EXPECT_EQ(view.GetHeight(), 1);
  EXPECT_EQ(view.Pixels().size(), 1u);
  EXPECT_EQ(view.GetPixel(0, 0), 0u) << "a new size gets new, cleared pixels";

  CImage32& image = view;  // the engine sizes views through the base class
  // Resize and Copy called through the base reference must still reach the view's own storage, or
  // size and pixel count would disagree: 5 x 4 needs 20 pixels, and Copy then takes the source's 2
  // x 3.
  ASSERT_TRUE(image.Resize(5, 4));
  EXPECT_EQ(view.GetWidth(), 5);
  ASSERT_EQ(view.Pixels().size(), 20u);
  CImage32 source(2, 3);
  source.Fill(kBlue);
  ASSERT_TRUE(image.Copy(source));
  EXPECT_EQ(view.GetWidth(), 2);
  EXPECT_TRUE(view.IsAll(kBlue));
  view.Free();
  EXPECT_TRUE(view.Pixels().empty());
  EXPECT_EQ(view.GetWidth(), 2) << "Free keeps the size";
  view.SetPixel(0, 0, kRed);  // harmless without pixels
  EXPECT_EQ(view.GetPixel(0, 0), 0u);
  // After Free the size is still 2 x 3, so a shortcut that compares only sizes would return true
  // here with no pixels behind it.
  ASSERT_TRUE(view.Resize(2, 3));
  EXPECT_EQ(view.Pixels().size(), 6u) << "the same size without pixels is not kept as it is";
}

TEST(CImageView, ARowTooLongForItsByteCountFails) {
  CImageView view(4, 4);
  // 600000000 pixels of 4 bytes make 2400000000 bytes, above the signed 32-bit limit of
  // 2147483647. The failed call leaves an empty view of width 0, not the former 4 x 4 pixels.
  EXPECT_FALSE(view.Resize(600000000, 1));
  EXPECT_TRUE(view.Pixels().empty());
  EXPECT_EQ(view.GetWidth(), 0);
  EXPECT_EQ(view.GetPixel(0, 0), 0u);
  QWidget widget;
  view.DrawToWindow(ToWindowHandle(&widget));  // draws nothing, crashes nothing
  ASSERT_TRUE(view.Resize(4, 4)) << "the view recovers with a size that fits";
  EXPECT_EQ(view.Pixels().size(), 16u);
}

TEST_F(CImageViewWindow, PixelWrittenRedShowsRedInAGrab) {
  CImageView view(16, 16);
  view.Fill(kBlue);
  view.SetPixel(0, 0, kRed);
  view.DrawToWindow(Handle());
  const QImage shown = Grab();
  ASSERT_EQ(shown.size(), QSize(40, 30));
  // The three probes are the marked corner, its right neighbour, which would catch a write that is
  // too wide, and the last pixel of the 16 x 16 view.
  EXPECT_EQ(shown.pixel(0, 0), kRed);
  EXPECT_EQ(shown.pixel(1, 0), kBlue);
  EXPECT_EQ(shown.pixel(15, 15), kBlue);
  EXPECT_EQ(QColor(shown.pixel(16, 16)), kGrey) << "outside the view the background stays";
}

TEST_F(CImageViewWindow, WhatWasDrawnSurvivesRepaintsAndGrowth) {
  CImageView view(4, 4);
  view.Fill(kRed);
  // The view covers x 10 to 13 and y 5 to 8. It is drawn only this once, so whatever shows after
  // the repaint and the resize comes from what the window side stored.
  view.DrawToWindowAt(Handle(), 10, 5);
  widget_.repaint();
  EXPECT_EQ(Grab().pixel(10, 5), kRed) << "a repaint copies the backing image out again";
  widget_.resize(80, 60);
  const QImage grown = Grab();
  ASSERT_EQ(grown.size(), QSize(80, 60));
  EXPECT_EQ(grown.pixel(13, 8), kRed) << "growing keeps what was drawn";
  EXPECT_EQ(QColor(grown.pixel(70, 50)), kGrey) << "new room shows the background";
}

TEST_F(CImageViewWindow, AlphaIsNotShown) {
  CImageView view(2, 1);
  // Both pixels have an alpha below 255, yet the comparison with kRed and kBlue demands alpha 255
  // and unblended colour in the grab.
  view.SetPixel(0, 0, 0x00FF0000u);  // transparent red
  view.SetPixel(1, 0, 0x400000FFu);
  view.DrawToWindow(Handle());
  const QImage shown = Grab();
  EXPECT_EQ(shown.pixel(0, 0), kRed) << "a window shows the colour, as BitBlt does";
  EXPECT_EQ(shown.pixel(1, 0), kBlue);
}

TEST_F(CImageViewWindow, APresentedViewIsShownFromItsOwnMemory) {
  CImageView view(4, 4);
  view.Fill(0x00FF0000u);  // transparent red: the window shows the colour
  view.PresentToWindowAt(Handle(), 10, 5);
  QImage shown = Grab();
  EXPECT_EQ(shown.pixel(10, 5), kRed);
  EXPECT_EQ(shown.pixel(13, 8), kRed);
  EXPECT_EQ(QColor(shown.pixel(14, 9)), kGrey);

  view.SetPixel(0, 0, kBlue);  // drawn into the frame, not presented again
  EXPECT_EQ(Grab().pixel(10, 5), kBlue) << "a repaint reads the frame's pixels as they are";

  // The fill goes into the view's new 2 x 2 memory. The window still reads the old 4 x 4 frame,
  // where (10, 5) is blue from the SetPixel above and (13, 8) is still red.
  view.Resize(2, 2);  // the window keeps the old memory alive until the next frame
  view.Fill(kBlue);
  shown = Grab();
  EXPECT_EQ(shown.pixel(10, 5), kBlue);
  EXPECT_EQ(shown.pixel(13, 8), kRed);

  // The mark covers just the frame's last pixel. Once it is drawn, the frame's other pixels must
  // come from the window's own image, so the green fill that follows must not appear anywhere.
  CImageView mark(1, 1);
  mark.Fill(kBlue);
  mark.DrawToWindowAt(Handle(), 13, 8);  // drawing over a presented frame keeps the frame under it
  view.Fill(0xFF00FF00u);
  shown = Grab();
  EXPECT_EQ(shown.pixel(13, 8), kBlue);
  EXPECT_EQ(shown.pixel(12, 8), kRed) << "the frame was taken in as it was then";
  EXPECT_EQ(shown.pixel(10, 5), kBlue);
  // Reads the stored image directly: the frame held red with alpha 0, and the alpha must have
  // become 255 on the way in.
  EXPECT_EQ(qAlpha(platform_qt::CWindowSurface::Find(&widget_)->Image().pixel(12, 8)), 255) << "taken in opaque";
}

TEST_F(CImageViewWindow, RectanglesAreClippedToTheViewAndTheWindow) {
  CImageView view(6, 6);
  // Gives each of the 36 pixels its own blue value, so a shift by one pixel shows up: (2, 2) holds
  // 22, (3, 2) holds 32, and the largest value is 55.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) view.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(10 * x + y));
  const struct {
    int x, y, sx, sy, w, h;
    QPoint at;
    int viewX, viewY;
    const char* fault;
  } rows[] = {
      {-2, -2, 0, 0, 4, 4, {0, 0}, 2, 2, "a target left of and above the window moves the source along"},
      {5, 5, -3, -1, 6, 6, {8, 6}, 0, 0, "a source rectangle before the view's corner moves the target along"},
      {38, 28, 1, 1, 5, 5, {39, 29}, 2, 2, "the right and bottom of the window cut the rectangle"},
  };
  // In the first row the target starts at -2, so two rows and columns are cut and window (0, 0)
  // shows view (2, 2). In the second the source starts at (-3, -1), so view (0, 0) lands at (5 +
  // 3, 5 + 1) = (8, 6). In the third, window pixel (39, 29) is one step from the target corner and
  // shows view (1 + 1, 1 + 1).
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    view.DrawToWindowRect(Handle(), row.x, row.y, row.sx, row.sy, row.w, row.h);
    EXPECT_EQ(Grab().pixel(row.at), view.GetPixel(row.viewX, row.viewY));
  }
  QImage before = Grab();
  // One target lies wholly outside the 40 x 30 window, one source starts a column past the view's
  // last, and one handle is null.
  view.DrawToWindowRect(Handle(), 100, 100, 0, 0, 6, 6);
  view.DrawToWindowRect(Handle(), 0, 0, 6, 0, 6, 6);
  view.DrawToWindow(nullptr);
  EXPECT_EQ(Grab(), before) << "rectangles that miss draw nothing";
}

TEST(CImageView, BitBltToAPainterIsOpaque) {
  CImageView view(3, 2);
  view.Fill(0x0000FF00u);  // green with alpha 0
  view.SetPixel(2, 1, 0x12FF0000u);
  // A premultiplied page stores alpha, so copying the view's alpha 0 unchanged would show up in
  // the pixels read below.
  QImage page(10, 10, QImage::Format_ARGB32_Premultiplied);
  page.fill(Qt::white);
  {
    // The inner scope destroys the painter, which ends painting before the page is read.
    QPainter painter(&page);
    view.BitBltTo(painter, 1, 1);
    // Source column and row -1 do not exist, so 2 x 2 pixels remain, covering page (7, 7) to (8,
    // 8); (6, 6) and (9, 7) stay white.
    view.BitBltRectTo(painter, 6, 6, -1, -1, 3, 3);  // the source corner lands at (7, 7)
  }
  EXPECT_EQ(page.pixel(1, 1), 0xFF00FF00u) << "alpha 0 in the view must not make the page transparent";
  EXPECT_EQ(page.pixel(3, 2), kRed);
  EXPECT_EQ(page.pixel(4, 1), 0xFFFFFFFFu) << "past the view's width";
  EXPECT_EQ(page.pixel(6, 6), 0xFFFFFFFFu) << "the clipped-off part of the source draws nothing";
  EXPECT_EQ(page.pixel(7, 7), 0xFF00FF00u);
  EXPECT_EQ(page.pixel(9, 7), 0xFFFFFFFFu);
}

TEST_F(CImageViewWindow, CopyFromDCGivesWhatTheWindowShowsOpaque) {
  CImageView view(40, 30);
  view.Fill(0x00336699u);  // alpha 0 everywhere
  view.SetPixel(5, 6, 0x80FF0000u);
  view.DrawToWindow(Handle());
  CImage32 copy;
  // The window is 40 pixels wide, so asking for 50 leaves ten columns with nothing to copy from.
  ASSERT_TRUE(CopyFromDC(copy, Handle(), 50, 30));
  ASSERT_EQ(copy.GetWidth(), 50);
  ASSERT_EQ(copy.GetHeight(), 30);
  EXPECT_EQ(copy.GetPixel(0, 0), 0xFF336699u);
  EXPECT_EQ(copy.GetPixel(5, 6), kRed);
  EXPECT_EQ(copy.GetPixel(45, 10), 0xFF000000u) << "beyond the window: opaque black";
  for (const std::uint32_t p : copy.Pixels()) ASSERT_EQ(p >> 24, 255u) << "every alpha byte is 255";

  CImageView target;  // a view sizes through its own Resize
  ASSERT_TRUE(CopyFromDC(target, Handle(), 8, 8));
  EXPECT_EQ(target.GetPixel(5, 6), kRed);
}

TEST(CImageView, CopyFromDCOfTheScreenIsOpaque) {
  CImage32 copy;
  // A null handle means the screen. What it shows depends on the machine, so only the size and the
  // alpha bytes are checked.
  ASSERT_TRUE(CopyFromDC(copy, nullptr, 16, 12));
  EXPECT_EQ(copy.GetWidth(), 16);
  EXPECT_EQ(copy.GetHeight(), 12);
  ASSERT_FALSE(copy.Pixels().empty());
  for (const std::uint32_t p : copy.Pixels()) ASSERT_EQ(p >> 24, 255u);
}

}  // namespace
}  // namespace tesk
