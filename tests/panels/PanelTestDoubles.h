// The system and canvas view a list panel sees, for panels hosted without a
// document window: 50-px thumbnails, and a count of the refreshes of every
// layer's display.
#pragma once

#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "platform/CUiServices.h"

namespace tesk::testing_panels {

class CPanelTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

class CPanelTestView final : public CMangaViewBase {
public:
  explicit CPanelTestView(CMangaEngine* e) : engine(e) {}
  CMangaEngine* GetEngine() const override { return engine; }
  void Invalidate(int flag1, int, int layer) override {
    if (flag1 == 1 && layer == -1) ++displayRefreshes;
  }
  void Draw(platform::TWindowHandle, int, int, int) override {}
  void DrawRect(platform::TWindowHandle, int, int, int, int) override {}
  void CenterCanvas() override {}

  CMangaEngine* engine;
  int displayRefreshes = 0;
};

}  // namespace tesk::testing_panels
