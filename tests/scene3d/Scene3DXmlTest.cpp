// The 3D scene portion of the object vocabulary, through the vector
// object's writer and reader: a scene of every kind comes back whole, the
// attributes keep their order and forms, and damaged or hostile values are
// dropped, held or reported.
#include "core/XmlAccess.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "tests/scene3d/Scene3DFixtures.h"
#include "vector/CMangaVector.h"
#include "vector/ObjectXml.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

using namespace testing_scene3d;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Builds 3D scenes in memory or as hand-written XML, passes them through WriteVectorObjectXml and
// ReadVectorObjectXml, and checks both the text and the objects that come out. WriteText and
// ReadText carry an object to text and back, while SceneText wraps object elements in a scene
// element. The tests reach the scene parts through ListOf and SceneOf, which dereference and cast
// by reference, so the object must already hold a list and a scene. The last fixture swaps out the
// shared scene factory and puts it back, because reading a scene depends on what is installed
// there.
CObjects3DList& ListOf(CMangaVector& o) { return dynamic_cast<CObjects3DList&>(*o.objects3D); }
CScene3D& SceneOf(CMangaVector& o) { return dynamic_cast<CScene3D&>(*o.scene); }

// Joins the names with commas in stored order, so one string comparison checks presence, order and
// absence of extras together. An element without attributes gives an empty string.
std::string AttributeNames(const XMLElement& e) {
  std::string names;
  for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a != nullptr; a = a->Next())
    names += std::string(names.empty() ? "" : ",") + a->Name();
  return names;
}

