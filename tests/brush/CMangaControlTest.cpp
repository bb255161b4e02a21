// The drawing state: defaults of every option, the colours and their grey
// and bit forms, the option conversions, the brushes and the stamp source,
// which lets go when its layer is destroyed.
#include "brush/CMangaControl.h"

#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "engine/TMangaToolState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace tesk {
namespace {

TEST(CBrushStroke, IsAStrokeWithABrush) {
  CBrushStroke stroke;
  EXPECT_EQ(stroke.GetBrushInfo(), nullptr);
  EXPECT_EQ(stroke.GetPointCount(), 0);
  CBrushInfo brush;
  // The stroke keeps the address, so the brush must live as long as the stroke uses it.
  stroke.SetBrushInfo(&brush);
  EXPECT_EQ(stroke.GetBrushInfo(), &brush);
  // This binds only while the stroke derives publicly from CStroke. The write through the base
  // must be seen through the derived object, so the field must not be declared a second time
  // there.
  CStroke& points = stroke;  // the brush engine hands it to stroke code as a CStroke
  points.minSpacing = 2.0;
  EXPECT_EQ(stroke.minSpacing, 2.0);
}

TEST(CMangaControl, BrushesAndColoursAtStart) {
  const CMangaControl control;
  // The current brush starts as a pointer into the control itself, so a fresh control can draw
  // before anything has been chosen.
  EXPECT_EQ(control.GetCurrentBrush(), &control.brushSlot);
  EXPECT_EQ(control.stroke.GetBrushInfo(), &control.brushSlot) << "the stroke draws with the current brush";
  EXPECT_EQ(control.stroke.GetPointCount(), 0);
  EXPECT_EQ(control.brushSlot.size, 10.0);
  EXPECT_EQ(control.brushSlot.name, "NONAME");
  EXPECT_EQ(control.eraserBrush.minR, 0.0);
  EXPECT_EQ(control.eraserBrush.size, 10.0);
  EXPECT_EQ(control.stampBrush.size, 30.0);
  EXPECT_EQ(control.GetForeColor(), 0xFF000000u);
  EXPECT_EQ(control.GetBackColor(), 0xFFFFFFFFu);
  EXPECT_EQ(control.GetStampSource32(), nullptr);
  EXPECT_EQ(control.GetStampSource8(), nullptr);
  EXPECT_EQ(control.GetStampSource1(), nullptr);
}

TEST(CMangaControl, OptionDefaults) {
  const CMangaControl c;
  // Flags, integers and rates all become double so that one table can hold them. The expected
  // values are exact in a double, so plain equality is enough.
  const auto D = [](auto v) { return static_cast<double>(v); };
  const struct {
    const char* option;
    double got, want;
  } rows[] = {
      {"brush anti-alias", D(c.brushAA), 1},
      {"brush pressure", D(c.brushPress), 1},
      {"brush dither", D(c.brushDither), 0},
      {"eraser dither", D(c.eraseDither), 0},
      {"brush curve smoothing", D(c.brushBezier), 1},
      {"brush redraw correction", D(c.brushRedraw), 0},
      {"brush latency correction", D(c.brushBuffer), 0},
      {"tablet mouse coordinates", D(c.mouseCoordinates), 0},
      {"dot size", D(c.dotSize), 1},
      {"stamp mode", D(c.stampMode), 0},
      {"stamp type", D(c.stampType), 0},
      {"eyedropper ignores layer colour", D(c.spoitIgnore), 1},
      {"eyedropper ignores draft layers", D(c.spoitDraft), 0},
      {"fill anti-alias", D(c.fillAA), 0},
      {"fill from centre", D(c.fillCenter), 0},
      {"fill line width", D(c.fillWidth), 10.0},
      {"fill opacity", D(c.fillAlpha), 255},
      {"fill even-odd rule", D(c.fillOddEven), 0},
      {"fill keep aspect", D(c.fillAspect), 0},
      {"fill round corners", D(c.fillRound), 0},
      {"fill corner rate", D(c.fillRoundRate), 1.0},
      {"bucket anti-alias", D(c.bucketAA), 0},
      {"bucket reference", D(c.bucketType), 0},
      {"bucket threshold", D(c.bucketThreshold), 1},
      {"bucket extend", D(c.bucketExtend), 0},
      {"bucket protect", D(c.bucketProtect), 1},
      {"gradation shape", D(c.gradType), 0},
      {"gradation wrap", D(c.gradWrap), 0},
      {"gradation fill", D(c.gradFill), 1},
      {"selection anti-alias", D(c.selectAA), 1},
      {"selection from centre", D(c.selectCenter), 0},
      {"wand reference", D(c.wandType), 0},
      {"wand threshold", D(c.wandThreshold), 1},
      {"wand extend", D(c.wandExtend), 0},
      {"wand also reads the selection", D(c.wandRef), 1},
      {"wand anti-alias", D(c.wandAA), 0},
      {"selection even-odd rule", D(c.selectOddEven), 0},
      {"selection keep aspect", D(c.selectAspect), 0},
      {"selection round corners", D(c.selectRound), 0},
      {"selection corner rate", D(c.selectRoundRate), 1.0},
      {"colour range", D(c.colorRange), 1},
      {"selection pen anti-alias", D(c.selectPenAA), 1},
  };
  // EXPECT lets the loop go on after a wrong default, and the trace names the option it belongs
  // to.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.option);
    EXPECT_EQ(row.got, row.want);
  }
}

