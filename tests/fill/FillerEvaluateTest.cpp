// Evaluation of gradations: the ramp parameter of every type and wrap, the
// two compositions, entries that hide or are skipped, the row forms against
// the per-pixel form, ramps far from the origin, and span evaluation.
#include "fill/CFiller.h"

#include "image/CImage32.h"
#include "tests/fill/FillFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using filltest::AddGreyRamp;
using filltest::Grey;
using filltest::kBlack;
using filltest::kRed;
using filltest::kWhite;

// The colours of pixels 0 .. n - 1 of row y through FillRow.
std::vector<std::uint32_t> RowOf(const CFiller& f, int y, int n) {
  // The filler value 0x12345678 is neither opaque nor a grey, so a pixel that FillRow leaves
  // unwritten fails the caller's comparison instead of passing by chance.
  std::vector<std::uint32_t> row(static_cast<std::size_t>(n), 0x12345678u);
  // This is EXPECT, not ASSERT, because the fatal GoogleTest macros only compile in functions that
  // return void. A refused row is reported and then returned with its filler values.
  EXPECT_TRUE(f.FillRow(row.data(), y, 0, n));
  return row;
}

TEST(FillerRamp, ParameterByTypeAndWrap) {
  // Linear ramps give t 256 steps over their length, while radial ones scale by 255. For radius
  // 100 at distance 50, clamp works on squares, 2500 x 255 / 10000 = 63, and repeat on the
  // distance itself, 50 x 255 / 100 = 127. Mirror turns odd periods round: 300 is 44 into the
  // second period, so t = 255 - 44 = 211, and 150 on the radial ramp gives 382, so 255 - 126 =
  // 129. The inverted type takes 255 - t, hence 192 and 128.
  const struct {
    const char* what;
    std::uint8_t type, wrap;
    double x0, y0, x1, y1;
    int x, y, t;
  } rows[] = {
      {"linear clamp before the start", kGradationLinear, kGradationClamp, 0, 0, 256, 0, -10, 0, 0},
      {"linear clamp at the start", kGradationLinear, kGradationClamp, 0, 0, 256, 0, 0, 0, 0},
      {"linear clamp halfway", kGradationLinear, kGradationClamp, 0, 0, 256, 0, 128, 0, 128},
      {"linear clamp at 255", kGradationLinear, kGradationClamp, 0, 0, 256, 0, 255, 0, 255},
      {"linear clamp beyond the end", kGradationLinear, kGradationClamp, 0, 0, 256, 0, 300, 0, 255},
      {"linear repeat: 300 & 255", kGradationLinear, kGradationRepeat, 0, 0, 256, 0, 300, 0, 44},
      {"linear repeat: -10 & 255", kGradationLinear, kGradationRepeat, 0, 0, 256, 0, -10, 0, 246},
      {"linear mirror: odd period turns round", kGradationLinear, kGradationMirror, 0, 0, 256, 0, 300, 0, 211},
      {"linear mirror: negative folds over", kGradationLinear, kGradationMirror, 0, 0, 256, 0, -10, 0, 10},
      {"linear mirror at one period", kGradationLinear, kGradationMirror, 0, 0, 256, 0, 256, 0, 255},
      {"linear: y does not count on a horizontal ramp", kGradationLinear, kGradationClamp, 0, 0, 256, 0, 128, 77, 128},
      {"radial clamp on the squared distance", kGradationCircle, kGradationClamp, 0, 0, 100, 0, 50, 0, 63},
      {"radial clamp on the radius", kGradationCircle, kGradationClamp, 0, 0, 100, 0, 100, 0, 255},
      {"radial clamp beyond the radius", kGradationCircle, kGradationClamp, 0, 0, 100, 0, 80, 80, 255},
      {"radial repeat on the distance", kGradationCircle, kGradationRepeat, 0, 0, 100, 0, 50, 0, 127},
      {"radial repeat on the radius", kGradationCircle, kGradationRepeat, 0, 0, 100, 0, 100, 0, 255},
      {"radial repeat: 257 & 255", kGradationCircle, kGradationRepeat, 0, 0, 100, 0, 101, 0, 1},
      {"radial mirror, odd period", kGradationCircle, kGradationMirror, 0, 0, 100, 0, 150, 0, 129},
      {"radial mirror, even period", kGradationCircle, kGradationMirror, 0, 0, 100, 0, 300, 0, 253},
      {"inverted radial repeat", kGradationCircleInverted, kGradationRepeat, 0, 0, 100, 0, 50, 0, 128},
      {"inverted radial clamp", kGradationCircleInverted, kGradationClamp, 0, 0, 100, 0, 50, 0, 192},
      {"zero-length linear: c0 at the point", kGradationLinear, kGradationClamp, 5, 5, 5, 5, 5, 0, 0},
      {"zero-length linear: c1 one pixel right", kGradationLinear, kGradationClamp, 5, 5, 5, 5, 6, 0, 255},
      {"zero-length linear: c0 to the left", kGradationLinear, kGradationClamp, 5, 5, 5, 5, 4, 9, 0},
      {"zero-length radial clamp: c1", kGradationCircle, kGradationClamp, 5, 5, 5, 5, 5, 5, 255},
      {"zero-length radial repeat: c0", kGradationCircle, kGradationRepeat, 5, 5, 5, 5, 9, 1, 0},
      {"zero-length radial mirror: c0", kGradationCircle, kGradationMirror, 5, 5, 5, 5, 9, 1, 0},
      {"zero-length inverted clamp: c0", kGradationCircleInverted, kGradationClamp, 5, 5, 5, 5, 0, 0, 0},
      {"zero-length inverted repeat: c1", kGradationCircleInverted, kGradationRepeat, 5, 5, 5, 5, 0, 0, 255},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    CFiller f;
    AddGreyRamp(f, r.x0, r.y0, r.x1, r.y1, r.type, r.wrap);
    EXPECT_EQ(f.GetColor(r.x, r.y), Grey(r.t));
    // RowOf begins at column 0, so a row with a negative x can only be checked through GetColor;
    // cast to size_t, it would index far outside the vector.
    if (r.x >= 0) {
      // The row runs two pixels past x, so the pixel under test is not the last one of the run.
      EXPECT_EQ(RowOf(f, r.y, r.x + 3)[static_cast<std::size_t>(r.x)], Grey(r.t));
    }
  }
}

