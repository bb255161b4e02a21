// A stroke merged into a layer: an 8-bit tiled blit (op 25 and op 0) of a
// sparse A4 600 dpi layer (4960 x 7016, about 5 % of its tiles inked) onto an
// empty layer of the same size. Items are destination pixels.
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

using namespace tesk;

constexpr int kWidth = 4960;
constexpr int kHeight = 7016;

void MakeSparseLayer(CImageTile8& layer) {
  layer.Resize(kWidth, kHeight);
  std::mt19937 g(7);
  std::bernoulli_distribution ink(0.05);
  for (int ty = 0; ty < layer.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < layer.GetTilesAcross(); ++tx) {
      if (!ink(g)) continue;
      for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) layer.SetPixel(tx * 128 + x, ty * 128 + y, static_cast<std::uint8_t>(x + y));
      }
    }
  }
}

void BM_TiledBltSparse(benchmark::State& state) {
  CImageTile8 src;
  MakeSparseLayer(src);
  CImageTile8 dst;
  TBltInfo info;
  info.op = static_cast<std::int8_t>(state.range(0));
  for (auto _ : state) {
    dst.Resize(kWidth, kHeight);
    benchmark::DoNotOptimize(dst.BltImage(info, 0, 0, src));
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_TiledBltSparse)->Arg(25)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
