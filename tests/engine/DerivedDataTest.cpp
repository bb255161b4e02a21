// Derived data of layers, selections and new documents: thumbnails and the
// level they draw from, the vector raster cache and strip rasterisation,
// selection rescaling and re-framing, documents made from images.
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/EngineSeams.h"
#include "platform/testing/CRecordingUiServices.h"

#include "FakeVector.h"

#include <gtest/gtest.h>

#include <memory>

namespace tesk {
namespace {

using testing::CFakeVector;

// Each test builds a small source (tiles, mask pixels or a fake object that paints a rectangle),
// runs one engine call, then reads the derived image back. Derived images are sized before they
// are drawn: first the source, then its mipmap, then the thumbnail. Many tests first leave the
// derived data stale or empty, so that a right value can come from nowhere but the call under
// test. AddPainter gives the object to the layer and returns a plain pointer for counting draws;
// the layer keeps ownership.
CFakeVector* AddPainter(CMangaLayer& layer, std::uint32_t paint, NRECT rect, bool visible = true) {
  auto object = std::make_unique<CFakeVector>(2, visible);
  object->paint = paint;
  object->paintRect = rect;
  int index = 0;
  return static_cast<CFakeVector*>(layer.AppendObject(std::move(object), index));
}

// Creates the tiles that are missing, so the fill also covers the parts of edge tiles that lie
// beyond the image size.
void FillAllTiles(CImageTile32& image, std::uint32_t v) {
  for (int ty = 0; ty < image.GetTilesDown(); ++ty)
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) image.GetOrCreateTile(tx, ty)->Fill(v);
}

TEST(LayerThumbnail, SizeKeepsTheAspectInsideTheEdge) {
  struct Row {
    int w, h, tw, th;
  };
  // The longer side becomes 50 and the other follows: 800 * 50 / 1000 = 40. For 10000 x 10 the
  // short side would be 0.05, so it is held at 1 to keep the thumbnail drawable.
  const Row rows[] = {{1000, 800, 50, 40}, {800, 1000, 40, 50}, {600, 600, 50, 50}, {10000, 10, 50, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h));
    CMangaLayer layer;
    layer.kind = kLayerKindVector;
    layer.SetSize(row.w, row.h);
    layer.ResizeThumbnail();
    EXPECT_EQ(layer.thumbnail32.GetWidth(), row.tw);
    EXPECT_EQ(layer.thumbnail32.GetHeight(), row.th);
    EXPECT_EQ(layer.thumbnail8.GetWidth(), row.tw);
    EXPECT_EQ(layer.thumbnail8.GetHeight(), row.th);
  }
}

TEST(LayerThumbnail, LargeLayersDrawFromTheQuarterLevel) {
  // The levels are left unbuilt (empty): a thumbnail drawn from the quarter
  // level stays empty, one drawn from the pixels does not.
  struct Row {
    int width;
    bool fromLevel;
  };
  // A quarter of 800 is 200, still wider than a 50 pixel thumbnail; a quarter of 150 is about 37,
  // too few pixels to draw it from.
  const Row rows[] = {{800, true}, {150, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.width);
    CMangaLayer layer;
    ASSERT_TRUE(layer.pixels32.Resize(row.width, 100));
    layer.mipmap32.Resize();
    FillAllTiles(layer.pixels32, 0xFFFFFFFFu);
    layer.ResizeThumbnail();
    layer.ClearThumbnail();
    layer.UpdateThumbnail();
    EXPECT_EQ(layer.thumbnail32.IsTransparent(), row.fromLevel);
    // The levels have to be rebuilt before the thumbnail here. In the other order the 800 wide row
    // would draw from the empty level again.
    layer.RefreshAll();
    EXPECT_EQ(layer.thumbnail32.GetPixel(0, 0), 0xFFFFFFFFu) << "after RefreshAll the level holds the pixels";
  }
}

TEST(LayerThumbnail, OneBitLayersDrawCoverageIntoThumbnail8) {
  CMangaLayer layer;
  layer.kind = kLayerKind1;
  ASSERT_TRUE(layer.pixels1.Resize(100, 100));
  layer.mipmap1.Resize();
  // Even columns are set. One thumbnail pixel stands for 2 x 2 layer pixels, two of them set, so
  // its value is 2 * 255 / 4 = 127, rounded down.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; x += 2) layer.pixels1.SetPixel(x, y, true);
  layer.ResizeThumbnail();
  layer.ClearThumbnail();
  layer.UpdateRect(0, 0, 100, 100);
  EXPECT_EQ(layer.thumbnail8.GetPixel(10, 10), 127) << "half the pixels set, averaged from the pixels";
  EXPECT_TRUE(layer.thumbnail32.IsTransparent());
  layer.ClearDerived();
  EXPECT_EQ(layer.thumbnail8.GetPixel(10, 10), 0);
  EXPECT_EQ(layer.mipmap1.GetLevel(1)->CountTiles(), 0);
}

