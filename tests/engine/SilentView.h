// A view for engine tests that only need somewhere for undo and the edit
// steps to redraw: it draws and counts nothing.
#pragma once

#include "engine/EngineSeams.h"

namespace tesk::testing {

class CSilentView final : public CMangaViewBase {
public:
  CMangaEngine* GetEngine() const override { return nullptr; }
  void Invalidate(int, int, int) override {}
  void Draw(platform::TWindowHandle, int, int, int) override {}
  void DrawRect(platform::TWindowHandle, int, int, int, int) override {}
  void CenterCanvas() override {}
};

}  // namespace tesk::testing
