// Round dabs on a 32-bit layer: dabs per second for hard and soft dabs of
// radius 2, 10, 50 and 200 drawn as a stroke at a spacing of 0.1 radius.
// MyPaintDabBench.cpp draws the same stroke with libmypaint. The layer's
// tiles are made by one untimed run of the stroke (DabBenchStroke.h).
#include "bench/brush/DabBenchStroke.h"
#include "brush/RoundDab.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tesk;

// Arguments: radius, soft (0 or 1).
void BM_RoundDab32(benchmark::State& state) {
  const auto r = static_cast<double>(state.range(0));
  const bool soft = state.range(1) != 0;
  CImageTile32 layer;
  if (!layer.Resize(bench::kDabLayerWidth, bench::kDabLayerHeight)) {
    state.SkipWithError("no memory for the layer");
    return;
  }
  TBltParam32 params;
  params.color = bench::kDabColour;
  params.opacity = bench::kDabOpacity;
  params.softEdge = soft ? 1 : 0;
  params.softExponent = 1.0;
  params.sampling.grid = 4;  // the brush object's grid from radius 5 up
  const auto dab = [&](long index) {
    double x = 0, y = 0;
    bench::DabCentre(r, index, x, y);
    benchmark::DoNotOptimize(DrawDab32(layer, nullptr, 0, 0, x, y, r, params));
  };
  for (long i = 0; i < bench::DabsPerRun(r); ++i) dab(i);
  long index = 0;
  for (auto _ : state) {
    for (int i = 0; i < bench::kDabsPerIteration; ++i) dab(index++);
  }
  state.SetItemsProcessed(state.iterations() * bench::kDabsPerIteration);
}

BENCHMARK(BM_RoundDab32)
    ->ArgNames({"r", "soft"})
    ->ArgsProduct({{2, 10, 50, 200}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
