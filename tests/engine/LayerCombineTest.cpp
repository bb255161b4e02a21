// Combining layers and converting the current layer: the refusal rules,
// clipping, masks, offsets and colour in merges; the depth conversions'
// thresholds, making opaque, line art, fixing a halftone and the vector
// layer that no conversion touches.
#include "engine/CMangaEngine.h"

#include "tests/engine/CompositeFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tesk {
namespace {

using testing::AddTestLayer;

// The canvas, the layers made by Add and the target in Composite share this size, so pixel
// coordinates agree between them.
constexpr int kW = 200;
constexpr int kH = 150;

class LayerCombineTest : public ::testing::Test {
protected:
  // Reset leaves a canvas without layers, so the first layer a test adds has index 0.
  LayerCombineTest() { engine.Reset(kW, kH); }

  // Adds a layer and makes the topmost one current. The permission checks and the conversions take
  // no layer index and work on the current layer, so the layer added last is the upper one of a
  // pair and the one that gets converted.
  CMangaLayer* Add(std::int8_t kind) {
    CMangaLayer* layer = AddTestLayer(engine, kind, kW, kH);
    engine.SetActiveLayer(engine.GetLayerCount() - 1);
    return layer;
  }
  // Returns a copy of the composited pixels, so results taken before and after a change can be
  // compared with ==. The check is an EXPECT because the ASSERT macros need a function that
  // returns void.
  std::vector<std::uint32_t> Composite() {
    CImage32 target(kW, kH);
    EXPECT_TRUE(engine.CompositeToPlainImage32(target, TCompositeOption{}, nullptr));
    return {target.Pixels().begin(), target.Pixels().end()};
  }

  // Declared before the engine, which is given its address. Members are destroyed in reverse
  // order, so the system is still there when the engine ends.
  testing::CCompositeTestSystem system;
  CMangaEngine engine{nullptr, &system};
};

// Each row builds a fresh pair, applies one change to it and compares the answer of
// CanCombineDown. The first two rows change nothing and prove that the pair would be accepted
// without the fault.
TEST_F(LayerCombineTest, CombineIsRefusedWhereTheLayersDoNotFit) {
  struct Row {
    const char* fault;
    std::int8_t lowerKind;
    std::int8_t upperKind;
    // Receives the lower layer first and the upper one second, after both are in the stack.
    std::function<void(CMangaLayer&, CMangaLayer&)> setup;
    bool allowed;
  };
  const auto none = [](CMangaLayer&, CMangaLayer&) {};
  // Clipping alone does not decide the answer: an 8-bit clipping layer is refused, a 32-bit one is
  // accepted, and the 32-bit one is refused again when the layer below it clips too.
  const std::vector<Row> rows = {
      {"plain 32-bit pair", kLayerKind32, kLayerKind32, none, true},
      {"plain 8-bit pair", kLayerKind8, kLayerKind8, none, true},
      {"vector layers", kLayerKindVector, kLayerKindVector, none, false},
      {"different kinds", kLayerKind8, kLayerKind32, none, false},
      {"different modes", kLayerKind32, kLayerKind32, [](CMangaLayer&, CMangaLayer& u) { u.prop.mode = 1; }, false},
      {"upper locked", kLayerKind32, kLayerKind32, [](CMangaLayer&, CMangaLayer& u) { u.prop.locked = true; }, false},
      {"lower locked", kLayerKind32, kLayerKind32, [](CMangaLayer& l, CMangaLayer&) { l.prop.locked = true; }, false},
      {"clipping 8-bit", kLayerKind8, kLayerKind8, [](CMangaLayer&, CMangaLayer& u) { u.prop.clipping = true; },
       false},
      {"masking 1-bit", kLayerKind1, kLayerKind1, [](CMangaLayer&, CMangaLayer& u) { u.prop.masking = true; },
       false},
      {"clipping 32-bit over its visible base", kLayerKind32, kLayerKind32,
       [](CMangaLayer&, CMangaLayer& u) { u.prop.clipping = true; }, true},
      {"clipping 32-bit over a clipping layer", kLayerKind32, kLayerKind32,
       [](CMangaLayer& l, CMangaLayer& u) { l.prop.clipping = u.prop.clipping = true; }, false},
  };
  // An empty table would run no checks and still pass.
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // Drops the pair of the previous row, including its locks and modes. Pointers to those layers
    // must not be used after this.
    engine.Reset(kW, kH);
    CMangaLayer* lower = Add(row.lowerKind);
    CMangaLayer* upper = Add(row.upperKind);
    row.setup(*lower, *upper);
    EXPECT_EQ(engine.CanCombineDown(), row.allowed);
  }
  // A single layer has nothing below it to merge into, even though its kind is one that merges.
  engine.Reset(kW, kH);
  Add(kLayerKind32);
  EXPECT_FALSE(engine.CanCombineDown()) << "the bottom layer";
}

