// The document window's decisions: cursor numbers to screen cursors, the
// popup a release opens, the 90-degree turns, the transform panel's place
// and the fitting zoom.
#include "app/DocumentWindowRules.h"

#include "engine/TMangaToolState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace tesk {
namespace {

using K = TToolCursor::TKind;

// Feeds tables of cases to functions that decide from their arguments alone, so no window or mouse
// is needed. They choose the cursor for a number, the popup menu for a button release, the next
// right angle, the stretch of canvas edge for the transform panel and the zoom that fits a canvas
// into a view. Many cases sit in pairs on either side of a limit, so a limit moved by one fails a
// test. The trace texts name the case that failed.
TEST(ToolCursorFor, EveryNumberOfTheTableReachesItsSlot) {
  const std::pair<int, int> table[] = {
      {1, 5},   {2, 52},  {3, 57},  {4, 53},  {6, 15},  {7, 16},  {8, 29},  {10, 6},  {12, 8},  {13, 9},
      {14, 10}, {15, 12}, {16, 13}, {17, 14}, {18, 11}, {19, 17}, {20, 18}, {22, 19}, {23, 20}, {24, 21},
      {25, 22}, {26, 23}, {27, 24}, {28, 25}, {29, 26}, {30, 27}, {31, 28}, {32, 30}, {33, 31}, {34, 32},
      {35, 33}, {37, 34}, {38, 35}, {39, 36}, {40, 37}, {41, 38}, {42, 39}, {43, 40}, {44, 41}, {45, 42},
      {46, 43}, {47, 44}, {48, 45}, {49, 46}, {50, 47}, {51, 48}, {52, 49}, {53, 50}, {54, 51}, {55, 54},
      {56, 55}, {58, 56}, {59, 58}, {64, 66}};
  std::set<int> slots;
  for (const auto& [id, slot] : table) {
    SCOPED_TRACE(id);
    const TToolCursor cursor = ToolCursorFor(static_cast<std::uint8_t>(id));
    EXPECT_EQ(cursor.kind, K::kSlot);
    EXPECT_EQ(cursor.slot, slot);
    slots.insert(slot);
  }
  EXPECT_EQ(slots.size(), std::size(table)) << "no two numbers share a slot";
}

TEST(ToolCursorFor, SystemCursorsAndTheDefault) {
  EXPECT_EQ(ToolCursorFor(21).kind, K::kNotAllowed);
  EXPECT_EQ(ToolCursorFor(36).kind, K::kHourglass);
  EXPECT_EQ(ToolCursorFor(57).kind, K::kIBeam);
  // Numbers in the gaps of the table above and beyond its end, up to 255, the largest the
  // parameter type can hold.
  for (const int id : {0, 5, 9, 11, 60, 61, 62, 63, 65, 255}) {
    EXPECT_EQ(ToolCursorFor(static_cast<std::uint8_t>(id)).kind, K::kDefault) << id;
  }
}

// Makes the tool state a case needs; a sub-tool left out is 0.
TMangaToolState Tool(std::uint8_t group, std::uint8_t sub = 0) {
  TMangaToolState tool;
  tool.group = group;
  tool.SetSubTool(sub);
  return tool;
}

// The right button needs a release on the exact pixel of the press but may take any time: 4000 ms
// passes. The middle button needs less than 10 pixels on each axis and less than 300 ms, so 9
// pixels at 299 ms opens the menu while 10 pixels or 300 ms does not.
TEST(ChooseDocumentPopup, ClicksThatOpenAMenuAndThoseThatDoNot) {
  struct TCase {
    std::uint8_t button;
    int x, y;
    // Unsigned, so a time before the press wraps round: 999 - 1000 is 4294967295, far over the 300
    // ms limit.
    std::uint32_t now;
    bool noKey;
    // The group picks the menu: 0 gives the brush menu, 1 and 4 the shape menu, 2, 3 and 5 the
    // division menu, and 6 none. In groups 1 and 4 some sub-tools open no menu.
    TMangaToolState tool;
    // Snap 6 holds the menu back only together with `direction`; either one alone still opens it.
    std::uint8_t brushSnap;
    bool direction;
    TDocumentPopup popup;
    const char* fault;
  };
  // Pressed at (40, 30) at time 1000.
  const TCase cases[] = {
      {1, 40, 30, 5000, true, Tool(0), 0, false, TDocumentPopup::kBrush, "right click where pressed"},
      {1, 41, 30, 5000, true, Tool(0), 0, false, TDocumentPopup::kNone, "a right drag of one pixel"},
      {1, 40, 29, 5000, true, Tool(0), 0, false, TDocumentPopup::kNone, "one pixel up"},
      {0, 40, 30, 1010, true, Tool(0), 0, false, TDocumentPopup::kNone, "the left button never opens one"},
      {2, 49, 21, 1299, true, Tool(0), 0, false, TDocumentPopup::kBrush, "middle: 9 pixels within 299 ms"},
      {2, 50, 30, 1100, true, Tool(0), 0, false, TDocumentPopup::kNone, "middle moved 10 pixels"},
      {2, 40, 20, 1100, true, Tool(0), 0, false, TDocumentPopup::kNone, "middle moved 10 pixels up"},
      {2, 40, 30, 1300, true, Tool(0), 0, false, TDocumentPopup::kNone, "middle released after 300 ms"},
      {2, 40, 30, 999, true, Tool(0), 0, false, TDocumentPopup::kNone, "a clock behind the press is a long wait"},
      {1, 40, 30, 5000, false, Tool(0), 0, false, TDocumentPopup::kNone, "a key held"},
      {1, 40, 30, 5000, true, Tool(0), 6, true, TDocumentPopup::kNone, "curve snap while its direction is given"},
      {1, 40, 30, 5000, true, Tool(0), 6, false, TDocumentPopup::kBrush, "curve snap otherwise"},
      {1, 40, 30, 5000, true, Tool(0), 1, true, TDocumentPopup::kBrush, "direction input of another snap"},
      {1, 40, 30, 5000, true, Tool(1, 0), 0, false, TDocumentPopup::kShape, "filled rectangle"},
      {1, 40, 30, 5000, true, Tool(4, 0), 0, false, TDocumentPopup::kShape, "rectangle selection"},
      {1, 40, 30, 5000, true, Tool(4, 2), 0, false, TDocumentPopup::kNone, "polygon selection uses the click"},
      {1, 40, 30, 5000, true, Tool(1, 2), 0, false, TDocumentPopup::kNone, "polygon fill"},
      {1, 40, 30, 5000, true, Tool(1, 3), 0, false, TDocumentPopup::kNone, "line fill"},
      {1, 40, 30, 5000, true, Tool(1, 4), 0, false, TDocumentPopup::kNone, "frame fill"},
      {1, 40, 30, 5000, true, Tool(6, 0), 0, false, TDocumentPopup::kNone, "the view tools"},
      {1, 40, 30, 5000, true, Tool(2, 0), 0, false, TDocumentPopup::kDivision, "gradation"},
      {1, 40, 30, 5000, true, Tool(3, 3), 0, false, TDocumentPopup::kDivision, "object tool"},
      {1, 40, 30, 5000, true, Tool(5, 0), 0, false, TDocumentPopup::kDivision, "move tool"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault);
    TPopupInput in;
    in.button = c.button;
    in.x = c.x;
    in.y = c.y;
    // The one press is given as a fractional position and as whole pixels, along with the time for
    // the middle button, so every case starts from the same press.
    in.pressWinPos = {40.0, 30.0};
    in.mouseDownX = 40;
    in.mouseDownY = 30;
    in.middleDownTime = 1000;
    in.now = c.now;
    in.noKeyDown = c.noKey;
    in.brushSnap = c.brushSnap;
    in.directionInput = c.direction;
    EXPECT_EQ(ChooseDocumentPopup(in, c.tool), c.popup);
  }
}

TEST(ChooseDocumentPopup, APressBetweenPixelsIsNeverTheSamePlace) {
  TPopupInput in;
  in.button = 1;
  in.x = 40;
  in.y = 30;
  // Half a pixel off: cut to an integer it would equal x = 40 and open the menu, so the comparison
  // has to keep the fraction.
  in.pressWinPos = {40.5, 30.0};
  EXPECT_EQ(ChooseDocumentPopup(in, Tool(0)), TDocumentPopup::kNone);
}

TEST(TurnTransformAngle90, StepsToTheNextRightAngle) {
  struct TCase {
    double degrees;
    bool right;
    double result;
  };
  // The result is not wrapped into 0 to 360: left from 0 gives -90 and right from 270 gives 360.
  // An angle a hair under 90 counts as 90, so turning right goes on to 180 and does not stop at
  // the angle it is already on.
  const TCase cases[] = {{0, true, 90},   {0, false, -90}, {45, true, 90},   {45, false, 0},
                         {90, true, 180}, {90, false, 0},  {270, true, 360}, {359.5, true, 360},
                         {180, false, 90}, {90 - 1e-9, true, 180}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.degrees << (c.right ? " right" : " left"));
    // The angle goes in as radians and comes out as degrees. The result is a whole multiple of 90,
    // so it can be compared exactly despite the rounding in the conversion.
    EXPECT_EQ(TurnTransformAngle90(c.degrees * std::numbers::pi / 180.0, c.right), c.result);
  }
}

