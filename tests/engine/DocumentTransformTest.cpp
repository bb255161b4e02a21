// Document resize with an anchor, resample and quarter turns and mirrors:
// offsets and pixels against reference mappings, identities on every layer
// kind and the selection, and the mirrors of tiled and plain images.
#include "engine/CMangaEngine.h"

#include "engine/ImageFlip.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/engine/TransformFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

using testing::CanvasPixels;
using testing::CMovedVector;
using testing::TCanvasPixels;

// The fixture holds a 300 x 200 document. Neither side is a multiple of 128, so a mirror moves
// pixels to other positions inside their tiles instead of just swapping whole tiles.
class DocumentTransformTest : public ::testing::Test {
protected:
  DocumentTransformTest() { engine.Reset(300, 200); }

  // One layer of each kind with random content, a recording object on the
  // vector layer, and a random selection.
  void FillDocument() {
    // The seed is fixed and the draws are made in a fixed order, so the document is the same on
    // each run and a failure can be repeated.
    std::mt19937 rng(5);
    int index = -1;
    CMangaLayer* l32 = engine.AddLayer32(index);
    CMangaLayer* l8 = engine.AddLayer8(index);
    CMangaLayer* l1 = engine.AddLayer1(index);
    CMangaLayer* vector = engine.AddLayerVector(index);
    ASSERT_TRUE(l32 && l8 && l1 && vector);
    for (int i = 0; i < 300; ++i) {
      const int x = static_cast<int>(rng() % 300), y = static_cast<int>(rng() % 200);
      l32->pixels32.SetPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
      // The coordinates are swapped and wrapped to stay in range: y is below 200 and x % 200 fits
      // the height. Values start at 1, so each write leaves a nonzero pixel.
      l8->pixels8.SetPixel(y, x % 200, static_cast<std::uint8_t>(1 + rng() % 255));
      l1->pixels1.SetPixel(x, 199 - y, true);
      engine.GetSelection()->mask.SetPixel(299 - x, y, static_cast<std::uint8_t>(1 + rng() % 255));
    }
    int objectIndex = 0;
    // The layer takes ownership of the object; the pointer kept in the fixture only observes it. A
    // failed ASSERT here leaves FillDocument alone, not the test that called it.
    object = static_cast<CMovedVector*>(vector->AppendObject(std::make_unique<CMovedVector>(), objectIndex));
    ASSERT_NE(object, nullptr);
  }

  // Everything a turn may change: canvas size, each layer's grid, offsets and
  // canvas pixels, the selection mask's pixels.
  struct TDigest {
    int width = 0;
    int height = 0;
    std::vector<std::tuple<int, int, int, int, TCanvasPixels>> layers;
    TCanvasPixels selection;
    // The defaulted comparison covers each field, so a field added to the digest joins the
    // identity checks without further work.
    bool operator==(const TDigest&) const = default;
  };
  TDigest Digest() const {
    TDigest d{engine.GetWidth(), engine.GetHeight(), {}, {}};
    for (int i = 0; i < engine.GetLayerCount(); ++i) {
      const CMangaLayer& l = *engine.GetLayer(i);
      d.layers.emplace_back(l.GetWidth(), l.GetHeight(), l.prop.ofsx, l.prop.ofsy, CanvasPixels(l));
    }
    const CImageTile8& mask = engine.GetSelection()->mask;
    for (int y = 0; y < mask.GetHeight(); ++y) {
      for (int x = 0; x < mask.GetWidth(); ++x) {
        // Zero pixels are left out: a position missing from the map means unselected, and a mask
        // with empty tiles gives the same digest as one without them.
        if (mask.GetPixel(x, y) != 0) d.selection[{x, y}] = mask.GetPixel(x, y);
      }
    }
    return d;
  }

  // Declared before the engine, which is given its address. Members are destroyed in reverse
  // order, so the system outlives the engine.
  testing::CCompositeTestSystem system;
  CMangaEngine engine{nullptr, &system};
  // Null until FillDocument runs, and owned by the vector layer from then on.
  CMovedVector* object = nullptr;
};

