// The effect lines at the dialogs' defaults on an A4 page at 600 dpi: the
// full apply (the generator's seeded lines into a fresh 8-bit coverage of
// the page), one full preview at zoom 0.25 into a 32-bit level image with
// the visible rectangle as clip, and the quick line-mode preview; beside
// them the bare fill of the same wedge outlines into an 8-bit coverage,
// which CairoEffectLineBench.cpp repeats with cairo.
#include "bench/geometry/EffectLineWedges.h"

#include "core/MathUtil.h"
#include "geometry/ConcentrationLineGenerator.h"
#include "geometry/TiledPolygonFill.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tesk;

ConcentrationLineGenerator Defaults() {
  ConcentrationLineGenerator g;
  g.width = bench::kLineWidth;
  g.density = bench::kLineDensity;
  g.lengthJitter = 0.2;
  g.spacingJitter = 0.2;
  return g;
}

void BM_ConcentrationApplyA4(benchmark::State& state) {
  double lines = 0;
  for (auto _ : state) {
    CImageTile8 coverage;
    coverage.Resize(bench::kA4Width, bench::kA4Height);
    ConcentrationLineGenerator g = Defaults();
    NRECT area(0, 0, bench::kA4Width, bench::kA4Height);
    SeedRandom(7);
    g.Draw8(coverage, area, 1.0, bench::kA4Width / 2, bench::kA4Height / 2, 255);
    benchmark::DoNotOptimize(coverage.GetTile(0, 0));
    lines = Hypot(bench::kA4Width / 2, bench::kA4Height / 2) * 2.0 * kPi / g.width * g.density;
  }
  state.counters["lines"] = lines;
}

// A 1600 x 1000 window at zoom 0.25 shows 6400 x 4000 page pixels.
void Preview(benchmark::State& state, bool lineMode) {
  for (auto _ : state) {
    state.PauseTiming();
    CImageTile32 level;
    level.Resize((bench::kA4Width + 3) / 4, (bench::kA4Height + 3) / 4);
    state.ResumeTiming();
    ConcentrationLineGenerator g = Defaults();
    g.clip = NRECT(0, 1500, bench::kA4Width, 4000);
    g.lineMode = lineMode;
    NRECT area(0, 0, bench::kA4Width, bench::kA4Height);
    SeedRandom(7);
    g.Draw32(level, area, 0.25, bench::kA4Width / 2, bench::kA4Height / 2, 0xFF000000u);
    benchmark::DoNotOptimize(level.GetTile(0, 0));
  }
}

void BM_ConcentrationPreviewQuarter(benchmark::State& state) { Preview(state, false); }
void BM_ConcentrationPreviewQuarterLineMode(benchmark::State& state) { Preview(state, true); }

// Ours: the wedges one by one through the tiled fill of the per-line step,
// anti-aliased across and along (four sub-rows), into a fresh coverage.
void BM_EffectWedgesFill8(benchmark::State& state) {
  const std::vector<CShape> wedges = bench::A4Wedges();
  for (auto _ : state) {
    CImageTile8 coverage;
    coverage.Resize(bench::kA4Width, bench::kA4Height);
    TShapeFillInfo info;
    info.antialias = true;
    info.subScanlines = true;
    for (const CShape& w : wedges) FillOutline8(coverage, w, 255, 255, info);
    benchmark::DoNotOptimize(coverage.GetTile(0, 0));
  }
  state.counters["lines"] = static_cast<double>(wedges.size());
}

BENCHMARK(BM_ConcentrationApplyA4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConcentrationPreviewQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConcentrationPreviewQuarterLineMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectWedgesFill8)->Unit(benchmark::kMillisecond);

}  // namespace
