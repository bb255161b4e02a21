// The scene: camera, projection and options, and the factory through which
// vector objects make their scenes.
#include "scene3d/CScene3D.h"

#include "core/MathUtil.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"

#include <array>
#include <cmath>
#include <memory>

namespace tesk {

// Holds the camera of a scene and carries points from object space through scene and camera space
// to pixels. GetObjectMatrix and GetViewMatrix do the first two steps and Project the last, with
// the scale, focal length and roll that SetViewport stored, so SetViewport has to run before
// Project. Methods that replace the camera values finish with UpdateEye, because GetViewMatrix
// works from eye. HitTest runs the whole chain to find the object under a pixel.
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

int CScene3D::HitTest(const NRECT& rect, int x, int y) {
  if (objects == nullptr) return -1;
  SetViewport(rect);
  const CMatrix4<double> view = GetViewMatrix();
  int best = -1;
  double bestDepth = 999999999.9;
  const CVector3<double> c(x, y, 0.0);
  for (int i = 0; i < objects->GetCount(); ++i) {
    const CObject3D* object = objects->GetAt(i);
    if (object == nullptr || object->kind == kObject3DCamera || !object->visible || object->IsStage()) continue;
    const CMatrix4<double> m = GetObjectMatrix(*object) * view;
    const int vertexCount = object->vertices.GetCount();
    for (int f = 0; f < object->mesh.GetCount(); ++f) {
      const CFace3D* face = object->mesh.GetFace(f);
      // A face naming a vertex that is not there has nothing to pick.
      if (face == nullptr || !face->IsValid(vertexCount)) continue;
      const int n = face->num;
      std::array<CVector3<double>, 4> p;
      double sum = 0.0;
      for (int k = 0; k < n; ++k) {
        p[k] = CMatrix4<double>::TransformPoint(m, object->vertices.GetVertex(face->Index(k))->Position());
        sum += p[k].z;
      }
      const double depth = n == 3 ? sum * (1.0 / 3.0) : sum * 0.25;
      // Written as a negated test so that a NaN depth is skipped too. An equal depth does not
      // replace the best one, so the earlier face keeps the pick.
      if (!(depth < bestDepth && depth >= nearZ)) continue;
      std::array<CVector3<double>, 4> q;
      for (int k = 0; k < n; ++k) {
        const CVector2<double> s = Project(p[k]);
        q[k] = {s.x, s.y, 0.0};
      }
      int negative = 0;
      int positive = 0;
      // The point forms a triangle with each edge of the projected face, and it lies inside when
      // all turns have one sign; either sign will do, so both windings are picked. A point exactly
      // on an edge gives a turn of 0, which counts for neither side, and misses.
      for (int k = 0; k < n; ++k) {
        const double turn = TriangleNormal(c, q[k], q[(k + 1) % n]).z;
        negative += turn < 0.0 ? 1 : 0;
        positive += turn > 0.0 ? 1 : 0;
      }
      if (negative == n || positive == n) {
        best = i;
        bestDepth = depth;
      }
    }
  }
  return best == -1 ? objects->FindStage() : best;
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
  // A 640 by 480 rectangle gives 64 and 48, s = 6400 and a projScale of 800. An angle of 90 gives
  // focal 1, and 60 about 1.73.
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
  // The left factor applies first: move the eye to the origin, undo the yaw, then the pitch. Roll
  // is absent here because Project applies it.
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
    // With focal 1, projScale 800 and a 640 by 480 viewport at 0, 0, the point (100, 50, 400)
    // gives 0.25 and 0.125, hence pixel (520, 140) without roll. A z of 0 skips this and lands in
    // the middle of the viewport.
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
  // With nearZ 2 and ends at z 0 and 8, t is 0.25, so the nearer end moves a quarter of the way to
  // the other.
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
