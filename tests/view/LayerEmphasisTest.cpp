// One layer drawn emphasised on request, in both renderers: that layer
// alone at full strength, the others faint, and the next draw plain again.
#include "tests/view/RichDocument.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using namespace testing_view;

// Runs the same steps on a fresh view per mode: two half-canvas layers, a plain draw as baseline,
// emphasis of layer 0, a plain draw, then an index past the end. Results are read from the back
// buffer, as each draw gets a null window handle.
TEST(LayerEmphasis, TheAskedLayerStandsOutForOneDrawInBothRenderers) {
  for (const bool centred : {false, true}) {
    SCOPED_TRACE(centred ? "centred" : "classic");
    TView t(100, 100, centred);
    while (t.engine.GetLayerCount() > 0) t.engine.DeleteLayer(0);
    // With the initial layers deleted, left gets index 0 and right index 1.
    CMangaLayer* left = AddTestLayer(t.engine, kLayerKind32, 100, 100);
    Paint32(*left, 0, 0, 50, 100, kBlack);
    CMangaLayer* right = AddTestLayer(t.engine, kLayerKind32, 100, 100);
    Paint32(*right, 50, 0, 50, 100, kBlue);
    for (CMangaLayer* layer : {left, right}) Rebuild(*layer);
    // The current layer must differ from the emphasised one, or the test could not tell which of
    // them the view picked.
    t.engine.SetActiveLayer(1);
    t.view.SetClientSize(100, 100);
    // Zoom 1 at origin 0,0 makes buffer and canvas coordinates equal, so x 25 samples left and x
    // 75 right.
    t.view.GetInfo().zoom = 1.0;
    t.view.GetInfo().SetOrigin(0, 0);
    t.view.Invalidate(1, 0, -1);
    const auto at = [&](int x, int y) { return t.view.backBuffer->GetPixel(x, y); };
    t.view.Draw(nullptr, 1, 0, 0);
    ASSERT_EQ(at(25, 50), kBlack);
    ASSERT_EQ(at(75, 50), kBlue);

    t.view.DrawLayerEmphasis(nullptr, 0);
    EXPECT_EQ(at(25, 50), kBlack) << "the asked layer, not the current one";
    // Bits 16 to 23 should read 234, give or take 1 for rounding.
    EXPECT_NEAR(static_cast<int>((at(75, 50) >> 16) & 0xFF), 255 - 21, 1) << "the current layer faint";
    EXPECT_EQ(t.engine.GetCurrentLayerIndex(), 1);

    // No Invalidate comes first, so the plain draw itself must replace the emphasised picture.
    t.view.Draw(nullptr, 1, 0, 0);
    EXPECT_EQ(at(75, 50), kBlue) << "the next draw shows the document as it is";
    // Only indices 0 and 1 exist, so the buffer must keep the plain frame just drawn.
    t.view.DrawLayerEmphasis(nullptr, 2);
    EXPECT_EQ(at(75, 50), kBlue) << "no layer there: nothing drawn";
  }
}

}  // namespace
}  // namespace tesk
