// The halftone screen: cell sizes from ruling and resolution (bounded
// before the build), the order in which dots and corner patterns take their
// pixels, the run tables, the per-cell Bayer blending, coverage against ink on
// both build paths, and the disc rasteriser.
#include "image/CHalftoneData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using TPixels = std::vector<std::pair<int, int>>;

// The pixels each level adds to the cell of the level before it, levels
// first .. last, in order; every level of the growth path adds at most one.
TPixels AddedPixels(const CHalftoneData& screen, int first, int last) {
  // Each level is compared with the one just before it and the pixels that turned on are kept; a
  // pixel that turned off would go unreported. The cells are dereferenced unchecked, so Setup must
  // have built them.
  TPixels out;
  for (int level = first + 1; level <= last; ++level) {
    const CImage1& before = *screen.GetCell(level - 1);
    const CImage1& now = *screen.GetCell(level);
    // Pixels that appear at the same level come out row by row, so the list is the growth order
    // just where a level adds at most one pixel.
    for (int y = 0; y < now.GetHeight(); ++y)
      for (int x = 0; x < now.GetWidth(); ++x)
        if (now.GetPixel(x, y) && !before.GetPixel(x, y)) out.push_back({x, y});
  }
  return out;
}

// Reading through GetPixel leaves out the spare bits at the row ends, so a solid cell gives
// exactly width x height.
int SetPixels(const CImage1& cell) {
  int n = 0;
  for (int y = 0; y < cell.GetHeight(); ++y)
    for (int x = 0; x < cell.GetWidth(); ++x) n += cell.GetPixel(x, y);
  return n;
}

// Dots of cell (cx, cy) at ink v, counted pixel by pixel.
long CellDots(const CHalftoneData& screen, int cx, int cy, int v) {
  // IsDot takes coordinates of the whole screen, so the cell number is scaled to its top left
  // pixel: with 7 x 7 cells, cell (2, 1) starts at (14, 7).
  const int w = screen.GetCellWidth(), h = screen.GetCellHeight();
  long dots = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dots += screen.IsDot(cx * w + x, cy * h + y, v);
  return dots;
}

// The share of dots over the first cells x cells cells at ink v, pixel by pixel.
double CoverageBruteForce(const CHalftoneData& screen, int cells, int v) {
  long dots = 0;
  for (int cy = 0; cy < cells; ++cy)
    for (int cx = 0; cx < cells; ++cx) dots += CellDots(screen, cx, cy, v);
  const double pixels = static_cast<double>(screen.GetCellWidth()) * screen.GetCellHeight() * cells * cells;
  return static_cast<double>(dots) / pixels;
}

// The same at every ink level. The screen repeats every 16 cells in both
// directions (the Bayer index of a cell depends on its position mod 16), so
// each cell of one period is counted pixel by pixel and weighted by how often
// its position occurs in the area; CoverageFollowsInkOnBothPaths checks the
// repetition against the pixel-by-pixel count at sample levels.
std::vector<double> Coverage(const CHalftoneData& screen, int cells) {
  constexpr int kPeriod = 16;
  // For 100 cells, 100 / 16 = 6 with 4 left over: positions 0 .. 3 occur 7 times and 4 .. 15 occur
  // 6 times, and 4 x 7 + 12 x 6 = 100.
  const auto occurrences = [cells](int p) { return cells / kPeriod + (p < cells % kPeriod ? 1 : 0); };
  const double pixels = static_cast<double>(screen.GetCellWidth()) * screen.GetCellHeight() * cells * cells;
  std::vector<double> out;
  for (int v = 0; v < 256; ++v) {
    // The counts are whole numbers far below 2^53, so a double holds them exactly and the
    // weighting adds no rounding error.
    double dots = 0.0;
    for (int py = 0; py < kPeriod; ++py)
      for (int px = 0; px < kPeriod; ++px)
        dots += static_cast<double>(CellDots(screen, px, py, v)) * occurrences(px) * occurrences(py);
    out.push_back(dots / pixels);
  }
  return out;
}

