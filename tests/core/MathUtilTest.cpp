// Rounding, unit conversion, DIB rows, the shared random source, angles and DRECT.
#include "core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tesk {
namespace {

// Feeds the numeric helpers small tables of inputs and compares the results, mostly with exact
// equality, so a changed formula or rounding rule shows at once. NaN, infinity, huge values and
// zero divisors are included because the helpers must give a defined result for them. The random
// tests share one program-wide generator state, so each sets it before drawing and does not depend
// on which test ran earlier. The rectangle test carries one object through its steps, each
// building on the last.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(MathUtil, RoundingAndFractions) {
  const struct {
    double v;
    double rounded;
  } rows[] = {
      {2.5, 3.0}, {-2.5, -3.0}, {2.4999, 2.0}, {-0.4, 0.0}, {0.5, 1.0}, {-0.5, -1.0},
      {0.49999999999999994, 0.0},  // v - t is computed exactly: no early rounding up
      {2147483647.4, 2147483647.0},
      // beyond the 32-bit range: saturate instead of an undefined conversion
      {2147483647.5, 2147483647.0}, {1e300, 2147483647.0}, {-1e300, -2147483648.0},
      {kInf, 2147483647.0}, {kNaN, 0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.v);
    // -0.4 may round to negative zero and still pass, because -0.0 == 0.0; the sign of a zero
    // result is not checked.
    EXPECT_EQ(RoundHalfAway(row.v), row.rounded);
  }
  EXPECT_EQ(FractionalPart(3.75), 0.75);
  EXPECT_EQ(FractionalPart(-3.75), -0.75) << "negative for negative x";
  EXPECT_EQ(FractionalPart(5.0), 0.0);
  EXPECT_EQ(FractionalPart(-2.25), -0.25);
  // Neighbouring doubles near 1e20 are 16384 apart, so no fraction can be left.
  EXPECT_EQ(FractionalPart(1e20), 0.0) << "no detour through 32 bits";

  EXPECT_EQ(TruncateToInt32(-7.9), -7);
  EXPECT_EQ(TruncateToInt32(7.9), 7);
  EXPECT_EQ(TruncateToInt32(3e9), 2147483647);
  EXPECT_EQ(TruncateToInt32(-3e9), -2147483647 - 1);
  EXPECT_EQ(TruncateToInt32(kNaN), 0);
}

TEST(MathUtil, LengthsAndResolutions) {
  EXPECT_EQ(CmToPixel(2.54, 600), 600.0);
  EXPECT_EQ(InchToPixel(1.5, 350), 525.0);
  // A resolution of 0 gives 0 instead of the infinity a division would produce.
  EXPECT_EQ(PixelToInch(600.0, 0), 0.0);
  EXPECT_EQ(PixelToCm(600.0, 0), 0.0);
  EXPECT_EQ(PixelToInch(525.0, 350), 1.5);
  EXPECT_DOUBLE_EQ(PixelToCm(600.0, 600), 2.54);

  const struct {
    int dpi;
    int ppm;
  } pairs[] = {{72, 2835}, {96, 3780}, {600, 23622}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.dpi);
    // 72 dpi is 72 / 0.0254 = 2834.6, rounded to 2835. Both directions must round: 23622 * 0.0254
    // = 599.9988, which truncation would turn into 599.
    EXPECT_EQ(DpiToPpm(p.dpi), p.ppm);
    EXPECT_EQ(PpmToDpi(p.ppm), p.dpi);
  }
  EXPECT_EQ(DpiToPpm(350), 13780);
  EXPECT_EQ(PpmToDpi(0), 0);
  EXPECT_EQ(DpiToPpm(2147483647), 2147483647) << "saturates instead of wrapping";
}

TEST(MathUtil, DibRowBytes) {
  const struct {
    // The padding is counted in bits: 33 bits need 8 bytes, and 64 - 33 = 31.
    int bits, bytes, pad;
  } rows[] = {
      {1, 4, 31}, {24, 4, 8}, {32, 4, 0}, {33, 8, 31}, {0, 0, 0},
      {8 * 5, 8, 24},           // 5 bytes rounded up to 8
      {2147483647, 268435456, 1},  // no overflow while rounding up
      {-8, 0, 0},               // a negative count gives nothing
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bits);
    // Starting at -1 makes the rows that expect 0 fail if an output is left unwritten.
    int bytes = -1, pad = -1;
    GetDibRowBytes(row.bits, bytes, pad);
    EXPECT_EQ(bytes, row.bytes);
    EXPECT_EQ(pad, row.pad);
  }
}

TEST(MathUtil, ModuloAndPowersOfTwo) {
  const struct {
    int a;
    std::uint32_t b;
    int r;
  } rows[] = {{7, 4, 3}, {-1, 4, 3}, {-4, 4, 0}, {-5, 4, 3}, {0, 4, 0},
              {-2147483647 - 1, 3, 1}, {5, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.a << " mod " << row.b);
    // The C++ remainder of -5 and 4 is -1, so 4 is added to get 3. The row with divisor 3 catches
    // a signed value converted to unsigned: 2147483648 mod 3 is 2, not 1.
    EXPECT_EQ(PositiveModulo(row.a, row.b), row.r);
  }
  // 0 counts as a power of two here, so callers that need a non-zero size must check that
  // themselves.
  for (int v : {0, 1, 2, 128, 1024, 1 << 30}) EXPECT_TRUE(IsPowerOfTwo(v)) << v;
  for (int v : {3, 96, 130, (1 << 30) + 1, 2147483647}) EXPECT_FALSE(IsPowerOfTwo(v)) << v;
}

