// The layer: defaults, op mapping, edit and alignment queries, the move
// offset under Shift, histograms, memory figure, thumbnails and the copies.
#include "engine/CMangaLayer.h"

#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "platform/VirtualKeys.h"
#include "platform/testing/CManualClock.h"
#include "platform/testing/CRecordingUiServices.h"

#include "FakeVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::CFakeVector;
using testing::CFakeVectorFactory;

// Stands in for the system object and overrides only the thumbnail edge. The edge is a plain
// public field, so a test can change it between two calls on the same engine and see whether the
// layer asks again.
class CLayerTestSystem final : public CMangaSystemBase {
public:
  int GetLayerThumbSize() const override { return edge; }
  int edge = 50;
};

// The ASSERT inside leaves only this helper, not the calling test, so after a failed append the
// test runs on with fewer objects. The index that AppendObject reports is dropped; callers rely on
// append order instead, the first object being 0.
void Append(CMangaLayer& layer, std::uint8_t kind, bool visible, int tag = 0) {
  int index = 0;
  ASSERT_NE(layer.AppendObject(std::make_unique<CFakeVector>(kind, visible, tag), index), nullptr);
}

TEST(CMangaLayer, DefaultsOneRowPerField) {
  const CMangaLayer layer;
  struct Row {
    const char* field;
    bool ok;
  };
  // The conditions are evaluated while the table is built, and the loop below uses EXPECT, so one
  // run reports each wrong default by its label rather than stopping at the first.
  const std::vector<Row> rows = {
      {"kind 32-bit", layer.kind == kLayerKind32},
      {"owner null", layer.owner == nullptr},
      {"mode normal", layer.prop.mode == kLayerModeNormal},
      {"visible", layer.prop.visible},
      {"alpha 255", layer.prop.alpha == 255},
      {"colour opaque black", layer.prop.color == 0xFF000000u},
      {"not draft", !layer.prop.draft},
      {"not locked", !layer.prop.locked},
      {"not clipping", !layer.prop.clipping},
      {"not masking", !layer.prop.masking},
      {"masking type 0", layer.prop.maskingType == 0},
      {"alpha not protected", !layer.prop.protectAlpha},
      {"offset 0, 0", layer.prop.ofsx == 0 && layer.prop.ofsy == 0},
      {"no pending move", layer.prop.moveDX == 0.0 && layer.prop.moveDY == 0.0},
      {"no halftone", layer.prop.halftoneType == 0},
      {"halftone line 60", layer.prop.halftoneLine == 60},
      {"anti-aliasing each", layer.prop.aa == 0},
      {"empty name", layer.prop.name.empty()},
      {"id 0", layer.id == 0},
      {"group -1", layer.group == -1},
      {"a 32-bit layer is as large as its empty image", layer.GetWidth() == 0 && layer.GetHeight() == 0},
      {"thumbnails 1 x 1", layer.thumbnail32.GetWidth() == 1 && layer.thumbnail8.GetHeight() == 1},
      {"empty tiled images",
       layer.pixels32.GetWidth() == 0 && layer.pixels8.GetWidth() == 0 && layer.pixels1.GetWidth() == 0},
      {"no objects", layer.GetObjectCount() == 0},
      {"vectorCount 0", layer.vectorCount == 0},
      {"not changed", !layer.IsChanged() && layer.GetChangeTime() == 0},
      {"histograms 0", layer.histograms[0][0] == 0 && layer.histograms[3][255] == 0},
      {"mipmaps bound to the pixels",
       layer.mipmap32.GetSource() == &layer.pixels32 && layer.mipmap8.GetSource() == &layer.pixels8 &&
           layer.mipmap1.GetSource() == &layer.pixels1},
      {"object list scroll 0", layer.objectListScroll == 0},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) EXPECT_TRUE(row.ok) << row.field;

  // Width and height come from a different place per kind: a 32-bit layer reports its pixel image,
  // which starts at 0 x 0, while a vector layer has no pixels to measure and reports a stored
  // size.
  CMangaLayer vector;
  vector.kind = kLayerKindVector;
  EXPECT_EQ(vector.GetWidth(), 1) << "a vector layer's stored size starts at 1 x 1";
  EXPECT_EQ(vector.GetHeight(), 1);
}