TEST_F(DocumentTransformTest, ResizeOffsetFollowsTheAnchor) {
  struct Row {
    int w, h, nw, nh, anchor, x, y;
  };
  // Anchors run row by row: anchor % 3 picks left, middle or right, anchor / 3 picks top, middle
  // or bottom. The offset is where the new canvas starts in the old one, so growing from 300 to
  // 400 gives 150 - 200 = -50 in the middle and 300 - 400 = -100 at the right.
  const Row rows[] = {
      {300, 200, 400, 150, 0, 0, 0},     {300, 200, 400, 150, 1, -50, 0},  {300, 200, 400, 150, 2, -100, 0},
      {300, 200, 400, 150, 3, 0, 25},    {300, 200, 400, 150, 4, -50, 25}, {300, 200, 400, 150, 5, -100, 25},
      {300, 200, 400, 150, 6, 0, 50},    {300, 200, 400, 150, 7, -50, 50}, {300, 200, 400, 150, 8, -100, 50},
      {5, 5, 2, 2, 4, 1, 1},  // halves taken separately: 2 - 1, not (5 - 2) / 2
  };
  ASSERT_GT(std::size(rows), 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "anchor " << row.anchor << " of " << row.w);
    engine.Reset(row.w, row.h);
    // 99 is in no row's expected result, so an output left unwritten fails the check.
    int x = 99, y = 99;
    engine.GetResizeOffset(row.nw, row.nh, row.anchor, x, y);
    EXPECT_EQ(x, row.x);
    EXPECT_EQ(y, row.y);
  }
}

TEST_F(DocumentTransformTest, AnchoredResizeKeepsContentInPlace) {
  int index = -1;
  CMangaLayer* layer = engine.AddLayer32(index);
  ASSERT_NE(layer, nullptr);
  layer->pixels32.SetPixel(150, 100, 0xFFABCDEFu);
  engine.GetSelection()->mask.SetPixel(150, 100, 200);
  // Anchor 4 keeps the centre: 150 - 50 = 100 across and 100 - 30 = 70 down. The pixel at (150,
  // 100) must therefore turn up at (50, 30), in the layer and in the selection mask alike.
  ASSERT_TRUE(engine.ResizeCanvasAnchored(100, 60, 4, nullptr));  // offset (100, 70)
  EXPECT_EQ(engine.GetWidth(), 100);
  EXPECT_EQ(engine.GetHeight(), 60);
  EXPECT_EQ(layer->GetWidth(), 100);
  EXPECT_EQ(layer->pixels32.GetPixel(50, 30), 0xFFABCDEFu);
  EXPECT_EQ(engine.GetSelection()->mask.GetPixel(50, 30), 200);
  EXPECT_EQ(engine.transforming, 0);
}

// The ratio must come from the clamped canvas size: a request past the
// largest side would otherwise scale offsets and objects by the wrong factor.
TEST_F(DocumentTransformTest, ResampleRatioUsesTheClampedSize) {
  engine.Reset(1000, 100);
  int index = -1;
  CMangaLayer* layer = engine.AddLayer8(index);
  CMangaLayer* vector = engine.AddLayerVector(index);
  ASSERT_TRUE(layer && vector);
  layer->prop.ofsx = -128;
  int objectIndex = 0;
  auto* moved = static_cast<CMovedVector*>(vector->AppendObject(std::make_unique<CMovedVector>(), objectIndex));
  ASSERT_NE(moved, nullptr);
  // The requested width of 40000 is cut to the limit, so the horizontal ratio is 32.76. An
  // unclamped ratio of 40 would move the offset to -5120 instead of -4193. The height is within
  // the limit and gives 50 / 100 = 0.5.
  ASSERT_TRUE(engine.Resample(40000, 50, nullptr));
  EXPECT_EQ(engine.GetWidth(), kMaxCanvasSide);
  EXPECT_EQ(layer->GetWidth(), kMaxCanvasSide);
  EXPECT_EQ(layer->GetHeight(), 50);
  EXPECT_EQ(layer->prop.ofsx, -4193) << "-128 x 32.76, truncated";
  EXPECT_DOUBLE_EQ(moved->scaleX, 32.76);
  EXPECT_DOUBLE_EQ(moved->scaleY, 0.5);
  EXPECT_EQ(engine.GetSelection()->mask.GetWidth(), kMaxCanvasSide);
}