// Looks at direct child elements, so text nodes and deeper levels do not appear. Callers check
// each level with its own call.
std::string ChildNames(const XMLElement& e) {
  std::string names;
  for (const XMLElement* c = e.FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
    names += std::string(names.empty() ? "" : ",") + c->Name();
  return names;
}

// The object's "S" element as text, the way a file holds it.
std::string WriteText(const CMangaVector& object) {
  XMLDocument doc;
  XMLElement* s = doc.NewElement("S");
  // The document owns the element from here on, and s stays a plain pointer that is valid while
  // doc lives.
  doc.InsertEndChild(s);
  // A failed write is recorded but does not stop the function, because the ASSERT macros cannot be
  // used in a function that returns a value.
  EXPECT_TRUE(WriteVectorObjectXml(object, *s, nullptr, ""));
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  // The printer owns the buffer behind CStr, so the text is copied into the returned string before
  // the printer is destroyed.
  return printer.CStr();
}

// The result of one read. The object starts fresh and ok starts false, so a read that never ran
// looks like a failure. The unique_ptr makes the struct movable but not copyable.
struct TRead {
  std::unique_ptr<CMangaVector> object = std::make_unique<CMangaVector>();
  TObjectXmlError error;
  bool ok = false;
};

// Text that is not well-formed XML fails the test at the parse check. If that leaves no root
// element, the result goes back with ok false and an untouched object, so the caller's own check
// on ok stops it.
TRead ReadText(const std::string& text) {
  TRead r;
  XMLDocument doc;
  EXPECT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << text;
  if (doc.RootElement() == nullptr) return r;
  r.ok = ReadVectorObjectXml(*r.object, *doc.RootElement(), nullptr, "", nullptr, r.error);
  return r;
}

// A scene "S" around the given objects.
std::string SceneText(const std::string& objects, const std::string& attributes = "") {
  // The extra attributes are pasted straight after the closing quote of h, so a caller must begin
  // them with a space, as in " shadowing=...".
  return "<S type=\"3d\" x=\"0\" y=\"0\" w=\"640\" h=\"480\"" + attributes + "><Objects>" + objects +
         "</Objects></S>";
}

class SceneXmlTest : public InstalledScenesTest {
protected:
  // Every kind, each with values that six significant digits hold exactly.
  void BuildScene(CMangaVector& object) {
    // A failed ASSERT leaves BuildScene but not the test that called it, so the caller would carry
    // on with an object that has no scene.
    ASSERT_TRUE(object.Make3D("scene"));
    object.bounds.Set(10, -20, 300, 200);
    CScene3D& scene = SceneOf(object);
    scene.culling = true;
    scene.shadowing = false;
    scene.ax = 1.5;
    scene.ay = 2;
    scene.az = -3;
    scene.distance = 450;
    scene.rx = -0.25;
    scene.ry = 0.5;
    scene.rz = 0.125;
    scene.angle = 60;
    // The fields above are assigned directly, so the eye has to be recomputed after the last of
    // them. The round trip compares this eye with the one the reader works out.
    scene.UpdateEye();
    CObjects3DList& list = ListOf(object);
    // The first five are written as camera, box, plane, roof and stairway, so stairway is 6. The
    // last two have no attribute in the file and stay 0, which lets the whole array compare equal
    // after reading.
    list.counters = {2, 3, 4, 5, 6, 0, 0};
    int index = 0;

    CObject3D& camera = *list.Add(index);
    TCamera3D view;
    view.ax = 10;
    view.ay = 20;
    view.az = 30;
    view.distance = 400;
    view.rx = -0.5;
    view.ry = 1.25;
    view.angle = 75;
    camera.SetCamera(view);
    camera.cameraBlock.defaultCamera = true;
    camera.name = "Camera1";

    CObject3D& box = *list.Add(index);
    // The alpha of 80 is there to be lost: the file holds FF8000, and the box reads back as
    // 0xFFFF8000.
    box.color = 0x80FF8000;
    box.SetBox(100, 50, 25);
    box.px = 1;
    box.py = 2;
    box.pz = 3;
    box.rx = 0.5;
    box.ry = -0.5;
    box.rz = 0.25;
    box.divlong = 4;
    box.divshort = 2;
    box.billboard = true;
    box.visible = false;
    // Names are held in Shift-JIS in memory and written as UTF-8, so a non-ASCII name exercises
    // the conversion in both directions.
    box.name = ConvertUtf8ToSjis("箱");

    CObject3D& plane = *list.Add(index);
    plane.SetPlane(200, 150, 4, 3);
    plane.stage = true;
    plane.name = "Stage";
    list.Add(index)->SetRoof(100, 20, 30, 0.25);
    list.Add(index)->SetStairway(100, 20, 25, 5);

    CVertices3D v;
    v.AddVertex(0, 0, 0);
    v.AddVertex(10, 0, 0);
    v.AddVertex(10, 20, 0);
    v.AddVertex(0, 20, 5);
    CMesh3D faces;
    faces.AddTriangle(0, 1, 2);
    faces.AddQuad(0, 1, 2, 3);
    CObject3D& mesh = *list.Add(index);
    // The size asked for, 5 by 40 by 8, differs on each axis from the extent of the vertices, 10
    // by 20 by 5. The scale is not among the written attributes, so the reader has to arrive at it
    // again.
    mesh.SetMesh(v, faces, 5, 40, 8);
    mesh.color = 0xFF40FF40;
  }
};

// The counts are asserted before the loops so that an object with too few vertices or faces is not
// indexed past its end. Positions are compared exactly, which needs coordinates that survive six
// significant digits.
void ExpectSameGeometry(const CObject3D& got, const CObject3D& want) {
  ASSERT_EQ(got.vertices.GetCount(), want.vertices.GetCount());
  for (int i = 0; i < want.vertices.GetCount(); ++i)
    EXPECT_EQ(got.vertices.GetVertex(i)->Position(), want.vertices.GetVertex(i)->Position()) << "vertex " << i;
  ASSERT_EQ(got.mesh.GetCount(), want.mesh.GetCount());
  for (int i = 0; i < want.mesh.GetCount(); ++i) {
    const CFace3D* g = got.mesh.GetFace(i);
    const CFace3D* w = want.mesh.GetFace(i);
    EXPECT_EQ(g->num, w->num);
    for (int k = 0; k < w->num; ++k) EXPECT_EQ(g->Index(k), w->Index(k)) << "face " << i << " corner " << k;
  }
}

TEST_F(SceneXmlTest, ASceneOfEveryKindComesBackWhole) {
  CMangaVector object;
  BuildScene(object);
  TRead back = ReadText(WriteText(object));
  ASSERT_TRUE(back.ok) << back.error.what;
  CMangaVector& read = *back.object;
  EXPECT_EQ(read.prop.kind, kVectorKindScene3D);
  EXPECT_EQ(read.prop.name, "scene");
  EXPECT_EQ(read.bounds, NRECT(10, -20, 300, 200));
  const CScene3D& scene = SceneOf(read);
  const CScene3D& original = SceneOf(object);
  EXPECT_TRUE(scene.culling);
  EXPECT_FALSE(scene.shadowing);
  EXPECT_EQ(CVector3<double>(scene.ax, scene.ay, scene.az), CVector3<double>(1.5, 2, -3));
  EXPECT_EQ(scene.distance, 450.0);
  EXPECT_EQ(CVector3<double>(scene.rx, scene.ry, scene.rz), CVector3<double>(-0.25, 0.5, 0.125));
  EXPECT_EQ(scene.angle, 60.0);
  EXPECT_EQ(scene.eye, original.eye) << "the eye is recomputed";
  // The scene must point at the list of the object it was read into, not at the list of the source
  // object.
  EXPECT_EQ(scene.objects, &ListOf(read));

  const CObjects3DList& list = ListOf(read);
  const CObjects3DList& source = ListOf(object);
  EXPECT_EQ(list.counters, source.counters);
  ASSERT_EQ(list.GetCount(), source.GetCount());
  for (int i = 0; i < source.GetCount(); ++i) {
    SCOPED_TRACE("object " + std::to_string(i));
    const CObject3D& g = *list.GetAt(i);
    const CObject3D& w = *source.GetAt(i);
    EXPECT_EQ(g.kind, w.kind);
    EXPECT_EQ(g.name, w.name);
    EXPECT_EQ(g.visible, w.visible);
    EXPECT_EQ(g.billboard, w.billboard);
    // A camera's element has no placement, size or division attributes, so the checks below do not
    // apply to it. Its colour is written but ignored on reading, hence the default.
    if (w.kind == kObject3DCamera) {
      EXPECT_EQ(g.cameraBlock, w.cameraBlock);
      EXPECT_EQ(g.color, kObject3DDefaultColor);
      continue;
    }
    EXPECT_EQ(g.color, w.color | 0xFF000000) << "colours come back opaque";
    EXPECT_EQ(CVector3<double>(g.px, g.py, g.pz), CVector3<double>(w.px, w.py, w.pz));
    EXPECT_EQ(CVector3<double>(g.rx, g.ry, g.rz), CVector3<double>(w.rx, w.ry, w.rz));
    EXPECT_EQ(g.divlong, w.divlong);
    EXPECT_EQ(g.divshort, w.divshort);
    EXPECT_EQ(g.boxSize, w.boxSize);
    EXPECT_EQ(g.planeSize, w.planeSize);
    EXPECT_EQ(g.stage, w.stage);
    EXPECT_EQ(g.roofSize, w.roofSize);
    EXPECT_EQ(g.roofRidge, w.roofRidge);
    EXPECT_EQ(g.stairSize, w.stairSize);
    EXPECT_EQ(g.stairSteps, w.stairSteps);
    EXPECT_EQ(g.meshSize, w.meshSize);
    EXPECT_EQ(g.meshScale, w.meshScale);
    // The plane was built with 4 by 3 divisions, but its element carries x, z and stage and no
    // division counts. The reader therefore makes one quad with four corners, and comparing
    // geometry with the source would fail.
    if (w.kind == kObject3DPlane) {
      EXPECT_EQ(g.planeDivX, 1);
      EXPECT_EQ(g.planeDivZ, 1);
      EXPECT_EQ(g.vertices.GetCount(), 4) << "a plane reads back as one cell";
      EXPECT_EQ(g.mesh.GetCount(), 1);
    } else {
      ExpectSameGeometry(g, w);
    }
  }
  EXPECT_EQ(list.GetAt(1)->color, 0xFFFF8000u);
  // Six objects were read and the last one, the mesh at index 5, becomes current. Had it been a
  // camera, index 0 would be current instead.
  EXPECT_EQ(list.GetCurrentIndex(), 5);
}

TEST_F(SceneXmlTest, AttributesKeepTheirOrderAndForms) {
  CMangaVector object;
  BuildScene(object);
  CObjects3DList& list = ListOf(object);
  // Both flags are the reverse of what BuildScene sets, so between this test and the round trip
  // each flag is written once as true and once as false.
  SceneOf(object).culling = false;
  SceneOf(object).shadowing = true;
  // This is pi / 6, which needs more than six significant digits. The file holds 0.523599, and the
  // end of this test shows that the rounded value is what comes back.
  SceneOf(object).rx = 0.5235987755982988;
  int index = 0;
  list.Add(index);  // no kind
  XMLDocument doc;
  ASSERT_EQ(doc.Parse(WriteText(object).c_str()), tinyxml2::XML_SUCCESS);
  const XMLElement& s = *doc.RootElement();
  const std::string names = AttributeNames(s);
  // The element has other attributes ahead of type, and cutting them off keeps this check to the
  // scene's part. If type were absent, find would return npos and substr would throw, failing the
  // test.
  EXPECT_EQ(names.substr(names.find("type")), "type,x,y,w,h,culling,shadowing");
  EXPECT_STREQ(s.Attribute("culling"), "false");
  EXPECT_STREQ(s.Attribute("shadowing"), "true");
  EXPECT_STREQ(s.Attribute("y"), "-20");
  EXPECT_EQ(ChildNames(s), "ObjectCount,Camera,Objects");
  EXPECT_EQ(AttributeNames(*s.FirstChildElement("ObjectCount")), "camera,box,plane,roof,stairway");
  EXPECT_STREQ(s.FirstChildElement("ObjectCount")->Attribute("stairway"), "6");
  const XMLElement& camera = *s.FirstChildElement("Camera");
  EXPECT_EQ(AttributeNames(camera), "ax,ay,az,distance,rx,ry,rz,angle");
  EXPECT_STREQ(camera.Attribute("rx"), "0.523599");

  std::vector<const XMLElement*> objects;
  for (const XMLElement* o = s.FirstChildElement("Objects")->FirstChildElement("Object"); o != nullptr;
       o = o->NextSiblingElement("Object"))
    objects.push_back(o);
  // This must hold before going on, since the loop below and the checks after it index objects 0
  // to 6 directly.
  ASSERT_EQ(objects.size(), 7u);
  const std::string placed = "px,py,pz,rx,ry,rz,divlong,divshort,name,visible,color,billboard";
  // Rows follow the order in which the objects were added. The roof adds m and the stairway n to
  // the three sizes, the plane has no y, and the object without a kind has no type attribute, so
  // its row starts at px.
  const std::string rows[] = {
      "type,ax,ay,az,distance,rx,ry,rz,angle,defaultCamera,name,visible,color,billboard",
      "type,x,y,z," + placed,
      "type,x,z,stage," + placed,
      "type,x,y,z,m," + placed,
      "type,x,y,z,n," + placed,
      "type,x,y,z," + placed,
      placed,
  };
  const char* types[] = {"camera", "box", "plane_xz", "roof", "stairway", "obj", nullptr};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(AttributeNames(*objects[i]), rows[i]);
    if (types[i] != nullptr) {
      EXPECT_STREQ(objects[i]->Attribute("type"), types[i]);
    }
  }
  EXPECT_STREQ(objects[0]->Attribute("defaultCamera"), "true");
  EXPECT_STREQ(objects[1]->Attribute("color"), "FF8000");
  EXPECT_STREQ(objects[1]->Attribute("name"), "箱");
  EXPECT_STREQ(objects[1]->Attribute("visible"), "false");
  EXPECT_STREQ(objects[1]->Attribute("divlong"), "4");
  EXPECT_STREQ(objects[4]->Attribute("n"), "5");
  EXPECT_EQ(ChildNames(*objects[5]), "Vertices,Mesh");
  const XMLElement& mesh = *objects[5]->FirstChildElement("Mesh");
  // The number of idx attributes follows num: the triangle stops at idx2, and the quad goes on to
  // idx3.
  EXPECT_EQ(AttributeNames(*mesh.FirstChildElement("Face")), "num,idx0,idx1,idx2");
  EXPECT_EQ(AttributeNames(*mesh.FirstChildElement("Face")->NextSiblingElement("Face")), "num,idx0,idx1,idx2,idx3");
  EXPECT_STREQ(mesh.FirstChildElement("Face")->NextSiblingElement("Face")->Attribute("num"), "4");
  EXPECT_EQ(AttributeNames(*objects[5]->FirstChildElement("Vertices")->FirstChildElement("Vertex")), "x,y,z");

  TRead back = ReadText(WriteText(object));
  ASSERT_TRUE(back.ok) << back.error.what;
  EXPECT_EQ(SceneOf(*back.object).rx, 0.523599);
}

