// The shape commands: pixels per depth, the selection and alpha protection,
// one undo step with its label, the refusals, and the vector objects they add.
#include "commands/ShapeFill.h"

#include "core/MathUtil.h"
#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "image/CImageTile.h"

#include "tests/commands/CommandFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesk::testing_commands {
namespace {

// Runs the shape commands on small documents and reads back what they leave: painted pixels on
// raster layers, objects on vector layers, and the undo record in both. Raster results are
// measured with PaintedBounds, CountPainted and Dump, and most cases build a fresh document so
// that counts start at zero. The polygon, line and frame commands take their point list by
// reference and empty it, so a list has to be built again for each call. A busy engine is the
// exception: there the list stays as it was.
constexpr std::uint32_t kRed = 0xFFFF0000u;

// The corners run around the edge and the first is not repeated at the end. Tests that need a
// closed list append the first corner themselves.
std::vector<CVector2<double>> Square(double x, double y, double side) {
  return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// A five-pointed star drawn in one stroke around (cx, cy).
std::vector<CVector2<double>> Star(double cx, double cy, double r) {
  std::vector<CVector2<double>> points;
  // Each step turns by 4/5 of pi, which is 144 degrees, so the outline skips a corner each time,
  // crosses itself and goes round the centre twice. The first point is straight above the centre:
  // Star(100, 50, 40) starts at (100, 10).
  for (int i = 0; i < 5; ++i) {
    const double a = -kPi / 2 + i * 4 * kPi / 5;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

TEST(ShapeFillRect, UnrotatedRectangleFillsWholePixelsFromEitherSide) {
  struct TCase {
    double x, width;
    bool aa;
    const char* why;
  };
  // The third case covers the same span as the first, since 16.6 - 5.9 = 10.7. A negative width
  // therefore has to be turned round before anything is truncated.
  const TCase cases[] = {
      {10.7, 5.9, false, "left to right"},
      {10.7, 5.9, true, "the anti-alias switch leaves hard edges"},
      {16.6, -5.9, false, "dragged right to left: the same pixels"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    TCommandDoc doc;
    doc.control.fillAA = c.aa;
    FillShapeRect(doc.event, nullptr, c.x, 20.2, c.width, 3.9, c.width, 3.9, kRed, 255);
    // Origin and size are truncated separately: 10.7 gives column 10 and 5.9 gives width 5.
    // Truncating the right edge instead (16.6 to 16) would give width 6. The height 3.9 becomes 3
    // in the same way, hence 5 x 3 = 15 pixels.
    EXPECT_EQ(PaintedBounds(doc.Layer()), NRECT(10, 20, 5, 3));
    EXPECT_EQ(CountPainted(doc.Layer()), 15);
    EXPECT_EQ(doc.Layer().pixels32.GetPixel(12, 21), kRed);
    EXPECT_EQ(doc.undo.GetCount(), 1);
    EXPECT_EQ(doc.LastLabel(), "Fill (Rect)");
    doc.Undo();
    EXPECT_EQ(CountPainted(doc.Layer()), 0);
    EXPECT_FALSE(doc.Layer().pixels32.HasAnyTile());  // no empty tile left behind
  }
}

TEST(ShapeFillRect, EveryDepthTakesTheColourAsItStoresIt) {
  struct TCase {
    std::int8_t kind;
    std::uint32_t expected;  // at an inner pixel
  };
  // Opaque black keeps its full ARGB value on a 32-bit layer, becomes 255 on an 8-bit one and 1 on
  // a 1-bit one.
  const TCase cases[] = {{kLayerKind32, 0xFF000000u}, {kLayerKind8, 255}, {kLayerKind1, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.kind);
    TCommandDoc doc(c.kind);
    const std::vector<std::uint32_t> before = Dump(doc.Layer());
    FillShapeRect(doc.event, nullptr, 5, 5, 20, 10, 20, 10, 0xFF000000u, 255);
    // Dump lists the pixels row by row, so this index is pixel (10, 10), well inside the
    // rectangle.
    EXPECT_EQ(Dump(doc.Layer())[10 * TCommandDoc::kWidth + 10], c.expected);
    EXPECT_EQ(PaintedBounds(doc.Layer()), NRECT(5, 5, 20, 10));
    doc.Undo();
    EXPECT_EQ(Dump(doc.Layer()), before);
  }
}

TEST(ShapeFillRect, RectanglePastTheCanvasIsClipped) {
  TCommandDoc doc;
  FillShapeRect(doc.event, nullptr, -50, -40, 80, 60, 80, 60, kRed, 255);
  // Only the part on the canvas remains: -50 + 80 = 30 columns and -40 + 60 = 20 rows.
  EXPECT_EQ(PaintedBounds(doc.Layer()), NRECT(0, 0, 30, 20));
  // A size of 1e12 does not fit a 32-bit int, so it has to be limited while it is still a double.
  // The far corner pixel (199, 99) shows that the limit is the canvas edge.
  FillShapeRect(doc.event, nullptr, 190, 90, 1e12, 1e12, 1e12, 1e12, kRed, 255);
  EXPECT_TRUE(IsPainted(doc.Layer(), 199, 99));
  EXPECT_EQ(doc.undo.GetCount(), 2);
}

TEST(ShapeFillRect, AntiAliasedShapeRecordsOnlyTheTilesItCovers) {
  // Rows of the scan without a span must not touch column 0: the mask's
  // tiles, the undo record and the blend stay on the shape's own tile.
  TCommandDoc doc(kLayerKind32, 400, 100);
  // The ellipse spans columns 300 to 360, inside the tile that covers 256 to 383. A canvas 400
  // wide leaves two whole tiles to its left, where a stray write would show.
  doc.control.fillAA = true;
  FillShapeEllipse(doc.event, nullptr, 300, 10, 60, 40, 60, 40, kRed, 255);
  const TUndoData* record = doc.undo.PeekUndo();
  ASSERT_NE(record, nullptr);
  EXPECT_GE(record->rect.x, 256);
  EXPECT_EQ(doc.Layer().pixels32.GetTile(0, 0), nullptr);
  // This is the centre of the ellipse, (300 + 30, 10 + 20), and proves that the shape was drawn at
  // all.
  EXPECT_NE(doc.Layer().pixels32.GetPixel(330, 30), 0u);
}

TEST(ShapeFillRect, SelectionLimitsTheFillAndItsUndoRecord) {
  TCommandDoc doc;
  // The selection lies wholly inside the rectangle, so the painted bounds must equal the selection
  // and not the drag.
  doc.Select(12, 21, 2, 1);
  FillShapeRect(doc.event, nullptr, 10, 20, 6, 4, 6, 4, kRed, 255);
  EXPECT_EQ(PaintedBounds(doc.Layer()), NRECT(12, 21, 2, 1));
  const TUndoData* record = doc.undo.PeekUndo();
  ASSERT_NE(record, nullptr);
  // The record may cover the whole first tile but nothing beyond it. The canvas is 200 wide, so a
  // record of the full canvas would fail here.
  EXPECT_TRUE(NRECT(0, 0, 128, 128).ContainsRect(record->rect));
}

TEST(ShapeFillRect, ProtectedAlphaKeepsEveryAlphaByte) {
  TCommandDoc doc;
  doc.Layer().prop.protectAlpha = true;
  // Three alpha values are covered: half transparent, opaque, and untouched with alpha 0. Only the
  // colour bytes may change, so the first pixel ends as 0x80FF0000 and the opaque one as exactly
  // kRed.
  doc.Layer().pixels32.SetPixel(11, 11, 0x80102030u);
  doc.Layer().pixels32.SetPixel(12, 11, 0xFF102030u);
  FillShapeRect(doc.event, nullptr, 10, 10, 5, 5, 5, 5, kRed, 255);
  EXPECT_EQ(doc.Layer().pixels32.GetPixel(11, 11) >> 24, 0x80u);
  EXPECT_EQ(doc.Layer().pixels32.GetPixel(12, 11), kRed);
  EXPECT_EQ(doc.Layer().pixels32.GetPixel(13, 11) >> 24, 0u);  // transparent stays invisible
  EXPECT_EQ(doc.Layer().pixels32.GetPixel(11, 11) & 0xFFFFFFu, 0xFF0000u);
}

TEST(ShapeFillRect, TurnedViewFillsTheViewSizedRectangleAboutTheCentre) {
  TCommandDoc doc;
  doc.view.GetInfo().angle = kPi / 2;
  // A 40 x 10 view rectangle turned by a right angle stands 10 wide and 40 high.
  FillShapeRect(doc.event, nullptr, 40, 30, 10, 40, 40, 10, kRed, 255);
  const NRECT painted = PaintedBounds(doc.Layer());
  // One pixel of tolerance is left on each side because turned edges need not fall on whole
  // pixels.
  EXPECT_NEAR(painted.width, 10, 1);
  EXPECT_NEAR(painted.height, 40, 1);
  // The drag box starts at 40 and is 10 wide, so its centre is 45, and turning about the centre
  // must keep it there.
  EXPECT_NEAR(painted.x + painted.width / 2.0, 45.0, 1.0);
}

TEST(ShapeFillCommands, EachRecordsOneStepWithItsLabelPerLayerKind) {
  struct TCase {
    const char* fill;
    const char* add;
    void (*run)(CMangaEvent&);
  };
  // The lambdas capture nothing, which lets them convert to plain function pointers. Each runs
  // twice, once on a raster and once on a vector layer, so those with points build their list
  // inside the lambda.
  const TCase cases[] = {
      {"Fill (Rect)", "Add (Rect)",
       [](CMangaEvent& e) { FillShapeRect(e, nullptr, 10, 10, 30, 20, 30, 20, kRed, 255); }},
      {"Fill (Ellipse)", "Add (Ellipse)",
       [](CMangaEvent& e) { FillShapeEllipse(e, nullptr, 10, 10, 30, 20, 30, 20, kRed, 255); }},
      {"Fill (RectFrame)", "Add (RectFrame)",
       [](CMangaEvent& e) { FillShapeRectFrame(e, nullptr, 10, 10, 30, 20, 30, 20, kRed, 255); }},
      {"Fill (Polygon)", "Add (Polygon)",
       [](CMangaEvent& e) {
         std::vector<CVector2<double>> p = Square(10, 10, 30);
         FillShapePolygon(e, nullptr, p, kRed, 255);
       }},
      {"Fill (Line)", "Add (Line)",
       [](CMangaEvent& e) {
         std::vector<CVector2<double>> p{{10, 10}, {60, 40}};
         FillShapeLine(e, nullptr, p, kRed, 255);
       }},
      {"Fill (Frame)", "Add (Frame)",
       [](CMangaEvent& e) {
         std::vector<CVector2<double>> p = Square(10, 10, 40);
         FillShapeFrame(e, nullptr, p, kRed, 255);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fill);
    TCommandDoc raster;
    c.run(raster.event);
    EXPECT_EQ(raster.undo.GetCount(), 1);
    EXPECT_EQ(raster.LastLabel(), c.fill);
    // Only the presence of pixels is checked, because one table serves both outlines and filled
    // areas.
    EXPECT_GT(CountPainted(raster.Layer()), 0);
    // The same call on a vector layer adds an object instead of painting, and the label changes
    // from Fill to Add.
    TCommandDoc vector(kLayerKindVector);
    c.run(vector.event);
    EXPECT_EQ(vector.undo.GetCount(), 1);
    EXPECT_EQ(vector.LastLabel(), c.add);
    EXPECT_EQ(vector.Layer().GetObjectCount(), 1);
  }
}

TEST(ShapeFillCommands, BusyHiddenAndLockedLayersRecordNothing) {
  {
    SCOPED_TRACE("busy: nothing drawn, the clicked points kept");
    TCommandDoc doc;
    // The guard keeps the engine busy until the end of this block. The block has to close before
    // the loop below, whose refusals must come from the layer alone.
    const CEngineBusyGuard busy;
    FillShapeRect(doc.event, nullptr, 10, 10, 30, 20, 30, 20, kRed, 255);
    std::vector<CVector2<double>> points = Square(10, 10, 30);
    FillShapePolygon(doc.event, nullptr, points, kRed, 255);
    // The busy check comes before the list is taken, so all four points survive. A hidden or
    // locked layer refuses later, after the list has been emptied.
    EXPECT_EQ(points.size(), 4u);
    EXPECT_EQ(CountPainted(doc.Layer()), 0);
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
  // One assignment serves both rounds: with true it sets the locked flag, with false it clears the
  // visible flag.
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "hidden");
    TCommandDoc doc;
    (locked ? doc.Layer().prop.locked : doc.Layer().prop.visible) = locked;
    FillShapeRect(doc.event, nullptr, 10, 10, 30, 20, 30, 20, kRed, 255);
    std::vector<CVector2<double>> points = Square(10, 10, 30);
    FillShapeFrame(doc.event, nullptr, points, kRed, 255);
    EXPECT_TRUE(points.empty());  // consumed all the same
    EXPECT_EQ(CountPainted(doc.Layer()), 0);
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
}

TEST(ShapeFillPolygon, ClosingPointAndFillRules) {
  {
    SCOPED_TRACE("a fifth point repeating the first draws the quadrilateral");
    TCommandDoc withClose, without;
    std::vector<CVector2<double>> a = Square(10, 10, 30);
    // Appending an element of the vector to itself is allowed by the standard, even when the
    // storage has to grow.
    a.push_back(a.front());
    std::vector<CVector2<double>> b = Square(10, 10, 30);
    FillShapePolygon(withClose.event, nullptr, a, kRed, 255);
    FillShapePolygon(without.event, nullptr, b, kRed, 255);
    EXPECT_EQ(Dump(withClose.Layer()), Dump(without.Layer()));
    EXPECT_TRUE(a.empty());
  }
  for (bool oddEven : {false, true}) {
    SCOPED_TRACE(oddEven ? "even-odd leaves the star's centre empty" : "non-zero fills the star's centre");
    TCommandDoc doc;
    doc.control.fillOddEven = oddEven;
    std::vector<CVector2<double>> star = Star(100, 50, 40);
    FillShapePolygon(doc.event, nullptr, star, kRed, 255);
    // The outline winds twice round the centre. Two is even, so the even-odd rule leaves the
    // centre out, and it is not zero, so the other rule fills it.
    EXPECT_EQ(doc.Layer().pixels32.GetPixel(100, 50) != 0, !oddEven);
    // The tip is at (100, 10). Five pixels below it the outline winds only once, so both rules
    // fill this pixel.
    EXPECT_NE(doc.Layer().pixels32.GetPixel(100, 15), 0u);  // a point of the star
  }
  {
    SCOPED_TRACE("fewer than three points: nothing, and the list emptied");
    TCommandDoc doc;
    std::vector<CVector2<double>> two{{1, 1}, {50, 50}};
    FillShapePolygon(doc.event, nullptr, two, kRed, 255);
    EXPECT_TRUE(two.empty());
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
}

TEST(ShapeFillPolygon, ManyTeethAreFilledWhole) {
  // 200 teeth: 400 crossings on one row, past the 255 that used to stop the fill half way.
  TCommandDoc doc(kLayerKind8, 1000, 100);
  std::vector<CVector2<double>> comb;
  // Each round adds a top at y = 10 and a valley at y = 90. On row 50 the slanted edges are half
  // way, so the first gap runs from x = 1.25 to 3.75 and the next filled piece from 3.75 to 6.25.
  for (int i = 0; i < 200; ++i) {
    comb.push_back({i * 5.0, 10.0});
    comb.push_back({i * 5.0 + 2.5, 90.0});
  }
  // The outline goes down the right side and back along y = 95, which joins the teeth by a solid
  // strip below the valleys.
  comb.push_back({1000.0, 10.0});
  comb.push_back({1000.0, 95.0});
  comb.push_back({0.0, 95.0});
  FillShapePolygon(doc.event, nullptr, comb, 0xFF000000u, 255);
  EXPECT_NE(doc.Layer().pixels8.GetPixel(5, 50), 0);
  // The last teeth matter most: a scan that ran out of room for crossings would leave the right
  // end of the row empty.
  EXPECT_NE(doc.Layer().pixels8.GetPixel(995, 50), 0);
  EXPECT_EQ(doc.Layer().pixels8.GetPixel(2, 50), 0);  // between two teeth
  EXPECT_NE(doc.Layer().pixels8.GetPixel(500, 92), 0);
}

TEST(ShapeFillVector, ObjectsCountTheirNamesAcrossKindsAndCarryTheOptions) {
  TCommandDoc doc(kLayerKindVector);
  doc.control.fillAA = true;
  doc.control.fillRound = true;
  doc.control.fillRoundRate = 0.5;
  FillShapeRect(doc.event, nullptr, 10, 10, 30, 20, 30, 20, kRed, 200);
  // The drag runs from 50 back to 30, so the stored frame has to start at 30.
  FillShapeEllipse(doc.event, nullptr, 50, 10, -20, 20, 20, 20, kRed, 255);
  FillShapeRect(doc.event, nullptr, 10, 40, 30, 20, 30, 20, kRed, 255);
  ASSERT_EQ(doc.Layer().GetObjectCount(), 3);
  // The number runs on through the whole layer and not per kind, so the second rectangle is 3. The
  // texts come from the message table, which keeps the test independent of their wording.
  const std::string names[] = {"1 " + GetUiMessage(35), "2 " + GetUiMessage(37), "3 " + GetUiMessage(35)};
  const std::int8_t kinds[] = {kVectorKindRectangle, kVectorKindEllipse, kVectorKindRectangle};
  for (int i = 0; i < 3; ++i) {
    const TMangaVectorProp& prop = doc.ObjectAt(i).GetProp();
    EXPECT_EQ(prop.name, names[i]);
    EXPECT_EQ(prop.kind, kinds[i]);
    EXPECT_EQ(prop.color, kRed);
    EXPECT_TRUE(prop.aa);
  }
  const CMangaVector& rect = doc.ObjectAt(0);
  // Only the first rectangle was given 200, so this value cannot come from the other calls.
  EXPECT_EQ(rect.GetProp().alpha, 200);
  EXPECT_TRUE(rect.GetProp().round);
  EXPECT_DOUBLE_EQ(rect.GetProp().roundRate, 0.5);
  EXPECT_EQ(rect.GetBoundingFrame().x, 10);
  EXPECT_EQ(doc.ObjectAt(1).GetBoundingFrame().x, 30);  // the negative width turned round
  EXPECT_EQ(doc.Layer().vectorCount, 3);
  EXPECT_EQ(doc.undo.GetCount(), 3);
}

TEST(ShapeFillVector, ZeroAreaAndFullLayers) {
  {
    TCommandDoc doc(kLayerKindVector);
    // With no width or no height there is no area to fill, so neither an object nor an undo step
    // may appear.
    FillShapeRect(doc.event, nullptr, 10, 10, 0, 20, 0, 20, kRed, 255);
    FillShapeEllipse(doc.event, nullptr, 10, 10, 20, 0, 20, 0, kRed, 255);
    EXPECT_EQ(doc.Layer().GetObjectCount(), 0);
    EXPECT_EQ(doc.undo.GetCount(), 0);
    FillShapeRectFrame(doc.event, nullptr, 10, 10, 0, 20, 0, 20, kRed, 255);
    EXPECT_EQ(doc.Layer().GetObjectCount(), 1);  // a zero-width frame is still added
  }
  {
    TCommandDoc doc(kLayerKindVector);
    // The layer is filled directly and not through the commands, so the undo list stays empty and
    // the count below belongs to the refused rectangle alone.
    for (int i = 0; i < kMaxLayerObjects; ++i) {
      int index = 0;
      ASSERT_NE(doc.Layer().AppendObject(std::make_unique<CMangaVector>(), index), nullptr);
    }
    FillShapeRect(doc.event, nullptr, 10, 10, 30, 20, 30, 20, kRed, 255);
    EXPECT_EQ(doc.Layer().GetObjectCount(), kMaxLayerObjects);
    EXPECT_EQ(doc.undo.GetCount(), 0);
  }
}

TEST(ShapeFillVector, PointShapesKeepTheirOptions) {
  TCommandDoc doc(kLayerKindVector);
  // The options are set before the calls because each object takes its own values from the control
  // when it is added.
  doc.control.fillOddEven = true;
  doc.control.fillWidth = 7.0;
  std::vector<CVector2<double>> polygon = Square(10, 10, 30);
  polygon.push_back(polygon.front());
  FillShapePolygon(doc.event, nullptr, polygon, kRed, 255);
  std::vector<CVector2<double>> line{{10, 10}, {60, 40}, {80, 10}};
  FillShapeLine(doc.event, nullptr, line, kRed, 255);
  std::vector<CVector2<double>> frame = Square(10, 10, 40);
  FillShapeFrame(doc.event, nullptr, frame, kRed, 255);
  ASSERT_EQ(doc.Layer().GetObjectCount(), 3);
  EXPECT_EQ(doc.ObjectAt(0).GetKind(), kVectorKindPolygon);
  // Five points went in, and the repeated first one is dropped: the object closes itself.
  EXPECT_EQ(doc.ObjectAt(0).GetPointCount(), 4);
  EXPECT_TRUE(doc.ObjectAt(0).GetProp().oddEven);
  EXPECT_EQ(doc.ObjectAt(1).GetKind(), kVectorKindLine);
  // A line stays open and keeps its points as given.
  EXPECT_EQ(doc.ObjectAt(1).GetPointCount(), 3);
  EXPECT_EQ(doc.ObjectAt(1).GetProp().width, 7);
  EXPECT_EQ(doc.ObjectAt(2).GetKind(), kVectorKindPolygonFrame);
  EXPECT_EQ(doc.ObjectAt(2).GetProp().width, 7);
  EXPECT_EQ(doc.ObjectAt(2).GetProp().name, "3 " + GetUiMessage(43));
  EXPECT_TRUE(polygon.empty() && line.empty() && frame.empty());
}

}  // namespace
}  // namespace tesk::testing_commands
