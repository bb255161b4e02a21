// The cairo peer of the gradation benchmarks: a black-to-white ramp painted
// with the matching pattern (two opaque stops, FILTER_FAST, operator SOURCE)
// over an ARGB32 image surface of the page's size, made and painted once
// before the timed loop so that its pages are touched.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>

namespace kw_bench {

struct TCairoRamp {
  int width = 0;
  int height = 0;
  bool radial = false;
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;  // linear ends
  double cx = 0.0, cy = 0.0, radius = 0.0;        // radial centre and radius
  cairo_extend_t extend = CAIRO_EXTEND_PAD;
};

inline void CairoGradationPage(benchmark::State& state, const TCairoRamp& ramp) {
  struct TSurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  struct TContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
  };
  struct TPatternFree {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
  };
  std::unique_ptr<cairo_surface_t, TSurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ramp.width, ramp.height));
  std::unique_ptr<cairo_t, TContextFree> cr(cairo_create(surface.get()));
  std::unique_ptr<cairo_pattern_t, TPatternFree> pattern(
      ramp.radial ? cairo_pattern_create_radial(ramp.cx, ramp.cy, 0.0, ramp.cx, ramp.cy, ramp.radius)
                  : cairo_pattern_create_linear(ramp.x0, ramp.y0, ramp.x1, ramp.y1));
  cairo_pattern_add_color_stop_rgba(pattern.get(), 0.0, 0.0, 0.0, 0.0, 1.0);
  cairo_pattern_add_color_stop_rgba(pattern.get(), 1.0, 1.0, 1.0, 1.0, 1.0);
  cairo_pattern_set_extend(pattern.get(), ramp.extend);
  cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_FAST);
  cairo_set_source(cr.get(), pattern.get());
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr.get(), 0, 0, ramp.width, ramp.height);
  cairo_fill(cr.get());
  for (auto _ : state) {
    cairo_rectangle(cr.get(), 0, 0, ramp.width, ramp.height);
    cairo_fill(cr.get());
    cairo_surface_flush(surface.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
    benchmark::ClobberMemory();
  }
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) state.SkipWithError("cairo failed");
  state.SetItemsProcessed(state.iterations() * std::int64_t{ramp.width} * ramp.height);
}

}  // namespace kw_bench
