// The canvas's GDI pixel rules on a plain image: which pixels lines,
// rectangles, fills and pictures cover, in which colour, and which area each
// call reports as changed.
#include "platform_qt/TCanvas.h"

#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Draws through a TCanvas into a small image filled with this one background colour, then reads
// the pixels back and compares them. The canvas holds no image of its own: it fetches one through
// its first callback and passes the area it changed to the second, which the fixture collects in
// changed_. Colours go in with red in the low byte and are checked in the image as Qt's
// 0xFFRRGGBB. Pen, brush and pen position last from one call to the next, so tests with several
// steps refill the image and set just what differs.
constexpr QRgb kBack = 0xFF102030u;

class TCanvasTest : public ::testing::Test {
protected:
  TCanvasTest() : image_(12, 10, QImage::Format_RGB32) { image_.fill(kBack); }

  // The image as rows of characters: '.' untouched, 'R' red, 'B' blue, '?' other.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < image_.height(); ++y) {
      std::string row;
      for (int x = 0; x < image_.width(); ++x) {
        // The comparison is exact, so a blended pixel from smoothed drawing shows as '?' and fails
        // the row.
        const QRgb p = image_.pixel(x, y);
        row += p == kBack ? '.' : p == 0xFFFF0000u ? 'R' : p == 0xFF0000FFu ? 'B' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  QImage image_;
  std::vector<QRect> changed_;
  // The callbacks use image_ and changed_, which are declared first and so outlive the canvas.
  TCanvas canvas_{[this]() -> QImage& { return image_; }, [this](const QRect& r) { changed_.push_back(r); }};
};

// From x 1 to x 5 a line covers 1 to 4; drawn backwards from 4 to 1 it covers 4, 3 and 2, so the
// pixel left out depends on the direction.
TEST_F(TCanvasTest, OnePixelLinesLeaveOutTheirEndPoint) {
  struct Row {
    const char* fault;
    int x0, y0, x1, y1;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      {"horizontal end drawn", 1, 1, 5, 1, {"............", ".RRRR.......", "............"}},
      {"vertical end drawn", 2, 0, 2, 3, {"..R.........", "..R.........", "..R.........", "............"}},
      {"diagonal stepped wrongly", 0, 0, 3, 3, {"R...........", ".R..........", "..R.........", "............"}},
      {"backwards line mirrored", 4, 1, 1, 1, {"............", "..RRR.......", "............"}},
      {"zero-length line drew a pixel", 3, 1, 3, 1, {"............", "............"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    image_.fill(kBack);
    canvas_.Pen.Color = clRed;
    canvas_.MoveTo(row.x0, row.y0);
    canvas_.LineTo(row.x1, row.y1);
    // The pen still moves to the end point that was not drawn, so a following LineTo starts there
    // and draws that pixel once.
    EXPECT_EQ(canvas_.GetPenPosX(), row.x1);
    EXPECT_EQ(canvas_.GetPenPosY(), row.y1);
    const auto drawn = Rows();
    // An empty expectation would let the loop below pass without comparing anything.
    ASSERT_FALSE(row.expected.empty());
    for (std::size_t y = 0; y < row.expected.size(); ++y) EXPECT_EQ(drawn[y], row.expected[y]) << "row " << y;
  }
}

TEST_F(TCanvasTest, RectangleHasPenOutlineAndBrushInsideExclusiveOfRightAndBottom) {
  canvas_.Pen.Color = clRed;
  canvas_.Brush.Color = clBlue;
  // Covers x 1 to 5 and y 1 to 4. The outline takes the outermost pixels, which leaves x 2 to 4
  // and y 2 to 3 for the brush.
  canvas_.Rectangle(1, 1, 6, 5);
  const std::vector<std::string> expected = {
      "............", ".RRRRR......", ".RBBBR......", ".RBBBR......", ".RRRRR......", "............",
  };
  const auto drawn = Rows();
  for (std::size_t y = 0; y < expected.size(); ++y) EXPECT_EQ(drawn[y], expected[y]) << "row " << y;
  // A clear brush keeps the inside; a clear pen leaves out the outline.
  image_.fill(kBack);
  canvas_.Brush.Style = TBrushStyle::bsClear;
  canvas_.Rectangle(0, 0, 3, 3);
  EXPECT_EQ(Rows()[1], "R.R.........");
  image_.fill(kBack);
  canvas_.Brush.Style = TBrushStyle::bsSolid;
  canvas_.Pen.Style = TPenStyle::psClear;
  // Without an outline the fill reaches the edges: row 0 is blue across all three columns, not
  // just in the middle pixel.
  canvas_.Rectangle(0, 0, 3, 3);
  EXPECT_EQ(Rows()[0], "BBB.........");
}

TEST_F(TCanvasTest, FillRectAndPixelsUseTheVclColourOrderAndClipToTheImage) {
  canvas_.Brush.Color = RGB(255, 0, 0);
  // Asks for 10 by 12 pixels, but the image ends at x 11 and y 9, so a 2 by 2 corner is filled.
  canvas_.FillRect({10, 8, 20, 20});
  EXPECT_EQ(Rows()[8], "..........RR");
  EXPECT_EQ(Rows()[7], "............");
  canvas_.SetPixel(0, 0, clBlue);
  EXPECT_EQ(image_.pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(canvas_.GetPixel(0, 0), clBlue);
  EXPECT_EQ(canvas_.GetPixel(11, 9), clRed);
  EXPECT_EQ(canvas_.GetPixel(12, 0), 0xFFFFFFFFu) << "outside gives the invalid colour";
  ASSERT_FALSE(changed_.empty());
  // The first report belongs to FillRect, the first call here that draws.
  EXPECT_EQ(changed_.front(), QRect(10, 8, 2, 2)) << "the clipped area is reported";
}

TEST_F(TCanvasTest, DrawCopiesPictureOpaqueAndClipped) {
  CImage32 picture(3, 2);
  picture.Fill(0x00FF0000u);  // red with alpha 0: still drawn
  picture.SetPixel(2, 1, 0x800000FFu);
  // The picture is 3 wide and its last column would land on x 12, outside the image; the blue
  // pixel at (2, 1) is cut off with it.
  canvas_.Draw(10, 8, picture);
  EXPECT_EQ(Rows()[8], "..........RR");
  EXPECT_EQ(Rows()[9], "..........RR");
  EXPECT_EQ(image_.pixel(10, 8), 0xFFFF0000u);
  // Now just the last column is inside, at x 0: red in row 0, blue in row 1, and a reported area 1
  // wide and 2 high.
  canvas_.Draw(-2, 0, picture);
  EXPECT_EQ(Rows()[1], "B...........");
  EXPECT_EQ(changed_.back(), QRect(0, 0, 1, 2));
}

TEST_F(TCanvasTest, TextOutFillsItsCellWithTheBrushAndMovesThePen) {
  canvas_.Brush.Color = clBlue;
  canvas_.Font.Color = clRed;
  canvas_.Font.Height = 8;
  const int width = canvas_.TextWidth("I");
  ASSERT_GT(width, 0);
  canvas_.TextOut(1, 1, "I");
  EXPECT_EQ(canvas_.GetPenPosX(), 1 + width);
  EXPECT_EQ(image_.pixel(1, 1), 0xFF0000FFu) << "the cell's corner shows the brush";
  EXPECT_EQ(image_.pixel(0, 0), kBack);
  // One pure red pixel is enough, because smoothed glyph edges may blend with the blue cell.
  bool glyph = false;
  for (int y = 1; y < 10; ++y)
    for (int x = 1; x < 1 + width; ++x) glyph = glyph || image_.pixel(x, y) == 0xFFFF0000u;
  EXPECT_TRUE(glyph) << "the text is drawn in the font colour";
}

}  // namespace
}  // namespace tesk
