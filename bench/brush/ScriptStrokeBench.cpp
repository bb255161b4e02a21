// The pen stroke of PenStroke.h drawn by a script brush that stamps one
// bs_ellipse of the dab's width per dab, and by the built-in round brush at
// the same width, on an A4 600 dpi 32-bit layer. Both draw as the input
// controller does, a segment per new point.
#include "bench/brush/PenStroke.h"
#include "brush/script/BrushScriptHost.h"
#include "core/CpuFeatures.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tesk;

constexpr double kWidth = 40.0;

void DrawStrokeOf(benchmark::State& state, CBrushInfo& brush, std::uint8_t kind) {
  ProbeCpuFeatures(GetCpuFeatures());
  bench::TPenPage page;
  if (!page.Resize()) {
    state.SkipWithError("no memory for the page");
    return;
  }
  TStrokeDrawInfo info;
  info.width = brush.WidthAtPressure(1.0);
  CMangaBrush renderer;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::DrawPenStroke(renderer, brush, kind, page, info));
    state.PauseTiming();
    page.Clear();
    state.ResumeTiming();
  }
  state.counters["segments_per_s"] =
      benchmark::Counter(bench::kPenStrokePoints, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScriptBrushStroke(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kw-bench-scripts";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "stamp.bs") << "function main(x, y, p)\n"
                                        "  local w = bs_width()\n"
                                        "  bs_ellipse(x, y, w, w, 0, 0, 0, 0, 255)\n"
                                        "  return 0\n"
                                        "end\n";
  SetBrushScriptFolder(folder.string());
  CBrushInfo brush;
  brush.SetScriptPreset();
  brush.scriptFile = "stamp.bs";
  brush.SetBasics(kWidth, true, false, 0.0);
  DrawStrokeOf(state, brush, kBrushScript);
  std::filesystem::remove_all(folder);
}

void BM_RoundBrushStroke(benchmark::State& state) {
  CBrushInfo brush;
  brush.SetRoundPreset();
  brush.SetBasics(kWidth, true, false, 0.6);
  DrawStrokeOf(state, brush, kBrushRound);
}

BENCHMARK(BM_ScriptBrushStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundBrushStroke)->Unit(benchmark::kMillisecond);

}  // namespace
