// Tests of the shared edit steps: the masked and tracked blends, tile
// freeing, the apply steps with their undo records, the updates after an
// edit, the end of a layer edit and the filter brackets.
#include "engine/EditSteps.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CompositeBlends.h"
#include "engine/EngineSeams.h"
#include "image/CBltTable.h"
#include "image/CHalftoneData.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/engine/FakeVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::AddTestLayer;
using testing::CCompositeTestSystem;
using testing::CFakeVector;

// Every pixel of the rectangle set to value (absent tiles made).
template <class TTiles, class TValue>
void FillBox(TTiles& image, int x0, int y0, int x1, int y1, TValue value) {
  // The right and bottom bounds are exclusive: a box from 0 to 100 covers pixels 0 to 99.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) image.SetPixel(x, y, value);
  }
}

template <class TTiles>
bool SamePixels(const TTiles& a, const TTiles& b) {
  // Sizes are compared first, so the loops read both images within the same bounds. Pixels are
  // compared by value, so an absent tile equals a tile of zeros; checks on the tiles themselves
  // need GetTile or HasAnyTile.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    }
  }
  return true;
}

// --- Masked and tracked blends, tile freeing ---

TEST(MaskedBlends, MaskWeightsCoverageAndLimitsTheRows) {
  CImageTile8 src;
  CImageTile8 mask;
  CImageTile32 dst;
  ASSERT_TRUE(src.Resize(300, 300));
  ASSERT_TRUE(mask.Resize(300, 300));
  ASSERT_TRUE(dst.Resize(300, 300));
  FillBox(src, 0, 0, 300, 300, std::uint8_t{255});
  // The mask is filled only down to row 99, so it has tiles in tile row 0 (rows 0 to 127) and none
  // below, while the coverage fills the whole image.
  FillBox(mask, 0, 0, 100, 100, std::uint8_t{255});
  FillBox(mask, 100, 0, 200, 100, std::uint8_t{128});
  TBltInfo32 info;
  info.op = kBltOpSourceOver;
  info.paintColor = 0xFFFF0000u;
  ASSERT_TRUE(BlendTile8ToTile32Masked(info, dst, 0, 0, src, 0, 0, 300, 300, mask));
  EXPECT_EQ(dst.GetPixel(50, 50), 0xFFFF0000u);
  // The alpha may lie between 120 and 136, which checks the weighting without fixing how the
  // product of 255 and 128 is rounded.
  const std::uint32_t half = dst.GetPixel(150, 50) >> 24;
  EXPECT_GE(half, 120u) << "mask 128 weights the coverage by about a half";
  EXPECT_LE(half, 136u);
  EXPECT_EQ(dst.GetPixel(250, 50), 0u) << "mask 0 leaves the target";
  EXPECT_EQ(dst.GetPixel(50, 200), 0u);
  EXPECT_EQ(dst.GetTile(0, 1), nullptr) << "rows without mask tiles are skipped";
  // The dirty rectangle holds only the rows drawn (those under the mask's tile row).
  const NRECT dirty = GetBltDirtyRect();
  EXPECT_EQ(dirty.y, 0);
  EXPECT_LE(dirty.Bottom(), 128);
  EXPECT_GT(dirty.height, 0);
}

TEST(MaskedBlends, RefuseMismatchedMaskAndEmptyClip) {
  CImageTile8 src;
  CImageTile8 mask;
  CImageTile8 small;
  ASSERT_TRUE(src.Resize(200, 200));
  ASSERT_TRUE(mask.Resize(200, 200));
  ASSERT_TRUE(small.Resize(199, 200));
  FillBox(src, 0, 0, 200, 200, std::uint8_t{255});
  FillBox(mask, 0, 0, 200, 200, std::uint8_t{255});
  // The narrower mask is filled as well, so a refusal can only come from its size of 199 against
  // 200 and not from an empty mask.
  FillBox(small, 0, 0, 199, 200, std::uint8_t{255});
  CImageTile32 d32;
  CImageTile8 d8;
  CImageTile1 d1;
  ASSERT_TRUE(d32.Resize(200, 200));
  ASSERT_TRUE(d8.Resize(200, 200));
  ASSERT_TRUE(d1.Resize(200, 200));
  TBltInfo32 i32;
  i32.op = kBltOpSourceOver;
  i32.paintColor = 0xFF000000u;
  TBltInfo i8;
  i8.op = kBltOpPaintValue;
  i8.paintValue = 200;
  TBltInfo i1;
  i1.op = kBltOpOr;
  EXPECT_FALSE(BlendTile8ToTile32Masked(i32, d32, 0, 0, src, 0, 0, 200, 200, small));
  EXPECT_FALSE(BlendTile8ToTile8Masked(i8, d8, 0, 0, src, 0, 0, 200, 200, small));
  EXPECT_FALSE(BlendTile8ToTile1Masked(i1, d1, 0, 0, src, 0, 0, 200, 200, small));
  // A refused blend must not have made tiles before it gave up.
  EXPECT_FALSE(d32.HasAnyTile());
  EXPECT_FALSE(d8.HasAnyTile());
  EXPECT_FALSE(d1.HasAnyTile());
  EXPECT_FALSE(BlendTile8ToTile8Masked(i8, d8, 500, 500, src, 0, 0, 200, 200, mask)) << "clipped to nothing";
  // The source is 200 wide and placed at -300, so it ends at -100, left of the target.
  EXPECT_FALSE(BlendTileRows1(i1, d1, -300, 0, src, 0, 0, 200, 200));
  // The same target and source with the matching mask succeed, which shows that the refusals above
  // were caused by the mask size and the position.
  EXPECT_TRUE(BlendTile8ToTile8Masked(i8, d8, 0, 0, src, 0, 0, 200, 200, mask));
  EXPECT_EQ(d8.GetPixel(10, 10), 200);
}