// A 1000 x 600 canvas area at (100, 50) of the screen, a bar 36 high that
// needs 553 pixels: where it goes among the tool windows covering it.
TEST(PlaceTransformPanel, TheBarKeepsToAStretchNoToolWindowCovers) {
  // Rectangles are x, y, width, height, so the canvas runs from 100 to 1100 across and from 50 to
  // 650 down.
  const NRECT canvas(100, 50, 1000, 600);
  // Top of a bar lying on the bottom edge: 614.
  const int low = 50 + 600 - 36;
  struct TCase {
    const char* what;
    std::vector<NRECT> covers;
    NRECT bar;
  };
  // The bottom edge is tried first, then the top, and a free stretch must be at least 553 wide.
  // Windows at 300 to 360 and 500 to 560 leave 200, 140 and 540 along the bottom, all too short,
  // so the bar goes to y = 50. If the top has no room either, the bar takes the full bottom edge,
  // covered or not. A window that ends exactly at 614 only touches the bar and does not count.
  const TCase cases[] = {
      {"nothing covers it: the whole bottom edge", {}, NRECT(100, low, 1000, 36)},
      {"a window over the bottom right corner: the part left of it", {NRECT(800, 400, 400, 400)},
       NRECT(100, low, 700, 36)},
      {"windows on both bottom corners: the stretch between them",
       {NRECT(0, 500, 250, 300), NRECT(1000, 300, 300, 500)}, NRECT(250, low, 750, 36)},
      {"the stretch between two windows that holds the bar, not the short ones beside them",
       {NRECT(400, 600, 50, 100), NRECT(1010, 600, 40, 100)}, NRECT(450, low, 560, 36)},
      {"a window just above the bottom edge leaves it free", {NRECT(100, 50, 1000, low - 50)},
       NRECT(100, low, 1000, 36)},
      {"the bottom broken into short stretches: the top edge",
       {NRECT(500, 640, 60, 20), NRECT(300, 600, 60, 100)}, NRECT(100, 50, 1000, 36)},
      {"the top edge taken too, right of a window there",
       {NRECT(500, 640, 60, 20), NRECT(100, 0, 200, 100), NRECT(700, 600, 60, 100)}, NRECT(300, 50, 800, 36)},
      {"every stretch too short: the bottom edge as designed",
       {NRECT(0, 0, 600, 2000), NRECT(650, 0, 1000, 2000)}, NRECT(100, low, 1000, 36)},
      {"an empty window covers nothing", {NRECT(100, 50, 0, 600)}, NRECT(100, low, 1000, 36)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const NRECT bar = PlaceTransformPanel(canvas, 36, 553, c.covers);
    EXPECT_EQ(bar.x, c.bar.x);
    EXPECT_EQ(bar.y, c.bar.y);
    EXPECT_EQ(bar.width, c.bar.width);
    EXPECT_EQ(bar.height, c.bar.height);
  }
}

TEST(FitZoomFor, SmallestRatioWithABorder) {
  double zoom = 0.0;
  ASSERT_TRUE(FitZoomFor(500, 300, 1000.0, 1000.0, zoom));
  // The ratios are 500 / 1000 = 0.5 and 300 / 1000 = 0.3; the smaller one makes both sides fit,
  // and the factor 0.99 leaves the border.
  EXPECT_DOUBLE_EQ(zoom, 0.99 * 0.3);
  ASSERT_TRUE(FitZoomFor(500, 300, 100.0, 50.0, zoom));
  EXPECT_DOUBLE_EQ(zoom, 0.99 * 5.0) << "a small canvas is enlarged to fit";
  // A marker value that the three refused calls below must leave alone.
  zoom = 7.0;
  // A view side under 10 is refused, as is a canvas side of 0, which could not be divided by; the
  // last call shows that 10 itself is accepted.
  EXPECT_FALSE(FitZoomFor(9, 300, 100.0, 100.0, zoom));
  EXPECT_FALSE(FitZoomFor(300, 9, 100.0, 100.0, zoom));
  EXPECT_FALSE(FitZoomFor(300, 300, 0.0, 100.0, zoom));
  EXPECT_EQ(zoom, 7.0) << "nothing changes when it cannot fit";
  EXPECT_TRUE(FitZoomFor(10, 10, 100.0, 100.0, zoom));
}

}  // namespace
}  // namespace tesk
