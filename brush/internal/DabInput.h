// What one iteration of the stroke walk hands the dab step of its kind.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

class CBrushInfo;
class CBrushStroke;
struct TStrokeDrawInfo;

struct TDabInput {
  CBrushInfo* brush = nullptr;  // the stroke's, whose watercolour paint the dabs change
  const TStrokeDrawInfo* info = nullptr;
  CBrushStroke* stroke = nullptr;
  double t = 0.0;  // the walk's position along the stroke
  double x = 0.0, y = 0.0;  // layer coordinates
  double r = 0.0;           // after the soft factor
  std::uint8_t opacity = 255;
  TDabSampling grid;  // chosen by the direction of travel
  double rMax = 0.0;  // radii at pressure 1 and 0
  double rMin = 0.0;
  double edge = 1.0;    // inner radius of the edge pen, as a fraction of r
  double pickup = 0.0;  // watercolour weights
  double refill = 0.0;
  int roundCount = 6;   // bristles of the round brush
  // Points i and i + 1 of the dot kinds, read exactly.
  double dotX0 = 0.0, dotY0 = 0.0, dotX1 = 0.0, dotY1 = 0.0;
};

}  // namespace tesk
