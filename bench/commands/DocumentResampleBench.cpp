// Resampling a whole document: an A4 page at 600 dpi (4960 x 7016) with ten
// 32-bit layers brought to 350 dpi (2893 x 4093), as Edit > resolution runs
// it (the whole-document undo record, then every layer area-averaged into
// its new size), and the engine's resample alone. Two pages: the sparse one
// of the compositing benchmarks (six half-transparent 256-pixel squares per
// layer) and a dense one (every pixel inked, a seeded pattern).
//
// Beside it, when Magick++ is installed, ImageMagick resizes the same ten
// layers in process from plain BGRA pages: Scale (its pixel-averaging
// reduction, the match of our area average) and Resize with the box filter.
// ImageMagick holds no tiles, so it always works on the full page; it runs
// on one thread here, as ours does. Importing the pages is outside the timing.
//
// Counters: layers, output pixels per layer.
#include "app/CMangaSystem.h"
#include "bench/engine/SparseDocument.h"
#include "brush/CMangaControl.h"
#include "commands/DocumentCommands.h"
#include "core/CpuFeatures.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/TMangaToolState.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <benchmark/benchmark.h>

#if KW_BENCH_MAGICK
#include <Magick++.h>
#endif

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace tesk;

constexpr int kLayers = 10;
constexpr int kNewWidth = 2893;   // round(4960 x 350 / 600)
constexpr int kNewHeight = 4093;  // round(7016 x 350 / 600)

std::unique_ptr<CMangaEngine> MakePage(bench::CBenchSystem& system, bool dense) {
  auto engine = bench::SparseDocument(system, kLayers);
  if (!dense) return engine;
  for (int l = 0; l < engine->GetLayerCount(); ++l) {
    CImageTile32& image = engine->GetLayer(l)->pixels32;
    std::uint32_t state = 0x2545F491u * static_cast<std::uint32_t>(l + 1);
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) {
        state = state * 1664525u + 1013904223u;
        image.SetPixel(x, y, 0xFF000000u | (state >> 8));
      }
    }
  }
  return engine;
}

// A document window's parts around a page.
struct TResampleDoc {
  bench::CBenchSystem system;
  std::unique_ptr<CMangaEngine> engine;
  CMangaView view;
  TMangaToolState tool;
  CMangaControl control;
  CMangaUndo undo;
  CMangaEvent event;

  explicit TResampleDoc(bool dense) : engine(MakePage(system, dense)) {
    view.AttachEngine(engine.get());
    view.SetClientSize(1600, 1000);
    event.Attach(&view, &tool, &undo, &control, nullptr, nullptr);
  }
};

void Counters(benchmark::State& state) {
  state.counters["layers"] = kLayers;
  state.counters["pixels"] = static_cast<double>(kNewWidth) * kNewHeight;
}

void BM_ResampleCommand(benchmark::State& state) {
  const bool dense = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<TResampleDoc>(dense);
    state.ResumeTiming();
    const std::uint32_t flags = ResampleDocument(doc->event, nullptr, {kNewWidth, kNewHeight, "350", false}, nullptr);
    benchmark::DoNotOptimize(flags);
    state.PauseTiming();
    if (doc->engine->GetWidth() != kNewWidth) state.SkipWithError("the document was not resampled");
    doc.reset();
    state.ResumeTiming();
  }
  Counters(state);
}
BENCHMARK(BM_ResampleCommand)->ArgName("dense")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ResampleEngine(benchmark::State& state) {
  const bool dense = state.range(0) != 0;
  bench::CBenchSystem system;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = MakePage(system, dense);
    state.ResumeTiming();
    engine->Resample(kNewWidth, kNewHeight, nullptr);
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  Counters(state);
}
BENCHMARK(BM_ResampleEngine)->ArgName("dense")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

#if KW_BENCH_MAGICK

// The layers as plain BGRA pages, as ImageMagick takes them.
std::vector<std::vector<std::uint32_t>> PlainPages(bool dense) {
  bench::CBenchSystem system;
  auto engine = MakePage(system, dense);
  std::vector<std::vector<std::uint32_t>> pages;
  for (int l = 0; l < engine->GetLayerCount(); ++l) {
    const CImageTile32& image = engine->GetLayer(l)->pixels32;
    std::vector<std::uint32_t> page(static_cast<std::size_t>(bench::kPageWidth) * bench::kPageHeight, 0);
    for (int y = 0; y < bench::kPageHeight; ++y) {
      for (int x = 0; x < bench::kPageWidth; ++x) {
        page[static_cast<std::size_t>(y) * bench::kPageWidth + x] = image.GetPixel(x, y);
      }
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

// range(0): dense; range(1): 0 Scale, 1 Resize with the box filter.
void BM_MagickResample(benchmark::State& state) {
  static bool initialised = false;
  if (!initialised) {
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1);
    initialised = true;
  }
  const bool dense = state.range(0) != 0;
  const bool box = state.range(1) != 0;
  const auto pages = PlainPages(dense);
  const Magick::Geometry size(kNewWidth, kNewHeight);
  std::size_t columns = 0;
  for (auto _ : state) {
    for (const auto& page : pages) {
      state.PauseTiming();
      Magick::Image image(bench::kPageWidth, bench::kPageHeight, "BGRA", Magick::CharPixel, page.data());
      state.ResumeTiming();
      if (box) {
        image.filterType(Magick::BoxFilter);
        Magick::Geometry exact = size;
        exact.aspect(true);
        image.resize(exact);
      } else {
        Magick::Geometry exact = size;
        exact.aspect(true);
        image.scale(exact);
      }
      columns = image.columns();
    }
  }
  if (columns != static_cast<std::size_t>(kNewWidth)) state.SkipWithError("ImageMagick gave another size");
  Counters(state);
}
BENCHMARK(BM_MagickResample)
    ->ArgNames({"dense", "box"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

#endif

}  // namespace
