// The scene's part of the object vocabulary: options, object counters, the
// camera and every object of the list, each kind with its own attributes; an
// imported mesh with its vertices and faces.
#include "scene3d/CScene3D.h"

#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"
#include "vector/ObjectXmlValues.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tesk {
namespace {

using object_xml::CAttrReader;
using tinyxml2::XMLElement;

// Lengths and positions from a file are held within this range, far beyond
// any scene, so that moving, grounding or scaling them stays finite and the
// scene can always be written back in a form that reads.
inline constexpr double kMaxSceneLength = 1.0e8;
// Object counters number the names of new objects; held so that counting on
// stays within 32 bits.
inline constexpr std::int32_t kMaxCounter = 1000000000;

struct TKindType {
  std::uint8_t kind;
  const char* type;
};
constexpr TKindType kKindTypes[] = {
    {kObject3DCamera, "camera"}, {kObject3DBox, "box"},           {kObject3DPlane, "plane_xz"},
    {kObject3DRoof, "roof"},     {kObject3DStairway, "stairway"}, {kObject3DMesh, "obj"},
};
constexpr const char* kCounterNames[] = {"camera", "box", "plane", "roof", "stairway"};

const char* TypeOf(std::uint8_t kind) {
  for (const TKindType& k : kKindTypes)
    if (k.kind == kind) return k.type;
  return nullptr;
}

using object_xml::SetBool;
using object_xml::SetInt;
using object_xml::SetReal;
using object_xml::SetText;

double ReadLength(CAttrReader& r, const char* name) {
  return std::clamp(r.Real(name), -kMaxSceneLength, kMaxSceneLength);
}

// The sizes "x", "y", "z" of a box, roof, stairway or mesh.
void SetSize(XMLElement& e, const CVector3<double>& size) {
  SetReal(e, "x", size.x);
  SetReal(e, "y", size.y);
  SetReal(e, "z", size.z);
}

CVector3<double> ReadSize(CAttrReader& r) {
  CVector3<double> size;
  size.x = ReadLength(r, "x");
  size.y = ReadLength(r, "y");
  size.z = ReadLength(r, "z");
  return size;
}

void WriteView(XMLElement& e, double ax, double ay, double az, double distance, double rx, double ry, double rz,
               double angle) {
  SetReal(e, "ax", ax);
  SetReal(e, "ay", ay);
  SetReal(e, "az", az);
  SetReal(e, "distance", distance);
  SetReal(e, "rx", rx);
  SetReal(e, "ry", ry);
  SetReal(e, "rz", rz);
  SetReal(e, "angle", angle);
}

// The eight view values into camera, over what it holds: "rz" only when
// given; the eye follows.
void ReadView(CAttrReader& r, TCamera3D& camera) {
  camera.ax = ReadLength(r, "ax");
  camera.ay = ReadLength(r, "ay");
  camera.az = ReadLength(r, "az");
  camera.distance = ReadLength(r, "distance");
  camera.rx = r.Real("rx");
  camera.ry = r.Real("ry");
  if (r.Has("rz")) camera.rz = r.Real("rz");
  camera.angle = r.Real("angle");
  camera.UpdateEye();
}

void WriteMesh(XMLElement& e, const CObject3D& o) {
  XMLElement* vertices = e.InsertNewChildElement("Vertices");
  for (int i = 0; i < o.vertices.GetCount(); ++i) {
    const CVertex3D* v = o.vertices.GetVertex(i);
    XMLElement* vertex = vertices->InsertNewChildElement("Vertex");
    SetReal(*vertex, "x", v->x);
    SetReal(*vertex, "y", v->y);
    SetReal(*vertex, "z", v->z);
  }
  XMLElement* mesh = e.InsertNewChildElement("Mesh");
  for (int i = 0; i < o.mesh.GetCount(); ++i) {
    const CFace3D* f = o.mesh.GetFace(i);
    XMLElement* face = mesh->InsertNewChildElement("Face");
    SetInt(*face, "num", f->num);
    SetInt(*face, "idx0", f->idx0);
    SetInt(*face, "idx1", f->idx1);
    SetInt(*face, "idx2", f->idx2);
    if (f->num == 4) SetInt(*face, "idx3", f->idx3);
  }
}

void WriteObject(XMLElement& e, const CObject3D& o) {
  if (const char* type = TypeOf(o.kind)) SetText(e, "type", type);
  switch (o.kind) {
    case kObject3DCamera: {
      const TCameraBlock& c = o.cameraBlock;
      WriteView(e, c.ax, c.ay, c.az, c.distance, c.rx, c.ry, c.rz, c.angle);
      SetBool(e, "defaultCamera", c.defaultCamera);
      break;
    }
    case kObject3DBox:
      SetSize(e, o.boxSize);
      break;
    case kObject3DPlane:
      SetReal(e, "x", o.planeSize[0]);
      SetReal(e, "z", o.planeSize[1]);
      SetBool(e, "stage", o.stage);
      break;
    case kObject3DRoof:
      SetSize(e, o.roofSize);
      SetReal(e, "m", o.roofRidge);
      break;
    case kObject3DStairway:
      SetSize(e, o.stairSize);
      SetInt(e, "n", o.stairSteps);
      break;
    case kObject3DMesh:
      SetSize(e, o.meshSize);
      WriteMesh(e, o);
      break;
    default: break;
  }
  if (o.kind != kObject3DCamera) {
    SetReal(e, "px", o.px);
    SetReal(e, "py", o.py);
    SetReal(e, "pz", o.pz);
    SetReal(e, "rx", o.rx);
    SetReal(e, "ry", o.ry);
    SetReal(e, "rz", o.rz);
    SetInt(e, "divlong", o.divlong);
    SetInt(e, "divshort", o.divshort);
  }
  XmlSetAttrLocal(&e, "name", o.name);
  SetBool(e, "visible", o.visible);
  SetText(e, "color", object_xml::FormatColor(o.color));
  SetBool(e, "billboard", o.billboard);
}

// An imported mesh: its vertices, and the faces of 3 or 4 corners (the
// object keeps only those whose corners name its vertices), both bounded.
void ReadMesh(CAttrReader& r, CObject3D& o) {
  const CVector3<double> size = ReadSize(r);
  CVertices3D vertices;
  CMesh3D faces;
  const XMLElement& e = r.Element();
  if (const XMLElement* list = e.FirstChildElement("Vertices")) {
    for (const XMLElement* v = list->FirstChildElement("Vertex"); v != nullptr && !r.Failed();
         v = v->NextSiblingElement("Vertex")) {
      if (vertices.GetCount() >= kMaxMeshVertices) break;
      CAttrReader vr = r.For(*v);
      const double vx = ReadLength(vr, "x");
      const double vy = ReadLength(vr, "y");
      const double vz = ReadLength(vr, "z");
      vertices.AddVertex(vx, vy, vz);
    }
  }
  if (const XMLElement* list = e.FirstChildElement("Mesh")) {
    for (const XMLElement* f = list->FirstChildElement("Face"); f != nullptr && !r.Failed();
         f = f->NextSiblingElement("Face")) {
      if (faces.GetCount() >= kMaxMeshFaces) break;
      CAttrReader fr = r.For(*f);
      const std::int32_t num = fr.Int("num");
      const std::int32_t i0 = fr.Int("idx0");
      const std::int32_t i1 = fr.Int("idx1");
      const std::int32_t i2 = fr.Int("idx2");
      if (num == 3) faces.AddTriangle(i0, i1, i2);
      else if (num == 4) faces.AddQuad(i0, i1, i2, fr.Int("idx3"));
    }
  }
  o.SetMesh(vertices, faces, size.x, size.y, size.z);
}

void ReadObject(CAttrReader& r, CObject3D& o) {
  const std::uint32_t color = object_xml::ReadColor(r.Text("color"));
  o.name = r.LocalText("name");
  if (r.Has("visible")) o.visible = StringToBool(r.Text("visible"));
  if (r.Has("billboard")) o.billboard = StringToBool(r.Text("billboard"));
  const std::string type = r.Text("type");
  // A camera's colour is not its own; the other kinds build their vertices
  // in theirs.
  if (type != "camera") o.color = color;
  if (type == "camera") {
    TCamera3D view;
    ReadView(r, view);
    o.SetCamera(view);
    o.cameraBlock.defaultCamera = StringToBool(r.Text("defaultCamera"));
  } else if (type == "box") {
    const CVector3<double> size = ReadSize(r);
    o.SetBox(size.x, size.y, size.z);
  } else if (type == "roof") {
    const CVector3<double> size = ReadSize(r);
    const double m = ReadLength(r, "m");
    o.SetRoof(size.x, size.y, size.z, m);
  } else if (type == "stairway") {
    const CVector3<double> size = ReadSize(r);
    o.SetStairway(size.x, size.y, size.z, r.Int("n"));
  } else if (type == "plane_xz") {
    // The grid is drawn by the divisions; the plane itself is one cell.
    const double x = ReadLength(r, "x");
    const double z = ReadLength(r, "z");
    o.SetPlane(x, z, 1, 1);
    if (r.Has("stage")) o.stage = StringToBool(r.Text("stage"));
  } else if (type == "obj") {
    ReadMesh(r, o);
  }
  // Any other type keeps the object as the list made it.
  if (type == "camera") return;
  o.px = ReadLength(r, "px");
  o.py = ReadLength(r, "py");
  o.pz = ReadLength(r, "pz");
  o.rx = r.Real("rx");
  o.ry = r.Real("ry");
  o.rz = r.Real("rz");
  o.divlong = ClampDivisions(r.Int("divlong"));
  o.divshort = ClampDivisions(r.Int("divshort"));
}

}  // namespace

