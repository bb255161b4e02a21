// Histograms: what the counters count, and the bars and grey bands that the
// two drawing functions put into a 32-bit image.
#include "image/Histogram.h"

#include "image/CImage32.h"
#include "image/CImage8.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace tesk {
namespace {

using THist = std::array<std::uint32_t, 256>;

// The backdrop DrawHistogram leaves where no bar or band is painted; DrawHistogramRGB leaves
// kDarkGrey instead, so each BarHeight call must pass the colour of the function that drew the
// image.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kDarkGrey = 0xFF404040;

// Bar height of column x: painted pixels counted up from the bottom row.
int BarHeight(const CImage32& img, int x, std::uint32_t background) {
  int h = 0;
  // The count stops at the first pixel equal to the background. In a greyed band no pixel equals
  // it and the full height would come back, so the callers draw with the range 0 to 255, which
  // greys nothing.
  for (int y = img.GetHeight() - 1; y >= 0 && img.GetPixel(x, y) != background; --y) ++h;
  return h;
}

TEST(Histogram, CountersAddToWhatTheArraysHold) {
  CImage32 img(3, 1);
  img.SetPixel(0, 0, 0xFF1E140A);  // R 30, G 20, B 10
  // Alpha 1 is the lowest that still counts: its three zero channels each add one to bin 0. The
  // next pixel has alpha 0, so its FF bytes must leave bin 255 empty.
  img.SetPixel(1, 0, 0x01000000);
  img.SetPixel(2, 0, 0x00FFFFFF);  // transparent: not counted
  THist all{};
  all[10] = 5;
  CountHistogramRGB(all, img);
  EXPECT_EQ(all[10], 6u) << "added to the existing count";
  EXPECT_EQ(all[20], 1u);
  EXPECT_EQ(all[30], 1u);
  EXPECT_EQ(all[0], 3u) << "the nearly transparent black pixel counts thrice";
  EXPECT_EQ(all[255], 0u);

  THist red{}, green{}, blue{};
  CountHistogramChannels(red, green, blue, img);
  EXPECT_EQ(red[30], 1u);
  EXPECT_EQ(green[20], 1u);
  EXPECT_EQ(blue[10], 1u);
  EXPECT_EQ(red[0] + green[0] + blue[0], 3u);
  EXPECT_EQ(red[255] + green[255] + blue[255], 0u);

  CImage8 gray(4, 2);
  // The other seven of the 4 x 2 pixels are never set; the 7 expected in bin 0 relies on a new
  // image being all 0.
  gray.SetPixel(1, 1, 200);
  THist g{};
  CountHistogram8(g, gray);
  EXPECT_EQ(g[0], 7u) << "value 0 is counted";
  EXPECT_EQ(g[200], 1u);
}

// The one-pass count against the two per-pixel counters over seeded images
// of odd sizes made of runs: runs of every length around the eight-pixel
// blocks (0 .. 19 pixels, so runs start and end at every offset in a block),
// transparent pixels that keep colour bytes, single pixels between runs, and
// arrays that already hold counts.
TEST(Histogram, OnePassCountEqualsTheTwoCounters) {
  // A fixed seed gives the same images on each run, so a failing size and round can be repeated.
  std::mt19937 rng(4960);
  struct TSize {
    int w, h;
  };
  // The pixel totals matter here: 8 and 16384 divide into blocks of eight, while 1, 7, 27, 85, 917
  // and 510 leave a remainder.
  const std::vector<TSize> sizes = {{1, 1}, {7, 1}, {8, 1}, {9, 3}, {17, 5}, {128, 128}, {131, 7}, {255, 2}};
  ASSERT_FALSE(sizes.empty());
  const std::uint32_t palette[] = {0x00000000u, 0x00FF8040u, 0x01000000u, 0x80FFFFFFu,
                                   0xFF102030u, 0x7F0A0A0Au, 0xFF303030u, 0xFE00FF00u};
  for (const TSize& size : sizes) {
    for (int round = 0; round < 7; ++round) {
      SCOPED_TRACE(::testing::Message() << size.w << " x " << size.h << " round " << round);
      CImage32 img(size.w, size.h);
      const std::span<std::uint32_t> pixels = img.Pixels();
      // Runs are laid over the flat span without regard to rows. A run of 0 may leave i where it
      // was; the loop then simply draws again.
      for (std::size_t i = 0; i < pixels.size();) {
        // The last round's runs span several of the count's blocks and end within one.
        const std::size_t run = round == 6 ? rng() % 70 : rng() % 20;
        // Round 5 takes arbitrary colours; the other rounds draw from the palette, where
        // neighbouring runs can share a colour and alpha 0 turns up often.
        const std::uint32_t v = round == 5 ? rng() : palette[rng() % std::size(palette)];
        for (std::size_t k = 0; k < run && i < pixels.size(); ++k) pixels[i++] = v;
        if (rng() % 3 == 0 && i < pixels.size()) pixels[i++] = rng();
      }
      std::array<THist, 4> expected{};
      for (THist& h : expected) {
        for (auto& c : h) c = rng() % 3;
      }
      // Copied before anything is counted, so both sides start from the same random 0 to 2 per
      // bin; a count that overwrote the arrays instead of adding would differ.
      std::array<THist, 4> got = expected;
      CountHistogramRGB(expected[0], img);
      CountHistogramChannels(expected[1], expected[2], expected[3], img);
      CountHistogramsRGBAndChannels(got[0], got[1], got[2], got[3], img);
      for (std::size_t h = 0; h < 4; ++h) {
        for (std::size_t bin = 0; bin < 256; ++bin) {
          ASSERT_EQ(got[h][bin], expected[h][bin]) << "histogram " << h << " bin " << bin;
        }
      }
    }
  }
}

TEST(Histogram, EmptyCountsLeaveOnlyBackgroundAndBands) {
  const THist zero{};
  CImage32 img(256, 10);
  // With every bin 0 there is no peak to scale by, and not even the bottom pixel is painted,
  // unlike a zero bin beside filled ones.
  DrawHistogram(zero, img, 1.0, 0xFF000000, 0, 255);
  EXPECT_TRUE(img.IsAll(kWhite));
  DrawHistogramRGB(zero, zero, zero, img, 1.0, 0, 255);
  EXPECT_TRUE(img.IsAll(kDarkGrey));
  DrawHistogram(zero, img, 1.0, 0xFF000000, 10, 255);
  for (int x = 0; x < 256; ++x)
    ASSERT_EQ(img.GetPixel(x, 0), x < 10 ? 0xFFE6E6E6u : kWhite) << "bins 0 .. 9 greyed at opacity 64";
  // Both limits are inclusive: bin 250 keeps the background and 251 is the first one greyed. At
  // width 256 a column's number is its bin.
  DrawHistogramRGB(zero, zero, zero, img, 1.0, 0, 250);
  EXPECT_EQ(img.GetPixel(250, 5), kDarkGrey);
  EXPECT_NE(img.GetPixel(251, 5), kDarkGrey) << "bins above high are greyed too";
}

TEST(Histogram, BarsFollowBinsAcrossWidths) {
  THist hist{};
  // Counts cycle through 0 to 6, so adjacent bins always differ and a column reading its
  // neighbour's bin shows the wrong height. The peak of 6 is the divisor used below.
  for (int i = 0; i < 256; ++i) hist[i] = static_cast<std::uint32_t>(i % 7);
  hist[6] = 6;
  struct Row {
    int width;
    int step;  // columns per bin, or bins per column when negative
    const char* catches;
  };
  const std::vector<Row> rows = {{256, 1, "bin x in column x"}, {512, 2, "each bin in two columns"},
                                 {128, -2, "bins 0, 2, 4 ... only"}};
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    CImage32 img(r.width, 12);
    DrawHistogram(hist, img, 1.0, 0xFF000000, 0, 255);
    for (int x = 0; x < r.width; ++x) {
      const int bin = r.step > 0 ? x / r.step : x * -r.step;
      // A count of 3 gives 3 / 6 x 12 = 6, so 7 painted rows; a count of 6 gives 12, and the extra
      // row is cut to the image's 12.
      const int bar = static_cast<int>(hist[static_cast<std::size_t>(bin)] / 6.0 * 12 * 1.0);
      ASSERT_EQ(BarHeight(img, x, kWhite), std::min(bar + 1, 12))
          << "column " << x << ": rows H - 1 up to H - 1 - bar, at least the bottom one";
    }
  }
}

