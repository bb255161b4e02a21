// The system and canvas view a list panel sees, for panels hosted without a
// document window: 50-px thumbnails, and a count of the refreshes of every
// layer's display; and a document with one object carrying fills.
#pragma once

#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "platform/CUiServices.h"
#include "vector/CMangaVector.h"

#include <cstdint>
#include <memory>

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

// `engine` reset to 100 × 100 with a vector layer holding one rectangle that
// carries `entries` gradations told apart by their first colour (entry i:
// 0xFF0000i0), the document marked unchanged.
inline CMangaVector* AddRectWithGradations(CMangaEngine& engine, int entries) {
  engine.Reset(100, 100);
  int index = 0;
  engine.AddLayerVector(index);
  auto made = std::make_unique<CMangaVector>();
  made->MakeRect(10, 10, 50, 50);
  made->SetEngine(&engine);
  made->ResizeThumbnail();
  auto* object = static_cast<CMangaVector*>(engine.GetCurrentLayer()->AppendObject(std::move(made), index));
  for (int i = 0; i < entries; ++i) {
    object->fills.AddGradation(10, 10, 0xFF000000u | static_cast<std::uint32_t>(i << 4), 60, 60, 0xFFFFFFFFu, 0, 0,
                               0);
  }
  engine.modified = false;
  return object;
}

}  // namespace tesk::testing_panels
