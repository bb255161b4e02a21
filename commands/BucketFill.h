// The bucket tool's command: a press fills the region around the pressed
// point on the current layer, a raster fill of the foreground colour ("Fill
// (Bucket)") or, on a vector layer, a new polygon object traced from the
// exact-colour region of the composite ("Add (Bucket)"), one undo step
// either way. Window-message thread only; the progress callback runs the
// message loop while the busy flag is held.
#pragma once

#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CMangaEvent;

// Upper bounds of the tool options it reads (the option window's ranges):
// a setting past them is taken at the bound.
inline constexpr int kBucketThresholdMax = 255;
inline constexpr int kBucketExtendMax = 32;

// x, y: document pixel of the press; grow: pixels by which the filled region
// widens (the extension option). The other options come from the
// controller's drawing state. True when the layer changed (one undo step was
// recorded); every refusal leaves the document and the undo history as they were.
bool BucketFill(CMangaEvent& event, int x, int y, std::uint32_t color, int grow, ProgressCallback progress);

}  // namespace tesk
