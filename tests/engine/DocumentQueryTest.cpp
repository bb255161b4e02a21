// Document queries and caches: cached composite pixels and rows, the preview
// scale ladder, the layers under a point, the layer questions and the memory figure.
#include "engine/CMangaEngine.h"

#include "image/CImage32.h"
#include "tests/engine/CompositeFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::AddBox;
using testing::AddTestLayer;

// Tests add layers to a 300 x 200 document, write their pixels or objects directly, and ask the
// engine a question. Composite tiles and rows are made on first request and then kept, so a later
// edit stays unseen until the cache is cleared or, for rows, the selection setting differs. The
// other questions read the layers as they stand at the time of the call. The system object is
// declared before the engine, which holds a pointer to it, so it is built first and destroyed
// last. Tests that need another canvas size call Reset again.
class DocumentQueryTest : public ::testing::Test {
protected:
  DocumentQueryTest() { engine.Reset(300, 200); }

  testing::CCompositeTestSystem system;
  CMangaEngine engine{nullptr, &system};
};

TEST_F(DocumentQueryTest, CachedPixelsCompositeATileOnce) {
  CMangaLayer* layer = AddTestLayer(engine, kLayerKind32, 300, 200);
  layer->pixels32.SetPixel(5, 5, 0xFF102030);
  // x 300 is the first column past the canvas. Both outside samples return 0 before a tile is
  // made, so stray points cost no memory.
  EXPECT_EQ(engine.GetCompositePixelCached(300, 0), 0u);
  EXPECT_EQ(engine.GetCompositePixelCached(-1, 0), 0u);
  EXPECT_EQ(engine.compositeCache.CountTiles(), 0) << "a sample outside the canvas made a tile";

  EXPECT_EQ(engine.GetCompositePixelCached(5, 5), 0xFF102030u);
  EXPECT_EQ(engine.GetCompositePixelCached(6, 6), 0u) << "background of the caches is transparent";
  // A change now is not seen in the tile already made: it was composited once.
  layer->pixels32.SetPixel(7, 7, 0xFF405060);
  EXPECT_EQ(engine.GetCompositePixelCached(7, 7), 0u) << "the tile was composited again";
  EXPECT_EQ(engine.compositeCache.CountTiles(), 1);
  // Another tile column composites the canvas columns of that tile.
  layer->pixels32.SetPixel(130, 5, 0xFF405060);
  // Tile column 1 starts at x 128 and has not been made yet, so this edit is seen at once while
  // the one at (7, 7) stays hidden.
  EXPECT_EQ(engine.GetCompositePixelCached(130, 5), 0xFF405060u);
  engine.ClearCompositeCache();
  EXPECT_EQ(engine.GetCompositePixelCached(7, 7), 0xFF405060u);
}

TEST_F(DocumentQueryTest, CachedRowsCompositeBandsOf64Rows) {
  // The row table follows the canvas height, which lets the loop below index all 150 rows.
  engine.Reset(40, 150);
  CMangaLayer* layer = AddTestLayer(engine, kLayerKind32, 40, 150);
  layer->pixels32.SetPixel(3, 130, 0xFFFFFFFF);
  layer->pixels32.SetPixel(3, 149, 0xFF000000);
  EXPECT_EQ(engine.GetCompositeRowCached(150, false), nullptr);
  EXPECT_EQ(engine.GetCompositeRowCached(-1, false), nullptr);
  // 130 / 64 = 2, so the band starts at row 128; it would run to 191 but stops at the last canvas
  // row, 149. The pointer is borrowed from compositeRows, so it must not be kept across a clear or
  // another composite.
  const std::uint32_t* row = engine.GetCompositeRowCached(130, false);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row[3], 0xFFFFFFFFu);
  for (int y = 0; y < 150; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(engine.compositeRows[static_cast<std::size_t>(y)] != nullptr, y >= 128)
        << "only the band 128 .. 149 is stored";
  }
  // Read straight from the table: the last row was filled along with row 130, without being asked
  // for.
  EXPECT_EQ(engine.compositeRows[149][3], 0xFF000000u);
  // Equal pointers, not just equal pixels, show that the row was not composited a second time.
  EXPECT_EQ(engine.GetCompositeRowCached(140, false), engine.compositeRows[140].get()) << "a stored row is returned";
}

