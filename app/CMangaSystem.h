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
  const TViewSettings& GetViewSettings() const override { return view; }
  const TGridSetting& GetGridSetting() const override { return grid; }

  int layerThumbSize = 50;  // edge of the square layer thumbnails
  TGridSetting grid;
  TViewSettings view;
};

}  // namespace tesk
