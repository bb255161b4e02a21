// Switch of the polygon rows' span colours: the fill is asked for the
// colours of whole runs of painted pixels (CFillColorSource::GetColors)
// instead of pixel by pixel. On by default; tests turn it off to hold the
// span evaluation to the per-pixel one. Single-threaded use only.
#pragma once

namespace tesk::geometry_internal {

bool SpanColoursEnabled();
void SetSpanColoursEnabled(bool enabled);

}  // namespace tesk::geometry_internal
