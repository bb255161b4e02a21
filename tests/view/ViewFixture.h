// A document of a given size attached to a view, with a settings object
// whose view mode the test chooses (rulers off); for the view tests.
#pragma once

#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "engine/EngineTypes.h"
#include "view/CMangaView.h"

#include <gtest/gtest.h>

namespace tesk::testing_view {

class CTestSystem final : public CMangaSystemBase {
public:
  // The rulers would cover the frame's top and left edges, where the
  // renderer tests look; the ruler tests turn them on.
  CTestSystem() { view.rulerShow = false; }
  int GetLayerThumbSize() const override { return 50; }
  const TViewSettings& GetViewSettings() const override { return view; }
  TViewSettings view;
};

// View is CMangaView or a test's subclass of it.
template <class View>
struct TViewOf {
  CTestSystem system;
  CMangaEngine engine{nullptr, &system};
  View view;
  TViewOf(int w, int h, bool centred) {
    system.view.newView = centred;
    EXPECT_TRUE(engine.Create(w, h, kLayerKind32));
    view.AttachEngine(&engine);
  }
};
using TView = TViewOf<CMangaView>;

}  // namespace tesk::testing_view
