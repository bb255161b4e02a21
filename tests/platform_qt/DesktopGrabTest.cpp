// The desktop copy: monitors put together at their places on the virtual
// desktop, what cannot be read, and the rectangle clipped to the desktop.
#include "platform_qt/DesktopGrab.h"

#include "image/CImage32.h"
#include "platform_qt/internal/ScreenPixels.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <vector>

namespace tesk {
namespace {

using platform_qt::internal::ComposeGrabs;
using platform_qt::internal::TScreenGrab;

// The default format stores the alpha it is given, which lets a test pass in transparent pixels;
// Format_RGB32 ignores alpha.
QImage Solid(int w, int h, QRgb color, QImage::Format format = QImage::Format_ARGB32) {
  QImage image(w, h, format);
  image.fill(color);
  return image;
}

// A primary monitor at the origin and a shorter one left of it.
std::vector<TScreenGrab> TwoMonitors() {
  // The primary covers x 0 to 39 and y 0 to 29, the other one x -20 to -1 and y 0 to 9. That
  // leaves a part of their common rectangle, below the left monitor, which no monitor covers.
  return {
      {{0, 0, 40, 30}, Solid(40, 30, 0x00112233)},  // alpha 0: the copy is opaque all the same
      {{-20, 0, 20, 10}, Solid(20, 10, 0xFF445566, QImage::Format_RGB32)},
  };
}

TEST(DesktopGrab, MonitorsLeftOfThePrimaryAreCopiedAtTheirPlace) {
  const std::vector<TScreenGrab> grabs = TwoMonitors();
  CImage32 image;
  // The area is given as x, y, width and height on the desktop, and an image pixel is the desktop
  // point minus the area's corner. With the corner at x = -20, the primary's first column lands at
  // image x = 20.
  ASSERT_TRUE(ComposeGrabs(image, {-20, 0, 60, 30}, grabs));
  ASSERT_EQ(image.GetWidth(), 60);
  ASSERT_EQ(image.GetHeight(), 30);
  const struct {
    int x, y;
    std::uint32_t pixel;
    const char* fault;
  } rows[] = {
      {0, 0, 0xFF445566, "the left monitor starts the image, not the primary's corner"},
      {19, 9, 0xFF445566, "last pixel of the left monitor"},
      {20, 0, 0xFF112233, "the primary follows it"},
      {59, 29, 0xFF112233, "last pixel of the primary"},
      {0, 10, 0xFF000000, "below the shorter monitor: opaque black"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(image.GetPixel(row.x, row.y), row.pixel);
  }
}

TEST(DesktopGrab, APartOfTheDesktopTakesOnlyWhatLiesInIt) {
  const std::vector<TScreenGrab> grabs = TwoMonitors();
  CImage32 image;
  // The area covers x -5 to 4 and y 5 to 14. Image column 4 is desktop x -1, the last of the left
  // monitor, column 5 is the primary's first, and image row 5 is desktop row 10.
  ASSERT_TRUE(ComposeGrabs(image, {-5, 5, 10, 10}, grabs));
  ASSERT_EQ(image.GetWidth(), 10);
  EXPECT_EQ(image.GetPixel(4, 4), 0xFF445566u);
  EXPECT_EQ(image.GetPixel(5, 4), 0xFF112233u);
  EXPECT_EQ(image.GetPixel(4, 5), 0xFF000000u) << "row 10 of the desktop is below the left monitor";
}

TEST(DesktopGrab, WhatCannotBeReadFailsAndLeavesTheImage) {
  std::vector<TScreenGrab> grabs = TwoMonitors();
  // A null image stands for the failed read. It makes the whole copy fail only if that monitor's
  // rectangle meets the area, so {0, 0, 40, 30} still succeeds.
  grabs[1].image = QImage();  // a monitor the platform will not read
  CImage32 image(3, 2);
  image.Fill(0xFFABCDEF);
  const struct {
    NRECT area;
    bool ok;
    const char* fault;
  } rows[] = {
      {{-20, 0, 60, 30}, false, "a monitor in the area could not be read"},
      {{0, 0, 40, 30}, true, "the unreadable monitor lies outside the area"},
      {{100, 100, 10, 10}, false, "no monitor meets the area"},
      {{0, 0, 32761, 10}, false, "wider than any image"},
      {{0, 0, 0, 10}, false, "no area"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // Each row works on its own copy, because a successful row replaces the size and pixels that
    // the failing rows compare against.
    CImage32 copy(image);
    EXPECT_EQ(ComposeGrabs(copy, row.area, grabs), row.ok);
    if (!row.ok) {
      EXPECT_EQ(copy.GetWidth(), 3) << "untouched on failure";
      EXPECT_EQ(copy.GetPixel(2, 1), 0xFFABCDEFu);
    }
  }
}

TEST(DesktopGrab, AGrabSmallerThanItsMonitorLeavesTheRestBlack) {
  // The grab holds 10 x 5 pixels for a 40 x 30 monitor, and the area starts at x = 20, beyond them
  // all. The copy still succeeds, with opaque black where the grab has no pixels.
  const std::vector<TScreenGrab> grabs = {{{0, 0, 40, 30}, Solid(10, 5, 0xFFFFFFFF)}};
  CImage32 image;
  ASSERT_TRUE(ComposeGrabs(image, {20, 0, 20, 30}, grabs)) << "no read past the grab's pixels";
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u);
}

TEST(DesktopGrab, TheVirtualDesktopIsTheUnionOfTheScreens) {
  NRECT expected;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    expected.Union({g.x(), g.y(), g.width(), g.height()});
  }
  // Without a screen both sides could be empty and the comparison would prove nothing.
  ASSERT_FALSE(expected.IsEmpty());
  EXPECT_EQ(GetVirtualDesktop(), expected);
}

// The offscreen screen can be read only where one of our windows lies.
TEST(DesktopGrab, AWindowOnTheScreenIsReadBackAndTheRectangleIsClipped) {
  // All positions below are relative to this corner, since a virtual desktop need not start at (0,
  // 0).
  const NRECT desktop = GetVirtualDesktop();
  QWidget window;
  // Without a frame the set geometry is all client area, and the filled background gives it one
  // known colour.
  window.setWindowFlag(Qt::FramelessWindowHint);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.setGeometry(desktop.x, desktop.y + 20, 60, 40);
  window.show();
  // The window has to be on the screen before the grab, or its colour could not be read back.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  CImage32 image;
  NRECT grabbed;
  // Relative to the desktop corner the window spans x 0 to 59 and y 20 to 59, so this rectangle
  // lies wholly inside it and its first and last pixels must both have the window's colour.
  ASSERT_TRUE(GrabDesktopRect(image, {desktop.x + 20, desktop.y + 30, 16, 8}, &grabbed));
  EXPECT_EQ(grabbed, NRECT(desktop.x + 20, desktop.y + 30, 16, 8));
  ASSERT_EQ(image.GetWidth(), 16);
  ASSERT_EQ(image.GetHeight(), 8);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF204060u);
  EXPECT_EQ(image.GetPixel(15, 7), 0xFF204060u);