TEST(MaskedBlends, OneBitThresholdsAt128) {
  CImageTile8 src;
  CImageTile8 mask;
  ASSERT_TRUE(src.Resize(64, 8));
  ASSERT_TRUE(mask.Resize(64, 8));
  // The two steps overlap on purpose. Coverage reaches 128 from x = 32 and the mask falls to 127
  // from x = 48, so the masked blend may set only bits 32 to 47, the plain one 32 to 63.
  for (int x = 0; x < 64; ++x) {
    src.SetPixel(x, 0, static_cast<std::uint8_t>(x < 32 ? 127 : 128));
    mask.SetPixel(x, 0, static_cast<std::uint8_t>(x < 48 ? 255 : 127));
  }
  TBltInfo info;
  info.op = kBltOpOr;
  CImageTile1 plain;
  CImageTile1 masked;
  ASSERT_TRUE(plain.Resize(64, 8));
  ASSERT_TRUE(masked.Resize(64, 8));
  ASSERT_TRUE(BlendTileRows1(info, plain, 0, 0, src, 0, 0, 64, 8));
  ASSERT_TRUE(BlendTile8ToTile1Masked(info, masked, 0, 0, src, 0, 0, 64, 8, mask));
  EXPECT_FALSE(plain.GetPixel(31, 0));
  EXPECT_TRUE(plain.GetPixel(32, 0));
  EXPECT_TRUE(plain.GetPixel(63, 0));
  EXPECT_TRUE(masked.GetPixel(47, 0));
  EXPECT_FALSE(masked.GetPixel(48, 0)) << "mask below 128 keeps the bit";
  EXPECT_FALSE(masked.GetPixel(31, 0));
  info.op = kBltOpSubtract;
  // The plain image still holds bits 32 to 63 from the first blend. Subtracting the same coverage
  // clears them all, and the blend leaves the emptied tile allocated.
  ASSERT_TRUE(BlendTileRows1(info, plain, 0, 0, src, 0, 0, 64, 8));
  EXPECT_FALSE(plain.GetPixel(40, 0)) << "op 7 clears where covered";
  EXPECT_TRUE(FreeEmptyTilesInRect(plain, NRECT(0, 0, 64, 8))) << "the cleared tile is left for the freeing step";
}