TEST(FillerCompose, OneColourFadesIntoTheColourBelow) {
  CFiller f;
  // The black end colour must not show up in a one-colour fill. At x = 128 t is 128, so red keeps
  // 127 parts of 255 and the white below adds 128 to green and blue, which gives 0xFFFF8080; a mix
  // with black would darken red instead.
  f.AddGradation(0, 0, kRed, 256, 0, kBlack, kGradationLinear, kGradationClamp, kGradationFillFore);
  const std::vector<std::uint32_t> row = RowOf(f, 0, 400);
  const struct {
    int x;
    std::uint32_t colour;
  } rows[] = {{0, kRed}, {128, 0xFFFF8080u}, {255, kWhite}, {399, kWhite}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.x);
    // GetColor reads row 3 while the vector holds row 0. The two agree because the ramp is
    // horizontal and y has no effect on t.
    EXPECT_EQ(f.GetColor(r.x, 3), r.colour);
    EXPECT_EQ(row[static_cast<std::size_t>(r.x)], r.colour);
  }
}

TEST(FillerCompose, TheRowFormKeepsTheAlphaOfTheFirstColour) {
  CFiller f;
  // The two forms agree at t = 0, where each returns the first colour unchanged. They part at t =
  // 255: the pixel form returns opaque white, whereas the row form takes the colour channels of
  // white under the first colour's alpha, 0x80.
  f.AddGradation(0, 0, 0x80000000u, 256, 0, kWhite, kGradationLinear, kGradationClamp, kGradationFillForeBg);
  EXPECT_EQ(f.GetColor(255, 0), kWhite);  // source-over of opaque white
  EXPECT_EQ(RowOf(f, 0, 256)[255], 0x80FFFFFFu);
  EXPECT_EQ(f.GetColor(0, 0), 0x80000000u);
  EXPECT_EQ(RowOf(f, 0, 1)[0], 0x80000000u);
}

