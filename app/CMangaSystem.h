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

  int layerThumbSize = 50;  // edge of the square layer thumbnails
  TGridSetting grid;
  bool newView = true;  // the centred view mode
};

}  // namespace tesk
