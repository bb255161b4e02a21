// Octave noise: the grids an area takes, the first grid's values, the seed
// and the random stream, the mask, and a seeded table against whole grids
// made in order and sampled by the rules.
#include "image/OctaveNoise.h"

#include "core/MathUtil.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageSample.h"
#include "tests/image/FilterTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

// Reduces the grids to their cell counts, so a failed comparison prints one whole list.
std::vector<int> Cells(const std::vector<TOctaveGrid>& grids) {
  std::vector<int> cells;
  for (const TOctaveGrid& g : grids) cells.push_back(g.cells);
  return cells;
}

TEST(OctaveNoise, TheGridsOfAnArea) {
  const auto cloud = OctaveGrids(1000, 600, TOctaveAmplitudes::Halving);
  EXPECT_EQ(Cells(cloud), (std::vector<int>{4, 8, 16, 32, 64, 128})) << "p 1024, g 512";
  // Steps are 16.16 fixed point: 3 x 65536 / 1024 = 192 per pixel, so the last of 1000 pixels
  // samples at 999 x 192 / 65536 = 2.93 and stays below 3, the last index of a grid of four.
  EXPECT_EQ(cloud[0].step, ((4 << 16) - 65536) / 1024);
  std::vector<int> amplitudes;
  for (const TOctaveGrid& g : cloud) amplitudes.push_back(g.amplitude);
  EXPECT_EQ(amplitudes, (std::vector<int>{255, 127, 63, 31, 15, 7}));
  const auto sand = OctaveGrids(1000, 600, TOctaveAmplitudes::Flat);
  EXPECT_EQ(Cells(sand), (std::vector<int>{4, 8, 16, 32, 64, 128, 256, 512}));
  // Flat splits the range over the eight octaves in whole numbers: 255 / 8 is 31, and doubled that
  // gives each grid 62.
  for (const TOctaveGrid& g : sand) EXPECT_EQ(g.amplitude, 255 / 8 * 2);
  EXPECT_EQ(Cells(OctaveGrids(200, 100, TOctaveAmplitudes::Halving)), (std::vector<int>{2, 4, 8, 16, 32, 64}))
      << "p 256, g 256";
  EXPECT_EQ(OctaveGrids(3, 2, TOctaveAmplitudes::Flat).size(), 3u) << "p 4: three octaves";
}

TEST(OctaveNoise, AOnePixelAreaShowsTheFirstGridValue) {
  // One octave of 2 x 2 sampled at (0, 0): the first value itself,
  // 128 + 127 - r % 255 for the first draw after the seed's discarded one.
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(1, 1));
  int lowest = 255, highest = 0;
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    // White over black turns the noise value t into 255 x t / 255 = t in each channel, so the
    // pixel shows the grid value itself.
    ASSERT_TRUE(OctaveNoise32(testing::AreaOf(0, 0, 1, 1), image, 0xFFFFFFFFu, 0xFF000000u, TOctaveAmplitudes::Halving, seed));
    // The inner step is the draw that seeding throws away, the outer one the draw the grid uses.
    const int r = RandomValue(NextRandomState(NextRandomState(seed)));
    const int v = static_cast<int>(image.GetPixel(0, 0) & 0xFF);
    ASSERT_EQ(v, 255 - r % 255) << seed;
    ASSERT_EQ(image.GetPixel(0, 0), 0xFF000000u | 0x010101u * static_cast<std::uint32_t>(v));
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // r % 255 runs from 0 to 254, so the value runs from 255 down to 1 and never reaches 0; the 3000
  // seeds must meet both ends.
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(highest, 255);
}

