// CMultiTrackBar: the range, ordered and clamped thumbs, the drag of the
// nearest thumb, and the pixels of the painted bar.
#include "platform_qt/CMultiTrackBar.h"

#include "tests/platform_qt/SurfaceTestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Exercises the bar first as plain state and then as painted pixels. Thumb values enter through
// the setters or through MouseDown and MouseMove, and both ways obey the same limits and gap;
// Paint then renders the values into the bar's own image, which PaintToImage and PaintTo place at
// Bounds. Expected shades are computed with the image library by ShadedWhite, and a separate test
// ties them to the opacities. SetBounds has to come before any drawing into Background, because it
// clears it.
constexpr std::uint32_t kBarWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBarRed = 0xFFFF0000u;

// White as the image library shades it: toward red at opacity 64 (the band),
// and under black at opacity 196 (the outline).
std::uint32_t ShadedWhite(bool outline) {
  // A single pixel is enough, since both operations shade a pixel from its own colour alone.
  CImage32 white(1, 1);
  white.Fill(kBarWhite);
  if (outline) {
    white.BlendPixel(0, 0, TPaintColor{0xFF000000u, 196});
  } else {
    white.FillRectBlend(0, 0, 1, 1, kBarRed, 64);
  }
  return white.GetPixel(0, 0);
}
const std::uint32_t kBarBand = ShadedWhite(false);
const std::uint32_t kBarOutlineOnWhite = ShadedWhite(true);

TEST(CMultiTrackBarPaint, TheShadesAreThoseOfTheOpacitiesGiven) {
  // Near 255 - 64 and 255 - 196: the library's rounding, not another opacity.
  EXPECT_NEAR(static_cast<int>(kBarBand & 0xFF), 191, 1);
  // Blending white toward red leaves alpha and red at 255; only green and blue fall.
  EXPECT_EQ(kBarBand >> 16, 0xFFFFu);
  EXPECT_NEAR(static_cast<int>(kBarOutlineOnWhite & 0xFF), 59, 1);
  EXPECT_EQ(kBarOutlineOnWhite >> 24, 0xFFu);
}

TEST(CMultiTrackBar, StartsWithItsDefaults) {
  CMultiTrackBar bar;
  // The default width of 100 pixels equals the default range of 100, so in tests that keep both, a
  // value and its pixel offset are the same number.
  EXPECT_EQ(bar.Bounds, NRECT(0, 0, 100, 10));
  EXPECT_EQ(bar.Minimum, 0.0);
  EXPECT_EQ(bar.Maximum, 100.0);
  EXPECT_EQ(bar.DragIndex, -1);
  EXPECT_FALSE(bar.Dragging);
  EXPECT_TRUE(bar.ClampHigh && bar.ClampLow && bar.KeepOrder);
  EXPECT_EQ(bar.MinimumGap, 1.0);
  EXPECT_EQ(bar.GetThumbCount(), 0);
}

TEST(CMultiTrackBar, ARangeIsTakenOnlyWhenItHasAFiniteSpan) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Row {
    double minimum, maximum;
    bool taken;
    const char* fault;
  };
  // The wide row has finite ends, but its span of 2e308 exceeds the largest double, about 1.8e308,
  // and becomes infinite; checking the two ends alone would miss it. Comparisons with NaN are
  // false, so a test for a reversed range alone would let it through.
  const Row rows[] = {
      {0.0, 255.0, true, "an ordinary range"},
      {-50.0, -10.0, true, "a negative range"},
      {5.0, 5.0, false, "an empty range would divide by zero"},
      {10.0, 0.0, false, "a reversed range"},
      {std::nan(""), 1.0, false, "not a number"},
      {-1e308, 1e308, false, "a span beyond the doubles gives no positions"},
      {0.0, kInf, false, "an infinite end"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    CMultiTrackBar bar;
    // Limits of 20 and 80 match neither the default range nor any row, so the checks below can
    // tell limits that followed a new range from limits left alone. A refused range must change
    // none of the four values.
    bar.SetLowerLimit(20.0);
    bar.UpperLimit = 80.0;
    bar.SetRange(row.minimum, row.maximum);
    EXPECT_EQ(bar.Minimum, row.taken ? row.minimum : 0.0);
    EXPECT_EQ(bar.Maximum, row.taken ? row.maximum : 100.0);
    EXPECT_EQ(bar.LowerLimit, row.taken ? row.minimum : 20.0) << "the limits follow a new range";
    EXPECT_EQ(bar.UpperLimit, row.taken ? row.maximum : 80.0);
  }
}