TEST(Histogram, ScaleDoublesBarsAndCutsThemAtTheTop) {
  THist hist{};
  hist[0] = 10;
  hist[100] = 2;
  // At scale 2 this is 7 / 10 x 20 x 2 = 28 rows, more than the image has.
  hist[200] = 7;
  CImage32 img(256, 20);
  DrawHistogram(hist, img, 2.0, 0xFF0000FF, 0, 255);
  EXPECT_EQ(BarHeight(img, 100, kWhite), 9) << "trunc(2 / 10 x 20 x 2) = 8 rows above the bottom one";
  EXPECT_EQ(BarHeight(img, 200, kWhite), 20) << "taller than the image: cut at the top edge";
  EXPECT_EQ(BarHeight(img, 50, kWhite), 1) << "a count of 0 still shows the bottom pixel";
  EXPECT_EQ(img.GetPixel(100, 19), 0xFF0000FFu) << "the bar colour at opacity 255";
  // The height comes to about 4e300, far outside int, so it has to be limited before it is
  // converted to a row number.
  DrawHistogram(hist, img, 1e300, 0xFF0000FF, 0, 255);
  EXPECT_EQ(BarHeight(img, 100, kWhite), 20) << "a huge scale stays in range";
  // A negative scale gives a negative height (7 / 10 x 20 x -5 = -70), which still leaves the
  // bottom pixel.
  DrawHistogram(hist, img, -5.0, 0xFF0000FF, 0, 255);
  EXPECT_EQ(BarHeight(img, 200, kWhite), 1);
}

