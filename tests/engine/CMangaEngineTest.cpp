// The document: defaults, resolution and canvas bounds, the first layer, the
// slot arrays and their flags, overlays, the dirty rectangle and the copies
// of the current layer and selection.
#include "engine/CMangaEngine.h"

#include "engine/EngineSeams.h"
#include "image/CImage32.h"
#include "platform/TextConvert.h"
#include "platform/testing/CManualClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {
namespace {

// The thumbnail limit of 50 given here is what the thumbnail sizes expected after Create are
// worked out from.
class CTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return 50; }
};

// Google Test builds a new fixture for each test, so every test begins with an engine that has no
// layers.
class EngineTest : public ::testing::Test {
protected:
  // Adds layers until n exist, each with its flag, like the layer stack does.
  void AddLayers(int n) {
    while (engine.GetLayerCount() < n) {
      int index = 0;
      CMangaLayer* layer = engine.AddLayerWithFlag(index);
      // The assertion returns from the helper when no layer comes back; without that the count
      // would stay below n and the loop would never end.
      ASSERT_NE(layer, nullptr);
      layer->owner = &engine;
    }
  }

  // Declared before the engine, which keeps a pointer to it, so that it is built first and
  // destroyed last.
  CTestSystem system;
  CMangaEngine engine{nullptr, &system};
};

// A new engine has a 10 x 10 canvas but neither layer nor selection, so the current layer is null
// until Create or an add has run.
TEST_F(EngineTest, NewEngineDefaults) {
  EXPECT_EQ(engine.GetName(), "Untitled");
  EXPECT_EQ(engine.GetWidth(), 10);
  EXPECT_EQ(engine.GetHeight(), 10);
  EXPECT_EQ(engine.GetDpi(), 600);
  EXPECT_FALSE(engine.modified);
  EXPECT_EQ(engine.GetLayerCount(), 0);
  EXPECT_EQ(engine.GetSelectionCount(), 0);
  EXPECT_EQ(engine.GetOverlayCount(), 0);
  EXPECT_EQ(engine.layerCounter, 0);
  EXPECT_TRUE(engine.GetDirtyRect().IsEmpty());
  EXPECT_EQ(engine.GetCurrentLayer(), nullptr);
  EXPECT_EQ(engine.GetSystem(), &system);
}