// The base has alpha 0x80 and the clipping layer is opaque red. The merge takes the colour from
// above and the alpha from below, so 0x80102030 under 0xFFFF0000 becomes 0x80FF0000.
TEST_F(LayerCombineTest, ClippingLayerMergedIntoItsBaseKeepsTheBaseAlpha) {
  CMangaLayer* base = Add(kLayerKind32);
  base->SetName("base");
  base->pixels32.SetPixel(10, 10, 0x80102030);
  CMangaLayer* clip = Add(kLayerKind32);
  clip->prop.clipping = true;
  clip->pixels32.SetPixel(10, 10, 0xFFFF0000);
  clip->pixels32.SetPixel(50, 50, 0xFFFF0000);  // outside the base: no pixel to clip to
  ASSERT_TRUE(engine.CanCombineDown());
  // In this stack of two, index 1 is the clipping layer and index 0 the base.
  engine.CombineDown(1);
  ASSERT_EQ(engine.GetLayerCount(), 1);
  // The flag list runs parallel to the layer list and has to shrink with it.
  EXPECT_EQ(engine.layers.flags.GetCount(), 1);
  // The lower layer object itself survives the merge, with its name, and becomes the current one.
  // That is why base can still be read here.
  EXPECT_EQ(engine.GetCurrentLayer(), base);
  EXPECT_EQ(base->GetName(), "base");
  EXPECT_EQ(base->pixels32.GetPixel(10, 10), 0x80FF0000u);
  // Only the alpha is compared, since the colour of a fully transparent pixel does not show.
  EXPECT_EQ(base->pixels32.GetPixel(50, 50) >> 24, 0u);
  EXPECT_TRUE(engine.modified);
}

// The base is painted at (5, 5) and (6, 5) and the mask only at (5, 5), so each row sees one
// masked and one unmasked pixel. The two types must give opposite results.
TEST_F(LayerCombineTest, MaskTypesAndOffsetsInAMerge) {
  struct Row {
    const char* fault;
    int maskingType;
    std::uint32_t expectPainted;
    std::uint32_t expectUnpainted;
  };
  const std::vector<Row> rows = {{"type 0 removes where painted", 0, 0x00000000u, 0xFF00FF00u},
                                 {"type 1 keeps only where painted", 1, 0xFF00FF00u, 0x00000000u}};
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    engine.Reset(kW, kH);
    CMangaLayer* base = Add(kLayerKind32);
    base->pixels32.SetPixel(5, 5, 0xFF00FF00);
    base->pixels32.SetPixel(6, 5, 0xFF00FF00);
    CMangaLayer* mask = Add(kLayerKind32);
    mask->prop.masking = true;
    mask->prop.maskingType = row.maskingType;
    mask->pixels32.SetPixel(5, 5, 0xFF000000);
    ASSERT_TRUE(engine.CanCombineDown());
    engine.CombineDown(1);
    // The shift leaves just the alpha, 0xFF or 0. What colour a removed pixel keeps is left open.
    EXPECT_EQ(base->pixels32.GetPixel(5, 5) >> 24, row.expectPainted >> 24);
    EXPECT_EQ(base->pixels32.GetPixel(6, 5) >> 24, row.expectUnpainted >> 24);
  }

  // A new stack for the offset: the pixel at x 3 of a layer moved by 10 must land at x 13 of the
  // lower layer, and its old place must stay empty.
  engine.Reset(kW, kH);
  CMangaLayer* lower = Add(kLayerKind32);
  CMangaLayer* upper = Add(kLayerKind32);
  upper->prop.ofsx = 10;
  upper->pixels32.SetPixel(3, 4, 0xFF123456);
  engine.CombineDown(1);
  EXPECT_EQ(lower->pixels32.GetPixel(13, 4), 0xFF123456u) << "placed 10 pixels to the right";
  EXPECT_EQ(lower->pixels32.GetPixel(3, 4), 0u);
}