// The engine owns the layer; the fixture just borrows the pointer. A failed assertion in SetUp
// keeps the test body from running with a null layer.
class VectorLayer : public ::testing::Test {
protected:
  void SetUp() override {
    engine.Create(512, 512, kLayerKindVector);
    layer = engine.GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    // 128 for a 512 canvas is a quarter scale: canvas x 256 falls on cache x 64.
    ASSERT_TRUE(layer->vectorCache.Resize(128, 128));
    layer->ResizeThumbnail();
  }
  platform::testing::CRecordingUiServices ui;
  CMangaEngine engine{nullptr, nullptr};
  CMangaLayer* layer = nullptr;
};

TEST_F(VectorLayer, HiddenObjectsLeaveCacheAndThumbnailEmpty) {
  CFakeVector* hidden = AddPainter(*layer, 0xFF00FF00u, NRECT(0, 0, 512, 512), false);
  // Leftover pixels, so that the zero read below shows that the thumbnail was emptied although
  // nothing was drawn.
  layer->thumbnail32.Fill(0x12345678u);
  layer->RasterizeVectors();
  EXPECT_EQ(hidden->drawCount, 0);
  EXPECT_TRUE(layer->vectorCache.IsTransparent());
  EXPECT_EQ(layer->thumbnail32.GetPixel(0, 0), 0u);

  // The left half of the canvas covers cache columns 0 to 63, so x 10 is painted and x 70 is not.
  AddPainter(*layer, 0xFF00FF00u, NRECT(0, 0, 256, 512));
  layer->RasterizeVectors();
  EXPECT_EQ(layer->vectorCache.GetPixel(10, 10), 0xFF00FF00u) << "drawn at the cache's scale";
  EXPECT_EQ(layer->vectorCache.GetPixel(70, 10), 0u);
  layer->thumbnail32.Fill(0);
  layer->DrawThumbnailRect(layer->thumbnail32, layer->thumbnail8, 0, 0, 512, 512);
  EXPECT_TRUE(layer->thumbnail32.IsTransparent()) << "the rectangle form does nothing on a vector layer";
  layer->UpdateThumbnail();
  EXPECT_EQ(layer->thumbnail32.GetPixel(5, 5), 0xFF00FF00u);
}

TEST_F(VectorLayer, StripsReplaceTheTargetRows) {
  // The rectangle is left, top, width, height: it fills rows 250 to 269, and row 270 is the first
  // one left empty.
  CFakeVector* object = AddPainter(*layer, 0xFF0000FFu, NRECT(10, 250, 20, 20));  // across strips 0 and 1
  CImageTile32 target;
  ASSERT_TRUE(target.Resize(512, 512));
  FillAllTiles(target, 0xFFFF0000u);  // old pixels: a bitwise OR would keep them
  ASSERT_TRUE(layer->RasterizeToImage32(target, nullptr));
  // The object is drawn once for each strip, even for the strip at row 512 that it does not touch.
  EXPECT_EQ(object->drawCount, 3) << "a 512-row canvas takes strips at rows 0, 256 and 512";
  EXPECT_EQ(target.GetPixel(15, 255), 0xFF0000FFu);
  EXPECT_EQ(target.GetPixel(15, 260), 0xFF0000FFu);
  EXPECT_EQ(target.GetPixel(15, 270), 0u);
  EXPECT_EQ(target.GetPixel(400, 400), 0u);
  // Tiles are 128 pixels square. Rows 250 to 255 lie in tile row 1 and 256 to 269 in tile row 2,
  // both in column 0; the other 14 of the 16 filled tiles must go.
  EXPECT_EQ(target.CountTiles(), 2) << "tiles left empty are freed";
}

TEST_F(VectorLayer, LeavingAChangedVectorLayerRedrawsItsCache) {
  int index = 0;
  CMangaLayer* upper = engine.AddLayerWithFlag(index);
  ASSERT_NE(upper, nullptr);
  upper->owner = &engine;
  // The vector layer must be the active one first, since the redraw under test happens on the way
  // out of it.
  engine.SetActiveLayer(0);
  AddPainter(*layer, 0xFF00FF00u, NRECT(0, 0, 512, 512));
  EXPECT_TRUE(layer->vectorCache.IsTransparent());
  // Adding the object left the cache untouched. The changed flag is set by hand before the switch,
  // and the redraw clears it.
  layer->MarkChanged();
  engine.SetActiveLayer(1);
  EXPECT_EQ(layer->vectorCache.GetPixel(3, 3), 0xFF00FF00u);
  EXPECT_FALSE(layer->IsChanged());
}