  // Of the 30 columns asked for, 10 lie left of the desktop. The remaining 20 start at the
  // desktop's edge, and the returned rectangle tells the caller where the smaller image belongs.
  ASSERT_TRUE(GrabDesktopRect(image, {desktop.x - 10, desktop.y + 30, 30, 8}, &grabbed));
  EXPECT_EQ(grabbed, NRECT(desktop.x, desktop.y + 30, 20, 8)) << "the part left of the desktop is cut off";
  EXPECT_EQ(image.GetWidth(), 20);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF204060u);

  EXPECT_FALSE(GrabDesktopRect(image, {desktop.x - 100, desktop.y, 50, 50}, &grabbed)) << "wholly off the desktop";
  // On failure the returned rectangle is emptied, while the image keeps the 20 columns of the
  // previous grab.
  EXPECT_TRUE(grabbed.IsEmpty());
  EXPECT_EQ(image.GetWidth(), 20) << "untouched on failure";
}

TEST(DesktopGrab, TheWholeDesktopIsItsSizeAndOpaqueOrAClearFailure) {
  // The offscreen screen reads back blank, other platforms may refuse.
  CImage32 image(2, 2);
  const NRECT desktop = GetVirtualDesktop();
  // Either result is accepted, but not a half-done one: success means full size and opaque pixels,
  // failure means the 2 x 2 image is as before.
  if (GrabDesktop(image)) {
    ASSERT_EQ(image.GetWidth(), desktop.width);
    ASSERT_EQ(image.GetHeight(), desktop.height);
    for (const std::uint32_t pixel : image.Pixels()) ASSERT_EQ(pixel >> 24, 0xFFu);
  } else {
    EXPECT_EQ(image.GetWidth(), 2) << "untouched on failure";
  }
}

}  // namespace
}  // namespace tesk