// In a coloured merge the colour of the upper layer decides what its ink does to the lower one.
// Three stacks are tried: white over 1-bit, red over 8-bit, and black, which is refused.
TEST_F(LayerCombineTest, ColouredMergesOfMonochromeLayers) {
  CMangaLayer* lower = Add(kLayerKind1);
  lower->pixels1.SetPixel(2, 2, true);
  // A second bit that the upper layer does not cover, to show that the erasing stops at the upper
  // layer's own ink.
  lower->pixels1.SetPixel(3, 2, true);
  CMangaLayer* upper = Add(kLayerKind1);
  upper->prop.color = 0xFFFFFFFF;
  upper->pixels1.SetPixel(2, 2, true);
  EXPECT_TRUE(engine.CanCombineDownColored());
  engine.CombineDownColored(1);
  EXPECT_FALSE(lower->pixels1.GetPixel(2, 2)) << "a white layer erases";
  EXPECT_TRUE(lower->pixels1.GetPixel(3, 2));

  engine.Reset(kW, kH);
  CMangaLayer* lower8 = Add(kLayerKind8);
  CMangaLayer* upper8 = Add(kLayerKind8);
  upper8->prop.color = 0xFFFF0000;  // grey 76
  upper8->pixels8.SetPixel(1, 1, 255);
  ASSERT_TRUE(engine.CanCombineDownColored());
  engine.CombineDownColored(1);
  // Ink runs against brightness, with 255 as full black. Red has grey 76, so full ink in red
  // becomes 255 - 76 = 179.
  EXPECT_EQ(lower8->pixels8.GetPixel(1, 1), 179) << "the ink lands as the grey of the colour";

  engine.Reset(kW, kH);
  Add(kLayerKind8);
  // The colour goes to the upper layer, which Add has made current. The plain merge is still
  // allowed for this pair, so the refusal below comes from the colour alone.
  Add(kLayerKind8)->prop.color = 0xFF000000;
  EXPECT_TRUE(engine.CanCombineDown());
  EXPECT_FALSE(engine.CanCombineDownColored()) << "black has grey 0";
}

// The threshold lies between 127 and 128 for both sources but works in opposite directions. An
// 8-bit value is ink, so 128 and more gives a bit; a 32-bit value is brightness, so 127 and less
// gives one.
TEST_F(LayerCombineTest, DepthConversionThresholds) {
  CMangaLayer* layer = Add(kLayerKind8);
  layer->pixels8.SetPixel(0, 0, 128);
  layer->pixels8.SetPixel(1, 0, 127);
  engine.ConvertTo1Bit(nullptr);
  EXPECT_EQ(layer->kind, kLayerKind1);
  EXPECT_TRUE(layer->pixels1.GetPixel(0, 0));
  EXPECT_FALSE(layer->pixels1.GetPixel(1, 0));
  // After a conversion the pixels live in the store of the new kind, and the old store must hold
  // no tiles.
  EXPECT_EQ(layer->pixels8.CountTiles(), 0) << "the source tiles are freed";
  // Back at 0 once the conversion has returned.
  EXPECT_EQ(engine.transforming, 0);

  engine.Reset(kW, kH);
  // Reset dropped the earlier layer, so the pointer has to be set again before it is used.
  layer = Add(kLayerKind32);
  layer->pixels32.SetPixel(0, 0, 0xFF808080);
  layer->pixels32.SetPixel(1, 0, 0xFF7F7F7F);
    // Nearly black, so its grey would pass the threshold. Alpha 0 is what keeps the bit away.
    layer->pixels32.SetPixel(3, 0, 0x00010101);
  engine.ConvertTo1Bit(nullptr);
  EXPECT_FALSE(layer->pixels1.GetPixel(0, 0)) << "grey 128 gives no bit";
  EXPECT_TRUE(layer->pixels1.GetPixel(1, 0)) << "grey 127 gives a bit";
  EXPECT_FALSE(layer->pixels1.GetPixel(3, 0)) << "alpha 0 never gives a bit";
  EXPECT_EQ(layer->pixels32.CountTiles(), 0);

  struct Row {
    const char* fault;
    std::uint32_t color;
    bool applyColor;
    int expectInk;
    std::uint32_t expectColor;
  };
  // With applyColor the colour moves into the ink and the layer turns black: red gives 255 - 76 =
  // 179 and white gives 255 - 255 = 0. Without it a set bit becomes full ink, 255, and the layer
  // keeps its colour.
  const std::vector<Row> rows = {{"red with colour gives its grey", 0xFFFF0000, true, 179, 0xFF000000},
                                 {"white with colour gives no ink", 0xFFFFFFFF, true, 0, 0xFF000000},
                                 {"without colour full ink, colour kept", 0xFFFF0000, false, 255, 0xFFFF0000}};
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    engine.Reset(kW, kH);
    layer = Add(kLayerKind1);
    layer->prop.color = row.color;
    layer->pixels1.SetPixel(7, 7, true);
    engine.ConvertTo8Bit(row.applyColor, nullptr);
    EXPECT_EQ(layer->kind, kLayerKind8);
    EXPECT_EQ(layer->pixels8.GetPixel(7, 7), row.expectInk);
    EXPECT_EQ(layer->pixels8.GetPixel(8, 7), 0);
    EXPECT_EQ(layer->prop.color, row.expectColor);
    // No ink must also mean no tiles, not tiles filled with zeros.
    if (row.expectInk == 0) {
      EXPECT_EQ(layer->pixels8.CountTiles(), 0) << "an empty layer";
    }
  }
}