TEST(CHalftoneData, NewScreenHasTheBayerMatrixAndNoCells) {
  const CHalftoneData screen;
  const std::vector<std::int32_t> row0 = {0, 32, 8, 40, 2, 34, 10, 42};
  const std::vector<std::int32_t> row1 = {48, 16, 56, 24, 50, 18, 58, 26};
  const auto& bayer = screen.GetBayer();
  EXPECT_EQ(std::vector<std::int32_t>(bayer.begin(), bayer.begin() + 8), row0);
  EXPECT_EQ(std::vector<std::int32_t>(bayer.begin() + 8, bayer.begin() + 16), row1);
  // at() throws on a threshold outside 0 .. 63, so a bad entry ends the test before it can write
  // past the vector.
  std::vector<bool> seen(64, false);
  for (const std::int32_t v : bayer) seen.at(static_cast<std::size_t>(v)) = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 64) << "every threshold 0 .. 63 once";
  EXPECT_EQ(screen.GetCellWidth(), 1);
  EXPECT_EQ(screen.GetCellHeight(), 1);
  EXPECT_FALSE(screen.HasCells());
  EXPECT_EQ(screen.GetCell(0), nullptr);
  EXPECT_FALSE(screen.IsDot(3, 3, 128)) << "without cells only full ink is a dot";
  EXPECT_TRUE(screen.IsDot(3, 3, 255));
}

TEST(CHalftoneData, CellSizesFromRulingAndResolution) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double lines;
    int dpi;
    int size;
    bool solidAtHalf;  // cells[127] solid: built from discs
    const char* catches;
  };
  // The size is dpi / lines / sqrt 2, rounded: 1200 / 53 / 1.4142 = 16.01 gives 16, and 600 / 5 /
  // 1.4142 = 84.85 gives 85. The rows of size 14 and 16 lie on either side of the switch from
  // grown dots to discs.
  const std::vector<Row> rows = {
      {60, 600, 7, false, "600 / 60 / sqrt 2 = 7.07, grown dots"},
      {300, 600, 2, false, "1.41 rounds to 1 and is raised to 2"},
      {53, 1200, 16, true, "n = 256 takes the disc path"},
      {60, 1200, 14, false, "n = 196 grows dots"},
      {5, 600, 85, true, "the smallest ruling"},
      {0, 600, 85, true, "0 lines would divide by zero: the minimum of 5 applies"},
      {-30, 600, 85, true, "a negative ruling: the minimum"},
      {nan, 600, 7, false, "not a number: 60 lines"},
      {inf, 600, 2, false, "an infinite ruling: the maximum"},
      {5, 1000000, CHalftoneData::kMaxCellSize, true, "a huge resolution: the cell is capped"},
      {60, 0, 2, false, "no resolution: the smallest cell"},
      {60, -600, 2, false, "a negative resolution: the smallest cell"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    // CellSizeFor needs no built screen, so the size is checked even for a row whose build is
    // skipped.
    EXPECT_EQ(CHalftoneData::CellSizeFor(r.lines, r.dpi), r.size);
    if (r.size > 100) continue;  // building the largest cells is covered below
    CHalftoneData screen;
    screen.Setup(1, r.lines, r.dpi);
    ASSERT_TRUE(screen.HasCells());
    EXPECT_EQ(screen.GetCellWidth(), r.size);
    EXPECT_EQ(screen.GetCellHeight(), r.size);
    // Level 127 tells the two paths apart. Growth sets trunc(127 x n / 128) of the n pixels, which
    // stays below n: 48 of 49 at size 7, 3 of 4 at size 2. Discs have filled the cell by then.
    EXPECT_EQ(SetPixels(*screen.GetCell(127)) == r.size * r.size, r.solidAtHalf);
    EXPECT_EQ(SetPixels(*screen.GetCell(0)), 0);
    EXPECT_EQ(SetPixels(*screen.GetCell(128)), 0) << "the corner patterns start empty";
  }
  EXPECT_EQ(CHalftoneData::ClampLines(4.0), CHalftoneData::kMinLines);
  EXPECT_EQ(CHalftoneData::ClampLines(1e9), CHalftoneData::kMaxLines);
  EXPECT_EQ(CHalftoneData::ClampLines(85.0), 85.0);
}

TEST(CHalftoneData, LargestCellStaysWithinTheDiscLimit) {
  // Uncapped, 5 lines at 9600 dpi would ask for 1358-pixel cells whose large
  // candidate discs DrawDisc refuses, leaving the dark levels empty.
  CHalftoneData screen;
  screen.Setup(1, 5, 9600);
  ASSERT_TRUE(screen.HasCells());
  const int size = CHalftoneData::kMaxCellSize;
  EXPECT_EQ(screen.GetCellWidth(), size);
  EXPECT_EQ(SetPixels(*screen.GetCell(127)), size * size) << "the largest disc still covers the cell";
  EXPECT_EQ(SetPixels(*screen.GetCell(255)), size * size);
  // A partly set middle level shows that the smaller discs were drawn too, not just the one that
  // fills the cell.
  EXPECT_LT(SetPixels(*screen.GetCell(64)), size * size);
  EXPECT_GT(SetPixels(*screen.GetCell(64)), 0);
}

