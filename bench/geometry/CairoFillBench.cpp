// The same star, ellipse and stroke ring filled by cairo into an ARGB32
// image surface of the same size, for comparison with PolygonFillBench.cpp:
// aliased and anti-aliased, non-zero (winding) rule. Only the speed
// compares; cairo's coverage model and premultiplied pixels differ from ours.
// ANTIALIAS_FAST (4 x 4 samples) is the like-for-like peer of our four
// sub-rows; DEFAULT (the finer grid) is shown beside it.
#include "bench/geometry/PolyBenchPaths.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstddef>
#include <memory>

namespace {

using namespace tesk;

struct TSurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct TContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

void CairoFill(benchmark::State& state, const CShape& shape, cairo_antialias_t antialias) {
  std::unique_ptr<cairo_surface_t, TSurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bench::kPolyCanvas, bench::kPolyCanvas));
  std::unique_ptr<cairo_t, TContextFree> cr(cairo_create(surface.get()));
  cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(cr.get(), antialias);
  // The ink of PolygonFillBench.cpp, 0xFF203040 (opaque, red 0x20, green 0x30, blue 0x40).
  cairo_set_source_rgba(cr.get(), 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0, 1.0);
  for (auto _ : state) {
    const auto& p = shape.points;
    cairo_move_to(cr.get(), p[0].x, p[0].y);
    for (std::size_t i = 1; i < p.size(); ++i) cairo_line_to(cr.get(), p[i].x, p[i].y);
    cairo_close_path(cr.get());
    cairo_fill(cr.get());
    cairo_surface_flush(surface.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
  }
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) state.SkipWithError("cairo failed");
}

void BM_CairoStar1000(benchmark::State& state) { CairoFill(state, bench::Star1000(), CAIRO_ANTIALIAS_NONE); }
void BM_CairoStar1000AA(benchmark::State& state) {
  CairoFill(state, bench::Star1000(), CAIRO_ANTIALIAS_DEFAULT);
}
void BM_CairoEllipse400AA(benchmark::State& state) {
  CairoFill(state, bench::Ellipse400(), CAIRO_ANTIALIAS_DEFAULT);
}
void BM_CairoZigzagStrokeAA(benchmark::State& state) {
  CairoFill(state, bench::ZigzagStroke(), CAIRO_ANTIALIAS_DEFAULT);
}
void BM_CairoStar1000AAFast(benchmark::State& state) { CairoFill(state, bench::Star1000(), CAIRO_ANTIALIAS_FAST); }
void BM_CairoEllipse400AAFast(benchmark::State& state) {
  CairoFill(state, bench::Ellipse400(), CAIRO_ANTIALIAS_FAST);
}
void BM_CairoZigzagStrokeAAFast(benchmark::State& state) {
  CairoFill(state, bench::ZigzagStroke(), CAIRO_ANTIALIAS_FAST);
}

BENCHMARK(BM_CairoStar1000);
BENCHMARK(BM_CairoStar1000AA);
BENCHMARK(BM_CairoEllipse400AA);
BENCHMARK(BM_CairoZigzagStrokeAA);
BENCHMARK(BM_CairoStar1000AAFast);
BENCHMARK(BM_CairoEllipse400AAFast);
BENCHMARK(BM_CairoZigzagStrokeAAFast);

}  // namespace