TEST(CMangaLayer, BlendAndCompositeOpsPerMode) {
  struct Row {
    std::uint8_t mode;
    std::int8_t blend, composite;
  };
  // Modes 7 and 255 expect the same pair as mode 0, so a mode without operations of its own must
  // fall back to normal. Only modes 0, 7 and 255 have a blend op that differs from the composite
  // op.
  const std::vector<Row> rows = {
      {0, 12, 25}, {1, 13, 13}, {2, 14, 14}, {3, 23, 23}, {7, 12, 25}, {255, 12, 25},
  };
  ASSERT_FALSE(rows.empty());
  CMangaLayer layer;
  for (const Row& row : rows) {
    // The braces widen the mode to int; a std::uint8_t would be streamed as a character and make
    // the trace unreadable.
    SCOPED_TRACE(::testing::Message() << "mode " << int{row.mode});
    layer.prop.mode = row.mode;
    EXPECT_EQ(layer.GetBlendOp(), row.blend);
    EXPECT_EQ(layer.GetCompositeOp(), row.composite);
  }
}

TEST(CMangaLayer, IsTileAligned) {
  struct Row {
    int x, y;
    bool aligned;
  };
  // Aligned means that both offsets are multiples of the 128-pixel tile, negative ones included:
  // -256 and -384 are -2 and -3 tiles. -64 is half a tile, and the 0, -1 row shows that one
  // aligned axis is not enough.
  const std::vector<Row> rows = {
      {-128, 0, true}, {-256, -384, true}, {0, 0, true}, {-64, 0, false}, {0, -1, false}, {128, 0, true},
  };
  ASSERT_FALSE(rows.empty());
  CMangaLayer layer;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.x << ", " << row.y);
    layer.prop.ofsx = row.x;
    layer.prop.ofsy = row.y;
    EXPECT_EQ(layer.IsTileAligned(), row.aligned);
  }
}

TEST(CMangaLayer, MoveOffsetKeepsToOneAxisWhileShiftIsHeld) {
  platform::testing::CRecordingUiServices ui;  // installs itself
  struct Row {
    bool shift;
    double dx, dy, outX, outY;
    const char* fault;
  };
  // Shift compares magnitudes, not signed values: for 3, -4 the y move is larger, so x reads 0,
  // although 3 > -4. A tie has no smaller axis, so 3, -3 passes through unchanged.
  const std::vector<Row> rows = {
      {true, 3, -3, 3, -3, "equal magnitudes keep a diagonal move"},
      {true, 3, -4, 0, -4, "the smaller x must read 0 with Shift"},
      {true, -5, 4, -5, 0, "the smaller y must read 0 with Shift"},
      {false, 3, -4, 3, -4, "without Shift both are returned as stored"},
  };
  ASSERT_FALSE(rows.empty());
  CMangaLayer layer;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    ui.SetKeyDown(platform::vk::kShift, row.shift);
    layer.SetMoveOffset(row.dx, row.dy);
    EXPECT_EQ(layer.GetMoveDX(), row.outX);
    EXPECT_EQ(layer.GetMoveDY(), row.outY);
  }
  // Shift is released explicitly so that this part does not depend on which row ran last.
  // AddMoveOffset accumulates on the stored move: 1.5 + 0.5 = 2.0 and 2.0 - 3.0 = -1.0, values a
  // double holds exactly, so EXPECT_EQ is enough.
  ui.SetKeyDown(platform::vk::kShift, false);
  layer.SetMoveOffset(1.5, 2.0);
  layer.AddMoveOffset(0.5, -3.0);
  EXPECT_EQ(layer.GetMoveDX(), 2.0);
  EXPECT_EQ(layer.GetMoveDY(), -1.0);
}

