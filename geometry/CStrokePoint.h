// One point of a finished free-hand stroke: canvas position and the relative
// width there, 0 .. 1 (the pen pressure the stroke ended with, as smoothing
// and thinning left it). Brush-stroke objects keep their points in this form
// and write the width as the point's pressure.
#pragma once

namespace tesk {

struct CStrokePoint {
  double x = 0.0;
  double y = 0.0;
  double pressure = 0.0;
  bool operator==(const CStrokePoint&) const = default;
};

}  // namespace tesk
