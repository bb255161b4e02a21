// The 3D view: its step tables, camera drags (orbit, pan, dolly), the move
// tool, the rotation bars and their right-click resets, the arrow-key steps
// (held to the same tests as the bars), picking with the select tool, and the
// picture it presents.
#include "core/MathUtil.h"
#include "platform/VirtualKeys.h"
#include "scene3d/CScene3DView.h"
#include "tests/scene3d/Scene3DFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tesk {
namespace {

namespace vk = platform::vk;
using testing_scene3d::TCameraFormulas;

constexpr double kPi = std::numbers::pi;

// A 640 x 480 view of a stage and a box (current) under the default camera,
// with the Alt key under the test's control and the presented pictures counted.
struct TViewFixture {
  CObjects3DList list;
  CScene3D scene;
  CScene3DView view{&scene};
  bool alt = false;
  int presented = 0;
  int stage = -1;
  int box = -1;

  TViewFixture() {
    scene.SetObjectList(&list);
    CObject3D& s = *list.Add(stage);
    s.SetPlane(364, 273, 4, 3);
    s.stage = true;
    list.Add(box)->SetBox(100, 100, 100);
    view.keyDown = [this](std::uint16_t key) { return key == vk::kMenu && alt; };
    view.present = [this](const CImage32&) { ++presented; };
    view.Resize(640, 480);
  }
  CObject3D& Current() { return *list.GetCurrent(); }
  // A press at (x, y), a move to (x + dx, y + dy) and the release; what the move returned.
  int Drag(int x, int y, int dx, int dy, int button) {
    view.MouseDown(x, y, button);
    const int result = view.MouseMove(x + dx, y + dy);
    view.MouseUp(x + dx, y + dy, button);
    return result;
  }
  // A camera object made current.
  CObject3D& MakeCameraCurrent() {
    int index = -1;
    CObject3D& c = *list.Add(index);
    c.SetCamera(scene);
    return c;
  }
};

TEST(Scene3DView, StepTablesChangeAtEachBoundOfTheDistanceMagnitude) {
  struct Row {
    double (*step)(double);
    double distance;
    double want;
  };
  const Row rows[] = {
      {CScene3DView::GetDollyStep, 9.99, 1},    {CScene3DView::GetDollyStep, 10, 2},
      {CScene3DView::GetDollyStep, 29.99, 2},   {CScene3DView::GetDollyStep, 30, 5},
      {CScene3DView::GetDollyStep, 99.99, 5},   {CScene3DView::GetDollyStep, 100, 10},
      {CScene3DView::GetDollyStep, 399.99, 10}, {CScene3DView::GetDollyStep, 400, 15},
      {CScene3DView::GetDollyStep, 599.99, 15}, {CScene3DView::GetDollyStep, 600, 20},
      {CScene3DView::GetDollyStep, 799.99, 20}, {CScene3DView::GetDollyStep, 800, 40},
      {CScene3DView::GetDollyStep, 1999.99, 40}, {CScene3DView::GetDollyStep, 2000, 100},
      {CScene3DView::GetDollyStep, -600, 20},  // the magnitude counts
      {CScene3DView::GetPanStep, 9.99, 0.1},    {CScene3DView::GetPanStep, 10, 0.25},
      {CScene3DView::GetPanStep, 29.99, 0.25},  {CScene3DView::GetPanStep, 30, 0.5},
      {CScene3DView::GetPanStep, 99.99, 0.5},   {CScene3DView::GetPanStep, 100, 1},
      {CScene3DView::GetPanStep, 499.99, 1},    {CScene3DView::GetPanStep, 500, 2},
      {CScene3DView::GetPanStep, 999.99, 2},    {CScene3DView::GetPanStep, 1000, 5},
      {CScene3DView::GetPanStep, -9.99, 0.1},
      {CScene3DView::GetMoveStep, 299.99, 0.25}, {CScene3DView::GetMoveStep, 300, 1},
      {CScene3DView::GetMoveStep, 999.99, 1},   {CScene3DView::GetMoveStep, 1000, 2},
      {CScene3DView::GetMoveStep, 2999.99, 2},  {CScene3DView::GetMoveStep, 3000, 5},
      {CScene3DView::GetMoveStep, -3000, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.distance);
    EXPECT_EQ(r.step(r.distance), r.want);
  }
}

TEST(Scene3DView, AltLeftDragOrbitsTheCameraByAHundredthRadianPerPixel) {
  TViewFixture t;
  t.alt = true;
  const double rx = t.scene.rx, ry = t.scene.ry;
  const double px = t.Current().px;
  EXPECT_EQ(t.Drag(300, 200, 100, 0, 0), kView3DNothing);
  EXPECT_NEAR(t.scene.ry, ry - 1.0, 1e-12);
  EXPECT_EQ(t.scene.rx, rx);
  t.Drag(300, 200, 0, -50, 0);
  EXPECT_NEAR(t.scene.rx, rx + 0.5, 1e-12);
  EXPECT_EQ(t.Current().px, px);  // a camera drag moves no object
}

TEST(Scene3DView, AltRightDragPansTheTargetAlongTheScreenAxes) {
  struct Row {
    double ry, rx;
    int dx, dy;
  };
  const Row rows[] = {{0, -kPi / 6, 10, 0}, {0, -kPi / 6, 0, 10}, {kPi / 2, 0, 10, 0}, {-2.0, 0.4, -7, 13}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "ry " << r.ry << " rx " << r.rx << " drag " << r.dx << "," << r.dy);
    TViewFixture t;
    t.alt = true;
    t.scene.ry = r.ry;
    t.scene.rx = r.rx;
    TCameraFormulas camera;
    camera.ry = r.ry;
    camera.rx = r.rx;
    const double s = CScene3DView::GetPanStep(t.scene.distance);
    // Screen-left times dx plus screen-up times dy: the scene follows the pointer.
    const CVector3<double> want = camera.Right() * (-r.dx * s) + camera.Up() * (r.dy * s);
    t.Drag(300, 200, r.dx, r.dy, 1);
    testing_scene3d::ExpectNear(CVector3<double>(t.scene.ax, t.scene.ay, t.scene.az), want, 1e-9);
  }
}

