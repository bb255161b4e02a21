// Layer moves on the tile grid, scaling and re-framing: exact grid and offset
// figures, canvas positions kept under random shifts, grids past the canvas
// limit, far shifts and turns refused.
#include "engine/CMangaLayer.h"

#include "engine/CMangaEngine.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/engine/TransformFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <utility>

namespace tesk {
namespace {

using testing::CanvasPixels;
using testing::CMovedVector;
using testing::TCanvasPixels;

// Drives one layer at a time through moves, scaling, re-framing, depth reduction and turns, and
// compares the result with hand-worked figures or with a transformed copy of the earlier pixels. A
// layer's pixels sit in a grid whose column 0 lies at canvas column prop.ofsx, so a canvas
// position is offset plus grid position. Most checks therefore read CanvasPixels, a map from
// canvas position to value, which stays comparable when grid and offset change together. The
// layers come from an engine reset to a 1000 x 800 canvas, and some tests reset it again before
// adding layers, because the canvas size sets the expected grid.
class LayerTransformTest : public ::testing::Test {
protected:
  LayerTransformTest() { engine.Reset(1000, 800); }

  // A kind other than the three pixel kinds falls through to a vector layer. The null check is an
  // EXPECT because gtest's ASSERT macros return void and cannot be used in a function that returns
  // a reference.
  CMangaLayer& Add(std::int8_t kind) {
    int index = -1;
    CMangaLayer* layer = kind == kLayerKind32  ? engine.AddLayer32(index)
                         : kind == kLayerKind8 ? engine.AddLayer8(index)
                         : kind == kLayerKind1 ? engine.AddLayer1(index)
                                               : engine.AddLayerVector(index);
    EXPECT_NE(layer, nullptr);
    return *layer;
  }
  // A 32-bit layer with its grid resized to w x h and the rectangle filled.
  CMangaLayer& Filled32(int w, int h, NRECT content) {
    // Only the pixel grid is resized here; the canvas keeps its own size. That is how a row can
    // start with a 1200 wide grid on a 1000 wide canvas.
    CMangaLayer& layer = Add(kLayerKind32);
    EXPECT_TRUE(layer.pixels32.Resize(w, h));
    for (int y = content.y; y < content.Bottom(); ++y) {
      for (int x = content.x; x < content.Right(); ++x) layer.pixels32.SetPixel(x, y, 0xFF102030u);
    }
    return layer;
  }

