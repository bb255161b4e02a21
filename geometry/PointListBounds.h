// Bounds of point lists: the pixel cells that a list touches, and whether a
// four-point list is an axis-parallel rectangle (panel frames are drawn and
// edited differently then).
#pragma once

#include "core/CVector2.h"
#include "image/NRECT.h"

#include <span>

namespace tesk {

// The 1 x 1 cells at the points' coordinates truncated toward zero, grown
// by one pixel on every side; empty for no points.
NRECT GetPointsBounds(std::span<const CVector2<double>> points);

// True when the list holds exactly 4 points whose edges run alternately
// horizontal and vertical (either first); then (x, y) is the smallest corner
// and w, h are not negative. The outputs are left alone otherwise.
bool GetPolygonRect(std::span<const CVector2<double>> points, double& x, double& y, double& w, double& h);

}  // namespace tesk
