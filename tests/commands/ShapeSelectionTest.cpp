// The shape and automatic selections: exact rectangles, combine modes and
// their kinds and outlines, empty drags, turned views, the even-odd rule,
// the wand's references, offsets and failures.
#include "commands/ShapeSelection.h"

#include "commands/SelectionCommands.h"
#include "tests/commands/SelectionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tesk {
namespace {

using testing_commands::Drag;
using testing_commands::TSelectDoc;

// Drives the rectangle, ellipse, polygon and automatic selection commands on a test document and
// checks mask, kind, outline, label and undo record. The mode argument is 0 to replace, 1 to add
// and 2 to subtract. OnlyBoxSelected takes inclusive corners and compares each canvas pixel with
// exactly 255 or 0, so a stray or partly selected pixel fails it. The automatic cases first paint
// the layer and set the wand options, then give a start point in canvas coordinates.
bool OnlyBoxSelected(TSelectDoc& d, int x0, int y0, int x1, int y1) {
  for (int y = 0; y < d.engine.GetHeight(); ++y) {
    for (int x = 0; x < d.engine.GetWidth(); ++x) {
      const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
      if (d.Mask().GetPixel(x, y) != (inside ? 255 : 0)) return false;
    }
  }
  return true;
}

TEST(ClipShapeRectToCanvas, NormalisesTruncatesAndClips) {
  // The four values are changed in place. The drag runs from 10.7 back to -5, so it becomes x = -5
  // with width 15, and cutting it at the canvas edge leaves x = 0 with width 10.
  double x = 10.7, y = 20.2, w = -15.7, h = 20.7;
  ASSERT_TRUE(ClipShapeRectToCanvas(200, 100, x, y, w, h));
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 20.0);
  EXPECT_EQ(w, 10.0);
  EXPECT_EQ(h, 20.0);
  // The rectangle starts at 250 on a canvas 200 wide, so nothing is left and the result is false.
  double ox = 250.0, oy = 10.0, ow = 30.0, oh = 5.0;
  EXPECT_FALSE(ClipShapeRectToCanvas(200, 100, ox, oy, ow, oh));
}

TEST(GetShapeIntBounds, TruncatedPointsGrownByOne) {
  CShape s;
  s.points = {{3.9, 4.2}, {10.5, 7.0}};
  // The points truncate to (3, 4) and (10, 7), which is 8 x 4 pixels counting both ends. One more
  // pixel on every side gives a start of (2, 3) and a size of 10 x 6.
  EXPECT_EQ(GetShapeIntBounds(s), NRECT(2, 3, 10, 6));
  // A shape without points has empty bounds, not a box around the origin.
  EXPECT_TRUE(GetShapeIntBounds(CShape()).IsEmpty());
}

TEST(SelectRect, ReplaceDragSelectsTheClippedPixelsExactlyAsARectangle) {
  TSelectDoc d;
  // This older box lies far from the drag and must be gone afterwards, since mode 0 replaces the
  // selection.
  d.MaskBox(150, 60, 10, 10);
  // From (10.7, 20.2) to (-5.0, 40.9).
  SelectRect(d.event, d.Window(), Drag(10.7, 20.2, -15.7, 20.7), 0);
  EXPECT_TRUE(OnlyBoxSelected(d, 0, 20, 9, 39));
  EXPECT_EQ(d.Sel().shapeState, kSelectRect);
  // The outline has one segment for each pixel edge on the border of the 10 x 20 box, 60 in all.
  EXPECT_EQ(d.Sel().ants.segments.size(), 2u * 10u + 2u * 20u);
  EXPECT_EQ(d.LastLabel(), "Select (Rect)");
  // Replacing can clear pixels anywhere, so the record has to hold the whole canvas and not just
  // the drag.
  EXPECT_EQ(d.undo.PeekUndo()->rect, NRECT(0, 0, 200, 100));
}