// One bar set up, one assignment, the values after it.
struct TSetRow {
  const char* fault;
  std::vector<double> thumbs;
  int index;
  double value;
  std::vector<double> expected;
  // The defaults from here on let a row state only its thumbs, the assignment and the result; a
  // row that needs a later field has to spell out those before it.
  double maximum = 100.0;
  double lowerLimit = 0.0;
  bool clampHigh = true;
  bool keepOrder = true;
  // Chooses SetValueUnordered instead of SetValue for the assignment.
  bool unordered = false;
};

TEST(CMultiTrackBar, ThumbsStayInOrderWithTheGapAndInsideTheLimits) {
  const double kNan = std::nan("");
  // With a gap of 1, the middle of {10, 20, 30} set to 35 stops at 30 - 1 = 29, and set to 5 it
  // stops at 10 + 1 = 11. For {100, 100} the lower neighbour asks for 101, but the maximum is 100,
  // so the limit has the last word and the gap is given up.
  const TSetRow rows[] = {
      {"a middle thumb pushed past its upper neighbour stops a gap before it", {10, 20, 30}, 1, 35, {10, 29, 30}},
      {"a middle thumb pushed below its lower neighbour stops a gap after it", {10, 20, 30}, 1, 5, {10, 11, 30}},
      {"the gap rule holds the first thumb below the second", {0, 255}, 0, 300, {254, 255}, 255.0},
      {"above the maximum", {50}, 0, 150, {100}},
      {"below the minimum", {50}, 0, -5, {0}},
      {"below the lower limit", {50}, 0, 10, {20}, 100.0, 20.0},
      {"the limits win over the gap", {100, 100}, 1, 100, {100, 100}},
      {"no upper clamp when it is off", {50}, 0, 150, {150}, 100.0, 0.0, false},
      {"no neighbour rule when ordering is off", {10, 20, 30}, 1, 35, {10, 35, 30}, 100.0, 0.0, true, false},
      {"the unordered setter clamps only", {10, 20, 30}, 1, 35, {10, 35, 30}, 100.0, 0.0, true, true, true},
      {"the unordered setter clamps", {10, 20, 30}, 1, 135, {10, 100, 30}, 100.0, 0.0, true, true, true},
      {"an index below the thumbs changes nothing", {10, 20}, -1, 50, {10, 20}},
      {"an index past the thumbs changes nothing", {10, 20}, 2, 50, {10, 20}},
      {"not a number changes nothing", {10, 20}, 0, kNan, {10, 20}},
      {"not a number unordered changes nothing", {10, 20}, 0, kNan, {10, 20}, 100.0, 0.0, true, true, true},
  };
  for (const TSetRow& row : rows) {
    SCOPED_TRACE(row.fault);
    CMultiTrackBar bar;
    // The range goes first: an accepted range resets both limits, so a lower limit set before it
    // would be lost.
    bar.SetRange(0.0, row.maximum);
    bar.SetLowerLimit(row.lowerLimit);
    bar.ClampHigh = row.clampHigh;
    bar.KeepOrder = row.keepOrder;
    for (double v : row.thumbs) bar.AddThumb(v);
    if (row.unordered) {
      bar.SetValueUnordered(row.index, row.value);
    } else {
      bar.SetValue(row.index, row.value);
    }
    // Compares the whole vector, so a neighbour pushed aside by the assignment would fail as well.
    EXPECT_EQ(bar.Values, row.expected);
  }
}