TEST(Scene3DView, MoveToolMovesTheObjectInTheGroundPlaneTurnedByTheCameraYaw) {
  for (const double theta : {0.0, 0.5, -2.0}) {
    SCOPED_TRACE(theta);
    TViewFixture t;
    t.view.tool = kView3DMove;
    t.scene.ry = theta;
    const double s = CScene3DView::GetMoveStep(t.scene.distance);
    EXPECT_EQ(t.Drag(300, 200, 100, 0, 0), kView3DMoved);
    EXPECT_NEAR(t.Current().px, 100 * s * std::cos(theta), 1e-9);
    EXPECT_NEAR(t.Current().pz, 100 * s * std::sin(theta), 1e-9);
    // Screen-up (dy < 0) goes along the viewing direction's ground part.
    t.Drag(300, 200, 0, -40, 0);
    EXPECT_NEAR(t.Current().px, 100 * s * std::cos(theta) - 40 * s * std::sin(theta), 1e-9);
    EXPECT_NEAR(t.Current().pz, 100 * s * std::sin(theta) + 40 * s * std::cos(theta), 1e-9);
  }
  TViewFixture t;
  t.view.tool = kView3DMove;
  const double py = t.Current().py;
  EXPECT_EQ(t.Drag(300, 200, 0, -40, 1), kView3DMoved);  // the right button raises it
  EXPECT_NEAR(t.Current().py, py + 40 * CScene3DView::GetMoveStep(600), 1e-9);
  t.Drag(300, 200, 30, 30, 2);                            // the middle one moves nothing
  EXPECT_NEAR(t.Current().py, py + 40 * CScene3DView::GetMoveStep(600), 1e-9);
}

