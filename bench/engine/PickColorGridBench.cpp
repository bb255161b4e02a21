// The 3D editor's document overlay: a 30-layer sparse A4 page at 600 dpi
// sampled at the render size of a 640 x 480 view (the page's proportions,
// 339 x 480). Both sides fill the same image with the same colours: one asks
// the eyedropper once per overlay pixel, each pick walking every layer; the
// other composes the layers row by row over the same sample grid.
#include "bench/engine/SparseDocument.h"
#include "engine/CMangaEngine.h"
#include "image/CImage32.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kLayers = 30;
constexpr int kOverlayHeight = 480;
constexpr int kOverlayWidth = kPageWidth * kOverlayHeight / kPageHeight;

void BM_OverlayPickPerPixel(benchmark::State& state) {
  CBenchSystem system;
  const auto engine = SparseDocument(system, kLayers);
  CImage32 overlay(kOverlayWidth, kOverlayHeight);
  for (auto _ : state) {
    for (int y = 0; y < kOverlayHeight; ++y) {
      for (int x = 0; x < kOverlayWidth; ++x) {
        overlay.SetPixel(x, y, engine->PickColor(kPageWidth * x / kOverlayWidth, kPageHeight * y / kOverlayHeight));
      }
    }
    benchmark::DoNotOptimize(overlay.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kOverlayWidth * kOverlayHeight);
}
BENCHMARK(BM_OverlayPickPerPixel)->Unit(benchmark::kMillisecond);

void BM_OverlayPickColorGrid(benchmark::State& state) {
  CBenchSystem system;
  const auto engine = SparseDocument(system, kLayers);
  CImage32 overlay(kOverlayWidth, kOverlayHeight);
  for (auto _ : state) {
    engine->PickColorGrid(NRECT(0, 0, kPageWidth, kPageHeight), overlay);
    benchmark::DoNotOptimize(overlay.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kOverlayWidth * kOverlayHeight);
}
BENCHMARK(BM_OverlayPickColorGrid)->Unit(benchmark::kMillisecond);

}  // namespace