TEST(OctaveNoise, TheSeedDecidesAndTheStreamIsLeftAsDrawingEveryGridLeavesIt) {
  CImageTile8 a, b, c;
  for (CImageTile8* image : {&a, &b, &c}) ASSERT_TRUE(image->Resize(300, 200));
  const TFilterArea area = testing::AreaOf(0, 0, 300, 200);
  ASSERT_TRUE(OctaveNoise8(area, a, 255, 0, TOctaveAmplitudes::Flat, 99u));
  // Must be read before the next call, which seeds the same shared stream again.
  const std::uint32_t after = GetRandomState();
  ASSERT_TRUE(OctaveNoise8(area, b, 255, 0, TOctaveAmplitudes::Flat, 99u));
  ASSERT_TRUE(OctaveNoise8(area, c, 255, 0, TOctaveAmplitudes::Flat, 100u));
  int same = 0, differ = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      same += a.GetPixel(x, y) == b.GetPixel(x, y);
      differ += a.GetPixel(x, y) != c.GetPixel(x, y);
    }
  }
  EXPECT_EQ(same, 300 * 200);
  EXPECT_GT(differ, 300 * 100);
  std::uint64_t draws = 0;
  // A grid costs one draw for each of its values, 16 for a 4 x 4 grid, even for values the picture
  // never samples.
  for (const TOctaveGrid& g : OctaveGrids(300, 200, TOctaveAmplitudes::Flat)) draws += std::uint64_t(g.cells) * g.cells;
  SeedRandom(99u);
  for (std::uint64_t i = 0; i < draws; ++i) NextRandom();
  EXPECT_EQ(after, GetRandomState());
}

// The rules with whole grids: made in order from the stream, sampled by
// SampleBilinear8, written or blended pixel by pixel.
template <class TTiles>
void ReferenceNoise(const TFilterArea& area, TTiles& image, typename TTiles::Pixel fore, typename TTiles::Pixel back,
                    TOctaveAmplitudes amplitudes, std::uint32_t seed) {
  const NRECT& a = area.area;
  const std::vector<TOctaveGrid> grids = OctaveGrids(a.width, a.height, amplitudes);
  // The draws below have to follow the seeding directly and in the order grid, row, column;
  // another order would put the values in the wrong cells.
  SeedRandom(seed);
  std::vector<CImage8> images;
  for (const TOctaveGrid& g : grids) {
    images.emplace_back(g.cells, g.cells);
    for (int y = 0; y < g.cells; ++y) {
      for (int x = 0; x < g.cells; ++x) {
        // Centres the values on 128: amplitude 62 gives 159 down to 98, amplitude 7 gives 131 down
        // to 125. The amplitude must not be 0, since it divides.
        images.back().SetPixel(x, y, static_cast<std::uint8_t>(128 + g.amplitude / 2 - NextRandom() % g.amplitude));
      }
    }
  }
  for (int y = a.y; y < a.y + a.height; ++y) {
    for (int x = a.x; x < a.x + a.width; ++x) {
      int v = 128;
      for (std::size_t i = 0; i < grids.size(); ++i) {
        std::uint8_t s = 0;
        // Positions count from the area's own corner, so moving the area moves the pattern with
        // it, and an area starting at -40 still samples from 0.
        SampleBilinear8(images[i], (x - a.x) * grids[i].step, (y - a.y) * grids[i].step, s);
        v += s - 128;
      }
      // Eight flat octaves can each reach 31 above or 30 below 128, so the sum could run from 128
      // - 240 to 128 + 248 and has to be cut to a byte before it serves as a weight.
      const std::uint32_t t = static_cast<std::uint32_t>(std::clamp(v, 0, 255));
      typename TTiles::Pixel out = 0;
      if constexpr (TTiles::kIs32) {
        out = 0xFF000000u;
        // The division comes before the shift. Red 0x20 against 0xF0 at t = 128 gives (32 x 128 +
        // 240 x 127) / 255 = 135.
        for (int shift : {16, 8, 0}) out |= (((fore >> shift) & 0xFF) * t + ((back >> shift) & 0xFF) * (255 - t)) / 255 << shift;
      } else {
        out = static_cast<std::uint8_t>((fore * t + back * (255 - t)) / 255);
      }
      // Without a mask the pixel is replaced. With one, the mask is read at the image position
      // plus the offsets; 0 leaves the pixel as it was and other values blend.
      if (area.mask == nullptr) {
        image.SetPixel(x, y, out);
      } else if (const std::uint8_t m = area.mask->GetPixel(x + area.offsetX, y + area.offsetY); m != 0) {
        image.BlendPixel(x, y, out, m);
      }
    }
  }
}

// One case of the comparison; fault is the text a failure prints.
struct TNoiseRow {
  const char* fault;
  NRECT area;
  int mask;  // 0 none, 1 at the image's place, 2 shifted by (37, -5)
  TOctaveAmplitudes amplitudes;
};

