// Panel division by a dragged line, at a point and into a grid: the frames'
// outlines after each cut, the refused cuts, and one undo step each.
#include "commands/PanelDivision.h"

#include "commands/ObjectPick.h"
#include "engine/BusyFlag.h"

#include "tests/commands/CommandFixture.h"

#include <iomanip>
#include <sstream>

namespace tesk::testing_commands {
namespace {

using TPoints = std::vector<CVector2<double>>;

// A vector layer on a page large enough for the frames of the cases, with
// the default margins at 600 dpi (half gaps 23 across, 70 down).
struct TFrameDoc : TCommandDoc {
  TFrameDoc() : TCommandDoc(kLayerKindVector, 1200, 1600) {}

  CMangaVector& Add(std::unique_ptr<CMangaVectorBase> made) {
    // The typed pointer is taken before the move below, which leaves made empty; the object itself
    // stays at its address under the layer's ownership.
    auto* object = dynamic_cast<CMangaVector*>(made.get());
    int index = 0;
    EXPECT_NE(Layer().AppendObject(std::move(made), index), nullptr);
    // The frame is given the engine here so that the tests can check that a part cut from it
    // carries the same one.
    object->SetEngine(&engine);
    // The name holds the index the layer assigned, so "F0" on a new part shows which frame it was
    // copied from.
    object->SetName("F" + std::to_string(index));
    return *object;
  }
  CMangaVector& AddRectFrame(int x, int y, int w, int h, int lineWidth = 2) {
    std::unique_ptr<CMangaVectorBase> made = NewVectorObject();
    dynamic_cast<CMangaVector&>(*made).MakeRectFrame(x, y, w, h, lineWidth);
    return Add(std::move(made));
  }
  CMangaVector& AddPolygonFrame(const TPoints& points, int lineWidth = 2) {
    std::unique_ptr<CMangaVectorBase> made = NewVectorObject();
    dynamic_cast<CMangaVector&>(*made).MakeFrame(points, lineWidth);
    return Add(std::move(made));
  }
  bool ByLine(int ax, int ay, int bx, int by, bool noMargin = false) {
    return DivideFramesByLine(event, nullptr, ax, ay, bx, by, noMargin);
  }
  // Every object of the layer in list order, as "rect x y w h" or "poly (x,y) …".
  std::string Frames() {
    std::ostringstream out;
    // 17 significant digits are enough to tell any two doubles apart, so a cut point off by a
    // rounding error changes the text, while a whole value still prints as a plain integer such as
    // 986.
    out << std::setprecision(17);
    for (int i = 0; i < Layer().GetObjectCount(); ++i) {
      const CMangaVector& o = ObjectAt(i);
      if (i > 0) out << " | ";
      // The kind decides the form, so a comparison also checks whether a cut left a rectangular
      // frame or turned it into a polygonal one.
      if (o.prop.kind == kVectorKindRectFrame) {
        out << "rect " << o.bounds.x << " " << o.bounds.y << " " << o.bounds.width << " " << o.bounds.height;
      } else {
        out << "poly";
        // Points appear in stored order, which makes the starting corner and the winding part of
        // what is compared.
        for (const CVector2<double>& p : o.points) out << " (" << p.x << "," << p.y << ")";
      }
    }
    return out.str();
  }
  int Current() { return Layer().objects.objects.GetCurrentIndex(); }
  std::vector<int> Selected() {
    std::vector<int> out;
    for (int i = 0; i < Layer().GetObjectCount(); ++i) {
      if (Layer().IsObjectSelected(i)) out.push_back(i);
    }
    return out;
  }
};

// --- By a line ---

TEST(DivideFramesByLine, CutsOfTheRectangularFrame) {
  struct Case {
    const char* what;
    int ax, ay, bx, by;
    bool noMargin;
    const char* frames;
  };
  // The frame spans x 100 to 1100 and y 100 to 1500. A vertical cut at 500 ends the left part at
  // 500 - 23 = 477, width 377, and starts the right one at 523, width 577. The slanted line is at
  // y 620 on the left edge and 820 on the right; 70 up gives 550 and 750, 70 down gives 690 and
  // 890.
  const Case cases[] = {
      {"a vertical drag keeps the gap of twice the half gap", 500, 0, 500, 3000, false,
       "rect 100 100 377 1400 | rect 523 100 577 1400"},
      {"Ctrl cuts without margin", 500, 0, 500, 3000, true, "rect 100 100 400 1400 | rect 500 100 600 1400"},
      {"a horizontal drag in either direction", 1500, 800, 0, 800, false,
       "rect 100 100 1000 630 | rect 100 870 1000 630"},
      {"a slanted drag across the side edges: the cut points move by the half gap along them", 0, 600, 1500, 900,
       false, "poly (100,100) (1100,100) (1100,750) (100,550) | poly (1100,890) (1100,1500) (100,1500) (100,690)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFrameDoc doc;
    // The same frame is rebuilt for each case, so no cut starts from the result of another.
    doc.AddRectFrame(100, 100, 1000, 1400);
    ASSERT_TRUE(doc.ByLine(c.ax, c.ay, c.bx, c.by, c.noMargin));
    EXPECT_EQ(doc.Frames(), c.frames);
    EXPECT_EQ(doc.LastLabel(), "Div Frame");
    EXPECT_EQ(doc.Current(), 1) << "the new part is appended, current";
    EXPECT_EQ(doc.Selected(), std::vector<int>{1});
    EXPECT_EQ(doc.ObjectAt(1).prop.name, "F0") << "the part takes the frame's properties";
    EXPECT_EQ(doc.ObjectAt(1).prop.width, 2);
    // The part is a new object, so the engine pointer has to be carried over to it from the frame.
    EXPECT_EQ(doc.ObjectAt(1).GetEngine(), &doc.engine);
    EXPECT_GT(doc.ObjectAt(1).thumb32.GetWidth(), 0) << "its thumbnail is sized and drawn";
  }
}

TEST(DivideFramesByLine, ShallowCutsThroughTopOrBottomEdgesStayOnTheOutline) {
  // Before the fix the cut point on the top edge moved straight down by the
  // half gap, off the edge into the frame.
  TFrameDoc doc;
  doc.AddRectFrame(100, 100, 1000, 1400);
  // Cuts the top-right corner: enters the top edge at (700, 100), leaves the
  // right edge at (1100, 300).
  ASSERT_TRUE(doc.ByLine(500, 0, 1300, 400));
  // Stops the test here if the count is wrong, since the loop below reads objects 0 and 1.
  ASSERT_EQ(doc.Layer().GetObjectCount(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Checks the old corners as well as the new cut points: each must have a coordinate exactly on
    // one of the frame's four sides. The expected points follow from y = (x - 500) / 2 shifted by
    // 70: downwards it meets the top edge at x = 560 and the right edge at y = 370, upwards at x =
    // 840 and y = 230.
    for (const CVector2<double>& p : doc.ObjectAt(i).points) {
      const bool onOutline = p.x == 100 || p.x == 1100 || p.y == 100 || p.y == 1500;
      EXPECT_TRUE(onOutline) << p.x << ", " << p.y;
    }
  }
  // Both parts' cut edges run parallel to the line (slope 1/2), 70 apart vertically.
  EXPECT_EQ(doc.Frames(),
            "poly (100,100) (560,100) (1100,370) (1100,1500) (100,1500) | poly (840,100) (1100,100) (1100,230)");
}

TEST(DivideFramesByLine, SlantedEdgeOfAPolygonalFrame) {
  // A trapezoid whose right edge leans: the cut points sit on the line
  // displaced by the half gap, so the gap is even along the whole cut.
  TFrameDoc doc;
  // The right edge moves 200 across over 1000 down, so x = 900 + (y - 100) / 5. At y = 600 - 70 =
  // 530 that is 986, and at 670 it is 1014; moving the cut point straight down without following
  // the edge would leave x at 1000.
  doc.AddPolygonFrame({{100, 100}, {900, 100}, {1100, 1100}, {100, 1100}});
  ASSERT_TRUE(doc.ByLine(0, 600, 1200, 600));
  EXPECT_EQ(doc.Frames(),
            "poly (100,100) (900,100) (986,530) (100,530) | poly (1014,670) (1100,1100) (100,1100) (100,670)");
}

TEST(DivideFramesByLine, CutsThatDivideNothing) {
  struct Case {
    const char* what;
    TPoints polygon;  // empty: the rectangular frame (100, 100, 1000, 1400)
    int ax, ay, bx, by;
  };
  // A notch from the top, between x 500 and 700 and down to y 800. The line at y = 500 therefore
  // meets the outline at x = 100, 500, 700 and 1100.
  const TPoints concave{{100, 100}, {500, 100}, {500, 800}, {700, 800}, {700, 100}, {1100, 100},
                        {1100, 1500}, {100, 1500}};
  // The first case shows that the dragged segment counts and not the endless line through it. The
  // diagonal passes through the corner (100, 100), shared by two edges, and leaves at (1100,
  // 1100). At x = 120 the left part would end at 97, outside the frame; at y = 1440 the lower part
  // would start at 1510, below the bottom edge at 1500.
  const Case cases[] = {
      {"a drag that starts inside the frame crosses it once", {}, 500, 500, 500, 3000},
      {"a line through a corner crosses four edges", {}, 0, 0, 1200, 1200},
      {"a concave frame crossed four times", concave, 0, 500, 1500, 500},
      {"a zero-length drag", {}, 500, 500, 500, 500},
      {"a vertical cut nearer the left edge than the half gap and the band", {}, 120, 0, 120, 3000},
      {"on the left edge itself", {}, 100, 0, 100, 3000},
      {"nearer the bottom edge than the half gap and the band", {}, 0, 1440, 1500, 1440},
      {"a slanted cut that leaves a sliver below the half gap", {}, 0, 1450, 1500, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFrameDoc doc;
    if (c.polygon.empty()) {
      doc.AddRectFrame(100, 100, 1000, 1400);
    } else {
      doc.AddPolygonFrame(c.polygon);
    }
    // Taken as text before the call, so the same comparison serves both the rectangular and the
    // concave frame.
    const std::string before = doc.Frames();
    EXPECT_FALSE(doc.ByLine(c.ax, c.ay, c.bx, c.by));
    EXPECT_EQ(doc.Frames(), before);
    EXPECT_EQ(doc.undo.GetCount(), 0) << "nothing recorded";
  }
}

TEST(DivideFramesByLine, OneDragAcrossTwoFramesIsOneUndoStep) {
  TFrameDoc doc;
  doc.AddRectFrame(100, 100, 400, 600);
  doc.AddRectFrame(600, 100, 400, 600);
  doc.AddRectFrame(600, 900, 400, 600);  // not reached by the line
  const std::string before = doc.Frames();
  // Both upper frames span y 100 to 700, so the cut at 400 leaves 100 to 330 and 470 to 700, 230
  // pixels each. The third starts at 900.
  ASSERT_TRUE(doc.ByLine(0, 400, 1200, 400));
  // The cut frames keep their places with the upper halves, and the new lower halves follow at the
  // end in the order of their frames.
  EXPECT_EQ(doc.Frames(), "rect 100 100 400 230 | rect 600 100 400 230 | rect 600 900 400 600 | "
                          "rect 100 470 400 230 | rect 600 470 400 230");
  EXPECT_EQ(doc.undo.GetCount(), 1);
  EXPECT_EQ(doc.Current(), 4) << "the last part made";
  EXPECT_EQ(doc.Selected(), std::vector<int>{4});
  // A single undo must shrink the list from five to three and also give both cut frames their full
  // height back.
  doc.Undo();
  EXPECT_EQ(doc.Frames(), before);
}

TEST(DivideFramesByLine, RefusedOnLayersItMayNotChange) {
  struct Case {
    const char* what;
    std::int8_t kind;
    bool hidden, locked, busy;
  };
  const Case cases[] = {{"a raster layer", kLayerKind32, false, false, false},
                        {"a hidden layer", kLayerKindVector, true, false, false},
                        {"a locked layer", kLayerKindVector, false, true, false},
                        {"a busy engine", kLayerKindVector, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFrameDoc doc;
    doc.AddRectFrame(100, 100, 1000, 1400);
    // The kind is switched only after the frame has been added, so the layer still holds a frame
    // that these calls would divide on a vector layer.
    doc.Layer().kind = c.kind;
    doc.Layer().prop.visible = !c.hidden;
    doc.Layer().prop.locked = c.locked;
    SetEngineBusy(c.busy);
    // The three ways of dividing are tried under the same condition, as they have to share the
    // same refusals. The line and the point used here do divide this frame in other tests.
    EXPECT_FALSE(doc.ByLine(500, 0, 500, 3000));
    EXPECT_FALSE(DivideFrameAtPoint(doc.event, nullptr, 500, 700, true));
    EXPECT_FALSE(DivideFrameGrid(doc.event, nullptr, 500, 700, 2, 2, 1, 1, 1));
    // The flag outlives the document; left set, it would make the following cases and tests refuse
    // too.
    SetEngineBusy(false);
    // Put back before the frames are read, so the document is a vector layer again when it is
    // checked.
    doc.Layer().kind = kLayerKindVector;
    EXPECT_EQ(doc.Frames(), "rect 100 100 1000 1400");
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
}

TEST(DivideFramesByLine, AFullLayerKeepsTheFrameWhole) {
  TFrameDoc doc;
  doc.AddRectFrame(100, 100, 1000, 1400);
  while (doc.Layer().GetObjectCount() < kMaxLayerObjects) doc.AddRectFrame(5000, 5000, 10, 10);
  // The filler frames lie off the page, away from the line. A cut needs a free place for its
  // second part, so the limit must be checked before the first part is made smaller.
  EXPECT_FALSE(doc.ByLine(500, 0, 500, 3000));
  EXPECT_EQ(doc.ObjectAt(0).bounds, NRECT(100, 100, 1000, 1400)) << "no half-cut frame without its other part";
  EXPECT_EQ(doc.undo.GetCount(), 0);
  // Splitting at a point also adds an object and meets the same limit; it must refuse before it
  // opens an undo step.
  EXPECT_FALSE(DivideFrameAtPoint(doc.event, nullptr, 500, 700, true));
  EXPECT_EQ(doc.undo.GetCount(), 0) << "no empty undo step at the limit";
}

// --- At a point ---

TEST(DivideFrameAtPoint, RowsAndColumns) {
  struct Case {
    const char* what;
    int unit, marginX, marginY;
    int x, y;
    bool rows;
    const char* frames;  // the new part first: it stands before the frame
  };
  // Unit 0 takes the margins as millimetres: 6 mm at 600 dpi is 141.7 pixels, half of it 70 after
  // rounding down, so a split at 700 leaves 100 to 630 and 770 to 1500. Unit 1 takes pixels: a
  // margin of 7 puts 3 below the split and 4 above, so the lower part starts at 703 and the upper
  // one ends at 696.
  const Case cases[] = {
      {"rows at the default margins", 0, 2, 6, 500, 700, true, "rect 100 770 1000 730 | rect 100 100 1000 530"},
      {"columns at the default margins", 0, 2, 6, 500, 700, false, "rect 523 100 577 1400 | rect 100 100 377 1400"},
      {"an odd pixel margin takes its odd pixel from the upper part", 1, 2, 7, 500, 700, true,
       "rect 100 703 1000 797 | rect 100 100 1000 596"},
      {"and from the left part across", 1, 5, 6, 500, 700, false, "rect 502 100 598 1400 | rect 100 100 397 1400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFrameDoc doc;
    // The margins are read from the view settings when the frame is divided, so they have to be
    // set before the call.
    doc.system.view.frameMarginUnit = c.unit;
    doc.system.view.frameMarginX = c.marginX;
    doc.system.view.frameMarginY = c.marginY;
    doc.AddRectFrame(100, 100, 1000, 1400);
    ASSERT_TRUE(DivideFrameAtPoint(doc.event, nullptr, c.x, c.y, c.rows));
    EXPECT_EQ(doc.Frames(), c.frames);
    // The new part takes the frame's index and pushes the frame to 1, unlike a cut by a line,
    // which appends its part at the end.
    EXPECT_EQ(doc.Current(), 0);
    EXPECT_EQ(doc.Selected(), std::vector<int>{0});
    EXPECT_EQ(doc.LastLabel(), "Div Frame");
    EXPECT_EQ(doc.ObjectAt(0).prop.name, "F0") << "the new part is a copy of the frame";
    // Undo has to remove the inserted part and also restore the frame's size, since both were
    // changed by the split.
    doc.Undo();
    EXPECT_EQ(doc.Frames(), "rect 100 100 1000 1400");
  }
}

TEST(DivideFrameAtPoint, TheFrameKeepsItsPlaceAmongOthers) {
  TFrameDoc doc;
  doc.AddRectFrame(0, 0, 50, 50);
  doc.AddRectFrame(100, 100, 1000, 1400);
  doc.AddRectFrame(0, 1550, 50, 50);
  // The point lies only in the middle frame, index 1. Its new part goes in at 1, the frame moves
  // to 2 and the last frame to 3, so the order among the others is unchanged.
  ASSERT_TRUE(DivideFrameAtPoint(doc.event, nullptr, 500, 700, true));
  EXPECT_EQ(doc.Frames(),
            "rect 0 0 50 50 | rect 100 770 1000 730 | rect 100 100 1000 530 | rect 0 1550 50 50");
  EXPECT_EQ(doc.Current(), 1);
}

TEST(DivideFrameAtPoint, RefusedSplits) {
  struct Case {
    const char* what;
    int x, y;
    bool rows;
  };
  // Half gap 70 and twice the line width 4: a part needs 75 pixels.
  const Case cases[] = {{"no frame under the point", 50, 50, true},
                        {"on the frame's bottom edge (excluded)", 500, 1500, true},
                        {"one pixel too near the top", 500, 174, true},
                        {"one pixel too near the bottom", 500, 1426, true},
                        {"too near the left edge", 127, 700, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFrameDoc doc;
    doc.AddRectFrame(100, 100, 1000, 1400);
    // This triangle contains the point (50, 50) of the first case, so the refusal there also shows
    // that a polygonal frame under the point does not count.
    doc.AddPolygonFrame({{0, 0}, {1200, 0}, {1200, 1600}});  // polygonal frames are not split
    EXPECT_FALSE(DivideFrameAtPoint(doc.event, nullptr, c.x, c.y, c.rows));
    EXPECT_EQ(doc.Layer().GetObjectCount(), 2);
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  TFrameDoc doc;
  doc.AddRectFrame(100, 100, 1000, 1400);
  // At 175 the upper part is 175 - 70 - 100 = 5 pixels high, just more than twice the line width
  // of 2. At 174 it would be 4 and is refused above.
  EXPECT_TRUE(DivideFrameAtPoint(doc.event, nullptr, 500, 175, true)) << "the nearest split that fits";
}

TEST(DivideFrameAtPoint, SettingsOutOfRangeGiveNoNegativeGap) {
  TFrameDoc doc;
  doc.system.view.frameMarginUnit = 1;
  doc.system.view.frameMarginX = -40;
  // Far larger than the frame, so no part could fit beside the gap. The refused split by rows runs
  // first and leaves the frame whole for the split by columns.
  doc.system.view.frameMarginY = 2000000000;
  doc.AddRectFrame(100, 100, 1000, 1400);
  EXPECT_FALSE(DivideFrameAtPoint(doc.event, nullptr, 500, 700, true)) << "a gap wider than the frame";
  // The margin of -40 is taken as 0, so the parts meet at x = 500 without a gap; used as it is, it
  // would make them overlap.
  ASSERT_TRUE(DivideFrameAtPoint(doc.event, nullptr, 500, 700, false));
  EXPECT_EQ(doc.Frames(), "rect 500 100 600 1400 | rect 100 100 400 1400") << "a negative margin counts as 0";
}

// --- Into a grid ---

TEST(DivideFrameGrid, CellsInReverseOrderOfMaking) {
  TFrameDoc doc;
  doc.AddRectFrame(0, 0, 50, 50);
  doc.AddRectFrame(100, 100, 1000, 900);
  // Two rows and three columns with 10 pixel margins. The width is (1000 - 2 * 10) / 3 = 326
  // rounded down, the height (900 - 10) / 2 = 445. Columns start at 100, 436 and 772; the last one
  // ends at 1098, so the 2 pixels left over by the division stay unused at the right.
  ASSERT_TRUE(DivideFrameGrid(doc.event, nullptr, 500, 500, 2, 3, 10, 10, 1));
  EXPECT_EQ(doc.Frames(),
            "rect 0 0 50 50 | rect 772 555 326 445 | rect 436 555 326 445 | rect 100 555 326 445 | "
            "rect 772 100 326 445 | rect 436 100 326 445 | rect 100 100 326 445");
  // Later cells are inserted in front of earlier ones at the frame's index, so the last cell,
  // bottom right, ends at 1 and the top left one at 6.
  EXPECT_EQ(doc.Current(), 1) << "the last cell made";
  EXPECT_EQ(doc.Selected(), std::vector<int>{1});
  EXPECT_EQ(doc.undo.GetCount(), 1);
  doc.Undo();
  EXPECT_EQ(doc.Frames(), "rect 0 0 50 50 | rect 100 100 1000 900");
}

TEST(DivideFrameGrid, MarginsInMillimetresAndTheSingleCell) {
  TFrameDoc doc;
  doc.AddRectFrame(100, 100, 1000, 900, 3);
  // 3 mm at 600 dpi: 70 pixels between the cells.
  ASSERT_TRUE(DivideFrameGrid(doc.event, nullptr, 500, 500, 1, 2, 3, 3, 0));
  // Each cell is (1000 - 70) / 2 = 465 wide, and the second starts at 100 + 465 + 70 = 635.
  EXPECT_EQ(doc.Frames(), "rect 635 100 465 900 | rect 100 100 465 900");
  // The cell at index 0 is the new one, so this checks that the line width of 3 was passed on to
  // it.
  EXPECT_EQ(doc.ObjectAt(0).prop.width, 3);

  TFrameDoc one;
  CMangaVector& frame = one.AddRectFrame(100, 100, 1000, 900, 3);
  // Changed after the frame was made with 3, so a single-cell grid that did not carry over the
  // present width would show up below.
  frame.prop.width = 9;
  ASSERT_TRUE(DivideFrameGrid(one.event, nullptr, 500, 500, 1, 1, 3, 3, 0));
  EXPECT_EQ(one.Frames(), "rect 100 100 1000 900");
  EXPECT_EQ(frame.prop.width, 9);
  EXPECT_EQ(one.undo.GetCount(), 1) << "one cell still records its step";
}

TEST(DivideFrameGrid, RefusedGrids) {
  struct Case {
    const char* what;
    int rows, columns, marginX, marginY, unit;
  };
  // The point (500, 500) lies in the frame in each case, so the refusal comes from the grid's own
  // numbers. 1001 columns in 1000 pixels leave less than one pixel each; three columns with
  // margins of 500 lose 2 * 500 = 1000, the whole width. Two margins of 2000000000 make
  // 4000000000, more than a signed 32-bit number can hold, so the sum needs a wider type or an
  // earlier check.
  const Case cases[] = {{"no rows", 0, 2, 10, 10, 1},
                        {"no columns", 2, 0, 10, 10, 1},
                        {"cells narrower than a pixel", 1, 1001, 0, 0, 1},
                        {"margins eat the width", 1, 3, 500, 0, 1},
                        {"a negative margin", 2, 2, -10, 10, 1},
                        {"an unknown unit", 2, 2, 10, 10, 2},
                        {"margins that would overflow 32 bits", 1, 3, 2000000000, 0, 1},
                        {"more cells than the layer holds", 40, 40, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFrameDoc doc;
    doc.AddRectFrame(100, 100, 1000, 900);
    EXPECT_FALSE(DivideFrameGrid(doc.event, nullptr, 500, 500, c.rows, c.columns, c.marginX, c.marginY, c.unit));
    // A refused grid must leave the frame at its full size, so the numbers have to be checked
    // before the first cell is made.
    EXPECT_EQ(doc.Frames(), "rect 100 100 1000 900");
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
}

}  // namespace
}  // namespace tesk::testing_commands
