// The snap guides shaped by the pointer: the parallel direction with its
// 15-degree steps under Ctrl, the radial centre, and the curve guide
// dragged, turned and scaled about its centre without collapsing; the 3D
// perspective guide's pick of a scene object under the pointer.
#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"

#include "tests/input/DragFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tesk::testing_input {
namespace {

TEST(GuideDrag, ParallelDirectionFollowsThePointerInStepsUnderCtrl) {
  struct TCase {
    CVector2<double> pointer;
    bool ctrl;
    double degrees;
  } cases[] = {
      {{10, -10}, false, -45.0}, {{10, -10}, true, -45.0}, {{100, 13}, true, 0.0}, {{100, 14}, true, 0.0},
      {{100, 15}, true, 15.0},   {{0, 50}, false, 90.0},   {{0, 50}, true, 90.0},  {{-100, 15}, true, -15.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pointer.x << "," << c.pointer.y << (c.ctrl ? " ctrl" : ""));
    TDragDoc t(kLayerKind32);
    t.snap.settingGuide = 1;
    t.snap.SetBrushSnap(kBrushSnapParallel);
    t.snap.parallelPivotX = 0;
    t.snap.parallelPivotY = 0;
    if (c.ctrl) t.Hold({vk::kControl});
    int x = 0, y = 0;
    t.Window(c.pointer, x, y);
    t.MoveWindow(x, y);
    const CVector2<double> p = t.ToCanvas(x, y);
    double expected = c.degrees;
    if (!c.ctrl) expected = RadToDeg(std::atan2(p.y, p.x));
    if (!c.ctrl && expected <= -90.0) expected += 180.0;
    EXPECT_NEAR(RadToDeg(t.snap.parallelAngle), expected, 1e-9);
  }
}

TEST(GuideDrag, ShiftHeldRunsNoGuideBranch) {
  TDragDoc t(kLayerKind32);
  t.snap.settingGuide = 1;
  t.snap.SetBrushSnap(kBrushSnapParallel);
  const double before = t.snap.parallelAngle;
  t.Hold({vk::kShift});
  t.Move({100, 15});
  EXPECT_EQ(t.snap.parallelAngle, before);

  t.snap.SetBrushSnap(kBrushSnapRadial);
  t.Move({120, 40});
  EXPECT_EQ(t.snap.centerX, 10);  // unchanged
}

TEST(GuideDrag, RadialCentreFollowsThePointerWithoutAButton) {
  TDragDoc t(kLayerKind32);
  t.snap.settingGuide = 1;
  t.snap.SetBrushSnap(kBrushSnapConcentric);
  int x = 0, y = 0;
  t.Window({120.4, 40.7}, x, y);
  t.MoveWindow(x, y);
  const CVector2<double> p = t.ToCanvas(x, y);
  EXPECT_EQ(t.snap.centerX, TruncateToInt32(p.x));
  EXPECT_EQ(t.snap.centerY, TruncateToInt32(p.y));
}

struct TCurveDoc : TDragDoc {
  // A square curve about (100, 50), half side 20.
  const std::vector<CVector2<double>> square{{80, 30}, {120, 30}, {120, 70}, {80, 70}};
  TCurveDoc() : TDragDoc(kLayerKind32) {
    snap.SetBrushSnap(kBrushSnapCurve);
    snap.curvePoints = square;
    snap.curveBase = square;
  }
  // The press of a rotate drag at the canvas point.
  void PressRotate(CVector2<double> at) {
    snap.rotateCurve = 1;
    snap.rotateAngle = 0.0;
    int x = 0, y = 0;
    Window(at, x, y);
    event.lastX = x;
    event.lastY = y;
    event.pressPos = ToCanvas(x, y);
    event.pressed = 1;
    event.stroking = 1;
  }
  double Radius(std::size_t i) const {
    return std::hypot(snap.curvePoints[i].x - 100.0, snap.curvePoints[i].y - 50.0);
  }
};

TEST(GuideDrag, CurveRotateScalesByTheDistanceFromThePress) {
  TCurveDoc t;
  t.PressRotate({150, 50});
  t.Move({200, 50});  // along the same ray: twice the distance, no turn
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(t.Radius(i), 2.0 * std::sqrt(800.0), 1e-6);
  EXPECT_NEAR(t.snap.curvePoints[0].x, 60.0, 1e-6);
  EXPECT_NEAR(t.snap.curvePoints[0].y, 10.0, 1e-6);
}

TEST(GuideDrag, CurveRotatePressedOnTheCentreOnlyTurns) {
  TCurveDoc t;
  t.PressRotate({100, 50});
  t.Move({100, 70});
  t.Move({80, 50});
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(t.Radius(i), std::sqrt(800.0), 1e-6);
}

TEST(GuideDrag, CurveReleasedOnTheCentreKeepsItsShape) {
  TCurveDoc t;
  t.PressRotate({150, 50});
  t.Move({125, 50});  // half the distance
  const std::vector<CVector2<double>> half = t.snap.curvePoints;
  t.Move({100, 50});  // onto the centre
  for (std::size_t i = 0; i < 4; ++i) EXPECT_GT(t.Radius(i), 1.0);
  t.Up({100, 50});
  ASSERT_EQ(t.snap.curveBase.size(), 4u);
  EXPECT_EQ(t.snap.curveBase, half);
  EXPECT_EQ(t.snap.rotateCurve, 0);
}

TEST(GuideDrag, CurveMovesWholeOrByOnePoint) {
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole);
    TCurveDoc t;
    if (whole) {
      t.snap.dragCurve = 1;
    } else {
      t.snap.dragCurvePoint = 1;
      t.snap.dragPointIndex = 2;
    }
    int x = 0, y = 0;
    t.Window({100, 50}, x, y);
    t.event.lastX = x;
    t.event.lastY = y;
    t.MoveWindow(x + 7, y - 3);
    const CVector2<double> d = t.ToCanvas(x + 7, y - 3) - t.ToCanvas(x, y);
    for (std::size_t i = 0; i < 4; ++i) {
      const bool moved = whole || i == 2;
      EXPECT_NEAR(t.snap.curvePoints[i].x, t.square[i].x + (moved ? d.x : 0.0), 1e-9);
      EXPECT_NEAR(t.snap.curvePoints[i].y, t.square[i].y + (moved ? d.y : 0.0), 1e-9);
    }
  }
}


