// The scene: camera defaults and the eye, projection, near-plane clipping,
// copies, what a render leaves, and the factory vector objects use.
#include "scene3d/CScene3D.h"

#include "core/MathUtil.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"
#include "tests/scene3d/Scene3DFixtures.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tesk {
namespace {

using namespace testing_scene3d;

TEST(Scene3DCameraTest, DefaultsLookDownAtTheOriginFrom600) {
  const CScene3D scene;
  EXPECT_EQ(scene.ry, 0.0);
  EXPECT_EQ(scene.rx, -DegToRad(30.0));
  EXPECT_EQ(scene.rz, 0.0);
  EXPECT_EQ(scene.angle, 90.0);
  EXPECT_EQ(CVector3<double>(scene.ax, scene.ay, scene.az), CVector3<double>());
  EXPECT_EQ(scene.distance, 600.0);
  // The negative pitch lifts the eye above the target: y is 600 * sin 30 = 300 and z is -600 * cos
  // 30 = -519.6.
  ExpectNear(scene.eye, {0, 300, -519.6152422706632}, 1e-9);
  EXPECT_EQ(scene.objects, nullptr);
  EXPECT_EQ(scene.nearZ, 2.0);
  EXPECT_FALSE(scene.culling);
  EXPECT_TRUE(scene.shadowing);
  EXPECT_TRUE(scene.captureGuides);
  EXPECT_FALSE(scene.fadeOthers);
  EXPECT_EQ(scene.viewport, NRECT(0, 0, 640, 480));
  EXPECT_EQ(scene.focal, 1.0);

  TCamera3D camera;
  // A tolerance of zero: the bare camera and the scene must start from exactly the same eye.
  ExpectNear(camera.eye, scene.eye, 0.0);
  camera.ax = 10;
  camera.ay = 20;
  camera.distance = 100;
  camera.ry = kHalfPi;
  camera.rx = 0;
  // The eye is derived from the other fields, so it is recomputed after they change: the target
  // (10, 20, 0) plus 100 along +x gives (110, 20, 0).
  camera.UpdateEye();
  ExpectNear(camera.eye, {110, 20, 0}, 1e-12);  // looking along -x from the +x side
}

TEST(Scene3DCameraTest, TheViewPutsTheTargetStraightAhead) {
  CScene3D scene;
  scene.ax = 30;
  scene.ay = -5;
  scene.az = 70;
  scene.ry = 0.7;
  scene.rx = -0.4;
  scene.UpdateEye();
  // In view space depth grows away from the eye, so the target lands on the axis at the default
  // distance of 600, with the angles cancelled out.
  ExpectNear(CMatrix4<double>::TransformPoint(scene.GetViewMatrix(), {30, -5, 70}), {0, 0, 600}, 1e-9);
}

TEST(Scene3DCameraTest, ProjectionOntoTheViewport) {
  CScene3D scene;
  scene.SetViewport(NRECT(0, 0, 640, 480));
  // 800 is the diagonal of 640 x 480. At 90 degrees the focal factor is 1 / tan 45 = 1.
  EXPECT_EQ(scene.projScale, 800.0);
  EXPECT_NEAR(scene.focal, 1.0, 1e-15);
  const CVector2<double> centre = scene.Project({0, 0, 10});
  EXPECT_NEAR(centre.x, 320, 1e-9);
  EXPECT_NEAR(centre.y, 240, 1e-9);
  // x is 320 + 800 * 10 / 10 = 1120. Screen y runs downwards, so the same offset is subtracted:
  // 240 - 800 = -560.
  const CVector2<double> corner = scene.Project({10, 10, 10});
  EXPECT_NEAR(corner.x, 1120, 1e-9);
  EXPECT_NEAR(corner.y, -560, 1e-9);
  EXPECT_EQ(scene.Project({5, 5, 0}), CVector2<double>(320, 240)) << "depth 0 lands on the centre";
  // The viewport's origin is added to the result: 320 - 15 = 305 and 240 + 7 = 247.
  scene.SetViewport(NRECT(-15, 7, 640, 480));
  EXPECT_NEAR(scene.Project({0, 0, 10}).x, 305, 1e-9);
  EXPECT_NEAR(scene.Project({0, 0, 10}).y, 247, 1e-9);

  // The roll is set before SetViewport, which takes it over. Unrolled, the point would land at
  // (1120, 240); the quarter turn carries it from the right of the centre to straight above it.
  scene.rz = kHalfPi;
  scene.SetViewport(NRECT(0, 0, 640, 480));
  EXPECT_EQ(scene.roll, kHalfPi);
  const CVector2<double> rolled = scene.Project({10, 0, 10});
  EXPECT_NEAR(rolled.x, 320, 1e-9);
  EXPECT_NEAR(rolled.y, -560, 1e-9);

  // Angles outside the open range from 0 to 180 have no usable tangent, so the focal factor falls
  // back to 1, its value at 90 degrees.
  for (double angle : {0.0, 180.0, 200.0, -10.0}) {
    scene.angle = angle;
    scene.SetViewport(NRECT(0, 0, 640, 480));
    EXPECT_EQ(scene.focal, 1.0) << angle;
  }
  // The focal factor depends on the angle alone, 1 / tan 30 here, so an empty viewport brings only
  // the scale to 0.
  scene.angle = 60;
  scene.SetViewport(NRECT(0, 0, 0, 0));
  EXPECT_NEAR(scene.focal, std::sqrt(3.0), 1e-12);
  EXPECT_EQ(scene.projScale, 0.0);
}

TEST(Scene3DCameraTest, ClipNearCutsAtTheNearPlane) {
  const CScene3D scene;
  // The near plane is at 2, halfway between depths 1 and 3, so the hidden end moves to the
  // midpoint (2, 1, 2).
  CVector3<double> a(0, 0, 1), b(4, 2, 3);
  EXPECT_TRUE(scene.ClipNear(a, b));
  ExpectNear(a, {2, 1, 2}, 1e-15);
  ExpectNear(b, {4, 2, 3}, 0.0);
  // The second end can be the hidden one too: the cut lies a quarter of the way from d to c, at x
  // = 8 / 4 = 2.
  CVector3<double> c(8, 0, 5), d(0, 0, 1);
  EXPECT_TRUE(scene.ClipNear(c, d));
  ExpectNear(d, {2, 0, 2}, 1e-15);
  // Both ends lie before the plane, so nothing of the segment is left to draw.
  CVector3<double> e(0, 0, 1), f(0, 0, 1.5);
  EXPECT_FALSE(scene.ClipNear(e, f));
  // A point exactly on the plane counts as visible and is not moved.
  CVector3<double> g(1, 1, 2), h(3, 3, 9);
  EXPECT_TRUE(scene.ClipNear(g, h));
  ExpectNear(g, {1, 1, 2}, 0.0);
}

TEST(Scene3DCameraTest, BillboardsTakeTheCamerasYaw) {
  CScene3D scene;
  scene.ry = 0.5;
  CObject3D board;
  board.SetBox(10, 10, 10);
  board.ry = 1.0;
  board.px = 4;
  board.billboard = true;
  // The camera's yaw replaces the board's own and is not added to it: 0.5, not 1.5. The position
  // stays.
  EXPECT_EQ(scene.GetObjectMatrix(board).m, MakeObjectMatrix({4, 0, 0}, 0, 0.5, 0).m);
  board.billboard = false;
  EXPECT_EQ(scene.GetObjectMatrix(board).m, MakeObjectMatrix({4, 0, 0}, 0, 1.0, 0).m);
  // For a mesh the matrix also carries its three scale factors, besides position and turn.
  board.kind = kObject3DMesh;
  board.meshScale = {2, 3, 4};
  EXPECT_EQ(scene.GetObjectMatrix(board).m, MakeObjectMatrixScaled({4, 0, 0}, 0, 1.0, 0, 2, 3, 4).m);
}

TEST(Scene3DCameraTest, AssignCopiesCameraAndOptionsOnly) {
  CScene3D source;
  source.ax = 1;
  source.distance = 250;
  source.angle = 45;
  source.rz = 0.2;
  source.culling = true;
  source.shadowing = false;
  source.fadeOthers = true;
  source.viewport = NRECT(1, 2, 3, 4);
  // Brings the eye in line with the changed fields; without it the eye compared below would still
  // be the default one.
  source.UpdateEye();
  CObjects3DList list;
  CScene3D copy;
  copy.SetObjectList(&list);
  ASSERT_TRUE(copy.Assign(source));
  EXPECT_EQ(copy.ax, 1.0);
  EXPECT_EQ(copy.distance, 250.0);
  EXPECT_EQ(copy.angle, 45.0);
  EXPECT_EQ(copy.rz, 0.2);
  EXPECT_EQ(copy.eye, source.eye);
  EXPECT_TRUE(copy.culling);
  EXPECT_FALSE(copy.shadowing);
  // The object list, the viewport and the fading belong to the receiving scene and survive the
  // copy.
  EXPECT_EQ(copy.objects, &list);
  EXPECT_EQ(copy.viewport, NRECT(0, 0, 640, 480));
  EXPECT_FALSE(copy.fadeOthers);

  CObject3D camera;
  camera.SetCamera(source);
  EXPECT_FALSE(copy.CameraEquals(CObject3D()));
  EXPECT_TRUE(copy.CameraEquals(camera));
  CScene3D other;
  // Taking the camera from an object also brings the eye up to date, with no UpdateEye call here.
  other.SetCameraFromObject(camera);
  EXPECT_TRUE(other.CameraEquals(camera));
  ExpectNear(other.eye, source.eye, 1e-12);
}

TEST(Scene3DCameraTest, ARenderReplacesWhatTheLastOneLeft) {
  TRenderedScene t;
  t.AddBox(100, 100, 100);
  // Leftovers are planted in both the scene and the projection, so any that Render fails to
  // replace are found below.
  t.scene.vanishingPoints = {{1, 2}};
  t.scene.parallelAngles = {0.5};
  t.projection.vertices = {{3, 4}};
  t.projection.directions = {0.25};
  t.projection.edges.resize(2);
  t.rect = NRECT(-2, 0, 200, 100);
  t.Render();
  EXPECT_EQ(t.scene.viewport, NRECT(-2, 0, 200, 100));
  ASSERT_FALSE(t.scene.vanishingPoints.empty());
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_NE(t.scene.vanishingPoints.front(), (CVector2<double>{1, 2}));
  EXPECT_EQ(t.projection.vertices, t.scene.vanishingPoints);
  EXPECT_EQ(t.projection.directions, t.scene.parallelAngles);
  EXPECT_TRUE(t.projection.edges.empty());

  // Without an object list nothing is drawn and nothing is left.
  t.scene.SetObjectList(nullptr);
  // The first render left vanishing points behind, so a render that merely returned early would
  // fail here.
  t.Render();
  EXPECT_TRUE(t.projection.vertices.empty());
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(t.lines.GetPixel(x, y), kPaper);
}

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class Scene3DFactoryTest : public InstalledScenesTest {};

TEST_F(Scene3DFactoryTest, VectorObjectsMakeAndCopyRealScenes) {
  CMangaVector object;
  ASSERT_TRUE(object.Make3D("room"));
  // The vector object holds its list and scene through base types, so the casts check that the
  // real classes were made. They yield null otherwise, hence the fatal assertions before any use.
  auto* list = dynamic_cast<CObjects3DList*>(object.objects3D.get());
  auto* scene = dynamic_cast<CScene3D*>(object.scene.get());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->objects, list);
  int index = 0;
  list->Add(index)->SetBox(10, 20, 30);
  list->counters[kCounterBox] = 1;
  scene->distance = 123;

  CMangaVector copy;
  ASSERT_TRUE(copy.Assign(object, nullptr));
  auto* copiedList = dynamic_cast<CObjects3DList*>(copy.objects3D.get());
  auto* copiedScene = dynamic_cast<CScene3D*>(copy.scene.get());
  ASSERT_NE(copiedList, nullptr);
  ASSERT_NE(copiedScene, nullptr);
  EXPECT_NE(copiedList, list);
  // The copied scene must point at the copied list. Still pointing at the source's, it would draw
  // the wrong objects and dangle once the source is gone.
  EXPECT_EQ(copiedScene->objects, copiedList);
  // Fatal, because the next line dereferences object 0.
  ASSERT_EQ(copiedList->GetCount(), 1);
  EXPECT_EQ(copiedList->GetAt(0)->boxSize, CVector3<double>(10, 20, 30));
  EXPECT_EQ(copiedList->counters[kCounterBox], 1);
  EXPECT_EQ(copiedScene->distance, 123.0);
}

}  // namespace
}  // namespace tesk
