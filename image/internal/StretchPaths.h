// Switches of the scaled copies' faster paths, on by default; tests turn
// them off to hold them to the general footprint walk by pixel reads: the
// exact 2:1 area average, and the area average of tiled sources read from
// their stored tiles (32 bits: rows copied out once, footprints summed over
// them). Single-threaded use only.
#pragma once

namespace tesk::internal {

void SetHalfStepPathEnabled(bool enabled);
void SetTileRunPathEnabled(bool enabled);

}  // namespace tesk::internal