TEST_F(DocumentQueryTest, SelectedRowsArePulledTowardMiddleGrey) {
  engine.Reset(40, 70);
  CMangaLayer* layer = AddTestLayer(engine, kLayerKind32, 40, 70);
  layer->pixels32.SetPixel(2, 1, 0xFFFFFFFF);
  layer->pixels32.SetPixel(3, 1, 0xFFFFFFFF);
  CMangaSelect* selection = engine.GetSelection();
  ASSERT_NE(selection, nullptr);
  selection->mask.SetPixel(2, 1, 255);
  const std::uint32_t* row = engine.GetCompositeRowCached(1, true);
  ASSERT_NE(row, nullptr);
  // All four bytes go from 0xFF to 0x80, alpha included.
  EXPECT_EQ(row[2], 0x80808080u) << "a fully selected opaque white pixel";
  EXPECT_EQ(row[3], 0xFFFFFFFFu) << "unselected pixels change";

  // A row keeps the setting it was made with: asked with the other one, it
  // is composited again (a wand that refers to the selection after a plain
  // fill would otherwise read the untinted rows).
  EXPECT_EQ(engine.HeldCompositeRow(1, false), nullptr) << "held tinted only";
  EXPECT_EQ(engine.GetCompositeRowCached(1, false)[2], 0xFFFFFFFFu) << "the plain composite again";
  EXPECT_EQ(engine.HeldCompositeRow(1, true), nullptr);
  EXPECT_EQ(engine.GetCompositeRowCached(1, true)[2], 0x80808080u) << "tinted again";
  EXPECT_EQ(engine.HeldCompositeRow(1, true), engine.compositeRows[1].get());

  CMangaEngine bare(nullptr, &system);
  // Sets the canvas without Reset, so the row table exists but there is no selection to tint with.
  bare.SetCanvasSize(10, 10);
  EXPECT_EQ(bare.GetCompositeRowCached(1, true), nullptr) << "no selection";
  EXPECT_EQ(bare.compositeRows[1], nullptr) << "nothing cached without a selection";
}

TEST_F(DocumentQueryTest, PreviewScaleIsTheSmallestPowerReachingTheWidth) {
  struct Row {
    int canvasWidth, w;
    double scale;
  };
  // At 1/16 a 4000 canvas gives 250, enough for 200, while 1/32 gives 125. Half of 100 is 50, just
  // short of 51, so the scale stays 1. For width 3, 100 / 32 = 3.125 is enough; for width 4 it is
  // not. The scale never goes above 1 or below 1/32 here, whatever width is asked for.
  const Row rows[] = {{4000, 200, 1.0 / 16}, {100, 51, 1.0}, {100, 400, 1.0}, {100, 3, 1.0 / 32},
                      {100, 4, 1.0 / 16}, {4000, 1, 1.0 / 32}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.canvasWidth << " wide, preview " << row.w);
    // Starts a new document for each row, so the vector layer has to be added again before the
    // preview size is set.
    engine.Reset(row.canvasWidth, 64);
    CMangaLayer* vector = AddTestLayer(engine, kLayerKindVector, 0, 0);
    engine.SetPreviewSize(row.w, 150);
    // Powers of two are exact in a double, so a plain equality test is sound.
    EXPECT_EQ(engine.previewScale, row.scale);
    EXPECT_EQ(engine.previewImage->GetWidth(), row.w);
    // The width is cut, not rounded: 100 / 16 = 6.25 gives 6.
    const int qw = static_cast<int>(row.canvasWidth * row.scale);
    EXPECT_EQ(engine.quarterImage->GetWidth(), qw < 1 ? 1 : qw);
    EXPECT_EQ(vector->vectorCache.GetWidth(), qw < 1 ? 1 : qw) << "vector cache not brought to the scale";
  }
}