  // Declared before the engine, which is given its address: members are destroyed in reverse
  // order, so the system outlives the engine.
  testing::CCompositeTestSystem system;
  CMangaEngine engine{nullptr, &system};
};

// The new origin is the content's left edge on the canvas, at most 0, rounded down to a multiple
// of 128; the grid then runs to the further of the canvas edge and the content's end. First row:
// column 10 moves to canvas -40, the origin becomes -128, the content starts at grid column -40 +
// 128 = 88, and the width is 1000 + 128 = 1128. Third row: the content ends at canvas 1100, past
// the canvas, so the width is 1100 + 128 = 1228.
TEST_F(LayerTransformTest, TranslateRebasesTheGridExactly) {
  struct Row {
    const char* fault;
    int gridW;
    NRECT content;
    int ofsx, dx;
    // wantColumn is a column of the grid, not of the canvas.
    int wantOfsx, wantColumn, wantGridW;
  };
  const Row rows[] = {
      {"left shift past 0 aligns the origin down to -128", 1000, {10, 10, 100, 100}, 0, -50, -128, 88, 1128},
      {"content past the canvas widens the grid", 1200, {900, 0, 300, 10}, 0, 0, 0, 900, 1200},
      {"wide content shifted left keeps its full width", 1200, {0, 0, 1200, 10}, 0, -100, -128, 28, 1228},
      {"an unaligned offset is re-aligned in place", 1000, {0, 0, 10, 10}, -64, 0, -128, 64, 1128},
  };
  ASSERT_GT(std::size(rows), 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    CMangaLayer& layer = Filled32(row.gridW, 800, row.content);
    // Set directly, since Translate itself leaves only aligned offsets and could not produce the
    // -64 of the last row.
    layer.prop.ofsx = row.ofsx;
    layer.Translate(row.dx, 0);
    EXPECT_EQ(layer.prop.ofsx, row.wantOfsx);
    EXPECT_EQ(layer.prop.ofsy, 0);
    EXPECT_EQ(layer.pixels32.GetWidth(), row.wantGridW);
    EXPECT_EQ(layer.pixels32.GetHeight(), 800);
    EXPECT_EQ(layer.pixels32.GetContentBounds().x, row.wantColumn);
    EXPECT_EQ(layer.pixels32.GetContentBounds().width, row.content.width);
  }
}

// With no content there is nothing to re-base, so even the unaligned -64 stays and neither shift
// is added to the offsets.
TEST_F(LayerTransformTest, TranslateLeavesAnEmptyLayerAlone) {
  CMangaLayer& layer = Add(kLayerKind8);
  layer.prop.ofsx = -64;
  layer.Translate(300, 17);
  EXPECT_EQ(layer.prop.ofsx, -64);
  EXPECT_EQ(layer.prop.ofsy, 0);
  EXPECT_EQ(layer.pixels8.GetWidth(), 1000);
  EXPECT_EQ(layer.pixels8.GetHeight(), 800);
}

// A layer's grid may reach past the 32760 canvas limit: on a 32700 canvas a
// 10-pixel move left needs a grid of 32828 (the move used to be dropped
// after its caller had recorded the undo step).
TEST_F(LayerTransformTest, MovesNearTheCanvasLimitGrowTheGridPastIt) {
  engine.Reset(32700, 200);
  for (const std::int8_t kind : {kLayerKind32, kLayerKind8, kLayerKind1}) {
    SCOPED_TRACE(::testing::Message() << "kind " << int{kind});
    CMangaLayer& layer = Add(kind);
    // The two extreme corners and a point between them. After the move the first lies at canvas
    // -10, grid column 118, and must survive although it is off the canvas.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 17}, std::pair{32699, 199}}) {
      if (kind == kLayerKind32) layer.pixels32.SetPixel(x, y, 0xFF405060u);
      else if (kind == kLayerKind8) layer.pixels8.SetPixel(x, y, 200);
      else layer.pixels1.SetPixel(x, y, true);
    }
    const TCanvasPixels before = CanvasPixels(layer);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_TRUE(layer.Translate(-10, 0));
    EXPECT_EQ(layer.prop.ofsx, -128);
    EXPECT_EQ(layer.GetWidth(), 32828);
    TCanvasPixels want;
    for (const auto& [at, v] : before) want[{at.first - 10, at.second}] = v;
    EXPECT_EQ(CanvasPixels(layer), want);
    // Moving back re-bases onto the canvas again.
    ASSERT_TRUE(layer.Translate(10, 0));
    // Rounding the shifted offset alone, -128 + 10 = -118, would give -128 again. The 0 shows that
    // the origin follows the content, whose left edge is back at canvas 0.
    EXPECT_EQ(layer.prop.ofsx, 0);
    EXPECT_EQ(layer.GetWidth(), 32700);
    EXPECT_EQ(CanvasPixels(layer), before);
  }
}

// Only a move that no grid of kMaxTiledSide can hold (together with the
// canvas) is refused, or one whose sum would wrap in 32 bits: false, and the
// layer exactly as it was, so that the caller keeps no undo step.
TEST_F(LayerTransformTest, TranslateRefusesOnlyMovesNoGridHolds) {
  struct Row {
    int dx, dy;
    bool moved;
  };
  // Moving up by 40000 puts row 5 at -39995, so the origin becomes -40064 and the grid 800 + 40064
  // = 40864 high, which still fits. A move by kMaxTiledSide pushes the content past the largest
  // grid, and INT_MAX added to column 5 would wrap.
  const Row rows[] = {{40000, 0, true},          {0, -40000, true},  {kMaxTiledSide, 0, false},
                      {0, -kMaxTiledSide, false}, {INT_MAX, INT_MAX, false}, {INT_MIN, 0, false}};
  ASSERT_GT(std::size(rows), 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "move " << row.dx << ", " << row.dy);
    CMangaLayer& layer = Filled32(1000, 800, {5, 5, 3, 3});
    const TCanvasPixels before = CanvasPixels(layer);
    EXPECT_EQ(layer.Translate(row.dx, row.dy), row.moved);
    if (row.moved) {
      TCanvasPixels want;
      for (const auto& [at, v] : before) want[{at.first + row.dx, at.second + row.dy}] = v;
      EXPECT_EQ(CanvasPixels(layer), want);
      EXPECT_LE(layer.GetWidth(), kMaxTiledSide);
      continue;
    }
    EXPECT_EQ(layer.prop.ofsx, 0);
    EXPECT_EQ(layer.prop.ofsy, 0);
    EXPECT_EQ(layer.pixels32.GetWidth(), 1000);
    EXPECT_EQ(layer.pixels32.GetHeight(), 800);
    EXPECT_EQ(CanvasPixels(layer), before);
  }
}