const TNoiseRow kNoiseRows[] = {
    {"the whole image, cloud", NRECT(0, 0, 300, 200), 0, TOctaveAmplitudes::Halving},
    {"the whole image, sand", NRECT(0, 0, 300, 200), 0, TOctaveAmplitudes::Flat},
    {"an area reaching past the image on every side", NRECT(-40, -30, 400, 290), 0, TOctaveAmplitudes::Flat},
    {"an area of a tile square inside the image", NRECT(128, 0, 128, 128), 0, TOctaveAmplitudes::Halving},
    {"a selection", NRECT(0, 0, 300, 200), 1, TOctaveAmplitudes::Halving},
    {"a shifted selection", NRECT(10, 20, 250, 170), 2, TOctaveAmplitudes::Flat},
};

template <class TTiles>
void CheckNoiseRows(typename TTiles::Pixel fore, typename TTiles::Pixel back) {
  for (const TNoiseRow& row : kNoiseRows) {
    SCOPED_TRACE(row.fault);
    // Made anew for each row, so a row's picture does not depend on the rows before it.
    std::mt19937 random(31u);
    TTiles original, expected, image;
    CImageTile8 mask;
    const TFilterArea area = testing::SparseCase(original, 300, 200, row.area, row.mask, mask, random);
    ASSERT_TRUE(expected.Assign(original) && image.Assign(original));
    ReferenceNoise(area, expected, fore, back, row.amplitudes, 4242u);
    if constexpr (TTiles::kIs32) {
      ASSERT_TRUE(OctaveNoise32(area, image, fore, back, row.amplitudes, 4242u));
    } else {
      ASSERT_TRUE(OctaveNoise8(area, image, fore, back, row.amplitudes, 4242u));
    }
    testing::ExpectSamePixels(image, expected);
  }
}

TEST(OctaveNoise, Colour32MeetsTheRules) { CheckNoiseRows<CImageTile32>(0xFF2040E0u, 0xFFF0E0C0u); }

TEST(OctaveNoise, Grey8MeetsTheRules) { CheckNoiseRows<CImageTile8>(230, 10); }

TEST(OctaveNoise, TheMaskKeepsUnselectedPixelsAndGivesSelectedOnesTheNoise) {
  CImageTile8 image, mask, plain;
  ASSERT_TRUE(image.Resize(64, 64) && mask.Resize(64, 64) && plain.Resize(64, 64));
  ASSERT_TRUE(image.FillAll(77));
  for (int y = 0; y < 64; ++y) {
    for (int x = 32; x < 64; ++x) mask.SetPixel(x, y, 255);
  }
  // Uses the area, seed and amplitudes of the plain picture, so a pixel under mask 255 must match
  // it exactly.
  ASSERT_TRUE(OctaveNoise8(testing::AreaOf(0, 0, 64, 64, &mask), image, 255, 0, TOctaveAmplitudes::Halving, 5u));
  ASSERT_TRUE(OctaveNoise8(testing::AreaOf(0, 0, 64, 64), plain, 255, 0, TOctaveAmplitudes::Halving, 5u));
  for (int y = 0; y < 64; y += 7) {
    EXPECT_EQ(image.GetPixel(5, y), 77);
    EXPECT_EQ(image.GetPixel(40, y), plain.GetPixel(40, y));
  }
}

TEST(OctaveNoise, TheWidestAreaHoldsOnlyTheRowsItSamples) {
  // A side of 32760: p 32768 and eight octaves up to 16384 x 16384 values,
  // 358 MB as whole grids; the rows sampled are a few kilobytes.
  CImageTile8 strip;
  ASSERT_TRUE(strip.Resize(32760, 2));
  ASSERT_TRUE(OctaveNoise8(testing::AreaOf(0, 0, 32760, 2), strip, 255, 0, TOctaveAmplitudes::Flat, 1u));
  // By the step formula of the first test this grid moves 16383 x 65536 / 32768 = 32766 per pixel,
  // just under half a cell, so image rows 0 and 1 both lie between its first two rows.
  EXPECT_EQ(OctaveGrids(32760, 2, TOctaveAmplitudes::Flat).back().cells, 16384);
  int lowest = 255, highest = 0;
  for (int x = 0; x < 32760; ++x) {
    lowest = std::min<int>(lowest, strip.GetPixel(x, 1));
    highest = std::max<int>(highest, strip.GetPixel(x, 1));
  }
  EXPECT_LT(lowest, highest);
}

}  // namespace
}  // namespace tesk