// Goes from 32-bit to 8-bit and back on one layer, then from 1-bit to 32-bit. The second step
// starts from the ink that the first one left.
TEST_F(LayerCombineTest, ConversionsToAndFromColour) {
  CMangaLayer* layer = Add(kLayerKind32);
  layer->pixels32.SetPixel(0, 0, 0xFF000000);
  layer->pixels32.SetPixel(1, 0, 0x80000000);
  layer->pixels32.SetPixel(2, 0, 0xFFFFFFFF);
  engine.ConvertTo8Bit(true, nullptr);
  EXPECT_EQ(layer->pixels8.GetPixel(0, 0), 255);
  // Black at alpha 0x80, which is 128, is full ink scaled by the alpha: 255 * 128 / 255 = 128.
  EXPECT_EQ(layer->pixels8.GetPixel(1, 0), 255 * 128 / 255);
  EXPECT_EQ(layer->pixels8.GetPixel(2, 0), 0);

  // Set after the first conversion, so that the way back has to use this colour and cannot return
  // the former black.
  layer->prop.color = 0xFF2040C0;
  engine.ConvertTo32Bit(nullptr);
  EXPECT_EQ(layer->kind, kLayerKind32);
  EXPECT_EQ(layer->pixels32.GetPixel(0, 0), 0xFF2040C0u);
  // The ink of 128 comes back as alpha 128 under the opaque layer colour. Full ink, checked above,
  // gives the colour unchanged.
  EXPECT_EQ(layer->pixels32.GetPixel(1, 0) >> 24, 128u) << "the alpha scaled by the ink";
  EXPECT_EQ(layer->pixels8.CountTiles(), 0);

  engine.Reset(kW, kH);
  layer = Add(kLayerKind1);
  layer->prop.color = 0xFF00AA00;
  layer->pixels1.SetPixel(4, 4, true);
  engine.ConvertTo32Bit(nullptr);
  EXPECT_EQ(layer->pixels32.GetPixel(4, 4), 0xFF00AA00u);
  // A bit that is not set gives a pixel of 0, fully transparent, and not a pixel of paper white.
  EXPECT_EQ(layer->pixels32.GetPixel(5, 4), 0u);
}

TEST_F(LayerCombineTest, VectorLayerIsNotConverted) {
  // Installed until the end of the test, so it stays in place while the vector layer is filled and
  // the conversions run.
  testing::CFakeVectorFactory factory;
  CMangaLayer* layer = Add(kLayerKindVector);
  ASSERT_NE(testing::AddBox(*layer, 0, 0, 5, 5, 0xFF000000), nullptr);
  // All of these act on the current layer, which is the vector layer because Add has just made it
  // current. The stack is not reset in between, so one layer goes through the whole list and has
  // to come out of each call unchanged.
  const std::vector<std::function<void()>> conversions = {
      [&] { engine.ConvertTo1Bit(nullptr); },    [&] { engine.ConvertTo8Bit(true, nullptr); },
      [&] { engine.ConvertTo32Bit(nullptr); },   [&] { engine.MakeOpaque(nullptr); },
      [&] { engine.ConvertToLine(0xFF000000, nullptr); }, [&] { engine.FixHalftone(nullptr); }};
  ASSERT_FALSE(conversions.empty());
  for (std::size_t i = 0; i < conversions.size(); ++i) {
    // The lambdas have no names, so a failure is reported with the index in the list.
    SCOPED_TRACE(i);
    conversions[i]();
    EXPECT_EQ(layer->kind, kLayerKindVector);
    EXPECT_EQ(layer->GetObjectCount(), 1) << "the objects stay";
  }
}