TEST_F(SceneXmlTest, ReadingRulesOfTheObjects) {
  // Faces: num 5, and corners outside the three vertices, are dropped.
  TRead mesh = ReadText(SceneText(
      "<Object type=\"obj\" x=\"1\" y=\"1\" z=\"1\"><Vertices><Vertex x=\"0\" y=\"0\" z=\"0\"/>"
      "<Vertex x=\"1\" y=\"0\" z=\"0\"/><Vertex x=\"1\" y=\"1\" z=\"0\"/></Vertices><Mesh>"
      "<Face num=\"3\" idx0=\"0\" idx1=\"1\" idx2=\"2\"/><Face num=\"5\" idx0=\"0\" idx1=\"1\" idx2=\"2\"/>"
      "<Face num=\"3\" idx0=\"0\" idx1=\"1\" idx2=\"3\"/><Face num=\"4\" idx0=\"0\" idx1=\"1\" idx2=\"2\" idx3=\"-1\"/>"
      "<Face num=\"3\" idx0=\"2147483647\" idx1=\"1\" idx2=\"2\"/>"
      "<Face num=\"4\" idx0=\"2\" idx1=\"1\" idx2=\"0\" idx3=\"1\"/></Mesh></Object>"));
  ASSERT_TRUE(mesh.ok) << mesh.error.what;
  const CObject3D& o = *ListOf(*mesh.object).GetAt(0);
  EXPECT_EQ(o.kind, kObject3DMesh);
  EXPECT_EQ(o.vertices.GetCount(), 3);
  // Six faces went in. The valid corners are 0 to 2, so the faces with corners 3, -1 and
  // 2147483647 go, as does the one with num 5. The first and last stay, although the last names
  // corner 1 twice.
  ASSERT_EQ(o.mesh.GetCount(), 2);
  EXPECT_EQ(o.mesh.GetFace(0)->num, 3);
  EXPECT_EQ(o.mesh.GetFace(1)->num, 4);
  // Starting at corner 2 identifies this as the last quad in the text, because the dropped quad
  // starts at corner 0.
  EXPECT_EQ(o.mesh.GetFace(1)->idx0, 2);

  // A last object that is a camera gives way to object 0; a camera's colour
  // is not its own, a box's is; absent options read off.
  TRead cameras = ReadText(SceneText(
      "<Object type=\"box\" x=\"1\" y=\"1\" z=\"1\" color=\"00FF00\"/>"
      "<Object type=\"camera\" ax=\"1\" distance=\"300\" rx=\"0.5\" color=\"00FF00\" defaultCamera=\"true\"/>"));
  ASSERT_TRUE(cameras.ok) << cameras.error.what;
  CObjects3DList& list = ListOf(*cameras.object);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetCurrentIndex(), 0);
  EXPECT_TRUE(list.IsSelected(0));
  EXPECT_FALSE(list.IsSelected(1));
  EXPECT_EQ(list.GetAt(0)->color, 0xFF00FF00u);
  const CObject3D& camera = *list.GetAt(1);
  EXPECT_EQ(camera.color, kObject3DDefaultColor);
  EXPECT_TRUE(camera.cameraBlock.defaultCamera);
  EXPECT_EQ(camera.cameraBlock.distance, 300.0);
  EXPECT_EQ(camera.cameraBlock.angle, 0.0) << "an absent angle reads 0";
  EXPECT_EQ(camera.cameraBlock.rx, 0.5);
  EXPECT_FALSE(SceneOf(*cameras.object).shadowing);
  EXPECT_FALSE(SceneOf(*cameras.object).culling);
  EXPECT_EQ(SceneOf(*cameras.object).distance, 600.0) << "no Camera element: the scene keeps its camera";

  // An unknown type is a default object with its placement and colour; an
  // "obj" without its lists has no geometry.
  TRead unknown = ReadText(SceneText(
      "<Object type=\"cone\" px=\"5\" py=\"-6\" ry=\"0.5\" divlong=\"3\" color=\"0000FF\" name=\"odd\"/>"
      "<Object type=\"obj\" x=\"2\" y=\"2\" z=\"2\"/>",
      " shadowing=\"true\""));
  ASSERT_TRUE(unknown.ok) << unknown.error.what;
  const CObject3D& odd = *ListOf(*unknown.object).GetAt(0);
  EXPECT_EQ(odd.kind, kObject3DNone);
  EXPECT_EQ(odd.px, 5.0);
  EXPECT_EQ(odd.py, -6.0);
  EXPECT_EQ(odd.ry, 0.5);
  EXPECT_EQ(odd.divlong, 3);
  EXPECT_EQ(odd.color, 0xFF0000FFu);
  EXPECT_EQ(odd.name, "odd");
  EXPECT_EQ(odd.vertices.GetCount(), 0);
  const CObject3D& bare = *ListOf(*unknown.object).GetAt(1);
  EXPECT_EQ(bare.kind, kObject3DMesh);
  EXPECT_EQ(bare.vertices.GetCount(), 0);
  // The element asks for a size of 2, but with no vertices there is no extent to scale, so the
  // scale stays at 1.
  EXPECT_EQ(bare.meshScale, CVector3<double>(1, 1, 1));
  EXPECT_TRUE(SceneOf(*unknown.object).shadowing);

  std::string many;
  // 1030 boxes are more than the list may hold. The surplus is dropped and the read still
  // succeeds.
  for (int i = 0; i < 1030; ++i) many += "<Object type=\"box\" x=\"1\" y=\"1\" z=\"1\"/>";
  TRead full = ReadText(SceneText(many));
  ASSERT_TRUE(full.ok);
  EXPECT_EQ(ListOf(*full.object).GetCount(), kMaxObjects3D);
}

