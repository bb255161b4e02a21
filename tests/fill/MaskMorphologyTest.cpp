// Mask growth and shrink against a naive square filter, the worked cases,
// stops in either pass, and the tile-neighbourhood tests.
#include "fill/MaskMorphology.h"

#include "image/CImageTile.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

using Plane = std::vector<std::uint8_t>;

// Copies the mask row by row into a flat array, so it can be filtered and compared after the mask
// itself has changed.
Plane Read(const CImageTile8& m) {
  Plane p(static_cast<std::size_t>(m.GetWidth()) * m.GetHeight());
  for (int y = 0; y < m.GetHeight(); ++y) {
    for (int x = 0; x < m.GetWidth(); ++x) p[static_cast<std::size_t>(y) * m.GetWidth() + x] = m.GetPixel(x, y);
  }
  return p;
}

// The square max or min, outside counting 0. Direct over the square for
// small n, one axis after the other for large n.
Plane NaiveFilter(const Plane& in, int w, int h, int n, bool grow) {
  // Positions outside count as 0. That changes nothing for growth, but it makes a shrink eat
  // inwards from the image border.
  auto at = [&](const Plane& p, int x, int y) -> int {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : p[static_cast<std::size_t>(y) * w + x];
  };
  Plane out(in.size());
  if (n <= 4) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The start value is the neutral one: 0 for a maximum, 255 for a minimum.
        int v = grow ? 0 : 255;
        for (int dy = -n; dy <= n; ++dy) {
          for (int dx = -n; dx <= n; ++dx) v = grow ? std::max(v, at(in, x + dx, y + dy)) : std::min(v, at(in, x + dx, y + dy));
        }
        out[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(v);
      }
    }
    return out;
  }
  // A window that leaves the image holds a 0; only its part inside is read.
  // Line by line through raw pointers: the test build is not optimised.
  auto line = [grow, n](const std::uint8_t* src, std::ptrdiff_t step, int count, std::uint8_t* dst) {
    for (int i = 0; i < count; ++i) {
      // A shrink window that leaves the line already holds a 0 from outside, so its result is 0.
      // With 10 pixels and n = 5, pixels 0 .. 4 leave on the left and 5 .. 9 on the right, so
      // nothing survives.
      int v = grow ? 0 : (i - n < 0 || i + n >= count ? 0 : 255);
      const std::uint8_t* p = src + std::max(0, i - n) * step;
      // This end is included, which is why the loop below runs while p <= end. The step is 1 along
      // a row and w down a column.
      const std::uint8_t* end = src + std::min(count - 1, i + n) * step;
      for (; p <= end; p += step) v = grow ? (*p > v ? *p : v) : (*p < v ? *p : v);
      dst[i * step] = static_cast<std::uint8_t>(v);
    }
  };
  // The maximum over a square equals the maximum down the columns of the maxima along the rows,
  // and likewise for the minimum. Two passes of 2n + 1 reads replace one of (2n + 1) squared.
  Plane mid(in.size());
  for (int y = 0; y < h; ++y) line(in.data() + static_cast<std::size_t>(y) * w, 1, w, mid.data() + static_cast<std::size_t>(y) * w);
  for (int x = 0; x < w; ++x) line(mid.data() + x, w, h, out.data() + x);
  return out;
}

// Blobs of 255 and of partial values, with whole tiles left out.
void RandomMask(std::mt19937& rng, CImageTile8& m, int w, int h) {
  ASSERT_TRUE(m.Resize(w, h));
  const int blobs = 1 + static_cast<int>(rng() % 12);
  for (int b = 0; b < blobs; ++b) {
    const int x0 = static_cast<int>(rng() % w), y0 = static_cast<int>(rng() % h);
    const int bw = 1 + static_cast<int>(rng() % 150), bh = 1 + static_cast<int>(rng() % 150);
    // One blob in three gets a partial value of 1 .. 254, never 0. Blobs may overlap, and the
    // later one wins.
    const std::uint8_t v = rng() % 3 == 0 ? static_cast<std::uint8_t>(1 + rng() % 254) : 255;
    for (int y = y0; y < std::min(h, y0 + bh); ++y) {
      for (int x = x0; x < std::min(w, x0 + bw); ++x) {
        // About one pixel in 16 is skipped, which leaves pinholes that a shrink has to widen.
        if (rng() % 16 != 0) m.SetPixel(x, y, v);
      }
    }
  }
}

