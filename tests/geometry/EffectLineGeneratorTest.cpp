// The effect-line generators against their formulas: line counts and random
// draws per line, the lines' coverage beside an independent supersampled
// rasterisation of the same outlines, the empty middle, the flattened
// circle, the clip that changes nothing inside it, the refused counts and
// far ends, the speed lines' spacing and direction, the uni-flash ring and
// its tapers, and the one-pixel line walks of line mode.
#include "geometry/ConcentrationLineGenerator.h"
#include "geometry/SpeedLineGenerator.h"
#include "geometry/UniFlashGenerator.h"

#include "core/MathUtil.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tesk {
namespace {

using P = CVector2<double>;

constexpr std::uint32_t kSeed = 12345;

// The random state after seeding and n further draws.
std::uint32_t StateAfter(int draws) {
  // This reseeds the same global random state the generators draw from and leaves it n steps on,
  // so anything that needs its own sequence afterwards has to seed again.
  SeedRandom(kSeed);
  for (int i = 0; i < draws; ++i) NextRandom();
  return GetRandomState();
}

struct TCoverage : CImageTile8 {
  TCoverage(int w, int h) { Resize(w, h); }
};

// With these two jitters off, the angles and lengths of the lines are fixed. The lines still take
// their random draws, as the draw count in the first test below shows, so switching a jitter off
// does not shift the sequence.
ConcentrationLineGenerator Plain() {
  ConcentrationLineGenerator g;
  g.lengthJitter = 0.0;
  g.spacingJitter = 0.0;
  return g;
}

// Whether any pixel within distance r of (cx, cy) holds ink.
bool InkWithin(const CImageTile8& t, double cx, double cy, double r) {
  // Distance is measured from the pixel's centre, hence the 0.5, and any non-zero value counts, so
  // even a faint edge pixel is ink.
  for (int y = 0; y < t.GetHeight(); ++y) {
    for (int x = 0; x < t.GetWidth(); ++x) {
      if (t.GetPixel(x, y) != 0 && Hypot(x + 0.5 - cx, y + 0.5 - cy) < r) return true;
    }
  }
  return false;
}

// The wedge of the formulas: (a + n w, a - n w, b), n the direction turned by +pi/2.
std::array<P, 3> Wedge(P a, P b, double w) {
  // The parameter w is half the width of the base. For a = (0, 0), b = (10, 0) and w = 2 the
  // normal is (0, 1) and the corners are (0, 2), (0, -2) and (10, 0). A line of no length gets a
  // zero normal instead of a division by zero.
  const double len = Hypot(b.x - a.x, b.y - a.y);
  const P n = len > 0 ? P(-(b.y - a.y) / len, (b.x - a.x) / len) : P(0, 0);
  return {P(a.x + n.x * w, a.y + n.y * w), P(a.x - n.x * w, a.y - n.y * w), b};
}

bool InTriangle(const std::array<P, 3>& t, double x, double y) {
  // The sign tells on which side of an edge the point lies. Three equal signs mean inside,
  // whichever way round the corners run, and a zero counts for both, so points on an edge are
  // included.
  auto side = [](P a, P b, double px, double py) { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); };
  const double d0 = side(t[0], t[1], x, y), d1 = side(t[1], t[2], x, y), d2 = side(t[2], t[0], x, y);
  return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

TEST(ConcentrationLineGeneratorTest, AFractionalCountDrawsOneMoreLineAndEachTakesThreeDraws) {
  // R = 50 from the corner; the count 10.3 is not rounded: 11 lines.
  ConcentrationLineGenerator g = Plain();
  g.width = 10.0;
  // This is the count formula, 2 pi R / width * density, solved for the density that gives 10.3. A
  // loop running while i < 10.3 makes 11 lines, and 11 * 3 gives the 33 draws expected below.
  g.density = 10.3 * g.width / (2.0 * kPi * 50.0);
  TCoverage t(30, 40);
  NRECT area(0, 0, 30, 40);
  SeedRandom(kSeed);
  g.Draw8(t, area, 1.0, 0.0, 0.0, 255);
  EXPECT_EQ(GetRandomState(), StateAfter(33));
}

TEST(ConcentrationLineGeneratorTest, SeededLinesMatchASupersampledRasterOfTheFormulas) {
  // Every jitter on; the expectation evaluates the formulas anew and fills
  // each wedge by 16 x 16 samples per pixel, laid on as the 8-bit fill lays
  // its value on.
  ConcentrationLineGenerator g;
  g.width = 4.0;
  g.density = 0.3;
  g.lengthJitter = 0.4;
  g.spacingJitter = 0.5;
  g.widthJitter = 0.3;
  g.waveCount = 5;
  g.waveAmplitude = 0.05;
  g.wavePhase = 0.2;
  g.aspect = 0.4;
  const int w = 96, h = 80;
  const double cx = 41.5, cy = 37.25;
  TCoverage got(w, h);
  NRECT area(0, 0, w, h);
  SeedRandom(kSeed);
  g.Draw8(got, area, 1.0, cx, cy, 255);

  // The same seed lets the loop below replay the draws the generator has just used. Each line
  // takes them in the order angle, length, width; a different order would give other lines and
  // break the comparison.
  SeedRandom(kSeed);
  double radius = std::max({Hypot(cx, cy), Hypot(w - cx, cy), Hypot(cx, h - cy), Hypot(w - cx, h - cy)});
  // The count comes from the plain distance to the farthest corner, before the aspect enlarges the
  // radius two lines down. Here that distance is about 69.3, so the count is about 32.6 and 33
  // lines are drawn.
  const double count = radius * 2 * kPi / g.width * g.density;
  // With aspect 0.4 the radius grows by 1.2 and its vertical part is scaled by 0.8, so the ellipse
  // measures 1.2 R across and 0.96 R down. This covers positive aspects only; a negative one
  // narrows the other axis.
  const double sy = 1 - g.aspect * 0.5;
  radius *= g.aspect * 0.5 + 1;
  std::vector<int> expected(static_cast<std::size_t>(w * h), 0);
  int lines = 0;
  for (int i = 0; i < count; ++i, ++lines) {
    const double step = 2 * kPi / count;
    const double angle = i * step + Random01() * step * g.spacingJitter;
    double inner = 1 - (1 - Random01() * g.lengthJitter) * g.length;
    // The sine plus one amplitude lies between 0 and 0.1, so the wave can only move the inner end
    // towards the centre. The clamp that follows stops it from passing through to the other side.
    inner -= std::sin(g.waveCount * (angle - g.wavePhase * 2 * kPi)) * g.waveAmplitude + g.waveAmplitude;
    inner = std::clamp(inner, 0.0, 1.0) * radius;
    const P a(std::cos(angle) * radius + cx, std::sin(angle) * radius * sy + cy);
    const P b(std::cos(angle) * inner + cx, std::sin(angle) * inner * sy + cy);
    // The last draw of the line can only widen it: a draw of 0.5 gives 4 * (0.5 * 3 * 0.3 + 1) =
    // 5.8.
    const auto tri = Wedge(a, b, g.width * (Random01() * 3 * g.widthJitter + 1));
    const auto [minX, maxX] = std::minmax({tri[0].x, tri[1].x, tri[2].x});
    const auto [minY, maxY] = std::minmax({tri[0].y, tri[1].y, tri[2].y});
    for (int y = std::max(0, int(std::floor(minY))); y < std::min(h, int(std::ceil(maxY)) + 1); ++y) {
      for (int x = std::max(0, int(std::floor(minX))); x < std::min(w, int(std::ceil(maxX)) + 1); ++x) {
        int hits = 0;
        for (int j = 0; j < 16; ++j) {
          for (int k = 0; k < 16; ++k) hits += InTriangle(tri, x + (k + 0.5) / 16, y + (j + 0.5) / 16);
        }
        int& v = expected[static_cast<std::size_t>(y * w + x)];
        // The 256 samples are scaled to 0 to 255 and rounded down, so 128 hits give 127.
        // Overlapping lines are then blended and not added: 127 laid over 127 gives 190, and the
        // value cannot exceed 255.
        const int alpha = hits * 255 / 256;
        if (alpha > 0) v = (255 * alpha + v * (255 - alpha)) / 255;
      }
    }
  }
  ASSERT_GT(lines, 20);
  long total = 0;
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int d = std::abs(got.GetPixel(x, y) - expected[static_cast<std::size_t>(y * w + x)]);
      total += d;
      worst = std::max(worst, d);
    }
  }
  // Two limits work together. Single edge pixels may differ by up to 64, since the two fills
  // measure coverage differently, while the low average catches a small shift that affects many
  // lines.
  EXPECT_LE(worst, 64) << "a pixel far from the outline's coverage";
  EXPECT_LT(static_cast<double>(total) / (w * h), 1.5) << "coverage drifts from the formulas";
}