TEST(Scene3DView, MoveToolRefusesTheStageAndLeavesCamerasAlone) {
  TViewFixture t;
  t.view.tool = kView3DMove;
  t.list.Select(t.stage);
  EXPECT_EQ(t.Drag(300, 200, 50, 20, 0), kView3DRefused);
  EXPECT_EQ(t.Current().px, 0.0);
  EXPECT_EQ(t.Current().pz, 0.0);

  CObject3D& camera = t.MakeCameraCurrent();
  const TCameraBlock before = camera.cameraBlock;
  EXPECT_EQ(t.Drag(300, 200, 50, 20, 0), kView3DNothing);
  EXPECT_EQ(camera.px, 0.0);
  EXPECT_EQ(camera.cameraBlock, before);
}

TEST(Scene3DView, BarsLieAtTheirPlacesAndTurnTheObjectWherePressed) {
  TViewFixture t;
  t.view.Resize(800, 600);
  EXPECT_EQ(t.view.GetYawBarRect(), NRECT(590, 10, 180, 20));
  EXPECT_EQ(t.view.GetPitchBarRect(), NRECT(770, 30, 20, 180));
  EXPECT_EQ(t.view.GetRollBarRect(), NRECT(10, 570, 180, 20));
  t.view.tool = kView3DRotate;
  // The yaw bar's centre is x 680; ry is stored negated.
  EXPECT_EQ(t.Drag(680, 20, 45, 0, 0), kView3DRotated);
  EXPECT_NEAR(t.Current().ry, -kPi / 2, 1e-12);
  t.Drag(680, 20, 200, 0, 0);  // past the end: clamped to a half turn
  EXPECT_NEAR(t.Current().ry, -kPi, 1e-12);
  // The pitch bar's centre is y 120, the roll bar's x 100.
  EXPECT_EQ(t.Drag(780, 120, 0, -30, 0), kView3DRotated);
  EXPECT_NEAR(t.Current().rx, -kPi / 3, 1e-12);
  EXPECT_EQ(t.Drag(100, 580, 18, 0, 0), kView3DRotated);
  EXPECT_NEAR(t.Current().rz, kPi / 5, 1e-12);
}

// Renders with the rotate tool and reports the yaw bar's look: its centre
// pixel (white, or darkened), and whether a red indicator is drawn on it.
struct TYawBarLook {
  std::uint32_t centre;
  bool indicator;
};
TYawBarLook LookAtYawBar(TViewFixture& t) {
  t.view.Render();
  const NRECT r = t.view.GetYawBarRect();
  TYawBarLook look{t.view.ViewImage().GetPixel(r.x + r.width / 2 + 30, r.y + 10), false};
  for (int x = r.x + 1; x < r.x + r.width - 1; ++x)
    look.indicator = look.indicator || t.view.ViewImage().GetPixel(x, r.y + 10) == 0xFFFF0000u;
  return look;
}

TEST(Scene3DView, ABillboardRefusesTheYawBarWhichIsDarkenedWithoutIndicator) {
  TViewFixture t;
  t.view.tool = kView3DRotate;
  EXPECT_EQ(LookAtYawBar(t).centre, 0xFFFFFFFFu);
  EXPECT_TRUE(LookAtYawBar(t).indicator);

  t.Current().billboard = true;
  const NRECT yaw = t.view.GetYawBarRect();
  EXPECT_EQ(t.Drag(yaw.x + 90, yaw.y + 5, 40, 0, 0), kView3DRefused);
  EXPECT_EQ(t.Current().ry, 0.0);
  const TYawBarLook look = LookAtYawBar(t);
  EXPECT_NE(look.centre, 0xFFFFFFFFu);
  EXPECT_FALSE(look.indicator);
  // The other two bars still turn it.
  const NRECT pitch = t.view.GetPitchBarRect();
  EXPECT_EQ(t.Drag(pitch.x + 5, pitch.y + 90, 0, 45, 0), kView3DRotated);
  EXPECT_NEAR(t.Current().rx, kPi / 2, 1e-12);
}