TEST(CMangaLayer, CanEdit) {
  struct Row {
    const char* fault;
    std::int8_t kind;
    bool locked;
    std::uint8_t objectKind;  // 0: no object
    bool visible;
    bool selected;
    bool canEdit;
  };
  // Locking wins for raster and vector layers alike. An unlocked vector layer also needs one
  // object that is selected, visible and not of kind 30 at the same time; each of the last three
  // rows breaks just one of these conditions.
  const std::vector<Row> rows = {
      {"an unlocked raster layer is editable", kLayerKind8, false, 0, true, true, true},
      {"a locked raster layer is not", kLayerKind32, true, 0, true, true, false},
      {"a locked vector layer is not", kLayerKindVector, true, 2, true, true, false},
      {"a vector layer without objects is not", kLayerKindVector, false, 0, true, true, false},
      {"a vector layer with a selected visible object is", kLayerKindVector, false, 2, true, true, true},
      {"a hidden selected object does not count", kLayerKindVector, false, 2, false, true, false},
      {"a comic page template does not count", kLayerKindVector, false, 30, true, true, false},
      {"an unselected object does not count", kLayerKindVector, false, 2, true, false, false},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    CMangaLayer layer;
    layer.kind = row.kind;
    layer.prop.locked = row.locked;
    if (row.objectKind != 0) {
      Append(layer, row.objectKind, row.visible);
      // The template always lands at index 1 behind the row's object. In the unselected row it
      // takes the selection, so the layer does have a selected visible object, but one that must
      // not make it editable.
      Append(layer, 30, true);  // a template, selected below when the row's object is not
      layer.objects.Select(row.selected ? 0 : 1);
    }
    EXPECT_EQ(layer.CanEdit(), row.canEdit);
  }
}

TEST(CMangaLayer, FirstTileCentreScansRowsThenColumnsOfTheLayersDepth) {
  // A tile's centre is 128 * index + 64 on each axis, so tile (2, 1) gives 320, 192. The rows with
  // two tiles create the expected one last, so returning the first tile created would fail.
  const struct {
    std::int8_t kind;
    std::vector<std::pair<int, int>> tiles;  // created in this order
    int x, y;
  } rows[] = {
      {kLayerKind32, {{2, 1}}, 320, 192},
      {kLayerKind32, {{3, 0}, {0, 1}}, 448, 64},  // the upper row first, whatever its column
      {kLayerKind8, {{1, 2}, {0, 2}}, 64, 320},   // then the leftmost
      {kLayerKind1, {{4, 3}}, 576, 448},
      {kLayerKind32, {}, 0, 0},
      {kLayerKindVector, {}, 0, 0},
  };
  for (const auto& row : rows) {
    CMangaLayer layer;
    layer.kind = row.kind;
    // All three images get the same size, 6 x 4 tiles for 700 x 500, so that only the layer's kind
    // decides which one is scanned and tile (4, 3) still lies inside.
    ASSERT_TRUE(layer.pixels32.Resize(700, 500) && layer.pixels8.Resize(700, 500) && layer.pixels1.Resize(700, 500));
    // A tile in another depth's image is never looked at.
    if (row.kind != kLayerKind32) {
      // A decoy: scanning the 32-bit image by mistake would give 64, 64. That also differs from
      // the 0, 0 expected for the vector layer, which has no tiles of its own to find.
      ASSERT_NE(layer.pixels32.GetOrCreateTile(0, 0), nullptr);
    }
    for (const auto& [tx, ty] : row.tiles) {
      const bool made = row.kind == kLayerKind8   ? layer.pixels8.GetOrCreateTile(tx, ty) != nullptr
                        : row.kind == kLayerKind1 ? layer.pixels1.GetOrCreateTile(tx, ty) != nullptr
                                                  : layer.pixels32.GetOrCreateTile(tx, ty) != nullptr;
      ASSERT_TRUE(made);
    }
    // Starting at -1 shows that 0, 0 for a layer without tiles is written by the function and not
    // merely left over.
    int x = -1;
    int y = -1;
    GetFirstTileCentre(layer, x, y);
    EXPECT_EQ(x, row.x) << int(row.kind) << " " << row.tiles.size();
    EXPECT_EQ(y, row.y) << int(row.kind) << " " << row.tiles.size();
  }
}