TEST(CHalftoneData, GrowingDotAndCornerPatternOrder) {
  CHalftoneData screen;
  screen.Setup(1, 60, 600);
  ASSERT_EQ(screen.GetCellWidth(), 7);
  const TPixels dot = AddedPixels(screen, 0, 127);
  // The size is asserted first because begin() + 5 on a shorter list would be undefined behaviour.
  ASSERT_GE(dot.size(), 5u);
  EXPECT_EQ(TPixels(dot.begin(), dot.begin() + 5), (TPixels{{3, 3}, {3, 2}, {2, 3}, {4, 3}, {3, 4}}))
      << "nearest to the centre first, the first in scan order winning ties";
  EXPECT_EQ(dot.size(), 48u) << "trunc(127 x 49 / 128): the growth path never fills the cell";
  const TPixels corners = AddedPixels(screen, 128, 255);
  ASSERT_GE(corners.size(), 4u);
  EXPECT_EQ(TPixels(corners.begin(), corners.begin() + 4), (TPixels{{0, 0}, {6, 0}, {0, 6}, {6, 6}}));

  // Level L holds trunc(L x 49 / 128) pixels: 2 x 49 / 128 = 0.77 gives none, 3 x 49 / 128 = 1.15
  // gives one. Levels 0, 1 and 2 therefore share an empty cell and form one run.
  for (const int level : {0, 1, 2}) EXPECT_EQ(SetPixels(*screen.GetCell(level)), 0) << level;
  EXPECT_EQ(SetPixels(*screen.GetCell(3)), 1);
  EXPECT_TRUE(screen.GetCell(3)->GetPixel(3, 3));
  // Level 1 lies in the run that starts at 0, and the cell next changes at level 3. The blend step
  // is the distance covered in 64ths, truncated: (1 - 0) x 64 / (3 - 0) = 21. A level that starts
  // its run has covered nothing, and 255 has no level after it, so it names itself.
  EXPECT_EQ(screen.GetRunStart(1), 0);
  EXPECT_EQ(screen.GetRunNext(1), 3);
  EXPECT_EQ(screen.GetBlendStep(1), 21) << "(1 x 64) / 3";
  EXPECT_EQ(screen.GetBlendStep(0), 0);
  EXPECT_EQ(screen.GetRunNext(255), 255);
}

TEST(CHalftoneData, InkOneShowsTheCentreInTwentyTwoOfSixtyFourEvenCells) {
  CHalftoneData screen;
  screen.Setup(1, 60, 600);
  ASSERT_EQ(screen.GetCellWidth(), 7);
  const auto& bayer = screen.GetBayer();
  int evenCells = 0, centres = 0;
  for (int cy = 0; cy < 64; ++cy) {
    for (int cx = 0; cx < 64; ++cx) {
      int dots = 0;
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) dots += screen.IsDot(cx * 7 + x, cy * 7 + y, 1);
      // Below ink 128 the dots go to the even cells of the checkerboard, so an odd cell must be
      // empty and takes no part in the count.
      if ((cx + cy) % 2 != 0) {
        ASSERT_EQ(dots, 0) << "odd cell " << cx << "," << cy;
        continue;
      }
      ++evenCells;
      // The expected Bayer index is worked out here apart from the class. Cell (1, 1) gives t = 1,
      // u = 2, s = -1, which reads row 7, column 2. The mask wraps a negative s into 0 .. 7, where
      // % would keep the sign.
      const int t = (cx + cy) / 2, u = cx + t, s = cy - u;
      // The blend step at ink 1 is 21 and the comparison includes equality, so thresholds 0 .. 21
      // pass, which makes 22.
      const bool shows = bayer[static_cast<std::size_t>((s & 7) * 8 + (u & 7))] <= 21;
      ASSERT_EQ(dots, shows ? 1 : 0) << "even cell " << cx << "," << cy;
      if (shows) {
        ASSERT_TRUE(screen.IsDot(cx * 7 + 3, cy * 7 + 3, 1)) << "the centre pixel";
        ++centres;
      }
    }
  }
  // Multiplying crosswise avoids a division: 64 x 64 cells hold 2048 even ones, 704 of them show
  // the centre, and 2048 x 22 = 704 x 64 = 45056.
  EXPECT_EQ(evenCells * 22, centres * 64) << "exactly 22 of every 64 even cells";
}

