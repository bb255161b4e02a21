// The object tool's drags: box handles with the Shift constraint, strokes
// and lines stretched, turned and bent from a point, stroke widths, and
// nothing on a turned view; each drag is one undo step.
#include "core/MathUtil.h"
#include "view/CMangaView.h"

#include "tests/input/DragFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tesk::testing_input {
namespace {

// A 300 x 200 vector document with the object tool chosen. Tests of bending and of stroke widths
// switch to another tool of the same group before they press.
struct TObjectDragDoc : TDragDoc {
  TObjectDragDoc() : TDragDoc(kLayerKindVector, 300, 200) { UseTool(3, 0); }
  // Looks the object up on each call, so a check after an undo reads what the layer holds then. An
  // object must have been added first, and it must be a CMangaVector.
  CMangaVector& Object() { return static_cast<CMangaVector&>(*Layer().GetObjectAt(0)); }
  // The pointer found point `vertex` of the only object; the press grabs it.
  void Grab(int vertex, CVector2<double> at) {
    HoverVertex(0, vertex);
    PressAt(at);
  }
  // Press, motion and release.
  void Drag(int vertex, CVector2<double> from, CVector2<double> to) {
    Grab(vertex, from);
    Move(to);
    Up(to);
  }
};

std::vector<CStrokePoint> StraightStroke(int n) {
  std::vector<CStrokePoint> points;
  // The points lie 10 apart from x = 10 at y = 50, with pressure 0.5, so point i is at x = 10 + 10
  // i; point 5 is at 60.
  for (int i = 0; i < n; ++i) points.push_back({10.0 + 10.0 * i, 50.0, 0.5});
  return points;
}

// The handles used run clockwise from the top left: 0 at (10, 10), 1 at (60, 10), 3 at (110, 35),
// 4 at (110, 60) and 6 at (10, 60). Handle 0 taken to (150, 80) passes the fixed corner (110, 60),
// so the box becomes 40 x 20 from there. With Shift a corner moved by (30, 10) changes only the
// width, to 130.
TEST(ObjectDrag, BoxHandlesWithAndWithoutShift) {
  struct TCase {
    int handle;
    CVector2<double> from, to;
    bool shift;
    NRECT box;
  } cases[] = {
      {0, {10, 10}, {150, 80}, false, NRECT(110, 60, 40, 20)},  // across the far corner: turned around
      {4, {110, 60}, {140, 70}, true, NRECT(10, 10, 130, 50)},   // Shift: only the larger axis
      {4, {110, 60}, {120, 90}, true, NRECT(10, 10, 100, 80)},
      {4, {110, 60}, {140, 70}, false, NRECT(10, 10, 130, 60)},
      {3, {110, 35}, {130, 90}, true, NRECT(10, 10, 120, 50)},  // an edge ignores Shift
      {1, {60, 10}, {90, 30}, false, NRECT(10, 30, 100, 30)},
      {6, {10, 60}, {0, 65}, true, NRECT(0, 10, 110, 50)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.handle);
    TObjectDragDoc t;
    t.AddRect(10, 10, 100, 50);
    if (c.shift) t.Hold({vk::kShift});
    t.Drag(c.handle, c.from, c.to);
    // A copy, so the undo further down cannot change the values being compared.
    const NRECT b = t.Object().bounds;
    EXPECT_EQ(b.x, c.box.x);
    EXPECT_EQ(b.y, c.box.y);
    EXPECT_EQ(b.width, c.box.width);
    EXPECT_EQ(b.height, c.box.height);
    EXPECT_EQ(t.LastLabel(), "Anchor (Rect)");
    EXPECT_NE(t.Undo(), 0);
    EXPECT_EQ(t.Object().bounds.width, 100);
    EXPECT_EQ(t.Object().bounds.x, 10);
    EXPECT_FALSE(t.undo.CanUndo()) << "one step for the whole drag";
  }
}

// Two motions make one drag: the vertex ends at the last pointer position, and a single undo takes
// it back to (50, 10), not to the stop at (60, 20).
TEST(ObjectDrag, VertexFollowsThePointer) {
  TObjectDragDoc t;
  t.AddPolygon({{10, 10}, {50, 10}, {50, 50}});
  t.Grab(1, {50, 10});
  t.Move({60, 20});
  t.Move({70, 25});
  t.Up({70, 25});
  EXPECT_EQ(t.Object().points[1], (CVector2<double>{70, 25}));
  EXPECT_EQ(t.Object().points[0], (CVector2<double>{10, 10}));
  EXPECT_NE(t.Undo(), 0);
  EXPECT_EQ(t.Object().points[1], (CVector2<double>{50, 10}));
}

// Each point moves by D times a sine that falls from 1 at the grabbed point towards the ends. On
// the left the share is i / 5, so point 3 gets sin(54 degrees). On the right it is 1 - k / 6 for k
// points away, so point 9, with k = 4, gets sin(30 degrees) = 0.5, which is 10 pixels.
TEST(ObjectDrag, InnerPointBendsTheStrokeWithASineFalloff) {
  TObjectDragDoc t;
  t.UseTool(3, 3);
  t.AddStroke(StraightStroke(11));
  t.Drag(5, {60, 50}, {60, 70});  // D = (0, 20)
  const auto& p = t.Object().strokePoints;
  ASSERT_EQ(p.size(), 11u);
  EXPECT_NEAR(p[5].y - 50.0, 20.0, 1e-9);
  EXPECT_NEAR(p[3].y - 50.0, 20.0 * std::sin(0.6 * kPi / 2), 1e-9);  // about 0.809 D
  EXPECT_NEAR(p[7].y - 50.0, 20.0 * std::sin((1.0 - 2.0 / 6.0) * kPi / 2), 1e-9);  // about 0.866 D
  EXPECT_NEAR(p[9].y - 50.0, 10.0, 1e-9);
  EXPECT_EQ(p[0].y, 50.0);
  // The last point is held in place: by the same rule it would have k = 5 and move by 20 x sin(15
  // degrees), about 5.2 pixels.
  EXPECT_EQ(p[10].y, 50.0);
  EXPECT_EQ(p[3].pressure, 0.5);
  EXPECT_EQ(t.LastLabel(), "Transform (Stroke)");
  EXPECT_NE(t.Undo(), 0);
  EXPECT_EQ(t.Object().strokePoints[5].y, 50.0);
}

// The end not grabbed stays fixed and the rest is scaled and turned about it. Stretching the line
// from 40 to 80 moves the middle point from 20 to 40 pixels away, to x = 50.
TEST(ObjectDrag, EndPointStretchesAndTurnsTheLine) {
  TObjectDragDoc t;
  t.UseTool(3, 3);
  t.AddLine({{10, 50}, {30, 50}, {50, 50}});
  t.Drag(2, {50, 50}, {90, 50});  // twice as long
  const auto& p = t.Object().points;
  EXPECT_NEAR(p[1].x, 50.0, 1e-9);
  EXPECT_NEAR(p[2].x, 90.0, 1e-9);
  EXPECT_EQ(t.LastLabel(), "Transform (Line)");

  TObjectDragDoc r;
  r.UseTool(3, 3);
  r.AddLine({{10, 50}, {30, 50}, {50, 50}});
  r.Drag(0, {10, 50}, {50, 10});  // the first end turned up about the last
  EXPECT_NEAR(r.Object().points[0].x, 50.0, 1e-9);
  EXPECT_NEAR(r.Object().points[0].y, 10.0, 1e-9);
  // The length stays 40 after the quarter turn, so the middle point stays halfway, 20 pixels above
  // the fixed end at (50, 50).
  EXPECT_NEAR(r.Object().points[1].x, 50.0, 1e-9);
  EXPECT_NEAR(r.Object().points[1].y, 30.0, 1e-9);
  EXPECT_NEAR(r.Object().points[2].y, 50.0, 1e-9);
}

// The first and last points coincide, so their distance is 0 and gives no scale or angle to work
// with. The whole stroke moves by the drag (10, 5) instead: (40, 30) goes to (50, 35).
TEST(ObjectDrag, StrokeWhoseEndsMeetMovesInsteadOfCollapsing) {
  TObjectDragDoc t;
  t.UseTool(3, 3);
  t.AddStroke({{20, 20, 0.5}, {40, 30, 0.5}, {20, 20, 0.5}});
  t.Drag(2, {20, 20}, {30, 25});
  const auto& p = t.Object().strokePoints;
  EXPECT_NEAR(p[1].x, 50.0, 1e-9);
  EXPECT_NEAR(p[1].y, 35.0, 1e-9);
  EXPECT_NEAR(p[2].x, 30.0, 1e-9);
}

// A pixel counts 0.01, so 30 pixels take 0.5 to 0.8. 80 pixels would give 1.3 and stop at 1, and
// -70 would give -0.2 and stop at 0. Vertical motion changes nothing.
TEST(ObjectDrag, WidthChangesWithHorizontalMotionWithinZeroToOne) {
  struct TCase {
    int dx, dy;
    double w;
  } cases[] = {{30, 0, 0.8}, {80, 0, 1.0}, {-70, 0, 0.0}, {0, 40, 0.5}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.dx);
    TObjectDragDoc t;
    t.UseTool(3, 4);
    t.AddStroke(StraightStroke(3));
    t.Drag(1, {20, 50}, {20.0 + c.dx, 50.0 + c.dy});
    EXPECT_NEAR(t.Object().strokePoints[1].pressure, c.w, 1e-9);
    EXPECT_EQ(t.LastLabel(), "Stroke Width");
  }
}