TEST(CMangaControl, ForeColourIsStoredOpaque) {
  CMangaControl control;
  const struct {
    const char* fault;
    std::uint32_t given, stored;
  } rows[] = {
      {"transparent red becomes opaque red", 0x00FF0000u, 0xFFFF0000u},
      {"half-transparent keeps its channels", 0x80123456u, 0xFF123456u},
      {"opaque stays as it is", 0xFF00FF00u, 0xFF00FF00u},
  };
  // The alpha byte is replaced and the channels are not scaled by the old alpha: 0x80123456 keeps
  // 0x123456. One control serves the rows in turn, so a later colour must fully replace the
  // earlier one.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    control.SetForeColor(row.given);
    EXPECT_EQ(control.GetForeColor(), row.stored);
  }
}

TEST(CMangaControl, GreyAndBitForms) {
  CMangaControl control;
  const struct {
    const char* fault;
    std::uint32_t colour;
    std::uint8_t grey, bit;
  } rows[] = {
      {"black is full ink", 0xFF000000u, 255, 1},
      {"white is no ink", 0xFFFFFFFFu, 0, 0},
      {"the grey truncates: (255 + 0 + 0) / 3 = 85", 0xFFFF0000u, 170, 1},
      {"127 of ink is not a set bit", 0xFF808080u, 127, 0},
      {"128 of ink is a set bit", 0xFF7F7F7Fu, 128, 1},
      {"alpha plays no part", 0x00000000u, 255, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    control.SetForeColor(row.colour);
    EXPECT_EQ(control.GetForeGray(), row.grey);
    EXPECT_EQ(control.GetForeBit(), row.bit);
    // The field is written directly, so no setter makes it opaque; the last row puts alpha 0 here
    // and must still give full ink.
    control.backColor = row.colour;  // as the palette window writes it
    EXPECT_EQ(control.GetBackGray(), row.grey);
  }
}

TEST(CMangaControl, SwapAndResetColours) {
  CMangaControl control;
  control.SwapColors();
  EXPECT_EQ(control.GetForeColor(), 0xFFFFFFFFu);
  EXPECT_EQ(control.GetBackColor(), 0xFF000000u);
  // The two colours differ in every channel, so a swap that missed one would show. The reset
  // afterwards must not depend on how often the colours were swapped.
  control.SetForeColor(0xFF102030u);
  control.backColor = 0xFF405060u;
  control.SwapColors();
  EXPECT_EQ(control.GetForeColor(), 0xFF405060u);
  EXPECT_EQ(control.GetBackColor(), 0xFF102030u);
  control.ResetColors();
  EXPECT_EQ(control.GetForeColor(), 0xFF000000u);
  EXPECT_EQ(control.GetBackColor(), 0xFFFFFFFFu);
}

TEST(CMangaControl, PercentConversions) {
  CMangaControl control;
  const struct {
    const char* fault;
    int percent, alpha;
  } rows[] = {
      {"50 percent is 127.5, rounded away from zero", 50, 128},
      {"100 percent is 255", 100, 255},
      {"0 percent is 0", 0, 0},
      {"1 percent is 2.55, rounded to 3", 1, 3},
      {"beyond 100 stays in the byte", 1000, 255},
      {"below 0 stays in the byte", -20, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // The result is percent * 255 / 100, rounded and then limited to 0 .. 255. Without the limit,
    // 1000 percent would be 2550 and wrap in a byte to 246, and -20 percent would be -51 and wrap
    // to 205.
    control.SetFillAlphaPercent(row.percent);
    EXPECT_EQ(control.fillAlpha, row.alpha);
  }
  control.SetFillRoundPercent(35);
  // 0.35 has no exact binary form, so the comparison allows the last few bits to differ.
  EXPECT_DOUBLE_EQ(control.fillRoundRate, 0.35);
  control.SetSelectRoundPercent(80);
  EXPECT_DOUBLE_EQ(control.selectRoundRate, 0.8);
}

TEST(CMangaControl, BrushOptionsOfEraserAndStamp) {
  CMangaControl control;
  // The arguments set pressure on width, pressure on opacity and the soft edge of the eraser, in
  // that order.
  control.ApplyBrushOptions(false, true, true);
  EXPECT_FALSE(control.eraserBrush.pressWidth);
  EXPECT_TRUE(control.eraserBrush.pressTrans);
  EXPECT_TRUE(control.eraserBrush.softEdge);
  // The third argument was true, yet the stamp stays hard: its edge follows stampType and not that
  // argument.
  EXPECT_FALSE(control.stampBrush.softEdge) << "stamp type 0 is solid";
  EXPECT_TRUE(control.brushSlot.pressWidth) << "the current brush is not touched";
  // Changing the type does nothing to the brush by itself; the field is read when the options are
  // applied.
  control.stampType = 2;
  control.ApplyBrushOptions(true, false, false);
  // Type 2 gives a soft stamp although the soft argument is false, the reverse of the first case.
  EXPECT_TRUE(control.stampBrush.softEdge);
  EXPECT_FALSE(control.eraserBrush.softEdge);
  // The edge has to be written for type 0 too; setting it just for soft types would leave the
  // earlier true in place.
  control.stampType = 0;
  control.ApplyBrushOptions(true, false, false);
  EXPECT_FALSE(control.stampBrush.softEdge) << "back to solid";
}

TEST(CMangaControl, CurrentBrushIsNotOwned) {
  CMangaControl control;
  CBrushInfo chosen;
  // The brush is a local declared after the control and so is destroyed first. The control's
  // destructor must neither delete the pointer nor read through it.
  control.SetCurrentBrush(&chosen);
  EXPECT_EQ(control.GetCurrentBrush(), &chosen);
}

// The system handed to the engines in these tests. The thumbnail size is just a value to return;
// no check depends on it.
class CTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

class StampSourceTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Group 0, sub0 2 and stamp mode 1 together are the state in which a source is taken; the
    // tests below change one of them at a time to see it refused.
    stamp.group = 0;
    stamp.sub0 = 2;
    control.stampMode = 1;
  }

  // Appends a layer and sets its owner and kind by hand. The index is not passed on, so callers
  // count for themselves: the first layer is slot 0, the second slot 1. The result is null if the
  // engine gives no layer.
  CMangaLayer* AddLayer(CMangaEngine& engine, std::int8_t kind) {
    int index = 0;
    CMangaLayer* layer = engine.AddLayerWithFlag(index);
    if (layer != nullptr) {
      layer->owner = &engine;
      layer->kind = kind;
    }
    return layer;
  }

  // The engines are locals of the test bodies, so they end before these members: the system they
  // point to is still there, and so is the control when a closing document lets go of its source.
  CTestSystem system;
  CMangaControl control;
  TMangaToolState stamp;
};

