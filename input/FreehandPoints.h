// The clean-up of free-hand point lists before they are stored: a
// three-point moving average, and thinning that drops points where the path
// hardly turns. The vector pen's stroke end and the bucket fill's traced
// outlines use them. Every pass keeps the first and the last point.
#pragma once

#include "core/CVector2.h"
#include "geometry/CBezierPath.h"  // TurnAngle, the thinning's measure
#include "geometry/CStrokePoint.h"

#include <vector>

namespace tesk {

// Each inner point of four or more becomes the weighted mean of itself and
// its input neighbours: strength 0 (0.15, 0.7, 0.15), 1 (0.25, 0.5, 0.25),
// 2 (0.3, 0.4, 0.3).
void SmoothStrokePoints(std::vector<CStrokePoint>& points, int strength);

// Keeps a point where the path has turned by the threshold (degrees) since
// the last kept point, and never thins below 7 points (lists of fewer than 8
// stay). Returns the number of points removed.
int ThinStrokePoints(std::vector<CStrokePoint>& points, double thresholdDegrees);

// The same thinning of plain points, without the lower limit (lists of
// fewer than 3 stay).
void ThinPolyline(std::vector<CVector2<double>>& points, double thresholdDegrees);

}  // namespace tesk
