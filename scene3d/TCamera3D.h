// TCamera3D: the orbit camera of a scene: it looks at a target point from a
// distance, turned by a yaw and a pitch; a roll turns the projected picture.
#pragma once

#include "scene3d/CVector3.h"

namespace tesk {

struct TCamera3D {
  CVector3<double> eye;  // derived by UpdateEye
  double ry = 0.0;       // yaw about the vertical axis, radians
  double rx = 0.0;       // pitch, radians; negative looks down
  double rz = 0.0;       // roll of the picture, radians
  double angle = 90.0;   // field of view, degrees
  double ax = 0.0;       // target point
  double ay = 0.0;
  double az = 0.0;
  double distance = 600.0;  // eye to target

  // Looking at the origin from 600 units, 30 degrees down.
  TCamera3D();
  // eye = target - distance x the viewing direction of rx and ry.
  void UpdateEye();
  // The viewing direction (0, 0, 1) turned by rx, then by ry.
  CVector3<double> ViewDirection() const;
};

}  // namespace tesk
