// The object tool's press on the current vector object: inserting and
// removing vertices at the ends of the lists, anchor grabs with their undo
// labels, reshapes and width drags; each edit is taken back by one undo step.
#include "engine/RefreshFlags.h"

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

namespace tesk::testing_input {
namespace {

// Puts the anchor hits in place by hand, as if pointer moves had found them, then presses and
// reads the object's lists, the drag flags and the newest undo label. In the vertex tests the
// outcome follows from the tool mode, the held keys, the object's kind and the hit, while the
// press point lies off the objects. Mode, keys and hits must therefore be set before PressAt, and
// a press can use a hit up, so a second press is given a new one. The text tool test differs:
// there the press point itself picks the object.
constexpr CVector2<double> kPointer{80.5, 60.5};

// Starts on a vector layer with tool group 3 in mode 0, the vertex mode; a test that needs another
// mode calls UseTool again before its press.
struct TObjectDoc : TPressDoc {
  TObjectDoc() : TPressDoc(kLayerKindVector) { UseTool(3, 0); }
  // Looks the object up in the layer at each call, so checks made after an undo do not rely on the
  // reference Add returned still being the layer's object. The cast and the index are unchecked: i
  // must name an existing vector object.
  CMangaVector& Object(int i) { return static_cast<CMangaVector&>(*Layer().GetObjectAt(i)); }
};

// Segment i starts at vertex i, so 3 is the last valid segment and 4 the first index past the
// list.
const std::vector<CVector2<double>> kSquare{{10, 10}, {50, 10}, {50, 50}, {10, 50}};

// The new vertex takes the hovered segment point (30, 5), not the press point, and lands at after
// + 1: a hit on segment 0 gives index 1, one on segment 3 gives index 4, the new end of the list.
TEST(PressObject, ShiftOnASegmentInsertsAfterItAndUndoTakesItBack) {
  struct TCase {
    int after;
    std::size_t at;  // where the new vertex lands
  } cases[] = {{0, 1}, {2, 3}, {3, 4}};  // 3: the last segment appends
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.after);
    TObjectDoc t;
    CMangaVector& square = t.AddPolygon(kSquare);
    t.Hold({vk::kShift});
    t.HoverSegment(c.after, {30.0, 5.0});
    // A vertex hit is present together with the segment hit. The insert has to win and clear both,
    // or the same press would go on to grab vertex 0.
    t.HoverVertex(0, 0);
    t.PressAt(kPointer);
    // Stops the test when nothing was inserted, since points[4] would then be read past the end.
    ASSERT_EQ(square.points.size(), 5u);
    EXPECT_EQ(square.points[c.at], (CVector2<double>{30.0, 5.0}));
    EXPECT_EQ(t.LastLabel(), "Anchor (Add)");
    EXPECT_EQ(t.event.anchor.segmentHit | t.event.anchor.vertexHit, 0);
    EXPECT_EQ(t.event.anchor.vertexDrag, 0);  // the vertex step does not run
    EXPECT_NE(t.Undo(), 0);
    EXPECT_EQ(t.Object(0).points, kSquare);
  }
}

TEST(PressObject, InsertOnABrushStrokeMeansThePressuresAndStopsAtTheEnd) {
  const std::vector<CStrokePoint> points{{10, 10, 0.2}, {30, 10, 0.6}, {50, 10, 1.0}};
  struct TCase {
    int after;
    double pressure;
  } cases[] = {{0, 0.4}, {1, 0.8}, {2, 1.0}};  // after the last point: its own pressure
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.after);
    TObjectDoc t;
    CMangaVector& stroke = t.AddStroke(points);
    t.UseTool(3, 1);
    t.HoverSegment(c.after, {40.0, 12.0});
    t.PressAt(kPointer);
    ASSERT_EQ(stroke.strokePoints.size(), 4u);
    const CStrokePoint& added = stroke.strokePoints[static_cast<std::size_t>(c.after) + 1];
    EXPECT_EQ(added.x, 40.0);
    EXPECT_DOUBLE_EQ(added.pressure, c.pressure);
  }
}

