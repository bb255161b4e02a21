// Switch of the exact 2:1 area-average path of the scaled copies: on by
// default; tests turn it off to hold it to the general footprint walk.
// Single-threaded use only.
#pragma once

namespace tesk::internal {

void SetHalfStepPathEnabled(bool enabled);

}  // namespace tesk::internal