TEST(FillerCompose, ATwoColourEntryHidesEverythingBeforeIt) {
  CFiller both;
  // Only this filler gets a base colour and a red radial entry, so equality with the other one
  // shows that neither reaches the result through the two-colour entry on top.
  both.baseColor = 0xFF123456u;
  both.AddGradation(0, 0, kRed, 50, 0, kWhite, kGradationCircle, kGradationClamp, kGradationFillFore);
  AddGreyRamp(both, 0, 0, 256, 0, kGradationLinear, kGradationMirror);
  CFiller alone;
  AddGreyRamp(alone, 0, 0, 256, 0, kGradationLinear, kGradationMirror);
  int compared = 0;
  for (int y = -5; y <= 5; y += 5) {
    const std::vector<std::uint32_t> a = RowOf(both, y, 300);
    const std::vector<std::uint32_t> b = RowOf(alone, y, 300);
    ASSERT_EQ(a, b) << y;
    // GetColor accepts negative columns, which FillRow refuses, so the stretch left of the ramp is
    // compared only here.
    for (int x = -20; x < 300; x += 7, ++compared) ASSERT_EQ(both.GetColor(x, y), alone.GetColor(x, y)) << x;
  }
  EXPECT_GT(compared, 0);
}

TEST(FillerCompose, LaterAndDisabledEntries) {
  // The lambdas capture nothing, which lets them convert to the plain function pointer in the
  // table. Each one builds its list in a fresh filler whose base colour is already set.
  const struct {
    const char* what;
    void (*build)(CFiller&);
    int x;
    std::uint32_t colour;
  } rows[] = {
      {"a one-colour entry after a two-colour one still shows",
       [](CFiller& f) {
         AddGreyRamp(f, 0, 0, 256, 0, kGradationLinear, kGradationClamp);
         f.AddGradation(0, 0, kRed, 256, 0, kBlack, kGradationLinear, kGradationClamp, kGradationFillFore);
       },
       0, kRed},
      {"and fades into the ramp below it",
       [](CFiller& f) {
         // At x = 300 both ramps are clamped to t = 255. Red has no weight left there, so the
         // white has to come from the grey ramp below, not from the blue base.
         AddGreyRamp(f, 0, 0, 256, 0, kGradationLinear, kGradationClamp);
         f.AddGradation(0, 0, kRed, 256, 0, kBlack, kGradationLinear, kGradationClamp, kGradationFillFore);
       },
       300, kWhite},
      {"a disabled two-colour entry hides nothing",
       [](CFiller& f) {
         // The order is reversed here: the grey ramp is added last and would hide the red entry.
         // With it disabled, x = 0 shows red; if it still counted, the pixel would be black.
         f.AddGradation(0, 0, kRed, 256, 0, kBlack, kGradationLinear, kGradationClamp, kGradationFillFore);
         AddGreyRamp(f, 0, 0, 256, 0, kGradationLinear, kGradationClamp);
         f.entries.GetAt(1)->enabled = false;
       },
       0, kRed},
      {"a disabled entry is skipped",
       [](CFiller& f) {
         AddGreyRamp(f, 0, 0, 256, 0, kGradationLinear, kGradationClamp);
         f.entries.GetAt(0)->enabled = false;
       },
       10, 0xFF0000FFu},
      {"an entry of no kind is skipped", [](CFiller& f) { int i = 0; f.NewEntry(i); }, 10, 0xFF0000FFu},
      {"an empty list gives the base colour", [](CFiller&) {}, 10, 0xFF0000FFu},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    CFiller f;
    // Blue differs from the other colours these entries can give at the tested pixels, so a result
    // of blue means that evaluation fell through to the base.
    f.baseColor = 0xFF0000FFu;
    r.build(f);
    EXPECT_EQ(f.GetColor(r.x, 0), r.colour);
    EXPECT_EQ(RowOf(f, 0, r.x + 1)[static_cast<std::size_t>(r.x)], r.colour);
  }
}