// The segment hit flag is set in all four cases, so the flag alone must not lead to an insert: the
// object needs a point list and the index must lie in 0 to 3 for the square. A refused insert
// records no undo step.
TEST(PressObject, InsertChangesNothingWithoutAPointListOrAValidSegment) {
  struct TCase {
    const char* what;
    bool rect;
    int after;
  } cases[] = {{"rectangle", true, 0}, {"no segment", false, -1}, {"past the list", false, 4}, {"negative", false, -5}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TObjectDoc t;
    if (c.rect) {
      t.AddRect(10, 10, 40, 40);
    } else {
      t.AddPolygon(kSquare);
    }
    t.UseTool(3, 1);
    t.HoverSegment(c.after, {30.0, 5.0});
    t.PressAt(kPointer);
    EXPECT_FALSE(t.undo.CanUndo());
    if (!c.rect) {
      EXPECT_EQ(t.Object(0).points, kSquare);
    }
    // The hit is used up even though nothing was inserted.
    EXPECT_EQ(t.event.anchor.segmentHit, 0);
  }
}

// A mirrored view already counts as turned. It blocks the insert by Shift in the vertex mode,
// while mode 1 inserts in the same view.
TEST(PressObject, ShiftInsertIsNotTakenInATurnedView) {
  TObjectDoc t;
  CMangaVector& square = t.AddPolygon(kSquare);
  t.view.GetInfo().flip.x = -1.0;
  t.view.CenterCanvas();
  ASSERT_TRUE(t.view.GetInfo().IsRotatedOrFlipped());
  t.Hold({vk::kShift});
  t.HoverSegment(1, {55.0, 30.0});
  t.PressAt(kPointer);
  EXPECT_EQ(square.points.size(), 4u);
  // The add mode itself still is.
  t.Release();
  // Takes Shift out of the key history, so that the second insert comes from the mode alone.
  t.event.keys.Clear();
  t.UseTool(3, 1);
  t.HoverSegment(1, {55.0, 30.0});
  t.PressAt(kPointer);
  EXPECT_EQ(square.points.size(), 5u);
}

// The fewest points are 3 for a polygon and 2 for a line or a stroke. Each kind is tried one above
// its limit, where the vertex goes, and at the limit, where it stays. Ctrl in mode 0 and the
// delete mode must agree on this.
TEST(PressObject, DeleteKeepsEachKindsFewestPoints) {
  struct TCase {
    const char* what;
    int kind;  // 0 polygon, 1 line, 2 stroke
    int points;
    bool removed;
  } cases[] = {{"polygon of 4", 0, 4, true},  {"polygon of 3", 0, 3, false}, {"line of 3", 1, 3, true},
               {"line of 2", 1, 2, false},    {"stroke of 3", 2, 3, true},   {"stroke of 2", 2, 2, false}};
  for (const TCase& c : cases) {
    for (const bool byCtrl : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << (byCtrl ? " by Ctrl" : " in the delete mode"));
      TObjectDoc t;
      // c.points may be at most 4, the size of kSquare, or the range would run past its end.
      std::vector<CVector2<double>> list(kSquare.begin(), kSquare.begin() + c.points);
      std::vector<CStrokePoint> strokeList;
      for (const auto& p : list) strokeList.push_back({p.x, p.y, 0.5});
      CMangaVector& o = c.kind == 0 ? t.AddPolygon(list) : c.kind == 1 ? t.AddLine(list) : t.AddStroke(strokeList);
      if (byCtrl) {
        t.Hold({vk::kControl});
      } else {
        t.UseTool(3, 2);
      }
      // Hits the last vertex, the highest index a removal has to accept.
      const int last = c.points - 1;
      t.HoverVertex(0, last);
      t.PressAt(kPointer);
      // GetPointCount serves all three kinds, whereas a stroke keeps its points in strokePoints
      // and not in points.
      EXPECT_EQ(o.GetPointCount(), c.removed ? c.points - 1 : c.points);
      // Ctrl in the vertex mode also grabs the vertex, which records the object as it is.
      EXPECT_EQ(t.LastLabel(), c.removed ? "Remove Vertex" : byCtrl ? "Anchor (Move)" : "");
      if (c.removed) {
        EXPECT_NE(t.Undo(), 0);
        EXPECT_EQ(t.Object(0).GetPointCount(), c.points);
      }
    }
  }
}

