// The passes that turn a traced staircase outline into a shorter, smoother
// closed polygon: straight-run and midpoint removal, the collapse of
// one-pixel jogs into half-way points, and a three-point average away from
// corners. Points are document pixels; the list is closed and every index
// wraps around. Each pass changes the list in place.
#pragma once

#include "core/CVector2.h"

#include <vector>

namespace tesk {

// Drops each point whose neighbours share its x or its y, or of which it is
// the exact midpoint, until none is left; the number removed. Lists of
// fewer than 4 points stay.
int RemoveRedundantOutlinePoints(std::vector<CVector2<double>>& points);

// Replaces each one-pixel step between two whole-number corners by one
// point: half-way across it in a steep stretch (x moves), or along y in a
// flat one; the number collapsed. Lists of fewer than 4 points stay.
int CollapseOutlineSteps(std::vector<CVector2<double>>& points);

// Each point whose turn is under 88 degrees and whose wide turn (to the
// points two away) is under limit (degrees) becomes 0.3333, 0.3334, 0.3333
// of its neighbours and itself; corners stay. Reads the points as they were
// before the pass. Turns are folded into 0 .. 180 degrees, so the result
// does not depend on the direction the outline runs in. Lists of fewer than
// 4 points stay.
void SmoothOutline(std::vector<CVector2<double>>& points, double limit);

// -1 for fewer than 4 points; 1 when the points two away on either side of i
// lie at least as far apart in y as in x, else 0.
int OutlineSpanIsSteep(const std::vector<CVector2<double>>& points, int i);

}  // namespace tesk