TEST_F(SceneXmlTest, HostileValuesAreHeldWithinBounds) {
  TRead r = ReadText(
      "<S type=\"3d\" x=\"1e20\" y=\"-1e20\" w=\"3000000000\" h=\"12.9\">"
      "<ObjectCount camera=\"2147483647\" box=\"-5\" plane=\"7\"/>"
      "<Camera distance=\"1e300\" ax=\"-1e300\" angle=\"1e300\"/><Objects>"
      "<Object type=\"stairway\" x=\"1\" y=\"1\" z=\"1\" n=\"2000000000\" divlong=\"99999999\" divshort=\"-4\"/>"
      "<Object type=\"box\" x=\"1e308\" y=\"1\" z=\"1\" px=\"1e300\" pz=\"-1e300\"/>"
      "<Object type=\"obj\" x=\"1\" y=\"1\" z=\"1\"><Vertices><Vertex x=\"-1e300\" y=\"0\" z=\"0\"/>"
      "<Vertex x=\"1e-300\" y=\"0\" z=\"0\"/></Vertices></Object>"
      "</Objects></S>");
  ASSERT_TRUE(r.ok) << r.error.what;
  // Box values are held to 2^30 in either direction, so 1e20 and 3000000000 both become
  // 1073741824. A fraction is accepted and cut off: 12.9 becomes 12.
  EXPECT_EQ(r.object->bounds, NRECT(1 << 30, -(1 << 30), 1 << 30, 12));
  const CObjects3DList& list = ListOf(*r.object);
  // Counters are held between 0 and 1000000000, so 2147483647 comes down, -5 comes up to 0, and 7
  // passes unchanged.
  EXPECT_EQ(list.counters[kCounterCamera], 1000000000);
  EXPECT_EQ(list.counters[kCounterBox], 0);
  EXPECT_EQ(list.counters[kCounterPlane], 7);
  const CScene3D& scene = SceneOf(*r.object);
  EXPECT_EQ(scene.distance, 1e8);
  EXPECT_EQ(scene.ax, -1e8);
  ASSERT_EQ(list.GetCount(), 3);
  const CObject3D& stairs = *list.GetAt(0);
  // The step count has to be limited before the geometry is made. At eight vertices a step, the
  // 2000000000 steps in the text would ask for 16 billion vertices.
  EXPECT_EQ(stairs.stairSteps, kMaxStairSteps);
  EXPECT_EQ(stairs.vertices.GetCount(), 8 * kMaxStairSteps);
  EXPECT_EQ(stairs.divlong, kMaxDivisions);
  EXPECT_EQ(stairs.divshort, 1);
  const CObject3D& box = *list.GetAt(1);
  EXPECT_EQ(box.boxSize.x, 1e8);
  EXPECT_EQ(box.px, 1e8);
  EXPECT_EQ(box.pz, -1e8);
  const CObject3D& mesh = *list.GetAt(2);
  EXPECT_EQ(mesh.vertices.GetVertex(0)->x, -1e8);
  EXPECT_TRUE(std::isfinite(mesh.meshScale.x));

  // What was held writes back in a form that reads.
  TRead again = ReadText(WriteText(*r.object));
  EXPECT_TRUE(again.ok) << again.error.what;
  // Set directly on the object, this value bypasses the limits of the reader. The writer must
  // replace it with 0, since the reader refuses "inf" and the saved scene could not be opened
  // again.
  ListOf(*r.object).GetAt(1)->px = std::numeric_limits<double>::infinity();
  XMLDocument doc;
  ASSERT_EQ(doc.Parse(WriteText(*r.object).c_str()), tinyxml2::XML_SUCCESS);
  const XMLElement* written = doc.RootElement()->FirstChildElement("Objects")->FirstChildElement("Object");
  EXPECT_STREQ(written->NextSiblingElement("Object")->Attribute("px"), "0");
}