void ExpectEqualsPlane(const CImageTile8& m, const Plane& want) {
  const Plane got = Read(m);
  ASSERT_EQ(got.size(), want.size());
  int wrong = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i] && ++wrong <= 5) {
      ADD_FAILURE() << "pixel " << i % m.GetWidth() << "," << i / m.GetWidth() << ": " << int{got[i]} << " not "
                    << int{want[i]};
    }
  }
  EXPECT_EQ(wrong, 0);
  // A tile exists exactly where a pixel is not 0.
  for (int ty = 0; ty < m.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < m.GetTilesAcross(); ++tx) {
      bool any = false;
      // Tiles are 128 a side, and those at the right and bottom edge are cut to the image.
      for (int y = ty * 128; y < std::min(m.GetHeight(), ty * 128 + 128); ++y) {
        for (int x = tx * 128; x < std::min(m.GetWidth(), tx * 128 + 128); ++x) any |= m.GetPixel(x, y) != 0;
      }
      // This works in both directions: a missing tile means lost pixels, and a tile of only 0
      // means the operation did not free it.
      EXPECT_EQ(m.GetTile(tx, ty) != nullptr, any) << "tile " << tx << "," << ty;
    }
  }
}

// The kernels of both paths are compared in RegionKernelsTest; this runs the
// active one.
TEST(MaskMorphologyDifferentialTest, GrowAndShrinkEqualTheSquareFilter) {
  std::mt19937 rng(777u);
  static constexpr int kSizes[][2] = {{300, 257}, {257, 300}, {129, 1}, {1, 200}, {390, 130}, {128, 128}};
  // The amounts lie around the tile side: 128 and 129 reach a full tile and one pixel more, and
  // 200 goes well into the second tile.
  static constexpr int kAmounts[] = {1, 2, 3, 7, 64, 128, 129, 200};
  int cases = 0;
  for (const auto& size : kSizes) {
    for (int n : kAmounts) {
      // The index in kSizes comes from the address, so the loop variable has to be a reference.
      // Sizes after the first two run only the amounts up to 7.
      if (n > 7 && &size - kSizes >= 2) continue;  // long windows on the sizes that cross tiles both ways
      for (bool grow : {true, false}) {
        SCOPED_TRACE(::testing::Message() << size[0] << "x" << size[1] << (grow ? " grown" : " shrunk") << " by " << n);
        CImageTile8 m;
        RandomMask(rng, m, size[0], size[1]);
        // The expected plane must be taken before the call, since the mask is changed in place.
        const Plane want = NaiveFilter(Read(m), size[0], size[1], n, grow);
        EXPECT_TRUE(grow ? GrowMask8(m, n, nullptr) : ShrinkMask8(m, n, nullptr));
        ExpectEqualsPlane(m, want);
        ++cases;
      }
    }
  }
  // Two sizes with 8 amounts and four sizes with 4 give 16 + 16 = 32, times grow and shrink = 64.
  EXPECT_EQ(cases, 64);
}