// Zero and negative values are replaced by the default of 600, while values above kMaxDpi are cut
// to kMaxDpi.
TEST_F(EngineTest, SetDpiKeepsTheResolutionInRange) {
  struct Row {
    int in;
    int out;
    const char* fault;
  };
  const std::vector<Row> rows = {
      {0, 600, "0 must give the default"},
      {-5, 600, "a negative resolution must give the default"},
      {72, 72, "a valid resolution must be stored as given"},
      {kMaxDpi, kMaxDpi, "the largest valid resolution must be stored"},
      {2147483647, kMaxDpi, "a crafted resolution must not reach the halftone cells unbounded"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    engine.SetDpi(row.in);
    EXPECT_EQ(engine.GetDpi(), row.out);
  }
}

// One engine goes through all the rows, so the buffers must shrink as well as grow: the first row
// leaves 32760 composite rows and the second needs just one. Each side of the quarter image is
// divided separately and raised to 1 when it reaches 0, as with 7 x 9, which gives 1 x 2.
TEST_F(EngineTest, ClampCanvasSizeAndSetCanvasSize) {
  struct Row {
    int w, h;
    int cw, ch;  // clamped
    int qw, qh;  // quarter image
    const char* fault;
  };
  const std::vector<Row> rows = {
      {0, 40000, 1, 32760, 1, 8190, "sides must be clamped into 1 .. 32760"},
      {32760, 1, 32760, 1, 8190, 1, "sides in range must stay"},
      {7, 9, 7, 9, 1, 2, "the quarter image is the size / 4, truncated"},
      {3, 3, 3, 3, 1, 1, "a 0 x 0 quarter image is raised to 1 x 1"},
      {-20, 100, 1, 100, 1, 25, "a negative side must become 1"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // ClampCanvasSize changes its arguments in place, so it gets copies.
    int w = row.w, h = row.h;
    CMangaCore::ClampCanvasSize(w, h);
    EXPECT_EQ(w, row.cw);
    EXPECT_EQ(h, row.ch);
    // The unclamped sizes go in here, which shows that SetCanvasSize does the clamping itself.
    engine.SetCanvasSize(row.w, row.h);
    EXPECT_EQ(engine.GetWidth(), row.cw);
    EXPECT_EQ(engine.GetHeight(), row.ch);
    EXPECT_EQ(engine.quarterImage->GetWidth(), row.qw);
    EXPECT_EQ(engine.quarterImage->GetHeight(), row.qh);
    // The row table has one entry for each canvas row and must follow the clamped height, not the
    // requested one.
    EXPECT_EQ(engine.compositeRowCount, row.ch);
    EXPECT_EQ(engine.compositeRows.size(), static_cast<std::size_t>(row.ch));
    EXPECT_EQ(engine.canvasWork.GetWidth(), row.cw);
    EXPECT_EQ(engine.selectionCopy.GetHeight(), row.ch);
  }
}

// Create leaves a document ready to draw on: a current, flagged layer owned by the engine and a
// selection mask of canvas size with no tiles in it. The thumbnail fits the longer side to 50, so
// 100 x 50 becomes 50 x 25.
TEST_F(EngineTest, CreateMakesOneNamedLayerAndOneEmptySelection) {
  ASSERT_TRUE(engine.Create(100, 50, 1));
  ASSERT_EQ(engine.GetLayerCount(), 1);
  const CMangaLayer* layer = engine.GetLayer(0);
  EXPECT_EQ(layer->kind, kLayerKind8);
  EXPECT_EQ(layer->GetName(), platform::Utf8ToSjis("レイヤー1"));
  EXPECT_EQ(layer->owner, &engine);
  EXPECT_EQ(engine.GetCurrentLayerIndex(), 0);
  EXPECT_TRUE(engine.IsLayerFlagged(0));
  EXPECT_EQ(layer->pixels8.GetWidth(), 100);
  EXPECT_EQ(layer->pixels8.GetHeight(), 50);
  EXPECT_EQ(layer->thumbnail8.GetWidth(), 50);
  EXPECT_EQ(layer->thumbnail8.GetHeight(), 25);
  EXPECT_EQ(engine.layerCounter, 1);

  ASSERT_EQ(engine.GetSelectionCount(), 1);
  const CMangaSelect* selection = engine.GetSelection();
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->owner, &engine);
  EXPECT_EQ(selection->mask.GetWidth(), 100);
  EXPECT_EQ(selection->mask.CountTiles(), 0);
  EXPECT_EQ(selection->shapeState, kSelectNone);

  // The second call has the same arguments, so a layer, selection or counter left over from the
  // first would show as a count of 2.
  ASSERT_TRUE(engine.Create(100, 50, 1));
  EXPECT_EQ(engine.GetLayerCount(), 1) << "a second Create must start over";
  EXPECT_EQ(engine.GetSelectionCount(), 1);
  EXPECT_EQ(engine.layerCounter, 1) << "the counter restarts at 0 before the layer is named";
  EXPECT_EQ(engine.GetLayer(0)->GetName(), platform::Utf8ToSjis("レイヤー1"));
}

// The kind argument runs from 0 to 3 for 1-bit, 8-bit, 32-bit and vector. Images that do not
// belong to the kind keep a width of 0, so code that needs the size of a layer has to ask the
// layer and not one of its pixel images.
TEST_F(EngineTest, CreateSizesThePixelImageOfTheKindOnly) {
  struct Row {
    int kind;
    int w32, w8, w1;
    const char* fault;
  };
  const std::vector<Row> rows = {
      {0, 0, 0, 300, "a 1-bit layer sizes its 1-bit image"},
      {1, 0, 300, 0, "an 8-bit layer sizes its 8-bit image"},
      {2, 300, 0, 0, "a 32-bit layer sizes its 32-bit image"},
      {3, 0, 0, 0, "a vector layer has no pixel image"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    ASSERT_TRUE(engine.Create(300, 200, row.kind));
    const CMangaLayer* layer = engine.GetLayer(0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->pixels32.GetWidth(), row.w32);
    EXPECT_EQ(layer->pixels8.GetWidth(), row.w8);
    EXPECT_EQ(layer->pixels1.GetWidth(), row.w1);
    EXPECT_EQ(layer->GetWidth(), 300) << "the layer size follows the canvas whatever the kind";
    EXPECT_EQ(layer->GetHeight(), 200);
  }
}

// The kind has to be checked before the old document is cleared or resized, otherwise the 40 x 30
// canvas and its layer would be lost on a refusal.
TEST_F(EngineTest, CreateRefusesAnUnknownKind) {
  ASSERT_TRUE(engine.Create(40, 30, 2));
  EXPECT_FALSE(engine.Create(100, 100, 7));
  EXPECT_EQ(engine.GetWidth(), 40) << "a refused Create must change nothing";
  EXPECT_EQ(engine.GetLayerCount(), 1);
}

// With four layers the valid indices are 0 to 3, so -3 ends at 0 and 1000 at 3.
TEST_F(EngineTest, SetActiveLayerClampsAndFlagsOnlyThatLayer) {
  ASSERT_TRUE(engine.Create(64, 64, 2));
  AddLayers(4);
  struct Row {
    int in;
    int current;
    const char* fault;
  };
  const std::vector<Row> rows = {
      {-3, 0, "below 0 must select the bottom layer"},
      {1000, 3, "beyond the top must select the top layer"},
      {2, 2, "an index in range is taken as given"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // Every flag is set first, so the check below proves that the call clears the other flags and
    // does not merely set its own.
    for (int i = 0; i < engine.GetLayerCount(); ++i) engine.SetLayerFlag(i, true);
    engine.SetActiveLayer(row.in);
    EXPECT_EQ(engine.GetCurrentLayerIndex(), row.current);
    for (int i = 0; i < engine.GetLayerCount(); ++i) EXPECT_EQ(engine.IsLayerFlagged(i), i == row.current) << i;
  }
}

// With no layers there is no valid index to clamp to, so both calls must return without touching a
// layer.
TEST_F(EngineTest, SetActiveLayerWithoutLayersDoesNothing) {
  engine.SetActiveLayer(0);
  engine.SetActiveLayer(-1);
  EXPECT_EQ(engine.GetCurrentLayer(), nullptr);
}

// When some layers are flagged but the current one is not, the current index moves to the highest
// flagged layer, here from 0 to 3 and past the flagged layer 1.
TEST_F(EngineTest, EnsureLayerFlagMovesToTheTopmostFlaggedLayer) {
  ASSERT_TRUE(engine.Create(64, 64, 2));
  AddLayers(4);
  engine.SelectLayerIndex(0);
  engine.ClearLayerFlags();
  engine.SetLayerFlag(1, true);
  engine.SetLayerFlag(3, true);
  engine.EnsureLayerFlag();
  EXPECT_EQ(engine.GetCurrentLayerIndex(), 3);

  // Layer 3 is still current from the step above, so it is the one that gets its flag back.
  engine.ClearLayerFlags();
  engine.EnsureLayerFlag();
  EXPECT_TRUE(engine.IsLayerFlagged(3)) << "with nothing flagged the current layer is flagged alone";
  EXPECT_FALSE(engine.IsLayerFlagged(1));
}

// Histograms are brought up to date when a changed layer stops being current. The layer has 128 x
// 128 = 16384 pixels, one of which is set to 7, leaving 16383 at 0.
TEST_F(EngineTest, SwitchingLayersRecountsTheHistogramsOfTheLayerLeft) {
  ASSERT_TRUE(engine.Create(128, 128, 1));
  AddLayers(2);
  engine.SetActiveLayer(0);
  CMangaLayer* first = engine.GetLayer(0);
  first->pixels8.SetPixel(3, 3, 7);
  // The pixel is written straight into the image, so the layer is marked by hand; the switch below
  // clears the mark along with the recount.
  first->MarkChanged();
  engine.SetActiveLayer(1);
  EXPECT_FALSE(first->IsChanged());
  EXPECT_EQ(first->histograms[0][7], 1u);
  EXPECT_EQ(first->histograms[0][0], 16383u);
}

// The engine keeps a second copy of the current layer's pixels, which changes only when it is
// synced, either whole or for a rectangle.
TEST_F(EngineTest, SyncLayerCopyFollowsTheCurrentLayer) {
  ASSERT_TRUE(engine.Create(300, 200, 2));
  CMangaLayer* layer = engine.GetCurrentLayer();
  layer->pixels32.SetPixel(10, 20, 0xFF112233);
  // This pixel lies in a different tile from the first, so the copy must hold exactly two tiles.
  layer->pixels32.SetPixel(250, 150, 0x80FFFFFF);
  engine.SyncLayerCopy();
  EXPECT_EQ(engine.layerCopy32.GetPixel(10, 20), 0xFF112233u);
  EXPECT_EQ(engine.layerCopy32.GetPixel(250, 150), 0x80FFFFFFu);
  EXPECT_EQ(engine.layerCopy32.CountTiles(), 2);
  EXPECT_EQ(engine.layerWork32.GetWidth(), 300);

  layer->pixels32.SetPixel(11, 20, 0xFF445566);
  // The pixel is erased in the layer but lies outside the rectangle synced next, so the copy must
  // still show its old value.
  layer->pixels32.SetPixel(250, 150, 0);
  engine.SyncLayerCopyRect(0, 0, 128, 128);
  EXPECT_EQ(engine.layerCopy32.GetPixel(11, 20), 0xFF445566u);
  EXPECT_EQ(engine.layerCopy32.GetPixel(250, 150), 0x80FFFFFFu) << "outside the rect the copy keeps its pixels";

  // The selection mask has a copy of its own with a separate sync call.
  engine.GetSelection()->mask.SetPixel(5, 5, 255);
  engine.SyncSelectionCopy();
  EXPECT_EQ(engine.selectionCopy.GetPixel(5, 5), 255);
}

// A document made from a plain image of each depth: one layer of that depth
// holding the image exactly (a transparent pixel's colour included, which a
// source-over blend would drop), tiles only where ink lies, its derived data,
// histograms and the engine's layer copy built.
TEST_F(EngineTest, NewFromPlainImageHoldsTheImageInItsFirstLayer) {
  // With tiles of 128 pixels the image spans three columns and two rows; column 2 begins at x =
  // 256, beyond the last ink at 255.
  constexpr int kW = 300, kH = 140;  // tile column 2 stays blank
  struct TInk {
    int x, y;
    std::uint32_t value;
  };
  // The points cover tiles (0, 0), (1, 1) and (1, 0), the first of them twice. The 8-bit image
  // takes the low byte of each value: 0x30, 0xFF, 0xFF and 1. The 1-bit image is set at each point
  // whatever the value. The second and fourth values have alpha 0 but a colour that must be kept.
  const std::vector<TInk> ink = {{0, 0, 0xFF102030u}, {5, 7, 0x00FF00FFu}, {130, 139, 0x80FFFFFFu}, {255, 60, 1u}};
  // The same engine takes all three images in turn, so each call also has to replace the document
  // left by the one before.
  for (const std::int8_t kind : {kLayerKind32, kLayerKind8, kLayerKind1}) {
    SCOPED_TRACE(::testing::Message() << "kind " << int{kind});
    CImage32 plain32(kW, kH);
    CImage8 plain8(kW, kH);
    CImage1 plain1;
    ASSERT_TRUE(plain1.Resize(kW, kH));
    plain32.Fill(0);
    plain8.Fill(0);
    for (const TInk& p : ink) {
      plain32.SetPixel(p.x, p.y, p.value);
      plain8.SetPixel(p.x, p.y, static_cast<std::uint8_t>(p.value));
      plain1.SetPixel(p.x, p.y, true);
    }
    switch (kind) {
      case kLayerKind32: ASSERT_TRUE(engine.NewFromPlainImage32(plain32)); break;
      case kLayerKind8: ASSERT_TRUE(engine.NewFromPlainImage8(plain8)); break;
      default: ASSERT_TRUE(engine.NewFromPlainImage1(plain1)); break;
    }
    ASSERT_EQ(engine.GetLayerCount(), 1);
    CMangaLayer* layer = engine.GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->kind, kind);
    EXPECT_EQ(engine.GetWidth(), kW);
    EXPECT_EQ(engine.GetHeight(), kH);
    EXPECT_EQ(layer->GetWidth(), kW);
    EXPECT_EQ(layer->GetHeight(), kH);
    // Differences are counted and checked once, so that a broken copy gives one failure and not up
    // to 42000.
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        switch (kind) {
          case kLayerKind32: wrong += layer->pixels32.GetPixel(x, y) != plain32.GetPixel(x, y); break;
          case kLayerKind8: wrong += layer->pixels8.GetPixel(x, y) != plain8.GetPixel(x, y); break;
          default: wrong += layer->pixels1.GetPixel(x, y) != plain1.GetPixel(x, y); break;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "the layer must hold the image pixel for pixel";
    const int tiles = kind == kLayerKind32 ? layer->pixels32.CountTiles()
                      : kind == kLayerKind8 ? layer->pixels8.CountTiles()
                                            : layer->pixels1.CountTiles();
    EXPECT_EQ(tiles, 3) << "tiles (0, 0), (1, 0) and (1, 1) hold ink, the rest none";
    const bool levelBuilt = kind == kLayerKind32 ? layer->mipmap32.GetLevel(1)->HasAnyTile()
                            : kind == kLayerKind8 ? layer->mipmap8.GetLevel(1)->HasAnyTile()
                                                  : layer->mipmap1.GetLevel(1)->HasAnyTile();
    EXPECT_TRUE(levelBuilt) << "the mipmap is built";
    if (kind == kLayerKind32) {
      EXPECT_EQ(engine.layerCopy32.GetPixel(5, 7), 0x00FF00FFu) << "the layer copy follows";
      // Of the two pixels with red 255, the one with alpha 0x80 is counted and the one with alpha
      // 0 is left out.
      EXPECT_EQ(layer->histograms[1][0xFF], 1u) << "red 255 once: the transparent pixel's red does not count";
    } else if (kind == kLayerKind8) {
      EXPECT_EQ(engine.layerCopy8.GetPixel(130, 139), 0xFF);
      EXPECT_EQ(layer->histograms[0][1], 1u) << "the value 1 counted";
    } else {
      EXPECT_TRUE(engine.layerCopy1.GetPixel(255, 60));
    }
    // The derived data is already built, so the new layer must not be left marked as changed.
    EXPECT_FALSE(layer->IsChanged());
  }
}

// A full list makes AddOverlay return null, and GetOverlay gives null for an index on either side
// of the range, so callers must check both results. Clearing empties even slot 0.
TEST_F(EngineTest, OverlaysStopAtEight) {
  for (int i = 0; i < kMaxOverlays; ++i) ASSERT_NE(engine.AddOverlay(), nullptr) << i;
  EXPECT_EQ(engine.AddOverlay(), nullptr);
  EXPECT_EQ(engine.GetOverlayCount(), 8);
  EXPECT_EQ(engine.GetOverlay(8), nullptr);
  EXPECT_EQ(engine.GetOverlay(-1), nullptr);
  EXPECT_NE(engine.GetOverlay(7), nullptr);
  engine.ClearOverlays();
  EXPECT_EQ(engine.GetOverlayCount(), 0);
  EXPECT_EQ(engine.GetOverlay(0), nullptr);
}

// Level 1 of the mipmap is half the size, 100 x 50 for this image, so (50, 25) is its middle; a
// single-colour image must keep that colour when reduced.
TEST_F(EngineTest, AnOverlayFromAnImageHoldsItsPixelsAndLevels) {
  CImage32 image(200, 100);
  image.Fill(0xFF00FF00);
  COverlayImage* overlay = engine.AddOverlayFromImage(image);
  ASSERT_NE(overlay, nullptr);
  overlay->SetPosition(30, 40);
  EXPECT_EQ(overlay->x, 30);
  EXPECT_EQ(overlay->image.GetWidth(), 200);
  EXPECT_EQ(overlay->image.GetPixel(199, 99), 0xFF00FF00u);
  ASSERT_NE(overlay->mipmap.GetLevel(1), nullptr);
  EXPECT_EQ(overlay->mipmap.GetLevel(1)->GetWidth(), 100);
  EXPECT_EQ(overlay->mipmap.GetLevel(1)->GetPixel(50, 25), 0xFF00FF00u);
}

// The dirty rectangle is the union of what was added, stored as left, top, width and height. The
// two small ones reach from (10, 20) to (110, 60), which gives 100 x 40.
TEST_F(EngineTest, InvalidateRectGrowsTheDirtyRect) {
  engine.SetCanvasSize(500, 400);
  // An empty rectangle at the origin must be skipped: joined in, it would pull the left and top
  // edges of the later union to 0.
  engine.InvalidateRect(0, 0, 0, 0);
  EXPECT_TRUE(engine.GetDirtyRect().IsEmpty()) << "an empty rect adds nothing";
  engine.InvalidateRect(10, 20, 5, 5);
  engine.InvalidateRect(100, 50, 10, 10);
  EXPECT_EQ(engine.GetDirtyRect(), NRECT(10, 20, 100, 40));
  engine.InvalidateAll();
  EXPECT_EQ(engine.GetDirtyRect(), NRECT(0, 0, 500, 400));
}

// Marking the document also marks the current layer and stamps it with the time of the manual
// clock, so the exact value 1234 can be expected. The first call is made with no layer to mark.
TEST_F(EngineTest, SetModifiedMarksTheCurrentLayer) {
  platform::testing::CManualClock clock(1234);
  engine.SetModified();
  EXPECT_TRUE(engine.modified) << "without layers only the flag is set";
  ASSERT_TRUE(engine.Create(10, 10, 2));
  engine.SetModified();
  EXPECT_TRUE(engine.GetCurrentLayer()->IsChanged());
  EXPECT_EQ(engine.GetCurrentLayer()->GetChangeTime(), 1234u);
}

// Assignment copies the settings and the number of layers and selections, but builds new objects
// owned by the target; a shared pointer or an owner still naming the source would tie the two
// documents together.
TEST_F(EngineTest, AssignmentMakesEmptyLayersAndSelectionsOfItsOwn) {
  CMangaEngine source(nullptr, &system);
  ASSERT_TRUE(source.Create(300, 200, 2));
  source.name = "doc";
  source.SetDpi(350);
  source.revision = 4;
  source.modified = true;
  int index = 0;
  source.AddLayerWithFlag(index);
  source.AddLayerWithFlag(index);
  // Set to 9 while there are three layers, so that a counter recomputed from the layer count would
  // be noticed.
  source.layerCounter = 9;
  // This gives the source layer a tile, so the zero tile count at the end shows that the pixels
  // were not copied.
  source.GetLayer(0)->pixels32.SetPixel(1, 1, 0xFFFFFFFF);

  engine = source;
  EXPECT_EQ(engine.GetName(), "doc");
  EXPECT_EQ(engine.GetDpi(), 350);
  EXPECT_EQ(engine.revision, 4);
  EXPECT_TRUE(engine.modified);
  EXPECT_EQ(engine.layerCounter, 9);
  EXPECT_EQ(engine.GetWidth(), 300);
  ASSERT_EQ(engine.GetLayerCount(), 3);
  EXPECT_EQ(engine.GetSelectionCount(), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(engine.GetLayer(i)->owner, &engine) << i;
    EXPECT_NE(engine.GetLayer(i), source.GetLayer(i));
  }
  EXPECT_EQ(engine.GetSelection()->owner, &engine);
  EXPECT_EQ(engine.GetLayer(0)->pixels32.CountTiles(), 0) << "pixels are left to the snapshot code";
}

// These checks only accept or refuse and change nothing, unlike SetDpi, which corrects its value.
// The limits themselves are valid and one step beyond is not; offsets may be negative down to
// -kMaxTiledSide.
TEST(EngineInputChecks, ValuesFromOutsideAreCheckedAgainstTheirBounds) {
  EXPECT_TRUE(IsValidDpi(600));
  EXPECT_FALSE(IsValidDpi(0));
  EXPECT_FALSE(IsValidDpi(kMaxDpi + 1));
  EXPECT_TRUE(IsValidHalftoneLine(3)) << "a ruling below 5 is raised, not refused";
  EXPECT_FALSE(IsValidHalftoneLine(-1));
  EXPECT_FALSE(IsValidHalftoneLine(kMaxHalftoneLine + 1));
  // 32828 is 32700 plus one tile of 128, so a stored layer may be wider than the canvas limit of
  // 32760 and must not be checked against it.
  EXPECT_TRUE(IsValidLayerSize(32828, 1)) << "the grid a 10-pixel move leaves on a 32700 canvas must read back";
  EXPECT_TRUE(IsValidLayerSize(kMaxTiledSide, 1));
  EXPECT_FALSE(IsValidLayerSize(0, 10));
  EXPECT_FALSE(IsValidLayerSize(10, kMaxTiledSide + 1));
  EXPECT_TRUE(IsValidLayerOffset(-kMaxTiledSide, kMaxTiledSide));
  EXPECT_FALSE(IsValidLayerOffset(-kMaxTiledSide - 1, 0));
  EXPECT_FALSE(IsValidLayerOffset(0, 2147483647));
}

}  // namespace
}  // namespace tesk
