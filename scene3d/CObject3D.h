// CObject3D: one object of a 3D scene: a camera (a saved viewpoint), a box, a
// plane (one of them may be the stage), a roof, a stairway or an imported
// mesh, with its placement, colour, name and grid divisions. The parametric
// kinds rebuild their vertices and faces from their sizes.
// Window-message thread only.
#pragma once

#include "scene3d/CMatrix4.h"
#include "scene3d/CMesh3D.h"
#include "scene3d/CVector3.h"
#include "scene3d/CVertices3D.h"

#include <array>
#include <cstdint>
#include <string>

namespace tesk {

struct TCamera3D;

inline constexpr std::uint8_t kObject3DNone = 0;
inline constexpr std::uint8_t kObject3DCamera = 1;
inline constexpr std::uint8_t kObject3DBox = 2;
inline constexpr std::uint8_t kObject3DPlane = 3;
inline constexpr std::uint8_t kObject3DRoof = 4;
inline constexpr std::uint8_t kObject3DStairway = 5;
inline constexpr std::uint8_t kObject3DMesh = 7;

inline constexpr std::uint32_t kObject3DDefaultColor = 0xFFFF0000;
// Grid divisions of a face: the renderer draws count - 1 lines across it on
// every render, so counts from files and edits are held to this range.
inline constexpr int kMinDivisions = 1;
inline constexpr int kMaxDivisions = 1024;

// The most vertices and faces a mesh is read with; a file holds one element
// for each, so this only bounds what a crafted file can ask for.
inline constexpr int kMaxMeshVertices = 2000000;
inline constexpr int kMaxMeshFaces = 2000000;

// The viewpoint of a camera object: the scene camera's eight values.
struct TCameraBlock {
  double ax = 0.0;
  double ay = 0.0;
  double az = 0.0;
  double distance = 0.0;
  double rx = 0.0;
  double ry = 0.0;
  double rz = 0.0;
  double angle = 0.0;  // degrees
  bool defaultCamera = false;  // the scene's default view
  bool operator==(const TCameraBlock&) const = default;
};

class CObject3D {
public:
  CObject3D() = default;
  CObject3D(const CObject3D&) = delete;
  CObject3D& operator=(const CObject3D&) = delete;

  // Each stores its parameters, sets the kind and rebuilds the geometry.
  // Counts are held to 1 .. kMaxPlaneDivisions and 1 .. kMaxStairSteps.
  void SetBox(double x, double y, double z);
  void SetPlane(double x, double z, int divX, int divZ);
  void SetRoof(double x, double y, double z, double ridge);
  void SetStairway(double x, double stepY, double stepZ, int steps);
  // Kind 1 with the camera's view, not the default camera; no geometry.
  void SetCamera(const TCamera3D& camera);
  // Kind 7 with copies of the vertices and of the faces that name them
  // (faces with another corner count than 3 or 4, or an index outside the
  // vertices, are left out), then SetMeshSize. No rebuild.
  void SetMesh(const CVertices3D& source, const CMesh3D& faces, double x, double y, double z);
  // The scale that gives the mesh bounds this size; an axis along which the
  // mesh is flat (or whose scale would not be finite) keeps scale 1.
  void SetMeshSize(double x, double y, double z);
  // A box from its corners, for the bounds of a selected mesh; the box size
  // and the normals are not touched.
  void SetBoxCorners(double x0, double x1, double y0, double y1, double z0, double z1);
  // Rebuilds the geometry of the kind from its parameters; cameras, meshes
  // and objects without a kind end up with none.
  void Rebuild();
  // Sets py so that the lowest corner of the faces, after the object's turns
  // (and mesh scale), lies at level. Nothing for an object without faces.
  void Ground(double level);
  void Move(double dx, double dz) {
    px += dx;
    pz += dz;
  }
  void MoveY(double dy) { py += dy; }
  bool IsStage() const { return kind == kObject3DPlane && stage; }
  bool IsNotStage() const { return !IsStage(); }
  bool IsNormal() const { return !IsStage() && kind != kObject3DCamera; }
  // Every field but the geometry, which is rebuilt (a mesh's is copied).
  void Assign(const CObject3D* source);

  std::uint8_t kind = kObject3DNone;
  TCameraBlock cameraBlock;
  CVector3<double> boxSize;               // width x, height y, depth z
  std::array<double, 2> planeSize{};      // width x, depth z
  std::int32_t planeDivX = 1;
  std::int32_t planeDivZ = 1;
  bool stage = false;
  CVector3<double> roofSize;              // width x, ridge height y, depth z
  double roofRidge = 0.5;                 // ridge position as a fraction of the depth
  CVector3<double> stairSize;             // width x, step height y, step depth z
  std::int32_t stairSteps = 1;
  TBounds3D meshBounds;                   // as read
  CVector3<double> meshSize;              // requested width, height, depth
  CVector3<double> meshScale{1.0, 1.0, 1.0};
  std::uint32_t color = kObject3DDefaultColor;  // ARGB lines
  bool visible = true;
  CVertices3D vertices;
  CMesh3D mesh;
  std::string name;  // Shift_JIS
  double px = 0.0;
  double py = 0.0;
  double pz = 0.0;
  double ry = 0.0;  // turn about the vertical axis
  double rx = 0.0;  // front/back tilt
  double rz = 0.0;  // left/right tilt about the object's own z axis
  bool billboard = false;  // drawn with the camera's yaw
  std::int32_t divlong = 1;
  std::int32_t divshort = 1;
};

// The model matrix: a turn by rz about the object's own z axis, then by rx
// about x, then by ry about the vertical axis, then the move to p. The
// scaled form scales first.
CMatrix4<double> MakeObjectMatrix(const CVector3<double>& p, double rx, double ry, double rz);
CMatrix4<double> MakeObjectMatrixScaled(const CVector3<double>& p, double rx, double ry, double rz, double sx,
                                        double sy, double sz);

// n held to kMinDivisions .. kMaxDivisions.
std::int32_t ClampDivisions(std::int64_t n);

}  // namespace tesk
