// The grid setters, which keep every spacing within its range.
#include "engine/TGridSetting.h"

#include <algorithm>

namespace tesk {
namespace {

// Not-a-number counts as the lower end.
double ClampSpacing(double v) { return !(v >= 0.1) ? 0.1 : std::min(v, 100.0); }

}  // namespace

void TGridSetting::SetPixel(int x, int y) {
  pixelX = std::clamp(x, 5, 1000);
  pixelY = std::clamp(y, 5, 1000);
  unit = kUnitPixel;
}

void TGridSetting::SetCm(double x, double y) {
  cmX = ClampSpacing(x);
  cmY = ClampSpacing(y);
  unit = kUnitCm;
}

void TGridSetting::SetInch(double x, double y) {
  inchX = ClampSpacing(x);
  inchY = ClampSpacing(y);
  unit = kUnitInch;
}

}  // namespace tesk