TEST_F(DocumentTransformTest, QuarterTurnPlacesTheLayer) {
  int index = -1;
  CMangaLayer* layer = engine.AddLayer32(index);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(layer->pixels32.Resize(100, 50));
  layer->prop.ofsx = 10;
  layer->prop.ofsy = 20;
  layer->pixels32.SetPixel(0, 0, 0xFF112233u);  // canvas (10, 20)
  ASSERT_TRUE(engine.RotateDocument(kRotateRight, nullptr));
  EXPECT_EQ(engine.GetWidth(), 200);
  EXPECT_EQ(engine.GetHeight(), 300);
  EXPECT_EQ(layer->GetWidth(), 50);
  EXPECT_EQ(layer->GetHeight(), 100);
  // The turned layer's left edge comes from its old bottom edge: 200 - (20 + 50) = 130. Its top
  // edge is the old left edge, 10.
  EXPECT_EQ(layer->prop.ofsx, 130);
  EXPECT_EQ(layer->prop.ofsy, 10);
  // Clockwise: canvas (x, y) goes to (H - 1 - y, x) = (179, 10).
  const TCanvasPixels want = {{{179, 10}, 0xFF112233u}};
  EXPECT_EQ(CanvasPixels(*layer), want);
  EXPECT_EQ(engine.transforming, 0);
}

// A layer whose grid reaches past the canvas limit (moved on a 32700
// canvas) turns and mirrors with the document like any other: canvas
// (x, y) goes to (H - 1 - y, x) on a right turn, to (W - 1 - x, y) on a mirror.
TEST_F(DocumentTransformTest, TurnsCarryAGridPastTheCanvasLimit) {
  constexpr int kW = 32700, kH = 64;
  struct Row {
    int mode;
    int wantW, wantH;
  };
  const Row rows[] = {{kRotateRight, kH, kW}, {kRotateMirror, kW, kH}};
  ASSERT_GT(std::size(rows), 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "mode " << row.mode);
    engine.Reset(kW, kH);
    int index = -1;
    CMangaLayer* layer = engine.AddLayer1(index);
    ASSERT_NE(layer, nullptr);
    layer->pixels1.SetPixel(3, 5, true);
    layer->pixels1.SetPixel(kW - 1, kH - 1, true);
    ASSERT_TRUE(layer->Translate(-10, 0));
    // Checks the precondition of the test: the move has to widen the grid beyond the limit, or the
    // turns below would only meet an ordinary layer.
    ASSERT_GT(layer->GetWidth(), kMaxCanvasSide);
    // The snapshot is taken after the move, so the expected map is built from the positions the
    // turn really starts with.
    const TCanvasPixels before = CanvasPixels(*layer);
    ASSERT_TRUE(engine.RotateDocument(row.mode, nullptr));
    EXPECT_EQ(engine.GetWidth(), row.wantW);
    EXPECT_EQ(engine.GetHeight(), row.wantH);
    TCanvasPixels want;
    for (const auto& [at, v] : before) {
      if (row.mode == kRotateRight) want[{kH - 1 - at.second, at.first}] = v;
      else want[{kW - 1 - at.first, at.second}] = v;
    }
    EXPECT_EQ(CanvasPixels(*layer), want);
  }
}

TEST_F(DocumentTransformTest, QuarterTurnsOfEightBitMatchTheIndexMapping) {
  std::mt19937 rng(8);
  int index = -1;
  CMangaLayer* layer = engine.AddLayer8(index);
  ASSERT_NE(layer, nullptr);
  std::vector<std::uint8_t> old(300 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      // About a third of the pixels are forced to 0, so empty and inked pixels are mixed within
      // each tile.
      old[y * 300 + x] = rng() % 3 == 0 ? 0 : static_cast<std::uint8_t>(rng());
      layer->pixels8.SetPixel(x, y, old[y * 300 + x]);
    }
  }
  ASSERT_TRUE(engine.RotateDocument(kRotateRight, nullptr));
  ASSERT_EQ(layer->GetWidth(), 200);
  int mismatches = 0;
  for (int y = 0; y < 200; ++y) {
    // Mismatches are counted and checked once, because a check per pixel could print up to 60000
    // failures.
    for (int x = 0; x < 300; ++x) mismatches += layer->pixels8.GetPixel(199 - y, x) != old[y * 300 + x];
  }
  EXPECT_EQ(mismatches, 0) << "right turn: (x, y) must go to (h - 1 - y, x)";

  // The layer is already turned right. The first left turn undoes that and the second is the turn
  // under test, so the result can be compared with the original array.
  ASSERT_TRUE(engine.RotateDocument(kRotateLeft, nullptr));
  ASSERT_TRUE(engine.RotateDocument(kRotateLeft, nullptr));
  ASSERT_EQ(layer->GetWidth(), 200);
  mismatches = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) mismatches += layer->pixels8.GetPixel(y, 299 - x) != old[y * 300 + x];
  }
  EXPECT_EQ(mismatches, 0) << "left turn: (x, y) must go to (y, w - 1 - x)";
}