TEST(CMultiTrackBar, AddedThumbsAreClampedAndReadBackSafely) {
  CMultiTrackBar bar;
  bar.AddThumb(-20.0);
  bar.AddThumb(500.0);
  bar.AddThumb(std::nan(""));
  // NaN is stored as 0, the minimum, after the thumb at 100. Adding therefore does not sort, and
  // the index of a thumb is the order in which it was added.
  EXPECT_EQ(bar.Values, (std::vector<double>{0.0, 100.0, 0.0})) << "added thumbs obey the limits, not the order";
  // Reading outside 0 to 2 gives 0.0 instead of touching the vector.
  EXPECT_EQ(bar.GetValue(-1), 0.0);
  EXPECT_EQ(bar.GetValue(3), 0.0);
  EXPECT_TRUE(bar.IsValidIndex(2));
  EXPECT_FALSE(bar.IsValidIndex(3));

  CMultiTrackBar centred;
  // The values start out of order, as adding permits. Centring thumb 1 ignores its own 90 and
  // gives (10 + 50) / 2 = 30.
  for (double v : {10.0, 90.0, 50.0}) centred.AddThumb(v);
  centred.CenterThumb(1);
  EXPECT_EQ(centred.GetValue(1), 30.0) << "midway between its neighbours";
  centred.CenterThumb(0);
  centred.CenterThumb(2);
  EXPECT_EQ(centred.Values, (std::vector<double>{10.0, 30.0, 50.0})) << "an end thumb has no two neighbours";
}

TEST(CMultiTrackBar, ValuesAndPositionsMapAlongTheWidth) {
  CMultiTrackBar bar;
  // 200 pixels for a span of 200 make one pixel per unit, offset by the minimum: value 50 is 50 +
  // 100 = 150 pixels in, and pixel 400 is 400 - 100 = 300.
  bar.SetBounds(0, 0, 200, 10);
  bar.SetRange(-100.0, 100.0);
  EXPECT_EQ(bar.ValueToPosition(-100.0), 0.0);
  EXPECT_EQ(bar.ValueToPosition(50.0), 150.0);
  EXPECT_EQ(bar.PositionToValue(150.0), 50.0);
  EXPECT_EQ(bar.PositionToValue(400.0), 300.0) << "positions past the bar are not clamped here";

  // The mapping divides by the width, so a width of 0 needs its own answer.
  bar.SetBounds(0, 0, 0, 10);
  EXPECT_EQ(bar.PositionToValue(30.0), -100.0) << "a bar without width maps every position to the minimum";
}

class CMultiTrackBarDrag : public ::testing::Test {
protected:
  // The bar starts at x = 10 with one pixel per value, so the tests write a pointer position as 10
  // + value. The offset also exposes a handler that forgets to subtract the left edge.
  CMultiTrackBarDrag() { bar_.SetBounds(10, 5, 100, 10); }
  CMultiTrackBar bar_;
};

TEST_F(CMultiTrackBarDrag, APressInsideDragsTheNearestThumbToThePointer) {
  for (double v : {10.0, 20.0, 30.0}) bar_.AddThumb(v);
  // Value 22 is 12, 2 and 8 away from the thumbs, so index 1 is picked.
  bar_.MouseDown(10 + 22, 8);
  EXPECT_TRUE(bar_.Dragging);
  EXPECT_EQ(bar_.DragIndex, 1);
  EXPECT_EQ(bar_.GetValue(1), 22.0) << "the press moves the thumb at once";
  // 35 is held to 30 - 1 = 29, and the later 5 to 10 + 1 = 11: dragging follows the same gap rule
  // as SetValue.
  bar_.MouseMove(10 + 35, 100);  // any height once dragging
  EXPECT_EQ(bar_.GetValue(1), 29.0);
  bar_.MouseMove(10 + 5, 8);
  EXPECT_EQ(bar_.GetValue(1), 11.0);
  bar_.MouseUp();
  EXPECT_FALSE(bar_.Dragging);
  EXPECT_EQ(bar_.DragIndex, 1) << "the last dragged thumb stays known";
  bar_.MouseMove(10 + 25, 8);
  EXPECT_EQ(bar_.GetValue(1), 11.0) << "a move after the release changes nothing";
}

