// The points of PenStrokeBench.cpp drawn by libmypaint's stroke API onto its
// fixed tiled A4 surface: a hard, opaque round brush whose radius is linear
// in the pressure as the pen's (width x pressure / 2: the log radius mapped
// through eight points spaced evenly in log pressure over the stroke's
// 0.1 .. 1, within 1.4 % of the line), one atomic block per point as a
// painting program does, on one thread. libmypaint places a dab every 0.1
// of the radius; the pen steps 0.2 of it below a radius of 15 and skips
// dabs nearer than 0.1 of it above, so the spacing here is set per width
// to draw as many dabs as the pen does (both counts are shown as "dabs").
// Both dabs are hard; the soft dabs' falloffs differ (ours Gaussian,
// libmypaint's linear) and are set side by side in MyPaintDabBench.cpp. The
// surface is made (libmypaint clears all of it there) and drawn
// once with the stroke, outside the timing, then drawn over again by every
// stroke, as the pen's page keeps the tiles its untimed first stroke made
// (PenStroke.h).
#include "bench/brush/PenStroke.h"

#include <benchmark/benchmark.h>
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
#include <omp.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace tesk;

// Counts the dabs libmypaint draws: the surface's dab function is replaced
// by one that counts and calls it. One benchmark at a time, on one thread.
struct TDabCount {
  static inline MyPaintSurfaceDrawDabFunction draw = nullptr;
  static inline std::int64_t dabs = 0;
  static int Draw(MyPaintSurface* self, float x, float y, float radius, float r, float g, float b, float opaque,
                  float hardness, float eraser, float aspect, float angle, float lockAlpha, float colorize) {
    ++dabs;
    return draw(self, x, y, radius, r, g, b, opaque, hardness, eraser, aspect, angle, lockAlpha, colorize);
  }
};

// Dabs per actual radius that draw the pen's dab count at each width
// (10, one every 0.1 r, is libmypaint's own spacing of this brush).
float DabsPerRadius(int width) {
  switch (width) {
    case 5: return 4.95f;
    case 40: return 5.45f;
    default: return 7.06f;
  }
}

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
  TDabCount::draw = surface->draw_dab;
  surface->draw_dab = TDabCount::Draw;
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
  mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS,
                               DabsPerRadius(static_cast<int>(state.range(0))));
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
  TDabCount::dabs = 0;
  stroke();
  state.counters["dabs"] = static_cast<double>(TDabCount::dabs);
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
