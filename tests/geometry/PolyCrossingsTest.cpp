// The scanline crossing walk: the four sub-row crossings collected in one
// pass over the edges held to four single-scanline collections, over seeded
// edge lists and walks that go down, skip rows and start again higher up.
#include "geometry/CPolySides.h"
#include "geometry/internal/PolyCrossings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tesk::geometry_internal {
namespace {

using V = CVector2<double>;

constexpr std::array<double, 4> kOffsets = {0.125, 0.375, 0.625, 0.875};

// Edge lists that reach every branch of the walk: few edges (convex rows),
// edges crossing each other inside a row (reordering), many edges starting
// in one row (the full sort), vertices exactly on sub-row scanlines (an edge
// starting or ending on one), horizontal edges, and coordinates that are
// not finite or far off.
enum class EEdges { kConvex, kCrossing, kFan, kOnScanlines, kFlat, kHostile };
constexpr std::array kEdgeKinds = {EEdges::kConvex, EEdges::kCrossing,    EEdges::kFan,
                                   EEdges::kOnScanlines, EEdges::kFlat, EEdges::kHostile};

std::vector<V> EdgePoints(EEdges kind, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<V> p;
  switch (kind) {
    case EEdges::kConvex:
      for (int i = 0, n = 3 + static_cast<int>(rng() % 40); i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        p.push_back({30.0 + 25.0 * std::cos(a), 30.0 + 25.0 * std::sin(a)});
      }
      break;
    case EEdges::kCrossing:
      for (int i = 0, n = 4 + static_cast<int>(rng() % 60); i < n; ++i) p.push_back({unit(rng) * 60, unit(rng) * 60});
      break;
    case EEdges::kFan:
      // Twenty teeth whose tops share one row: more than eight edges start together.
      for (int i = 0; i < 20; ++i) {
        p.push_back({i * 3.0, 10.3 + unit(rng) * 0.5});
        p.push_back({i * 3.0 + 1.5, 40.0 + unit(rng) * 10});
      }
      break;
    case EEdges::kOnScanlines:
      for (int i = 0, n = 4 + static_cast<int>(rng() % 30); i < n; ++i) {
        const double row = static_cast<double>(rng() % 50);
        p.push_back({unit(rng) * 60, row + kOffsets[rng() % 4] + kScanlineOffset});
      }
      break;
    case EEdges::kFlat:
      for (int i = 0, n = 4 + static_cast<int>(rng() % 20); i < n; ++i) {
        const double y = std::round(unit(rng) * 50.0);
        p.push_back({unit(rng) * 60, y});
        p.push_back({unit(rng) * 60, y});
      }
      break;
    case EEdges::kHostile:
      p = {{std::numeric_limits<double>::quiet_NaN(), 5.0}, {10.0, 40.0}, {-1e12, 20.5}, {30.0, 0.1},
           {1e300, 30.2}, {20.0, std::numeric_limits<double>::quiet_NaN()}, {5.0, 45.0}};
      break;
  }
  return p;
}

// The rows a fill visits: downwards, with rows skipped (odd rows left out)
// and a walk that starts again above its last row.
std::vector<int> WalkRows(std::mt19937& rng) {
  std::vector<int> rows;
  for (int y = -3; y < 60; y += 1 + static_cast<int>(rng() % 2)) rows.push_back(y);
  for (int y = 20; y < 35; ++y) rows.push_back(y);
  return rows;
}

bool SameCrossing(const TScanCrossing& a, const TScanCrossing& b) {
  return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && a.edge == b.edge && a.down == b.down;
}

TEST(PolyCrossings, FourSubRowsInOnePassMatchFourSingleScanlines) {
  int compared = 0;
  for (EEdges kind : kEdgeKinds) {
    for (int seed = 0; seed < 12; ++seed) {
      std::mt19937 rng(static_cast<std::uint32_t>(seed * 7919 + static_cast<int>(kind)));
      const std::vector<V> points = EdgePoints(kind, rng);
      CPolySides edges;
      for (std::size_t i = 0; i < points.size(); ++i) edges.AddEdge(&points[i], &points[(i + 1) % points.size()]);
      edges.Prepare();
      CScanlineCrossings fused, single;
      fused.SetEdges(edges);
      single.SetEdges(edges);
      std::array<CScanCrossingList, 4> ours, theirs;
      for (const int y : WalkRows(rng)) {
        fused.CollectRows(y, kOffsets, ours);
        for (std::size_t s = 0; s < kOffsets.size(); ++s) single.Collect(y + kOffsets[s], theirs[s]);
        for (std::size_t s = 0; s < kOffsets.size(); ++s) {
          SCOPED_TRACE("edges " + std::to_string(static_cast<int>(kind)) + " seed " + std::to_string(seed) +
                       " row " + std::to_string(y) + " sub-row " + std::to_string(s));
          ASSERT_EQ(ours[s].Count(), theirs[s].Count());
          for (std::size_t k = 0; k < ours[s].Count(); ++k) {
            ASSERT_TRUE(SameCrossing(ours[s][k], theirs[s][k])) << "crossing " << k;
          }
          compared += static_cast<int>(ours[s].Count());
        }
      }
    }
  }
  EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace tesk::geometry_internal