TEST_F(DocumentTransformTest, TurnsComposeToIdentitiesOnEveryKind) {
  FillDocument();
  const TDigest start = Digest();
  ASSERT_FALSE(start.selection.empty());
  struct Row {
    const char* fault;
    std::vector<int> modes;
    const char* turns;
  };
  // The last field is the log expected from the recording object, one letter per turn in the order
  // made. It shows that each single turn reached the object, even where the turns cancel out.
  const std::vector<Row> rows = {
      {"two mirrors left to right", {kRotateMirror, kRotateMirror}, "MM"},
      {"two mirrors top to bottom", {kRotateUpsideDown, kRotateUpsideDown}, "UU"},
      {"right then left", {kRotateRight, kRotateLeft}, "RL"},
      {"four right turns", {kRotateRight, kRotateRight, kRotateRight, kRotateRight}, "RRRR"},
      {"two half turns", {kRotateHalf, kRotateHalf}, "HH"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // The log grows with each turn, so it is emptied for each row. The document itself is not
    // rebuilt: a row starts from what the row before left, which must equal the start.
    object->turns.clear();
    for (const int mode : row.modes) ASSERT_TRUE(engine.RotateDocument(mode, nullptr));
    EXPECT_EQ(Digest(), start);
    EXPECT_EQ(object->turns, row.turns);
    EXPECT_EQ(engine.GetLayer(3)->GetWidth(), 300) << "the vector layer's size must come back";
  }
}

TEST_F(DocumentTransformTest, HalfTurnEqualsMirrorThenFlip) {
  FillDocument();
  ASSERT_TRUE(engine.RotateDocument(kRotateHalf, nullptr));
  const TDigest half = Digest();
  // A second half turn brings back the starting document, so the mirror and the flip work on the
  // same content as the first half turn did.
  ASSERT_TRUE(engine.RotateDocument(kRotateHalf, nullptr));
  ASSERT_TRUE(engine.RotateDocument(kRotateMirror, nullptr));
  ASSERT_TRUE(engine.RotateDocument(kRotateUpsideDown, nullptr));
  EXPECT_EQ(Digest(), half);
}

TEST_F(DocumentTransformTest, MirrorOfAnEmptyTiledImageMakesNoTiles) {
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(300, 200));
  FlipHorizontalTile8(image, nullptr);
  FlipVerticalTile8(image, nullptr);
  EXPECT_FALSE(image.HasAnyTile());
  image.SetPixel(0, 0, 7);
  image.SetPixel(5, 5, 0);
  // Columns 0 to 127 land on 172 to 299, which spans two tile columns. Only the 7 at column 299 is
  // nonzero, so just the last tile may exist afterwards.
  FlipHorizontalTile8(image, nullptr);
  EXPECT_EQ(image.GetPixel(299, 0), 7);
  EXPECT_EQ(image.CountTiles(), 1) << "zeros of the copied tile must not allocate on the other side";
}

TEST_F(DocumentTransformTest, PlainMirrorsStayInsideTheRect) {
  CImage8 image;
  ASSERT_TRUE(image.Resize(4, 3));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) image.SetPixel(x, y, static_cast<std::uint8_t>(y * 4 + x));
  }
  // The arguments are x, y, width and height. Row 0 goes from 0 1 2 3 to 0 3 2 1, and row 2 from 8
  // 9 10 11 to 8 11 10 9.
  FlipHorizontalImage8Rect(image, 1, 0, 3, 3, nullptr);
  EXPECT_EQ(image.GetPixel(0, 0), 0) << "columns left of the rect must stay";
  EXPECT_EQ(image.GetPixel(1, 0), 3);
  EXPECT_EQ(image.GetPixel(3, 0), 1);
  FlipVerticalImage8(image, nullptr);
  EXPECT_EQ(image.GetPixel(0, 0), 8);
  EXPECT_EQ(image.GetPixel(0, 2), 0);
  // The flip has brought 8 11 10 9 to the top. After clipping, the rect is the whole image, so the
  // 8 moves from column 0 to column 3.
  FlipHorizontalImage8Rect(image, -10, -10, 100, 100, nullptr);  // clipped to the image
  EXPECT_EQ(image.GetPixel(3, 0), 8);
}

}  // namespace
}  // namespace tesk
