// The 3D window's commands on a working list and scene: the new scene's
// stage, the adders' defaults and numbered names, cameras, conversions
// between box, plane and roof, the mesh import and quarter turns, deleting,
// and the menu states a list allows.
#include "core/MathUtil.h"
#include "scene3d/Scene3DCommands.h"
#include "tests/scene3d/Scene3DFixtures.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing_scene3d::MeshFileTest;

// The lowest y of an object's faces after its placement: 0 when it stands on the ground.
double Lowest(const CObject3D& o) {
  // The mesh scale has to be part of the matrix, since the stored vertices of an imported model
  // are not in drawn size.
  const CMatrix4<double> m = MakeObjectMatrixScaled({o.px, o.py, o.pz}, o.rx, o.ry, o.rz, o.meshScale.x,
                                                    o.meshScale.y, o.meshScale.z);
  // Starts far above any real height, so an object without vertices returns 1e300 and fails a
  // check for ground level.
  double low = 1e300;
  for (int i = 0; i < o.vertices.GetCount(); ++i) {
    const CVertex3D& v = *o.vertices.GetVertex(i);
    low = std::min(low, CMatrix4<double>::TransformPoint(m, CVector3<double>(v.x, v.y, v.z)).y);
  }
  return low;
}

// A fresh working list and scene for each test. The list is declared first, so it is destroyed
// after the scene that was given its address, and the scene is tied to the list before the stage
// is made.
struct TWork {
  CObjects3DList list;
  CScene3D scene;
  TWork() {
    scene.SetObjectList(&list);
    NewScene3D(list, scene);
  }
};

TEST(Scene3DCommands, ANewSceneHoldsTheGroundedStageUnderTheResetCamera) {
  TWork t;
  // Moves the camera away from its reset distance first; otherwise the check for 600 could pass
  // without a reset.
  t.scene.distance = 50;
  NewScene3D(t.list, t.scene);
  ASSERT_EQ(t.list.GetCount(), 1);
  const CObject3D& stage = *t.list.GetAt(0);
  EXPECT_TRUE(stage.IsStage());
  EXPECT_EQ(stage.name, "Stage");
  EXPECT_EQ(stage.planeSize[0], 364.0);
  EXPECT_EQ(stage.planeSize[1], 273.0);
  EXPECT_EQ(stage.divlong, 4);
  EXPECT_EQ(stage.divshort, 3);
  EXPECT_EQ(stage.color, 0xFFD0D0D0u);
  EXPECT_NEAR(Lowest(stage), 0.0, 1e-9);
  EXPECT_EQ(t.scene.distance, 600.0);
  // The scene keeps its angles in radians, so the tilt is converted before it is compared.
  EXPECT_NEAR(RadToDeg(t.scene.rx), -30.0, 1e-9);
}

TEST(Scene3DCommands, AddersGiveDefaultSizesOnTheGroundAndNamesThatKeepCounting) {
  TWork t;
  CObject3D* box = AddPrimitive3D(t.list, kObject3DBox, kScene3DDefaultColor);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->name, "Box1");
  EXPECT_EQ(box->boxSize, CVector3<double>(100, 100, 100));
  EXPECT_EQ(box->color, 0xFF40FF40u);
  EXPECT_NEAR(Lowest(*box), 0.0, 1e-9);
  EXPECT_EQ(t.list.GetCurrent(), box);
  // Box1 is removed before the next box is added. That one must still be Box2: the number comes
  // from a counter and not from the boxes present.
  t.list.DeleteCurrent();
  EXPECT_EQ(AddPrimitive3D(t.list, kObject3DBox, 0x00123456u)->name, "Box2");
  EXPECT_EQ(t.list.GetCurrent()->color, 0xFF123456u);  // made opaque

  struct Row {
    std::uint8_t kind;
    const char* name;
  };
  // Each kind counts for itself, so these names start at 1 although two boxes have already been
  // numbered.
  for (const Row& r : {Row{kObject3DPlane, "Plane1"}, Row{kObject3DRoof, "Roof1"}, Row{kObject3DStairway, "Stairway1"}}) {
    SCOPED_TRACE(r.name);
    const CObject3D* o = AddPrimitive3D(t.list, r.kind, kScene3DDefaultColor);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, r.name);
    EXPECT_NEAR(Lowest(*o), 0.0, 1e-9);
  }
  // An added object becomes the current one, so this is the stairway from the last row.
  EXPECT_EQ(t.list.GetCurrent()->stairSteps, 5);
  // A camera needs the scene's view to store, so it is made by AddCamera3D and refused here with
  // null.
  EXPECT_EQ(AddPrimitive3D(t.list, kObject3DCamera, 0), nullptr);

  // The counters travel with the list into the stored object and back.
  CObjects3DList stored;
  // Assign has to carry the name counters along with the objects. Two boxes have been numbered so
  // far, so the copy goes on with Box3.
  ASSERT_TRUE(stored.Assign(t.list));
  EXPECT_EQ(AddPrimitive3D(stored, kObject3DBox, kScene3DDefaultColor)->name, "Box3");

  while (t.list.GetCount() < kMaxObjects3D) AddPrimitive3D(t.list, kObject3DBox, 0);
  // With the list full both adders return null, and the menu state turns adding off to match.
  EXPECT_EQ(AddPrimitive3D(t.list, kObject3DBox, 0), nullptr);
  EXPECT_EQ(AddCamera3D(t.list, t.scene), nullptr);
  EXPECT_FALSE(Object3DMenuState(t.list).add);
}