TEST_F(LayerTransformTest, RandomShiftsMoveCanvasPixelsExactly) {
  engine.Reset(300, 200);
  // A fixed seed makes a failing round repeatable.
  std::mt19937 rng(19);
  std::uniform_int_distribution<int> pos(0, 299);
  // Shifts larger than either canvas side can push the content wholly off the canvas, where it
  // must still be kept.
  std::uniform_int_distribution<int> shift(-400, 400);
  // Starts at 1 because an 8-bit value of 0 could not be told from an untouched pixel.
  std::uniform_int_distribution<int> value(1, 255);
  for (const std::int8_t kind : {kLayerKind32, kLayerKind8, kLayerKind1}) {
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE(::testing::Message() << "kind " << int{kind} << " round " << round);
      CMangaLayer& layer = Add(kind);
      for (int i = 0; i < 40; ++i) {
        const int x = pos(rng), y = pos(rng) % 200, v = value(rng);
        if (kind == kLayerKind32) layer.pixels32.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(v));
        else if (kind == kLayerKind8) layer.pixels8.SetPixel(x, y, static_cast<std::uint8_t>(v));
        else layer.pixels1.SetPixel(x, y, true);
      }
      // Steps two and three start from the offset and grid the step before left behind, so errors
      // that build up would show.
      for (int step = 0; step < 3; ++step) {
        const TCanvasPixels before = CanvasPixels(layer);
        ASSERT_FALSE(before.empty());
        const int dx = shift(rng), dy = shift(rng);
        layer.Translate(dx, dy);
        TCanvasPixels want;
        for (const auto& [at, v] : before) want[{at.first + dx, at.second + dy}] = v;
        EXPECT_EQ(CanvasPixels(layer), want) << "shift " << dx << ", " << dy;
        // The rules each move has to leave standing: the offsets are multiples of 128 and not
        // above 0, and the grid covers the canvas to its right and bottom edges. The remainder
        // test also holds for negative offsets, as -256 % 128 is 0 while -22 % 128 is -22.
        EXPECT_LE(layer.prop.ofsx, 0);
        EXPECT_LE(layer.prop.ofsy, 0);
        EXPECT_EQ(layer.prop.ofsx % 128, 0);
        EXPECT_EQ(layer.prop.ofsy % 128, 0);
        EXPECT_GE(layer.prop.ofsx + layer.GetWidth(), 300) << "grid misses the canvas's right edge";
        EXPECT_GE(layer.prop.ofsy + layer.GetHeight(), 200) << "grid misses the canvas's bottom edge";
        // An 8-bit layer also carries a 1-bit image for its halftone dots, which must keep the
        // same size as the grey pixels.
        if (kind == kLayerKind8) {
          EXPECT_EQ(layer.pixels1.GetWidth(), layer.pixels8.GetWidth());
          EXPECT_EQ(layer.pixels1.GetHeight(), layer.pixels8.GetHeight());
        }
      }
    }
  }
}