TEST(CMangaLayer, HistogramOfAnAllZero8BitTile) {
  CMangaLayer layer;
  layer.kind = kLayerKind8;
  ASSERT_TRUE(layer.pixels8.Resize(300, 200));
  // Sets the flag first, so that the check below proves that UpdateHistogram clears it even when
  // there was nothing to count.
  layer.MarkChanged();
  layer.UpdateHistogram();
  EXPECT_EQ(layer.histograms[0][0], 0u) << "absent tiles add nothing";
  EXPECT_FALSE(layer.IsChanged());

  // On a 300 x 200 image tile (2, 1) covers only 44 x 72 canvas pixels, yet the count expected
  // below is the full 128 * 128 = 16384. Counting goes by allocated tile and does not clip to the
  // image.
  ASSERT_NE(layer.pixels8.GetOrCreateTile(2, 1), nullptr);  // a part tile at the edge
  layer.UpdateHistogram();
  EXPECT_EQ(layer.histograms[0][0], 16384u) << "every value of an allocated tile counts, zeros included";
  for (int v = 1; v < 256; ++v) ASSERT_EQ(layer.histograms[0][v], 0u) << v;
}

TEST(CMangaLayer, HistogramOf32BitPixels) {
  CMangaLayer layer;
  ASSERT_TRUE(layer.pixels32.Resize(256, 256));
  layer.pixels32.SetPixel(0, 0, 0x00FF8040);    // alpha 0: nothing, whatever the colour
  layer.pixels32.SetPixel(200, 200, 0x00102030);
  layer.UpdateHistogram();
  for (const auto& histogram : layer.histograms)
    for (int v = 0; v < 256; ++v) ASSERT_EQ(histogram[v], 0u) << "an alpha-0 pixel added at " << v;

  // Alpha 1 is the lowest that counts, and the pixel then adds a full 1 to each bin, not a share
  // by alpha. Histogram 0 collects all three channels together; 1, 2 and 3 hold red, green and
  // blue.
  layer.pixels32.SetPixel(1, 0, 0x01FF8040);  // R 255, G 128, B 64
  layer.UpdateHistogram();
  EXPECT_EQ(layer.histograms[0][255], 1u);
  EXPECT_EQ(layer.histograms[0][128], 1u);
  EXPECT_EQ(layer.histograms[0][64], 1u);
  EXPECT_EQ(layer.histograms[1][255], 1u);
  EXPECT_EQ(layer.histograms[2][128], 1u);
  EXPECT_EQ(layer.histograms[3][64], 1u);
  // The pixels around the one just set have alpha 0 and red 0, so counting them would show up in
  // this bin.
  EXPECT_EQ(layer.histograms[1][0], 0u) << "the alpha-0 pixels of the tile must stay out";
}

TEST(CMangaLayer, CountingHistogramsLeavesTheLayersOwn) {
  CMangaLayer layer;
  ASSERT_TRUE(layer.pixels32.Resize(256, 256));
  layer.pixels32.SetPixel(1, 0, 0x01FF8040);
  // Bin 3 is one that the pixel's values 255, 128 and 64 cannot touch. The 77 therefore tells the
  // kept counts from the returned ones, where the same bin must be 0.
  layer.histograms[0][3] = 77;
  layer.MarkChanged();
  const std::array<TLayerHistogram, 4> counted = layer.CountHistograms();
  EXPECT_EQ(counted[0][255], 1u);
  EXPECT_EQ(counted[3][64], 1u);
  EXPECT_EQ(counted[0][3], 0u);
  EXPECT_EQ(layer.histograms[0][3], 77u) << "the kept counts stay until UpdateHistogram";
  EXPECT_TRUE(layer.IsChanged());
}