TEST(ConcentrationLineGeneratorTest, HalfLengthLinesLeaveTheInnerHalfEmpty) {
  ConcentrationLineGenerator g = Plain();
  g.width = 3.0;
  TCoverage t(200, 200);
  NRECT area(0, 0, 200, 200);
  g.Draw8(t, area, 1.0, 100, 100, 255);
  const double r = Hypot(100, 100);
  // The inner ends lie at half of R = 141.4, about 70.7 px out. The margins allow for the width of
  // the line ends: nothing within 67.7 px, some ink within 76.7 px.
  EXPECT_FALSE(InkWithin(t, 100, 100, 0.5 * r - g.width));
  EXPECT_TRUE(InkWithin(t, 100, 100, 0.5 * r + 2 * g.width));
}

TEST(ConcentrationLineGeneratorTest, TheAspectFlattensTheCircleWhileItStillReachesTheCorners) {
  // Inner ends at half of the grown radius 1.5 R: across 0.75 R x sx, down 0.75 R x sy.
  struct Row {
    double aspect, across, down;
  } rows[] = {{1.0, 0.75, 0.375}, {-1.0, 0.375, 0.75}, {0.0, 0.5, 0.5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.aspect);
    ConcentrationLineGenerator g = Plain();
    g.width = 1.0;
    // This gives about 889 lines around the circle, so a probe just beyond the inner ends on
    // either axis cannot fall into a gap between lines.
    g.density = 2.0;
    g.aspect = row.aspect;
    const int size = 400;
    // The tile is larger than the area because the flattened circle leaves the area: with aspect 1
    // the ink across starts 53 px from the centre, while the area ends at 50.
    TCoverage t(size, size);
    NRECT area(150, 150, 100, 100);  // R = 50 sqrt 2 about (200, 200)
    g.Draw8(t, area, 1.0, 200, 200, 255);
    const double r = Hypot(50, 50);
    auto inkAt = [&](int dx, int dy) { return t.GetPixel(200 + dx, 200 + dy) != 0; };
    // For aspect 1 these are 53 and 26 px. The probes 3 px to either side must find the tile empty
    // towards the centre and inked away from it.
    const int across = static_cast<int>(row.across * r), down = static_cast<int>(row.down * r);
    EXPECT_FALSE(inkAt(across - 3, 0));
    EXPECT_TRUE(inkAt(across + 3, 0));
    EXPECT_FALSE(inkAt(0, down - 3));
    EXPECT_TRUE(inkAt(0, down + 3));
  }
}

