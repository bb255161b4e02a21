// Path work that runs for every vector object drawn: flattening a smooth
// closed path (a balloon or panel outline) and building the variable-width
// outline of a pen stroke.
#include "geometry/CBezierBrush.h"
#include "geometry/CBezierPath.h"
#include "geometry/CShape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using tesk::CBezierBrush;
using tesk::CBezierPath;
using tesk::CShape;
using Point = tesk::CVector2<double>;

// n points on a wobbly circle of radius about 400 pixels.
std::vector<Point> WobblyCircle(int n) {
  std::vector<Point> points;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    const double r = 400.0 + 30.0 * std::sin(5.0 * a);
    points.emplace_back(500.0 + r * std::cos(a), 500.0 + r * std::sin(a));
  }
  return points;
}

void BM_FlattenSmoothClosed(benchmark::State& state) {
  CBezierPath path;
  const auto points = WobblyCircle(static_cast<int>(state.range(0)));
  if (!path.MakeSmoothClosed(points, 1.0)) state.SkipWithError("path refused");
  CShape shape;
  for (auto _ : state) {
    shape.points.clear();  // Flatten appends
    path.Flatten(shape);
    benchmark::DoNotOptimize(shape.points.data());
  }
  state.counters["points"] = static_cast<double>(shape.points.size());
}
BENCHMARK(BM_FlattenSmoothClosed)->Arg(16)->Arg(256);

// A 200-node stroke across an A4 page with pressure rising and falling.
void BM_StrokeOutline(benchmark::State& state) {
  std::vector<Point> nodes;
  std::vector<double> widths;
  for (int i = 0; i < 200; ++i) {
    nodes.emplace_back(20.0 * i, 300.0 + 80.0 * std::sin(i * 0.1));
    widths.push_back(0.5 + 0.5 * std::sin(i * M_PI / 199.0));
  }
  CBezierBrush brush;
  if (!brush.MakeSmoothOpen(nodes, 1.0)) state.SkipWithError("path refused");
  CShape outline;
  for (auto _ : state) {
    benchmark::DoNotOptimize(brush.BuildOutline(outline, 6.0, 0.2, widths));
  }
  state.counters["points"] = static_cast<double>(outline.points.size());
}
BENCHMARK(BM_StrokeOutline);

}  // namespace