TEST_F(LayerTransformTest, ScaleSizesTheGridAndOffsets) {
  CMangaLayer& zoomed = Filled32(1000, 800, {0, 0, 1000, 800});
  // With the third argument false only the content shrinks; with true, as below, grid and offset
  // are scaled too.
  zoomed.Scale(0.5, 0.5, false, nullptr);
  EXPECT_EQ(zoomed.GetWidth(), 1000) << "a layer zoom must not shrink the grid";
  EXPECT_EQ(zoomed.GetHeight(), 800);
  EXPECT_EQ(zoomed.pixels32.GetContentBounds(), NRECT(0, 0, 500, 400));

  CMangaLayer& resampled = Filled32(1000, 800, {0, 0, 1000, 800});
  resampled.prop.ofsx = -128;
  resampled.Scale(0.5, 0.5, true, nullptr);
  EXPECT_EQ(resampled.GetWidth(), 500);
  EXPECT_EQ(resampled.GetHeight(), 400);
  // The offset is scaled like the grid, -128 * 0.5, and is not brought back to a multiple of 128.
  EXPECT_EQ(resampled.prop.ofsx, -64);
  EXPECT_EQ(resampled.pixels32.GetPixel(250, 200), 0xFF102030u) << "area average of one colour stays it";

  CMangaLayer& narrow = Filled32(3, 3, {0, 0, 3, 3});
  narrow.Scale(1.5, 1.0, true, nullptr);
  EXPECT_EQ(narrow.GetWidth(), 5) << "4.5 rounds away from zero";
}

TEST_F(LayerTransformTest, ScaleOfVectorLayerScalesObjectsWithPositions) {
  CMangaLayer& layer = Add(kLayerKindVector);
  // Differs from the 1000 x 800 canvas, so a size wrongly taken from the canvas or scaled would be
  // noticed.
  layer.SetSize(640, 480);
  int index = 0;
  // The layer takes ownership of the object; the returned pointer is kept only to read what the
  // object recorded.
  auto* object = static_cast<CMovedVector*>(layer.AppendObject(std::make_unique<CMovedVector>(), index));
  ASSERT_NE(object, nullptr);
  layer.Scale(2.0, 0.5, true, nullptr);
  EXPECT_EQ(object->scaleX, 2.0);
  EXPECT_EQ(object->scaleY, 0.5);
  EXPECT_FALSE(object->keepPosition);
  EXPECT_EQ(layer.GetWidth(), 640) << "a vector layer keeps its stored size";
}

TEST_F(LayerTransformTest, ReframeMovesPixelsAndObjectsOntoTheNewCanvas) {
  CMangaLayer& layer = Filled32(1000, 800, {100, 50, 1, 1});
  layer.pixels32.SetPixel(99, 50, 0xFF00FF00u);  // falls left of the new canvas
  // The first two arguments are the new canvas's origin on the old one, so they are subtracted:
  // (100, 50) lands on (0, 0), and (99, 50) on column -1, where it is lost.
  layer.Reframe(100, 50, 800, 600);
  EXPECT_EQ(layer.GetWidth(), 800);
  EXPECT_EQ(layer.GetHeight(), 600);
  EXPECT_EQ(layer.pixels32.GetPixel(0, 0), 0xFF102030u);
  EXPECT_EQ(layer.pixels32.GetContentBounds(), NRECT(0, 0, 1, 1)) << "content outside must be dropped";

  CMangaLayer& vector = Add(kLayerKindVector);
  int index = 0;
  auto* object = static_cast<CMovedVector*>(vector.AppendObject(std::make_unique<CMovedVector>(), index));
  ASSERT_NE(object, nullptr);
  vector.Reframe(100, 50, 800, 600);
  // Objects receive the same shift as pixels, the negated origin.
  EXPECT_EQ(object->offsetX, -100);
  EXPECT_EQ(object->offsetY, -50);
  EXPECT_EQ(vector.GetWidth(), 800);
}