TEST(FillerImage, TheLevelDialogRamp) {
  CFiller f;
  AddGreyRamp(f, 0, 0, 256, 0, kGradationLinear, kGradationClamp);
  CImage32 image(256, 1);
  f.FillImage(image);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(image.GetPixel(128, 0), 0xFF808080u);
  EXPECT_EQ(image.GetPixel(255, 0), 0xFFFFFFFFu);
  // The formula reduces to x over the whole range: x = 128 gives 255 x 129 = 32895, and 32895 >> 8
  // = 128. It ties the ramp to 256 distinct levels, with pure black and pure white at the two
  // ends.
  for (int x = 0; x < 256; ++x) ASSERT_EQ(image.GetPixel(x, 0), Grey((255 * (x + 1)) >> 8)) << x;
}

TEST(FillerImage, FillRectIsClippedToTheImage) {
  CFiller f;
  AddGreyRamp(f, 0, 0, 256, 0, kGradationLinear, kGradationClamp);
  constexpr std::uint32_t kUntouched = 0x12345678u;
  CImage32 image(100, 100);
  image.Fill(kUntouched);
  // The rectangle asks for columns 90 to 109 but the image ends at 99, so ten columns are filled.
  // Their colours follow the image column, Grey(90) onwards; the ramp does not restart at the
  // rectangle's left edge.
  ASSERT_TRUE(f.FillRect(image, 90, 10, 20, 5));
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= 90 && y >= 10 && y < 15;
      ASSERT_EQ(image.GetPixel(x, y), inside ? Grey(x) : kUntouched) << x << ", " << y;
    }
  }

  image.Fill(kUntouched);
  // These cover a rectangle starting on the first column or row past the edge, one ending before
  // the origin, and ones with a zero or negative side. Each must return false and leave the image
  // as it was.
  const struct {
    int x, y, w, h;
  } outside[] = {{100, 0, 5, 5}, {-10, -10, 5, 5}, {0, 100, 10, 10}, {10, 10, 0, 5}, {10, 10, 5, -1}};
  for (const auto& r : outside) {
    SCOPED_TRACE(::testing::Message() << r.x << ", " << r.y << ", " << r.w << ", " << r.h);
    EXPECT_FALSE(f.FillRect(image, r.x, r.y, r.w, r.h));
  }
  EXPECT_TRUE(image.IsAll(kUntouched));
}

TEST(FillerImage, RowsThatCannotBeWrittenAreRefused) {
  CFiller f;
  std::uint32_t pixel = 7;
  EXPECT_FALSE(f.FillRow(nullptr, 0, 0, 4));
  EXPECT_FALSE(f.FillRow(&pixel, 0, -1, 1));
  EXPECT_EQ(pixel, 7u);
  // An empty run is a success that writes nothing, unlike a null buffer or a negative first
  // column, which are refused.
  EXPECT_TRUE(f.FillRow(&pixel, 0, 0, 0));
  EXPECT_EQ(pixel, 7u);
}

// The clamped radial ramp as the formula reads, with exact integers.
int RadialClampReference(const TFillerGradation& g, int x, int y) {
  const auto dx = static_cast<std::int64_t>(x - g.q0.x);
  const auto dy = static_cast<std::int64_t>(y - g.q0.y);
  // The squares are added as unsigned values because the sum may need the bit that a signed 64-bit
  // integer keeps for the sign.
  const auto d2 = static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dy * dy);
  const auto len2 = static_cast<std::uint64_t>(g.len2i);
  // This test also protects the division below: a zero squared radius always returns here, since
  // no distance is less than zero.
  if (d2 >= len2) return 255;
  // The product is taken in 128 bits because a squared distance near 2^60 times 255 no longer fits
  // in 64. The division truncates, so 2500 x 255 / 10000 gives 63.
  return static_cast<int>(static_cast<unsigned __int128>(d2) * 255u / len2);
}