TEST_F(DocumentQueryTest, LayersAtPointListHitsTopmostFirst) {
  CMangaLayer* l32 = AddTestLayer(engine, kLayerKind32, 50, 50, 10, 10);
  // With the offset of 10 this layer pixel is at canvas (20, 20). Its alpha is 1 of 255, which is
  // still enough for a hit.
  l32->pixels32.SetPixel(10, 10, 0x01000000);
  CMangaLayer* l8 = AddTestLayer(engine, kLayerKind8, 300, 200);
  l8->pixels8.SetPixel(20, 20, 1);
  CMangaLayer* l1 = AddTestLayer(engine, kLayerKind1, 300, 200);
  l1->pixels1.SetPixel(20, 20, true);
  // The entry already in the list must survive, which shows that hits are appended.
  std::vector<int> list{99};
  EXPECT_TRUE(engine.GetLayersAtPoint(20, 20, list));
  EXPECT_EQ(list, (std::vector<int>{99, 2, 1, 0})) << "appended, topmost first";

  l1->prop.visible = false;
  l8->prop.alpha = 0;
  list.clear();
  EXPECT_TRUE(engine.GetLayersAtPoint(20, 20, list));
  EXPECT_EQ(list, (std::vector<int>{0})) << "hidden and transparent layers hit";
  list.clear();
  EXPECT_FALSE(engine.GetLayersAtPoint(300, 20, list));
  // Canvas (21, 20) is inside the 32-bit layer but on an empty pixel, and the other two layers are
  // switched off.
  EXPECT_FALSE(engine.GetLayersAtPoint(21, 20, list));
  EXPECT_TRUE(list.empty());

  // Objects are drawn at canvas coordinates: a vector layer with an offset
  // (from a file) is hit where its objects are, not at x - ofsx.
  CMangaLayer* vector = AddTestLayer(engine, kLayerKindVector, 0, 0);
  vector->prop.ofsx = 100;
  AddBox(*vector, 150, 40, 160, 50, 0xFF000000);
  // This hidden box spans the canvas. If hidden objects were drawn, the miss expected at (55, 45)
  // would become a hit.
  AddBox(*vector, 0, 0, 300, 200, 0xFF000000, false);
  list.clear();
  EXPECT_TRUE(engine.GetLayersAtPoint(155, 45, list));
  EXPECT_EQ(list, (std::vector<int>{3}));
  list.clear();
  // Adding the offset would turn x 55 into 155 and land on the visible box.
  EXPECT_FALSE(engine.GetLayersAtPoint(55, 45, list)) << "read at the layer x, or drew a hidden object";
}

TEST_F(DocumentQueryTest, LayerQuestions) {
  CMangaLayer* hidden32 = AddTestLayer(engine, kLayerKind32, 10, 10);
  hidden32->prop.visible = false;
  EXPECT_FALSE(engine.HasColoredLayer()) << "32-bit layers never count";
  CMangaLayer* red1 = AddTestLayer(engine, kLayerKind1, 10, 10);
  red1->prop.color = 0xFFFF0000;
  red1->prop.visible = false;
  EXPECT_TRUE(engine.HasColoredLayer()) << "a hidden red 1-bit layer counts";
  // White does not count as a colour, so changing the colour alone turns the answer around.
  red1->prop.color = 0xFFFFFFFF;
  EXPECT_FALSE(engine.HasColoredLayer());

  EXPECT_FALSE(engine.HasHalftoneLayer());
  CMangaLayer* tone = AddTestLayer(engine, kLayerKind8, 10, 10);
  tone->SetHalftone(1, 60, true);
  EXPECT_TRUE(engine.HasHalftoneLayer());

  CMangaLayer* vector = AddTestLayer(engine, kLayerKindVector, 0, 0);
  EXPECT_EQ(engine.CountComicTemplates(), 0);
  AddBox(*vector, 0, 0, 1, 1, 0)->kind = kVectorKindComicTemplate;
  AddBox(*vector, 0, 0, 1, 1, 0, false)->kind = kVectorKindComicTemplate;
  testing::CBoxVector* text = AddBox(*vector, 0, 0, 1, 1, 0);
  text->kind = kVectorKindText;
  EXPECT_EQ(engine.CountComicTemplates(), 2) << "hidden templates count too";

  // The refresh is a separate step after the new resolution is set. The text is rendered once over
  // both calls, and the expected cell size comes from the same function for 60 lines at 1200 dpi.
  engine.SetDpi(1200);
  engine.RefreshResolutionDependents();
  EXPECT_EQ(text->textRenders, 1) << "text not rendered for the new resolution";
  EXPECT_EQ(tone->halftone.GetCellWidth(), CHalftoneData::CellSizeFor(60, 1200)) << "screen not rebuilt";
}

