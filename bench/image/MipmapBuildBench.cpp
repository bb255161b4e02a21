// A full mipmap rebuild of a fully inked 8-bit A4 600 dpi layer (4960 x 7016,
// every pixel non-zero), level by level (Resize + Build) and tile by tile
// (BuildTiles). Varied ink reduces every 2 x 2 block; solid ink takes the
// uniform-tile shortcut. Items are level-0 pixels. Beside them, a memcpy of
// the layer's bytes: the bound that reading them once sets.
//
// The level-wise rebuild empties the levels first (Resize); the mipmap keeps
// the tiles it took off for Build to write again. The rows without reuse
// free and allocate every tile per rebuild, as before; "faults" counts the
// page faults per rebuild (fresh memory costs about 10 us per 4 KB page here).
#include "image/CMipmapTile.h"
#include "image/internal/ReduceQuadrant.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tesk;

constexpr int kWidth = 4960;
constexpr int kHeight = 7016;

void MakeInkedLayer(CImageTile8& layer, bool solid) {
  layer.Resize(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      layer.SetPixel(x, y, solid ? std::uint8_t{255} : static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 255));
    }
  }
}

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// range(0): 0 level-wise, 1 tile-wise; range(1): 0 varied ink, 1 solid ink;
// range(2): 1 tiles kept between rebuilds, 0 freed and allocated again.
void BM_MipmapRebuild8(benchmark::State& state) {
  CImageTile8 layer;
  MakeInkedLayer(layer, state.range(1) != 0);
  CMangaMipmap8 mip;
  mip.SetSource(&layer);
  const bool tileWise = state.range(0) != 0;
  const bool reuse = state.range(2) != 0;
  internal::SetSpareTileReuseEnabled(reuse);
  mip.BuildTiles();
  const long faults = PageFaults();
  for (auto _ : state) {
    if (tileWise) {
      benchmark::DoNotOptimize(mip.BuildTiles());
    } else {
      mip.Resize();
      benchmark::DoNotOptimize(mip.Build());
    }
  }
  state.counters["faults"] = static_cast<double>(PageFaults() - faults) / static_cast<double>(state.iterations());
  internal::SetSpareTileReuseEnabled(true);
  state.SetLabel(std::string(tileWise ? "tile-wise" : "level-wise") + (state.range(1) ? ", solid" : ", varied") +
                 (reuse ? "" : ", no reuse"));
  state.SetItemsProcessed(state.iterations() * std::int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_MipmapRebuild8)
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Unit(benchmark::kMillisecond);

// The same 4960 x 7016 bytes copied once (both buffers touched before timing).
void BM_MemcpyLayer8(benchmark::State& state) {
  const std::size_t bytes = std::size_t{kWidth} * kHeight;
  std::vector<std::uint8_t> from(bytes, 1);
  std::vector<std::uint8_t> to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_MemcpyLayer8)->Unit(benchmark::kMillisecond);

}  // namespace