TEST(ConcentrationLineGeneratorTest, TheClipCullsOutsideAndChangesNothingInside) {
  ConcentrationLineGenerator g;
  g.width = 2.0;
  TCoverage whole(300, 200);
  TCoverage clipped(300, 200);
  NRECT area(0, 0, 300, 200);
  SeedRandom(kSeed);
  g.Draw8(whole, area, 1.0, 150, 100, 255);
  const std::uint32_t after = GetRandomState();
  ConcentrationLineGenerator c = g;
  c.clip = NRECT(0, 0, 60, 50);
  // Both runs start from the same seed, so line i is the same line in each. If a culled line
  // skipped its draws, all the lines after it would change and the exact pixel comparison below
  // would fail.
  SeedRandom(kSeed);
  c.Draw8(clipped, area, 1.0, 150, 100, 255);
  EXPECT_EQ(GetRandomState(), after) << "culled lines still take their draws";
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 60; ++x) ASSERT_EQ(clipped.GetPixel(x, y), whole.GetPixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(clipped.GetPixel(280, 190), 0) << "lines beyond the clip are not drawn";
  // The unclipped run has ink beyond the clipped one, which shows that the clip really removed
  // something.
  EXPECT_NE(whole.GetContentBounds(), clipped.GetContentBounds());
}