// Two 3D-scene objects side by side on the vector layer, boxes (0, 0, 100,
// 100) and (50, 0, 100, 100), each looking level at a cube in the middle of
// its picture (13 px either side of its centre) with a second cube out of
// sight as its current object.
struct TSceneDoc : TDragDoc {
  TScene3DFactory factoryBefore = SetScene3DFactory({});
  CMangaVector* left = nullptr;
  CMangaVector* right = nullptr;
  TSceneDoc() {
    InstallScene3D();
    snap.settingGuide = 1;
    snap.SetBrushSnap(kBrushSnapPerspective);
    UseTool(0, 0);
    left = &AddScene(NRECT(0, 0, 100, 100));
    right = &AddScene(NRECT(50, 0, 100, 100));
  }
  ~TSceneDoc() { SetScene3DFactory(factoryBefore); }
  CMangaVector& AddScene(const NRECT& box) {
    auto o = std::make_unique<CMangaVector>();
    EXPECT_TRUE(o->Make3D("scene"));
    o->SetBoxRect(box);
    static_cast<CScene3D*>(o->scene.get())->rx = 0.0;
    static_cast<CScene3D*>(o->scene.get())->UpdateEye();
    auto* list = static_cast<CObjects3DList*>(o->objects3D.get());
    int index = 0;
    CObject3D* middle = list->Add(index);
    middle->SetBox(100, 100, 100);
    middle->py = -50;
    CObject3D* aside = list->Add(index);
    aside->SetBox(100, 100, 100);
    aside->px = -250;
    return Add(std::move(o));
  }
  // The pointer at the canvas point; true when the motion went on past the
  // guide stages (the brush's smoothing saw it).
  bool MoveOn(CVector2<double> canvas) {
    event.smoothPrev1 = {-1.0, -1.0};
    int x = 0, y = 0;
    Window(canvas, x, y);
    MoveWindow(x, y);
    return event.smoothPrev1.x != -1.0;
  }
};

TEST(GuideDrag, TheLastSceneContainingThePointerDecidesThePick) {
  TSceneDoc t;
  ASSERT_EQ(t.left->GetSceneCurrent(), 1);
  ASSERT_EQ(t.right->GetSceneCurrent(), 1);
  // Over the left scene's cube, but the right scene, drawn later, also holds
  // the point and has nothing there: nothing is picked.
  EXPECT_TRUE(t.MoveOn({60.5, 50.5}));
  EXPECT_EQ(t.left->GetSceneCurrent(), 1);
  EXPECT_EQ(t.right->GetSceneCurrent(), 1);
  // Left of the right scene: the left one's cube becomes its current object
  // and the motion ends there.
  EXPECT_FALSE(t.MoveOn({45.5, 50.5}));
  EXPECT_EQ(t.left->GetSceneCurrent(), 0);
  // Over the current object already: nothing changes, the motion goes on.
  EXPECT_TRUE(t.MoveOn({45.5, 50.5}));
  EXPECT_EQ(t.left->GetSceneCurrent(), 0);
  // The right scene picks in its own picture, from its own top-left.
  EXPECT_FALSE(t.MoveOn({100.5, 50.5}));
  EXPECT_EQ(t.right->GetSceneCurrent(), 0);
  EXPECT_EQ(t.left->GetSceneCurrent(), 0);
}

TEST(GuideDrag, ScenePickOnlyWhileSettingTheGuideWithoutShift) {
  for (const bool shift : {false, true}) {
    TSceneDoc t;
    t.snap.settingGuide = shift ? 1 : 0;
    if (shift) t.Hold({vk::kShift});
    EXPECT_TRUE(t.MoveOn({45.5, 50.5}));
    EXPECT_EQ(t.left->GetSceneCurrent(), 1) << (shift ? "Shift held" : "not setting the guide");
  }
}

}  // namespace
}  // namespace tesk::testing_input