TEST(FreeEmptyTiles, ClearTilesGoOthersStay) {
  CImageTile32 i32;
  ASSERT_TRUE(i32.Resize(300, 300));
  FillBox(i32, 0, 0, 128, 128, 0x00FFFFFFu);  // colour without alpha
  FillBox(i32, 130, 0, 131, 1, 0x00123456u);
  FillBox(i32, 200, 200, 201, 201, 0x01000000u);
  ASSERT_NE(i32.GetTile(0, 0), nullptr) << "the fixture needs a tile holding colour bytes";
  // The rect only selects tiles: a single pixel at (10, 10) is enough to free the whole 128 x 128
  // tile around it. The pixels there hold white with alpha 0, which counts as clear.
  EXPECT_TRUE(FreeEmptyTilesInRect(i32, NRECT(10, 10, 1, 1)));
  EXPECT_EQ(i32.GetTile(0, 0), nullptr);
  EXPECT_NE(i32.GetTile(1, 0), nullptr) << "a tile outside the rect stays";
  EXPECT_FALSE(FreeEmptyTilesInRect(i32, NRECT(199, 199, 5, 5))) << "alpha 1 is not clear";
  EXPECT_NE(i32.GetTile(1, 1), nullptr);

  CImageTile8 i8;
  ASSERT_TRUE(i8.Resize(200, 200));
  i8.SetPixel(5, 5, 1);
  EXPECT_FALSE(FreeEmptyTilesInRect(i8, NRECT(0, 0, 200, 200)));
  EXPECT_NE(i8.GetTile(0, 0), nullptr) << "an 8-bit tile holding one 1 stays";
  // The 0 is written straight into the tile, so the freeing step meets a tile that is still
  // allocated but holds nothing.
  i8.GetTile(0, 0)->SetPixel(5, 5, 0);
  EXPECT_TRUE(FreeEmptyTilesInRect(i8, NRECT(0, 0, 200, 200)));
  EXPECT_FALSE(i8.HasAnyTile());

  CImageTile1 i1;
  ASSERT_TRUE(i1.Resize(200, 200));
  i1.SetPixel(150, 150, true);
  i1.SetPixel(5, 5, true);
  i1.GetTile(0, 0)->SetPixel(5, 5, false);
  // The result is true as soon as one tile was freed, even though the tile holding (150, 150)
  // stays.
  EXPECT_TRUE(FreeEmptyTilesInRect(i1, NRECT(0, 0, 200, 200)));
  EXPECT_EQ(i1.GetTile(0, 0), nullptr);
  EXPECT_NE(i1.GetTile(1, 1), nullptr);
  EXPECT_FALSE(FreeEmptyTilesInRect(i1, NRECT(500, 500, 10, 10))) << "a rect outside frees nothing";
}

// --- Apply steps ---

// Canvas 600 x 400 with one selection (empty mask) and the layers a test adds.
class ApplyTest : public ::testing::Test {
protected:
  // 600 x 400 needs 5 x 4 tiles of 128, which reach to 640 x 512. Rects built from tile squares
  // can therefore end beyond the canvas.
  static constexpr int kW = 600;
  static constexpr int kH = 400;
  ApplyTest() {
    engine.Reset(kW, kH);
    // Coverage has the size of the canvas because it is given in canvas coordinates; the apply
    // steps move it by the layer's offset.
    coverage.Resize(kW, kH);
  }
  CMangaLayer* AddLayer(std::int8_t kind, int ofsx = 0, int ofsy = 0) {
    CMangaLayer* layer = AddTestLayer(engine, kind, kW, kH, ofsx, ofsy);
    // The apply steps are handed the engine and not a layer, so the new layer has to be the active
    // one to be painted. If the layer could not be made, null is returned for the caller to check.
    if (layer != nullptr) engine.SetActiveLayer(engine.GetCurrentLayerIndex());
    return layer;
  }
  // Fetched again on each call, because some tests reset the engine and a reference kept from
  // before could be stale. The engine must have a selection.
  CMangaSelect& Selection() { return *engine.GetSelection(); }

  CCompositeTestSystem system;
  CMangaEngine engine{nullptr, &system};
  CMangaUndo undo;
  CImageTile8 coverage;
};

TEST_F(ApplyTest, OffsetLayerRecordsTheRectMovedAndWidenedToCoverageTiles) {
  CMangaLayer* layer = AddLayer(kLayerKind32, 100, 50);
  ASSERT_NE(layer, nullptr);
  FillBox(coverage, 150, 60, 250, 100, std::uint8_t{255});
  const NRECT r = ApplyImageToLayer32(0xFFFF0000u, coverage, engine, undo, "Fill");
  // Coverage from (150, 60) to (249, 99) lies in the tile square at (128, 0). Taking off the
  // offset (100, 50) gives (28, -50), so a recorded rect may start outside the layer.
  EXPECT_EQ(r, NRECT(128 - 100, 0 - 50, 128, 128));
  const TUndoData* record = undo.PeekUndo();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->type, kUndoImage32);
  EXPECT_EQ(record->rect, r);
  EXPECT_EQ(record->intA, engine.GetCurrentLayerIndex());
  EXPECT_EQ(record->label, "Fill");
  EXPECT_EQ(layer->pixels32.GetPixel(150 - 100, 60 - 50), 0xFFFF0000u);
  // The last covered pixel is checked as well as the first, because a rect or offset wrong by one
  // would show at just one of these corners.
  EXPECT_EQ(layer->pixels32.GetPixel(249 - 100, 99 - 50), 0xFFFF0000u);
  EXPECT_EQ(layer->pixels32.GetPixel(150, 60), 0u) << "painted in layer, not canvas, coordinates";
  EXPECT_EQ(layer->pixels32.GetPixel(250 - 100, 60 - 50), 0u);
}