// Whole tiles of 255 beside holes and partial tiles, written into a target
// that holds tiles from an earlier, unrelated result: every tile must be
// rewritten or freed.
TEST(MaskMorphologyDifferentialTest, IntoATargetWithFullTilesEqualsTheSquareFilter) {
  std::mt19937 rng(99u);
  for (int n : {1, 5, 64, 128, 300}) {
    for (bool grow : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (grow ? "grown" : "shrunk") << " by " << n);
      CImageTile8 m;
      RandomMask(rng, m, 700, 530);
      for (int y = 128; y < 512; ++y) {
        for (int x = 128; x < 640; ++x) {
          // The block covers 4 x 3 whole tiles, all 255 except tile (3, 2), which keeps its random
          // content. Tiles with only full neighbours thus lie next to tiles without.
          if (!(x >= 384 && x < 512 && y >= 256 && y < 384)) m.SetPixel(x, y, 255);
        }
      }
      const Plane want = NaiveFilter(Read(m), 700, 530, n, grow);
      CImageTile8 target;
      RandomMask(rng, target, 700, 530);
      target.GetOrCreateTile(0, 0);  // a tile of 0 the result has to drop
      EXPECT_TRUE(grow ? GrowMask8(m, target, n, nullptr) : ShrinkMask8(m, target, n, nullptr));
      ExpectEqualsPlane(target, want);
      // The same mask is used again in place with the same expected plane, so the form with a
      // separate target must have left its source unchanged.
      EXPECT_TRUE(grow ? GrowMask8(m, n, nullptr) : ShrinkMask8(m, n, nullptr));
      ExpectEqualsPlane(m, want);
    }
  }
}

TEST(MaskMorphologyTest, SinglePixelsBecomeSquaresOfTheirValue) {
  CImageTile8 m;
  ASSERT_TRUE(m.Resize(200, 200));
  m.SetPixel(1, 1, 255);
  m.SetPixel(100, 100, 100);
  m.SetPixel(106, 100, 200);
  EXPECT_TRUE(GrowMask8(m, 3, nullptr));
  // The square around (1, 1) would span -2 .. 4 and is cut to 0 .. 4, so column 5 stays empty.
  EXPECT_EQ(m.GetPixel(0, 0), 255) << "the square is cut at the border";
  EXPECT_EQ(m.GetPixel(4, 4), 255);
  EXPECT_EQ(m.GetPixel(5, 4), 0);
  EXPECT_EQ(m.GetPixel(97, 97), 100) << "a value spreads as itself, not as 255";
  // The 100 spreads over columns 97 .. 103 and the 200 over 103 .. 109, so they meet only in
  // column 103.
  EXPECT_EQ(m.GetPixel(103, 100), 200) << "where spreads meet the larger wins";
  EXPECT_EQ(m.GetPixel(102, 100), 100);
}

TEST(MaskMorphologyTest, AFullTileGrownBy5IsA138Square) {
  CImageTile8 m;
  ASSERT_TRUE(m.Resize(384, 384));
  ASSERT_NE(m.GetOrCreateTile(1, 1), nullptr);
  m.GetTile(1, 1)->Fill(255);
  EXPECT_TRUE(GrowMask8(m, 5, nullptr));
  int count = 0;
  for (int y = 0; y < 384; ++y) {
    for (int x = 0; x < 384; ++x) {
      // Tile (1, 1) covers 128 .. 255. Grown by 5 it spans 123 .. 260, which is 128 + 2 * 5 = 138
      // pixels a side.
      const bool in = x >= 123 && x < 261 && y >= 123 && y < 261;
      EXPECT_EQ(m.GetPixel(x, y), in ? 255 : 0) << x << "," << y;
      count += m.GetPixel(x, y) != 0;
    }
  }
  EXPECT_EQ(count, 138 * 138);
  // The grid is 3 x 3 tiles, and the square reaches 5 pixels into each of the eight around the
  // middle one.
  EXPECT_EQ(m.CountTiles(), 9) << "corners included";
}

TEST(MaskMorphologyTest, FullImageShrinksAwayFromTheBorder) {
  CImageTile8 m;
  ASSERT_TRUE(m.Resize(300, 260));
  ASSERT_TRUE(m.FillAll(255));
  EXPECT_TRUE(ShrinkMask8(m, 6, nullptr));
  for (int y = 0; y < 260; ++y) {
    for (int x = 0; x < 300; ++x) {
      // The outside counts as 0, so 6 pixels go on each side: columns 6 .. 293 and rows 6 .. 253
      // remain.
      const bool in = x >= 6 && x < 294 && y >= 6 && y < 254;
      if (m.GetPixel(x, y) != (in ? 255 : 0)) FAIL() << x << "," << y;
    }
  }
}