// Kept outside the fixture because CountProgress is a plain function without an object. A test has
// to set it to 0 before each run that it counts.
int progressRows = 0;
bool CountProgress(ProgressInfo) {
  ++progressRows;
  return false;  // the answer is not used
}

// Three operations follow one another on the same layer: making it opaque, turning it into line
// art and reducing it to 1 bit. Each relies on the pixels left by the one before.
TEST_F(LayerCombineTest, MakeOpaqueAndLineArt) {
  CMangaLayer* layer = Add(kLayerKind32);
  layer->pixels32.SetPixel(1, 1, 0xFF336699);
  progressRows = 0;
  engine.MakeOpaque(&CountProgress);
  // CountProgress answers false on each call. The full count shows that the work runs to its end
  // all the same.
  EXPECT_EQ(progressRows, layer->pixels32.GetTilesDown()) << "once per row of tiles, not cancelled";
  EXPECT_EQ(layer->pixels32.CountTiles(), layer->pixels32.GetTileCount()) << "every tile allocated";
  EXPECT_EQ(layer->pixels32.GetPixel(0, 0), 0xFFFFFFFFu);
  // The far corner, (199, 149), shows that the white fill reaches the last row and column. An
  // opaque pixel such as (1, 1) keeps its colour.
  EXPECT_EQ(layer->pixels32.GetPixel(kW - 1, kH - 1), 0xFFFFFFFFu);
  EXPECT_EQ(layer->pixels32.GetPixel(1, 1), 0xFF336699u);

  layer->pixels32.SetPixel(2, 2, 0xFF000000);
  // Written again as transparent, because MakeOpaque has left no such pixel on the layer.
  layer->pixels32.SetPixel(3, 2, 0x00000000);
  // The colour is passed with alpha 0x40, yet black has to come out with alpha 0xFF. Only the
  // colour part of the argument counts.
  engine.ConvertToLine(0x40FF8000, nullptr);
  EXPECT_EQ(layer->pixels32.GetPixel(0, 0) >> 24, 0u) << "white becomes transparent";
  EXPECT_EQ(layer->pixels32.GetPixel(3, 2) >> 24, 0u) << "transparent stays transparent";
  EXPECT_EQ(layer->pixels32.GetPixel(2, 2), 0xFFFF8000u) << "black becomes the opaque line colour";
  EXPECT_EQ(engine.transforming, 0);

  progressRows = 0;
  engine.ConvertTo1Bit(&CountProgress);
  // This conversion reports per pixel row, so 150 calls are expected here, where MakeOpaque
  // reported per row of tiles.
  EXPECT_EQ(progressRows, kH) << "once per pixel row";
}

// Fixing a halftone writes the screen's dots into the ink. The composite must be the same before
// and after, although the screen is then off and the ink has changed.
TEST_F(LayerCombineTest, FixHalftoneKeepsTheCompositeExactly) {
  CMangaLayer* layer = Add(kLayerKind8);
  layer->prop.color = 0xFF000000;
  layer->SetHalftone(1, 60, true);
  // The ink rises by 3 per column and by 1 per row and wraps at 256, so the canvas holds all ink
  // levels from 0 to 255 and tries the screen at each tone.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) layer->pixels8.SetPixel(x, y, static_cast<std::uint8_t>((x * 3 + y) % 256));
  // The pixels were written directly. A screened layer composites through its dots, so the refresh
  // has to come before the first composite.
  layer->RefreshAll();
  const std::vector<std::uint32_t> before = Composite();
  engine.FixHalftone(nullptr);
  EXPECT_EQ(layer->prop.halftoneType, 0);
  // The screen is switched off through its type alone; its line value stays as it was set.
  EXPECT_EQ(layer->prop.halftoneLine, 60);
  bool plain = true;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) plain = plain && (layer->pixels8.GetPixel(x, y) % 255) == 0;
  EXPECT_TRUE(plain) << "only no ink or full ink is left";
  EXPECT_EQ(Composite(), before);
}

// Ink of 100 would become 0 or 255 if it were treated as screened. Without a screen it has to stay
// 100.
TEST_F(LayerCombineTest, FixHalftoneWithoutAScreenKeepsTheInk) {
  CMangaLayer* layer = Add(kLayerKind8);
  layer->pixels8.SetPixel(3, 3, 100);
  engine.FixHalftone(nullptr);
  EXPECT_EQ(layer->pixels8.GetPixel(3, 3), 100);
}

}  // namespace
}  // namespace tesk
