// CImageWin: the 1-bit text surface, what drawing in colour 1 sets, and the
// row and bit order of the copy into CImage1.
#include "platform_qt/CImageWin.h"

#include "image/CImage1.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace tesk {
namespace {

// Draws through the painter from GetDC() and reads the result back with ToImage1(), either as
// single row bytes or as a count of set pixels. Create has to succeed before there is a painter or
// anything to copy, and calling it again starts a blank surface. ToImage1 sizes its target to the
// surface, but leaves the target unchanged when there is no surface. White paint stands for a set
// bit and black paint for a cleared one.
const QColor kColour1(255, 255, 255);
const QColor kColour0(0, 0, 0);

// Counts by pixel up to the width, so spare bits at the end of a row are left out of the result.
int CountInk(const CImage1& image) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) n += image.GetPixel(x, y) ? 1 : 0;
  return n;
}

TEST(CImageWin, ASurfaceStartsAsColour0) {
  CImageWin win;
  EXPECT_FALSE(win.HasSurface());
  EXPECT_EQ(win.GetDC(), nullptr);
  ASSERT_TRUE(win.Create(100, 20));
  ASSERT_NE(win.GetDC(), nullptr);
  CImage1 out;
  ASSERT_TRUE(win.ToImage1(out));
  EXPECT_EQ(out.GetWidth(), 100);
  EXPECT_EQ(out.GetHeight(), 20);
  EXPECT_TRUE(out.IsClear()) << "every pixel colour 0, the row padding included";
}

TEST(CImageWin, RowsComeTopFirstAndBitsLeastSignificantFirst) {
  CImageWin win;
  ASSERT_TRUE(win.Create(20, 3));
  QPainter& dc = *win.GetDC();
  dc.fillRect(QRect(3, 1, 8, 1), kColour1);  // pixels 3 .. 10 of row 1
  dc.fillRect(QRect(19, 2, 1, 1), kColour1);
  dc.fillRect(QRect(0, 0, 1, 1), kColour1);
  CImage1 out;
  ASSERT_TRUE(out.Resize(20, 3));
  // 20 pixels take 3 bytes per row, and the third byte has 4 spare bits. Presetting them makes an
  // overwrite visible: an untouched row end reads 0xF0, and pixel 19 adds 0x08 to give 0xF8.
  out.Fill(true);  // the spare bits of row bytes 2 must keep this
  ASSERT_TRUE(win.ToImage1(out));
  EXPECT_EQ(out.GetRowPtr(0)[0], 0x01) << "pixel 0 of the top row is bit 0 of its first byte";
  // Pixels 3 to 7 are bits 3 to 7 of byte 0, which is 0xF8; pixels 8 to 10 are bits 0 to 2 of byte
  // 1, which is 0x07.
  EXPECT_EQ(out.GetRowPtr(1)[0], 0xF8);
  EXPECT_EQ(out.GetRowPtr(1)[1], 0x07);
  EXPECT_EQ(out.GetRowPtr(2)[2], 0xF8) << "pixel 19 is bit 3; bits 4 to 7 are spare and kept";
  EXPECT_EQ(out.GetRowPtr(0)[2], 0xF0);
  EXPECT_EQ(CountInk(out), 10);
}

TEST(CImageWin, TextInColour1BecomesSetBits) {
  const struct {
    const char* utf8;
    const char* what;
  } rows[] = {{"Ab", "Latin letters"}, {"あ漢", "Japanese characters"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CImageWin win;
    ASSERT_TRUE(win.Create(64, 32));
    QPainter& dc = *win.GetDC();
    QFont font = dc.font();
    font.setPixelSize(20);
    // Antialiased edges would have shades between the two colours, which one bit cannot hold.
    font.setStyleStrategy(QFont::NoAntialias);
    dc.setFont(font);
    const QString text = QString::fromUtf8(row.utf8);
    const QPoint origin(4, 24);
    dc.drawText(origin, text);
    // The bounding rectangle is relative to the baseline origin, so it is moved to where the text
    // was drawn; one pixel of slack on each side allows for rounding.
    const QRect box = QFontMetrics(font).boundingRect(text).translated(origin).adjusted(-1, -1, 1, 1);
    CImage1 out;
    ASSERT_TRUE(win.ToImage1(out));
    const int ink = CountInk(out);
    EXPECT_GT(ink, 20) << "the glyphs set bits";
    for (int y = 0; y < out.GetHeight(); ++y) {
      for (int x = 0; x < out.GetWidth(); ++x) {
        if (out.GetPixel(x, y)) {
          EXPECT_TRUE(box.contains(x, y)) << "ink at " << x << ", " << y;
        }
      }
    }

    dc.setPen(kColour0);
    dc.drawText(origin, text);
    ASSERT_TRUE(win.ToImage1(out));
    EXPECT_TRUE(out.IsClear()) << "the same text in colour 0 clears the bits again";
  }
}

TEST(CImageWin, WithoutASurfaceNothingIsCopied) {
  CImageWin win;
  CImage1 out;
  ASSERT_TRUE(out.Resize(5, 5));
  out.Fill(true);
  EXPECT_FALSE(win.ToImage1(out));
  EXPECT_EQ(out.GetWidth(), 5);
  EXPECT_TRUE(out.IsAll(true)) << "out is left as it was";

  EXPECT_FALSE(win.Create(0, 10));
  EXPECT_FALSE(win.HasSurface());
  EXPECT_FALSE(win.ToImage1(out));

  // The first surface is filled completely, so any pixel carried over into the 9 x 4 one would
  // appear as ink.
  ASSERT_TRUE(win.Create(8, 8));
  win.GetDC()->fillRect(QRect(0, 0, 8, 8), kColour1);
  ASSERT_TRUE(win.Create(9, 4));
  ASSERT_TRUE(win.ToImage1(out));
  EXPECT_EQ(out.GetWidth(), 9);
  EXPECT_TRUE(out.IsClear()) << "a new surface does not keep the old drawing";
  win.Free();
  EXPECT_EQ(win.GetDC(), nullptr);
}

}  // namespace
}  // namespace tesk
