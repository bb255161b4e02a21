// TStrokePoint: one sample of a brush stroke as the input controller stamps
// it: canvas position, the pen's normalised values and the millisecond time.
#pragma once

#include "core/CVector2.h"

#include <cstdint>

namespace tesk {

// A plain value, copied freely; every field starts at 0.
struct TStrokePoint {
  double x = 0.0;  // canvas pixels, y downwards
  double y = 0.0;
  double pressure = 0.0;  // 0 .. 1; 1.0 for the mouse and brushes that ignore pressure
  double twist = 0.0;     // 0 .. 1
  double altitude = 0.0;  // -1 .. 1
  double azimuth = 0.0;   // 0 .. 1
  std::uint32_t time = 0;  // platform::TickMs() when the producer took the sample; wraps

  TStrokePoint() = default;

  CVector2<double> Position() const { return {x, y}; }

  // Forces the pen values into their ranges: first up to the lower bound
  // unless at least that (so not-a-number becomes the bound), then down to 1.
  // Position and time are left alone.
  void Clamp();
};

}  // namespace tesk