TEST_F(StampSourceTest, TakesTheImageOfTheActiveLayersDepth) {
  CMangaEngine engine(nullptr, &system);
  CMangaLayer* l32 = AddLayer(engine, kLayerKind32);
  CMangaLayer* l8 = AddLayer(engine, kLayerKind8);
  CMangaLayer* l1 = AddLayer(engine, kLayerKind1);
  CMangaLayer* vector = AddLayer(engine, kLayerKindVector);
  ASSERT_TRUE(l32 && l8 && l1 && vector);

  // The order 8, 32, 1, vector makes each call replace a source of another depth, so one left
  // behind would be seen.
  ASSERT_TRUE(control.UpdateStampSource(stamp, l8));
  // The source is the address of the image inside the layer, not a copy, which is why it has to be
  // dropped when the layer goes.
  EXPECT_EQ(control.GetStampSource8(), &l8->pixels8);
  EXPECT_EQ(control.GetStampSource32(), nullptr);
  ASSERT_TRUE(control.UpdateStampSource(stamp, l32));
  EXPECT_EQ(control.GetStampSource32(), &l32->pixels32);
  EXPECT_EQ(control.GetStampSource8(), nullptr) << "the other sources are cleared";
  ASSERT_TRUE(control.UpdateStampSource(stamp, l1));
  EXPECT_EQ(control.GetStampSource1(), &l1->pixels1);
  EXPECT_EQ(control.GetStampSource32(), nullptr);
  // True means that the tool was one that takes a source, not that one was found: the vector layer
  // still clears the old source.
  ASSERT_TRUE(control.UpdateStampSource(stamp, vector));
  EXPECT_EQ(control.GetStampSource1(), nullptr) << "a vector layer gives no source";
  EXPECT_EQ(control.GetStampSource8(), nullptr);
  EXPECT_EQ(control.GetStampSource32(), nullptr);
}