// A clamped radial ramp around (0, 0) with the given squared radius.
void SetRadius2(CFiller& f, std::uint64_t r2) {
  // The unit ramp only supplies a valid entry; its lengths are then overwritten. This reaches
  // squared radii that no whole-number end point can give, such as 3. The integer, the double and
  // the root must be set together so that they describe the same radius.
  AddGreyRamp(f, 0, 0, 1, 0, kGradationCircle, kGradationClamp);
  TFillerGradation& g = f.entries.GetAt(0)->gradation;
  g.len2i = static_cast<std::int64_t>(r2);
  g.len2 = static_cast<double>(r2);
  g.len = std::sqrt(g.len2);
}

// Every pixel of the quarter disc of every small squared radius (some
// quotients there lie a hair below a whole number in doubles, such as
// 49 x 255 / 105 = 119), and pixels on both sides of each step of t for
// radii up to and beyond 64-bit products.
TEST(FillerRadial, ClampedRampMatchesTheExactQuotient) {
  int compared = 0;
  for (std::uint64_t r2 = 1; r2 <= 2500; ++r2) {
    CFiller f;
    SetRadius2(f, r2);
    const TFillerGradation& g = f.entries.GetAt(0)->gradation;
    // The side reaches past the radius, so every row set also holds clamped pixels. For 2500 it is
    // 52, and columns 50 and 51 of row 0 must give 255.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(r2))) + 2;
    for (int y = 0; y < side; ++y) {
      const std::vector<std::uint32_t> row = RowOf(f, y, side);
      for (int x = 0; x < side; ++x, ++compared) {
        ASSERT_EQ(row[static_cast<std::size_t>(x)], Grey(RadialClampReference(g, x, y))) << r2 << " at " << x << ", " << y;
      }
    }
  }
  // The three values around 2^55 round to the same double, so they differ only in the integer
  // field. A ramp that relied on the double alone could not tell them apart.
  const std::uint64_t radii2[] = {65025, 1000003, (1ull << 40) + 1, (1ull << 55) - 1, 1ull << 55, (1ull << 55) + 1,
                                  1ull << 60};
  std::mt19937 rng(7);
  for (const std::uint64_t r2 : radii2) {
    SCOPED_TRACE(r2);
    CFiller f;
    SetRadius2(f, r2);
    const TFillerGradation& g = f.entries.GetAt(0)->gradation;
    for (int k = 0; k <= 256; ++k) {
      // This is the distance at which t steps up to k. For 65025 and k = 64 it is about 127.7: in
      // row 0, column 127 gives t = 63 and column 128 gives 64, and the loop of five columns
      // covers both. The last k, 256, lies beyond the radius.
      const double x = std::sqrt(static_cast<double>(r2) * k / 255.0);
      // The cap keeps the conversion within int and leaves room for the two columns added below.
      // The largest radius here, 2^30, stays under it.
      const int base = static_cast<int>(std::min(x, 2.0e9));
      for (int dx = -2; dx <= 2; ++dx, ++compared) {
        const int px = base + dx;
        const int py = static_cast<int>(rng() % 3);
        // Columns near 2^30 are out of reach for RowOf, which would need a buffer from column 0,
        // so the large radii go through GetColor.
        ASSERT_EQ(f.GetColor(px, py), Grey(RadialClampReference(g, px, py))) << px << ", " << py;
      }
    }
  }
  // Each side is greater than the root of its squared radius, so the first loops alone compare
  // more than 1 + 2 + ... + 2500 = 3,126,250 pixels.
  EXPECT_GT(compared, 3000000);
}

