// The wedges of EffectLineBench.cpp's bare fill done by cairo: each outline
// filled in turn (operator over, ink opaque) into a fresh A8 image surface
// of the A4 page, one byte of coverage per pixel as our 8-bit coverage,
// single-threaded. ANTIALIAS_FAST (4 x 4 samples) is the peer of our four
// sub-rows with exact span ends; DEFAULT is shown beside it. Only the speed
// compares; the sampling models differ.
#include "bench/geometry/EffectLineWedges.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstddef>

namespace {

using namespace tesk;

void CairoWedges(benchmark::State& state, cairo_antialias_t antialias) {
  const std::vector<CShape> wedges = bench::A4Wedges();
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, bench::kA4Width, bench::kA4Height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, antialias);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (const CShape& w : wedges) {
      const auto& p = w.points;
      cairo_move_to(cr, p[0].x, p[0].y);
      for (std::size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].x, p[i].y);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) state.SkipWithError("cairo failed");
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  state.counters["lines"] = static_cast<double>(wedges.size());
}

void BM_CairoEffectWedgesFast(benchmark::State& state) { CairoWedges(state, CAIRO_ANTIALIAS_FAST); }
void BM_CairoEffectWedgesDefault(benchmark::State& state) { CairoWedges(state, CAIRO_ANTIALIAS_DEFAULT); }

BENCHMARK(BM_CairoEffectWedgesFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoEffectWedgesDefault)->Unit(benchmark::kMillisecond);

}  // namespace
