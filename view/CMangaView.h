// CMangaView: one document window's view of its document. So far the calls
// that the engine's edit steps and undo make, the client size and the view
// geometry; the renderer comes later.
#pragma once

#include "engine/EngineSeams.h"
#include "view/CMangaViewInfo.h"

#include <memory>

namespace tesk {

class CMangaView : public CMangaViewBase {
public:
  CMangaView();
  CMangaView(const CMangaView&) = delete;
  CMangaView& operator=(const CMangaView&) = delete;

  CMangaEngine* GetEngine() const override { return engine_; }
  void SetEngine(CMangaEngine* engine) { engine_ = engine; }  // not owned

  void Invalidate(int flag1, int flag2, int layer) override;
  void Draw(platform::TWindowHandle window, int flag1, int flag2, int flag3) override;
  void DrawRect(platform::TWindowHandle window, int x, int y, int w, int h) override;
  void CenterCanvas() override;

  // The canvas area of the window, in window pixels.
  int GetClientWidth() const { return clientWidth_; }
  int GetClientHeight() const { return clientHeight_; }
  void SetClientSize(int w, int h);

  // The view's geometry (zoom, origin, rotation, mirror); owned.
  CMangaViewInfo& GetInfo() { return *info_; }
  const CMangaViewInfo& GetInfo() const { return *info_; }

private:
  CMangaEngine* engine_ = nullptr;
  std::unique_ptr<CMangaViewInfo> info_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};

}  // namespace tesk