TEST_F(ApplyTest, SelectionCutsTheRectAndProtectsPixelsOutsideTheMask) {
  CMangaLayer* layer = AddLayer(kLayerKind32);
  ASSERT_NE(layer, nullptr);
  FillBox(layer->pixels32, 0, 0, kW, kH, 0xFF00FF00u);
  FillBox(Selection().mask, 0, 0, 200, kH, std::uint8_t{255});  // tile bounds reach x = 256
  FillBox(coverage, 0, 0, kW, kH, std::uint8_t{255});
  const NRECT r = ApplyImageToLayer32(0xFFFF0000u, coverage, engine, undo, "Fill");
  // Coverage gives 640 x 512 in whole tiles and the mask 256 x 512. The cut works on tile squares
  // only, so columns 200 to 255 are inside the rect and it is the mask that has to protect them.
  EXPECT_EQ(r, NRECT(0, 0, 256, 512)) << "coverage squares cut to the mask's squares";
  EXPECT_EQ(layer->pixels32.GetPixel(199, 10), 0xFFFF0000u);
  EXPECT_EQ(layer->pixels32.GetPixel(200, 10), 0xFF00FF00u) << "inside the rect but outside the mask";
  EXPECT_EQ(layer->pixels32.GetPixel(500, 300), 0xFF00FF00u);
}

TEST_F(ApplyTest, ProtectAlphaLeavesTransparencyAndFreesErasedTiles) {
  CMangaLayer* layer = AddLayer(kLayerKind32);
  ASSERT_NE(layer, nullptr);
  layer->prop.protectAlpha = true;
  FillBox(layer->pixels32, 0, 0, 50, 50, 0xFF0000FFu);
  FillBox(layer->pixels32, 300, 0, 310, 10, 0x00FFFFFFu);  // colour, alpha 0: its tile is clear
  FillBox(coverage, 0, 0, kW, kH, std::uint8_t{255});
  // Painting touches the whole canvas, but only the 50 x 50 opaque box may take the colour. The
  // box at x = 300 lies in tile column 2 and has no alpha, so that tile goes and one tile remains.
  ApplyImageToLayer32(0xFFFF0000u, coverage, engine, undo, "Fill");
  EXPECT_EQ(layer->pixels32.GetPixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(layer->pixels32.GetPixel(60, 60) >> 24, 0u) << "op 12 keeps transparency";
  EXPECT_EQ(layer->pixels32.GetTile(2, 0), nullptr) << "a tile of alpha 0 is freed whatever its colour";
  EXPECT_EQ(layer->pixels32.CountTiles(), 1);
}

TEST_F(ApplyTest, EightBitStoresInkDensity) {
  struct Row {
    std::uint32_t color;
    std::uint8_t expected;
    const char* fault;
  };
  // For the last row the mean is (48 + 96 + 192) / 3 = 112, so the expected ink is 255 - 112 =
  // 143.
  const std::vector<Row> rows = {{0xFFFFFFFFu, 0, "white must paint 0"},
                                 {0xFF000000u, 255, "black must paint 255"},
                                 {0xFF3060C0u, 255 - (0x30 + 0x60 + 0xC0) / 3, "ink is 255 - mean of R, G, B"}};
  ASSERT_FALSE(rows.empty());
  CMangaLayer* layer = AddLayer(kLayerKind8);
  ASSERT_NE(layer, nullptr);
  FillBox(coverage, 10, 10, 20, 20, std::uint8_t{255});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // The layer is put back to 128 for each colour. No row expects 128, so a step that paints
    // nothing fails, and the pixel at (25, 25) shows that the uncovered part is left alone.
    FillBox(layer->pixels8, 0, 0, 30, 30, std::uint8_t{128});
    ApplyImageToLayer8(row.color, coverage, engine, undo, "Fill");
    EXPECT_EQ(layer->pixels8.GetPixel(15, 15), row.expected);
    EXPECT_EQ(layer->pixels8.GetPixel(25, 25), 128);
    ASSERT_NE(undo.PeekUndo(), nullptr);
    EXPECT_EQ(undo.PeekUndo()->type, kUndoImage8);
  }
  layer->pixels8.Clear();
  // The tile now holds ink only where the coverage lies, so painting white over it leaves nothing
  // and the tile can be freed.
  FillBox(layer->pixels8, 10, 10, 20, 20, std::uint8_t{9});
  ApplyImageToLayer8(0xFFFFFFFFu, coverage, engine, undo, "Fill");
  EXPECT_FALSE(layer->pixels8.HasAnyTile()) << "the emptied tile is freed";
}