// Random ramps of every type and wrap, with fractional ends, origins and
// scales: each row filled by FillRow equals the per-pixel colours, and the
// clamped radial ramp equals its exact quotient.
TEST(FillerRadial, RowsEqualThePerPixelColours) {
  std::mt19937 rng(20240611);
  // The standard fixes the output of mt19937 but not the algorithm of the distributions, so the
  // same seed may give other ramps with another library. The checks therefore hold for any draw
  // and name no expected colours.
  std::uniform_real_distribution<double> coord(-300.0, 300.0);
  std::uniform_int_distribution<int> origin(-50, 50);
  const double scales[] = {1.0, 0.5, 2.0, 0.37, 3.3};
  constexpr int kWidth = 400;
  int compared = 0;
  // Type and wrap repeat every 9 trials and the scale every 5, so 90 trials meet each of the 45
  // combinations twice.
  for (int trial = 0; trial < 90; ++trial) {
    const auto type = static_cast<std::uint8_t>(trial % 3);
    const auto wrap = static_cast<std::uint8_t>((trial / 3) % 3);
    double x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
    // Trials divisible by 10 always use scale 1.0, and origins are whole numbers, so the truncated
    // centres are still whole after the transform.
    if (trial % 10 == 0) {  // whole-number centres put offsets on integers
      x0 = std::trunc(x0);
      y0 = std::trunc(y0);
    }
    // These are the zero-length ramps. The trials concerned all have type 1, and each wrap comes
    // up twice among them.
    if (trial % 15 == 1) {
      x1 = x0;
      y1 = y0;
    }
    CFiller f;
    AddGreyRamp(f, x0, y0, x1, y1, type, wrap);
    f.SetTransform(origin(rng), origin(rng), scales[trial % 5]);
    // The reference is taken to the entry itself, after SetTransform, so the exact formula sees
    // the same transformed centre and length as the filler.
    const TFillerGradation& g = f.entries.GetAt(0)->gradation;
    for (int i = 0; i < 6; ++i) {
      const int y = static_cast<int>(coord(rng)) + 100;
      const std::vector<std::uint32_t> row = RowOf(f, y, kWidth);
      for (int x = 0; x < kWidth; ++x, ++compared) {
        const std::uint32_t c = f.GetColor(x, y);
        ASSERT_EQ(row[static_cast<std::size_t>(x)], c) << "trial " << trial << " at " << x << ", " << y;
        if (type == kGradationCircle && wrap == kGradationClamp) {
          ASSERT_EQ(c, Grey(RadialClampReference(g, x, y))) << "trial " << trial << " at " << x << ", " << y;
        }
      }
    }
  }
  // The full run is 90 trials x 6 rows x 400 columns = 216,000 pixels.
  EXPECT_GT(compared, 200000);
}