TEST(Scene3DView, RightClickResetsTheBarUnderItWhereTheBarMayTurnTheObject) {
  TViewFixture t;
  t.view.tool = kView3DRotate;
  CObject3D& box = t.Current();
  box.rx = 0.3, box.ry = 0.4, box.rz = 0.5;
  const NRECT pitch = t.view.GetPitchBarRect(), yaw = t.view.GetYawBarRect();
  t.view.MouseDown(pitch.x + 5, pitch.y + 17, 1);
  t.view.MouseUp(pitch.x + 5, pitch.y + 17, 1);
  EXPECT_EQ(box.rx, 0.0);
  EXPECT_EQ(box.ry, 0.4);
  EXPECT_EQ(box.rz, 0.5);

  // A billboard keeps its yaw; the stage keeps every angle.
  box.billboard = true;
  t.view.MouseDown(yaw.x + 5, yaw.y + 5, 1);
  EXPECT_EQ(box.ry, 0.4);
  CObject3D& stage = *t.list.GetAt(t.stage);
  stage.rx = 0.2;
  t.list.Select(t.stage);
  t.view.MouseDown(pitch.x + 5, pitch.y + 17, 1);
  EXPECT_EQ(stage.rx, 0.2);
}

TEST(Scene3DView, ArrowKeysStepTheAnglesOnTheFifteenDegreeGrid) {
  struct Row {
    std::uint16_t key;
    double degrees;  // the angle the key changes: rx for Up and Down, ry for Left and Right
    double want;
  };
  const Row rows[] = {
      {vk::kUp, 20, 30},    {vk::kUp, 30, 45},      {vk::kUp, -20, -15},    {vk::kUp, 29.9, 30},
      {vk::kDown, -20, -30}, {vk::kDown, 0, -15},    {vk::kDown, 44.5, 30},  {vk::kDown, -15, -30},
      {vk::kRight, 20, 30}, {vk::kRight, -30, -15},  {vk::kLeft, 0, -15},    {vk::kLeft, 200, 195},
      {vk::kUp, 1e300, 100000005},  // far out: held to 10^8 degrees, never an overflow
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "key " << r.key << " from " << r.degrees);
    TViewFixture t;
    t.view.tool = kView3DRotate;
    CObject3D& box = t.Current();
    const bool pitch = r.key == vk::kUp || r.key == vk::kDown;
    (pitch ? box.rx : box.ry) = DegToRad(r.degrees);
    t.view.KeyDown(r.key);
    EXPECT_NEAR(RadToDeg(pitch ? box.rx : box.ry), r.want, 1e-6);
    EXPECT_EQ(pitch ? box.ry : box.rx, 0.0);  // the other angle stays
  }
}

