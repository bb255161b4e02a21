// The projected segments of SceneRenderBench.cpp's line drawing stroked by
// cairo into an ARGB32 image surface of the same A4 page: width 1, no
// anti-aliasing, square caps (so that both end pixels are covered, as our
// lines cover them), pixel centres at + 0.5, a bold segment stroked a second
// time one pixel across as ours is drawn; all segments in one path and one
// stroke, opaque ink over a page painted white each pass; one thread.
#include "bench/scene3d/SceneBenchScenes.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>

namespace {

using namespace tesk;

void CairoLines(benchmark::State& state, bench::TBenchScene& s) {
  const std::vector<bench::TSceneSegment> segments = s.Segments();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.page.width, s.page.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    for (const bench::TSceneSegment& g : segments) {
      cairo_move_to(cr, g.from.x + 0.5, g.from.y + 0.5);
      cairo_line_to(cr, g.to.x + 0.5, g.to.y + 0.5);
      if (g.mode != 2) continue;
      const bool wide = std::fabs(g.from.x - g.to.x) > std::fabs(g.from.y - g.to.y);
      const double sx = wide ? 0.0 : 1.0, sy = wide ? 1.0 : 0.0;
      cairo_move_to(cr, g.from.x + 0.5 + sx, g.from.y + 0.5 + sy);
      cairo_line_to(cr, g.to.x + 0.5 + sx, g.to.y + 0.5 + sy);
    }
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) state.SkipWithError("cairo failed");
  state.counters["segments"] = static_cast<double>(segments.size());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_CairoSceneLinesBoxes(benchmark::State& state) { CairoLines(state, *bench::BoxField()); }
void BM_CairoSceneLinesMesh(benchmark::State& state) { CairoLines(state, *bench::RippledMesh()); }

BENCHMARK(BM_CairoSceneLinesBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoSceneLinesMesh)->Unit(benchmark::kMillisecond);

}  // namespace