TEST_F(StampSourceTest, OnlyTheStampInPatternModeTakesASource) {
  CMangaEngine engine(nullptr, &system);
  CMangaLayer* layer = AddLayer(engine, kLayerKind32);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(control.UpdateStampSource(stamp, layer));

  CMangaEngine other(nullptr, &system);
  // This layer has another depth than the current source, so taking it by mistake would fill the
  // 8-bit source and clear the 32-bit one.
  CMangaLayer* second = AddLayer(other, kLayerKind8);
  const struct {
    const char* fault;
    std::uint8_t group, sub0;
    int mode;
  } rows[] = {
      {"copy mode keeps the source", 0, 2, 0},
      {"the brush keeps the source", 0, 0, 1},
      {"another group keeps the source", 4, 2, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    TMangaToolState tool;
    tool.group = row.group;
    tool.sub0 = row.sub0;
    control.stampMode = row.mode;
    EXPECT_FALSE(control.UpdateStampSource(tool, second));
    EXPECT_EQ(control.GetStampSource32(), &layer->pixels32);
    EXPECT_EQ(control.GetStampSource8(), nullptr);
  }
}

TEST_F(StampSourceTest, SourceIsClearedWhenItsLayerIsDestroyed) {
  const struct {
    const char* fault;
    // The pointer is passed by reference because closing the document means resetting it in the
    // caller. The lambdas capture nothing, so they convert to plain function pointers.
    void (*destroy)(std::unique_ptr<CMangaEngine>& engine, int sourceIndex);
  } rows[] = {
      {"layer deleted", [](std::unique_ptr<CMangaEngine>& e, int i) { EXPECT_TRUE(e->RemoveLayerSlot(i)); }},
      {"document reset", [](std::unique_ptr<CMangaEngine>& e, int) { e->Reset(10, 10); }},
      {"document closed", [](std::unique_ptr<CMangaEngine>& e, int) { e.reset(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // Each row needs a new engine, since the last one destroys it. The control is kept from row to
    // row, so it must also be able to take a source again after losing one.
    auto engine = std::make_unique<CMangaEngine>(nullptr, &system);
    // This layer fills slot 0, which puts the source in slot 1, the index handed to destroy below.
    ASSERT_NE(AddLayer(*engine, kLayerKind8), nullptr);
    CMangaLayer* source = AddLayer(*engine, kLayerKind32);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(control.UpdateStampSource(stamp, source));
    // Without a source set here, the null expected after the destruction would prove nothing.
    ASSERT_NE(control.GetStampSource32(), nullptr);
    // From here on the source pointer dangles, so the check looks at the control's pointer and
    // does not touch the layer.
    row.destroy(engine, 1);
    EXPECT_EQ(control.GetStampSource32(), nullptr) << "no pointer into a destroyed layer survives";
  }
}

TEST_F(StampSourceTest, OtherLayersLeavingKeepTheSource) {
  CMangaEngine engine(nullptr, &system);
  CMangaLayer* source = AddLayer(engine, kLayerKind1);
  ASSERT_NE(AddLayer(engine, kLayerKind8), nullptr);
  ASSERT_TRUE(control.UpdateStampSource(stamp, source));
  EXPECT_TRUE(engine.RemoveLayerSlot(1));
  // Reading through source after the removal relies on the remaining layer staying at its address.
  EXPECT_EQ(control.GetStampSource1(), &source->pixels1);
  {
    // The other document has a 1-bit layer in slot 0 as well, so neither slot number nor depth may
    // stand for the identity of the source; the layer itself has to match.
    CMangaEngine elsewhere(nullptr, &system);
    ASSERT_NE(AddLayer(elsewhere, kLayerKind1), nullptr);
  }
  EXPECT_EQ(control.GetStampSource1(), &source->pixels1) << "another document's end does not matter";
}

TEST_F(StampSourceTest, ControlEndingFirstLeavesNoListenerBehind) {
  CMangaEngine engine(nullptr, &system);
  CMangaLayer* source = AddLayer(engine, kLayerKind32);
  ASSERT_NE(source, nullptr);
  {
    CMangaControl shortLived;
    // A new control starts in stamp mode 0, which takes no source; the fixture's SetUp has changed
    // its own control, not this one.
    shortLived.stampMode = 1;
    // This ties the control to the layer; leaving the block then destroys the control while the
    // layer lives on, so its destructor has to undo the tie.
    ASSERT_TRUE(shortLived.UpdateStampSource(stamp, source));
  }
  // Telling a destroyed control would be a use after free under the sanitizer.
  EXPECT_TRUE(engine.RemoveLayerSlot(0));
}

}  // namespace
}  // namespace tesk