TEST(CHalftoneData, InkEndsAndCheckerboardHalves) {
  CHalftoneData screen;
  screen.Setup(1, 60, 600);
  const int side = 7 * 6;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      ASSERT_FALSE(screen.IsDot(x, y, 0));
      ASSERT_TRUE(screen.IsDot(x, y, 255));
      const bool odd = (x / 7 + y / 7) % 2 != 0;
      // The steps visit 1, 8 .. 127, 134 .. 253, so the last level of the lower half is among
      // them.
      for (int v = 1; v < 255; v += 7) {
        if (odd && v < 128) {
          ASSERT_FALSE(screen.IsDot(x, y, v)) << x << "," << y << " ink " << v;
        }
        if (!odd && v >= 128) {
          ASSERT_TRUE(screen.IsDot(x, y, v)) << x << "," << y << " ink " << v;
        }
      }
    }
  }
  EXPECT_FALSE(screen.IsDot(3, 3, -20)) << "ink below 0 is no ink";
  EXPECT_TRUE(screen.IsDot(3, 3, 999)) << "ink above 255 is full ink";
}

TEST(CHalftoneData, CoverageFollowsInkOnBothPaths) {
  struct Row {
    double lines;
    int dpi;
    const char* path;
  };
  const std::vector<Row> rows = {{60, 600, "growth path, 7 x 7"}, {53, 1200, "disc path, 16 x 16"}};
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    CHalftoneData screen;
    screen.Setup(1, r.lines, r.dpi);
    ASSERT_TRUE(screen.HasCells());
    // 100 is not a multiple of 16, so positions in the period get unequal weights and the
    // comparison below tests the weighting as well.
    const std::vector<double> coverage = Coverage(screen, 100);
    ASSERT_EQ(coverage.size(), 256u);
    // The samples include both ends of each half, 1 and 127, then 128 and 254, where a slip in the
    // choice of cell pattern would show first.
    for (const int v : {1, 37, 127, 128, 200, 254}) {
      EXPECT_DOUBLE_EQ(coverage[static_cast<std::size_t>(v)], CoverageBruteForce(screen, 100, v)) << "ink " << v;
    }
    EXPECT_EQ(coverage[0], 0.0);
    EXPECT_EQ(coverage[255], 1.0);
    for (int v = 1; v < 256; ++v) {
      EXPECT_GE(coverage[v], coverage[v - 1]) << "ink " << v;
      // 0.03 is 7.65 ink levels (0.03 x 255). It leaves room for the coarse steps of a small cell,
      // where one pixel of 49 is 1/98 of an even and odd pair.
      EXPECT_NEAR(coverage[v], v / 255.0, 0.03) << "ink " << v;
    }
  }
}

TEST(CHalftoneData, SecondSetupReplacesEverything) {
  CHalftoneData screen;
  screen.Setup(1, 60, 600);
  ASSERT_EQ(screen.GetCellWidth(), 7);
  // The second build has larger cells than the first, so a cell or table entry left over from size
  // 7 would differ from the fresh screen.
  screen.Setup(1, 60, 1200);
  EXPECT_EQ(screen.GetCellWidth(), 14);
  CHalftoneData fresh;
  fresh.Setup(1, 60, 1200);
  for (int level = 0; level < 256; ++level) {
    const CImage1& a = *screen.GetCell(level);
    const CImage1& b = *fresh.GetCell(level);
    ASSERT_EQ(a.GetWidth(), 14) << level;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 14; ++x) ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << level;
    ASSERT_EQ(screen.GetRunStart(level), fresh.GetRunStart(level));
    ASSERT_EQ(screen.GetBlendStep(level), fresh.GetBlendStep(level));
  }
  screen.Free();
  EXPECT_FALSE(screen.HasCells());
  // With cells built, ink 200 would make cell (0, 0) solid. The result is false because a freed
  // screen acts like a new one.
  EXPECT_FALSE(screen.IsDot(0, 0, 200));
}

