// CBrushStroke: the stroke being drawn: its points (a CStroke) and the brush
// it is drawn with.
#pragma once

#include "geometry/CStroke.h"

namespace tesk {

class CBrushInfo;

class CBrushStroke : public CStroke {
public:
  CBrushStroke() = default;  // empty, without a brush

  // The brush is not owned.
  void SetBrushInfo(CBrushInfo* brush) { brush_ = brush; }
  CBrushInfo* GetBrushInfo() const { return brush_; }

private:
  CBrushInfo* brush_ = nullptr;
};

}  // namespace tesk