TEST(Scene3DCommands, TheFirstSavedCameraBecomesTheDefaultAndDeletingOntoACameraTakesItsView) {
  TWork t;
  // Gives the view a distance of its own, which the saved cameras must remember and later bring
  // back.
  t.scene.distance = 321;
  CObject3D* first = AddCamera3D(t.list, t.scene);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "Camera1");
  EXPECT_TRUE(first->cameraBlock.defaultCamera);
  // The second camera is saved from the same view, but the first keeps the role of default.
  EXPECT_FALSE(AddCamera3D(t.list, t.scene)->cameraBlock.defaultCamera);
  EXPECT_TRUE(Object3DMenuState(t.list).defaultCamera);

  t.scene.distance = 600;
  UseDefaultCamera3D(t.list, t.scene);
  EXPECT_EQ(t.scene.distance, 321.0);

  // Deleting the last object leaves the camera before it current.
  t.scene.distance = 700;
  AddPrimitive3D(t.list, kObject3DBox, 0);
  // The box was last in the list, so the second camera becomes current. It was saved at 321, and
  // the view jumps there from 700.
  DeleteCurrent3D(t.list, t.scene);
  ASSERT_EQ(t.list.GetCurrent()->kind, kObject3DCamera);
  EXPECT_EQ(t.scene.distance, 321.0);
}

TEST(Scene3DCommands, ConversionsBetweenBoxPlaneAndRoofKeepTheObjectsOwnFields) {
  TWork t;
  // The reference stays in use through the whole test because a conversion changes the object in
  // place and does not replace it in the list.
  CObject3D& o = *AddPrimitive3D(t.list, kObject3DPlane, 0xFF112233u);
  o.SetPlane(364, 273, 3, 2);
  o.px = 5, o.pz = -7, o.ry = 0.25, o.divlong = 6;
  ConvertCurrent3D(t.list, kObject3DBox);
  EXPECT_EQ(o.kind, kObject3DBox);
  // A plane has no height, so the box gets a thickness of 1; its width and depth come from the
  // plane's two sizes.
  EXPECT_EQ(o.boxSize, CVector3<double>(364, 1, 273));
  ConvertCurrent3D(t.list, kObject3DPlane);
  EXPECT_EQ(o.kind, kObject3DPlane);
  EXPECT_EQ(o.planeSize[0], 364.0);
  EXPECT_EQ(o.planeSize[1], 273.0);
  // The plane was set up with 3 by 2 divisions, but a box has none to hand back, so the new plane
  // starts again at 1 by 1.
  EXPECT_EQ(o.planeDivX, 1);
  EXPECT_EQ(o.planeDivZ, 1);
  ConvertCurrent3D(t.list, kObject3DRoof);
  // Coming from a plane, the roof gets a height of 10. The step back to a box then takes that
  // height over and does not fall to 1.
  EXPECT_EQ(o.roofSize, CVector3<double>(364, 10, 273));
  ConvertCurrent3D(t.list, kObject3DBox);
  EXPECT_EQ(o.boxSize, CVector3<double>(364, 10, 273));
  EXPECT_EQ(o.name, "Plane1");
  EXPECT_EQ(o.color, 0xFF112233u);
  EXPECT_EQ(o.px, 5.0);
  EXPECT_EQ(o.pz, -7.0);
  EXPECT_EQ(o.ry, 0.25);
  EXPECT_EQ(o.divlong, 6);

  t.list.Select(0);  // the stage is never converted
  ConvertCurrent3D(t.list, kObject3DBox);
  EXPECT_TRUE(t.list.GetAt(0)->IsStage());
}