TEST(MaskMorphologyTest, GrowThenShrinkKeepsAnInnerRectangle) {
  CImageTile8 m;
  ASSERT_TRUE(m.Resize(400, 300));
  for (int y = 40; y < 200; ++y) {
    for (int x = 30; x < 330; ++x) m.SetPixel(x, y, 255);
  }
  const Plane before = Read(m);
  // Grown by 25 the rectangle spans columns 5 .. 354 and rows 15 .. 224 and does not touch the
  // border. If it were cut there, the shrink would not give the old rectangle back.
  EXPECT_TRUE(GrowMask8(m, 25, nullptr));
  EXPECT_TRUE(ShrinkMask8(m, 25, nullptr));
  EXPECT_EQ(Read(m), before);
}

TEST(MaskMorphologyTest, EmptyMaskAndZeroAmountChangeNothing) {
  CImageTile8 m;
  ASSERT_TRUE(m.Resize(300, 300));
  EXPECT_TRUE(GrowMask8(m, 4, nullptr));
  EXPECT_TRUE(ShrinkMask8(m, 4, nullptr));
  EXPECT_FALSE(m.HasAnyTile());
  m.SetPixel(7, 7, 255);
  // Zero and negative amounts count as success with nothing to do, not as errors.
  EXPECT_TRUE(GrowMask8(m, 0, nullptr));
  EXPECT_TRUE(ShrinkMask8(m, -3, nullptr));
  EXPECT_EQ(m.GetPixel(7, 7), 255);
  EXPECT_EQ(m.GetPixel(8, 7), 0);
}