// Target pixels up to +-32760 with the origin at the far corner and a scale
// of 64: the positions pass 32 bits but the ramp still clamps (or repeats)
// as the whole numbers say.
TEST(FillerFar, RampsFarFromTheOriginStayInRange) {
  // At scale 64 an end 1/64 away lies one pixel from its start. Pixel 32760 with the origin at
  // -32760 is then 65520 ramp lengths away, yet must still clamp to the proper end rather than
  // wrap round.
  const struct {
    const char* what;
    std::uint8_t type, wrap;
    double x0, y0, x1, y1;
    int x, y, t;
  } rows[] = {
      {"a short ramp clamps to c1 at the far corner", kGradationLinear, kGradationClamp, 0, 0, 1.0 / 64, 1.0 / 64,
       32760, 32760, 255},
      {"and c0 behind its start", kGradationLinear, kGradationClamp, 10.0 / 64, 10.0 / 64, 11.0 / 64, 11.0 / 64, -32760,
       -32760, 0},
      {"a reversed ramp clamps to c0 far behind it", kGradationLinear, kGradationClamp, 1.0 / 64, 1.0 / 64, 0, 0,
       32760, 32760, 0},
      {"a one-pixel ramp along x at the far edge", kGradationLinear, kGradationClamp, 0, 0, 1.0 / 64, 0, 32760, -32760,
       255},
      {"a far radial ramp clamps to c1", kGradationCircle, kGradationClamp, 0, 0, 1.0 / 64, 0, 32760, 32760, 255},
      {"a far inverted radial ramp clamps to c0", kGradationCircleInverted, kGradationClamp, 0, 0, 1.0 / 64, 0, 32760,
       32760, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    CFiller f;
    AddGreyRamp(f, r.x0, r.y0, r.x1, r.y1, r.type, r.wrap);
    f.SetTransform(-32760, -32760, 64.0);
    EXPECT_EQ(f.GetColor(r.x, r.y), Grey(r.t));
  }

  // A repeating short ramp: every pixel of a far row as the 64-bit sum says.
  CFiller f;
  AddGreyRamp(f, 0, 0, 1.0 / 64, 1.0 / 128, kGradationLinear, kGradationRepeat);
  f.SetTransform(-32760, -32760, 64.0);
  const TFillerGradation& g = f.entries.GetAt(0)->gradation;
  const std::vector<std::uint32_t> row = RowOf(f, 32760, 64);
  for (int x = 0; x < 64; ++x) {
    // The columns run from 32697 to 32760, the last 64 up to the far edge. The row vector covers
    // columns 0 to 63 instead, so it is compared with GetColor at x, not at px.
    const int px = 32760 - 63 + x;
    const std::int64_t s = g.coef[0] * px + g.coef[1] * 32760 + g.coef[2];
    // The sum carries 8 fraction bits. Shifting them off and keeping the low 8 bits is the repeat
    // wrap, just as 300 & 255 = 44.
    ASSERT_EQ(f.GetColor(px, 32760), Grey(static_cast<int>((s >> 8) & 255))) << px;
    ASSERT_EQ(row[static_cast<std::size_t>(x)], f.GetColor(x, 32760)) << x;
  }
}

// End points read from a file may be huge or not numbers; every set-up and
// every colour stays defined (the sanitizers stop on an undefined
// conversion) and is some colour of the ramp.
TEST(FillerFar, EndsThatAreNotNumbersOrHugeGiveRampColours) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const double values[] = {nan, inf, -inf, 1e300, -1e300, 3.0};
  int compared = 0;
  for (const double a : values) {
    for (const double b : values) {
      for (std::uint8_t type = 0; type < 3; ++type) {
        for (std::uint8_t wrap = 0; wrap < 3; ++wrap) {
          // The braces turn the 8-bit values into int; streamed as they are, they would print as
          // characters.
          SCOPED_TRACE(::testing::Message() << a << ", " << b << " type " << int{type} << " wrap " << int{wrap});
          CFiller f;
          AddGreyRamp(f, a, 0, b, 1, type, wrap);
          // The same filler is set up again for each scale, so a usable set-up also has to follow
          // one made with a huge scale.
          for (const double s : {1.0, 64.0, 1e300, nan}) {
            f.SetTransform(-32760, 32760, s);
            const std::vector<std::uint32_t> row = RowOf(f, 32760, 3);
            for (int x = 0; x < 3; ++x, ++compared) {
              const std::uint32_t c = f.GetColor(x, 32760);
              ASSERT_EQ(c, row[static_cast<std::size_t>(x)]);
              // No particular t is expected. Rebuilding the grey from the low byte only demands an
              // opaque colour with three equal channels, which is what every point of this ramp
              // has.
              ASSERT_EQ(c, Grey(static_cast<int>(c & 255)));
            }
          }
        }
      }
    }
  }
  // A full run compares 36 pairs x 9 type and wrap choices x 4 scales x 3 pixels = 3888.
  EXPECT_GT(compared, 3000);
}

std::uint32_t RandomArgb(std::mt19937& rng) {
  constexpr std::uint32_t kAlphas[] = {0x00u, 0xFFu, 0x80u, 0x01u, 0xFEu};
  // About a third of the colours take an alpha at or next to a limit, or the middle value, where
  // blending shortcuts and rounding matter most; the rest are spread over all 256 values. Colour
  // bits are drawn regardless, so a fully transparent colour can still carry a non-zero RGB.
  const std::uint32_t alpha = rng() % 3 == 0 ? kAlphas[rng() % 5] : rng() & 0xFFu;
  return alpha << 24 | (rng() & 0xFFFFFFu);
}