TEST_F(LayerTransformTest, ReframeKeepsAnOffsetLayerInPlace) {
  CMangaLayer& layer = Filled32(1128, 800, {0, 0, 1, 1});
  layer.prop.ofsx = -128;  // pixel (0, 0) at canvas (-128, 0)
  layer.pixels32.SetPixel(228, 0, 0xFF0000FFu);  // canvas (100, 0)
  // Grid column 228 is canvas 228 - 128 = 100, the new column 0. Ignoring the offset would bring
  // grid column 100 there, which is blank.
  layer.Reframe(100, 0, 800, 600);
  EXPECT_EQ(layer.prop.ofsx, 0);
  EXPECT_EQ(layer.pixels32.GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(layer.pixels32.GetContentBounds(), NRECT(0, 0, 1, 1));
}

// Only 0 and 255 can be held in one bit, so a single value between them, here 128, must refuse the
// reduction and leave the layer unchanged.
TEST_F(LayerTransformTest, ReduceDepthOfEightBitNeedsPureValues) {
  CMangaLayer& pure = Add(kLayerKind8);
  pure.pixels8.SetPixel(3, 4, 255);
  pure.pixels8.SetPixel(600, 700, 255);
  ASSERT_TRUE(pure.ReduceDepth());
  EXPECT_EQ(pure.kind, kLayerKind1);
  EXPECT_EQ(pure.pixels1.GetWidth(), 1000);
  EXPECT_TRUE(pure.pixels1.GetPixel(3, 4));
  EXPECT_TRUE(pure.pixels1.GetPixel(600, 700));
  // Columns 3 to 600 and rows 4 to 700, both ends included, give 598 x 697.
  EXPECT_EQ(pure.pixels1.GetContentBounds(), NRECT(3, 4, 598, 697));
  EXPECT_FALSE(pure.pixels8.HasAnyTile());

  CMangaLayer& grey = Add(kLayerKind8);
  grey.pixels8.SetPixel(3, 4, 255);
  grey.pixels8.SetPixel(900, 10, 128);
  EXPECT_FALSE(grey.ReduceDepth());
  EXPECT_EQ(grey.kind, kLayerKind8);
  EXPECT_EQ(grey.pixels8.GetPixel(900, 10), 128);
}

TEST_F(LayerTransformTest, ReduceDepthOfThirtyTwoBitFindsTheSmallestDepth) {
  struct Row {
    const char* fault;
    std::uint32_t a, b;  // two pixels
    bool reduced;
    std::int8_t kind;
  };
  const Row rows[] = {
      {"opaque single colour becomes 1 bit", 0xFFFF0000u, 0xFFFF0000u, true, kLayerKind1},
      {"soft edges of one colour become 8 bits of alpha", 0xFFFF0000u, 0x80FF0000u, true, kLayerKind8},
      {"two colours prevent any reduction", 0xFFFF0000u, 0xFF00FF00u, false, kLayerKind32},
      {"a transparent pixel's colour is ignored", 0xFFFF0000u, 0x0000FF00u, true, kLayerKind1},
  };
  ASSERT_GT(std::size(rows), 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    CMangaLayer& layer = Add(kLayerKind32);
    // Starts as black so that the red expected later can only have come from the pixels: a reduced
    // layer keeps its one colour in prop.color.
    layer.prop.color = 0xFF000000u;
    layer.pixels32.SetPixel(10, 10, row.a);
    // Lies in another 128-pixel tile than (10, 10), so colours have to be compared across tiles.
    layer.pixels32.SetPixel(500, 300, row.b);
    EXPECT_EQ(layer.ReduceDepth(), row.reduced);
    EXPECT_EQ(layer.kind, row.kind);
    if (!row.reduced) {
      EXPECT_EQ(layer.pixels32.GetPixel(500, 300), row.b);
      continue;
    }
    EXPECT_EQ(layer.prop.color, 0xFFFF0000u);
    EXPECT_FALSE(layer.pixels32.HasAnyTile());
    if (row.kind == kLayerKind8) {
      EXPECT_EQ(layer.pixels8.GetPixel(10, 10), 255);
      EXPECT_EQ(layer.pixels8.GetPixel(500, 300), 0x80);
    } else {
      // The second pixel is not checked, because it is opaque in one 1-bit row and transparent in
      // the other.
      EXPECT_TRUE(layer.pixels1.GetPixel(10, 10));
    }
  }
}

TEST_F(LayerTransformTest, RotateGrowsTheGridToTheTurnedBox) {
  CMangaLayer& layer = Add(kLayerKind32);
  ASSERT_TRUE(layer.pixels32.Resize(100, 100));
  layer.Rotate(0.7853981633974483, true, nullptr);
  // Without content the re-base does nothing, so the grown grid shows.
  EXPECT_EQ(layer.GetWidth(), 145);
  EXPECT_EQ(layer.GetHeight(), 145);
  // The growth is split evenly about the centre: (100 - 145) / 2 truncates to -22. It stays
  // unaligned because an empty layer is not re-based.
  EXPECT_EQ(layer.prop.ofsx, -22);
  EXPECT_EQ(layer.prop.ofsy, -22);
}

// A half turn about the grid's centre maps canvas p to 2 ofs + W - p on
// even sides: checked on a small layer, then on one whose grid (32828 after
// a move near the canvas limit) passes 32760 and whose source columns pass
// 32767, where 16.16 positions no longer fit 32 bits. The turn used to be
// dropped there.
TEST_F(LayerTransformTest, HalfTurnOfAGridPastTheCanvasLimitKeepsEveryPixel) {
  constexpr double kHalfTurn = 3.141592653589793;
  for (const int canvas : {1000, 32700}) {
    for (const std::int8_t kind : {kLayerKind32, kLayerKind8, kLayerKind1}) {
      SCOPED_TRACE(::testing::Message() << "canvas " << canvas << ", kind " << int{kind});
      engine.Reset(canvas, 200);
      CMangaLayer& layer = Add(kind);
      for (const auto& [x, y] : {std::pair{0, 3}, std::pair{37, 100}, std::pair{canvas - 1, 199}}) {
        // The three pixels get different colours, so swapped positions are caught. In 8 bits 1 + y
        // gives 4, 101 and 200, all distinct and none 0.
        if (kind == kLayerKind32) layer.pixels32.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x + y));
        else if (kind == kLayerKind8) layer.pixels8.SetPixel(x, y, static_cast<std::uint8_t>(1 + y));
        else layer.pixels1.SetPixel(x, y, true);
      }
      ASSERT_TRUE(layer.Translate(-10, 0));
      // Read before the turn, since Rotate replaces the offset and the grid size that the mapping
      // depends on.
      const int ofsx = layer.prop.ofsx, ofsy = layer.prop.ofsy;
      const int w = layer.GetWidth(), h = layer.GetHeight();
      ASSERT_EQ(w, canvas + 128);
      ASSERT_EQ(w % 2 + h % 2, 0);
      const TCanvasPixels before = CanvasPixels(layer);
      ASSERT_EQ(before.size(), 3u);
      ASSERT_TRUE(layer.Rotate(kHalfTurn, true, nullptr));
      TCanvasPixels want;
      // On the 1000 canvas ofsx is -128 and w is 1128, so x maps to 872 - x: the pixel set at 37
      // and moved to 27 ends at 845.
      for (const auto& [at, v] : before) want[{2 * ofsx + w - at.first, 2 * ofsy + h - at.second}] = v;
      EXPECT_EQ(CanvasPixels(layer), want);
      EXPECT_EQ(layer.prop.ofsx % 128, 0);
    }
  }
}

