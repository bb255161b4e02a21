// A pen stroke drawn the way the input controller draws it: each new point
// renders the newest finished segment into coverage and rebuilds that part
// of the layer. Widths 5, 40 and 200 on an A4 600 dpi 32-bit layer; the
// counters give segments per second and the time per segment. One untimed
// stroke first makes and touches the tiles the stroke reaches; the layer
// and coverage are emptied between strokes, outside the timing, keeping
// their tiles (the like-for-like row of MyPaintStrokeBench.cpp, which draws
// the same points through libmypaint onto a surface made, cleared and drawn
// once before its timing); the fresh row hands the tiles back instead, so
// each stroke pays for new memory as the first stroke on an empty layer
// does.
#include "bench/brush/PenStroke.h"
#include "core/CpuFeatures.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace tesk;

void DrawPenStrokes(benchmark::State& state, bool freshTiles) {
  bench::TPenPage page;
  if (!page.Resize()) {
    state.SkipWithError("no memory for the page");
    return;
  }
  CBrushInfo pen;
  pen.SetBasics(static_cast<double>(state.range(0)), true, false, 0.0);
  TStrokeDrawInfo info;
  info.width = pen.WidthAtPressure(1.0);
  CMangaBrush renderer;
  const std::int64_t before = renderer.dabsPlaced;
  bench::DrawPenStroke(renderer, pen, kBrushPen, page, info);
  // Dabs of one stroke, beside MyPaintStrokeBench.cpp's.
  state.counters["dabs"] = static_cast<double>(renderer.dabsPlaced - before);
  if (freshTiles) {
    page.Fresh();
  } else {
    page.Clear();
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::DrawPenStroke(renderer, pen, kBrushPen, page, info));
    state.PauseTiming();
    if (freshTiles) {
      page.Fresh();
    } else {
      page.Clear();
    }
    state.ResumeTiming();
  }
  const double segments = bench::kPenStrokePoints;
  state.counters["segments_per_s"] = benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["s_per_segment"] = benchmark::Counter(
      segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PenStroke(benchmark::State& state) { DrawPenStrokes(state, false); }
void BM_PenStrokeFreshTiles(benchmark::State& state) { DrawPenStrokes(state, true); }

BENCHMARK(BM_PenStroke)->ArgName("width")->Arg(5)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PenStrokeFreshTiles)->ArgName("width")->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