TEST_F(SceneXmlTest, TextThatIsNotANumberIsReportedNotThrown) {
  // The text is a std::string because some rows take the temporary that SceneText returns, and a
  // plain pointer into it would dangle.
  struct Row {
    const char* what;
    std::string text;
    const char* error;
  };
  // Whole-number attributes are stricter than the box: "1e3" and "3.5" are refused here, while
  // "1e20" is accepted for x. A step count of 99999999999 does not fit an int and is an error,
  // whereas 2000000000 fits and is merely limited. "nan" and "inf" are refused too, though strtod
  // would take them.
  const Row table[] = {
      {"S box", "<S type=\"3d\" w=\"wide\"/>", "\"S\" attribute \"w\" is not a number: \"wide\""},
      {"camera", "<S type=\"3d\"><Camera ax=\"1\" distance=\"nan\"/></S>",
       "\"Camera\" attribute \"distance\" is not a number: \"nan\""},
      {"counter", "<S type=\"3d\"><ObjectCount box=\"1e3\"/></S>",
       "\"ObjectCount\" attribute \"box\" is not a number: \"1e3\""},
      {"object", SceneText("<Object type=\"box\" x=\"1\" y=\"1\" z=\"1\" px=\"inf\"/>"),
       "\"Object\" attribute \"px\" is not a number: \"inf\""},
      {"vertex", SceneText("<Object type=\"obj\"><Vertices><Vertex x=\"abc\"/></Vertices></Object>"),
       "\"Vertex\" attribute \"x\" is not a number: \"abc\""},
      {"face", SceneText("<Object type=\"obj\"><Mesh><Face num=\"3.5\"/></Mesh></Object>"),
       "\"Face\" attribute \"num\" is not a number: \"3.5\""},
      {"steps", SceneText("<Object type=\"stairway\" n=\"99999999999\"/>"),
       "\"Object\" attribute \"n\" is not a number: \"99999999999\""},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    TRead r;
    // The result is declared outside the macro, which wraps its statement in a scope of its own,
    // so that the checks below can still see it.
    ASSERT_NO_THROW(r = ReadText(row.text));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.what, row.error);
  }
}

