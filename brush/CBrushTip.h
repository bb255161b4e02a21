// CBrushTip: what the bitmap-tip brush draws from: the tip as coverage (0
// none .. 255 full) and its pyramid of halved copies. The brush library's
// CMangaBrushBitmap fills it; brush definitions point at it (not owned).
#pragma once

#include "image/CImage8.h"
#include "image/CMipmap.h"

namespace tesk {

class CBrushTip {
public:
  CBrushTip() = default;
  CBrushTip(const CBrushTip&) = delete;
  CBrushTip& operator=(const CBrushTip&) = delete;

  // Level 0 is the tip itself, level k the tip halved k times (the owner
  // builds the levels whenever it changes the tip).
  CImage8 tip;
  CMipmap<CImage8, 7, TBpp8> levels;
};

}  // namespace tesk
