// A vector layer of real objects looks the same in the view at zoom 1, in the
// engine's composite and in the objects' own rasterising.
#include "engine/CMangaLayer.h"
#include "tests/vector/InstalledVectors.h"
#include "tests/view/ViewFixture.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace tesk {
namespace {

using namespace testing_view;

// Paints one set of vector objects three ways and compares the results pixel by pixel, once
// hard-edged and once anti-aliased. A list of makers sets up each newly inserted object; the test
// then draws the objects itself, asks the engine for its composite and renders the view at zoom 1.
// The composite is held against the hand-drawn picture and the view against the composite, so the
// two failure counts tell which stage departs. Each pass builds its own document and view, so
// nothing carries over between the edge settings.
class VectorLayerPixelsTest : public testing_vector::InstalledVectorsTest {};

// One object of each plain kind and both panel kinds, opaque.
void AddObjects(CMangaEngine& engine, CMangaLayer& layer) {
  const std::vector<std::function<void(CMangaVector&)>> makers = {
      [](CMangaVector& v) { v.prop.kind = kVectorKindRectangle, v.bounds.Set(10, 10, 40, 30); },
      [](CMangaVector& v) { v.prop.kind = kVectorKindRectangle, v.rot = 0.4, v.bounds.Set(60, 15, 40, 30); },
      [](CMangaVector& v) { v.prop.kind = kVectorKindEllipse, v.prop.color = 0xFF2040C0, v.bounds.Set(110, 10, 70, 50); },
      [](CMangaVector& v) {
        v.prop.kind = kVectorKindPolygon, v.prop.color = 0xFF00A000;
        v.points = {{20, 70}, {90, 80}, {40, 120}, {30, 75.5}};
      },
      [](CMangaVector& v) {
        v.prop.kind = kVectorKindLine, v.prop.width = 3, v.prop.color = 0xFFC00000;
        v.points = {{100, 70}, {180, 90}, {120, 130}};
      },
      [](CMangaVector& v) {
        v.prop.kind = kVectorKindBrushStroke, v.prop.width = 8, v.prop.minR = 0.2;
        v.strokePoints = {{20, 135, 0.1}, {60, 140, 1.0}, {100, 128, 0.5}, {150, 140, 0.8}};
      },
      [](CMangaVector& v) { v.prop.kind = kVectorKindRectFrame, v.prop.width = 4, v.bounds.Set(5, 5, 190, 140); },
      [](CMangaVector& v) {
        v.prop.kind = kVectorKindPolygonFrame, v.prop.width = 2;
        v.points = {{140, 100}, {195, 95}, {190, 145}, {135, 140}};
      },
  };
  for (const auto& make : makers) {
    // The current count as index puts each object after the earlier ones, so the order of the list
    // is also the order in which the test draws them.
    auto* object = static_cast<CMangaVector*>(InsertNewVector(&engine, &layer, layer.GetObjectCount()));
    ASSERT_NE(object, nullptr);
    make(*object);
  }
  // The makers write the fields directly, so the layer is refreshed once they have all run.
  layer.RefreshAll();
}

TEST_F(VectorLayerPixelsTest, TheViewTheCompositeAndTheRasteriserAgree) {
  for (const std::uint8_t aa : {std::uint8_t{2}, std::uint8_t{1}}) {
    SCOPED_TRACE(aa == 1 ? "anti-aliased" : "hard-edged");
    TView t(200, 150, false);
    while (t.engine.GetLayerCount() > 0) t.engine.DeleteLayer(0);
    int index = 0;
    CMangaLayer* layer = t.engine.AddLayerVector(index);
    ASSERT_NE(layer, nullptr);
    layer->prop.aa = aa;
    AddObjects(t.engine, *layer);
    layer->objects.ClearSelection();  // no handles over the pixels

    // The objects' own pixels: each drawn in turn onto a transparent image,
    // which then lies over white paper.
    CImage32 drawn(200, 150);
    drawn.Fill(0);
    TMangaRenderInfo info;
    // Must equal the layer's own aa, or the edges would differ for that reason alone.
    info.aaMode = aa;
    info.compositing = 1;
    for (int i = 0; i < layer->GetObjectCount(); ++i) layer->GetObjectAt(i)->Draw(drawn, info);
    CImage32 expected(200, 150);
    expected.Fill(kWhite);
    // At opacity 255 the drawn pixel's own alpha decides: an untouched 0 leaves the paper white,
    // an opaque pixel replaces it.
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) expected.BlendPixel(x, y, {drawn.GetPixel(x, y), 255});

    CImage32 composite(200, 150);
    ASSERT_TRUE(t.engine.CompositeToPlainImage32(composite, TCompositeOption(), nullptr));

    t.view.SetClientSize(400, 300);
    t.view.GetInfo().zoom = 1.0;
    // Canvas pixel (0, 0) lands on buffer pixel (10, 10), so the 200 x 150 canvas ends at (210,
    // 160), well inside the 400 x 300 window.
    t.view.GetInfo().SetOrigin(10, 10);
    t.view.Invalidate(1, 0, -1);
    t.view.Draw(nullptr, 1, 0, 0);

    // Edge pixels blended over the paper may round either way.
    const int tolerance = aa == 1 ? 1 : 0;
    // Compares channel by channel: at tolerance 1, 0xFFFFFFFF and 0xFFFEFFFF agree, though as
    // whole numbers they are 65536 apart.
    const auto differ = [tolerance](std::uint32_t a, std::uint32_t b) {
      for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance) return true;
      }
      return false;
    };
    int painted = 0, viewDiffers = 0, compositeDiffers = 0;
    for (int y = 0; y < 150; ++y) {
      for (int x = 0; x < 200; ++x) {
        const std::uint32_t want = expected.GetPixel(x, y);
        const std::uint32_t composed = composite.GetPixel(x, y);
        painted += want != kWhite;
        compositeDiffers += differ(composed, want);
        viewDiffers += differ(t.view.backBuffer->GetPixel(x + 10, y + 10), composed);
      }
    }
    // Over 5000 of the 30000 pixels must be painted, so three blank images cannot pass as equal.
    EXPECT_GT(painted, 5000);
    EXPECT_EQ(compositeDiffers, 0);
    EXPECT_EQ(viewDiffers, 0);
  }
}

}  // namespace
}  // namespace tesk