TEST(ConcentrationLineGeneratorTest, ABadWidthDensityOrCentreDrawsNothingAndReturns) {
  struct Row {
    const char* fault;
    double width, density, cx;
  } rows[] = {{"zero width: an endless count", 0.0, 0.5, 50},
              {"negative width", -1.0, 0.5, 50},
              {"zero density", 10.0, 0.0, 50},
              {"a centre that is not a number", 10.0, 0.5, std::numeric_limits<double>::quiet_NaN()},
              {"millions of lines", 1e-9, 0.5, 50}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    ConcentrationLineGenerator g;
    g.width = row.width;
    g.density = row.density;
    TCoverage t(100, 100);
    NRECT area(0, 0, 100, 100);
    SeedRandom(kSeed);
    g.Draw8(t, area, 1.0, row.cx, 50, 255);
    EXPECT_FALSE(t.HasAnyTile());
    // The state is still the bare seed, so a bad value has to be refused before the first draw and
    // not by breaking off inside the loop. With zero width the count would be infinite and i <
    // count would never become false.
    EXPECT_EQ(GetRandomState(), StateAfter(0));
  }
}

TEST(ConcentrationLineGeneratorTest, AFarCentreInLineModeStaysInRange) {
  // The ends lie millions of pixels away: the line walks' fixed point must not wrap.
  ConcentrationLineGenerator g;
  g.width = 40.0;
  // The radius is about 1.4 million pixels, so the low density is what keeps the count down, at
  // roughly 2200 lines.
  g.density = 0.01;
  g.lineMode = true;
  g.length = 1.0;
  CImageTile32 t32;
  t32.Resize(64, 64);
  NRECT area(0, 0, 64, 64);
  g.Draw32(t32, area, 1.0, 1e6, -1e6, 0xFF000000u);
  SUCCEED();
  TCoverage t8(64, 64);
  // The left end is beyond the range of a 32-bit integer, so the line has to be clipped in
  // floating point before any conversion. Both border pixels must still be fully inked.
  EXPECT_TRUE(DrawLineTile8(t8, -3e9, 10, 63, 10, 255, 255));
  EXPECT_EQ(t8.GetPixel(0, 10), 255);
  EXPECT_EQ(t8.GetPixel(63, 10), 255);
  EXPECT_TRUE(DrawLineTile8(t8, 5, 2e9, 7, -2e9, 255, 255)) << "a steep line through the target";
}

// Inked columns of row y.
int RowInk(const CImageTile8& t, int y) {
  int n = 0;
  for (int x = 0; x < t.GetWidth(); ++x) n += t.GetPixel(x, y) != 0;
  return n;
}

