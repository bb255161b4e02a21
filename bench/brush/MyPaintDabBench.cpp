// The stroke of RoundDabBench.cpp drawn by libmypaint's mypaint_surface_draw_dab
// on its fixed tiled surface: same centres, radius, colour and opacity; hard
// dabs at hardness 1, soft dabs at 0.5 (its linear falloff against our
// Gaussian, both reaching zero at about the radius). Timing includes the end
// of the atomic block, where libmypaint does its pixel work. It runs on one
// thread, as our dabs do: libmypaint's OpenMP loop is held to one thread.
// The surface is cleared whole when it is made and drawn with one untimed
// run of the stroke, as our layer is (DabBenchStroke.h).
#include "bench/brush/DabBenchStroke.h"

#include <benchmark/benchmark.h>
#include <mypaint-fixed-tiled-surface.h>
#include <omp.h>

#include <algorithm>

namespace {

using namespace tesk;

// Arguments: radius, soft (0 or 1).
void BM_MyPaintDab(benchmark::State& state) {
  omp_set_num_threads(1);
  const auto r = static_cast<float>(state.range(0));
  const bool soft = state.range(1) != 0;
  MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(bench::kDabLayerWidth, bench::kDabLayerHeight);
  if (!fixed) {
    state.SkipWithError("no libmypaint surface");
    return;
  }
  MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
  const float red = static_cast<float>((bench::kDabColour >> 16) & 0xFF) / 255.0f;
  const float green = static_cast<float>((bench::kDabColour >> 8) & 0xFF) / 255.0f;
  const float blue = static_cast<float>(bench::kDabColour & 0xFF) / 255.0f;
  const float opaque = static_cast<float>(bench::kDabOpacity) / 255.0f;
  const float hardness = soft ? 0.5f : 1.0f;
  // Dabs first .. first + count - 1 of the stroke in one atomic block.
  const auto dabs = [&](long first, long count) {
    mypaint_surface_begin_atomic(surface);
    for (long index = first; index < first + count; ++index) {
      double x = 0, y = 0;
      bench::DabCentre(r, index, x, y);
      benchmark::DoNotOptimize(mypaint_surface_draw_dab(surface, static_cast<float>(x), static_cast<float>(y), r, red,
                                                        green, blue, opaque, hardness, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f));
    }
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(surface, &roi);
  };
  for (long first = 0; first < bench::DabsPerRun(r); first += bench::kDabsPerIteration) {
    dabs(first, std::min<long>(bench::kDabsPerIteration, bench::DabsPerRun(r) - first));
  }
  long index = 0;
  for (auto _ : state) {
    dabs(index, bench::kDabsPerIteration);
    index += bench::kDabsPerIteration;
  }
  state.SetItemsProcessed(state.iterations() * bench::kDabsPerIteration);
  mypaint_surface_unref(surface);
}

BENCHMARK(BM_MyPaintDab)
    ->ArgNames({"r", "soft"})
    ->ArgsProduct({{2, 10, 50, 200}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