// Runs with an empty scene factory. The factory outlives a single test, so SetUp keeps the one it
// replaced and TearDown restores it; otherwise later tests in the same process would read scenes
// without their 3D parts.
class SceneXmlWithoutScenesTest : public ::testing::Test {
protected:
  void SetUp() override { previous_ = SetScene3DFactory({}); }
  void TearDown() override { SetScene3DFactory(previous_); }

private:
  TScene3DFactory previous_;
};

TEST_F(SceneXmlWithoutScenesTest, AnObjectWithoutTheSubsystemHasNoKind) {
  TRead r = ReadText(SceneText("<Object type=\"box\" x=\"1\" y=\"1\" z=\"1\"/>"));
  // The missing subsystem is not an error: the read succeeds with kind 0 and null scene and list.
  // ListOf and SceneOf must not be called on such an object.
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.object->prop.kind, 0);
  EXPECT_EQ(r.object->scene, nullptr);
  EXPECT_EQ(r.object->objects3D, nullptr);
  XMLDocument doc;
  ASSERT_EQ(doc.Parse(WriteText(*r.object).c_str()), tinyxml2::XML_SUCCESS);
  // Attribute returns null for a name that is not there, so this shows that "3d" is not carried
  // over when the object is written again.
  EXPECT_EQ(doc.RootElement()->Attribute("type"), nullptr);
}

}  // namespace
}  // namespace tesk
