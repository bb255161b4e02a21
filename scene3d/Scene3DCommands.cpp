// The 3D window's commands on its working list and scene.
#include "scene3d/Scene3DCommands.h"

#include "core/PathText.h"
#include "platform/TextConvert.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "scene3d/MeshImport.h"
#include "scene3d/Scene3DPages.h"

#include <cmath>
#include <new>
#include <utility>

namespace tesk {
namespace {

// Carries out the 3D window's commands on an object list and a scene, both passed in by the
// caller. The commands that add an object share one path: take a slot from the list, give it its
// shape, then colour, place and name it, with a null slot ending the command. Conversion and
// deletion work on whichever object is current, while the mesh edits take their object as an
// argument. The camera commands copy an object's view or position into the scene.
// Object3DMenuState reads the same list to tell which commands apply.
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kStageColor = 0xFFD0D0D0u;
constexpr double kImportHeight = 30.0;

// The naming counter of kind, counted up; its new value.
int NextNumber(CObjects3DList& list, int counter) { return ++list.counters[static_cast<std::size_t>(counter)]; }

// Null when the list has no room. The index that Add reports is dropped, since the callers here
// need only the object.
CObject3D* AddObject(CObjects3DList& list) {
  int index = -1;
  return list.Add(index);
}

}  // namespace

void NewScene3D(CObjects3DList& list, CScene3D& scene) {
  list.Clear();
  CObject3D* stage = AddObject(list);
  stage->SetPlane(364.0, 273.0, 1, 1);
  stage->color = kStageColor | kOpaque;
  // The divisions give square grid cells: 364 / 4 and 273 / 3 are both 91.
  stage->divlong = 4;
  stage->divshort = 3;
  stage->Ground(0.0);
  stage->stage = true;
  stage->name = "Stage";
  scene.ResetCamera();
}

CObject3D* AddPrimitive3D(CObjects3DList& list, std::uint8_t kind, std::uint32_t color) {
  const char* word = nullptr;
  int counter = 0;
  // The kind is settled before the list is touched, so an unknown kind returns with no object
  // added.
  switch (kind) {
    case kObject3DBox: word = "Box", counter = kCounterBox; break;
    case kObject3DPlane: word = "Plane", counter = kCounterPlane; break;
    case kObject3DRoof: word = "Roof", counter = kCounterRoof; break;
    case kObject3DStairway: word = "Stairway", counter = kCounterStairway; break;
    default: return nullptr;
  }
  CObject3D* o = AddObject(list);
  if (o == nullptr) return nullptr;
  switch (kind) {
    case kObject3DBox: o->SetBox(100, 100, 100); break;
    case kObject3DPlane: o->SetPlane(200, 200, 1, 1); break;
    case kObject3DRoof: o->SetRoof(100, 20, 30, 0.5); break;
    default: o->SetStairway(100, 20, 20, 5); break;
  }
  o->color = color | kOpaque;
  o->Ground(0.0);
  // Counted only once the object exists, so a full list uses up no number.
  o->name = word + std::to_string(NextNumber(list, counter));
  return o;
}

CObject3D* AddCamera3D(CObjects3DList& list, const CScene3D& scene) {
  CObject3D* o = AddObject(list);
  if (o == nullptr) return nullptr;
  o->SetCamera(scene);
  o->name = "Camera" + std::to_string(NextNumber(list, kCounterCamera));
  // The count comes after SetCamera has made this object a camera, so 1 means that it is the only
  // one.
  if (list.CountKind(kObject3DCamera) == 1) o->cameraBlock.defaultCamera = true;
  return o;
}

bool ImportMesh3D(CObjects3DList& list, const std::string& path) {
  std::string ext = GetFileExtOf(path);
  // Only ASCII capitals are lowered, whatever the locale: ".OBJ" becomes ".obj" and other bytes
  // stay as they are.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  CVertices3D vertices;
  CMesh3D faces;
  bool ok = false;
  if (ext == ".obj") ok = ImportObjFile(path, vertices, faces);
  else if (ext == ".mqo") ok = ImportMqoFile(path, vertices, faces);
  // The readers also return true when they found nothing, so an empty model is caught by its face
  // count.
  if (!ok || faces.GetCount() == 0) return false;
  TBounds3D bounds;
  vertices.GetBounds(bounds);
  // A flat model has no proportions to keep: refused like an unreadable one.
  if (!(bounds.maxX > bounds.minX && bounds.maxY > bounds.minY && bounds.maxZ > bounds.minZ)) return false;
  CObject3D* o = AddObject(list);
  if (o == nullptr) return false;
  try {
    // The two 10s are provisional. The mesh has to be in place first because the proportions are
    // worked out from its bounds: extents of 2 x 4 x 6 give a final size of 15 x 30 x 45.
    o->SetMesh(vertices, faces, 10, kImportHeight, 10);
    o->color = kScene3DDefaultColor | kOpaque;
    CVector3<double> size;
    MeshSizeKeepingProportions3D(*o, 1, kImportHeight, size);
    o->SetMeshSize(size.x, size.y, size.z);
    o->Ground(0.0);
    // The name is shown and stored as engine text; a file name that does
    // not convert is shown by the text repair's stand-ins.
    const std::string file = GetFileNameOf(path);
    o->name = platform::PathToSjis(file).value_or(platform::RepairCp932Text(file));
  } catch (const std::bad_alloc&) {
    // Memory ran short copying a large model: no half-made object stays.
    list.DeleteCurrent();
    return false;
  }
  return true;
}

void ConvertCurrent3D(CObjects3DList& list, std::uint8_t kind) {
  CObject3D* o = list.GetCurrent();
  if (o == nullptr || o->kind == kind || o->IsStage()) return;
  const std::uint8_t from = o->kind;
  if (from == kObject3DPlane) {
    // A plane has no height, so a box made from it gets 1 and a roof 10. A 100 x 50 x 80 box
    // turned into a plane and back therefore ends as 100 x 1 x 80.
    const double w = o->planeSize[0], d = o->planeSize[1];
    if (kind == kObject3DBox) o->SetBox(w, 1.0, d);
    if (kind == kObject3DRoof) o->SetRoof(w, 10.0, d, 0.5);
  } else if (from == kObject3DBox || from == kObject3DRoof) {
    // Copied rather than referenced, so the sizes do not depend on what the Set call does to the
    // object's own fields.
    const CVector3<double> s = from == kObject3DBox ? o->boxSize : o->roofSize;
    if (kind == kObject3DPlane) o->SetPlane(s.x, s.z, 1, 1);
    if (kind == kObject3DBox) o->SetBox(s.x, s.y, s.z);
    if (kind == kObject3DRoof) o->SetRoof(s.x, s.y, s.z, 0.5);
  }
}

// Mirroring along one axis turns the corner order of each face around as seen from outside;
// reversing the winding restores it. The axis must be 0, 1 or 2.
void FlipMesh3D(CObject3D& mesh, int axis) {
  mesh.vertices.Flip(axis == 0, axis == 1, axis == 2);
  mesh.mesh.ReverseWinding();
}

void TurnMesh3D(CObject3D& mesh, int axis) {
  mesh.vertices.Rot90(axis == 0, axis == 1, axis == 2);
  mesh.vertices.GetBounds(mesh.meshBounds);
  // A quarter turn about one axis exchanges the sizes along the other two: 10 x 30 x 20 turned
  // about z becomes 30 x 10 x 20.
  CVector3<double> size = mesh.meshSize;
  if (axis == 0) std::swap(size.y, size.z);
  if (axis == 1) std::swap(size.x, size.z);
  if (axis == 2) std::swap(size.x, size.y);
  mesh.SetMeshSize(size.x, size.y, size.z);
}

void DeleteCurrent3D(CObjects3DList& list, CScene3D& scene) {
  if (list.GetCurrent() == nullptr) return;
  list.DeleteCurrent();
  // Asked for again, as the deletion changes which object is current. The scene keeps its view
  // unless that is a camera.
  const CObject3D* now = list.GetCurrent();
  if (now != nullptr && now->kind == kObject3DCamera) scene.SetCameraFromObject(*now);
}

void UseDefaultCamera3D(const CObjects3DList& list, CScene3D& scene) {
  if (const CObject3D* camera = list.GetAt(list.ActiveCameraIndex())) scene.SetCameraFromObject(*camera);
}

void LookAtCurrent3D(const CObjects3DList& list, CScene3D& scene) {
  const CObject3D* o = list.GetCurrent();
  if (o == nullptr) return;
  // The reset comes first so that it cannot undo the new target, and UpdateEye last so that the
  // eye is worked out from it.
  scene.ResetCamera();
  scene.ax = o->px;
  scene.ay = o->py;
  scene.az = o->pz;
  scene.UpdateEye();
}

TObject3DMenuState Object3DMenuState(const CObjects3DList& list) {
  TObject3DMenuState m;
  m.add = list.GetCount() < kMaxObjects3D;
  m.defaultCamera = list.ActiveCameraIndex() != -1;
  const CObject3D* o = list.GetCurrent();
  if (o == nullptr) return m;
  const bool stage = o->IsStage();
  const bool camera = o->kind == kObject3DCamera;
  // Also true for a camera, because delete shares this flag. The stage is a plane, so toBox and
  // toRoof still come out true for it; this flag is what rules its conversion out.
  m.convert = !stage;
  m.ground = o->IsNormal();
  m.duplicate = m.add && !camera && !stage;
  m.billboard = !camera && !stage;
  m.billboardChecked = o->billboard;
  m.toBox = o->kind == kObject3DPlane || o->kind == kObject3DRoof;
  m.toPlane = o->kind == kObject3DBox || o->kind == kObject3DRoof;
  m.toRoof = o->kind == kObject3DBox || o->kind == kObject3DPlane;
  m.mesh = o->kind == kObject3DMesh;
  return m;
}

}  // namespace tesk