// Turns that no grid can hold are refused before anything changes: a
// turned box past kMaxTiledSide, or one that fits but whose re-base onto
// the canvas would not.
TEST_F(LayerTransformTest, RotateRefusesTurnsNoGridHolds) {
  struct Row {
    const char* what;
    int side;
    NRECT content;
    int ofsx;
    double angle;
  };
  // In the second row the turned box itself is only about 1250 wide, but a grid reaching from near
  // -78000 to the canvas's right edge at 1000 would need some 79000 columns.
  const Row rows[] = {
      {"a 56000 grid turned by 45 degrees needs 79200", 56000, {10, 10, 1, 1}, 0, 0.7853981633974483},
      {"a grid far left of the canvas re-based onto it", 1000, {0, 0, 10, 1000}, -78000, 0.3},
  };
  ASSERT_GT(std::size(rows), 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CMangaLayer& layer = Filled32(row.side, row.side, row.content);
    layer.prop.ofsx = row.ofsx;
    const TCanvasPixels before = CanvasPixels(layer);
    EXPECT_FALSE(layer.Rotate(row.angle, true, nullptr));
    EXPECT_EQ(layer.prop.ofsx, row.ofsx);
    EXPECT_EQ(layer.prop.ofsy, 0);
    EXPECT_EQ(layer.GetWidth(), row.side);
    EXPECT_EQ(layer.GetHeight(), row.side);
    EXPECT_EQ(CanvasPixels(layer), before);
  }
}

