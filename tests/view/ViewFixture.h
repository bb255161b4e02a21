// A document of a given size attached to a view, with a settings object
// whose view mode the test chooses and a snap state; for the view tests.
// The rulers and the grid are hidden unless a test shows them, so that
// renders show the layers alone.
#pragma once

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "engine/EngineTypes.h"
#include "view/CMangaView.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tesk::testing_view {

class CTestSystem final : public CMangaSystemBase {
public:
  // The rulers would cover the frame's top and left edges, where the
  // renderer tests look; the ruler tests turn them on.
  CTestSystem() { view.rulerShow = false; }
  int GetLayerThumbSize() const override { return 50; }
  const TViewSettings& GetViewSettings() const override { return view; }
  const TGridSetting& GetGridSetting() const override { return grid; }
  TViewSettings view;
  TGridSetting grid = [] {
    TGridSetting hidden;
    hidden.show = false;
    hidden.zoomGrid = false;
    return hidden;
  }();
};

// View is CMangaView or a test's subclass of it.
template <class View>
struct TViewOf {
  CTestSystem system;
  CMangaAlign snap;
  CMangaEngine engine{&snap, &system};
  View view;
  TViewOf(int w, int h, bool centred) {
    system.view.newView = centred;
    EXPECT_TRUE(engine.Create(w, h, kLayerKind32));
    view.AttachEngine(&engine);
  }
};
using TView = TViewOf<CMangaView>;

// Colours the view tests paint and probe with (ARGB).
inline constexpr std::uint32_t kWhite = 0xFFFFFFFF;
inline constexpr std::uint32_t kBlack = 0xFF000000;
inline constexpr std::uint32_t kRed = 0xFFFF0000;
inline constexpr std::uint32_t kBlue = 0xFF0000FF;
inline constexpr std::uint32_t kMidGrey = 0xFF808080;
inline constexpr std::uint32_t kDeskGrey = 0xFF707070;  // what the renderers fill around the canvas

// The pixel that paint(image) leaves on a 1 x 1 image of colour base: what
// an overlay's painter makes of one pixel.
template <class TPaint>
std::uint32_t Painted(std::uint32_t base, TPaint&& paint) {
  CImage32 pixel(1, 1);
  pixel.Fill(base);
  paint(pixel);
  return pixel.GetPixel(0, 0);
}

// under with colour blended over it at opacity, as one pixel's blend gives it.
inline std::uint32_t Blended(std::uint32_t under, std::uint32_t colour, std::uint8_t opacity) {
  return Painted(under, [&](CImage32& px) { px.BlendPixel(0, 0, TPaintColor{colour, opacity}); });
}

}  // namespace tesk::testing_view