TEST(SpeedLineGeneratorTest, EvenLinesAtAngleZeroAreBandsAtTheirSpacing) {
  // The preset of even lines: half-width 6.25, density 0.25, so 12.5 px
  // bands every 25 px, full length, untapered; 12 lines (11.3 rounded up),
  // three draws each.
  SpeedLineGenerator g;
  g.width = 6.25;
  g.density = 0.25;
  g.length = 1.0;
  g.lengthJitter = 0.0;
  g.spacingJitter = 0.0;
  g.taper = false;
  TCoverage t(200, 200);
  NRECT area(0, 0, 200, 200);
  SeedRandom(kSeed);
  g.Draw8(t, area, 1.0, 255);
  EXPECT_EQ(GetRandomState(), StateAfter(36));
  // The lines are spread over the diagonal, from 100 - 141.4 = -41.4 to 241.4, and 282.8 / 25 =
  // 11.3 explains the twelve lines. Line i is centred on -41.4 + 25 i.
  const double first = 100.0 - Hypot(100, 100);
  int bands = 0;
  for (int i = 0; i < 12; ++i) {
    const double y = first + i * 25.0;
    if (y < 7 || y > 193) continue;
    ++bands;
    SCOPED_TRACE(y);
    EXPECT_EQ(RowInk(t, static_cast<int>(y)), 200) << "a band crosses the whole page";
    EXPECT_EQ(RowInk(t, static_cast<int>(y + 5)), 200);
    // This row is midway between two centres, 12.5 px from each, and a band reaches only 6.25 px
    // to each side.
    EXPECT_EQ(RowInk(t, static_cast<int>(y + 12.5)), 0) << "the gap between bands";
  }
  EXPECT_GE(bands, 6);
}

TEST(SpeedLineGeneratorTest, AtAQuarterTurnTaperedLinesRunDownToAPoint) {
  SpeedLineGenerator g;
  g.width = 4.0;
  g.density = 0.2;
  g.length = 0.5;
  g.lengthJitter = 0.0;
  g.spacingJitter = 0.0;
  g.angle = kHalfPi;
  TCoverage t(200, 200);
  NRECT area(0, 0, 200, 200);
  g.Draw8(t, area, 1.0, 255);
  // From y = 100 - R down to y = 100: wide at the top, pointed at the centre.
  EXPECT_GT(RowInk(t, 2), RowInk(t, 80));
  EXPECT_GT(RowInk(t, 80), 0);
  for (int y = 102; y < 200; ++y) ASSERT_EQ(RowInk(t, y), 0) << y;
}

UniFlashGenerator PlainUni(double width, double density) {
  UniFlashGenerator g;
  g.width = width;
  g.density = density;
  g.lengthJitter = 0.0;
  g.spacingJitter = 0.0;
  return g;
}

TEST(UniFlashGeneratorTest, AtHalfLengthTheRingFillsTheOuterHalfOfTheInscribedEllipse) {
  UniFlashGenerator g = PlainUni(1.0, 0.5);
  TCoverage t(200, 100);
  NRECT area(0, 0, 200, 100);
  SeedRandom(kSeed);
  g.Draw8(t, area, 1.0, 100, 50, 255);
  // The count uses half the diagonal of the area, 111.8, although the ring itself follows the
  // inscribed ellipse. That makes 351.2, rounded up to 352 lines and 1408 draws.
  const double count = Hypot(100, 50) * 2 * kPi / g.width * g.density;
  EXPECT_EQ(GetRandomState(), StateAfter(4 * static_cast<int>(std::ceil(count)))) << "four draws a line";
  int ring = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      // Dividing by the half-axes 100 and 50 turns the ellipse into a unit circle, so the ring
      // should run from 0.5 to 1 in every direction. The limits below add 0.05 for line width and
      // partly covered pixels.
      const double r = Hypot((x + 0.5 - 100) / 100, (y + 0.5 - 50) / 50);
      if (t.GetPixel(x, y) == 0) continue;
      ASSERT_GT(r, 0.45) << x << "," << y << ": the inner half stays empty";
      ASSERT_LT(r, 1.05) << x << "," << y << ": outside the inscribed ellipse";
      ++ring;
    }
  }
  EXPECT_GT(ring, 500);
  EXPECT_NE(t.GetPixel(199, 50), 0) << "the first line touches the right edge's middle";
}