TEST_F(ApplyTest, OneBitSetsForDarkAndClearsForLight) {
  struct Row {
    std::uint32_t color;
    bool before;
    bool after;
    bool masked;
    const char* fault;
  };
  // Each row starts from the opposite of the bit it expects, so a step that does nothing cannot
  // pass. The greys are 100 and 200, one on each side of the switch between setting and clearing.
  const std::vector<Row> rows = {{0xFF646464u, false, true, false, "luminance 100 sets"},
                                 {0xFFC8C8C8u, true, false, false, "luminance 200 clears"},
                                 {0xFF646464u, false, true, true, "masked: luminance 100 sets"},
                                 {0xFFC8C8C8u, true, false, true, "masked: luminance 200 clears"}};
  ASSERT_FALSE(rows.empty());
  CMangaLayer* layer = AddLayer(kLayerKind1);
  ASSERT_NE(layer, nullptr);
  FillBox(coverage, 10, 10, 20, 20, std::uint8_t{200});
  coverage.SetPixel(21, 10, 100);  // below the threshold
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // The selection is shared by the rows and has to be emptied, or the mask of one row would
    // restrict the next.
    Selection().mask.Clear();
    // The mask ends at x = 15, inside the coverage of 10 to 19. Pixel 12 is therefore painted in
    // each row, while pixel 17 changes only without a mask.
    if (row.masked) FillBox(Selection().mask, 0, 0, 15, kH, std::uint8_t{255});
    FillBox(layer->pixels1, 0, 0, 30, 30, row.before);
    ApplyImageToLayer1(row.color, coverage, engine, undo, "Fill");
    EXPECT_EQ(layer->pixels1.GetPixel(12, 12), row.after);
    EXPECT_EQ(layer->pixels1.GetPixel(21, 10), row.before) << "coverage below 128 does not count";
    EXPECT_EQ(layer->pixels1.GetPixel(17, 12), row.masked ? row.before : row.after);
    ASSERT_NE(undo.PeekUndo(), nullptr);
    EXPECT_EQ(undo.PeekUndo()->type, kUndoImage1);
  }
}

TEST_F(ApplyTest, HalftoneSetsDotsOnlyWhereCovered) {
  CMangaLayer* layer = AddLayer(kLayerKind1, 20, 0);
  ASSERT_NE(layer, nullptr);
  FillBox(coverage, 100, 100, 200, 200, std::uint8_t{128});
  CHalftoneData screen;
  // A second screen with the same settings serves as the reference for the dots expected below.
  screen.Setup(1, 70, 350);
  for (const bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "with a selection" : "without a selection");
    layer->pixels1.Clear();
    Selection().mask.Clear();
    if (masked) {
      FillBox(Selection().mask, 0, 0, 150, kH, std::uint8_t{255});
      FillBox(Selection().mask, 150, 0, 200, kH, std::uint8_t{100});  // at most 127: no dots
    }
    const NRECT r = ApplyImageToLayer1Halftone(0xFF000000u, coverage, 70, 350, engine, undo, "Filter (Line)");
    // Coverage from 100 to 199 touches tile squares 0 and 1 in both directions, which makes 256 x
    // 256, moved left by the layer offset of 20. The selection has tiles over the same squares, so
    // the rect is the same in both passes.
    EXPECT_EQ(r, NRECT(-20, 0, 256, 256));
    int set = 0;
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 20; x < kW; ++x) {
        const bool inside = x >= 100 && x < (masked ? 150 : 200) && y >= 100 && y < 200;
        // The pattern is looked up at canvas coordinates while the bit is read at x - 20. Dots are
        // therefore fixed to the canvas and do not shift with the layer's offset.
        const bool expected = inside && screen.IsDot(x, y, 128);
        const bool bit = layer->pixels1.GetPixel(x - 20, y);
        set += bit ? 1 : 0;
        wrong += bit != expected ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(set, 0);
    // The covered area is 100 x 100 pixels, or 50 x 100 with the selection. Together with the
    // check above, this rules out both an empty and a solid fill.
    EXPECT_LT(set, (masked ? 50 : 100) * 100) << "half coverage is not solid";
  }
}

TEST_F(ApplyTest, EmptyCoverageOrNoLayerRecordsNothing) {
  CMangaLayer* layer = AddLayer(kLayerKind32);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(ApplyImageToLayer32(0xFF000000u, coverage, engine, undo, "Fill").IsEmpty());
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(layer->pixels32.HasAnyTile());
  FillBox(coverage, 0, 0, 10, 10, std::uint8_t{255});
  // The active layer is 32-bit, so the 8-bit step must return an empty rect and leave no undo
  // record, although there is coverage now.
  EXPECT_TRUE(ApplyImageToLayer8(0xFF000000u, coverage, engine, undo, "Fill").IsEmpty())
      << "a layer of another depth is not painted";
  EXPECT_FALSE(undo.CanUndo());
  // The reset removes the layer, which leaves the apply steps without a target even though the
  // coverage is still filled.
  engine.Reset(kW, kH);
  EXPECT_TRUE(ApplyImageToLayer32(0xFF000000u, coverage, engine, undo, "Fill").IsEmpty());
  EXPECT_TRUE(ApplyImageToLayer1Halftone(0xFF000000u, coverage, 70, 350, engine, undo, "Fill").IsEmpty());
  EXPECT_FALSE(undo.CanUndo());
}

