// The tolerance flood fills: each of the four references against an
// independent 4-connected search on seeded images, the distance rules, the
// progress calls and their stop, and the guards on bad arguments.
#include "fill/FloodFill.h"

#include "core/CpuFeatures.h"
#include "engine/CMangaEngine.h"
#include "image/CImageTile.h"
#include "tests/engine/CompositeFixture.h"
#include "tests/fill/ReferenceFill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace tesk {
namespace {

using Fillable = std::function<bool(int, int)>;

// The region the fills must give.
std::vector<std::uint8_t> SearchRegion(int w, int h, int x, int y, const NRECT* limit, const Fillable& fillable) {
  // The start of a limit is inclusive and its end exclusive on both axes, so columns x .. x +
  // width - 1 count. The image bounds are tested first, so a limit that sticks out of the image
  // never lets an index outside the pixel data through. A null limit leaves the whole image open.
  auto inside = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= w || py >= h) return false;
    return limit == nullptr || (px >= limit->x && px < limit->x + limit->width && py >= limit->y &&
                                py < limit->y + limit->height);
  };
  return testing_fill::ReferenceFill(w, h, x, y, inside, fillable);
}

// Mask pixels equal value inside the region and 0 elsewhere; a tile exists
// only where the region has a pixel.
void ExpectMask(const CImageTile8& mask, const std::vector<std::uint8_t>& region, int w, int h, std::uint8_t value) {
  // Every pixel is compared, but only the first 5 mismatches are printed. The closing check on the
  // count still fails the test and tells how many there were.
  int wrong = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t want = region[static_cast<std::size_t>(y) * w + x] ? value : 0;
      if (mask.GetPixel(x, y) != want && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A palette image of blocks with noise: regions of several sizes, with
// whole tiles of 0 so that absent tiles are read too.
struct TTestPicture {
  // Pixels lie row by row without padding, so pixel (x, y) is at y * w + x. The index is widened
  // before the multiplication.
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

// Each picture is a grid of blocks of bw x bh pixels, each block in one palette colour, with
// random changes to the low two bits of a channel on top. All choices come from rng, so the same
// seed gives the same pictures in the same order.
TTestPicture MakePicture(std::mt19937& rng, int w, int h) {
  // The last colour is 3 below white in each colour channel, so white and it join at tolerance 4
  // and stay apart at 3. That puts some block borders right at the small tolerances Tolerance()
  // draws.
  static constexpr std::uint32_t kPalette[] = {0xFFFFFFFFu, 0xFF000000u, 0xFF808080u, 0x80FF0000u, 0u, 0xFFFCFCFCu};
  TTestPicture p;
  p.w = w;
  p.h = h;
  p.pixels.resize(static_cast<std::size_t>(w) * h);
  const int bw = 1 + static_cast<int>(rng() % 60), bh = 1 + static_cast<int>(rng() % 60);
  const std::uint32_t salt = rng();
  // A pixel is changed when a draw of 0 .. 7 is below this number: 0 leaves clean blocks, and 7
  // offers a change to seven pixels in eight. The change itself may come out as 0.
  const int noise = static_cast<int>(rng() % 8);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The integer divisions give the same cell for all pixels of a block. The salt varies the
      // colours from picture to picture, and the unsigned products may wrap without harm.
      const std::uint32_t cell = (static_cast<std::uint32_t>(x / bw) * 7919u + static_cast<std::uint32_t>(y / bh) * 104729u) ^ salt;
      std::uint32_t c = kPalette[(cell >> 3) % 6];
      // Tiles are 128 pixels wide and high, so the shifts by 7 give the tile column and row. In
      // about half of the pictures, tiles with both numbers odd become 0. The noise sits in the
      // else branch, so these tiles stay exactly 0. An image of 128 or fewer pixels in either
      // direction has none.
      if ((x >> 7) % 2 == 1 && (y >> 7) % 2 == 1 && (salt & 1)) c = 0;  // whole empty tiles
      else if (static_cast<int>(rng() % 8) < noise) c ^= rng() & 0x03030303u;
      p.pixels[static_cast<std::size_t>(y) * w + x] = c;
    }
  }
  return p;
}

// The list holds both extremes: at 0 no pixel can join, not even the start, and at 256 every pixel
// does, since the largest distance is 255.
int Tolerance(std::mt19937& rng) {
  static constexpr int kTolerances[] = {0, 1, 2, 3, 4, 5, 16, 60, 255, 256};
  return kTolerances[rng() % 10];
}

class FloodFillDifferentialTest : public ::testing::TestWithParam<std::uint32_t> {};

// 200 images across both kernel paths: every fill equals the search.
TEST_P(FloodFillDifferentialTest, EveryReferenceEqualsTheSearch) {
  const std::uint32_t level = GetParam();
  // The level must be forced before the first fill, so that all fills of this run take the same
  // kernel path. The earlier level is kept for the end of the test.
  const std::uint32_t old = ForceCpuLevel(level);
  // A fixed seed makes a failing image number repeatable. Adding the level gives the two runs
  // different images.
  std::mt19937 rng(12345u + level);
  // The first six images have fixed sizes around the tile side of 128: exactly one tile, one or
  // two pixels past it, three tile columns only 3 rows high, and a single pixel. The rest are
  // random, from 1 to 300 a side.
  static constexpr int kSizes[][2] = {{300, 257}, {129, 130}, {128, 128}, {1, 1}, {257, 3}, {64, 200}};
  int cases = 0;
  for (int i = 0; i < 100; ++i) {
    const int w = i < 6 ? kSizes[i][0] : 1 + static_cast<int>(rng() % 300);
    const int h = i < 6 ? kSizes[i][1] : 1 + static_cast<int>(rng() % 300);
    SCOPED_TRACE(::testing::Message() << "image " << i << " " << w << "x" << h);
    const TTestPicture pic = MakePicture(rng, w, h);
    // The start always lies in the image, because the fills refuse any other start. Those refusals
    // have their own test below.
    const int x = static_cast<int>(rng() % w), y = static_cast<int>(rng() % h);
    const int tol = Tolerance(rng);
    // The limit may begin up to 5 pixels before the image and end beyond it, and it may miss the
    // start altogether, in which case the expected region is empty.
    NRECT limitRect(static_cast<int>(rng() % w) - 5, static_cast<int>(rng() % h) - 5, static_cast<int>(rng() % w) + 10,
                    static_cast<int>(rng() % h) + 10);
    // About one image in three is filled with a limit. The rectangle is drawn in either case, so
    // its draws do not depend on this choice.
    const NRECT* limit = rng() % 3 == 0 ? &limitRect : nullptr;
    SCOPED_TRACE(::testing::Message() << "start " << x << "," << y << " tolerance " << tol << (limit ? " limited" : ""));

    // One picture feeds three depths: the whole word, its second lowest byte, and bit 16. The
    // noise reaches bit 16 too, so the 1-bit reference is speckled as well.
    CImageTile32 ref32;
    CImageTile8 ref8;
    CImageTile1 ref1;
    ASSERT_TRUE(ref32.Resize(w, h) && ref8.Resize(w, h) && ref1.Resize(w, h));
    for (int py = 0; py < h; ++py) {
      for (int px = 0; px < w; ++px) {
        const std::uint32_t c = pic.At(px, py);
        ref32.SetPixel(px, py, c);
        ref8.SetPixel(px, py, static_cast<std::uint8_t>(c >> 8));
        ref1.SetPixel(px, py, (c >> 16 & 1u) != 0);
      }
    }
    // The colour of the start is the only one pixels are compared with. A slow gradient therefore
    // ends the region once it is too far from the start, even if neighbouring pixels hardly
    // differ.
    const std::uint32_t c0 = pic.At(x, y);
    const std::uint8_t b0 = static_cast<std::uint8_t>(c0 >> 8);
    const std::uint8_t bit0 = static_cast<std::uint8_t>(c0 >> 16 & 1u);
    // The comparison is strict: a pixel joins when its distance is below the tolerance. The
    // distance function is the same one the table test further down pins, while the search itself
    // is independent of the fills.
    auto near32 = [&](int px, int py) {
      const std::uint32_t c = pic.At(px, py);
      return ColorDifference32(reinterpret_cast<const std::uint8_t*>(&c), reinterpret_cast<const std::uint8_t*>(&c0)) < tol;
    };
    auto near8 = [&](int px, int py) {
      const std::uint8_t v = static_cast<std::uint8_t>(pic.At(px, py) >> 8);
      return ColorDifference8(&v, &b0) < tol;
    };
    // The bits are handed over as whole bytes of 0 or 1, not as packed bits.
    auto near1 = [&](int px, int py) {
      const std::uint8_t v = static_cast<std::uint8_t>(pic.At(px, py) >> 16 & 1u);
      return ColorDifference1(&v, &bit0) < tol;
    };
    {
      SCOPED_TRACE("32-bit");
      CImageTile8 mask;
      ASSERT_TRUE(mask.Resize(w, h));
      EXPECT_TRUE(FloodFill32(ref32, mask, x, y, 255, tol, limit, nullptr));
      ExpectMask(mask, SearchRegion(w, h, x, y, limit, near32), w, h, 255);
    }
    {
      SCOPED_TRACE("32-bit into a mask of clear tiles");
      CImageTile8 mask;
      ASSERT_TRUE(mask.Resize(w, h));
      // Here every tile exists and is clear before the fill. The result must match the fill above
      // that starts from a mask without tiles, so present and absent tiles have to mean the same.
      for (int ty = 0; ty < mask.GetTilesDown(); ++ty) {
        for (int tx = 0; tx < mask.GetTilesAcross(); ++tx) ASSERT_NE(mask.GetOrCreateTile(tx, ty), nullptr);
      }
      EXPECT_TRUE(FloodFill32(ref32, mask, x, y, 255, tol, limit, nullptr));
      ExpectMask(mask, SearchRegion(w, h, x, y, limit, near32), w, h, 255);
    }
    {
      SCOPED_TRACE("8-bit");
      CImageTile8 mask;
      ASSERT_TRUE(mask.Resize(w, h));
      // The fill value is 7 here, so a fill that wrote 255 regardless of its argument would fail.
      EXPECT_TRUE(FloodFill8(ref8, mask, x, y, 7, tol, limit, nullptr));
      ExpectMask(mask, SearchRegion(w, h, x, y, limit, near8), w, h, 7);
    }
    {
      SCOPED_TRACE("1-bit");
      CImageTile8 mask;
      ASSERT_TRUE(mask.Resize(w, h));
      EXPECT_TRUE(FloodFill1(ref1, mask, x, y, 255, tol, limit, nullptr));
      ExpectMask(mask, SearchRegion(w, h, x, y, limit, near1), w, h, 255);
    }
    {
      SCOPED_TRACE("composite");
      testing::CCompositeTestSystem system;
      CMangaEngine engine(nullptr, &system);
      engine.Reset(w, h);
      CMangaLayer* layer = testing::AddTestLayer(engine, kLayerKind32, w, h);
      ASSERT_NE(layer, nullptr);
      layer->pixels32.Assign(ref32);
      // The expected region is searched in the engine's own composite rows, not in the layer's
      // pixels, because compositing may change the colours. The rows are copied, so the search
      // does not depend on how long the cached pointers stay valid.
      std::vector<std::uint32_t> rows;
      for (int py = 0; py < h; ++py) {
        // The flag must be the one given to FloodFillComposite below; with different flags, search
        // and fill could read different colours.
        const std::uint32_t* row = engine.GetCompositeRowCached(py, false);
        ASSERT_NE(row, nullptr);
        rows.insert(rows.end(), row, row + w);
      }
      const std::uint32_t k0 = rows[static_cast<std::size_t>(y) * w + x];
      auto nearComposite = [&](int px, int py) {
        const std::uint32_t c = rows[static_cast<std::size_t>(py) * w + px];
        return ColorDifference32(reinterpret_cast<const std::uint8_t*>(&c), reinterpret_cast<const std::uint8_t*>(&k0)) < tol;
      };
      CImageTile8 mask;
      ASSERT_TRUE(mask.Resize(w, h));
      EXPECT_TRUE(FloodFillComposite(engine, mask, x, y, 255, tol, false, limit, nullptr));
      ExpectMask(mask, SearchRegion(w, h, x, y, limit, nearComposite), w, h, 255);
    }
    ++cases;
  }
  EXPECT_EQ(cases, 100);
  ForceCpuLevel(old);
}

INSTANTIATE_TEST_SUITE_P(KernelPaths, FloodFillDifferentialTest, ::testing::Values(2u, 3u));

// A 3 x 1 image: start at the left, c1 in the middle. Whether the middle
// pixel joins says how the distance and the tolerance compare.
TEST(FloodFillTest, DistanceAgainstTolerance) {
  struct Row {
    const char* what;
    std::uint32_t c0, c1;
    int tolerance;
    bool joins;
  };
  // The first rows tell the largest channel difference from a sum: three channels 3 off would add
  // up to 9 and not join at tolerance 4. The last two show that 256 is the smallest tolerance that
  // takes everything.
  const Row rows[] = {
      {"R, G, B each 3 off: distance 3 is below 4", 0xFF102030u, 0xFF132333u, 4, true},
      {"R, G, B each 3 off: distance 3 is not below 3", 0xFF102030u, 0xFF132333u, 3, false},
      {"one channel 1 off has distance 1", 0xFF102030u, 0xFF102031u, 2, true},
      {"tolerance 1 takes only equal words", 0xFF102030u, 0xFF102031u, 1, false},
      {"tolerance 1 takes an equal word", 0xFF102030u, 0xFF102030u, 1, true},
      {"alpha counts", 0xFF102030u, 0xFE102030u, 1, false},
      {"the largest distance 255 is below 256", 0x00000000u, 0xFFFFFFFFu, 256, true},
      {"the largest distance is not below 255", 0x00000000u, 0xFFFFFFFFu, 255, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CImageTile32 ref;
    CImageTile8 mask;
    ASSERT_TRUE(ref.Resize(3, 1) && mask.Resize(3, 1));
    ref.SetPixel(0, 0, row.c0);
    ref.SetPixel(1, 0, row.c1);
    // The right pixel has the start's own colour, so it would always match. It can only stay empty
    // if the fill did not get past the middle.
    ref.SetPixel(2, 0, row.c0);
    EXPECT_TRUE(FloodFill32(ref, mask, 0, 0, 255, row.tolerance, nullptr, nullptr));
    EXPECT_EQ(mask.GetPixel(1, 0), row.joins ? 255 : 0);
    EXPECT_EQ(mask.GetPixel(2, 0), row.joins ? 255 : 0) << "the far pixel is reached only through the middle";
  }
}

// A set and a clear bit must be at least 255 apart, since the wall still holds at tolerance 255.
// The rows below the wall match the start but can be reached only through it.
TEST(FloodFillTest, OneBitFillsTheSameForEveryTolerance) {
  CImageTile1 ref;
  ASSERT_TRUE(ref.Resize(20, 20));
  for (int i = 0; i < 20; ++i) ref.SetPixel(i, 10, true);  // a wall across
  for (int tol : {1, 2, 128, 255}) {
    SCOPED_TRACE(tol);
    CImageTile8 mask;
    ASSERT_TRUE(mask.Resize(20, 20));
    EXPECT_TRUE(FloodFill1(ref, mask, 3, 3, 255, tol, nullptr, nullptr));
    EXPECT_EQ(mask.GetPixel(19, 9), 255);
    EXPECT_EQ(mask.GetPixel(5, 10), 0);
    EXPECT_EQ(mask.GetPixel(5, 11), 0);
  }
}

TEST(FloodFillTest, CornerContactDoesNotJoin) {
  CImageTile8 ref, mask;
  ASSERT_TRUE(ref.Resize(3, 3) && mask.Resize(3, 3));
  // 9 . .      the start and (1, 1) touch only at a corner
  // . 9 .
  // . . .
  ref.SetPixel(0, 0, 9);
  ref.SetPixel(1, 1, 9);
  // Tolerance 1 takes only equal values, so the two 9s are the only candidates. With diagonal
  // steps (1, 1) would be filled.
  EXPECT_TRUE(FloodFill8(ref, mask, 0, 0, 255, 1, nullptr, nullptr));
  EXPECT_EQ(mask.GetPixel(0, 0), 255);
  EXPECT_EQ(mask.GetPixel(1, 1), 0);
}

// Refusals: what the call answers and that the mask stays empty.
TEST(FloodFillTest, RefusalsLeaveTheMaskEmpty) {
  CImageTile32 ref;
  ASSERT_TRUE(ref.Resize(50, 40));
  // The limit spans columns 20 .. 29 over the full height, so a start at column 5 lies in the
  // image but outside the limit.
  const NRECT limit(20, 0, 10, 40);
  struct Row {
    const char* what;
    int x, y, tolerance;
    std::uint8_t value;
    const NRECT* limit;
    bool result;
  };
  // The results split two cases: a bad argument answers false, while a valid call whose region is
  // empty answers true. In both the mask must not gain a tile.
  const Row rows[] = {
      {"start left of the image", -1, 5, 16, 255, nullptr, false},
      {"start below the image", 5, 40, 16, 255, nullptr, false},
      {"tolerance 0: nothing is fillable", 5, 5, 0, 255, nullptr, true},
      {"value 0 could never mark a pixel done", 5, 5, 16, 0, nullptr, false},
      {"start left of the limit's columns", 5, 5, 16, 255, &limit, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CImageTile8 mask;
    ASSERT_TRUE(mask.Resize(50, 40));
    EXPECT_EQ(FloodFill32(ref, mask, row.x, row.y, row.value, row.tolerance, row.limit, nullptr), row.result);
    EXPECT_FALSE(mask.HasAnyTile());
  }
}

// The region is bounded by the smaller of mask and reference, so a small
// mask ends the fill instead of seeding rows it cannot mark.
TEST(FloodFillTest, ASmallerMaskBoundsTheRegion) {
  // Nothing is set in the reference, so all of it matches the start and only the mask's size ends
  // the fill. The last pixel of the mask, (99, 89), must still be reached.
  CImageTile8 ref, mask;
  ASSERT_TRUE(ref.Resize(300, 300) && mask.Resize(100, 90));
  EXPECT_TRUE(FloodFill8(ref, mask, 10, 10, 255, 16, nullptr, nullptr));
  EXPECT_EQ(mask.GetPixel(99, 89), 255);
  EXPECT_FALSE(FloodFill8(ref, mask, 150, 10, 255, 16, nullptr, nullptr)) << "start outside the mask";
}

// A row already set across the mask stops the seeds that land on it: the
// fill stays above. The row lies in tiles holding pixels before the fill,
// the tiles above it are present and clear, those below absent.
TEST(FloodFillTest, PixelsAlreadySetInTheMaskStopTheFill) {
  // Row 200 lies in the second tile row, 128 .. 255. The loop below creates the first tile row
  // clear, and the third, from 256 on, is left absent.
  constexpr int kW = 300, kH = 300, kWall = 200;
  CImageTile8 ref8;
  CImageTile32 ref32;
  ASSERT_TRUE(ref8.Resize(kW, kH) && ref32.Resize(kW, kH));
  for (const bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "32-bit" : "8-bit");
    CImageTile8 mask;
    ASSERT_TRUE(mask.Resize(kW, kH));
    for (int tx = 0; tx < mask.GetTilesAcross(); ++tx) ASSERT_NE(mask.GetOrCreateTile(tx, 0), nullptr);
    // The wall's value 9 differs from the fill value 255: any pixel that is not 0 counts as done,
    // whatever wrote it. The wall must also keep its 9.
    for (int x = 0; x < kW; ++x) mask.SetPixel(x, kWall, 9);
    // Both references are empty and match everywhere, so only the wall in the mask can stop the
    // fill.
    EXPECT_TRUE(deep ? FloodFill32(ref32, mask, 10, 10, 255, 16, nullptr, nullptr)
                     : FloodFill8(ref8, mask, 10, 10, 255, 16, nullptr, nullptr));
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const int want = y < kWall ? 255 : y == kWall ? 9 : 0;
        if (mask.GetPixel(x, y) != want && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(FloodFillTest, TransparentAreaOfAbsentTilesIsFilled) {
  CImageTile32 ref;
  CImageTile8 mask;
  ASSERT_TRUE(ref.Resize(400, 300) && mask.Resize(400, 300));
  for (int y = 0; y < 300; ++y) ref.SetPixel(200, y, 0xFF000000u);  // a black line down the middle
  ref.SetPixel(10, 10, 0x01010101u);                                 // near transparent black
  // The start is right of the line, so column 201 is filled up to row 0 and column 199, on the
  // other side, is not.
  EXPECT_TRUE(FloodFill32(ref, mask, 350, 250, 255, 1, nullptr, nullptr));
  EXPECT_EQ(mask.GetPixel(201, 0), 255);
  EXPECT_EQ(mask.GetPixel(199, 0), 0);
  // The mask has to be cleared between fills, because pixels left from the last one would stop the
  // next.
  mask.Clear();
  EXPECT_TRUE(FloodFill32(ref, mask, 20, 20, 255, 1, nullptr, nullptr));
  EXPECT_EQ(mask.GetPixel(10, 10), 0) << "distance 1 is not below 1";
  mask.Clear();
  EXPECT_TRUE(FloodFill32(ref, mask, 20, 20, 255, 2, nullptr, nullptr));
  EXPECT_EQ(mask.GetPixel(10, 10), 255);
}

TEST(FloodFillTest, CompositeWithoutItsRowsIsRefused) {
  testing::CCompositeTestSystem system;
  CMangaEngine engine(nullptr, &system);
  engine.SetCanvasSize(40, 40);
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(40, 40));
  // The refusal below rests on there being no selection, so this is checked first.
  ASSERT_EQ(engine.GetSelection(), nullptr);
  EXPECT_FALSE(FloodFillComposite(engine, mask, 5, 5, 255, 16, true, nullptr, nullptr))
      << "rows tinted by a selection that does not exist";
  EXPECT_FALSE(mask.HasAnyTile());
}

// The callback is a plain function without captures, so its record lives here. Each test that uses
// it clears the record and sets stopAtCall first.
std::vector<ProgressInfo> progressCalls;
// Number of the call that answers false, counted from 1. The size is compared after the push, so 0
// never matches and the fill runs through.
std::size_t stopAtCall = 0;

bool RecordProgress(ProgressInfo info) {
  progressCalls.push_back(info);
  return progressCalls.size() != stopAtCall;
}

// Even rows are open; odd rows open only at even columns, so every run of
// an even row seeds the row below at each open column.
void MakeComb(CImageTile8& ref, int w, int h) {
  // Open pixels stay 0 and the closed ones are 200, far beyond the tolerance of 16 used with the
  // comb. An odd row joins only through the rows above and below it, one column at a time.
  ASSERT_TRUE(ref.Resize(w, h));
  for (int y = 1; y < h; y += 2) {
    for (int x = 1; x < w; x += 2) ref.SetPixel(x, y, 200);
  }
}

TEST(FloodFillTest, ProgressEvery256SeedsWithARunningStep) {
  progressCalls.clear();
  stopAtCall = 0;
  {
    CImageTile8 ref, mask;
    ASSERT_TRUE(ref.Resize(10, 10) && mask.Resize(10, 10));
    EXPECT_TRUE(FloodFill8(ref, mask, 0, 0, 255, 16, nullptr, RecordProgress));
    EXPECT_TRUE(progressCalls.empty()) << "a fill of few seeds reports nothing";
  }
  CImageTile8 ref, mask;
  MakeComb(ref, 512, 512);
  ASSERT_TRUE(mask.Resize(512, 512));
  EXPECT_TRUE(FloodFill8(ref, mask, 0, 0, 255, 16, nullptr, RecordProgress));
  // The comb has 256 odd rows with 256 openings each. At one seed per opening that is 65536 seeds
  // and 65536 / 256 = 256 reports, well past the 100 needed here.
  ASSERT_GT(progressCalls.size(), 100u) << "enough seeds to see the step wrap";
  for (std::size_t i = 0; i < progressCalls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(progressCalls[i].kind, 2);
    // The step starts at 1, not 0: call 1 gives 1, call 99 gives 99, call 100 gives 0, and then it
    // starts again.
    EXPECT_EQ(progressCalls[i].step, static_cast<int>((i + 1) % 100));
  }
  // In the last row column 511 is closed and column 510 is open. The open one shows that the fill
  // ran to the end despite the reports.
  EXPECT_EQ(mask.GetPixel(511, 511), 0);
  EXPECT_EQ(mask.GetPixel(510, 511), 255);
}

TEST(FloodFillTest, AStopKeepsWhatWasFilled) {
  CImageTile8 ref, whole, part;
  MakeComb(ref, 512, 512);
  ASSERT_TRUE(whole.Resize(512, 512) && part.Resize(512, 512));
  // The complete fill is the yardstick: a stopped one may hold only pixels that are also in it.
  ASSERT_TRUE(FloodFill8(ref, whole, 0, 0, 255, 16, nullptr, nullptr));
  progressCalls.clear();
  stopAtCall = 3;
  EXPECT_FALSE(FloodFill8(ref, part, 0, 0, 255, 16, nullptr, RecordProgress));
  // Reset at once, so that a later user of RecordProgress is not stopped by accident.
  stopAtCall = 0;
  EXPECT_EQ(progressCalls.size(), 3u) << "no call after the stop";
  int filled = 0, stray = 0, total = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      if (whole.GetPixel(x, y)) ++total;
      if (part.GetPixel(x, y)) {
        ++filled;
        if (!whole.GetPixel(x, y)) ++stray;
      }
    }
  }
  // Both bounds matter: something was filled before the stop, and something was still missing, so
  // the stop really cut the fill short.
  EXPECT_GT(filled, 0);
  EXPECT_LT(filled, total);
  EXPECT_EQ(stray, 0);
}

// The fill keeps the engine's row pointers and the mask's tile pointers
// between seeds; a progress call runs the message loop, which may drop the
// cached rows, free empty tiles or give the mask new tiles of the same
// pixels, and the fill must ask for them again.
TEST(FloodFillTest, AProgressCallThatDropsRowsAndTilesChangesNothing) {
  constexpr int kSide = 300;
  testing::CCompositeTestSystem system;
  CMangaEngine engine(nullptr, &system);
  engine.Reset(kSide, kSide);
  CMangaLayer* layer = testing::AddTestLayer(engine, kLayerKind32, kSide, kSide);
  ASSERT_NE(layer, nullptr);
  // White with black at the odd crossings gives the comb pattern again, now as a layer. Its 150 x
  // 150 openings give plenty of seeds and so many progress calls.
  ASSERT_TRUE(layer->pixels32.FillAll(0xFFFFFFFFu));
  for (int y = 1; y < kSide; y += 2) {
    for (int x = 1; x < kSide; x += 2) layer->pixels32.SetPixel(x, y, 0xFF000000u);
  }
  CImageTile8 plain, dropped;
  ASSERT_TRUE(plain.Resize(kSide, kSide) && dropped.Resize(kSide, kSide));
  ASSERT_TRUE(FloodFillComposite(engine, plain, 0, 0, 255, 16, false, nullptr, nullptr));
  // The second fill starts without the rows cached by the first, so both begin from the same
  // state.
  engine.ClearCompositeCache();
  // Every tile present and empty, so that the ones the fill has not written
  // yet are freed by the call.
  for (int ty = 0; ty < dropped.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < dropped.GetTilesAcross(); ++tx) ASSERT_NE(dropped.GetOrCreateTile(tx, ty), nullptr);
  }
  int calls = 0;
  // Static, so that the lambda passed to the fill can use it without a capture. It holds
  // references to locals of this test and is therefore emptied again after the fill.
  static std::function<bool()> onProgress;
  onProgress = [&] {
    ++calls;
    engine.ClearCompositeCache();
    dropped.FreeEmptyTiles();
    // After the swap the mask holds the copied tiles, and the old ones go with moved at the end of
    // the call. A tile pointer kept across the call would then no longer point into the mask.
    CImageTile8 moved;
    if (!moved.Assign(dropped)) return false;
    dropped.Swap(moved);
    return true;
  };
  ASSERT_TRUE(FloodFillComposite(engine, dropped, 0, 0, 255, 16, false, nullptr,
                                 [](ProgressInfo) { return onProgress(); }));
  onProgress = nullptr;
  EXPECT_GT(calls, 10);
  int differ = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) differ += plain.GetPixel(x, y) != dropped.GetPixel(x, y);
  }
  EXPECT_EQ(differ, 0);
  // Pixel (298, 299) is an opening in the last row. It shows that the plain fill reached the end,
  // so the comparison is not one of two empty masks.
  EXPECT_EQ(plain.GetPixel(kSide - 2, kSide - 1), 255);
}

}  // namespace
}  // namespace tesk
