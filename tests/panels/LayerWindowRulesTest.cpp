// The layer window's rules: which menu items may act on the current layer,
// the preset captions, the list cursor for the held keys and the memory line.
#include "panels/LayerWindowRules.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/EngineSeams.h"
#include "platform/testing/CRecordingUiServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tesk {
namespace {

class CRulesSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

// A document of layers of the kinds in the text, bottom first ('1', '8',
// 'c' colour, 'v' vector); the current layer is the top one unless set.
struct TRulesDocument {
  // Each letter adds one layer, so a letter's place in the text is its layer's index: in "cv" the
  // colour layer is 0 and the vector layer 1. This needs Reset to leave no layer of its own. The
  // default branch takes 'c' and also an unknown letter, so a mistyped kind becomes a colour layer
  // without a failure.
  explicit TRulesDocument(const std::string& kinds) {
    engine.Reset(256, 256);
    for (const char k : kinds) {
      int index = 0;
      switch (k) {
        case '1': engine.AddLayer1(index); break;
        case '8': engine.AddLayer8(index); break;
        case 'v': engine.AddLayerVector(index); break;
        default: engine.AddLayer32(index); break;
      }
    }
    engine.SetActiveLayer(engine.GetLayerCount() - 1);
  }
  CMangaLayer& Layer(int i) { return *engine.GetLayer(i); }
  CMangaLayer& Current() { return *engine.GetCurrentLayer(); }
  // The mask and the shape state are separate fields, so both are set: one pixel makes the mask
  // non-empty, and the state says which outline it counts as.
  void Select(std::uint8_t shape) {
    CMangaSelect& s = *engine.GetSelection();
    s.mask.SetPixel(3, 3, 255);
    s.shapeState = shape;
  }

