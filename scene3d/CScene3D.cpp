// The scene: camera, projection and options, and the factory through which
// vector objects make their scenes.
#include "scene3d/CScene3D.h"

#include "core/MathUtil.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"

#include <cmath>
#include <memory>

namespace tesk {

bool CScene3D::Assign(const CScene3DBase& src) {
  const auto* from = dynamic_cast<const CScene3D*>(&src);
  if (from == nullptr) return false;
  CopyCamera(*from);
  culling = from->culling;
  shadowing = from->shadowing;
  return true;
}

void CScene3D::SetObjectList(CObjects3DListBase* list) { objects = dynamic_cast<CObjects3DList*>(list); }

void CScene3D::SetRenderFlags(bool showHandles, bool perspectiveSnap) {
  handles = showHandles;
  perspective = perspectiveSnap;
}

void CScene3D::Render(CImage32&, CImage32&, const NRECT& rect, TSceneProjection& projection) {
  // What the last render projected is replaced by this one's.
  projection.edges.clear();
  projection.vertices.clear();
  if (objects == nullptr) return;
  SetViewport(rect);
  if (captureGuides) {
    vanishingPoints.clear();
    parallelAngles.clear();
  }
  // The line art, shadows and guides come with the line renderer; until then
  // a scene draws nothing and both images keep what the caller put there.
}

void CScene3D::ResetCamera() {
  static_cast<TCamera3D&>(*this) = TCamera3D();
  UpdateEye();
}

void CScene3D::CopyCamera(const TCamera3D& other) {
  eye = other.eye;
  ry = other.ry;
  rx = other.rx;
  rz = other.rz;
  angle = other.angle;
  ax = other.ax;
  ay = other.ay;
  az = other.az;
  distance = other.distance;
  UpdateEye();
}

void CScene3D::SetCameraFromObject(const CObject3D& camera) {
  const TCameraBlock& c = camera.cameraBlock;
  ax = c.ax;
  ay = c.ay;
  az = c.az;
  distance = c.distance;
  rx = c.rx;
  ry = c.ry;
  rz = c.rz;
  angle = c.angle;
  UpdateEye();
}

bool CScene3D::CameraEquals(const CObject3D& camera) const {
  const TCameraBlock& c = camera.cameraBlock;
  return distance == c.distance && rx == c.rx && ry == c.ry && rz == c.rz && ax == c.ax && ay == c.ay &&
         az == c.az && angle == c.angle;
}

void CScene3D::SetViewport(const NRECT& rect) {
  viewport = rect;
  const double w = 0.1 * rect.width;
  const double h = 0.1 * rect.height;
  const double s = w * w + h * h;
  projScale = s > 0 ? std::sqrt(s) * 10.0 : s;
  focal = 1.0;
  if (angle > 0.0 && angle < 180.0) focal = std::tan(kHalfPi - DegToRad(0.5 * angle));
  roll = rz;
}

CMatrix4<double> CScene3D::GetViewMatrix() const {
  using M = CMatrix4<double>;
  return M::Translation(-eye.x, -eye.y, -eye.z) * M::RotationY(-ry) * M::RotationX(-rx);
}

CMatrix4<double> CScene3D::GetObjectMatrix(const CObject3D& o) const {
  const CVector3<double> position(o.px, o.py, o.pz);
  const double yaw = o.billboard ? ry : o.ry;
  if (o.kind == kObject3DMesh)
    return MakeObjectMatrixScaled(position, o.rx, yaw, o.rz, o.meshScale.x, o.meshScale.y, o.meshScale.z);
  return MakeObjectMatrix(position, o.rx, yaw, o.rz);
}

CVector2<double> CScene3D::Project(const CVector3<double>& p) const {
  double sx = 0.0;
  double sy = 0.0;
  if (focal != 0.0 && p.z != 0.0) {
    const double k = 1.0 / (p.z / focal);
    sx = p.x * k;
    sy = p.y * k;
  }
  if (roll != 0.0) {
    const double c = std::cos(roll);
    const double s = std::sin(roll);
    const double rx2 = sx * c - sy * s;
    const double ry2 = sx * s + sy * c;
    sx = rx2;
    sy = ry2;
  }
  return {0.5 * viewport.width + viewport.x + sx * projScale, 0.5 * viewport.height + viewport.y - sy * projScale};
}

bool CScene3D::ClipNear(CVector3<double>& a, CVector3<double>& b) const {
  const bool aNear = a.z < nearZ;
  const bool bNear = b.z < nearZ;
  if (aNear && bNear) return false;
  if (!aNear && !bNear) return true;
  CVector3<double>& p = a.z < b.z ? a : b;
  const CVector3<double>& q = a.z < b.z ? b : a;
  if (q.z == p.z) return true;
  const double t = (nearZ - p.z) / (q.z - p.z);
  p.x += t * (q.x - p.x);
  p.y += t * (q.y - p.y);
  p.z = nearZ;
  return true;
}

void InstallScene3D() {
  SetScene3DFactory({[]() -> std::unique_ptr<CObjects3DListBase> { return std::make_unique<CObjects3DList>(); },
                     []() -> std::unique_ptr<CScene3DBase> { return std::make_unique<CScene3D>(); }});
}

}  // namespace tesk