TEST(MathUtil, RandomSourceFollowsItsFormula) {
  // state = state * 22695477 + 1, bits 16 to 30: from state 1 these are the first draws.
  SetRandomState(1);
  // Braced initialisers are evaluated left to right, so the draws land in order. The first is
  // (22695477 + 1) >> 16 = 346.
  EXPECT_EQ((std::vector<int>{NextRandom(), NextRandom(), NextRandom(), NextRandom(), NextRandom()}),
            (std::vector<int>{346, 130, 10982, 1090, 11656}));
  SeedRandom(1);  // sets the state and discards the first draw
  EXPECT_EQ(NextRandom(), 130);
  SetRandomState(1);
  EXPECT_DOUBLE_EQ(Random01(), 346.0 / 32767.0);

  SetRandomState(12345);
  for (int i = 0; i < 48; ++i) NextRandom();
  const std::uint32_t after48 = GetRandomState();
  SetRandomState(12345);
  GaussianRandom(0.0, 1.0);
  EXPECT_EQ(GetRandomState(), after48) << "one Gaussian draws exactly 48 values";
}

TEST(MathUtil, TheStateAfterManyDrawsIsTheStateDrawingThemLeavesBehind) {
  for (const std::uint64_t draws : {0ull, 1ull, 2ull, 7ull, 1000ull, 65537ull}) {
    SetRandomState(0xDEADBEEFu);
    for (std::uint64_t i = 0; i < draws; ++i) NextRandom();
    // Zero draws must return the start state unchanged.
    EXPECT_EQ(RandomStateAfter(0xDEADBEEFu, draws), GetRandomState()) << draws;
  }
  // The period is 2^32: a full turn comes back, past it the count wraps.
  EXPECT_EQ(RandomStateAfter(77u, 1ull << 32), 77u);
  EXPECT_EQ(RandomStateAfter(77u, (1ull << 32) + 3), RandomStateAfter(77u, 3));
  EXPECT_EQ(RandomValue(NextRandomState(1u)), 346);
}

TEST(MathUtil, RandomDistributions) {
  SetRandomState(20240601);
  bool sawZero = false, sawOne = false;
  // Each end value is one of 32768 possible draws, so both should turn up long before the limit.
  for (int i = 0; i < 2'000'000 && !(sawZero && sawOne); ++i) {
    const double r = Random01();
    ASSERT_GE(r, 0.0);
    ASSERT_LE(r, 1.0);
    sawZero |= r == 0.0;
    sawOne |= r == 1.0;
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawOne);

  constexpr int kDraws = 200'000;
  double sum = 0.0, sumSq = 0.0;
  for (int i = 0; i < kDraws; ++i) {
    const double g = GaussianRandom(5.0, 2.0);
    // 24 is 12 standard deviations of 2. A centred sum of 48 uniform values has spread 2 and
    // reaches 24 at most, the same ratio.
    ASSERT_LE(std::abs(g - 5.0), 24.0);
    sum += g;
    sumSq += g * g;
  }
  const double mean = sum / kDraws;
  const double sd = std::sqrt(sumSq / kDraws - mean * mean);
  // The standard error of the mean is 2 / sqrt(200000) = 0.0045, so 0.02 leaves more than four of
  // them.
  EXPECT_NEAR(mean, 5.0, 0.02);
  EXPECT_NEAR(sd, 2.0, 0.02);
}

TEST(MathUtil, AnglesAndRoots) {
  const struct {
    double y, x, angle;
  } rows[] = {{0, 0, 0.0}, {1, 0, kHalfPi}, {-1, 0, -kHalfPi}, {0, -1, kPi}, {1, 1, kPi / 4},
              {-1, -1, -3 * kPi / 4}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "(" << row.x << ", " << row.y << ")");
    EXPECT_DOUBLE_EQ(SafeAtan2(row.y, row.x), row.angle);
  }
  EXPECT_EQ(SafeSqrt(-4.0), 0.0);
  EXPECT_EQ(SafeSqrt(0.0), 0.0);
  EXPECT_EQ(SafeSqrt(kNaN), 0.0);
  EXPECT_EQ(SafeSqrt(6.25), 2.5);
  EXPECT_EQ(Hypot(3.0, 4.0), 5.0);
  EXPECT_EQ(DegToRad(180.0), kPi);
  EXPECT_EQ(RadToDeg(kHalfPi), 90.0);
}

TEST(MathUtil, DrectGrowsPointByPoint) {
  DRECT r;
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.width, -1.0);
  r.AddPoint(5, 7);
  EXPECT_FALSE(r.IsEmpty()) << "a single point is a rectangle of size 0";
  EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}), (std::vector<double>{5, 7, 0, 0}));
  r.AddPoint(2, 10);
  EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}), (std::vector<double>{2, 7, 3, 3}));
  // The right edge moves from 5 to 9 and the top from 7 to -1 while the bottom stays at 10, hence
  // width 7 and height 11.
  r.AddPoint(9, -1);
  EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}), (std::vector<double>{2, -1, 7, 11}));
  r.AddPoint(4, 4);  // inside: no change
  EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}), (std::vector<double>{2, -1, 7, 11}));
  r.Clear();
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ((std::vector<double>{r.x, r.y, r.width, r.height}), (std::vector<double>{0, 0, -1, -1}));
}

}  // namespace
}  // namespace tesk