TEST(CMangaLayer, HistogramsOf1BitAndVectorLayersStayZero) {
  for (std::int8_t kind : {kLayerKind1, kLayerKindVector}) {
    SCOPED_TRACE(int{kind});
    CMangaLayer layer;
    layer.kind = kind;
    ASSERT_TRUE(layer.pixels1.Resize(128, 128));
    layer.pixels1.SetPixel(5, 5, true);
    ASSERT_TRUE(layer.pixels8.Resize(128, 128));
    layer.pixels8.SetPixel(5, 5, 9);  // another kind's image is not counted
    // A leftover count, so that the zeros below prove the histograms are reset for these kinds
    // too, rather than skipped because there is nothing to count.
    layer.histograms[0][3] = 77;
    layer.MarkChanged();
    layer.UpdateHistogram();
    for (const auto& histogram : layer.histograms)
      for (int v = 0; v < 256; ++v) ASSERT_EQ(histogram[v], 0u) << v;
    EXPECT_FALSE(layer.IsChanged());
  }
}

TEST(CMangaLayer, MarkChangedStampsTheClock) {
  // The layer is handed no clock, so the manual one has to exist before MarkChanged reads the
  // time.
  platform::testing::CManualClock clock(5000);
  CMangaLayer layer;
  layer.MarkChanged();
  EXPECT_TRUE(layer.IsChanged());
  EXPECT_EQ(layer.GetChangeTime(), 5000u);
}

TEST(CMangaLayer, MemorySizeCountsTilesLevelsAndTheViewCache) {
  CMangaLayer layer;
  ASSERT_TRUE(layer.pixels1.Resize(256, 256));
  ASSERT_TRUE(layer.pixels8.Resize(256, 256));
  ASSERT_TRUE(layer.pixels32.Resize(256, 256));
  layer.pixels1.SetPixel(0, 0, true);
  layer.pixels8.SetPixel(0, 0, 1);
  // x = 200 falls into the second tile across, which makes two 8-bit tiles; a pixel below x = 128
  // would have reused the first.
  layer.pixels8.SetPixel(200, 0, 1);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) layer.pixels32.SetPixel(x, y, 0xFFFFFFFF);  // one opaque tile
  // The levels need their sizes before Build can fill them. Only the 32-bit mipmap is built, so
  // the other two add nothing to the sum.
  ASSERT_TRUE(layer.mipmap32.Resize());
  // The levels' 32-pixel tiles: 2 x 2 on level 1, one on each of the 6 others.
  ASSERT_TRUE(layer.mipmap32.Build());
  ASSERT_TRUE(layer.viewCache.Resize(10, 20));
  // One 1-bit tile is 128 * 128 / 8 = 2048 bytes, an 8-bit tile 16384 and a 32-bit tile 65536. A
  // level tile takes 32 * 32 * 4 = 4096, and the 10 x 20 view cache 4 bytes a pixel, or 800.
  // Together that is 142112.
  EXPECT_EQ(layer.GetMemorySize(), 2048u + 2u * 16384u + 65536u + (4u + 6u) * 4096u + 10u * 4u * 20u);
}

TEST(CMangaLayer, MemorySizeOfManyObjectsDoesNotWrap) {
  // Each object only points at this image, so it is declared before the layer and outlives it. The
  // figure still counts it once per object, which reaches a huge total without allocating it.
  CImageTile32 shared;
  ASSERT_TRUE(shared.Resize(128 * 10, 128 * 7));
  ASSERT_TRUE(shared.FillAll(0xFFFFFFFF));  // 70 tiles
  CMangaLayer layer;
  layer.kind = kLayerKindVector;
  for (int i = 0; i < kMaxLayerObjects; ++i) {
    auto object = std::make_unique<CFakeVector>(2, true);
    object->image32 = &shared;
    int index = 0;
    ASSERT_NE(layer.AppendObject(std::move(object), index), nullptr);
  }
  const std::uint64_t expected = std::uint64_t{kMaxLayerObjects} * 70u * 65536u + 4u;  // + the 1 x 1 view cache
  // Guards the test itself: at 70 * 65536 = 4587520 bytes an object, it takes 937 objects to pass
  // 4 GiB. With a lower kMaxLayerObjects the check below would pass even for a 32-bit sum.
  ASSERT_GT(expected, std::uint64_t{0xFFFFFFFF});
  EXPECT_EQ(layer.GetMemorySize(), expected) << "the figure must not wrap at 4 GiB";
}