// --- Updates ---

TEST_F(ApplyTest, UpdateAfterLayerEditBringsEverythingInStep) {
  CMangaLayer* layer = AddLayer(kLayerKind32, 100, 50);
  ASSERT_NE(layer, nullptr);
  layer->mipmap32.Resize();
  layer->RefreshAll();
  layer->UpdateHistogram();
  // The modified flag and the dirty rect are cleared before the edit, so the checks at the end
  // cannot pass on what the setup left behind.
  engine.modified = false;
  engine.ClearDirtyRect();
  FillBox(coverage, 150, 60, 400, 300, std::uint8_t{255});
  const NRECT r = ApplyImageToLayer32(0xFF2040F0u, coverage, engine, undo, "Fill");
  // The rect returned by the apply step is in layer coordinates and is handed on as it is; the
  // update adds the layer's offset itself.
  UpdateAfterLayerEdit(engine, *layer, r.x, r.y, r.width, r.height);

  // A pyramid built from scratch is the reference: updating only the edited rect must give the
  // same pixels on each level as a full build.
  CMangaMipmap32 rebuilt;
  rebuilt.SetSource(&layer->pixels32);
  ASSERT_TRUE(rebuilt.Resize());
  ASSERT_TRUE(rebuilt.Build());
  for (int k = 1; k <= CMangaMipmap32::kLevels; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(SamePixels(*layer->mipmap32.GetLevel(k), *rebuilt.GetLevel(k)));
  }
  EXPECT_TRUE(SamePixels(engine.layerCopy32, layer->pixels32));
  // The dirty rect is in canvas coordinates, so the offset (100, 50) is added back: (28, -50)
  // becomes (128, 0), with a size of 384 x 384.
  EXPECT_TRUE(engine.GetDirtyRect().ContainsRect(NRECT(r.x + 100, r.y + 50, r.width, r.height)));
  EXPECT_TRUE(engine.modified);
  EXPECT_TRUE(layer->IsChanged());
}

TEST_F(ApplyTest, WholeLayerUpdatesRedrawOnlyWhenAsked) {
  CMangaLayer* layer = AddLayer(kLayerKind8);
  ASSERT_NE(layer, nullptr);
  FillBox(layer->pixels8, 0, 0, 40, 40, std::uint8_t{77});
  engine.ClearDirtyRect();
  UpdateLayerWholeEx(engine, *layer, false);
  EXPECT_TRUE(engine.GetDirtyRect().IsEmpty());
  EXPECT_FALSE(SamePixels(engine.layerCopy8, layer->pixels8)) << "no redraw: the copy is left";
  EXPECT_TRUE(engine.modified);
  UpdateLayerWhole(engine, *layer);
  EXPECT_EQ(engine.GetDirtyRect(), NRECT(0, 0, kW, kH));
  EXPECT_TRUE(SamePixels(engine.layerCopy8, layer->pixels8));
  engine.ClearDirtyRect();
  layer->UpdateHistogram();
  // New ink makes the layer differ from the engine's copy again, so the next comparison depends on
  // UpdateLayerRebuilt and not on the update before it.
  FillBox(layer->pixels8, 50, 50, 60, 60, std::uint8_t{5});
  UpdateLayerRebuilt(engine, *layer);
  EXPECT_EQ(engine.GetDirtyRect(), NRECT(0, 0, kW, kH));
  EXPECT_TRUE(SamePixels(engine.layerCopy8, layer->pixels8));
  EXPECT_TRUE(layer->IsChanged());
}

TEST_F(ApplyTest, SelectionUpdatesSyncTheCopyAndMarkTheChange) {
  CMangaSelect& selection = Selection();
  selection.mipmap.Resize();
  FillBox(selection.mask, 10, 10, 50, 50, std::uint8_t{255});
  // The flag is lowered before each of the updates in this test, so each one has to raise it by
  // itself.
  selection.SetChanged(false);
  UpdateAfterSelectionEdit(engine, selection, 10, 10, 40, 40);
  EXPECT_TRUE(selection.IsChanged());
  EXPECT_TRUE(SamePixels(engine.selectionCopy, selection.mask));
  EXPECT_EQ(selection.mipmap.GetLevel(1)->GetPixel(15, 15), 255);

  // The selection moves to a place far from the first box. The copy must lose the old pixels as
  // well as gain the new ones, which is why the update is given the whole canvas.
  selection.mask.Clear();
  FillBox(selection.mask, 300, 300, 310, 310, std::uint8_t{255});
  selection.SetChanged(false);
  UpdateSelectionState(engine, selection, 0, 0, kW, kH);
  EXPECT_TRUE(selection.IsChanged());
  EXPECT_TRUE(SamePixels(engine.selectionCopy, selection.mask));

  selection.mask.Clear();
  selection.SetChanged(false);
  UpdateAfterSelectionClear(engine, selection);
  EXPECT_TRUE(selection.IsChanged());
  // After a clear the copy must hold no tiles at all, which is stricter than holding only zeros.
  EXPECT_FALSE(engine.selectionCopy.HasAnyTile());

  selection.mask.FillAll(255);
  selection.SetChanged(false);
  UpdateAfterSelectionFill(engine, selection);
  EXPECT_TRUE(selection.IsChanged());
  EXPECT_TRUE(SamePixels(engine.selectionCopy, selection.mask));
}

