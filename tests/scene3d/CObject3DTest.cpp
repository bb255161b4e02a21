// Scene objects: the primitive builders, meshes, grounding, copies, and the
// bounds on counts that reach the builders.
#include "scene3d/CObject3D.h"

#include "core/MathUtil.h"
#include "scene3d/TCamera3D.h"
#include "tests/scene3d/Scene3DFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk {
namespace {

using namespace testing_scene3d;

// Builds scene objects through their setters and reads back the vertices and faces they generate.
// Positions and Faces turn an object's lists into plain vectors, so a test can compare exact
// coordinates and corner indices, and with them the order in which the builders emit them. The
// later tests pass counts outside the allowed range, ground turned objects, filter the faces of a
// mesh and copy objects with Assign. Sizes are chosen so that the expected numbers can be worked
// out by hand.
std::vector<CVector3<double>> Positions(const CObject3D& o) {
  std::vector<CVector3<double>> p;
  for (int i = 0; i < o.vertices.GetCount(); ++i) p.push_back(o.vertices.GetVertex(i)->Position());
  return p;
}

// Each face as its corner count followed by its corners.
std::vector<std::vector<int>> Faces(const CMesh3D& mesh) {
  std::vector<std::vector<int>> faces;
  for (int i = 0; i < mesh.GetCount(); ++i) {
    const CFace3D* f = mesh.GetFace(i);
    std::vector<int> face{f->num};
    // Only the first num corners are read, so a triangle gives four numbers and a quad five.
    for (int k = 0; k < f->num; ++k) face.push_back(f->Index(k));
    faces.push_back(face);
  }
  return faces;
}

TEST(Object3DBuildTest, BoxStandsOnTheGroundWithItsFacesInOrder) {
  CObject3D box;
  // The colour must be set before SetBox, because the vertices take it while they are built.
  box.color = 0xFF123456;
  box.SetBox(100, 60, 40);
  EXPECT_EQ(box.kind, kObject3DBox);
  // The box is centred in x and z and stands on y = 0: 100 x 60 x 40 gives x from -50 to 50, y
  // from 0 to 60 and z from -20 to 20. Vertices 0 to 3 go round the top, and 4 to 7 lie straight
  // below them in the same order.
  EXPECT_EQ(Positions(box), (std::vector<CVector3<double>>{{-50, 60, 20},
                                                          {50, 60, 20},
                                                          {50, 60, -20},
                                                          {-50, 60, -20},
                                                          {-50, 0, 20},
                                                          {50, 0, 20},
                                                          {50, 0, -20},
                                                          {-50, 0, -20}}));
  // Corners run counter-clockwise seen from outside, so each normal points outwards. For the top,
  // the edge from 0 to 1 is (100, 0, 0) and from 1 to 2 is (0, 0, -40); their cross product is (0,
  // 4000, 0), which is up. Reversing a face would turn its normal inwards.
  EXPECT_EQ(Faces(box.mesh), (std::vector<std::vector<int>>{
                                 {4, 0, 1, 2, 3}, {4, 1, 5, 6, 2}, {4, 3, 2, 6, 7}, {4, 3, 7, 4, 0}, {4, 1, 0, 4, 5},
                                 {4, 4, 7, 6, 5}}));
  EXPECT_EQ(box.vertices.GetVertex(0)->color, 0xFF123456u) << "the vertices take the object's colour";
  ExpectNear(box.mesh.GetFace(0)->normal, {0, 1, 0}, 1e-15);  // the top looks up

  // The arguments are pairs of low and high values for x, y and z. Vertex 0 takes low x, high y
  // and high z, giving (1, 4, 6). The stored boxSize keeps the earlier 100 x 60 x 40.
  box.SetBoxCorners(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(box.vertices.GetVertex(0)->Position(), CVector3<double>(1, 4, 6));
  EXPECT_EQ(box.vertices.GetVertex(7)->Position(), CVector3<double>(1, 3, 5));
  EXPECT_EQ(box.boxSize, CVector3<double>(100, 60, 40));
}

TEST(Object3DBuildTest, PlaneRoofAndStairway) {
  CObject3D plane;
  plane.SetPlane(364, 273, 1, 1);
  EXPECT_EQ(plane.kind, kObject3DPlane);
  EXPECT_EQ(Positions(plane),
            (std::vector<CVector3<double>>{{-182, 0, -136.5}, {182, 0, -136.5}, {-182, 0, 136.5}, {182, 0, 136.5}}));
  EXPECT_EQ(Faces(plane.mesh), (std::vector<std::vector<int>>{{4, 0, 1, 3, 2}}));
  // 3 by 2 cells need 4 x 3 = 12 points, stored in rows of 4 along x. The last cell starts at row
  // 1, column 2, so its corners are 6 and 7, then 11 and 10 in the next row.
  plane.SetPlane(30, 20, 3, 2);
  EXPECT_EQ(plane.vertices.GetCount(), 12);
  EXPECT_EQ(Faces(plane.mesh).back(), (std::vector<int>{4, 6, 7, 11, 10}));

  CObject3D roof;
  // Vertices 0 and 1 form the ridge. Its z is (0.5 - ratio) times the depth: 0 for a ratio of 0.5,
  // and 0.25 x 30 = 7.5 for the ratio of 0.25 below.
  roof.SetRoof(100, 20, 30, 0.5);
  EXPECT_EQ(roof.vertices.GetVertex(0)->z, 0.0);
  EXPECT_EQ(roof.vertices.GetVertex(1)->z, 0.0);
  EXPECT_EQ(roof.vertices.GetVertex(0)->y, 20.0);
  EXPECT_EQ(Faces(roof.mesh), (std::vector<std::vector<int>>{
                                  {4, 0, 1, 3, 2}, {4, 2, 3, 5, 4}, {4, 1, 0, 4, 5}, {3, 0, 2, 4}, {3, 1, 5, 3}}));
  roof.SetRoof(100, 20, 30, 0.25);
  EXPECT_EQ(roof.vertices.GetVertex(0)->z, 7.5);

  CObject3D stairs;
  // Each step has its own 8 vertices and 2 faces, so 5 steps give 40 and 10. Height and depth are
  // per step: the last one, whose second face starts at vertex 36, reaches 5 x 20 = 100 up and 5 x
  // 25 = 125 along z.
  stairs.SetStairway(100, 20, 25, 5);
  EXPECT_EQ(stairs.vertices.GetCount(), 40);
  ASSERT_EQ(stairs.mesh.GetCount(), 10);
  EXPECT_EQ(Faces(stairs.mesh)[1], (std::vector<int>{4, 4, 5, 6, 7}));
  const CVertex3D* top = stairs.vertices.GetVertex(8 * 4 + 4);
  EXPECT_EQ(top->y, 100.0);
  EXPECT_EQ(top->z, 125.0);
}

TEST(Object3DBuildTest, CountsFromOutsideAreBounded) {
  struct Row {
    const char* what;
    int steps;
    int wantSteps;
  };
  const Row rows[] = {
      {"a billion steps", 1000000000, kMaxStairSteps},
      {"no steps", 0, 1},
      {"negative steps", -7, 1},
      {"in range", 12, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CObject3D stairs;
    // The setter clamps the count before building, so a huge number cannot size the lists and zero
    // or a negative one still gives a single step.
    stairs.SetStairway(100, 20, 20, row.steps);
    EXPECT_EQ(stairs.stairSteps, row.wantSteps);
    EXPECT_EQ(stairs.vertices.GetCount(), 8 * row.wantSteps);
    EXPECT_EQ(stairs.mesh.GetCount(), 2 * row.wantSteps);
  }
  CObject3D plane;
  // Each direction is clamped by itself: 0 becomes 1 and the huge one the maximum, leaving 2
  // points along x for each of the kMaxPlaneDivisions + 1 rows.
  plane.SetPlane(100, 100, 0, 1 << 30);
  EXPECT_EQ(plane.planeDivX, 1);
  EXPECT_EQ(plane.planeDivZ, kMaxPlaneDivisions);
  EXPECT_EQ(plane.vertices.GetCount(), 2 * (kMaxPlaneDivisions + 1));

  // The builders beneath the setters do not clamp. A count out of range leaves their list empty,
  // even when it is only one past the limit.
  CVertices3D points;
  points.MakePlane(10, 10, 0, 5, 0xFF000000);
  EXPECT_EQ(points.GetCount(), 0) << "no cells along x";
  points.MakeStairway(1, 1, 1, kMaxStairSteps + 1, 0xFF000000);
  EXPECT_EQ(points.GetCount(), 0);
  CMesh3D cells;
  cells.MakePlane(3, -1);
  EXPECT_EQ(cells.GetCount(), 0);
  cells.MakeStairway(1 << 30);
  EXPECT_EQ(cells.GetCount(), 0);

  CObject3D source;
  source.SetBox(1, 1, 1);
  source.divlong = 2000000000;
  source.divshort = -3;
  source.stairSteps = 1 << 28;  // set directly, past the setter
  // Changing the kind makes the copy rebuild as a stairway, so the step count set directly reaches
  // the builder through Assign, which has to bound it too.
  source.kind = kObject3DStairway;
  CObject3D copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.divlong, kMaxDivisions);
  EXPECT_EQ(copy.divshort, 1);
  EXPECT_EQ(copy.vertices.GetCount(), 8 * kMaxStairSteps);
}

TEST(Object3DBuildTest, GroundPutsTheLowestFaceCornerAtTheLevel) {
  CObject3D box;
  box.SetBox(100, 100, 100);
  box.Ground(0.0);
  EXPECT_EQ(box.py, 0.0);
  // The turn is about the object's origin at the middle of its base. After a quarter turn about x
  // the depth of -50 to 50 becomes the height, so the lowest corner is at -50 and py has to be 50.
  box.rx = kHalfPi;
  box.Ground(0.0);
  EXPECT_NEAR(box.py, 50.0, 1e-12);
  // Grounding is absolute: the earlier 50 is not added to, and level 10 gives 10 + 50 = 60.
  box.Ground(10.0);
  EXPECT_NEAR(box.py, 60.0, 1e-12);

  CObject3D empty;
  empty.py = 7.0;
  empty.Ground(0.0);
  EXPECT_EQ(empty.py, 7.0) << "an object without faces has no lowest point";
}

TEST(Object3DBuildTest, MeshesKeepOnlyFacesOverTheirVertices) {
  CVertices3D v;
  v.AddVertex(0, 0, 0);
  v.AddVertex(10, 0, 0);
  v.AddVertex(10, 20, 0);
  v.AddVertex(0, 20, 0);
  CMesh3D faces;
  faces.AddTriangle(0, 1, 2);
  faces.AddQuad(0, 1, 2, 3);
  faces.AddTriangle(0, 1, 4);   // one past the end
  faces.AddQuad(-1, 0, 1, 2);   // negative
  CFace3D five;
  // A face must be a triangle or a quad, so this one is dropped for its corner count.
  five.num = 5;
  faces.Add(five);
  CObject3D mesh;
  // The scale is the wanted size divided by the extent of the vertices: 5 / 10 = 0.5 and 40 / 20 =
  // 2. The extent along z is 0, which cannot be divided by.
  mesh.SetMesh(v, faces, 5, 40, 8);
  EXPECT_EQ(mesh.kind, kObject3DMesh);
  EXPECT_EQ(Positions(mesh).size(), 4u);
  EXPECT_EQ(Faces(mesh.mesh), (std::vector<std::vector<int>>{{3, 0, 1, 2}, {4, 0, 1, 2, 3}}));
  EXPECT_EQ(mesh.meshBounds, (TBounds3D{0, 10, 0, 20, 0, 0}));
  EXPECT_EQ(mesh.meshSize, CVector3<double>(5, 40, 8));
  EXPECT_EQ(mesh.meshScale, CVector3<double>(0.5, 2, 1)) << "flat along z: that axis keeps scale 1";

  CObject3D copy;
  // A mesh has no sizes to be rebuilt from, so Assign has to copy its vertices and faces
  // themselves. Rebuild on such an object leaves both lists empty, as checked below.
  copy.Assign(&mesh);
  EXPECT_EQ(Positions(copy), Positions(mesh));
  EXPECT_EQ(Faces(copy.mesh), Faces(mesh.mesh));
  EXPECT_EQ(copy.meshScale, mesh.meshScale);
  copy.Rebuild();
  EXPECT_EQ(copy.vertices.GetCount(), 0);
  EXPECT_EQ(copy.mesh.GetCount(), 0);

  CObject3D self;
  self.SetMesh(v, faces, 1, 1, 1);
  // The arguments are the very lists being replaced, so clearing them before they are copied would
  // lose the mesh.
  self.SetMesh(self.vertices, self.mesh, 1, 1, 1);
  EXPECT_EQ(self.mesh.GetCount(), 2) << "a mesh set from its own lists keeps them";
}

TEST(Object3DBuildTest, AssignCopiesTheFieldsAndRebuildsTheGeometry) {
  CObject3D box;
  box.SetBox(10, 20, 30);
  box.name = "Box1";
  box.px = 1;
  box.py = 2;
  box.pz = 3;
  box.rx = 0.1;
  box.ry = 0.2;
  box.rz = 0.3;
  box.billboard = true;
  box.visible = false;
  box.divlong = 4;
  box.divshort = 2;
  box.color = 0xFF00FF00;
  box.vertices.Clear();  // the copy rebuilds from the size, not from these
  CObject3D copy;
  copy.Assign(&box);
  EXPECT_EQ(copy.kind, kObject3DBox);
  EXPECT_EQ(copy.boxSize, box.boxSize);
  EXPECT_EQ(copy.name, "Box1");
  EXPECT_EQ(CVector3<double>(copy.px, copy.py, copy.pz), CVector3<double>(1, 2, 3));
  EXPECT_EQ(CVector3<double>(copy.rx, copy.ry, copy.rz), CVector3<double>(0.1, 0.2, 0.3));
  EXPECT_TRUE(copy.billboard);
  EXPECT_FALSE(copy.visible);
  EXPECT_EQ(copy.divlong, 4);
  EXPECT_EQ(copy.divshort, 2);
  EXPECT_EQ(copy.color, 0xFF00FF00u);
  // All 8 vertices are there although the source's list was emptied, since the copy builds them
  // from boxSize.
  EXPECT_EQ(copy.vertices.GetCount(), 8);
  EXPECT_EQ(copy.mesh.GetCount(), 6);

  TCamera3D view;
  view.ax = 5;
  view.distance = 300;
  view.angle = 60;
  CObject3D camera;
  // Gives the object vertices first, so that the count of 0 after SetCamera shows they were
  // removed.
  camera.SetBox(1, 1, 1);
  camera.cameraBlock.defaultCamera = true;
  camera.SetCamera(view);
  EXPECT_EQ(camera.kind, kObject3DCamera);
  EXPECT_FALSE(camera.cameraBlock.defaultCamera);
  EXPECT_EQ(camera.cameraBlock.ax, 5.0);
  EXPECT_EQ(camera.cameraBlock.distance, 300.0);
  EXPECT_EQ(camera.cameraBlock.rx, view.rx);
  EXPECT_EQ(camera.cameraBlock.angle, 60.0);
  EXPECT_EQ(camera.vertices.GetCount(), 0);
  // SetCamera cleared this flag; setting it again shows that Assign carries it over with the rest
  // of the block.
  camera.cameraBlock.defaultCamera = true;
  CObject3D cameraCopy;
  cameraCopy.Assign(&camera);
  EXPECT_EQ(cameraCopy.cameraBlock, camera.cameraBlock);

  CObject3D stage;
  stage.SetPlane(10, 10, 1, 1);
  // An object counts as normal only while it is neither the stage nor a camera, so setting the
  // flag alone changes the answer for the same plane.
  EXPECT_TRUE(stage.IsNormal());
  stage.stage = true;
  EXPECT_TRUE(stage.IsStage());
  EXPECT_FALSE(stage.IsNormal());
  EXPECT_FALSE(camera.IsNormal());
}

}  // namespace
}  // namespace tesk