TEST(CMangaLayer, ThumbnailSizeFitsTheAspect) {
  CLayerTestSystem system;
  CMangaEngine engine(nullptr, &system);
  struct Row {
    int w, h, tw, th;
  };
  // The longer side gets the edge and the other is scaled with it: 1000 x 800 gives 50 * 800 /
  // 1000 = 40. For 10000 x 10 the short side would come to 0.05 and is held at 1, so a thumbnail
  // never loses a dimension.
  const std::vector<Row> rows = {
      {1000, 800, 50, 40}, {800, 1000, 40, 50}, {600, 600, 50, 50}, {10000, 10, 50, 1},
  };
  ASSERT_FALSE(rows.empty());
  CMangaLayer layer;
  // The layer reaches the system object, and so the edge length, through its owner. The vector
  // kind lets SetSize set the proportions without any pixel image.
  layer.owner = &engine;
  layer.kind = kLayerKindVector;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.w << " x " << row.h);
    layer.SetSize(row.w, row.h);
    layer.ResizeThumbnail();
    EXPECT_EQ(layer.thumbnail32.GetWidth(), row.tw);
    EXPECT_EQ(layer.thumbnail32.GetHeight(), row.th);
    EXPECT_EQ(layer.thumbnail8.GetWidth(), row.tw);
    EXPECT_EQ(layer.thumbnail8.GetHeight(), row.th);
  }
  system.edge = 80;
  layer.SetSize(200, 100);
  layer.ResizeThumbnail();
  EXPECT_EQ(layer.thumbnail32.GetWidth(), 80) << "the edge comes from the system object";
  EXPECT_EQ(layer.thumbnail32.GetHeight(), 40);
}

TEST(CMangaLayer, CopyPropsReplacesTheObjectsAndKeepsTheirFlags) {
  CFakeVectorFactory factory;
  CMangaEngine engine(nullptr, nullptr);
  CMangaLayer source;
  source.kind = kLayerKindVector;
  source.SetSize(400, 300);
  source.prop.name = "src";
  source.prop.alpha = 100;
  source.id = 7;
  source.group = 2;
  Append(source, 2, true, 1);
  Append(source, 12, true, 2);
  Append(source, 21, false, 3);
  // A mixed pattern, selected, not selected, selected, so that a copy which sets or clears the
  // flags for all objects alike fails. Index 1 is cleared explicitly and does not depend on what
  // appending leaves.
  source.SetObjectSelected(0, true);
  source.SetObjectSelected(2, true);
  source.SetObjectSelected(1, false);

  CMangaLayer target;
  target.kind = kLayerKindVector;
  Append(target, 5, true, 99);
  ASSERT_TRUE(target.CopyProps(source, &engine));
  EXPECT_EQ(target.owner, &engine);
  EXPECT_EQ(target.GetName(), "src");
  EXPECT_EQ(target.prop.alpha, 100);
  EXPECT_EQ(target.id, 7);
  EXPECT_EQ(target.group, 2);
  EXPECT_EQ(target.GetWidth(), 400);
  ASSERT_EQ(target.GetObjectCount(), 3) << "the old object must be deleted before copying";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto* copy = dynamic_cast<const CFakeVector*>(target.GetObjectAt(i));
    ASSERT_NE(copy, nullptr);
    // The tags 1, 2, 3 were given in append order, so this checks the order of the copies as well
    // as their content. The pointer comparison below makes sure that the target has objects of its
    // own.
    EXPECT_EQ(copy->tag, i + 1);
    EXPECT_EQ(copy->engine, &engine);
    EXPECT_NE(target.GetObjectAt(i), source.GetObjectAt(i));
    EXPECT_EQ(target.IsObjectSelected(i), source.IsObjectSelected(i));
  }
}

