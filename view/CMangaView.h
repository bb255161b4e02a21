// CMangaView: one document window's view of its document. So far the calls
// that the engine's edit steps and undo make; the renderer comes later.
#pragma once

#include "engine/EngineSeams.h"

namespace tesk {

class CMangaView : public CMangaViewBase {
public:
  CMangaView() = default;

  CMangaEngine* GetEngine() const override { return engine_; }
  void SetEngine(CMangaEngine* engine) { engine_ = engine; }  // not owned

  void Invalidate(int flag1, int flag2, int layer) override;
  void Draw(platform::TWindowHandle window, int flag1, int flag2, int flag3) override;
  void DrawRect(platform::TWindowHandle window, int x, int y, int w, int h) override;
  void CenterCanvas() override;

private:
  CMangaEngine* engine_ = nullptr;
};

}  // namespace tesk