// --- End of an edit and the filter brackets ---

// A log shared by the view fake and the object fake, each entry with the
// engine's state at the moment of the call.
struct TCallLog {
  // The three lists run in parallel: entry i of each belongs to the same call. Log is the place
  // that appends to them and keeps them the same length.
  std::vector<std::string> calls;
  std::vector<bool> modifiedAt;
  std::vector<bool> dirtyAt;
};

class CRecordingView final : public CMangaViewBase {
public:
  CRecordingView(CMangaEngine* e, TCallLog* l) : engine(e), log(l) {}
  CMangaEngine* GetEngine() const override { return engine; }
  void Invalidate(int flag1, int flag2, int layer) override {
    // The arguments become part of the text, so a single comparison of strings checks the order of
    // the calls and their values together.
    Log("Invalidate " + std::to_string(flag1) + " " + std::to_string(flag2) + " " + std::to_string(layer));
  }
  void Draw(platform::TWindowHandle, int, int, int) override { Log("Draw"); }
  void DrawRect(platform::TWindowHandle, int, int, int, int) override { Log("DrawRect"); }
  void CenterCanvas() override { Log("CenterCanvas"); }
  void Log(std::string call) {
    log->calls.push_back(std::move(call));
    // The state is read during the call, which lets a test tell whether the engine was marked
    // before or after the view was told.
    log->modifiedAt.push_back(engine->modified);
    log->dirtyAt.push_back(!engine->GetDirtyRect().IsEmpty());
  }
  // Neither pointer is owned; the engine and the log must outlive the view.
  CMangaEngine* engine;
  TCallLog* log;
};

class CRecordingEvent final : public CMangaEventBase {
public:
  CMangaViewBase* GetView() const override { return view; }
  TMangaToolState* GetToolState() const override { return nullptr; }
  CMangaUndo* GetUndo() const override { return undo; }
  // Both pointers stay null until a test sets them, which also allows an event without a view.
  CMangaViewBase* view = nullptr;
  CMangaUndo* undo = nullptr;
};

// The object logs through the view, so calls to either end up in one list and their order relative
// to each other can be checked.
class CThumbVector final : public CFakeVector {
public:
  explicit CThumbVector(CRecordingView* v) : CFakeVector(kVectorKindPolygon, true), view(v) {}
  void ResizeThumbnail() override { view->Log("ResizeThumbnail"); }
  void UpdateThumbnail() override { view->Log("UpdateThumbnail"); }
  CRecordingView* view;
};

class FinishTest : public ApplyTest {
protected:
  FinishTest() {
    event.view = &view;
    event.undo = &undo;
  }
  TCallLog log;
  // The view takes the address of the log, so the log is declared first. The engine belongs to the
  // base class and already exists here.
  CRecordingView view{&engine, &log};
  CRecordingEvent event;
};