// Seeded lists of one to four entries: gradations of every type and wrap
// (and values outside them), both compositions, colours of every alpha,
// textures, disabled entries; random origins and scales. Each run of a row,
// short or longer than the row routines' chunks, from negative and far
// columns, gets the colours GetColor gives pixel by pixel.
TEST(FillerSpans, GetColorsEqualsTheColourOfEachPixel) {
  std::mt19937 rng(7321);
  std::uniform_real_distribution<double> coord(-400.0, 400.0);
  const CImage32 texture = filltest::PositionTexture(37, 23);
  const double scales[] = {1.0, 0.5, 2.0, 0.37, 3.3, 1.0 / 64};
  int compared = 0;
  for (int trial = 0; trial < 120; ++trial) {
    CFiller f;
    f.baseColor = RandomArgb(rng);
    const int entries = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < entries; ++e) {
      if (rng() % 5 == 0) {
        ASSERT_NE(f.AddTexture(texture, static_cast<std::uint8_t>(rng() & 0xFFu)), nullptr);
      } else {
        // The values 7 and 5 lie outside the known types and wraps. The test does not say what
        // they look like, only that spans and single pixels treat them alike.
        const auto type = static_cast<std::uint8_t>(rng() % 4 == 0 ? 7 : rng() % 3);
        const auto wrap = static_cast<std::uint8_t>(rng() % 4 == 0 ? 5 : rng() % 3);
        const auto fill = static_cast<std::uint8_t>(rng() % 2 == 0 ? kGradationFillFore : kGradationFillForeBg);
        const double x0 = coord(rng), y0 = coord(rng);
        // One ramp in eight has equal x ends and so runs straight up or down, which keeps t
        // constant along a row.
        const double x1 = rng() % 8 == 0 ? x0 : coord(rng), y1 = coord(rng);
        ASSERT_NE(f.AddGradation(x0, y0, RandomArgb(rng), x1, y1, RandomArgb(rng), type, wrap, fill), nullptr);
      }
      if (rng() % 6 == 0) f.entries.GetAt(e)->enabled = false;
    }
    f.SetTransform(static_cast<int>(rng() % 200) - 100, static_cast<int>(rng() % 200) - 100, scales[trial % 6]);
    // Offset comes after SetTransform and moves the fill by up to 50 in each direction, usually by
    // a fraction, so positions do not stay on whole pixels.
    f.Offset(coord(rng) / 8.0, coord(rng) / 8.0);
    // Spans 0 and 1 have 1 to 4 pixels; the others have 0 to 699, so an empty span can occur. Span
    // 6 starts at the far left and span 7 lies on a far row.
    for (int span = 0; span < 8; ++span) {
      const int y = span == 7 ? 32000 : static_cast<int>(coord(rng));
      const int x = span == 6 ? -31000 : static_cast<int>(coord(rng));
      const int n = span < 2 ? 1 + static_cast<int>(rng() % 4) : static_cast<int>(rng() % 700);
      std::vector<std::uint32_t> out(static_cast<std::size_t>(n), 0x12345678u);
      f.GetColors(x, y, out);
      for (int i = 0; i < n; ++i, ++compared) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], f.GetColor(x + i, y))
            << "trial " << trial << " span " << span << " at " << x + i << ", " << y;
      }
    }
  }
  EXPECT_GT(compared, 100000);
}

// The mixed colours of a two-colour entry are kept between calls: an entry
// whose colours changed since, in the same list, must not get the old ones.
TEST(FillerSpans, ChangedColoursAreNotServedFromTheLastSpan) {
  CFiller f;
  AddGreyRamp(f, 0, 0, 255, 0, kGradationLinear, kGradationClamp);
  std::vector<std::uint32_t> out(256);
  f.GetColors(0, 0, out);
  EXPECT_EQ(out[128], Grey(128));
  TFillerGradation& g = f.entries.GetAt(0)->gradation;
  // Each pair changes just one colour: black to red first, then white to blue while red stays.
  // Kept colours checked against only one of the two would be served stale in one of these rounds.
  for (const auto& [c0, c1] : {std::pair{kRed, kWhite}, std::pair{kRed, filltest::kBlue}}) {
    g.c0 = c0;
    g.c1 = c1;
    f.GetColors(0, 0, out);
    for (int x = 0; x < 256; ++x) ASSERT_EQ(out[static_cast<std::size_t>(x)], f.GetColor(x, 0)) << x;
  }
}

}  // namespace
}  // namespace tesk