TEST(Scene3DView, ArrowKeysPassTheSameTestsAsTheBars) {
  struct Row {
    const char* what;
    std::int8_t tool;
    bool stage, billboard;
    bool pitchTurns, yawTurns;
  };
  const Row rows[] = {
      {"another tool", kView3DMove, false, false, false, false},
      {"the stage", kView3DRotate, true, false, false, false},
      {"a billboard", kView3DRotate, false, true, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TViewFixture t;
    t.view.tool = r.tool;
    if (r.stage) t.list.Select(t.stage);
    CObject3D& o = t.Current();
    o.billboard = r.billboard;
    t.view.KeyDown(vk::kUp);
    t.view.KeyDown(vk::kRight);
    EXPECT_EQ(o.rx != 0.0, r.pitchTurns);
    EXPECT_EQ(o.ry != 0.0, r.yawTurns);
  }
  TViewFixture t;  // a camera current: no bars
  t.view.tool = kView3DRotate;
  CObject3D& camera = t.MakeCameraCurrent();
  t.view.KeyDown(vk::kUp);
  EXPECT_EQ(camera.rx, 0.0);
}

TEST(Scene3DView, WheelAndDollyKeysStepTheDistanceThroughZero) {
  TViewFixture t;
  t.scene.distance = 5;
  for (const double want : {4.0, 3.0, 2.0, 1.0, 0.0, -1.0}) {
    t.view.WheelDown();
    EXPECT_EQ(t.scene.distance, want);
  }
  t.view.WheelUp();
  EXPECT_EQ(t.scene.distance, 0.0);

  struct Row {
    std::uint16_t key;
    double want;
  };
  const Row rows[] = {{vk::kPrior, 580}, {vk::kAdd, 580}, {vk::kOemPlus, 580},
                      {vk::kNext, 620},  {vk::kSubtract, 620}, {vk::kOemMinus, 620}, {vk::kHome, 600}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    TViewFixture k;
    k.view.KeyDown(r.key);
    EXPECT_EQ(k.scene.distance, r.want);
  }
  TViewFixture empty;  // no current object: keys do nothing
  empty.list.Clear();
  empty.view.KeyDown(vk::kPrior);
  EXPECT_EQ(empty.scene.distance, 600.0);
}

TEST(Scene3DView, SelectToolPicksTheObjectUnderThePointerOrTheStageOnEmptyGround) {
  TViewFixture t;
  t.list.Select(t.stage);
  // The box's middle, where the camera formulas put it.
  const CVector2<double> middle = TCameraFormulas().Pixel({0, 50, 0}, NRECT(0, 0, 640, 480));
  t.view.MouseDown(static_cast<int>(middle.x), static_cast<int>(middle.y), 0);
  t.view.MouseUp(0, 0, 0);
  EXPECT_EQ(t.list.GetCurrentIndex(), t.box);
  EXPECT_TRUE(t.list.IsSelected(t.box));

  t.alt = true;  // with Alt the click is a camera drag and selects nothing
  t.view.MouseDown(5, 5, 0);
  t.view.MouseUp(5, 5, 0);
  EXPECT_EQ(t.list.GetCurrentIndex(), t.box);

  t.alt = false;
  t.view.MouseDown(5, 5, 0);
  EXPECT_EQ(t.list.GetCurrentIndex(), t.stage);
  EXPECT_FALSE(t.list.IsSelected(t.box));
}

TEST(Scene3DView, TheRenderKeepsTheAspectCentredOnTheCheckerboard) {
  TViewFixture t;
  const int before = t.presented;
  t.view.Resize(800, 400);
  EXPECT_EQ(t.presented, before + 1);
  const CImage32& view = t.view.ViewImage();
  EXPECT_EQ(t.view.RenderImage().GetWidth(), 533);
  EXPECT_EQ(t.view.RenderImage().GetHeight(), 400);
  EXPECT_EQ(t.view.RenderX(), 134);
  EXPECT_EQ(t.view.RenderY(), 0);
  // Squares of 4 pixels, the dark one at the top left, on both sides.
  EXPECT_EQ(view.GetPixel(0, 0), 0xFFD0D0D0u);
  EXPECT_EQ(view.GetPixel(4, 0), 0xFFE8E8E8u);
  EXPECT_EQ(view.GetPixel(4, 4), 0xFFD0D0D0u);
  EXPECT_EQ(view.GetPixel(799, 399), view.GetPixel(3, 3));
  // The paper of the render, framed.
  EXPECT_EQ(view.GetPixel(400, 5), 0xFFFFFFFFu);
  EXPECT_NE(view.GetPixel(134, 5), 0xFFFFFFFFu);
  EXPECT_NE(view.GetPixel(134, 5), view.GetPixel(130, 5));

  // Without a current object nothing is drawn or presented.
  t.list.Clear();
  t.view.Render();
  EXPECT_EQ(t.presented, before + 1);
}

}  // namespace
}  // namespace tesk