// With this tool only the grabbed point moves and its neighbours stay, unlike the bending test,
// where the whole stroke follows.
TEST(ObjectDrag, StrokePointFollowsThePointerAndKeepsItsWidth) {
  TObjectDragDoc t;
  t.AddStroke({{20, 20, 0.3}, {40, 30, 0.7}, {60, 20, 0.4}});
  t.Drag(1, {40, 30}, {45, 60});
  const auto& p = t.Object().strokePoints;
  EXPECT_EQ(p[1].x, 45.0);
  EXPECT_EQ(p[1].y, 60.0);
  EXPECT_EQ(p[1].pressure, 0.7);
  EXPECT_EQ(p[0].x, 20.0);
  EXPECT_NE(t.Undo(), 0);
  EXPECT_EQ(t.Object().strokePoints[1].y, 30.0);
}

TEST(ObjectDrag, GradationEndFollowsThePointer) {
  for (const int end : {0, 1}) {
    SCOPED_TRACE(end);
    TObjectDragDoc t;
    CMangaVector& rect = t.AddRect(10, 10, 100, 50);
    ASSERT_NE(rect.fills.AddGradation(10, 10, 0xFF000000u, 110, 60, 0xFFFFFFFFu, 0, 0, 0), nullptr);
    t.HoverVertex(0, 0, 1);
    // Chooses the end by hand, since the press below is at (10, 10) for both. End 1 lies at (110,
    // 60), yet it must land on the pointer at (70, 45) and not keep its distance from the press.
    t.event.anchor.gradientEnd = end;
    t.PressAt({10, 10});
    t.Move({70, 45});
    t.Up({70, 45});
    TFillerGradationEnds ends;
    ASSERT_TRUE(t.Object().fills.GetCurrentGradation(ends));
    EXPECT_EQ(end == 0 ? ends.p0 : ends.p1, (CVector2<double>{70, 45}));
    // The other end must keep its place, so moving one end changes the direction and length of the
    // gradation.
    EXPECT_EQ(end == 0 ? ends.p1 : ends.p0, end == 0 ? (CVector2<double>{110, 60}) : (CVector2<double>{10, 10}));
    EXPECT_EQ(t.Object().bounds.x, 10) << "the box stays";
    EXPECT_EQ(t.LastLabel(), "Anchor (Gradation)");
    EXPECT_NE(t.Undo(), 0);
    ASSERT_TRUE(t.Object().fills.GetCurrentGradation(ends));
    EXPECT_EQ(ends.p0, (CVector2<double>{10, 10}));
    EXPECT_EQ(ends.p1, (CVector2<double>{110, 60}));
  }
}