// The whole-tile rule of the shrink must look as far as the window reaches:
// past 384 pixels that is more than three tiles.
TEST(MaskMorphologyTest, ShrinkPast384SeesAnEmptyTileFourTilesAway) {
  constexpr int kSide = 1280;
  constexpr int kAmount = 400;
  CImageTile8 m;
  ASSERT_TRUE(m.Resize(kSide, kSide));
  ASSERT_TRUE(m.FillAll(255));
  ASSERT_TRUE(m.FreeTile(5, 1));  // rows 128 .. 255, columns 640 .. 767
  EXPECT_EQ(MaskTileReach(kAmount), 4);
  EXPECT_TRUE(ShrinkMask8(m, kAmount, nullptr));
  int wrong = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const bool inside = x >= kAmount && x < kSide - kAmount && y >= kAmount && y < kSide - kAmount;
      // The freed tile reaches 400 pixels each way: columns 240 .. 1167 and rows up to 655. Of the
      // inner square 400 .. 879 only rows 656 .. 879 remain. Rows 640 .. 655 lie in tile row 5 and
      // are cleared by the hole in tile row 1, four tiles away.
      const bool nearHole = x + kAmount >= 640 && x - kAmount <= 767 && y - kAmount <= 255 && y + kAmount >= 128;
      const int want = inside && !nearHole ? 255 : 0;
      if (m.GetPixel(x, y) != want && ++wrong <= 3) ADD_FAILURE() << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

std::uint32_t fakeNow = 0;
std::uint32_t FakeClock() { return fakeNow += 1000; }  // every report passes the throttle
std::vector<double> reports;
// Number of the report that answers false, counted from 1; 0 never stops.
std::size_t stopAtReport = 0;
bool RecordReport(ProgressInfo info) {
  reports.push_back(info.percent);
  return reports.size() != stopAtReport;
}

// A stop in either pass leaves the mask as it was, pixels and tiles.
TEST(MaskMorphologyTest, AStopInEitherPassLeavesTheMask) {
  // The clock is replaced before the first call, because the reports depend on the time passed.
  // The old source is put back at the end.
  const platform::TTickSource old = platform::SetTickSource(FakeClock);
  std::mt19937 rng(4242u);
  for (bool grow : {true, false}) {
    // There are six reports, one for each tile column and then one for each tile row. Stops 1 and
    // 3 fall in the first pass, 4 and 6 in the second, so both the start and the end of each pass
    // are tried.
    for (std::size_t stop : {1u, 3u, 4u, 6u}) {
      SCOPED_TRACE(::testing::Message() << (grow ? "grow" : "shrink") << ", stop at report " << stop);
      CImageTile8 m;
      RandomMask(rng, m, 384, 300);  // 3 tile columns, then 3 tile rows
      const Plane before = Read(m);
      const int tilesBefore = m.CountTiles();
      reports.clear();
      stopAtReport = stop;
      EXPECT_FALSE(grow ? GrowMask8(m, 9, RecordReport) : ShrinkMask8(m, 9, RecordReport));
      // No report may follow the one that answered false.
      EXPECT_EQ(reports.size(), stop);
      EXPECT_EQ(Read(m), before);
      EXPECT_EQ(m.CountTiles(), tilesBefore);
    }
  }
  reports.clear();
  stopAtReport = 0;
  CImageTile8 m;
  RandomMask(rng, m, 384, 300);
  EXPECT_TRUE(GrowMask8(m, 9, RecordReport));
  // Each pass takes half of the scale, in three steps of 100 / 6. A step is reported by its start,
  // so the first is 0 and the last 83.3; 100 is never reported.
  const std::vector<double> want = {0.0, 100.0 / 6, 200.0 / 6, 50.0, 50.0 + 100.0 / 6, 50.0 + 200.0 / 6};
  ASSERT_EQ(reports.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_DOUBLE_EQ(reports[i], want[i]);
  platform::SetTickSource(old);
}

TEST(MaskMorphologyTest, TileNeighbourhoods) {
  CImageTile8 m;
  ASSERT_TRUE(m.Resize(640, 640));  // 5 x 5 tiles
  for (int ty = 0; ty < 5; ++ty) {
    for (int tx = 0; tx < 5; ++tx) ASSERT_NE(m.GetOrCreateTile(tx, ty), nullptr);
  }
  ASSERT_TRUE(m.FillAll(255));
  // From a corner only 2 x 2 of the 3 x 3 positions lie on the grid.
  EXPECT_EQ(m.CountTilesAround(0, 0, 1), 4) << "positions off the grid count none";
  EXPECT_EQ(m.CountTilesAround(2, 2, 2), 25);
  EXPECT_TRUE(AllTilesAroundEqual(m, 2, 2, 2, 255));
  EXPECT_FALSE(AllTilesAroundEqual(m, 1, 1, 2, 255)) << "the square leaves the grid";
  // One pixel of 254, the last of tile (4, 4), is enough to spoil that tile. The square around (3,
  // 3) includes it, while the one around (2, 2) with radius 1 ends at tile 3.
  m.SetPixel(4 * 128 + 127, 4 * 128 + 127, 254);
  EXPECT_FALSE(AllTilesAroundEqual(m, 3, 3, 1, 255));
  EXPECT_TRUE(AllTilesAroundEqual(m, 2, 2, 1, 255));
  ASSERT_TRUE(m.FreeTile(4, 0));
  // Four positions lie on the grid here, and the freed tile in the middle of the square does not
  // count.
  EXPECT_EQ(m.CountTilesAround(4, 0, 1), 3);
  // The reach must never be less than the amount divided by 128 and rounded up, or a shrink could
  // miss a hole. For 128 and 256 it is one tile more than that, which only widens the search; 384
  // and 385 mark the step from 3 to 4.
  EXPECT_EQ(MaskTileReach(1), 1);
  EXPECT_EQ(MaskTileReach(128), 2);
  EXPECT_EQ(MaskTileReach(256), 3);
  EXPECT_EQ(MaskTileReach(384), 3);
  EXPECT_EQ(MaskTileReach(385), 4);
}

}  // namespace
}  // namespace tesk