TEST(CMangaLayer, CopyPropsWithoutAVectorFactoryRefuses) {
  // The factory is shared by the whole process, so the previous one is kept and put back at the
  // end; otherwise later tests would run without it.
  const TMangaVectorFactory previous = SetVectorFactory(nullptr);
  CMangaLayer source;
  source.kind = kLayerKindVector;
  Append(source, 2, true);
  CMangaLayer target;
  EXPECT_FALSE(target.CopyProps(source, nullptr));
  EXPECT_EQ(target.GetObjectCount(), 0);
  // A refused copy is not rolled back: the target started as a 32-bit layer and has already taken
  // the source's kind when the objects fail. Callers must check the result and not expect an
  // untouched target.
  EXPECT_EQ(target.kind, kLayerKindVector);
  SetVectorFactory(previous);
}

TEST(CMangaLayer, CopyFromCopiesPixelsAndLevels) {
  CMangaLayer source;
  ASSERT_TRUE(source.pixels32.Resize(300, 200));
  source.pixels32.SetPixel(5, 6, 0xFF102030);
  // The last pixel of the image, inside a part tile on both edges, so a copy that handles only
  // whole tiles would lose it.
  source.pixels32.SetPixel(299, 199, 0x7F7F7F7F);
  ASSERT_TRUE(source.mipmap32.Resize());
  ASSERT_TRUE(source.mipmap32.Build());
  CMangaLayer target;
  ASSERT_TRUE(target.CopyFrom(source, nullptr));
  ASSERT_EQ(target.pixels32.GetWidth(), 300);
  // Equal tile counts mean that absent tiles stay absent; comparing pixels alone would not notice
  // a copy that allocates empty ones.
  EXPECT_EQ(target.pixels32.CountTiles(), source.pixels32.CountTiles());
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) ASSERT_EQ(target.pixels32.GetPixel(x, y), source.pixels32.GetPixel(x, y));
  for (int k = 1; k <= CMangaMipmap32::kLevels; ++k) {
    SCOPED_TRACE(k);
    const CLevelTile32& a = *source.mipmap32.GetLevel(k);
    const CLevelTile32& b = *target.mipmap32.GetLevel(k);
    ASSERT_EQ(b.GetWidth(), a.GetWidth());
    EXPECT_EQ(b.CountTiles(), a.CountTiles());
    EXPECT_EQ(b.GetPixel(0, 0), a.GetPixel(0, 0));
  }
  // Only the first pixel, 0xFF102030, has a channel of 0x30; the other one has 0x7F throughout.
  // The source's histograms were never updated, so this 1 can only come from a recount.
  EXPECT_EQ(target.histograms[0][0x30], 1u) << "CopyFrom recounts the histograms";
}

TEST(CMangaLayer, HalftoneSettingsApplyToEightBitLayersOnly) {
  CMangaLayer gray;
  gray.kind = kLayerKind8;
  ASSERT_TRUE(gray.pixels8.Resize(300, 200));
  // Asks for 3 lines, below the minimum, and also relies on SetHalftone to size the 1-bit image,
  // which nothing here has resized.
  gray.SetHalftone(1, 3, true);
  EXPECT_EQ(gray.prop.halftoneLine, 5) << "lines below 5 become 5";
  EXPECT_EQ(gray.prop.halftoneType, 1);
  EXPECT_EQ(gray.pixels1.GetWidth(), 300) << "the display image follows the pixels";

  // A new layer is 32-bit, so the same call must leave the defaults of 60 lines and type 0, not
  // even storing the raised 5.
  CMangaLayer colour;
  colour.SetHalftone(1, 3, true);
  EXPECT_EQ(colour.prop.halftoneLine, 60);
  EXPECT_EQ(colour.prop.halftoneType, 0);
}

}  // namespace
}  // namespace tesk