TEST(SelectRect, AddAndSubtractGiveKindShapeAndAnOutlineFromTheTiles) {
  TSelectDoc d;
  SelectRect(d.event, d.Window(), Drag(10.7, 20.2, -15.7, 20.7), 1);
  EXPECT_TRUE(OnlyBoxSelected(d, 0, 20, 9, 39));
  // The mask equals that of the replace case, yet the kind is the general one, because a combined
  // selection need not be a rectangle.
  EXPECT_EQ(d.Sel().shapeState, kSelectShape);
  EXPECT_EQ(d.LastLabel(), "Select (+Rect)");
  // Adding changes nothing outside the clipped drag, so the record covers only that.
  EXPECT_EQ(d.undo.PeekUndo()->rect, NRECT(0, 20, 10, 20));
  EXPECT_FALSE(d.Sel().ants.segments.empty());
  // Columns 0 to 4 are taken away, which leaves columns 5 to 9 of the box.
  SelectRect(d.event, d.Window(), Drag(0, 20, 5, 20), 2);
  EXPECT_TRUE(OnlyBoxSelected(d, 5, 20, 9, 39));
  EXPECT_EQ(d.LastLabel(), "Select (-Rect)");
}

TEST(SelectRect, ClickWithoutDragClearsOnlyAnExistingSelection) {
  TSelectDoc d;
  // Nothing is selected yet, so the click has nothing to clear and must not leave an empty undo
  // step.
  SelectRect(d.event, d.Window(), TDragRect{40, 40, 0, 0, 0, 0}, 0);
  EXPECT_EQ(d.undo.GetCount(), 0);
  d.MaskBox(10, 10, 5, 5);
  SelectRect(d.event, d.Window(), TDragRect{40, 40, 0, 0, 0, 0}, 0);
  EXPECT_EQ(d.undo.GetCount(), 1);
  EXPECT_EQ(d.LastLabel(), "Select (Clear)");
  // Clearing drops the tiles themselves and does not just fill them with zeros.
  EXPECT_FALSE(d.Mask().HasAnyTile());
  // A drag wholly off the canvas is an empty drag.
  d.MaskBox(10, 10, 5, 5);
  SelectRect(d.event, d.Window(), Drag(300, 10, 20, 20), 0);
  EXPECT_EQ(d.undo.GetCount(), 2);
  EXPECT_FALSE(d.Mask().HasAnyTile());
}

TEST(SelectRect, TurnedViewRecordsTheSquareAroundTheCentreAndAntialiases) {
  TSelectDoc d;
  d.view.GetInfo().angle = std::numbers::pi / 6.0;
  // The drag is 20 x 10 at (90, 40), so its centre is (100, 45).
  const TDragRect drag{90, 40, 20, 10, 20, 10};
  // Add mode is used here because replace mode would record the full canvas and hide the square.
  SelectRect(d.event, d.Window(), drag, 1);
  // The half sizes are 10 and 5, so hypot gives about 11.18 and s about 41.62. Truncation then
  // makes the square start at (79, 24) with sides of 41.
  const double s = 2.0 * std::sqrt(2.0) * std::hypot(10.0, 5.0) + 10.0;
  const NRECT square(static_cast<int>(100 - s / 2), static_cast<int>(45 - s / 2), static_cast<int>(s),
                     static_cast<int>(s));
  EXPECT_EQ(d.undo.PeekUndo()->rect, square);
  EXPECT_EQ(d.Sel().shapeState, kSelectShape);
  EXPECT_EQ(d.Mask().GetPixel(100, 45), 255);
  int partial = 0;
  // The turned rectangle reaches about 11 pixels sideways and 9 up and down from its centre, so
  // this window holds all of its edges.
  for (int y = 30; y < 60; ++y) {
    for (int x = 80; x < 120; ++x) {
      const int v = d.Mask().GetPixel(x, y);
      partial += v > 0 && v < 255 ? 1 : 0;
    }
  }
  EXPECT_GT(partial, 0);
  // Unrotated replace mode records the whole canvas.
  d.view.GetInfo().angle = 0.0;
  SelectRect(d.event, d.Window(), drag, 0);
  EXPECT_EQ(d.undo.PeekUndo()->rect, NRECT(0, 0, 200, 100));
}

