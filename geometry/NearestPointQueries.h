// Where a point lies relative to a CBezierPath or an outline's points: the
// hit tests of the tone-curve editor and the object tools.
#pragma once

#include "core/CVector2.h"

#include <span>

namespace tesk {

class CBezierPath;

// The most samples one refinement pass takes along a segment (two per unit
// of its 16-chord length otherwise): a segment of document or script size
// must not turn a hit test into billions of evaluations. Canvas-sized
// segments stay below it.
inline constexpr int kMaxRefineSamples = 131072;

// The distance from (px, py) to the nearest sampled point of the path, with
// that point's segment and parameter: six samples per segment (t = j / 6),
// then the chosen segment at t = j / k, k = 2 x its 16-chord length. Equal
// distances go to the later sample; t = 1 is never sampled. An empty path
// gives 0, segment 0, t 0.
double NearestPointOnPath(const CBezierPath& path, double px, double py, int& segment, double& t);

// The segment and parameter at which the path reaches x, for paths running
// left to right (the tone curve); the result is the remaining |difference|
// in x. The last segment whose start x <= x < end x is searched at t = j / k
// as above. At or beyond the last segment's end x the answer is the last
// segment at t = 1; before the first segment's start x, segment 0 at t = 0.
// An x in no segment otherwise (a gap, a path running back) searches segment
// 0. An empty path gives 0, segment 0, t 0.
double FindParamAtX(const CBezierPath& path, double x, int& segment, double& t);

// The distance from (px, py) to the nearest of the points and its index (the
// later of equal points); 0 and index 0 for no points.
double NearestVertex(std::span<const CVector2<double>> points, double px, double py, int& index);

// The distance from (px, py) to the nearest edge onto which it projects, that
// edge's index (edge i runs from point i to point i + 1; closed outlines add
// the edge from the last point to the first) and the foot of the
// perpendicular. The earlier of equal edges wins. No such edge: -1 and 0,
// the foot left unwritten.
double NearestEdge(std::span<const CVector2<double>> points, bool closed, double px, double py,
                   int& edge, double& footX, double& footY);

}  // namespace tesk
