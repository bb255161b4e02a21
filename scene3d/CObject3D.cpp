// The scene objects: setters, primitive rebuilds, placement and copies.
#include "scene3d/CObject3D.h"

#include "scene3d/TCamera3D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tesk {
namespace {

// Turns the parameters of a scene object into vertices, faces and a model matrix. The setters of
// the parametric kinds store sizes and kind, then call Rebuild, which regenerates both lists from
// those fields. A mesh has no parameters to regenerate from, so its lists are copied in and its
// size is kept as a scale that is applied through the matrix. Ground and Assign depend on this
// split and treat meshes separately.
inline constexpr double kLowestStart = 999999999.9;

int ClampCount(int n, int most) { return std::clamp(n, 1, most); }

// meshSize over an extent; 1 where the mesh is flat along the axis.
double AxisScale(double size, double low, double high) {
  // Bounds of -1 to 1 and a size of 200 give 200 / 2 = 100. The flat case is taken out before the
  // division, and the finite test catches an overflowing quotient or a size that is not a number.
  // A size of 0 passes through as scale 0.
  const double extent = high - low;
  if (extent == 0.0) return 1.0;
  const double scale = size / extent;
  return std::isfinite(scale) ? scale : 1.0;
}

// first x R x (a turn about R's z axis) x T, multiplied from the left.
CMatrix4<double> ObjectMatrix(const CMatrix4<double>& first, const CVector3<double>& p, double rx, double ry,
                              double rz) {
  using M = CMatrix4<double>;
  // The x turn acts first, then the y turn. The z axis carried through both is the object's own z
  // axis, still of unit length as RotationAxis requires. With rx = 0 and ry a quarter turn it
  // becomes (-1, 0, 0), and rz turns about that. Turning about the carried axis after r equals
  // turning about z before it. Scaling has to stay in front, along the unturned axes, and the
  // translation last, so that the position is not turned.
  const M r = M::RotationX(rx) * M::RotationY(ry);
  const CVector3<double> axis = M::TransformPoint(r, {0.0, 0.0, 1.0});
  return first * r * M::RotationAxis(axis.x, axis.y, axis.z, rz) * M::Translation(p.x, p.y, p.z);
}

}  // namespace

std::int32_t ClampDivisions(std::int64_t n) {
  // Clamped while still 64 bits wide, so 5000000000 becomes 1024 and does not wrap when narrowed.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, kMinDivisions, kMaxDivisions));
}

CMatrix4<double> MakeObjectMatrix(const CVector3<double>& p, double rx, double ry, double rz) {
  using M = CMatrix4<double>;
  // The same product as ObjectMatrix without the leading factor; the two must stay in step or
  // meshes would turn differently from other kinds.
  const M r = M::RotationX(rx) * M::RotationY(ry);
  const CVector3<double> axis = M::TransformPoint(r, {0.0, 0.0, 1.0});
  return r * M::RotationAxis(axis.x, axis.y, axis.z, rz) * M::Translation(p.x, p.y, p.z);
}

CMatrix4<double> MakeObjectMatrixScaled(const CVector3<double>& p, double rx, double ry, double rz, double sx,
                                        double sy, double sz) {
  return ObjectMatrix(CMatrix4<double>::Scaling(sx, sy, sz), p, rx, ry, rz);
}

void CObject3D::SetBox(double x, double y, double z) {
  // Size and kind must be stored before Rebuild, which reads both and passes the current color to
  // the vertex builder.
  boxSize = {x, y, z};
  kind = kObject3DBox;
  Rebuild();
}

void CObject3D::SetPlane(double x, double z, int divX, int divZ) {
  planeSize = {x, z};
  // The clamped counts are what is stored, so the vertex and face builders in Rebuild work from
  // the same grid. The stage flag is left as it was.
  planeDivX = ClampCount(divX, kMaxPlaneDivisions);
  planeDivZ = ClampCount(divZ, kMaxPlaneDivisions);
  kind = kObject3DPlane;
  Rebuild();
}

void CObject3D::SetRoof(double x, double y, double z, double ridge) {
  roofSize = {x, y, z};
  roofRidge = ridge;
  kind = kObject3DRoof;
  Rebuild();
}

void CObject3D::SetStairway(double x, double stepY, double stepZ, int steps) {
  stairSize = {x, stepY, stepZ};
  stairSteps = ClampCount(steps, kMaxStairSteps);
  kind = kObject3DStairway;
  Rebuild();
}

void CObject3D::SetCamera(const TCamera3D& camera) {
  cameraBlock.ax = camera.ax;
  cameraBlock.ay = camera.ay;
  cameraBlock.az = camera.az;
  cameraBlock.distance = camera.distance;
  cameraBlock.rx = camera.rx;
  cameraBlock.ry = camera.ry;
  cameraBlock.rz = camera.rz;
  cameraBlock.angle = camera.angle;
  cameraBlock.defaultCamera = false;
  kind = kObject3DCamera;
  vertices.Clear();
  mesh.Clear();
}

