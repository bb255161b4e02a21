// The points of PenStrokeBench.cpp drawn by libmypaint's stroke API onto its
// fixed tiled A4 surface: a hard, opaque round brush whose radius follows
// the pressure (log radius from -2.3 at pressure 0 to the pen's at 1, an
// approximation of our linear width) with a dab every 0.1 radius, one
// atomic block per point as a painting program does, on one thread.
#include "bench/brush/PenStroke.h"

#include <benchmark/benchmark.h>
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
#include <omp.h>

#include <cmath>

namespace {

using namespace tesk;

void BM_MyPaintStroke(benchmark::State& state) {
  omp_set_num_threads(1);
  const double width = static_cast<double>(state.range(0));
  MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(bench::kA4Width, bench::kA4Height);
  MyPaintBrush* brush = mypaint_brush_new();
  if (!fixed || !brush) {
    state.SkipWithError("no libmypaint surface or brush");
    return;
  }
  MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
  mypaint_brush_from_defaults(brush);
  const auto logRadius = static_cast<float>(std::log(width / 2));
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, logRadius);
  mypaint_brush_set_mapping_n(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, MYPAINT_BRUSH_INPUT_PRESSURE, 2);
  mypaint_brush_set_mapping_point(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, MYPAINT_BRUSH_INPUT_PRESSURE, 0,
                                  0.0f, -2.3f);
  mypaint_brush_set_mapping_point(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, MYPAINT_BRUSH_INPUT_PRESSURE, 1,
                                  1.0f, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, 1.0f);
  mypaint_brush_set_mapping_n(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, MYPAINT_BRUSH_INPUT_PRESSURE, 0);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 1.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, 10.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
  for (auto _ : state) {
    mypaint_brush_reset(brush);
    mypaint_brush_new_stroke(brush);
    for (const bench::TPenPoint& p : bench::PenStroke()) {
      mypaint_surface_begin_atomic(surface);
      mypaint_brush_stroke_to(brush, surface, static_cast<float>(p.x), static_cast<float>(p.y),
                              static_cast<float>(p.pressure), 0.0f, 0.0f, 0.01);
      MyPaintRectangle roi;
      mypaint_surface_end_atomic(surface, &roi);
      benchmark::DoNotOptimize(roi);
    }
  }
  const double segments = bench::kPenStrokePoints;
  state.counters["segments_per_s"] = benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["s_per_segment"] = benchmark::Counter(
      segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  mypaint_brush_unref(brush);
  mypaint_surface_unref(surface);
}

BENCHMARK(BM_MyPaintStroke)->ArgName("width")->Arg(5)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
