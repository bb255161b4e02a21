// A pen stroke drawn the way the input controller draws it: each new point
// renders the newest finished segment into coverage and rebuilds that part
// of the layer. Widths 5, 40 and 200 on an A4 600 dpi 32-bit layer; the
// counters give segments per second and the time per segment. The layer
// and coverage are emptied between strokes, outside the timing.
// MyPaintStrokeBench.cpp draws the same points through libmypaint.
#include "bench/brush/PenStroke.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "core/CpuFeatures.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tesk;

void BM_PenStroke(benchmark::State& state) {
  ProbeCpuFeatures(GetCpuFeatures());  // the SSE2 kernels, as at program start-up
  const auto width = static_cast<double>(state.range(0));
  CImageTile32 layer, backup, colour;
  CImageTile8 coverageA, coverageB;
  if (!layer.Resize(bench::kA4Width, bench::kA4Height) || !backup.Resize(bench::kA4Width, bench::kA4Height) ||
      !colour.Resize(bench::kA4Width, bench::kA4Height) || !coverageA.Resize(bench::kA4Width, bench::kA4Height) ||
      !coverageB.Resize(bench::kA4Width, bench::kA4Height)) {
    state.SkipWithError("no memory for the page");
    return;
  }
  CBrushInfo pen;
  pen.SetBasics(width, true, false, 0.0);
  TStrokeDrawInfo info;
  info.width = pen.WidthAtPressure(1.0);
  CMangaBrush renderer;
  for (auto _ : state) {
    CBrushStroke stroke;
    stroke.SetBrushInfo(&pen);
    renderer.SetKind(kBrushPen);
    renderer.SetStartTime();
    NRECT rect;
    for (const bench::TPenPoint& p : bench::PenStroke()) {
      TStrokePoint point;
      point.x = p.x;
      point.y = p.y;
      point.pressure = p.pressure;
      stroke.AddInputPoint(point, 1.0, true, false);
      renderer.SetTarget32(&stroke, &layer, &backup, &coverageA, &coverageB, &colour, nullptr, nullptr);
      renderer.DrawNewSegment(&stroke, &rect, &info, true);
    }
    const int n = stroke.GetPointCount();
    renderer.DrawStroke(&stroke, &rect, &info, n - 3, n);
    benchmark::DoNotOptimize(rect);
    state.PauseTiming();
    layer.Clear();
    coverageA.Clear();
    state.ResumeTiming();
  }
  const double segments = bench::kPenStrokePoints;
  state.counters["segments_per_s"] = benchmark::Counter(segments, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["s_per_segment"] = benchmark::Counter(
      segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PenStroke)->ArgName("width")->Arg(5)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