TEST(SelectEllipse, SubtractWithAntialiasingLeavesAPartlySelectedRim) {
  TSelectDoc d;
  // Everything starts at 255, so values between 0 and 255 can only come from the rim of the
  // ellipse.
  SelectAll(d.event, d.Window());
  SelectEllipse(d.event, d.Window(), Drag(50, 20, 60, 40), 2);
  // The ellipse fills the box from (50, 20) to (110, 60), and this is its centre.
  EXPECT_EQ(d.Mask().GetPixel(80, 40), 0);
  EXPECT_EQ(d.Mask().GetPixel(5, 5), 255);
  int partial = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const int v = d.Mask().GetPixel(x, y);
      partial += v > 0 && v < 255 ? 1 : 0;
    }
  }
  EXPECT_GT(partial, 0);
  EXPECT_EQ(d.Sel().shapeState, kSelectShape);
  EXPECT_EQ(d.LastLabel(), "Select (-Ellipse)");
}

// A bow tie crossing itself twice over one square: the doubly covered
// middle is out with the even-odd rule and in with non-zero winding.
TEST(SelectPolygon, SelfCrossingOutlineFollowsTheFillRule) {
  for (const bool oddEven : {true, false}) {
    SCOPED_TRACE(oddEven ? "even-odd" : "non-zero");
    TSelectDoc d;
    d.control.selectAA = false;
    d.control.selectOddEven = oddEven;
    // Two squares wound the same way, overlapping in (40..60, 20..40).
    CShape p;
    p.points = {{20, 10}, {60, 10}, {60, 40}, {40, 40}, {40, 20}, {80, 20}, {80, 50}, {20, 50}, {20, 10}};
    // The outline above covers (40..60, 20..40) twice.
    SelectPolygon(d.event, d.Window(), p, 0);
    EXPECT_TRUE(p.points.empty());
    // A ray to the right from (50, 30) crosses the edges at x = 60 and x = 80, both running the
    // same way. The winding is 2: outside by the even-odd rule, inside by the other.
    EXPECT_EQ(d.Mask().GetPixel(50, 30), oddEven ? 0 : 255);
    // This point is covered once, so both rules select it.
    EXPECT_EQ(d.Mask().GetPixel(30, 45), 255);
    EXPECT_EQ(d.LastLabel(), "Select (Polygon)");
  }
}

TEST(SelectPolygon, FewerThanThreePointsStillRecordAndClearInReplaceMode) {
  TSelectDoc d;
  d.MaskBox(10, 10, 5, 5);
  CShape p;
  // Two points enclose no area, so the replacement is empty. The step is still needed, because the
  // old box is gone and undo has to bring it back.
  p.points = {{5, 5}, {50, 50}};
  SelectPolygon(d.event, d.Window(), p, 0);
  EXPECT_EQ(d.undo.GetCount(), 1);
  EXPECT_FALSE(d.Mask().HasAnyTile());
}

// The composite at (x, y), the current layer's own pixels with the layer
// offset, and the failures that leave selection and history alone.
TEST(SelectAuto, CompositeRegionWithinTheTolerance) {
  TSelectDoc d;
  for (int y = 10; y < 30; ++y) {
    for (int x = 10; x < 40; ++x) d.Layer().pixels32.SetPixel(x, y, 0xFF00FF00u);
  }
  d.control.wandThreshold = 16;
  SelectAuto(d.event, d.Window(), 15, 15, 0, 0, nullptr);
  EXPECT_TRUE(OnlyBoxSelected(d, 10, 10, 39, 29));
  EXPECT_EQ(d.Sel().shapeState, kSelectShape);
  EXPECT_EQ(d.LastLabel(), "Select (Auto)");
  // The list must not be empty before back() is called, which is undefined on an empty vector.
  ASSERT_FALSE(d.ui.progressBegins.empty());
  EXPECT_TRUE(d.ui.progressBegins.back());  // with Cancel
  // Grown by 2 pixels.
  SelectAuto(d.event, d.Window(), 15, 15, 0, 2, nullptr);
  // Growing by 2 moves each side outward, from 10 to 8, 39 to 41 and 29 to 31. The corners stay
  // square.
  EXPECT_TRUE(OnlyBoxSelected(d, 8, 8, 41, 31));
}

