// Switch of the polygon rows' interior run path: rows of an opaque fill write
// their fully covered interiors as runs instead of pixel by pixel. On by
// default; tests turn it off to hold the run path to the per-pixel one.
// Single-threaded use only.
#pragma once

namespace tesk::geometry_internal {

bool InteriorRunsEnabled();
void SetInteriorRunsEnabled(bool enabled);

}  // namespace tesk::geometry_internal
