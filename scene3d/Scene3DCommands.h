// What the 3D window's commands do to its working object list and scene,
// without a widget: a new scene with its stage, the adders with their
// default sizes and numbered names, the mesh import, conversions between
// box, plane and roof, the mesh flips and quarter turns, deleting, the camera
// commands, and which menu items a list allows. Each returns or changes
// nothing when there is nothing to act on. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

class CObject3D;
class CObjects3DList;
class CScene3D;

inline constexpr std::uint32_t kScene3DDefaultColor = 0xFF40FF40u;

// The list holds the stage alone (a 364 x 273 grey plane on the ground,
// divided 4 x 3, named "Stage") and the camera is reset.
void NewScene3D(CObjects3DList& list, CScene3D& scene);

// A box, plane, roof or stairway (kind) of the default size in color (made
// opaque), standing on the ground at the origin, named by the kind's counter
// ("Box1" first); current. Null when the list is full or for another kind.
CObject3D* AddPrimitive3D(CObjects3DList& list, std::uint8_t kind, std::uint32_t color);
// The scene's view as a camera object "Camera" + n; the only camera of the
// list becomes the default one. Null when the list is full.
CObject3D* AddCamera3D(CObjects3DList& list, const CScene3D& scene);
// The model of an .obj or .mqo file (the extension in any case) as a mesh
// object named after the file, 30 cm high with its proportions, on the
// ground. False, the list unchanged, for another extension, a file the
// reader refuses, or a model without faces or flat along an axis (its
// proportions would not be finite).
bool ImportMesh3D(CObjects3DList& list, const std::string& path);

// The current object turned into a box, plane or roof (kind) where the
// conversion table allows; name, colour, placement and divisions stay.
void ConvertCurrent3D(CObjects3DList& list, std::uint8_t kind);
// Mesh edits along axis 0 x, 1 y, 2 z; a turn keeps the mesh's look, only
// turned: its bounds are taken again and its sizes follow the axes.
void FlipMesh3D(CObject3D& mesh, int axis);
void TurnMesh3D(CObject3D& mesh, int axis);
// Deletes the current object; when a camera is current afterwards the scene
// takes its view.
void DeleteCurrent3D(CObjects3DList& list, CScene3D& scene);
// The default camera's view, or the reset camera looking at the current object.
void UseDefaultCamera3D(const CObjects3DList& list, CScene3D& scene);
void LookAtCurrent3D(const CObjects3DList& list, CScene3D& scene);

// The Object and Camera menus' item states for a list.
struct TObject3DMenuState {
  bool add = false;        // the adders, the file import and the camera save
  bool convert = false;    // the convert submenu and delete
  bool ground = false;
  bool duplicate = false;
  bool billboard = false;
  bool billboardChecked = false;
  bool toBox = false;
  bool toPlane = false;
  bool toRoof = false;
  bool mesh = false;       // normals, flips and quarter turns
  bool defaultCamera = false;
};
TObject3DMenuState Object3DMenuState(const CObjects3DList& list);

}  // namespace tesk
