// Softening of the stair-step edges of a hard fill mask: linear ramps of
// partial coverage laid beside runs of full pixels that end in a step.
// Used on the window-message thread.
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"

namespace tesk {

// Runs may start inside area (callers pass the mask's tile bounds). The mask
// as it was on entry decides every ramp; the ramps are collected apart and
// OR-ed into the mask at the end, so full pixels stay full and partial ones
// keep at least their value. Always true.
bool AntialiasMask8(CImageTile8& mask, const NRECT& area);

// Ramp shapes for a run of n pixels, i = 0 .. n - 1, D = n + 2, h = n / 2:
// 0 rising 255 (i + 1) / D; 1 peak; 2 falling 255 - 255 (i + 1) / D; 3 dip.
// Value 255 is blended with coverage a(i) into pixel (x + i, y) (the row
// form) or (x, y + i) (the column form), then x (or y) advances by n. Other
// types change nothing.
void BlendEdgeRampRow(CImageTile8& ramps, int type, int& x, int y, int n);
void BlendEdgeRampColumn(CImageTile8& ramps, int type, int x, int& y, int n);

}  // namespace tesk
