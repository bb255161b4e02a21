// The marching-ants outline of an A4 600 dpi selection (4960 x 7016, which
// ends inside its last tile column and row): everything selected (the
// uniform-tile skip), a large ellipse (few edges over many tiles) and a
// speckled 2000 x 2000 block (an edge at nearly every pixel). Items are
// segments made.
#include "engine/SelectionOutline.h"

#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace tesk;

constexpr int kWidth = 4960;
constexpr int kHeight = 7016;

void MakeMask(CImageTile8& mask, int kind) {
  mask.Resize(kWidth, kHeight);
  if (kind == 0) {
    mask.FillAll(255);
    return;
  }
  const double cx = kWidth / 2.0, cy = kHeight / 2.0, rx = kWidth * 0.45, ry = kHeight * 0.45;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bool in = false;
      if (kind == 1) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        in = dx * dx + dy * dy <= 1.0;
      } else {
        in = x < 2000 && y < 2000 && ((x * 7 + y * 13) % 5) < 2;
      }
      if (in) mask.SetPixel(x, y, 255);
    }
  }
}

// range(0): 0 all selected, 1 ellipse, 2 speckled block.
void BM_SelectionOutline(benchmark::State& state) {
  CImageTile8 mask;
  MakeMask(mask, static_cast<int>(state.range(0)));
  CMangaAnts ants;
  for (auto _ : state) {
    BuildSelectionOutline(ants, mask);
    benchmark::DoNotOptimize(ants.segments.data());
  }
  static constexpr const char* kLabels[] = {"all selected", "ellipse", "speckled 2000 x 2000"};
  state.SetLabel(kLabels[state.range(0)]);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ants.segments.size()));
}
BENCHMARK(BM_SelectionOutline)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