  platform::testing::CRecordingUiServices ui;
  // Declared before the engine, which takes its address: members are built in this order and
  // destroyed in reverse, so the system outlives the engine.
  CRulesSystem system;
  CMangaEngine engine{nullptr, &system};
};

// Expected values stand in the order of the checks in the loop: add, remove, property, raster,
// clipping and its check mark, mask and its two check marks. Values left off the end of a row take
// the struct's defaults, and {} expects nothing enabled or checked.
TEST(LayerWindowRules, LayerMenu) {
  struct TCase {
    const char* what;
    const char* kinds;
    std::function<void(TRulesDocument&)> setUp;
    bool editable;
    TLayerMenuState expected;
  } cases[] = {
      {"no document open for editing enables nothing", "cc", nullptr, false, {}},
      {"two plain layers", "cc", nullptr, true, {true, true, true, false, true, false, true, false, false}},
      {"one layer: no delete, no mask at the bottom, nothing to clip on", "c", nullptr, true,
       {true, false, true, false, false, false, false, false, false}},
      {"a locked layer keeps the add items", "cc", [](TRulesDocument& d) { d.Current().prop.locked = true; }, true,
       {true, false, false, false, true, false, true, false, false}},
      {"a vector layer can be rasterised", "cv", nullptr, true, {true, true, true, true, true, false, true}},
      {"only clipping layers below: no clipping", "ccc",
       [](TRulesDocument& d) {
         // With layers 0 and 1 both clipping, the current layer 2 has no base to clip on, so
         // clipping is off. The mask item needs no such base and stays on.
         d.Layer(0).prop.clipping = true;
         d.Layer(1).prop.clipping = true;
       },
       true, {true, true, true, false, false, false, true, false, false}},
      {"a clipping layer can always be unclipped, and loses its mask items", "cc",
       [](TRulesDocument& d) {
         // The layer below clips too, which would refuse a new clipping as in the row above. The
         // item is on because the current layer already clips and can be released.
         d.Layer(0).prop.clipping = true;
         d.Current().prop.clipping = true;
       },
       true, {true, true, true, false, true, true, false, false, false}},
      {"an inverse mask is checked as such", "cc",
       [](TRulesDocument& d) {
         d.Current().prop.masking = true;
         d.Current().prop.maskingType = 1;
       },
       true, {true, true, true, false, false, false, true, false, true}},
      {"flagged both ways: mask items on, clipping off", "cc",
       [](TRulesDocument& d) {
         // maskingType is left alone, and the plain mask item is the one checked. Clipping keeps
         // its check mark while disabled, so the two are decided separately.
         d.Current().prop.masking = true;
         d.Current().prop.clipping = true;
       },
       true, {true, true, true, false, false, true, true, true, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each row, so flags set by one setUp cannot reach the next.
    TRulesDocument d(c.kinds);
    if (c.setUp) c.setUp(d);
    const TLayerMenuState s = LayerMenuState(&d.engine, c.editable);
    const TLayerMenuState& e = c.expected;
    EXPECT_EQ(s.add, e.add);
    EXPECT_EQ(s.remove, e.remove);
    EXPECT_EQ(s.property, e.property);
    EXPECT_EQ(s.raster, e.raster);
    EXPECT_EQ(s.clipping, e.clipping);
    EXPECT_EQ(s.clippingChecked, e.clippingChecked);
    EXPECT_EQ(s.mask, e.mask);
    EXPECT_EQ(s.maskChecked, e.maskChecked);
    EXPECT_EQ(s.maskInverseChecked, e.maskInverseChecked);
  }
  EXPECT_FALSE(LayerMenuState(nullptr, true).add) << "no document";
}

TEST(LayerWindowRules, TheLayerLimitStopsAddingButNotDeleting) {
  // Vector layers, because their raster item is otherwise on, as in the "cv" row of LayerMenu. The
  // false below can then come from the layer count alone.
  TRulesDocument d(std::string(256, 'v'));
  ASSERT_EQ(d.engine.GetLayerCount(), 256);
  const TLayerMenuState s = LayerMenuState(&d.engine, true);
  EXPECT_FALSE(s.add);
  EXPECT_FALSE(s.raster) << "rasterising adds a layer";
  EXPECT_TRUE(s.remove);
}

// Expected values run combine, zoom, rotate, rotateSteps, extendShrink, homogen, colorTransfer.
// rotate is the submenu and rotateSteps the turns inside it: a rectangle selection gives true and
// false, so the submenu still opens, while a shaped selection gives false for both.
TEST(LayerWindowRules, EditMenu) {
  struct TCase {
    const char* what;
    const char* kinds;
    std::function<void(TRulesDocument&)> setUp;
    TLayerEditMenuState expected;
  } cases[] = {
      {"a colour layer over another: combine, every turn, no ink items", "cc", nullptr,
       {true, true, true, true, false, false, false}},
      {"an 8-bit layer over another has all", "88", nullptr, {true, true, true, true, true, true, true}},
      {"a 1-bit layer has no homogenise", "11", nullptr, {true, true, true, true, true, false, true}},
      {"a rectangle selection keeps mirror and flip only", "88", [](TRulesDocument& d) { d.Select(kSelectRect); },
       {true, false, true, false, false, true, true}},
      {"a shaped selection closes the rotation submenu", "88", [](TRulesDocument& d) { d.Select(kSelectShape); },
       {true, false, false, false, false, true, true}},
      {"an 8-bit layer over a colour one cannot combine", "c8", nullptr, {false, true, true, true, true, true, true}},
      {"a vector layer turns nothing", "cv", nullptr, {false, true, false, false, false, false, false}},
      {"a locked layer allows nothing", "c8", [](TRulesDocument& d) { d.Current().prop.locked = true; }, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TRulesDocument d(c.kinds);
    if (c.setUp) c.setUp(d);
    const TLayerEditMenuState s = LayerEditMenuState(&d.engine, true);
    const TLayerEditMenuState& e = c.expected;
    EXPECT_EQ(s.combine, e.combine);
    EXPECT_EQ(s.zoom, e.zoom);
    EXPECT_EQ(s.rotate, e.rotate);
    EXPECT_EQ(s.rotateSteps, e.rotateSteps);
    EXPECT_EQ(s.extendShrink, e.extendShrink);
    EXPECT_EQ(s.homogen, e.homogen);
    EXPECT_EQ(s.colorTransfer, e.colorTransfer);
  }
  // The "c8" row above has zoom on for these same layers, so here the false argument alone turns
  // it off.
  TRulesDocument d("c8");
  EXPECT_FALSE(LayerEditMenuState(&d.engine, false).zoom) << "a pending transform allows nothing";
}

// A layer is offered the depths it does not have: a 1-bit layer gets to8 and to32, a colour layer
// to1 and to8. The 8-bit layer gets halftone once its halftone type is set, and the colour layer
// gets alpha and bright.
TEST(LayerWindowRules, ConvertMenuByKind) {
  struct TCase {
    const char* kinds;
    std::uint8_t halftone;
    bool locked;
    TLayerConvertMenuState expected;
  } cases[] = {
      {"1", 0, false, {false, true, true, false, false, false}},
      {"8", 0, false, {true, false, true, false, false, false}},
      {"8", 1, false, {true, false, true, true, false, false}},
      {"c", 0, false, {true, true, false, false, true, true}},
      {"v", 0, false, {}},
      {"c", 0, true, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.kinds) + (c.locked ? " locked" : "") + (c.halftone ? " halftone" : ""));
    TRulesDocument d(c.kinds);
    d.Current().prop.halftoneType = c.halftone;
    d.Current().prop.locked = c.locked;
    const TLayerConvertMenuState s = LayerConvertMenuState(&d.engine, true);
    EXPECT_EQ(s.to1, c.expected.to1);
    EXPECT_EQ(s.to8, c.expected.to8);
    EXPECT_EQ(s.to32, c.expected.to32);
    EXPECT_EQ(s.halftone, c.expected.halftone);
    EXPECT_EQ(s.alpha, c.expected.alpha);
    EXPECT_EQ(s.bright, c.expected.bright);
  }
}

// An empty name shows the index as it is, a given name an accelerator counted from 1: index 7 is
// "Undefined7" when empty and "&8 Ink" when named.
TEST(LayerWindowRules, PresetCaptions) {
  EXPECT_EQ(PresetItemCaption(0, ""), "Undefined0");
  EXPECT_EQ(PresetItemCaption(7, ""), "Undefined7") << "0-based, no accelerator";
  EXPECT_EQ(PresetItemCaption(0, "A"), "&1 A");
  EXPECT_EQ(PresetItemCaption(7, "Ink"), "&8 Ink");
}

TEST(LayerWindowRules, ListCursor) {
  // Layers bottom up: 0 colour, 1 colour clipping, 2 vector (current), 3 colour linked, 4 mask.
  TRulesDocument d("ccvcc");
  d.Layer(1).prop.clipping = true;
  // No other layer is given this group, yet that is enough to count as linked: Shift offers to
  // unlink layer 3 but to link layer 0.
  d.Layer(3).group = 1;
  d.Layer(4).prop.masking = true;
  d.engine.SetActiveLayer(2);
  // Two different refusals: the default cursor when no rule is reached, as with no keys, no layer
  // or the control column, and no entry when the held keys ask for something this layer cannot do.
  constexpr int kNo = kListCursorNoEntry, kDefault = kListCursorDefault;
  struct TCase {
    const char* what;
    int layer, x;
    bool shift, ctrl, alt;
    int cursor;
  } cases[] = {
      {"no keys", 0, 40, false, false, false, kDefault},
      {"the control column", 0, 19, false, true, false, kDefault},
      {"no layer", -1, 40, false, true, false, kDefault},
      {"Ctrl selects", 0, 40, false, true, false, 21},
      {"Ctrl Shift adds", 0, 40, true, true, false, 22},
      {"Ctrl on a vector layer", 2, 40, false, true, false, kNo},
      {"Shift on the current layer", 2, 40, true, false, false, kNo},
      {"Shift links", 0, 40, true, false, false, 64},
      {"Shift unlinks", 3, 40, true, false, false, 65},
      {"Alt Shift masks", 3, 40, true, false, true, 62},
      {"Alt Shift unmasks", 4, 40, true, false, true, 63},
      {"Alt Shift on a clipping layer", 1, 40, true, false, true, kNo},
      {"Alt Shift on the bottom layer", 0, 40, true, false, true, kNo},
      {"Alt clips", 3, 40, false, false, true, 60},
      {"Alt unclips", 1, 40, false, false, true, 61},
      {"Alt on a mask", 4, 40, false, false, true, kNo},
      {"Alt on the bottom layer: nothing below", 0, 40, false, false, true, kNo},
  };
  // The rows share one document, so asking for a cursor must leave the layers as they were.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LayerListCursor(&d.engine, c.layer, c.x, c.shift, c.ctrl, c.alt), c.cursor);
  }
  EXPECT_EQ(LayerListCursor(nullptr, 0, 40, false, true, false), kDefault) << "no document";
  // The layers run from 0 to 4, so 9 must be caught by range; on layer 0 the same Ctrl gives 21.
  EXPECT_EQ(LayerListCursor(&d.engine, 9, 40, false, true, false), kDefault) << "a layer that is gone";
}

TEST(LayerWindowRules, MemoryLine) {
  // Undo amounts above zero and below 10 MiB show two rounded decimals: kMiB / 20 is 52428 bytes,
  // just under 0.05, and prints 0.05. From 10 MiB on the fraction is dropped, so 15.5 prints 15.
  // The bytes decide before rounding, so one byte under 10 MiB prints 10.00. The total is cut to
  // whole megabytes.
  constexpr std::uint64_t kMiB = 1048576;
  struct TCase {
    std::uint64_t undo, total;
    const char* text;
  } cases[] = {
      {kMiB * 325 / 100, 120 * kMiB, "Undo 3.25MB / Total 120MB"},
      {0, 80 * kMiB + 5, "Undo 0MB / Total 80MB"},
      {10 * kMiB, 200 * kMiB, "Undo 10MB / Total 200MB"},
      {15 * kMiB + kMiB / 2, 200 * kMiB, "Undo 15MB / Total 200MB"},
      {10 * kMiB - 1, 20 * kMiB, "Undo 10.00MB / Total 20MB"},
      {1, 0, "Undo 0.00MB / Total 0MB"},
      {kMiB / 20, kMiB, "Undo 0.05MB / Total 1MB"},
  };
  for (const TCase& c : cases) EXPECT_EQ(LayerMemoryText(c.undo, c.total), c.text) << c.undo;
}

}  // namespace
}  // namespace tesk
