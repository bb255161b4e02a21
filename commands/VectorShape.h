// The geometry of a new vector object as the shape commands give it, and
// the object made that shape through the vector objects' makers.
// Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "geometry/CStrokePoint.h"

#include <cstdint>
#include <vector>

namespace tesk {

class CMangaVectorBase;

// Which members count depends on the kind (kVectorKind…).
struct TVectorShape {
  std::int8_t kind = 0;
  double x = 0.0;  // rectangle, ellipse, rectangular frame
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  std::vector<CVector2<double>> points;  // polygon, polygonal frame, line
  std::vector<CStrokePoint> strokePoints;  // brush stroke
  bool round = false;       // polygon, line: a smooth curve through the points
  double roundRate = 1.0;
  double lineWidth = 1.0;   // frames, lines; the size of a brush stroke
  double minR = 0.0;        // brush stroke
  bool pressWidth = true;   // brush stroke
};

// The object becomes the shape (kind and geometry); its other properties
// stay. An object that is not one of the vector objects, or a kind without
// a maker, is left as it is.
void MakeVectorShape(CMangaVectorBase& object, const TVectorShape& shape);

}  // namespace tesk