TEST(UniFlashGeneratorTest, TheTapersPutTheWidestPointWhereTheyAsk) {
  // One line along the ray to the right edge's middle, from x = 200 in to
  // x = 150, 6 px to each side at its widest; columns near the outer end,
  // the middle and the inner end.
  struct Row {
    const char* shape;
    bool outer, inner;
    double centre;
    int near, middle, far;  // -1: only the order matters
  } rows[] = {{"spindle widest outside", true, true, 0.0, 3, 2, 1},
              {"spindle widest inside", true, true, 1.0, 1, 2, 3},
              {"wedge pointed inward", false, true, 0.5, 2, -1, 1},
              {"wedge pointed outward", true, false, 0.5, 1, -1, 2},
              {"band of full width at both ends", false, false, 0.5, 12, 12, 12}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shape);
    UniFlashGenerator g = PlainUni(6.0, 0.05);
    // About 5.9 lines fit, so six are drawn. The first has angle 0 and runs along y = 50; the scan
    // of rows 30 to 69 below measures that one.
    g.taperOuter = row.outer;
    g.taperInner = row.inner;
    g.taperCentre = row.centre;
    TCoverage t(200, 100);
    NRECT area(0, 0, 200, 100);
    g.Draw8(t, area, 1.0, 100, 50, 255);
    auto across = [&](int x) {
      int n = 0;
      // Only pixels more than about half covered count, so faint edges do not widen the result and
      // the untapered band measures its exact 12 px.
      for (int y = 30; y < 70; ++y) n += t.GetPixel(x, y) > 127;
      return n;
    };
    const int near = across(197), middle = across(175), far = across(153);
    // Values above 3 are real widths and are compared exactly. Values from 1 to 3 are ranks, of
    // which only the order is compared, and a middle of -1 skips the checks on the middle column.
    if (row.near > 3) {
      EXPECT_EQ(near, row.near);
      EXPECT_EQ(middle, row.middle);
      EXPECT_EQ(far, row.far);
      continue;
    }
    EXPECT_EQ(near > far, row.near > row.far) << near << " " << far;
    if (row.middle > 0) {
      EXPECT_EQ(middle > far, row.middle > row.far) << middle << " " << far;
      EXPECT_EQ(middle > near, row.middle > row.near) << middle << " " << near;
    }
  }
}

TEST(EffectLineWalkTest, OnePixelLinesSplitTheirStepsAndClip) {
  TCoverage t(10, 10);
  EXPECT_TRUE(DrawLineTile8(t, 0, 2, 9, 2, 255, 255));
  for (int x = 0; x < 10; ++x) ASSERT_EQ(t.GetPixel(x, 2), 255) << "a horizontal line lies on its row";
  EXPECT_EQ(t.GetPixel(4, 3), 0);
  TCoverage steep(10, 10);
  // At row 1 the line is at x = 0.5, so the value is shared between columns 0 and 1. The shares
  // 127 and 128 add up to 255, so rounding loses no ink.
  EXPECT_TRUE(DrawLineTile8(steep, 0, 0, 1, 2, 255, 255));  // x moves half a pixel per row
  EXPECT_EQ(steep.GetPixel(0, 1), 127);
  EXPECT_EQ(steep.GetPixel(1, 1), 128);
  TCoverage diagonal(10, 10);
  // The start is clipped away, but the walk must enter exactly at (0, 0); an error in the entry
  // point would split the ink between neighbouring pixels.
  EXPECT_TRUE(DrawLineTile8(diagonal, -5, -5, 9, 9, 255, 255));
  for (int i = 0; i < 10; ++i) ASSERT_EQ(diagonal.GetPixel(i, i), 255) << "45 degrees, clipped at the corner";
  EXPECT_FALSE(DrawLineTile8(diagonal, -5, 0, -1, 9, 255, 255)) << "wholly left of the target";

  CImageTile1 bits;
  bits.Resize(10, 10);
  EXPECT_TRUE(DrawLineTile1(bits, 0, 0, 9, 9, 1, 255));
  int set = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) set += bits.GetPixel(x, y) != 0;
  }
  EXPECT_EQ(set, 10) << "the exact diagonal steps one pixel per row";
  EXPECT_EQ(bits.GetPixel(9, 9), 1);
}

}  // namespace
}  // namespace tesk
