// What the pointer finds: vertices, box handles, gradation ends and segments
// of the selected objects at a reach of 7 window pixels whatever the zoom,
// turn or mirror; the transform frame's handles, inside and outside; the
// topmost object; and the text tool's two tests.
#include "fill/CFiller.h"

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tesk::testing_input {
namespace {

constexpr int kPx = 100;  // the pointer's window position in the hit tests
constexpr int kPy = 100;

// Turns a window offset from the pointer into a canvas position under the current view. Call it
// after SetView, or the object lands at the wrong distance from the pointer.
CVector2<double> ToCanvas(const TPressDoc& t, double wx, double wy) {
  CVector2<double> c;
  t.view.WindowToCanvas(wx, wy, &c.x, &c.y);
  return c;
}

struct TViewCase {
  const char* what;
  double zoom, angle, flipX;
};

// The reach is counted in window pixels, so the same 7 pixels cover 28 canvas pixels at zoom 1/4
// but less than one at zoom 8. A test made in canvas units would fail at either end.
const TViewCase kViews[] = {
    {"zoom 1/4", 0.25, 0.0, 1.0}, {"zoom 1", 1.0, 0.0, 1.0},     {"zoom 8", 8.0, 0.0, 1.0},
    {"turned", 2.0, 0.7, 1.0},    {"mirrored", 1.0, 0.0, -1.0}, {"turned and mirrored", 0.5, 2.0, -1.0},
};

void SetView(TPressDoc& t, const TViewCase& v) {
  t.view.GetInfo().SetZoom(v.zoom);
  t.view.GetInfo().angle = v.angle;
  t.view.GetInfo().flip.x = v.flipX;
}

TEST(HitObjectHandles, AVertexIsWithinReachBelowSevenWindowPixels) {
  for (const TViewCase& v : kViews) {
    for (const double offset : {6.9, 7.0}) {
      SCOPED_TRACE(std::string(v.what) + (offset < 7.0 ? ", 6.9 px" : ", 7.0 px"));
      TPressDoc t(kLayerKindVector);
      SetView(t, v);
      // Turned mappings round; keep the far case clear of the boundary there.
      const bool exact = v.angle == 0.0;
      // A vertex placed at exactly 7.0 could come back from a turned view as slightly less than 7
      // and count as a hit, so the turned views use 7.1 for the miss.
      const double d = offset < 7.0 ? 6.9 : (exact ? 7.0 : 7.1);
      // Only the first vertex is near the pointer; the others are over 200 window pixels away.
      // Both edges at that vertex lead away from the pointer, so no part of the outline comes
      // nearer than d.
      t.AddPolygon({ToCanvas(t, kPx + d, kPy), ToCanvas(t, kPx + 200, kPy + 150), ToCanvas(t, kPx + 180, kPy + 160)});
      CAnchorInfo edit;
      const bool found = t.event.HitObjectHandles(kPx, kPy, edit);
      EXPECT_EQ(found, offset < 7.0);
      EXPECT_EQ(edit.vertexHit, offset < 7.0 ? 1 : 0);
      if (found) {
        EXPECT_EQ(edit.vertexIndex, 0);
        EXPECT_EQ(edit.objectIndex, 0);
        EXPECT_EQ(edit.hoverKind, 0);
      } else {
        // A miss has to write -1, so that callers can tell it from a hit on object 0.
        EXPECT_EQ(edit.objectIndex, -1);
      }
    }
  }
}

TEST(HitObjectHandles, TheNearestOfSeveralWinsAndTiesGoToTheLowerIndex) {
  struct TCase {
    const char* what;
    // The sign only picks the side of the pointer; the distance decides. With 5 and -3 the second
    // object wins at 3 pixels, while 4 and -4 tie and object 0 is kept.
    double first, second;  // window offsets of each object's vertex from the pointer
    int expected;
  } cases[] = {
      {"the second is nearer", 5.0, -3.0, 1},
      {"the first is nearer", 2.0, -3.0, 0},
      {"equally near", 4.0, -4.0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPressDoc t(kLayerKindVector);
    t.AddPolygon({ToCanvas(t, kPx + c.first, kPy), {300, 300}, {310, 320}});
    t.AddPolygon({ToCanvas(t, kPx + c.second, kPy), {250, 300}, {260, 320}});
    // Only selected objects are searched, so both must be selected for the two vertices to
    // compete.
    t.Layer().SetObjectSelected(0, true);
    t.Layer().SetObjectSelected(1, true);
    CAnchorInfo edit;
    EXPECT_TRUE(t.event.HitObjectHandles(kPx, kPy, edit));
    EXPECT_EQ(edit.objectIndex, c.expected);
    // A point of one of several selected objects moves them all.
    EXPECT_EQ(edit.vertexHit, 0);
    EXPECT_EQ(edit.bodyHit, 1);
  }
}

TEST(HitObjectHandles, VerticesWinOverSegmentsAndOnlyClosedOutlinesClose) {
  // Edge i starts at corner i, so edge 3 runs from (50, 90) back to (50, 50). The polygon has that
  // edge; the line made from the same points ends at edge 2.
  const std::vector<CVector2<double>> square = {{50, 50}, {150, 50}, {150, 90}, {50, 90}};
  struct TCase {
    const char* what;
    bool line;
    CVector2<double> at;  // canvas
    bool found, vertex, segment;
    int segmentIndex;
  } cases[] = {
      {"on a vertex", false, {50, 50}, true, true, false, -1},
      {"halfway along the first edge", false, {100, 50}, false, false, true, 0},
      {"on the closing edge of a polygon", false, {50, 70}, false, false, true, 3},
      {"a line has no closing edge", true, {50, 70}, false, false, false, -1},
      {"on the middle edge of a line", true, {150, 70}, false, false, true, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPressDoc t(kLayerKindVector);
    if (c.line) {
      t.AddLine(square);
    } else {
      t.AddPolygon(square);
    }
    const CVector2<double> w = t.ToWindow(c.at);
    CAnchorInfo edit;
    // The return value speaks for vertices and handles only. A pointer on an edge gets false, with
    // the hit reported through segmentHit, so a caller interested in edges must read edit even
    // after false.
    EXPECT_EQ(t.event.HitObjectHandles(static_cast<int>(std::floor(w.x)), static_cast<int>(std::floor(w.y)), edit),
              c.found);
    EXPECT_EQ(edit.vertexHit, c.vertex ? 1 : 0);
    EXPECT_EQ(edit.segmentHit, c.segment ? 1 : 0);
    if (c.segment) {
      EXPECT_EQ(edit.segmentIndex, c.segmentIndex);
      // The pointer was floored to whole window pixels, so the point found on the edge may differ
      // slightly from the exact canvas position.
      EXPECT_NEAR(edit.segmentPoint.x, c.at.x, 1.0);
      EXPECT_NEAR(edit.segmentPoint.y, c.at.y, 1.0);
    }
  }
}

TEST(HitObjectHandles, BoxHandlesAndGradationEnds) {
  TPressDoc t(kLayerKindVector);
  CMangaVector& rect = t.AddRect(40, 40, 20, 20);
  auto* filler = static_cast<CFiller*>(rect.GetFiller());
  ASSERT_NE(filler, nullptr);
  // The gradation runs from (120, 20) to (160, 20), clear of the box at 40 to 60, so its ends and
  // the box handles cannot be confused.
  ASSERT_NE(filler->AddGradation(120, 20, 0xFF000000u, 160, 20, 0xFFFFFFFFu, 0, 0, 0), nullptr);

  CAnchorInfo edit;
  CVector2<double> w = t.ToWindow({61, 61});  // beside the bottom-right handle
  EXPECT_TRUE(t.event.HitObjectHandles(static_cast<int>(w.x), static_cast<int>(w.y), edit));
  EXPECT_EQ(edit.hoverKind, 0);
  // For a box vertexIndex counts handles, and 4 is the bottom-right corner at (60, 60), one pixel
  // away from the pointer in each direction.
  EXPECT_EQ(edit.vertexIndex, 4);
  EXPECT_EQ(edit.vertexHit, 1);

  w = t.ToWindow({158, 22});  // beside the gradation's end
  EXPECT_TRUE(t.event.HitObjectHandles(static_cast<int>(w.x), static_cast<int>(w.y), edit));
  // hoverKind decides how to read vertexIndex: with 0 it is a vertex or box handle, with 1 it is
  // the entry in the filler, and gradientEnd then says which end was hit. The pointer is about 2.8
  // pixels from the second end at (160, 20).
  EXPECT_EQ(edit.hoverKind, 1);
  EXPECT_EQ(edit.vertexIndex, 0);  // the fill entry
  EXPECT_EQ(edit.gradientEnd, 1);

  // An object that is not selected offers nothing.
  t.AddRect(300, 200, 10, 10);
  // The selection moves to the new rectangle while the pointer stays on the first object's
  // gradation end, so the miss can only come from the lost selection.
  t.Layer().objects.Select(1);
  EXPECT_FALSE(t.event.HitObjectHandles(static_cast<int>(w.x), static_cast<int>(w.y), edit));
  EXPECT_EQ(edit.vertexHit, 0);
}

TEST(HitObjectHandles, ARasterLayerHasNothingToHit) {
  TPressDoc t(kLayerKind32);
  CAnchorInfo edit;
  // Stale values of 5 show that the call resets both indices even when the layer has nothing to
  // search.
  edit.layerIndex = edit.objectIndex = 5;
  EXPECT_FALSE(t.event.HitObjectHandles(kPx, kPy, edit));
  EXPECT_EQ(edit.layerIndex, -1);
  EXPECT_EQ(edit.objectIndex, -1);
}

TEST(HitTransformFrame, HandlesInsideAndOutside) {
  TPressDoc t;
  t.view.capturedRect = NRECT(0, 0, 100, 60);
  t.view.transformActive = true;
  // Maps a canvas point to the window and adds dx there, so dx is always in window pixels. Only
  // the mode is returned; the handle index needs a direct call, as made further down.
  auto at = [&](CVector2<double> canvas, double dx = 0.0) {
    const CVector2<double> w = t.ToWindow(canvas);
    TTransformHit hit;
    return t.event.HitTransformFrame(static_cast<int>(std::lround(w.x + dx)), static_cast<int>(std::lround(w.y)), hit);
  };
  // (100, 15) lies midway between the corner at y 0 and the side's midpoint at y 30, out of reach
  // of both, so this tests the edge and not a handle.
  EXPECT_EQ(at({100, 15}), TTransformHit::kModeMove) << "on the edge counts as inside";
  EXPECT_EQ(at({101, 15}), TTransformHit::kModeRotate);
  EXPECT_EQ(at({50, 30}), TTransformHit::kModeMove);
  // Six pixels to the right of the corner is already outside the frame, where the answer would be
  // rotate if handles were not tested first.
  EXPECT_EQ(at({100, 0}, 6.0), TTransformHit::kModeScale) << "a handle whatever the inside test says";
  EXPECT_EQ(at({100, 0}, 7.0), TTransformHit::kModeRotate) << "7 window pixels are out of reach";

  TTransformHit hit;
  const CVector2<double> w = t.ToWindow({100, 30});
  t.event.HitTransformFrame(static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(w.y)), hit);
  EXPECT_EQ(hit.handleIndex, 3) << "the right side's midpoint";

  // A frame scaled to nothing still has a centre handle and no inside to divide by.
  t.view.transformScaleX = 0.0;
  t.view.transformScaleY = 0.0;
  EXPECT_EQ(at({50, 30}), TTransformHit::kModeScale);
  EXPECT_EQ(at({50, 30}, 30.0), TTransformHit::kModeRotate);
}

TEST(FindObjectAtPointer, TheTopmostObjectUnderThePointerAtAnyZoom) {
  for (const TViewCase& v : kViews) {
    SCOPED_TRACE(v.what);
    TPressDoc t(kLayerKindVector);
    SetView(t, v);
    t.view.GetInfo().originX = 37.0;  // scrolled: the window and the canvas part
    t.view.GetInfo().originY = 11.0;
    // The first two rectangles cover 20 to 60 and 30 to 70 on layer 0; the third covers 60 to 90
    // on the upper layer. So 45.5 lies in the first two, 65.5 in the last two and 25.5 in the
    // first alone.
    t.AddRect(20, 20, 40, 40);
    t.AddRect(30, 30, 40, 40);
    int upper = 0;
    ASSERT_NE(t.engine.AddLayerVector(upper), nullptr);
    t.AddRect(60, 60, 30, 30);

    auto find = [&](CVector2<double> canvas, int& l, int& o) {
      // Flooring can shift the pointer by almost 4 canvas pixels at zoom 1/4. The test points
      // allow for that: 25.5 lies 4.5 before the second rectangle begins, and 65.5 lies 4.5 before
      // it ends.
      const CVector2<double> w = t.ToWindow(canvas);
      return t.event.FindObjectAtPointer(static_cast<int>(std::floor(w.x)), static_cast<int>(std::floor(w.y)), l, o);
    };
    // Start values that match no object or layer prove that both outputs are written, on a miss as
    // well.
    int l = 9, o = 9;
    ASSERT_TRUE(find({45.5, 45.5}, l, o));
    EXPECT_EQ(l, 0);
    EXPECT_EQ(o, 1) << "the later object of the layer";
    ASSERT_TRUE(find({65.5, 65.5}, l, o));
    EXPECT_EQ(l, upper) << "the upper layer";
    EXPECT_EQ(o, 0);
    ASSERT_TRUE(find({25.5, 25.5}, l, o));
    EXPECT_EQ(o, 0);
    EXPECT_FALSE(find({150.5, 10.5}, l, o));
    EXPECT_EQ(l, -1);
    EXPECT_EQ(o, -1);
  }
}

TEST(TextObjectHits, WhereTextCanBeAddedAndWhichTextIsUnderThePointer) {
  TInputDoc t(kLayerKindVector);
  t.tool.group = 2;
  t.tool.SetSubTool(2);
  // The frames are given as position and size: the first text covers 10 to 30 and the second 20 to
  // 40 both ways, so they share 20 to 30. There the earlier text is found, the reverse of
  // FindObjectAtPointer, where the later object wins.
  CFramedVector& first = t.AddObject(kVectorKindText);
  first.frame = NRECT(10, 10, 20, 20);
  CFramedVector& second = t.AddObject(kVectorKindText);
  second.frame = NRECT(20, 20, 20, 20);
  CFramedVector& hidden = t.AddObject(kVectorKindText);
  hidden.frame = NRECT(100, 10, 20, 20);
  hidden.visible = false;
  CFramedVector& shape = t.AddObject(kVectorKindRectangle);
  shape.frame = NRECT(150, 10, 20, 20);

  struct TCase {
    const char* what;
    CVector2<double> pointer;
    bool canAdd;
    int found;  // -1 none
  } cases[] = {
      {"empty area", {70.5, 70.5}, true, -1},
      {"over two texts: the earlier one", {25.5, 25.5}, false, 0},
      {"over the later text alone", {35.5, 35.5}, false, 1},
      {"the right edge is outside", {30.0 + 20.0, 15.5}, true, -1},
      {"a hidden text is not there", {105.5, 15.5}, true, -1},
      {"other objects do not count", {155.5, 15.5}, true, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // FindTextObjectAtPointer reads cursorPos while IsFreeTextPlace takes its position as
    // arguments, so both are fed from the same point to keep the two answers comparable.
    t.event.cursorPos = c.pointer;
    EXPECT_EQ(t.event.IsFreeTextPlace(static_cast<int>(c.pointer.x), static_cast<int>(c.pointer.y)), c.canAdd);
    int index = -1;
    EXPECT_EQ(t.event.FindTextObjectAtPointer(index), c.found >= 0);
    if (c.found >= 0) {
      EXPECT_EQ(index, c.found);
    }
  }

  // Shift stops adding but not finding; Space stops both.
  t.event.cursorPos = {15.5, 15.5};
  // Held keys are kept in two places, the event's own key list and the state the UI reports, so
  // the test changes both together.
  t.event.keys.KeyDown(vk::kShift);
  t.ui.SetKeyDown(vk::kShift, true);
  int index = -1;
  EXPECT_FALSE(t.event.IsFreeTextPlace(70, 70));
  EXPECT_TRUE(t.event.FindTextObjectAtPointer(index));
  // Shift is still down here; Space is what turns the find from true to false.
  t.event.keys.KeyDown(vk::kSpace);
  t.ui.SetKeyDown(vk::kSpace, true);
  EXPECT_FALSE(t.event.FindTextObjectAtPointer(index));
  // Without releasing the keys, the checks below would fail to find text because of Space and
  // prove nothing about the lock.
  t.event.keys.Clear();
  t.ui.SetKeyDown(vk::kShift, false);
  t.ui.SetKeyDown(vk::kSpace, false);

  // A locked layer takes no text and offers none.
  t.Layer().prop.locked = true;
  EXPECT_FALSE(t.event.IsFreeTextPlace(70, 70));
  EXPECT_FALSE(t.event.FindTextObjectAtPointer(index));
  // Nor does a document without a current layer.
  t.engine.DeleteLayer(0);
  // With its only layer deleted the document has a null current layer, which the text tests and
  // HitObjectHandles all have to survive.
  ASSERT_EQ(t.engine.GetCurrentLayer(), nullptr);
  EXPECT_FALSE(t.event.IsFreeTextPlace(70, 70));
  EXPECT_FALSE(t.event.FindTextObjectAtPointer(index));
  CAnchorInfo edit;
  EXPECT_FALSE(t.event.HitObjectHandles(kPx, kPy, edit));
}

}  // namespace
}  // namespace tesk::testing_input