TEST(Histogram, RgbBarsAddUp) {
  THist red{}, green{}, blue{};
  red[0] = 4;
  // Half the peak of 4 shared by the three channels: 2 / 4 x 8 = 4 rows. Scaled by green's own
  // peak it would fill all 8. No extra bottom row is added here, unlike in DrawHistogram.
  green[0] = 2;
  blue[1] = 4;
  for (const std::uint32_t level : testing::kLevels) {
    testing::TLevelGuard guard(level);
    const std::uint32_t add = level >= 3 ? 161 : 162;  // colour x 162, by the CPU level's computation
    CImage32 img(256, 8);
    DrawHistogramRGB(red, green, blue, img, 1.0, 0, 255);
    for (int y = 0; y < 8; ++y) {
      // 0x40 + 162 is 226, below 256, so the sum never carries into the next channel. With 162,
      // row 7 is 0xFFE2E240 and row 0 is 0xFFE24040.
      const std::uint32_t g = y >= 4 ? 0x40 + add : 0x40;
      EXPECT_EQ(img.GetPixel(0, y), 0xFF000040u | (0x40 + add) << 16 | g << 8)
          << "row " << y << ": red covers all 8 rows, green the bottom 4, and they add";
    }
    EXPECT_EQ(BarHeight(img, 1, kDarkGrey), 8);
    EXPECT_EQ(img.GetPixel(1, 0), 0xFF404040u + add) << "blue alone";
    EXPECT_EQ(BarHeight(img, 2, kDarkGrey), 0) << "a count of 0 shows no bar";
  }
}

}  // namespace
}  // namespace tesk
