// The contrast figures: black and white copies one pixel apart in the
// window's backing image, as a grab of the window shows them.
#include "platform_qt/ContrastDrawing.h"

#include "platform_qt/CWindowSurface.h"
#include "tests/platform_qt/SurfaceTestWindow.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <vector>

namespace tesk {
namespace {

using testing_qt::CSurfaceWindow;
using testing_qt::IsGrey;

// The alpha byte is part of the value, since whole pixels of the grab are compared. Pixels that no
// figure touched are recognised by IsGrey instead.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

using ContrastDrawing = testing_qt::SurfaceWindowTest;

// The white copy moves along one axis only, down when the line is wider than tall and right
// otherwise. Equal extents, as in (5, 5), fall to the second case.
TEST_F(ContrastDrawing, TheWhiteLineLiesBesideTheBlackOne) {
  const struct {
    int x1, y1;
    QPoint black, white, untouched;
    const char* fault;
  } rows[] = {
      {10, 3, {0, 0}, {0, 1}, {0, 2}, "a flat line gets its white copy one pixel lower"},
      {3, 10, {0, 0}, {1, 0}, {2, 0}, "a steep line one pixel to the right"},
      {5, 5, {0, 0}, {1, 0}, {0, 1}, "a diagonal one counts as steep"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // Every row gets its own window; lines left from an earlier row would cover the pixels
    // expected to be untouched.
    CSurfaceWindow fresh(20, 20);
    DrawContrastLine(fresh.Handle(), 0, 0, row.x1, row.y1);
    const QImage shown = fresh.Grab();
    EXPECT_EQ(shown.pixel(row.black), kBlack);
    EXPECT_EQ(shown.pixel(row.white), kWhite);
    EXPECT_TRUE(IsGrey(shown.pixel(row.untouched)));
  }
}

TEST_F(ContrastDrawing, RectangleEdges) {
  // The last two arguments are a width and a height, so the edges lie at x 10 and 30 and at y 10
  // and 20. The white copies of the right and bottom edges therefore fall just outside, at x 31
  // and y 21.
  DrawContrastRect(Handle(), 10, 10, 20, 10);
  const QImage shown = Grab();
  EXPECT_EQ(shown.pixel(15, 10), kBlack) << "top edge";
  EXPECT_EQ(shown.pixel(15, 11), kWhite);
  EXPECT_EQ(shown.pixel(15, 20), kBlack) << "bottom edge";
  EXPECT_EQ(shown.pixel(15, 21), kWhite);
  EXPECT_EQ(shown.pixel(10, 15), kBlack) << "left edge";
  EXPECT_EQ(shown.pixel(11, 15), kWhite);
  EXPECT_EQ(shown.pixel(30, 15), kBlack) << "right edge";
  EXPECT_EQ(shown.pixel(31, 15), kWhite);
  EXPECT_TRUE(IsGrey(shown.pixel(20, 15))) << "the inside is left alone";
}

TEST_F(ContrastDrawing, EllipseInsideItsBox) {
  DrawContrastEllipse(Handle(), 0, 0, 20, 10);  // wider than tall: white one pixel lower
  QImage shown = Grab();
  // The bounds start beyond both ends of the window, so the first black pixel replaces them; if
  // nothing was drawn they stay at 40 and -1 and the checks fail.
  int left = 40, right = -1;
  for (int x = 0; x < 40; ++x) {
    for (int y = 0; y < 30; ++y) {
      if (shown.pixel(x, y) == kBlack) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 19) << "the right edge of the box is exclusive";
  EXPECT_EQ(shown.pixel(10, 0), kBlack);
  EXPECT_EQ(shown.pixel(10, 1), kWhite);

  CSurfaceWindow tall(20, 30);
  DrawContrastEllipse(tall.Handle(), 0, 0, 10, 20);
  shown = tall.Grab();
  EXPECT_EQ(shown.pixel(0, 10), kBlack);
  EXPECT_EQ(shown.pixel(1, 10), kWhite) << "taller than wide: white one pixel to the right";
}

TEST_F(ContrastDrawing, PolylineVerticesAndOrder) {
  const QImage before = Grab();
  DrawContrastPolyline(Handle(), {});
  EXPECT_EQ(Grab(), before) << "an empty list draws nothing";

  // White vertices are moved by one on both axes before truncation: (2.7, 5.5) becomes (3, 6),
  // which puts the white copy in column 3 and row 6, beside black column 2 and row 5.
  const std::vector<CVector2<double>> points = {{2.7, -0.5}, {2.7, 5.5}, {8.2, 5.5}};
  DrawContrastPolyline(Handle(), points);
  const QImage shown = Grab();
  EXPECT_EQ(shown.pixel(3, 0), kWhite) << "white vertex trunc(2.7 + 1), trunc(-0.5 + 1)";
  EXPECT_EQ(shown.pixel(2, 0), kBlack) << "black runs from (2, -1)";
  EXPECT_EQ(shown.pixel(3, 3), kWhite);
  EXPECT_EQ(shown.pixel(2, 3), kBlack);
  EXPECT_EQ(shown.pixel(5, 5), kBlack) << "black drawn last wins where the copies cross";
  EXPECT_EQ(shown.pixel(5, 6), kWhite);
}

TEST_F(ContrastDrawing, FiguresSurviveARepaint) {
  DrawContrastLine(Handle(), 0, 20, 30, 20);
  // The figure is kept in the window's surface, so a repaint shows it again rather than wiping it.
  widget_.repaint();
  EXPECT_EQ(Grab().pixel(15, 20), kBlack);
  DrawContrastLine(nullptr, 0, 0, 5, 5);  // no window: nothing, and no crash
  ASSERT_NE(platform_qt::CWindowSurface::Find(&widget_), nullptr);
}

}  // namespace
}  // namespace tesk