TEST(CHalftoneData, DrawDiscRadiusLimitsAndSampling) {
  TBltParam8 param;
  param.color = 1;
  param.sampling.grid = 20;
  struct Row {
    double r;
    bool result;
    const char* catches;
  };
  const std::vector<Row> rows = {
      {0.0, false, "radius 0"},
      {-2.0, false, "a negative radius"},
      {500.5, false, "beyond 500"},
      {std::numeric_limits<double>::quiet_NaN(), false, "not a number"},
      {500.0, true, "500 draws"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    CImage1 img;
    ASSERT_TRUE(img.Resize(8, 8));
    EXPECT_EQ(CHalftoneData::DrawDisc(img, 4.0, 4.0, r.r, param), r.result);
    // For a refused radius this line holds trivially, and the IsClear check below does the work.
    // An image 8 wide has no spare bits, so IsAll(true) depends on the pixels alone.
    EXPECT_EQ(img.IsAll(true) && r.result, r.result) << "a radius of 500 covers the whole small image";
    if (!r.result) {
      EXPECT_TRUE(img.IsClear());
    }
  }

  CImage1 img;
  ASSERT_TRUE(img.Resize(20, 20));
  EXPECT_FALSE(CHalftoneData::DrawDisc(img, 60.0, 60.0, 5.0, param)) << "the box misses the image";
  ASSERT_TRUE(CHalftoneData::DrawDisc(img, 10.0, 10.0, 4.0, param));
  // Pixel (7, 10) starts 3 from the centre. Pixel (5, 10) ends at x = 6, which is exactly 4 away
  // and not inside. The nearest corner of pixel (6, 6) is (7, 7), at a distance of sqrt 18 = 4.24.
  EXPECT_TRUE(img.GetPixel(10, 10));
  EXPECT_TRUE(img.GetPixel(7, 10)) << "within the radius";
  EXPECT_FALSE(img.GetPixel(5, 10)) << "beyond the radius";
  EXPECT_FALSE(img.GetPixel(6, 6)) << "the corner of the box";
  const int area = SetPixels(img);
  EXPECT_NEAR(area, 3.14159 * 16, 8) << "about pi r squared";

  param.color = 0;
  ASSERT_TRUE(CHalftoneData::DrawDisc(img, 10.0, 10.0, 4.0, param));
  EXPECT_TRUE(img.IsClear()) << "colour 0 clears what colour 1 set";

  param.color = 1;
  // A step of 0 or below would never reach the end of the sample loop. The small radii matter too,
  // since a disc of radius 3 or less has its pixels decided by samples.
  param.sampling = TDabSampling{0, 0, -3};
  ASSERT_TRUE(CHalftoneData::DrawDisc(img, 10.0, 10.0, 2.5, param)) << "a broken grid neither hangs nor divides by 0";
  param.sampling = TDabSampling{1 << 30, 1, 1};
  ASSERT_TRUE(CHalftoneData::DrawDisc(img, 10.0, 10.0, 1.5, param)) << "a huge grid is capped";
  EXPECT_FALSE(CHalftoneData::DrawDisc(img, 1e300, 10.0, 4.0, param));
}

// The disc rasteriser as first written: every pixel of the box tested corner
// by corner and sample by sample. The run-based one must match it bit for bit.
bool ReferenceDrawDisc(CImage1& image, double cx, double cy, double r, const TBltParam8& p) {
  // Written as a negated range so that a NaN radius, which fails both comparisons, is refused as
  // well.
  if (!(r > 0.0 && r <= 500.0) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
  // Converting a double beyond the integer range is undefined, so the value is clamped first:
  // 1e300 becomes 2147483647 and the box then misses the image.
  const auto trunc = [](double v) {
    return static_cast<std::int64_t>(std::clamp(v, -2147483648.0, 2147483647.0));
  };
  std::int64_t bx = trunc(cx - r), by = trunc(cy - r), bw = trunc(2.0 * r + 2.0), bh = bw;
  // The width must shrink before the start is set to 0. A box from -3 with width 10 becomes one
  // from 0 with width 7.
  if (bx < 0) bw += bx, bx = 0;
  if (by < 0) bh += by, by = 0;
  bw = std::min<std::int64_t>(bw, image.GetWidth() - bx);
  bh = std::min<std::int64_t>(bh, image.GetHeight() - by);
  if (bw < 1 || bh < 1) return false;
  // A small disc can lie inside one pixel without touching a corner, as radius 0.3 around (10.5,
  // 10.5) does, so the corner test is skipped and the samples decide.
  const bool small = r <= 3.0;
  const std::int64_t R = trunc(32.0 * r), X = trunc(32.0 * cx), Y = trunc(32.0 * cy);
  // A pixel's diagonal is 1.41, so a pixel whose top left corner is within r - 2 lies wholly
  // inside the disc and needs no further test.
  const std::int64_t Ri = r - 2.0 > 0.0 ? trunc(32.0 * (r - 2.0)) : 0;
  const int S = std::clamp(p.sampling.grid, 1, 256);
  const int stepX = std::max(p.sampling.stepX, 1), stepY = std::max(p.sampling.stepY, 1);
  const std::int64_t Rs = trunc(S * r), Xs = trunc(S * cx), Ys = trunc(S * cy);
  // The comparison is strict: a point exactly on the circle is outside.
  const auto inside = [](std::int64_t dx, std::int64_t dy, std::int64_t q) { return dx * dx + dy * dy < q * q; };
  for (std::int64_t py = by; py < by + bh; ++py) {
    for (std::int64_t px = bx; px < bx + bw; ++px) {
      int count = 1;
      if (!small) {
        const std::int64_t dx = 32 * px - X, dy = 32 * py - Y;
        count = inside(dx, dy, Ri) ? 4
                                   : inside(dx, dy, R) + inside(dx + 32, dy, R) + inside(dx, dy + 32, R) +
                                         inside(dx + 32, dy + 32, R);
      }
      // For radii above 3, a pixel that the disc enters across an edge without covering a corner
      // stays unpainted.
      if (count == 0) continue;
      bool ink = count == 4;
      if (!ink) {
        int hits = 0, samples = 0;
        for (int sy = 0; sy < S; sy += stepY) {
          for (int sx = 0; sx < S; sx += stepX) {
            ++samples;
            hits += inside(S * px + sx - Xs, S * py + sy - Ys, Rs);
          }
        }
        // Ink needs slightly more than half the samples. Of 400, 200 hits give 51000 / 400 = 127
        // and fail, while 201 give 128 and pass.
        ink = hits * 255 / samples >= 128;
      }
      if (ink) image.SetPixelFast(static_cast<int>(px), static_cast<int>(py), p.color != 0);
    }
  }
  return true;
}

TEST(CHalftoneData, DrawDiscMatchesThePixelByPixelRasteriser) {
  std::mt19937 gen(2024);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // 3.0 and 3.0001 lie on either side of the limit between sampling alone and the corner test.
  const std::vector<double> radii = {0.3, 1.0, 2.5, 3.0, 3.0001, 4.2, 7.77, 31.9, 120.5, 255.25, 499.9};
  ASSERT_FALSE(radii.empty());
  int drawn = 0;
  for (int round = 0; round < 300; ++round) {
    // Squaring the random number favours small radii: half of the draws fall below 0.25 x 500 =
    // 125.
    const double r = round < static_cast<int>(radii.size()) ? radii[static_cast<std::size_t>(round)]
                                                              : std::pow(unit(gen), 2.0) * 500.0;
    const int side = 1 + static_cast<int>(gen() % 300);
    // The centre ranges from 30 % before the image to 30 % past it, so boxes get clipped on each
    // side and some miss.
    const double cx = (unit(gen) * 1.6 - 0.3) * side, cy = (unit(gen) * 1.6 - 0.3) * side;
    TBltParam8 param;
    param.color = round % 7 == 0 ? 0 : 1;
    // Grid sizes run from -2 to 38 and steps from -1 to 3, so values that need clamping come up
    // too.
    param.sampling = TDabSampling{static_cast<std::int32_t>(gen() % 41) - 2, static_cast<std::int32_t>(gen() % 5) - 1,
                                  static_cast<std::int32_t>(gen() % 5) - 1};
    CImage1 expected, actual;
    ASSERT_TRUE(expected.Resize(side, side + 3) && actual.Resize(side, side + 3));
    // The background is the opposite of the painted colour, so each painted pixel shows as a
    // change.
    expected.Fill(param.color == 0);
    actual.Fill(param.color == 0);
    SCOPED_TRACE(::testing::Message() << "round " << round << " r " << r << " centre " << cx << ", " << cy);
    const bool want = ReferenceDrawDisc(expected, cx, cy, r, param);
    ASSERT_EQ(CHalftoneData::DrawDisc(actual, cx, cy, r, param), want);
    // Whole bytes are compared, so a run that spills into the spare bits fails as well.
    ASSERT_TRUE(std::equal(expected.Bits().begin(), expected.Bits().end(), actual.Bits().begin()));
    drawn += want;
  }
  // Refused discs leave both images alike, so enough rounds must really draw for the test to mean
  // something.
  EXPECT_GT(drawn, 200);
}

}  // namespace
}  // namespace tesk