// Index 4 is the first one past a list of four. The square is above its limit of three, so the
// index is what stops the removal.
TEST(PressObject, DeleteOfAVertexPastTheListChangesNothing) {
  TObjectDoc t;
  CMangaVector& square = t.AddPolygon(kSquare);
  t.UseTool(3, 2);
  t.HoverVertex(0, 4);
  t.PressAt(kPointer);
  EXPECT_EQ(square.points, kSquare);
  EXPECT_FALSE(t.undo.CanUndo());
}

// The label follows the object's kind for an ordinary vertex, but hoverKind 1 gives the gradation
// label even on a polygon.
TEST(PressObject, GrabsRecordTheirAnchorKind) {
  struct TCase {
    const char* what;
    int object;  // 0 polygon, 1 rectangle
    std::int32_t hoverKind;
    const char* label;
  } cases[] = {{"polygon vertex", 0, 0, "Anchor (Move)"},
               {"rectangle corner", 1, 0, "Anchor (Rect)"},
               {"gradation end", 0, 1, "Anchor (Gradation)"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TObjectDoc t;
    if (c.object == 0) {
      // The fraction .7 tells dropping the fraction from rounding: grabbedVertex must hold 10, not
      // 11.
      t.AddPolygon({{10.7, 10.2}, {50, 10}, {50, 50}});
    } else {
      t.AddRect(10, 20, 40, 30);
    }
    t.HoverVertex(0, 0, c.hoverKind);
    t.PressAt(kPointer);
    EXPECT_EQ(t.LastLabel(), c.label);
    EXPECT_EQ(t.event.anchor.vertexDrag, 1);
    EXPECT_EQ(t.event.anchor.objectChanged, 1);
    if (c.object == 1) {
      // boxRect holds left, top, right and bottom rather than a size: 10 + 40 = 50 and 20 + 30 =
      // 50.
      EXPECT_EQ(t.event.anchor.boxRect[0], 10.0);
      EXPECT_EQ(t.event.anchor.boxRect[1], 20.0);
      EXPECT_EQ(t.event.anchor.boxRect[2], 50.0);
      EXPECT_EQ(t.event.anchor.boxRect[3], 50.0);
    } else if (c.hoverKind == 0) {
      EXPECT_EQ(t.event.anchor.grabbedVertex[0], 10);
      EXPECT_EQ(t.event.anchor.grabbedVertex[1], 10);
      EXPECT_TRUE(t.view.objectDragActive);
      EXPECT_EQ(t.view.dragPointIndex, 0);
    }
  }
}

// Mode 3 reshapes strokes and lines, each under its own label. Mode 4, and Ctrl with Alt in mode
// 0, drag the width of a stroke and leave a line alone.
TEST(PressObject, ReshapeAndWidthDragsByKind) {
  struct TCase {
    const char* what;
    bool stroke;
    std::uint8_t mode;
    bool ctrlAlt;
    const char* label;
    std::uint8_t reshape, width;
  } cases[] = {{"stroke reshape", true, 3, false, "Transform (Stroke)", 1, 0},
               {"line reshape", false, 3, false, "Transform (Line)", 1, 0},
               {"stroke width", true, 4, false, "Stroke Width", 0, 1},
               {"Ctrl and Alt on a stroke", true, 0, true, "Stroke Width", 0, 1},
               {"Ctrl and Alt on a line", false, 0, true, "", 0, 0},
               {"width mode on a line", false, 4, false, "", 0, 0}};
  // The same positions as the stroke's below, so one list can be compared with startPoints for
  // both kinds; the pressures are not part of it.
  const std::vector<CVector2<double>> list{{10, 10}, {30, 20}, {50, 10}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TObjectDoc t;
    if (c.stroke) {
      t.AddStroke({{10, 10, 1.0}, {30, 20, 1.0}, {50, 10, 1.0}});
    } else {
      t.AddLine(list);
    }
    t.UseTool(3, c.mode);
    // With Ctrl alone a line of three points would lose the vertex. Adding Alt must stop that
    // removal too, which the empty label for the line shows.
    if (c.ctrlAlt) t.Hold({vk::kControl, vk::kMenu});
    t.HoverVertex(0, 1);
    t.PressAt(kPointer);
    EXPECT_EQ(t.LastLabel(), c.label);
    EXPECT_EQ(t.event.anchor.reshapeDrag, c.reshape);
    EXPECT_EQ(t.event.anchor.widthDrag, c.width);
    if (c.reshape) {
      EXPECT_EQ(t.event.anchor.startPoints, list);
    }
  }
}

// Each case breaks one condition of a removal that would otherwise succeed, as the polygon has
// four vertices and the tool is in the delete mode. Unlike the add mode, the delete mode does
// nothing in a mirrored view.
TEST(PressObject, NothingForANonCurrentObjectALockedLayerOrATurnedView) {
  struct TCase {
    const char* what;
    int hitObject;
    bool locked, turned;
  } cases[] = {{"other object", 0, false, false}, {"locked layer", 1, true, false}, {"turned view", 1, false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TObjectDoc t;
    t.AddPolygon(kSquare);
    // Add makes the newest object current, so object 0 is the one that is not.
    t.AddPolygon(kSquare);  // current
    t.Layer().prop.locked = c.locked;
    if (c.turned) {
      t.view.GetInfo().flip.x = -1.0;
      t.view.CenterCanvas();
    }
    t.UseTool(3, 2);
    t.HoverVertex(c.hitObject, 0);
    t.PressAt(kPointer);
    // Adding objects through the fixture records no undo step, so an entry here could only come
    // from the press.
    EXPECT_FALSE(t.undo.CanUndo());
    EXPECT_EQ(t.Object(1).points.size(), 4u);
    EXPECT_EQ(t.event.anchor.vertexDrag, 0);
  }
}

TEST(PressObject, BodyHitStartsTheBodyDragUnlessSpaceIsHeld) {
  for (const bool space : {false, true}) {
    TObjectDoc t;
    t.AddPolygon(kSquare);
    if (space) t.Hold({vk::kSpace});
    t.event.anchor.bodyHit = 1;
    t.PressAt(kPointer);
    EXPECT_EQ(t.event.anchor.bodyDrag, space ? 0 : 1);
  }
}

// All three texts cover (20.5, 20.5). Object 0 is hidden, so object 1 is taken before object 2:
// the search runs from the start of the list. The square covers the point as well and is current,
// but it is no text and loses its selection.
TEST(PressObject, TextToolPicksTheFirstVisibleTextObjectUnderThePointer) {
  TObjectDoc t;
  t.UseTool(2, 2);
  for (int i = 0; i < 3; ++i) {
    auto text = std::make_unique<CMangaVector>();
    text->prop.kind = kVectorKindText;
    text->bounds.Set(10 + i * 5, 10, 40, 40);
    text->prop.visible = i != 0;
    t.Add(std::move(text));
  }
  t.AddPolygon(kSquare);  // current, not a text
  EXPECT_EQ(t.PressAt({20.5, 20.5}), kRefreshCanvas | kRefreshObjectList);
  EXPECT_EQ(t.Layer().objects.objects.GetCurrentIndex(), 1);
  EXPECT_TRUE(t.Layer().IsObjectSelected(1));
  EXPECT_FALSE(t.Layer().IsObjectSelected(3));
  EXPECT_EQ(t.event.anchor.bodyDrag, 1);

  TObjectDoc locked;
  locked.UseTool(2, 2);
  auto text = std::make_unique<CMangaVector>();
  text->prop.kind = kVectorKindText;
  text->bounds.Set(10, 10, 40, 40);
  locked.Add(std::move(text));
  locked.Layer().prop.locked = true;
  // On a locked layer the press asks for no refresh and starts no drag, although the text lies
  // under the pointer.
  EXPECT_EQ(locked.PressAt({20.5, 20.5}), 0u);
  EXPECT_EQ(locked.event.anchor.bodyDrag, 0);
}

}  // namespace
}  // namespace tesk::testing_input
