// The whole-selection commands: what each leaves in the mask, its kind and
// outline, the empty cases, the busy engine and the layer-pixel mapping.
#include "commands/SelectionCommands.h"

#include "engine/BusyFlag.h"
#include "tests/commands/SelectionFixture.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing_commands::TSelectDoc;

int CountPresentTiles(const CImageTile8& mask) { return mask.CountTiles(); }

TEST(SelectInverse, EmptyBecomesEverythingAndAllBecomesNothingWithEveryTile) {
  TSelectDoc d;
  SelectInverse(d.event, d.Window());
  const int grid = d.Mask().GetTilesAcross() * d.Mask().GetTilesDown();
  EXPECT_EQ(CountPresentTiles(d.Mask()), grid);
  EXPECT_EQ(d.CountSelected(), TSelectDoc::kWidth * TSelectDoc::kHeight);
  EXPECT_EQ(d.Mask().GetPixel(199, 99), 255);
  // Kind 2, not 3: the inverse is never taken for "all".
  EXPECT_EQ(d.Sel().shapeState, kSelectShape);

  SelectAll(d.event, d.Window());
  EXPECT_EQ(d.Sel().shapeState, kSelectAll);
  SelectInverse(d.event, d.Window());
  EXPECT_EQ(CountPresentTiles(d.Mask()), grid);
  EXPECT_EQ(d.CountSelected(), 0);
  EXPECT_TRUE(d.Sel().ants.segments.empty());
}

TEST(SelectToRect, OnePartlySelectedPixelBecomesAFullRectangle) {
  TSelectDoc d;
  d.Mask().SetPixel(37, 12, 1);
  SelectToRect(d.event, d.Window());
  EXPECT_EQ(d.Mask().GetPixel(37, 12), 255);
  EXPECT_EQ(d.CountSelected(), 1);
  EXPECT_EQ(d.Sel().shapeState, kSelectRect);
  EXPECT_EQ(d.Sel().ants.segments.size(), 4u);
  EXPECT_EQ(d.LastLabel(), "Select (to Rect)");
}

// An empty selection reduced to its rectangle is no rectangle at all.
TEST(SelectToRect, EmptySelectionStaysEmptyWithKindNone) {
  TSelectDoc d;
  d.Mask().GetOrCreateTile(0, 0);  // a tile of zeros: no selected pixel
  d.Sel().shapeState = kSelectShape;
  SelectToRect(d.event, d.Window());
  EXPECT_FALSE(d.Mask().HasAnyTile());
  EXPECT_TRUE(d.Sel().ants.segments.empty());
  EXPECT_EQ(d.Sel().shapeState, kSelectNone);
  EXPECT_EQ(d.undo.GetCount(), 1);
}

TEST(SelectClear, RecordsAStepEvenWithoutASelection) {
  TSelectDoc d;
  SelectClear(d.event, d.Window());
  EXPECT_EQ(d.undo.GetCount(), 1);
  EXPECT_EQ(d.LastLabel(), "Select (Clear)");
  EXPECT_EQ(d.Sel().shapeState, kSelectNone);
}

TEST(SelectionCommands, DoNothingWhileTheEngineIsBusy) {
  TSelectDoc d;
  d.MaskBox(10, 10, 5, 5);
  const auto before = d.State();
  {
    CEngineBusyGuard busy;
    SelectClear(d.event, d.Window());
    SelectAll(d.event, d.Window());
    SelectInverse(d.event, d.Window());
    SelectExtend(d.event, d.Window(), 2, nullptr);
    SelectToRect(d.event, d.Window());
    SelectLayerPixels(d.event, d.Window(), 0, false, nullptr);
  }
  EXPECT_EQ(d.undo.GetCount(), 0);
  EXPECT_TRUE(d.State() == before);
}

TEST(SelectExtendShrink, GrowAndShrinkTheMaskWithKindShape) {
  TSelectDoc d;
  d.MaskBox(50, 40, 10, 10);
  SelectExtend(d.event, d.Window(), 2, nullptr);
  EXPECT_EQ(d.CountSelected(), 14 * 14);
  EXPECT_EQ(d.Sel().shapeState, kSelectShape);
  SelectShrink(d.event, d.Window(), 5, nullptr);
  EXPECT_EQ(d.CountSelected(), 4 * 4);
  EXPECT_EQ(d.undo.GetCount(), 2);
  // An amount below 1 is no command.
  SelectExtend(d.event, d.Window(), 0, nullptr);
  EXPECT_EQ(d.undo.GetCount(), 2);
}