// The states depend on the current object's kind and on whether it is the stage. The stage shows
// toBox and toRoof like a plane, but its convert flag is off.
TEST(Scene3DCommands, MenuStatesFollowTheCurrentObject) {
  TWork t;
  struct Row {
    const char* what;
    std::uint8_t kind;  // 0: the stage
    bool convert, ground, duplicate, billboard, toBox, toPlane, toRoof, mesh;
  };
  const Row rows[] = {
      {"stage", 0, false, false, false, false, true, false, true, false},
      {"camera", kObject3DCamera, true, false, false, false, false, false, false, false},
      {"box", kObject3DBox, true, true, true, true, false, true, true, false},
      {"plane", kObject3DPlane, true, true, true, true, true, false, true, false},
      {"roof", kObject3DRoof, true, true, true, true, true, true, false, false},
      {"mesh", kObject3DMesh, true, true, true, true, false, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Rows share one list, and each makes its own object current before the state is read. The
    // mesh row only relabels a box as a mesh, which is enough because the state goes by the kind
    // and not by the faces.
    if (r.kind == 0) t.list.Select(0);
    else if (r.kind == kObject3DCamera) AddCamera3D(t.list, t.scene);
    else if (r.kind == kObject3DMesh) AddPrimitive3D(t.list, kObject3DBox, 0)->kind = kObject3DMesh;
    else AddPrimitive3D(t.list, r.kind, 0);
    const TObject3DMenuState m = Object3DMenuState(t.list);
    EXPECT_TRUE(m.add);
    EXPECT_EQ(m.convert, r.convert);
    EXPECT_EQ(m.ground, r.ground);
    EXPECT_EQ(m.duplicate, r.duplicate);
    EXPECT_EQ(m.billboard, r.billboard);
    EXPECT_EQ(m.toBox, r.toBox);
    EXPECT_EQ(m.toPlane, r.toPlane);
    EXPECT_EQ(m.toRoof, r.toRoof);
    EXPECT_EQ(m.mesh, r.mesh);
  }
}

// A model 1 wide, 2 high and 0.5 deep, standing anywhere.
const char kTallModel[] =
    "v 0 1 0\nv 1 1 0\nv 1 3 0\nv 0 3 0\nv 0 1 0.5\nv 1 1 0.5\nv 1 3 0.5\nv 0 3 0.5\n"
    "f 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\n";

// The model is 2 high and must become 30, a factor of 15, which turns its width of 1 into 15 and
// its depth of 0.5 into 7.5. Its lowest point lies at y = 1, so it also has to be moved down. The
// upper-case extension is accepted and stays in the name.
TEST_F(MeshFileTest, AnImportedModelComesInThirtyCentimetresHighOnTheGround) {
  TWork t;
  ASSERT_TRUE(ImportMesh3D(t.list, Write("Tall.OBJ", kTallModel)));
  const CObject3D& o = *t.list.GetCurrent();
  EXPECT_EQ(o.kind, kObject3DMesh);
  EXPECT_EQ(o.name, "Tall.OBJ");
  EXPECT_EQ(o.color, 0xFF40FF40u);
  EXPECT_NEAR(o.meshSize.x, 15.0, 1e-9);
  EXPECT_NEAR(o.meshSize.y, 30.0, 1e-9);
  EXPECT_NEAR(o.meshSize.z, 7.5, 1e-9);
  EXPECT_NEAR(Lowest(o), 0.0, 1e-9);

  struct Row {
    const char* what;
    const char* file;
    const char* text;
  };
  // The flat model has no depth, and the last one has vertices but no faces; both parse and are
  // still refused.
  const Row refused[] = {
      {"another last extension", "x.obj.txt", kTallModel},
      {"a word that is no number", "bad.obj", "v 0 1 0\nv 1 x 0\nv 1 3 0\nf 1 2 3\n"},
      {"a flat model", "flat.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n"},
      {"no faces", "points.obj", "v 0 0 0\nv 1 1 1\n"},
  };
  for (const Row& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(ImportMesh3D(t.list, Write(r.file, r.text)));
    // The stage and the first model remain; a refused import leaves no half-made object in the
    // list.
    EXPECT_EQ(t.list.GetCount(), 2);
  }
}

TEST_F(MeshFileTest, AQuarterTurnKeepsTheMeshsLookOnlyTurned) {
  TWork t;
  ASSERT_TRUE(ImportMesh3D(t.list, Write("tall.obj", kTallModel)));
  CObject3D& o = *t.list.GetCurrent();
  struct Row {
    int axis;
    CVector3<double> size;  // after the turn, from 15 x 30 x 7.5
  };
  // The turns add up, each starting from the size the one before it left. A turn about an axis
  // exchanges the other two sizes: 15 x 30 x 7.5 goes to 30 x 15 x 7.5 about z, then 30 x 7.5 x 15
  // about x, then 15 x 7.5 x 30 about y.
  for (const Row& r : {Row{2, {30, 15, 7.5}}, Row{0, {30, 7.5, 15}}, Row{1, {15, 7.5, 30}}}) {
    SCOPED_TRACE(r.axis);
    TurnMesh3D(o, r.axis);
    testing_scene3d::ExpectNear(o.meshSize, r.size, 1e-9);
    // The drawn extents are the sizes: bounds taken again, scale to match.
    TBounds3D b;
    o.vertices.GetBounds(b);
    // Turning the vertices makes the stored bounds stale, so TurnMesh3D must take them again. The
    // scale has to follow, or the drawn size would no longer match meshSize.
    EXPECT_EQ(o.meshBounds, b);
    EXPECT_NEAR((b.maxX - b.minX) * o.meshScale.x, r.size.x, 1e-9);
    EXPECT_NEAR((b.maxY - b.minY) * o.meshScale.y, r.size.y, 1e-9);
    EXPECT_NEAR((b.maxZ - b.minZ) * o.meshScale.z, r.size.z, 1e-9);
  }
  const TBounds3D before = o.meshBounds;
  // The mirror runs about the middle of the bounds, so the lowest and highest x change places and
  // the box around the mesh stays the same.
  FlipMesh3D(o, 0);  // a mirror keeps the bounds
  TBounds3D after;
  o.vertices.GetBounds(after);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace tesk
