// The orbit camera.
#include "scene3d/TCamera3D.h"

#include "core/MathUtil.h"

namespace tesk {

// The field initialisers in the header run before this body, so UpdateEye already sees the zero
// target and 600 distance.
TCamera3D::TCamera3D() : rx(-DegToRad(30.0)) { UpdateEye(); }

CVector3<double> TCamera3D::ViewDirection() const {
  CVector3<double> v(0.0, 0.0, 1.0);
  v.RotateX(rx);
  v.RotateY(ry);
  return v;
}

void TCamera3D::UpdateEye() { eye = CVector3<double>(ax, ay, az) - ViewDirection() * distance; }

}  // namespace tesk