void CScene3D::WriteXml(XMLElement& s, const CObjects3DListBase& listBase) const {
  const auto* list = dynamic_cast<const CObjects3DList*>(&listBase);
  SetBool(s, "culling", culling);
  SetBool(s, "shadowing", shadowing);
  XMLElement* counts = s.InsertNewChildElement("ObjectCount");
  for (int i = 0; i <= kCounterStairway; ++i) SetInt(*counts, kCounterNames[i], list ? list->counters[i] : 0);
  WriteView(*s.InsertNewChildElement("Camera"), ax, ay, az, distance, rx, ry, rz, angle);
  XMLElement* objectsElement = s.InsertNewChildElement("Objects");
  if (list == nullptr) return;
  for (int i = 0; i < list->GetCount(); ++i)
    WriteObject(*objectsElement->InsertNewChildElement("Object"), *list->GetAt(i));
}

void CScene3D::ReadXml(CAttrReader& s, CObjects3DListBase& listBase) {
  culling = StringToBool(s.Text("culling"));
  shadowing = StringToBool(s.Text("shadowing"));
  auto* list = dynamic_cast<CObjects3DList*>(&listBase);
  if (list == nullptr) return;
  const XMLElement& e = s.Element();
  if (const XMLElement* counts = e.FirstChildElement("ObjectCount")) {
    CAttrReader r = s.For(*counts);
    for (int i = 0; i <= kCounterStairway; ++i)
      list->counters[i] = std::clamp(r.Int(kCounterNames[i]), 0, kMaxCounter);
  }
  if (const XMLElement* camera = e.FirstChildElement("Camera")) {
    CAttrReader r = s.For(*camera);
    ReadView(r, *this);
  }
  if (const XMLElement* objectsElement = e.FirstChildElement("Objects")) {
    for (const XMLElement* o = objectsElement->FirstChildElement("Object"); o != nullptr && !s.Failed();
         o = o->NextSiblingElement("Object")) {
      int index = 0;
      CObject3D* object = list->Add(index);
      if (object == nullptr) break;  // the list is full: the rest are skipped
      CAttrReader r = s.For(*o);
      ReadObject(r, *object);
    }
  }
  list->SelectAfterLoad();
}

}  // namespace tesk