TEST_F(DocumentQueryTest, RequiredDepthLooksOnlyAtVisibleColour) {
  EXPECT_EQ(engine.GetRequiredDepth(), 8) << "an empty document is black and white";
  CMangaLayer* hidden32 = AddTestLayer(engine, kLayerKind32, 10, 10);
  hidden32->prop.visible = false;
  CMangaLayer* red1 = AddTestLayer(engine, kLayerKind1, 10, 10);
  red1->prop.color = 0xFFFF0000;
  red1->prop.visible = false;
  EXPECT_EQ(engine.GetRequiredDepth(), 8) << "hidden colour needs no colour";
  CMangaLayer* vector = AddTestLayer(engine, kLayerKindVector, 0, 0);
  // White objects need no colour, so this visible one leaves the depth at 8.
  AddBox(*vector, 0, 0, 1, 1, 0)->color = 0xFFFFFFFF;
  AddBox(*vector, 0, 0, 1, 1, 0, false)->color = 0xFF00FF00;
  EXPECT_EQ(engine.GetRequiredDepth(), 8) << "a hidden green object needs no colour";
  // The object's own colour is 0; its kind alone raises the depth to 32.
  AddBox(*vector, 0, 0, 1, 1, 0)->kind = kVectorKindImage;
  EXPECT_EQ(engine.GetRequiredDepth(), 32) << "a visible picture object needs colour";
  // From here on one source of colour at a time is visible, so each 32 can be traced to a single
  // layer. The last one has no pixels set: its kind is enough.
  vector->prop.visible = false;
  red1->prop.visible = true;
  EXPECT_EQ(engine.GetRequiredDepth(), 32) << "a visible red 1-bit layer needs colour";
  red1->prop.visible = false;
  hidden32->prop.visible = true;
  EXPECT_EQ(engine.GetRequiredDepth(), 32);
}

TEST_F(DocumentQueryTest, FontNamesOnceEachAndPendingCutsCleared) {
  CMangaLayer* lower = AddTestLayer(engine, kLayerKindVector, 0, 0);
  CMangaLayer* upper = AddTestLayer(engine, kLayerKindVector, 0, 0);
  const auto addText = [](CMangaLayer& layer, const char* font) {
    testing::CBoxVector* text = AddBox(layer, 0, 0, 1, 1, 0);
    text->kind = kVectorKindText;
    text->fontName = font;
    text->pendingCut = true;
    return text;
  };
  addText(*lower, "Mincho");
  addText(*upper, "Gothic");
  addText(*upper, "Mincho");
  // Not a text object: its font name must stay out of the list, yet its pending cut has to be
  // cleared like the others.
  testing::CBoxVector* box = AddBox(*upper, 0, 0, 1, 1, 0);
  box->fontName = "NotAText";
  box->pendingCut = true;
  std::vector<std::string> fonts{"Gothic"};
  engine.CollectFontNames(fonts);
  EXPECT_EQ(fonts, (std::vector<std::string>{"Gothic", "Mincho"}))
      << "names already listed are not repeated, and only text objects count";

  engine.ClearPendingCut();
  int pending = 0, objects = 0;
  for (const CMangaLayer* layer : {lower, upper}) {
    for (int k = 0; k < layer->GetObjectCount(); ++k, ++objects) pending += layer->GetObjectAt(k)->IsPendingCut();
  }
  // Guards the check below, which would also pass if the loop had visited no objects.
  ASSERT_EQ(objects, 4);
  EXPECT_EQ(pending, 0);
}

TEST_F(DocumentQueryTest, MemorySizeSumsTheDocumentsPixels) {
  // An empty document already takes some memory, so the later figures are compared as differences
  // from this one.
  const std::uint64_t empty = engine.GetMemorySize();
  CMangaLayer* layer = AddTestLayer(engine, kLayerKind32, 300, 200);
  layer->pixels32.SetPixel(0, 0, 1);
  engine.canvasWork.SetPixel(0, 0, 1);
  engine.canvasMaskA.SetPixel(0, 0, 1);
  engine.GetSelection()->mask.SetPixel(0, 0, 1);
  // Each SetPixel makes one 128 x 128 tile: 65536 bytes at four bytes a pixel, 16384 at one. The
  // terms are the layer, the work image, mask A and the selection mask.
  const std::uint64_t expected = layer->GetMemorySize() + 65536u + 16384u + 16384u;
  EXPECT_GE(layer->GetMemorySize(), 65536u);
  EXPECT_EQ(engine.GetMemorySize() - empty, expected);
  // Stores a row by hand; the table takes ownership of the array and frees it.
  engine.compositeRows[0].reset(new std::uint32_t[300]);
  EXPECT_EQ(engine.GetMemorySize() - empty, expected) << "rows are not counted";
}

}  // namespace
}  // namespace tesk