TEST_F(LayerTransformTest, RotateTurnsCounterClockwiseAboutTheGridCentre) {
  // Square, so the extent does not shrink (a shrinking side truncates its
  // negative shift toward zero and drifts by a pixel).
  CMangaLayer& layer = Filled32(200, 200, {150, 100, 1, 1});
  layer.Rotate(1.5707963267948966, false, nullptr);
  // The pixel lies 50 to the right of the centre (100, 100) and ends 50 above it, since y grows
  // downwards.
  const TCanvasPixels want = {{{100, 50}, 0xFF102030u}};
  EXPECT_EQ(CanvasPixels(layer), want);
  EXPECT_EQ(layer.prop.ofsx % 128, 0);
  EXPECT_EQ(layer.prop.ofsy % 128, 0);
}

TEST_F(LayerTransformTest, RotateSamplesNearestOnExactQuarterTurns) {
  std::mt19937 rng(7);
  // Counts how often each colour occurs and ignores positions, so a pure rearrangement of pixels
  // compares equal while any blended colour does not.
  auto colours = [&](CMangaLayer& layer) {
    std::map<std::uint32_t, int> seen;
    for (const auto& [at, v] : CanvasPixels(layer)) ++seen[v];
    return seen;
  };
  // The return type is spelled out because plain deduction would drop the reference and return a
  // copy. Both calls draw from the same generator, so each layer needs its own count taken before
  // the turn.
  auto make = [&]() -> CMangaLayer& {
    CMangaLayer& layer = Add(kLayerKind32);
    for (int y = 300; y < 340; ++y) {
      for (int x = 400; x < 440; ++x) layer.pixels32.SetPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
    }
    return layer;
  };
  CMangaLayer& exact = make();
  const auto before = colours(exact);
  exact.Rotate(1.5707963267948966, true, nullptr);
  EXPECT_EQ(colours(exact), before) << "an exact quarter turn must not interpolate";

  CMangaLayer& off = make();
  const auto offBefore = colours(off);
  // So small an angle moves a point 500 pixels from the centre by only 0.05 pixel, so changed
  // colours point to blending rather than to pixels lost or doubled.
  off.Rotate(1.5707963267948966 + 0.0001, true, nullptr);
  EXPECT_NE(colours(off), offBefore) << "a near quarter turn with smooth must interpolate";
}

TEST_F(LayerTransformTest, RotateOfBitsIgnoresSmoothAndLeavesVectorsAlone) {
  std::mt19937 rng(3);
  // The first reference is still used after the second Add, so adding a layer must not move the
  // existing ones.
  CMangaLayer& a = Add(kLayerKind1);
  CMangaLayer& b = Add(kLayerKind1);
  for (int i = 0; i < 200; ++i) {
    const int x = static_cast<int>(rng() % 1000), y = static_cast<int>(rng() % 800);
    a.pixels1.SetPixel(x, y, true);
    b.pixels1.SetPixel(x, y, true);
  }
  a.Rotate(0.3, true, nullptr);
  b.Rotate(0.3, false, nullptr);
  // Two empty results would be equal as well, so the comparison counts only if pixels survived the
  // turn.
  ASSERT_FALSE(CanvasPixels(a).empty());
  EXPECT_EQ(CanvasPixels(a), CanvasPixels(b));

  CMangaLayer& vector = Add(kLayerKindVector);
  vector.SetSize(640, 480);
  // An offset of 5 is not a multiple of 128, so a mere re-alignment would show up too.
  vector.prop.ofsx = 5;
  vector.Rotate(0.3, true, nullptr);
  EXPECT_EQ(vector.GetWidth(), 640);
  EXPECT_EQ(vector.prop.ofsx, 5);
}

}  // namespace
}  // namespace tesk