TEST_F(CMultiTrackBarDrag, AThumbDraggedPastTheEndStopsAGapBeforeItsNeighbour) {
  // 255 pixels for 255 values keep one pixel per value, now with the left edge at 0, so pointer
  // 300 asks for value 300 and is held to 255 - 1.
  bar_.SetBounds(0, 0, 255, 10);
  bar_.SetRange(0.0, 255.0);
  bar_.AddThumb(0.0);
  bar_.AddThumb(255.0);
  bar_.MouseDown(0, 5);
  ASSERT_EQ(bar_.DragIndex, 0);
  bar_.MouseMove(300, 5);
  EXPECT_EQ(bar_.GetValue(0), 254.0);
  EXPECT_EQ(bar_.GetValue(1), 255.0);
}

TEST_F(CMultiTrackBarDrag, OnEqualDistanceTheLowerIndexIsDragged) {
  bar_.AddThumb(40.0);
  bar_.AddThumb(60.0);
  // Value 50 is 10 away from both thumbs. The press then moves thumb 0 to 50, so 70 is 20 from it
  // and 10 from thumb 1, which is why the next search gives 1.
  bar_.MouseDown(10 + 50, 8);
  EXPECT_EQ(bar_.DragIndex, 0);
  EXPECT_EQ(bar_.Values, (std::vector<double>{50.0, 60.0}));
  EXPECT_EQ(bar_.NearestThumb(70.0), 1);
  EXPECT_EQ(CMultiTrackBar().NearestThumb(10.0), -1) << "no thumb";
}

TEST_F(CMultiTrackBarDrag, APressOffTheBarOrWithoutThumbsStartsNothing) {
  struct Row {
    int x, y;
    const char* where;
  };
  // The bar spans x 10 to 109 and y 5 to 14. Each row steps just outside one edge while the other
  // coordinate stays inside.
  const Row rows[] = {
      {9, 8, "left of the bar"},   {110, 8, "at the right edge (exclusive)"},
      {50, 4, "above the bar"},    {50, 15, "at the bottom edge (exclusive)"},
  };
  bar_.AddThumb(50.0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    bar_.MouseDown(row.x, row.y);
    EXPECT_FALSE(bar_.Dragging);
    EXPECT_EQ(bar_.DragIndex, -1);
    EXPECT_EQ(bar_.GetValue(0), 50.0);
  }
  bar_.MouseMove(10 + 80, 8);
  EXPECT_EQ(bar_.GetValue(0), 50.0) << "a move without a press changes nothing";

  CMultiTrackBar empty;
  empty.MouseDown(50, 5);
  EXPECT_FALSE(empty.Dragging) << "nothing to drag";
}

TEST_F(CMultiTrackBarDrag, ABarShrunkToNoWidthDuringADragKeepsItsValue) {
  bar_.AddThumb(50.0);
  bar_.MouseDown(10 + 40, 8);
  ASSERT_TRUE(bar_.Dragging);
  // The drag is still active when the width becomes 0, so the next move has to go through the
  // mapping without a division by zero; NaN or infinity would otherwise end up in the thumb.
  bar_.SetBounds(10, 5, 0, 10);  // the owner's window became too narrow
  bar_.MouseMove(10, 8);
  EXPECT_TRUE(std::isfinite(bar_.GetValue(0)));
  EXPECT_EQ(bar_.GetValue(0), 0.0) << "without width every position is the minimum";
}

// Bar pixels as text runs along one row, for readable failures.
std::string RowColours(const CImage32& image, int y, int from, int to) {
  // The run covers from up to but not including to. A '?' marks any other shade, the outline among
  // them, so callers normally leave out the first and last column.
  std::string out;
  for (int x = from; x < to; ++x) {
    const std::uint32_t p = image.GetPixel(x, y);
    out += p == kBarWhite ? 'w' : p == kBarRed ? 'R' : p == kBarBand ? 'b' : '?';
  }
  return out;
}

