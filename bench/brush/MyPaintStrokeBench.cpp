// The points of PenStrokeBench.cpp drawn by libmypaint's stroke API onto its
// fixed tiled A4 surface: a hard, opaque round brush whose radius is linear
// in the pressure as the pen's (width x pressure / 2: the log radius mapped
// through eight points spaced evenly in log pressure over the stroke's
// 0.1 .. 1, within 1.4 % of the line) with a dab every 0.1 radius, one
// atomic block per point as a painting program does, on one thread. The
// surface is made (libmypaint clears all of it there) and drawn once with
// the stroke, outside the timing, then drawn over again by every stroke, as
// the pen's page keeps the tiles its untimed first stroke made (PenStroke.h).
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
  // log(r p) = log r + log p, piecewise linear between p = 0.1 x 10^(k / 7).
  constexpr int kPoints = 8;
  mypaint_brush_set_mapping_n(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, MYPAINT_BRUSH_INPUT_PRESSURE,
                              kPoints);
  for (int k = 0; k < kPoints; ++k) {
    const double p = 0.1 * std::pow(10.0, k / static_cast<double>(kPoints - 1));
    mypaint_brush_set_mapping_point(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, MYPAINT_BRUSH_INPUT_PRESSURE, k,
                                    static_cast<float>(p), static_cast<float>(std::log(p)));
  }
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, 1.0f);
  mypaint_brush_set_mapping_n(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, MYPAINT_BRUSH_INPUT_PRESSURE, 0);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 1.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, 10.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
  const auto stroke = [&] {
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
  };
  stroke();
  for (auto _ : state) stroke();
  const double segments = bench::kPenStrokePoints;
  state.counters["segments_per_s"] = benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["s_per_segment"] = benchmark::Counter(
      segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  mypaint_brush_unref(brush);
  mypaint_surface_unref(surface);
}

BENCHMARK(BM_MyPaintStroke)->ArgName("width")->Arg(5)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
