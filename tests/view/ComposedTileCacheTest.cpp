// The composed-tile cache: hits, least-recently-used eviction, resizing,
// clearing, the bound on its entries and invalidation by canvas rectangles;
// the view's tiles and the window square of a canvas rectangle.
#include "view/CComposedTileCache.h"

#include "engine/CMangaLayer.h"
#include "tests/view/RichDocument.h"
#include "tests/view/ViewFixture.h"
#include "view/CMangaView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tesk {
namespace {

using namespace testing_view;

// Canvas pixels along one side of a level 0 tile, also used as the step between neighbouring tile
// positions. The span doubles with each level: the tests below use 512 at level 1 and 1024 at
// level 2.
constexpr int kSpan = 256;

TEST(ComposedTileCache, NothingWithoutEntries) {
  CComposedTileCache cache;
  // Starts as true so that the false expected afterwards proves that the call wrote it, even when
  // it returns null.
  bool hit = true;
  EXPECT_EQ(cache.Acquire(0, 0, 0, kSpan, &hit), nullptr);
  EXPECT_FALSE(hit);
  cache.Resize(0);
  EXPECT_EQ(cache.Acquire(0, 0, 0, kSpan, &hit), nullptr);

  // No client size is set on this view, so its cache still has no entries to hand out.
  TView t(300, 200, true);
  const NRECT rect(0, 0, 256, 256);
  hit = true;
  EXPECT_EQ(t.view.GetCachedTile(0, 0, &rect, 0, 1.0, &hit), nullptr) << "before any resize";
  EXPECT_FALSE(hit);
}

TEST(ComposedTileCache, RepeatsHitAndTheLeastRecentlyUsedGoesFirst) {
  CComposedTileCache cache;
  cache.Resize(3);
  bool hit = true;
  CImage32* first = cache.Acquire(0, 0, 0, kSpan, &hit);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(hit);
  EXPECT_EQ(first->GetWidth(), 256);
  EXPECT_EQ(first->GetHeight(), 256);
  EXPECT_EQ(cache.Acquire(0, 0, 0, kSpan, &hit), first);
  EXPECT_TRUE(hit) << "a repeat hits with the same image";
  // The two calls may run in either order: whichever is first fills the entry and the other finds
  // it, so the pointers match. With three entries and two tiles in use, the level 0 tile is not
  // evicted.
  EXPECT_EQ(cache.Acquire(0, 0, 1, kSpan, &hit), cache.Acquire(0, 0, 1, kSpan, &hit));
  EXPECT_NE(cache.Acquire(0, 0, 1, kSpan, &hit), first) << "another level is another tile";

  // n + 1 distinct positions in turn: the (n + 1)-th takes the first one's entry.
  cache.Resize(4);
  for (int i = 0; i < 4; ++i) cache.Acquire(i * kSpan, 0, 0, kSpan, &hit);
  EXPECT_EQ(cache.GetTileCount(), 4);
  cache.Acquire(4 * kSpan, 0, 0, kSpan, &hit);
  EXPECT_FALSE(hit);
  EXPECT_EQ(cache.GetTileCount(), 4);
  // Checking for the eviction is itself a request: the miss puts position 0 back and pushes out
  // position 1, leaving 2, 3, 4 and 0, with 2 the oldest.
  cache.Acquire(0, 0, 0, kSpan, &hit);
  EXPECT_FALSE(hit) << "the first position was evicted";
  // A use keeps a tile: of the old ones the third, used again, stays and the fourth goes.
  cache.Acquire(2 * kSpan, 0, 0, kSpan, &hit);
  EXPECT_TRUE(hit);
  // After the hit on 2 the oldest is 3, so position 5 takes its entry. Without that hit, 2 would
  // have gone instead.
  cache.Acquire(5 * kSpan, 0, 0, kSpan, &hit);
  cache.Acquire(2 * kSpan, 0, 0, kSpan, &hit);
  EXPECT_TRUE(hit);
  cache.Acquire(3 * kSpan, 0, 0, kSpan, &hit);
  EXPECT_FALSE(hit);
}

TEST(ComposedTileCache, ResizingClearingAndTheBound) {
  CComposedTileCache cache;
  bool hit = false;
  cache.Resize(5);
  for (int i = 0; i < 5; ++i) cache.Acquire(0, i * kSpan, 0, kSpan, &hit);
  cache.Resize(5);
  EXPECT_EQ(cache.GetEntryCount(), 5);
  EXPECT_EQ(cache.GetTileCount(), 0) << "the same count frees every tile";
  // Filled again so that the shrink to two entries has tiles to free.
  for (int i = 0; i < 5; ++i) cache.Acquire(0, i * kSpan, 0, kSpan, &hit);
  cache.Resize(2);
  EXPECT_EQ(cache.GetEntryCount(), 2);
  EXPECT_EQ(cache.GetTileCount(), 0);

  cache.Acquire(0, 0, 0, kSpan, &hit);
  cache.Acquire(kSpan, 0, 0, kSpan, &hit);
  cache.Clear();
  EXPECT_EQ(cache.GetMemoryUsage(), 0);
  // No resize comes between the clear and these requests, so the hit in the second round also
  // shows that clearing keeps the entries and drops only their tiles.
  for (int round = 0; round < 2; ++round) {
    cache.Acquire(0, 0, 0, kSpan, &hit);
    EXPECT_EQ(hit, round == 1) << "after clearing every request misses once";
  }

  // Counts outside the range are clamped: 1048576 to kMaxEntries, and -3 to 0.
  cache.Resize(1 << 20);
  EXPECT_EQ(cache.GetEntryCount(), CComposedTileCache::kMaxEntries);
  cache.Resize(-3);
  EXPECT_EQ(cache.GetEntryCount(), 0);
}

TEST(ComposedTileCache, ARectangleFreesTheTilesItMeets) {
  CComposedTileCache cache;
  cache.Resize(8);
  bool hit = false;
  // Level 2 tiles cover 1024 canvas pixels.
  for (const int x : {0, 1024, 2048}) cache.Acquire(x, 0, 2, 1024, &hit);
  struct TCase {
    NRECT r;
    int left;
  };
  // The cases run on one cache, so the counts carry over. The first lies right of the tiles, which
  // end at x 3072; the second starts at y 1024, just below them, as the far edge is exclusive. The
  // single pixel at x 1023 frees only the first tile, and x 1500 to 2099 crosses 2048 and frees
  // the other two.
  for (const TCase c : {TCase{{4096, 0, 10, 10}, 3}, TCase{{1024, 1024, 500, 10}, 3}, TCase{{1023, 5, 1, 1}, 2},
                        TCase{{1500, 0, 600, 1}, 0}}) {
    cache.Invalidate(c.r);
    EXPECT_EQ(cache.GetTileCount(), c.left) << c.r.x << ", " << c.r.y;
  }
}

TEST(ComposedTileCache, TheViewComposesOnAMiss) {
  TView t(600, 400, true);
  t.system.view.checkerBG = true;
  t.view.SetClientSize(400, 300);
  EXPECT_GT(t.view.GetTileCache().GetEntryCount(), 0) << "the buffer resize sizes the cache";
  // At level 1 the scale is 0.5, so 512 canvas pixels fill the 256 pixels of a tile.
  const NRECT rect(0, 0, 512, 512);
  bool hit = true;
  CImage32* tile = t.view.GetCachedTile(0, 0, &rect, 1, 0.5, &hit);
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(hit);
  EXPECT_EQ(tile->GetPixel(0, 0), 0xFFF8F8F8u) << "composed";
  // A marker colour: composing again would overwrite it with the checkerboard, so finding 0
  // afterwards proves the tile was reused untouched.
  tile->Fill(0);
  EXPECT_EQ(t.view.GetCachedTile(0, 0, &rect, 1, 0.5, &hit), tile);
  EXPECT_TRUE(hit);
  EXPECT_EQ(tile->GetPixel(0, 0), 0u) << "a hit is not composed again";
  t.view.ClearTileCache();
  tile = t.view.GetCachedTile(0, 0, &rect, 1, 0.5, &hit);
  EXPECT_FALSE(hit);
  EXPECT_EQ(tile->GetPixel(0, 0), 0xFFF8F8F8u);
}

// A 300 x 200 canvas whole in a 400 x 300 window at zoom 1 lies on two
// tiles: only those are composed, not the tile grid's spare row and column.
TEST(ComposedTileCache, AFrameComposesOnlyTheTilesItShows) {
  TView t(300, 200, true);
  t.system.view.rulerShow = false;
  t.view.SetClientSize(400, 300);
  t.view.CenterCanvas();
  t.view.Invalidate(1, 0, -1);
  t.view.Draw(nullptr, 1, 0, 0);
  // Starting from an empty cache, the count below comes from the tiled call alone: columns 0 to
  // 255 and 256 to 299, in one row since the height of 200 is under 256.
  ASSERT_EQ(t.view.GetTileCache().GetTileCount(), 0) << "a whole redraw empties the cache";
  t.view.DrawNewViewFull(nullptr, true, false, true);
  EXPECT_EQ(t.view.GetTileCache().GetTileCount(), 2);
  EXPECT_EQ(t.view.tileCacheHitPercent, 0);
  t.view.DrawNewViewFull(nullptr, true, false, true);
  EXPECT_EQ(t.view.tileCacheHitPercent, 100);
}

TEST(ComposedTileCache, TheWindowSquareOfACanvasRectangle) {
  TView t(600, 400, true);
  t.view.SetClientSize(400, 300);
  for (const double degrees : {0.0, 30.0, 90.0}) {
    t.view.GetInfo().SetAngle(degrees * std::numbers::pi / 180.0);
    double cx = 0.0, cy = 0.0;
    // The centre of the rectangle, 100 + 100 / 2 and 100 + 50 / 2, about which the square is
    // expected to lie at every angle.
    t.view.CanvasToWindow(150, 125, &cx, &cy);
    int left = 0, top = 0, w = 0, h = 0;
    t.view.CanvasRectToWindowSquare(100, 100, 100, 50, t.view.GetInfo().angle, 1.0, &left, &top, &w, &h);
    // Unturned, the longer side of 100 plus 2. Turned, 143 fits that side times the square root of
    // 2, 141.4, plus the same 2, cut to a whole number; 90 degrees gets the larger square too.
    const int side = degrees == 0.0 ? 102 : 143;
    EXPECT_EQ(w, side) << degrees;
    EXPECT_EQ(h, side) << degrees;
    // The half side is an integer division, 143 / 2 = 71, and the corner is cut towards zero, so
    // rounding down instead would differ for negative positions.
    EXPECT_EQ(left, static_cast<int>(std::trunc(cx - side / 2))) << degrees;
    EXPECT_EQ(top, static_cast<int>(std::trunc(cy - side / 2))) << degrees;
  }
}

}  // namespace
}  // namespace tesk