TEST(CMultiTrackBarPaint, OneThumbIsALevelBarInsideAnOutline) {
  CMultiTrackBar bar;
  bar.SetBounds(0, 0, 100, 10);
  bar.AddThumb(50.0);
  bar.Paint();
  ASSERT_EQ(bar.GetWidth(), 100);
  ASSERT_EQ(bar.GetHeight(), 10);
  // x = 1 to 49 gives 49 band pixels, 50 and 51 are red, and 52 to 98 gives 47 white ones: 98
  // characters, with the outline columns 0 and 99 left out.
  EXPECT_EQ(RowColours(bar, 5, 1, 99), std::string(49, 'b') + "RR" + std::string(47, 'w'))
      << "shaded left of x = 50, opaque red at x = 50 and 51";
  EXPECT_EQ(bar.GetPixel(99, 5), kBarOutlineOnWhite) << "the outline at opacity 196";
  EXPECT_EQ(bar.GetPixel(70, 0), kBarOutlineOnWhite);
  EXPECT_EQ(bar.GetPixel(70, 9), kBarOutlineOnWhite);
  // The outline is blended over the red band here and not over white, so kBarOutlineOnWhite is not
  // the expected shade.
  EXPECT_NE(bar.GetPixel(0, 5), kBarBand) << "the outline covers the band at the left edge";
  EXPECT_EQ(bar.GetPixel(0, 5) >> 24, 0xFFu);
}

TEST(CMultiTrackBarPaint, SeveralThumbsAreLinesInBands) {
  CMultiTrackBar bar;
  bar.SetBounds(0, 0, 100, 10);
  bar.AddThumb(20.0);
  bar.AddThumb(70.6);  // truncated to 70
  bar.Paint();
  // Starting at x = 17, the red line is at 20 with one band pixel on each side, at 19 and 21.
  EXPECT_EQ(RowColours(bar, 4, 17, 24), "wwbRbww");
  EXPECT_EQ(RowColours(bar, 4, 67, 74), "wwbRbww");
  // With more than one thumb there is no level fill, so the stretch between the two lines stays
  // white.
  EXPECT_EQ(RowColours(bar, 4, 25, 66), std::string(41, 'w'));
}

TEST(CMultiTrackBarPaint, NoThumbLeavesTheBackgroundTheOwnerDrew) {
  CMultiTrackBar bar;
  bar.SetBounds(0, 0, 40, 8);
  bar.Background.FillRect(0, 0, 20, 8, 0xFF00FF00u);
  bar.Paint();
  EXPECT_EQ(bar.GetPixel(10, 4), 0xFF00FF00u);
  EXPECT_EQ(bar.GetPixel(30, 4), kBarWhite);
  EXPECT_EQ(bar.GetPixel(39, 4), kBarOutlineOnWhite);
  // The bounds are the same as before, so clearing must not depend on a change of size.
  bar.SetBounds(0, 0, 40, 8);
  EXPECT_TRUE(bar.Background.IsAll(kBarWhite)) << "new bounds clear the background";
}

TEST(CMultiTrackBarPaint, AThumbImageIsCentredOnItsValueAndBlueIsSeeThrough) {
  CImage32 thumb(5, 3);
  thumb.Fill(0xFF00FF00u);
  thumb.SetPixel(2, 1, 0xFF0000FFu);
  CMultiTrackBar bar;
  bar.SetBounds(0, 0, 100, 10);
  bar.AddThumb(50.7);
  // The second argument is the top row: the 5 x 3 image covers x 48 to 52 and y 4 to 6, and its
  // blue pixel (2, 1) falls on (50, 5).
  bar.AddThumbImage(thumb, 4);
  bar.Paint();
  EXPECT_EQ(bar.GetPixel(48, 4), 0xFF00FF00u) << "left edge at trunc(50.7 - 5 / 2) = 48";
  EXPECT_EQ(bar.GetPixel(52, 6), 0xFF00FF00u);
  EXPECT_EQ(bar.GetPixel(47, 4), kBarWhite);
  EXPECT_EQ(bar.GetPixel(53, 4), kBarWhite);
  EXPECT_EQ(bar.GetPixel(50, 5), kBarWhite) << "the key colour is not drawn";
  EXPECT_EQ(bar.GetPixel(50, 3), kBarWhite) << "above the thumb's top";
  EXPECT_EQ(bar.GetPixel(20, 5), kBarWhite) << "an image replaces the level bar";
}

