// Range clamping of a stroke sample's pen values.
#include "geometry/TStrokePoint.h"

namespace tesk {
namespace {

void ClampInto(double& v, double low) {
  if (!(v >= low)) v = low;
  if (v > 1.0) v = 1.0;
}

}  // namespace

void TStrokePoint::Clamp() {
  ClampInto(pressure, 0.0);
  ClampInto(twist, 0.0);
  ClampInto(altitude, -1.0);
  ClampInto(azimuth, 0.0);
}

}  // namespace tesk
