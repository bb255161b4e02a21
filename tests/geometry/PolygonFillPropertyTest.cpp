// Seeded random outlines under every fill option, each painted with and
// without the interior run path: pixels, result and `touched` must agree.
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/PolygonFill.h"
#include "geometry/internal/InteriorRuns.h"
#include "image/CImage32.h"
#include "tests/geometry/PolyFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tesk::testing_geometry {
namespace {

constexpr int kWidth = 61;
constexpr int kHeight = 47;
constexpr double kPi = 3.14159265358979323846;

// The numeric value goes into each seed and into the trace, so reordering the kinds changes the
// outlines drawn. A new kind needs a case in RandomOutline and an entry in kKinds, which drives
// the test and its final count.
enum class EKind { kConvex, kConcave, kCrossing, kMany, kTiny, kOffCanvas, kGrid };
constexpr std::array kKinds = {EKind::kConvex,  EKind::kConcave,   EKind::kCrossing, EKind::kMany,
                               EKind::kTiny,    EKind::kOffCanvas, EKind::kGrid};

// Advances the caller's generator, so a second call with the same kind gives a different outline.
std::vector<CVector2<double>> RandomOutline(EKind kind, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Puts n corners at equal angles around the centre. A star alternates between r1 on even corners
  // and r0 on odd ones; otherwise each radius falls in the outer tenth of the range, so r0 4 and
  // r1 24 give 22 to 24.
  const auto around = [&](double cx, double cy, double r0, double r1, int n, bool star) {
    std::vector<CVector2<double>> p;
    const double turn = unit(rng) * kPi;
    for (int i = 0; i < n; ++i) {
      const double a = turn + 2.0 * kPi * i / n;
      const double r = star && (i & 1) ? r0 : r0 + (r1 - r0) * (star ? 1.0 : unit(rng) * 0.1 + 0.9);
      p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
  };
  const double cx = 5.0 + unit(rng) * (kWidth - 10);
  const double cy = 5.0 + unit(rng) * (kHeight - 10);
  switch (kind) {
    case EKind::kConvex: return around(cx, cy, 4.0, 4.0 + unit(rng) * 30.0, 3 + static_cast<int>(rng() % 12), false);
    // The corner count is even, 6 to 20, so inner and outer corners still alternate where the last
    // one joins the first.
    case EKind::kConcave: return around(cx, cy, 2.0 + unit(rng) * 8.0, 12.0 + unit(rng) * 25.0, 6 + 2 * static_cast<int>(rng() % 8), true);
    case EKind::kCrossing: {
      std::vector<CVector2<double>> p;
      for (int i = 0, n = 4 + static_cast<int>(rng() % 9); i < n; ++i) {
        p.push_back({unit(rng) * kWidth, unit(rng) * kHeight});
      }
      return p;
    }
    case EKind::kMany: return around(cx, cy, 3.0, 10.0 + unit(rng) * 30.0, 150 + static_cast<int>(rng() % 150), false);
    case EKind::kTiny: {
      std::vector<CVector2<double>> p;
      // The bound is drawn again before each pass: passes 0 to 2 always run, pass 3 needs a
      // remainder of 1 or 2 and pass 4 a remainder of 2, so the outline has 3 to 5 points.
      for (int i = 0; i < 3 + static_cast<int>(rng() % 3); ++i) p.push_back({cx + unit(rng) * 1.5, cy + unit(rng) * 1.5});
      return p;
    }
    case EKind::kOffCanvas: {
      // The centre lies 5 pixels beyond the left or right border and the corners start at least 19
      // away from it, so part of the outline can reach back over the image. Each corner then moves
      // up to 30 rows up or down.
      auto p = around(unit(rng) < 0.5 ? -5.0 : kWidth + 5.0, cy, 10.0, 20.0 + unit(rng) * 40.0, 5 + static_cast<int>(rng() % 20), false);
      for (auto& q : p) q.y += (unit(rng) - 0.5) * 60.0;
      return p;
    }
    case EKind::kGrid: {
      // Ends exactly on pixel borders and centres, where rounding decides.
      std::vector<CVector2<double>> p;
      for (int i = 0, n = 3 + static_cast<int>(rng() % 8); i < n; ++i) {
        // Multiples of a half from -2 up to 59 across and 45 down: a draw of 0.5 gives 61, then
        // 30.5, then 28.5 for x.
        p.push_back({std::round(unit(rng) * kWidth * 2.0) / 2.0 - 2.0, std::round(unit(rng) * kHeight * 2.0) / 2.0 - 2.0});
      }
      return p;
    }
  }
  return {};
}

struct TOptions {
  bool antialias, subScanlines, skipOddRows, filler;
  std::uint8_t opacity;
  std::uint32_t color;
  int rule;  // 0 even-odd, 1 non-zero, 2 even-odd over two outlines
};

std::string Describe(EKind kind, int seed, const TOptions& o) {
  return "kind " + std::to_string(static_cast<int>(kind)) + " seed " + std::to_string(seed) + " aa " +
         std::to_string(o.antialias) + " sub " + std::to_string(o.subScanlines) + " skipOdd " +
         std::to_string(o.skipOddRows) + " filler " + std::to_string(o.filler) + " opacity " +
         std::to_string(o.opacity) + " color " + std::to_string(o.color) + " rule " + std::to_string(o.rule);
}

// Catches any fast path that paints a pixel, a colour call or a touched
// column differently from the per-pixel route.
TEST(PolygonFillPropertyTest, RunPathMatchesPerPixelPathForEveryOptionCombination) {
  std::vector<TOptions> options;
  for (int bits = 0; bits < 16; ++bits) {
    for (std::uint8_t opacity : {std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}}) {
      for (std::uint32_t color : {0xFF336699u, 0x80336699u}) {
        for (int rule = 0; rule < 3; ++rule) {
          options.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, opacity, color, rule});
        }
      }
    }
  }
  ASSERT_FALSE(options.empty());
  int compared = 0;
  for (EKind kind : kKinds) {
    for (int seed = 0; seed < 4; ++seed) {
      // Kind values stay below 7919, so each pair of seed and kind starts its own sequence; seed 2
      // with kGrid starts from 15844.
      std::mt19937 rng(static_cast<std::uint32_t>(seed * 7919 + static_cast<int>(kind)));
      CShape outline;
      outline.points = RandomOutline(kind, rng);
      CShape2 pair;
      pair.outlines.push_back(outline.points);
      pair.outlines.push_back(RandomOutline(kind, rng));
      const CImage32 background = RandomBackground(kWidth, kHeight, rng);
      for (const TOptions& o : options) {
        SCOPED_TRACE(Describe(kind, seed, o));
        std::array<CImage32, 2> img = {background, background};
        std::array<CGradientFill, 2> fill;
        std::array<TShapeFillInfo, 2> info;
        std::array<bool, 2> result{};
        for (int k = 0; k < 2; ++k) {
          info[k].antialias = o.antialias;
          info[k].subScanlines = o.subScanlines;
          info[k].skipOddRows = o.skipOddRows;
          info[k].filler = o.filler ? &fill[k] : nullptr;
          CImage32& t = img[k];
          // The switch is not part of the fill's arguments, so it is turned back on right after
          // the call, before an ASSERT below can leave the test with it off.
          geometry_internal::SetInteriorRunsEnabled(k == 0);
          result[k] = o.rule == 0   ? FillPolygon32(t, outline, o.color, o.opacity, info[k])
                      : o.rule == 1 ? FillPolygonNonZero32(t, outline, o.color, o.opacity, info[k])
                                    : FillPolygons32(t, pair, o.color, o.opacity, info[k]);
          geometry_internal::SetInteriorRunsEnabled(true);
        }
        ASSERT_EQ(result[0], result[1]);
        ASSERT_EQ(info[0].touched, info[1].touched);
        ASSERT_EQ(fill[0].calls, fill[1].calls);
        // The size test comes first because this form of std::equal reads as many pixels from the
        // second image as the first one holds.
        ASSERT_TRUE(img[0].Pixels().size() == img[1].Pixels().size() &&
                    std::equal(img[0].Pixels().begin(), img[0].Pixels().end(), img[1].Pixels().begin()));
        ++compared;
      }
    }
  }
  // 16 flag sets, 3 opacities, 2 colours and 3 rules make 288 option sets; with 7 kinds and 4
  // seeds that is 8064 comparisons, and a loop that skipped work would fall short.
  EXPECT_EQ(compared, static_cast<int>(kKinds.size()) * 4 * static_cast<int>(options.size()));
}

}  // namespace
}  // namespace tesk::testing_geometry