TEST_F(FinishTest, FinishLayerEditCallsInOrder) {
  // This layer only fills index 0. The vector layer then gets index 1, so the last number of the
  // logged call shows that the right layer was passed.
  AddLayer(kLayerKind32);
  CMangaLayer* layer = AddLayer(kLayerKindVector);
  ASSERT_NE(layer, nullptr);
  auto owned = std::make_unique<CThumbVector>(&view);
  // The raw pointer is taken before ownership moves to the layer and stays usable as long as the
  // layer keeps the object.
  CThumbVector* object = owned.get();
  int objectIndex = 0;
  ASSERT_NE(layer->AppendObject(std::move(owned), objectIndex), nullptr);
  for (const bool keepCache : {false, true}) {
    SCOPED_TRACE(keepCache ? "KeepCache" : "FinishLayerEdit");
    // The log is emptied by assignment, because the view holds a pointer to this very object.
    log = TCallLog{};
    object->drawCount = 0;
    engine.modified = false;
    engine.ClearDirtyRect();
    layer->UpdateHistogram();
    if (keepCache) {
      FinishLayerEditKeepCache(event, *layer, object);
    } else {
      FinishLayerEdit(event, *layer, object);
    }
    const std::vector<std::string> expected = {"Invalidate 1 0 1", "ResizeThumbnail", "UpdateThumbnail"};
    EXPECT_EQ(log.calls, expected);
    // The sizes are asserted first, since the next checks index into the lists and would read past
    // the end after a missing call.
    ASSERT_EQ(log.modifiedAt.size(), expected.size());
    EXPECT_FALSE(log.modifiedAt[0]) << "the view is told first";
    EXPECT_FALSE(log.dirtyAt[2]) << "the engine is invalidated last";
    EXPECT_EQ(object->drawCount > 0, !keepCache) << "only FinishLayerEdit re-rasterises the objects";
    EXPECT_TRUE(layer->IsChanged());
    EXPECT_TRUE(engine.modified);
    EXPECT_EQ(engine.GetDirtyRect(), NRECT(0, 0, kW, kH));
  }
  log = TCallLog{};
  // Without an object there is no thumbnail to refresh, so the view's call is the only one left.
  FinishLayerEdit(event, *layer, nullptr);
  EXPECT_EQ(log.calls, std::vector<std::string>{"Invalidate 1 0 1"});
}

TEST_F(FinishTest, BeginLayerFilterRecordsByKindAndSelection) {
  struct Row {
    std::int8_t kind;
    bool selection;
    bool records;
    std::int8_t type;
    NRECT rect;
    const char* fault;
  };
  // Layers are 600 x 400 at offset (30, 20); the selection covers canvas
  // (10, 10) .. (139, 49), tile squares (0, 0, 256, 128).
  const std::vector<Row> rows = {
      {kLayerKind32, false, true, kUndoImage32, NRECT(0, 0, kW, kH), "32-bit: the whole layer"},
      {kLayerKind8, false, true, kUndoImage8, NRECT(0, 0, kW, kH), "8-bit: the whole layer"},
      {kLayerKind1, false, true, kUndoImage1, NRECT(0, 0, kW, kH), "1-bit: the whole layer"},
      {kLayerKind32, true, true, kUndoImage32, NRECT(-30, -20, 256, 128), "the selection's squares, moved"},
      {kLayerKind1, true, true, kUndoImage1, NRECT(-30, -20, 256, 128), "1-bit with a selection"},
      {kLayerKindVector, false, false, 0, NRECT(), "a vector layer records nothing"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    engine.Reset(kW, kH);
    // Each row gets its own empty history, so CanUndo tells whether this row recorded anything.
    CMangaUndo history;
    event.undo = &history;
    ASSERT_NE(AddLayer(row.kind, 30, 20), nullptr);
    if (row.selection) FillBox(Selection().mask, 10, 10, 140, 50, std::uint8_t{255});
    EXPECT_EQ(BeginLayerFilter(event, "Filter"), row.records);
    ASSERT_EQ(history.CanUndo(), row.records);
    if (!row.records) continue;
    const TUndoData* record = history.PeekUndo();
    EXPECT_EQ(record->type, row.type);
    EXPECT_EQ(record->rect, row.rect);
    EXPECT_EQ(record->label, "Filter");

    engine.modified = false;
    engine.ClearDirtyRect();
    EndLayerFilter(event);
    EXPECT_TRUE(engine.modified);
    // The recorded rect is in layer coordinates; adding the offset (30, 20) gives the canvas area
    // that must be dirty. For the selection rows that is (0, 0, 256, 128).
    EXPECT_TRUE(engine.GetDirtyRect().ContainsRect(NRECT(row.rect.x + 30, row.rect.y + 20, row.rect.width,
                                                         row.rect.height)));
    EXPECT_TRUE(log.calls.empty()) << "the filter command redraws the view, not the bracket";
  }
  // The event still points at the history of the last row, which no longer exists, so the
  // fixture's own one is put back.
  event.undo = &undo;
}

TEST_F(FinishTest, BeginLayerFilterWithoutLayerIsRefused) {
  engine.Reset(kW, kH);
  EXPECT_FALSE(BeginLayerFilter(event, "Filter"));
  EXPECT_FALSE(undo.CanUndo());
  EndLayerFilter(event);  // nothing to update, no crash
  EXPECT_TRUE(engine.GetDirtyRect().IsEmpty());
  // The event offers no other way to the engine than through its view, so without a view there is
  // nothing to filter and the call must return false.
  CRecordingEvent noView;
  noView.undo = &undo;
  EXPECT_FALSE(BeginLayerFilter(noView, "Filter"));
}

}  // namespace
}  // namespace tesk
