// Picking an object of a scene at a pixel of its picture: the nearest face
// by mean depth holding the point strictly inside, the near plane, what is
// never picked, the stage as the fallback, and the roll of the picture.
#include "core/MathUtil.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"

#include <gtest/gtest.h>

#include <array>

namespace tesk {
namespace {

const NRECT kPicture(0, 0, 640, 480);

// A level camera at (0, 0, -600) looking along +z: a scene point goes to
// camera space by adding 600 to its z, and the picture centre is (320, 240).
struct TPickScene {
  CObjects3DList list;
  CScene3D scene;
  TPickScene() {
    scene.rx = 0.0;
    scene.UpdateEye();
    scene.SetObjectList(&list);
  }
  // A box of side `side` centred on (x, 0, z); its index.
  int AddCube(double side, double x, double z) {
    int index = -1;
    CObject3D* o = list.Add(index);
    o->SetBox(side, side, side);
    o->px = x;
    o->py = -0.5 * side;
    o->pz = z;
    return index;
  }
  // One face through the scene points; its index.
  int AddFace(const std::vector<CVector3<double>>& corners) {
    int index = -1;
    CObject3D* o = list.Add(index);
    o->kind = kObject3DMesh;
    for (const CVector3<double>& c : corners) o->vertices.AddVertex(c.x, c.y, c.z);
    if (corners.size() == 3) o->mesh.AddTriangle(0, 1, 2);
    else o->mesh.AddQuad(0, 1, 2, 3);
    return index;
  }
  int Pick(int x, int y) { return scene.HitTest(kPicture, x, y); }
};

TEST(Scene3DPick, TheNearestFaceUnderThePointWinsWhateverTheListOrder) {
  for (const bool frontFirst : {true, false}) {
    SCOPED_TRACE(frontFirst ? "front box listed first" : "front box listed last");
    TPickScene t;
    // Front box: front face at depth 550, 72.7 px either side of the centre;
    // back box: front face at depth 800, 100 px either side.
    int front = -1, back = -1;
    if (frontFirst) {
      front = t.AddCube(100, 0, 0);
      back = t.AddCube(200, 0, 300);
    } else {
      back = t.AddCube(200, 0, 300);
      front = t.AddCube(100, 0, 0);
    }
    EXPECT_EQ(t.Pick(320, 240), front);
    EXPECT_EQ(t.Pick(410, 240), back) << "inside the back box only";
    EXPECT_EQ(t.Pick(600, 240), -1) << "outside both, no stage";
  }
}

TEST(Scene3DPick, ATrianglesDepthIsTheMeanOfItsThreeCorners) {
  TPickScene t;
  // Depths 500, 500 and 800: mean 600, behind the square at 580.
  t.AddFace({{-100, -100, -100}, {100, -100, -100}, {0, 200, 200}});
  const int square = t.AddFace({{-50, -50, -20}, {50, -50, -20}, {50, 50, -20}, {-50, 50, -20}});
  EXPECT_EQ(t.Pick(320, 240), square);
  EXPECT_EQ(t.Pick(320, 100), 0) << "the triangle alone";
}

TEST(Scene3DPick, OfTwoFacesAtOneDepthTheFirstTestedStays) {
  TPickScene t;
  const std::vector<CVector3<double>> square{{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
  t.AddFace(square);
  t.AddFace(square);
  EXPECT_EQ(t.Pick(320, 240), 0);
}

TEST(Scene3DPick, APointOnAProjectedEdgeIsNotInsideIt) {
  TPickScene t;
  // The box spans x 0 .. 100: its left edges project exactly onto column 320.
  const int box = t.AddCube(100, 50, 0);
  t.scene.SetViewport(kPicture);
  ASSERT_EQ(t.scene.Project({0, 10, 550}).x, 320.0);
  EXPECT_EQ(t.Pick(320, 240), -1);
  EXPECT_EQ(t.Pick(321, 240), box);
}

TEST(Scene3DPick, AFaceWhoseMeanDepthIsNearerThanTheNearPlaneIsNotPicked) {
  TPickScene t;
  // Camera depths 1, 1, 2.5, 2.5: two corners lie beyond the near plane at
  // 2, but the mean, 1.75, does not.
  t.AddFace({{-1, -1, -599}, {1, -1, -599}, {1, 1, -597.5}, {-1, 1, -597.5}});
  EXPECT_EQ(t.Pick(320, 240), -1);
  t.scene.nearZ = 1.5;
  EXPECT_EQ(t.Pick(320, 240), 0);
}

TEST(Scene3DPick, HiddenObjectsCamerasAndTheStageAreNotPicked) {
  TPickScene t;
  const int front = t.AddCube(100, 0, 0);
  const int back = t.AddCube(200, 0, 300);
  // A stage stood up between the camera and both boxes, covering the picture.
  int stage = -1;
  CObject3D* s = t.list.Add(stage);
  s->SetPlane(2000, 2000, 1, 1);
  s->stage = true;
  s->rx = -kHalfPi;
  s->pz = -200;
  EXPECT_EQ(t.Pick(320, 240), front);
  EXPECT_EQ(t.Pick(630, 10), stage) << "nothing else under the point";

  t.list.GetAt(front)->visible = false;
  EXPECT_EQ(t.Pick(320, 240), back);
  t.list.GetAt(back)->kind = kObject3DCamera;  // keeps the box's faces
  EXPECT_EQ(t.Pick(320, 240), stage);
  t.list.GetAt(stage)->stage = false;
  EXPECT_EQ(t.Pick(320, 240), stage) << "a plain plane is picked like any object";
}

TEST(Scene3DPick, WithoutAListOrAnyFaceThereIsNothingToPick) {
  CScene3D scene;
  EXPECT_EQ(scene.HitTest(kPicture, 320, 240), -1);
  TPickScene t;
  EXPECT_EQ(t.Pick(320, 240), -1);
  // A face naming a vertex that is not there.
  int index = -1;
  CObject3D* o = t.list.Add(index);
  o->kind = kObject3DMesh;
  o->vertices.AddVertex(-50, -50, 0);
  o->vertices.AddVertex(50, -50, 0);
  o->vertices.AddVertex(50, 50, 0);
  o->mesh.AddQuad(0, 1, 2, 3);
  EXPECT_EQ(t.Pick(320, 240), -1);
}

TEST(Scene3DPick, PickingFollowsTheRolledPicture) {
  TPickScene t;
  // Right of the centre: the front face covers columns 465 .. 611.
  const int box = t.AddCube(100, 150, 0);
  EXPECT_EQ(t.Pick(530, 240), box);
  EXPECT_EQ(t.Pick(320, 30), -1);
  t.scene.rz = kHalfPi;  // a quarter turn carries it above the centre
  EXPECT_EQ(t.Pick(530, 240), -1);
  EXPECT_EQ(t.Pick(320, 30), box);
}

}  // namespace
}  // namespace tesk