TEST(NewFromImage, TheFirstLayerHoldsTheImageWithItsDerivedData) {
  platform::testing::CRecordingUiServices ui;
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(600, 300));
  // One full tile of 128 x 128 is set, which gives the histogram count below. Thumbnail pixel (1,
  // 1) stands for image pixels 12 to 23 each way, well inside that tile.
  image.GetOrCreateTile(0, 0)->Fill(255);
  CMangaEngine engine(nullptr, nullptr);
  ASSERT_TRUE(engine.NewFromImage8(image));
  ASSERT_EQ(engine.GetLayerCount(), 1);
  const CMangaLayer& layer = *engine.GetLayer(0);
  EXPECT_EQ(layer.kind, kLayerKind8);
  EXPECT_EQ(engine.GetWidth(), 600);
  EXPECT_EQ(layer.pixels8.GetPixel(5, 5), 255);
  EXPECT_EQ(layer.mipmap8.GetLevel(1)->GetPixel(5, 5), 255);
  EXPECT_EQ(layer.thumbnail8.GetWidth(), 50);
  EXPECT_EQ(layer.thumbnail8.GetHeight(), 25);
  EXPECT_EQ(layer.thumbnail8.GetPixel(1, 1), 255);
  EXPECT_EQ(layer.histograms[0][255], 128u * 128u);
  EXPECT_EQ(engine.layerCopy8.GetPixel(5, 5), 255) << "the layer copy follows";

  CImageTile32 colour;
  ASSERT_TRUE(colour.Resize(40, 40));
  colour.SetPixel(3, 3, 0xFF102030u);
  // The same engine takes a new document, so the layer is fetched again; the reference taken above
  // must not be used past this point.
  ASSERT_TRUE(engine.NewFromImage32(colour));
  EXPECT_EQ(engine.GetLayer(0)->pixels32.GetPixel(3, 3), 0xFF102030u);
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(40, 40));
  bits.SetPixel(3, 3, true);
  ASSERT_TRUE(engine.NewFromImage1(bits));
  EXPECT_TRUE(engine.GetLayer(0)->pixels1.GetPixel(3, 3));
}

class SelectionRescale : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(selection.mask.Resize(400, 300));
    selection.mipmap.Resize();
    selection.ResizeThumbnail();
  }
  // Writes the mask alone. Levels, thumbnail and outline stay stale until the call under test
  // brings them up to date.
  void Select(int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) selection.mask.SetPixel(x, y, 255);
  }
  CMangaSelect selection;
};

TEST_F(SelectionRescale, ScaleFollowsTheNewSize) {
  selection.Scale(800, 600, nullptr);
  EXPECT_EQ(selection.mask.GetWidth(), 800);
  EXPECT_FALSE(selection.mask.HasAnyTile()) << "an empty mask stays empty";
  EXPECT_TRUE(selection.ants.segments.empty());

  // Covers x 10 to 59 and y 10 to 49 of an 800 x 600 mask. Doubled, that is x 20 to 119 and y 20
  // to 99, so (115, 95) is near the far corner and (130, 50) is past the right edge.
  Select(10, 10, 50, 40);
  selection.Scale(1600, 1200, nullptr);
  EXPECT_EQ(selection.mask.GetPixel(25, 25), 255);
  EXPECT_EQ(selection.mask.GetPixel(115, 95), 255);
  EXPECT_EQ(selection.mask.GetPixel(130, 50), 0);
  EXPECT_EQ(selection.mipmap.GetLevel(1)->GetWidth(), 800);
  EXPECT_EQ(selection.mipmap.GetLevel(1)->GetPixel(20, 20), 255);
  EXPECT_FALSE(selection.ants.segments.empty());
  EXPECT_EQ(selection.ants.maskWidth, 1600);
}

TEST_F(SelectionRescale, ResizeCanvasMovesOrDropsTheMask) {
  Select(0, 0, 20, 20);
  // The first two arguments are where the new canvas starts in old coordinates. A start of -100
  // moves old x 5 to 105, and level 1 shows it at half scale, around x 55.
  selection.ResizeCanvas(-100, 0, 500, 300);
  EXPECT_EQ(selection.mask.GetWidth(), 500);
  EXPECT_EQ(selection.mask.GetPixel(105, 5), 255);
  EXPECT_EQ(selection.mask.GetPixel(5, 5), 0);
  EXPECT_EQ(selection.mipmap.GetLevel(1)->GetPixel(55, 2), 255);

  // The mask now lies at x 100 to 119, while the new canvas takes x 200 to 299.
  selection.ResizeCanvas(200, 0, 100, 100);  // the selection lies outside
  EXPECT_FALSE(selection.mask.HasAnyTile());
  EXPECT_TRUE(selection.ants.segments.empty());
}

TEST_F(SelectionRescale, RefreshNewRectEmptiesEverythingElse) {
  Select(300, 200, 50, 50);
  // Puts the old square into the levels and the thumbnail. Clearing the mask afterwards leaves
  // them stale, and the refresh is told nothing but the new rectangle.
  selection.RebuildPreviews();
  selection.mask.Clear();
  Select(0, 0, 30, 30);
  selection.RefreshNewRect(0, 0, 30, 30);
  for (int k = 1; k <= CMangaMipmap8::kLevels; ++k) {
    SCOPED_TRACE(k);
    // On level 1 the old square starts at x 150, in tile column 1, so a count of one shows that
    // its tile was dropped.
    EXPECT_EQ(selection.mipmap.GetLevel(k)->CountTiles(), 1);
    EXPECT_NE(selection.mipmap.GetLevel(k)->GetPixel(0, 0), 0);
  }
  EXPECT_NE(selection.thumbnail.GetPixel(0, 0), 0);
  EXPECT_EQ(selection.thumbnail.GetPixel(40, 30), 0);
}

}  // namespace
}  // namespace tesk