// With the selection as a reference, a selected area of mid-grey noise
// (125 and 130 in turn) is found whole: the selection's tint pulls both
// toward the middle instead of throwing them to opposite ends.
TEST(SelectAuto, WithTheSelectionAMidGreySelectedAreaIsFoundWhole) {
  TSelectDoc d;
  for (int y = 10; y < 30; ++y) {
    // Neighbouring pixels always take different greys, so the fill has to cross the step between
    // them everywhere. The plain difference is 5, well within the threshold of 16.
    for (int x = 10; x < 40; ++x) d.Layer().pixels32.SetPixel(x, y, (x + y) % 2 != 0 ? 0xFF7D7D7Du : 0xFF828282u);
  }
  d.MaskBox(10, 10, 30, 20);
  d.control.wandThreshold = 16;
  // The case means nothing unless the selection is a reference, so the default is checked first.
  ASSERT_TRUE(d.control.wandRef);
  SelectAuto(d.event, d.Window(), 15, 15, 0, 0, nullptr);
  EXPECT_TRUE(OnlyBoxSelected(d, 10, 10, 39, 29));
}

TEST(SelectAuto, EightBitLayerAtAnOffsetStartsAtThePointMinusTheOffset) {
  TSelectDoc d(kLayerKind8, 200, 100);
  CMangaLayer& layer = d.Layer();
  ASSERT_TRUE(layer.pixels8.Resize(200 + 128, 100));
  layer.prop.ofsx = -128;
  // Layer (138 .. 147, 10 .. 19) is canvas (10 .. 19, 10 .. 19).
  for (int y = 10; y < 20; ++y) {
    for (int x = 138; x < 148; ++x) layer.pixels8.SetPixel(x, y, 200);
  }
  // Type 1 reads the current layer. Canvas column 12 is layer column 140, inside the painted
  // block; without the offset the fill would start in the empty area at layer column 12.
  d.control.wandType = 1;
  SelectAuto(d.event, d.Window(), 12, 12, 0, 0, nullptr);
  EXPECT_TRUE(OnlyBoxSelected(d, 10, 10, 19, 19));
}

TEST(SelectAuto, ExactValuesOnEightBitLayers) {
  TSelectDoc d(kLayerKind8);
  for (int x = 0; x < 200; ++x) d.Layer().pixels8.SetPixel(x, 50, 255);
  d.Layer().pixels8.SetPixel(100, 50, 254);
  d.control.wandType = 1;
  SelectAuto(d.event, d.Window(), 10, 50, 0, 0, nullptr);
  // One level of difference at x = 100 is enough to stop the fill. The pixels from 101 on have the
  // right value but are not connected to the start.
  EXPECT_TRUE(OnlyBoxSelected(d, 0, 50, 99, 50));
}

TEST(SelectAuto, FailedOrRefusedFillLeavesSelectionAndHistory) {
  TSelectDoc d;
  d.MaskBox(10, 10, 5, 5);
  const auto before = d.State();
  SelectAuto(d.event, d.Window(), 500, 10, 0, 0, nullptr);  // outside
  // The current table is copied first, so only the flood fill is replaced and the other entries
  // keep working.
  TCommandSeams services = CommandSeams();
  services.floodFillComposite = [](CMangaEngine&, CImageTile8& mask, int, int, std::uint8_t, int, bool,
                                   ProgressCallback) {
    mask.SetPixel(1, 1, 255);  // a part found before the cancel
    return false;
  };
  SetCommandSeams(services);
  SelectAuto(d.event, d.Window(), 50, 50, 0, 0, nullptr);
  EXPECT_EQ(d.undo.GetCount(), 0);
  // The pixel set before the cancel must not reach the selection: a false result discards the
  // whole mask that was handed to the fill.
  EXPECT_TRUE(d.State() == before);
  // Each progress display that was opened has to be closed again, also when the fill fails.
  EXPECT_EQ(static_cast<int>(d.ui.progressBegins.size()), d.ui.progressEnds);
}

TEST(SelectAuto, SubtractOnAnUnselectedAreaRecordsAndChangesNothing) {
  TSelectDoc d;
  d.MaskBox(150, 10, 5, 5);
  const auto before = d.State();
  SelectAuto(d.event, d.Window(), 20, 50, 2, 0, nullptr);
  EXPECT_EQ(d.undo.GetCount(), 1);
  EXPECT_EQ(d.LastLabel(), "Select (-Auto)");
  // Only the mask bytes are compared, so the test leaves the kind after the step open.
  EXPECT_EQ(d.State().bytes, before.bytes);
}

}  // namespace
}  // namespace tesk
