// CMangaSystem: the application-wide settings object that every document
// sees. Without Qt, in its own library (app_system), so that engine-side code
// and tests can use it without the windows.
#pragma once

#include "engine/EngineSeams.h"
#include "engine/TGridSetting.h"

namespace tesk {

class CMangaSystem : public CMangaSystemBase {
public:
  CMangaSystem() = default;

  int GetLayerThumbSize() const override;
  bool IsCentredView() const override { return newView; }
  bool IsRotationSmoothed() const override { return rotAA; }
  bool IsRulerShown() const override { return rulerShow; }

  int layerThumbSize = 50;  // edge of the square layer thumbnails
  TGridSetting grid;
  bool newView = true;    // the centred view mode
  bool rotAA = false;     // rotated views filtered
  bool rulerShow = true;  // rulers along the canvas
};

}  // namespace tesk