// The press is made on the plain view and the view changes before the motion, so it is the motion
// itself that must refuse to move the vertex.
TEST(ObjectDrag, NothingChangesOnATurnedOrMirroredView) {
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    TObjectDragDoc t;
    t.AddPolygon({{10, 10}, {50, 10}, {50, 50}});
    t.HoverVertex(0, 1);
    t.PressAt({50, 10});
    t.event.anchor.vertexDrag = 1;  // as if grabbed before the view turned
    if (mirrored) {
      t.view.GetInfo().flip.x = -1.0;
    } else {
      t.view.GetInfo().angle = 0.3;
    }
    t.Move({80, 40});
    EXPECT_EQ(t.Object().points[1], (CVector2<double>{50, 10}));
  }
}

TEST(ObjectDrag, BodyDragShowsTheLayerMovedAndTheReleaseCommitsIt) {
  TObjectDragDoc t;
  int commits = 0;
  TPressCommands commands = PressCommands();
  // Only counts, and returns no flags. The other commands stay as they were, as the set is copied
  // first.
  commands.commitMove = [&commits](CMangaEvent&, platform::TWindowHandle, int) {
    ++commits;
    return 0u;
  };
  SetPressCommands(std::move(commands));
  t.AddRect(10, 10, 100, 50);
  t.event.anchor.bodyHit = 1;
  t.PressAt({50, 30});
  ASSERT_EQ(t.event.anchor.bodyDrag, 1);
  t.Move({60, 35});
  t.Move({70, 38});
  // The two motions add up to (70 - 50, 38 - 30) = (20, 8). It is the layer's shown offset that
  // moves during the drag; the release then asks for one commit, however many motions there were.
  EXPECT_DOUBLE_EQ(t.Layer().GetMoveDX(), 20.0);
  EXPECT_DOUBLE_EQ(t.Layer().GetMoveDY(), 8.0);
  t.Up({70, 38});
  EXPECT_EQ(commits, 1);
}

}  // namespace
}  // namespace tesk::testing_input
