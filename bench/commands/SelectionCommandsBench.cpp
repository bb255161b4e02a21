// The whole-page selection commands on an A4 page at 600 dpi (4961 x 7016,
// 39 x 55 = 2,145 tiles), each as the menu or the tool runs it: busy test,
// the undo step of the whole mask (packed), the mask change, the outline
// rebuilt from the tiles (or the rectangle) and the refresh of the mask's
// reductions. The undo history is emptied outside the timing.
//
// Select all and Inverse start from an empty selection (Inverse then
// alternates between everything and nothing). The colour range scans the
// composite of a 32-bit page of four colour bands through the composite tile
// cache, built and freed inside every run. The magic wand runs on a noisy
// grey page (every channel 120 .. 135, seeded), where one tolerance-16
// region covers the whole page, from the composite (rows built and freed in
// every run), replacing an empty selection.
//
// Counters: tiles = mask tiles present afterwards (what the command touched
// and left), pixels = selected pixels afterwards.
#include "program/ProgramCommands.h"
#include "bench/input/BenchController.h"
#include "commands/SelectionCommands.h"
#include "commands/SelectionFills.h"
#include "commands/ShapeSelection.h"
#include "core/CpuFeatures.h"
#include "engine/CMangaSelect.h"
#include "engine/EditSteps.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

namespace {

using namespace tesk;

constexpr int kPageW = 4961;
constexpr int kPageH = 7016;

struct TBenchDoc : TBenchController {

  TBenchDoc() {
    engine.Create(kPageW, kPageH, kLayerKind32);
    view.AttachEngine(&engine);
    view.SetClientSize(1600, 1000);
    event.Attach(&view, &tool, &undo, &control, nullptr, nullptr);
    InstallProgramCommands();
  }
  CImageTile8& Mask() { return engine.GetSelection()->mask; }
};

// Every pixel of the page's layer from f(x, y), tile by tile.
template <class F>
void PaintPage(CMangaEngine& engine, F f) {
  CMangaLayer& layer = *engine.GetCurrentLayer();
  CImageTile32& image = layer.pixels32;
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      CImage32* tile = image.GetOrCreateTile(tx, ty);
      for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) tile->SetPixelFast(x, y, f(tx * 128 + x, ty * 128 + y));
      }
    }
  }
  UpdateLayerWhole(engine, layer);
}

void Report(benchmark::State& state, TBenchDoc& d) {
  std::int64_t selected = 0;
  for (int y = 0; y < kPageH; ++y) {
    for (int x = 0; x < kPageW; ++x) selected += d.Mask().GetPixel(x, y) != 0 ? 1 : 0;
  }
  state.counters["tiles"] = static_cast<double>(d.Mask().CountTiles());
  state.counters["pixels"] = static_cast<double>(selected);
  state.SetItemsProcessed(state.iterations() * std::int64_t{kPageW} * kPageH);
}

void BM_SelectAll(benchmark::State& state) {
  TBenchDoc d;
  for (auto _ : state) {
    state.PauseTiming();
    d.engine.GetSelection()->Clear();
    d.undo.Clear();
    state.ResumeTiming();
    SelectAll(d.event, nullptr);
  }
  Report(state, d);
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

void BM_SelectInverse(benchmark::State& state) {
  TBenchDoc d;
  for (auto _ : state) {
    state.PauseTiming();
    d.undo.Clear();
    state.ResumeTiming();
    SelectInverse(d.event, nullptr);
  }
  Report(state, d);
}
BENCHMARK(BM_SelectInverse)->Unit(benchmark::kMillisecond);

void BM_ColorRange(benchmark::State& state) {
  TBenchDoc d;
  static constexpr std::uint32_t kBands[4] = {0xFFFFFFFFu, 0xFF202020u, 0xFFC08040u, 0xFF4080C0u};
  PaintPage(d.engine, [](int x, int y) { return kBands[((x / 600) + (y / 900)) % 4]; });
  d.control.colorRange = 16;
  for (auto _ : state) {
    BuildColorRangeMask(d.event, nullptr, 10, 10, nullptr);
    benchmark::ClobberMemory();
  }
  SelectRange(d.event, nullptr);  // after the timing, to count what the range holds
  Report(state, d);
}
BENCHMARK(BM_ColorRange)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MagicWandNoisy(benchmark::State& state) {
  TBenchDoc d;
  std::mt19937 rng(75u);
  PaintPage(d.engine, [&](int, int) {
    const std::uint32_t r = 120 + rng() % 16, g = 120 + rng() % 16, b = 120 + rng() % 16;
    return 0xFF000000u | r << 16 | g << 8 | b;
  });
  d.control.wandType = 0;
  d.control.wandThreshold = 16;
  for (auto _ : state) {
    state.PauseTiming();
    d.undo.Clear();
    d.engine.GetSelection()->Clear();  // the wand on an unselected page
    state.ResumeTiming();
    SelectAuto(d.event, nullptr, kPageW / 2, kPageH / 2, 0, 0, nullptr);
  }
  Report(state, d);
}
BENCHMARK(BM_MagicWandNoisy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