TEST(CMultiTrackBarPaint, ThumbsFarOffTheBarDrawSafely) {
  struct Row {
    double value;
    const char* expected;
    const char* fault;
  };
  const Row rows[] = {
      {1e300, "bbbbbbbb", "a level far past the end fills the whole bar"},
      {-1e300, "wwwwwwww", "a level far before the start shows nothing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    CMultiTrackBar bar;
    bar.SetBounds(0, 0, 10, 6);
    // With the clamps on, the value would be pulled into 0 to 100 and never reach the painter. A
    // double of this size does not fit an int, and converting it is undefined in C++, so the
    // position has to be bounded before the conversion.
    bar.ClampHigh = false;
    bar.ClampLow = false;
    bar.AddThumb(row.value);
    bar.Paint();
    EXPECT_EQ(RowColours(bar, 3, 1, 9), row.expected);
  }
  CMultiTrackBar two;
  two.SetBounds(0, 0, 10, 6);
  two.ClampHigh = false;
  two.AddThumb(50.0);
  two.AddThumb(1e300);
  two.Paint();
  // On a bar 10 pixels wide, value 50 is at x = 5, the fifth character of a run that starts at 1.
  EXPECT_EQ(RowColours(two, 3, 1, 9), "wwwbRbww") << "a line far off the bar is left out, the other drawn";
  CMultiTrackBar before;
  before.SetBounds(0, 0, 10, 6);
  before.ClampLow = false;
  before.AddThumb(-1e300);
  before.AddThumb(50.0);
  before.Paint();
  // The far thumb comes first this time, so skipping it must not end the loop before the second
  // thumb is drawn.
  EXPECT_EQ(RowColours(before, 3, 1, 9), "wwwbRbww") << "also far before the start";
}

TEST(CMultiTrackBarPaint, TheBarGoesToItsPlaceInAnImage) {
  CMultiTrackBar bar;
  bar.SetBounds(30, 7, 100, 10);
  bar.AddThumb(50.0);
  CImage32 target(200, 40);
  target.Fill(0xFF808080u);
  bar.PaintToImage(target);
  // Offsets 20 and 50 lie in the band and on the red line. The bar covers x 30 to 129, so 29 and
  // 130 are the nearest columns that must keep the grey.
  EXPECT_EQ(target.GetPixel(30 + 20, 7 + 5), kBarBand);
  EXPECT_EQ(target.GetPixel(30 + 50, 7 + 5), kBarRed);
  EXPECT_EQ(target.GetPixel(29, 12), 0xFF808080u);
  EXPECT_EQ(target.GetPixel(130, 12), 0xFF808080u);
}

using CMultiTrackBarWindow = testing_qt::SurfaceWindowTest;

TEST_F(CMultiTrackBarWindow, TheBarShowsAtItsPlaceInTheWindow) {
  CMultiTrackBar bar;
  // The bar is 30 pixels wide for a range of 100, so 50 * 30 / 100 = 15, which is window column
  // 20.
  bar.SetBounds(5, 10, 30, 8);
  bar.AddThumb(50.0);  // position 15
  bar.PaintTo(Handle());
  const QImage shown = Grab();
  EXPECT_EQ(QColor(shown.pixel(5 + 15, 10 + 4)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shown.pixel(5 + 5, 10 + 4)), QColor(QRgb{kBarBand}));
  EXPECT_TRUE(testing_qt::IsGrey(shown.pixel(4, 14))) << "nothing drawn left of the bar";
}

}  // namespace
}  // namespace tesk