void CObject3D::SetMesh(const CVertices3D& source, const CMesh3D& faces, double x, double y, double z) {
  vertices.Assign(source);
  // Every later use indexes the vertices by the faces unchecked.
  const int vertexCount = vertices.GetCount();
  // Collected in a separate list, so faces may be this object's own mesh while it is being read.
  // The kept faces bring their normals with them, as none are calculated here.
  CMesh3D kept;
  kept.Reserve(faces.GetCount());
  for (int i = 0; i < faces.GetCount(); ++i) {
    const CFace3D* f = faces.GetFace(i);
    if (f->IsValid(vertexCount)) kept.Add(*f);
  }
  mesh = std::move(kept);
  vertices.GetBounds(meshBounds);
  SetMeshSize(x, y, z);
}

void CObject3D::SetMeshSize(double x, double y, double z) {
  meshSize = {x, y, z};
  // Only the scale changes; the vertices stay in their original units. Bounds of 0 to 50 and a
  // size of 100 give scale 2. SetMesh therefore has to refresh meshBounds before calling this.
  meshScale = {AxisScale(x, meshBounds.minX, meshBounds.maxX), AxisScale(y, meshBounds.minY, meshBounds.maxY),
               AxisScale(z, meshBounds.minZ, meshBounds.maxZ)};
  kind = kObject3DMesh;
}

void CObject3D::SetBoxCorners(double x0, double x1, double y0, double y1, double z0, double z1) {
  vertices.Clear();
  mesh.Clear();
  vertices.MakeBoxFromCorners(x0, x1, y0, y1, z0, z1, color);
  // The new faces keep their default normals, and a later Rebuild would replace this box with one
  // made from boxSize.
  mesh.MakeBox();
  kind = kObject3DBox;
}

void CObject3D::Rebuild() {
  vertices.Clear();
  mesh.Clear();
  switch (kind) {
    case kObject3DBox:
      vertices.MakeBox(boxSize.x, boxSize.y, boxSize.z, color);
      mesh.MakeBox();
      break;
    case kObject3DPlane:
      vertices.MakePlane(planeSize[0], planeSize[1], planeDivX, planeDivZ, color);
      mesh.MakePlane(planeDivX, planeDivZ);
      break;
    case kObject3DRoof:
      vertices.MakeRoof(roofSize.x, roofSize.y, roofSize.z, roofRidge, color);
      mesh.MakeRoof();
      break;
    case kObject3DStairway:
      vertices.MakeStairway(stairSize.x, stairSize.y, stairSize.z, stairSteps, color);
      mesh.MakeStairway(stairSteps);
      break;
    default: break;  // cameras, meshes and objects without a kind have no parametric geometry
  }
  // Needs both lists finished, since it looks up the corners of each face in the vertices.
  mesh.CalcNormals(vertices);
}

void CObject3D::Ground(double level) {
  // The position is left at zero, so the heights found are relative to the object's origin. If the
  // lowest is -50 and level is 0, py becomes 50.
  const CMatrix4<double> m = kind == kObject3DMesh
                                 ? MakeObjectMatrixScaled({}, rx, ry, rz, meshScale.x, meshScale.y, meshScale.z)
                                 : MakeObjectMatrix({}, rx, ry, rz);
  double lowest = kLowestStart;
  bool any = false;
  for (int i = 0; i < mesh.GetCount(); ++i) {
    const CFace3D* f = mesh.GetFace(i);
    // Only corners named by a face count; a vertex that no face uses does not affect the result.
    for (int k = 0; k < f->num && k < 4; ++k) {
      const CVertex3D* v = vertices.GetVertex(f->Index(k));
      if (v == nullptr) continue;
      const double y = CMatrix4<double>::TransformPoint(m, v->Position()).y;
      if (y < lowest) lowest = y;
      any = true;
    }
  }
  // Without faces there is no lowest point; a position that is not finite
  // could not be stored.
  const double placed = level - lowest;
  if (any && std::isfinite(placed)) py = placed;
}

void CObject3D::Assign(const CObject3D* source) {
  if (source == nullptr || source == this) return;
  kind = source->kind;
  cameraBlock = source->cameraBlock;
  boxSize = source->boxSize;
  planeSize = source->planeSize;
  // The fields are public and may hold a count that did not pass through a setter, so it is
  // clamped again before Rebuild uses it.
  planeDivX = ClampCount(source->planeDivX, kMaxPlaneDivisions);
  planeDivZ = ClampCount(source->planeDivZ, kMaxPlaneDivisions);
  stage = source->stage;
  roofSize = source->roofSize;
  roofRidge = source->roofRidge;
  stairSize = source->stairSize;
  stairSteps = ClampCount(source->stairSteps, kMaxStairSteps);
  meshBounds = source->meshBounds;
  meshSize = source->meshSize;
  meshScale = source->meshScale;
  name = source->name;
  px = source->px;
  py = source->py;
  pz = source->pz;
  rx = source->rx;
  ry = source->ry;
  rz = source->rz;
  billboard = source->billboard;
  divlong = ClampDivisions(source->divlong);
  divshort = ClampDivisions(source->divshort);
  color = source->color;
  visible = source->visible;
  // Runs after the parameters and color are copied, because it builds from them. It also empties
  // the lists of a mesh, so the mesh copy below has to come afterwards.
  Rebuild();
  if (kind == kObject3DMesh) {
    vertices.Assign(source->vertices);
    mesh.Assign(source->mesh);
  }
}

}  // namespace tesk
