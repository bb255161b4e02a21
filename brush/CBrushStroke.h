// CBrushStroke: the stroke being drawn and the brush it is drawn with. Its
// points (a CStroke of geometry/) join it when geometry has them.
#pragma once

namespace tesk {

class CBrushInfo;

class CBrushStroke {
public:
  CBrushStroke() = default;  // empty, without a brush

  // The brush is not owned.
  void SetBrushInfo(CBrushInfo* brush) { brush_ = brush; }
  CBrushInfo* GetBrushInfo() const { return brush_; }

private:
  CBrushInfo* brush_ = nullptr;
};

}  // namespace tesk