// Without a blur service the command is not offered: nothing recorded.
TEST(SelectGauss, WithoutItsServiceChangesNothing) {
  TSelectDoc d;
  d.MaskBox(50, 40, 10, 10);
  TCommandSeams services = CommandSeams();
  services.gaussianBlur8 = nullptr;
  SetCommandSeams(services);
  SelectGauss(d.event, d.Window(), 3, nullptr);
  EXPECT_EQ(d.undo.GetCount(), 0);
}

// The program's blur service softens the edge of the mask both ways and
// leaves the far inside and outside as they were.
TEST(SelectGauss, TheProgramsBlurSoftensTheEdge) {
  TSelectDoc d;
  d.MaskBox(50, 30, 40, 40);
  SelectGauss(d.event, d.Window(), 3, nullptr);
  EXPECT_EQ(d.undo.GetCount(), 1);
  EXPECT_EQ(d.LastLabel(), "Select (Gauss)");
  const int outside = d.Mask().GetPixel(49, 50);
  const int inside = d.Mask().GetPixel(50, 50);
  EXPECT_GT(outside, 0);
  EXPECT_LT(inside, 255);
  EXPECT_LT(outside, inside);
  EXPECT_GE(d.Mask().GetPixel(70, 50), 250);
  EXPECT_EQ(d.Mask().GetPixel(20, 50), 0);
}

TEST(SelectLayerPixels, ThirtyTwoBitLayersGiveTheirAlphaAndAddNeverLowers) {
  TSelectDoc d;
  d.Layer().pixels32.SetPixel(5, 5, 0xFF000000u);  // opaque black: fully selected
  d.Layer().pixels32.SetPixel(6, 5, 0x00FFFFFFu);  // transparent white: not at all
  d.Layer().pixels32.SetPixel(7, 5, 0x40FFFFFFu);
  d.Layer().pixels32.SetPixel(8, 5, 0xC0000000u);
  d.Mask().SetPixel(7, 5, 200);
  d.Mask().SetPixel(8, 5, 10);
  d.Mask().SetPixel(6, 5, 99);
  SelectLayerPixels(d.event, d.Window(), 0, true, nullptr);
  EXPECT_EQ(d.Mask().GetPixel(5, 5), 255);
  EXPECT_EQ(d.Mask().GetPixel(6, 5), 99);
  EXPECT_EQ(d.Mask().GetPixel(7, 5), 200);
  EXPECT_EQ(d.Mask().GetPixel(8, 5), 0xC0);
  EXPECT_EQ(d.Sel().shapeState, kSelectShape);
  EXPECT_EQ(d.LastLabel(), "Select Pixels");

  SelectLayerPixels(d.event, d.Window(), 0, false, nullptr);
  EXPECT_EQ(d.Mask().GetPixel(6, 5), 0);
  EXPECT_EQ(d.Mask().GetPixel(7, 5), 0x40);
}

TEST(SelectLayerPixels, OneBitLayersSetButNeverClearWhenAdding) {
  TSelectDoc d(kLayerKind1);
  d.Layer().pixels1.SetPixel(3, 3, true);
  d.Mask().SetPixel(4, 3, 77);
  SelectLayerPixels(d.event, d.Window(), 0, true, nullptr);
  EXPECT_EQ(d.Mask().GetPixel(3, 3), 255);
  EXPECT_EQ(d.Mask().GetPixel(4, 3), 77);
  SelectLayerPixels(d.event, d.Window(), 0, false, nullptr);
  EXPECT_EQ(d.Mask().GetPixel(4, 3), 0);
}

// Offset (-256, -128): layer tile (2, 1) lies on selection tile (0, 0) and
// layer tile (0, 0) on none.
TEST(SelectLayerPixels, LayerOffsetMapsWholeTiles) {
  TSelectDoc d(kLayerKind8, 300, 200);
  CMangaLayer& layer = d.Layer();
  ASSERT_TRUE(layer.pixels8.Resize(300 + 256, 200 + 128));
  layer.prop.ofsx = -256;
  layer.prop.ofsy = -128;
  layer.pixels8.SetPixel(256 + 5, 128 + 6, 90);
  layer.pixels8.SetPixel(5, 6, 255);
  SelectLayerPixels(d.event, d.Window(), 0, false, nullptr);
  EXPECT_EQ(d.Mask().GetPixel(5, 6), 90);
  EXPECT_EQ(d.CountSelected(), 1);
}

TEST(SelectLayerPixels, MissingOrVectorLayerRecordsNothing) {
  TSelectDoc d(kLayerKindVector);
  SelectLayerPixels(d.event, d.Window(), 0, false, nullptr);
  SelectLayerPixels(d.event, d.Window(), 5, false, nullptr);
  SelectLayerPixels(d.event, d.Window(), -1, false, nullptr);
  EXPECT_EQ(d.undo.GetCount(), 0);
}

}  // namespace
}  // namespace tesk
