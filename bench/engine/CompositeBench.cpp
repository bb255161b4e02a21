// Whole-page compositing of 10 and 100 sparse 32-bit layers into a plain
// image (the export path), and the cached tile lookup of the fills.
#include "bench/engine/SparseDocument.h"
#include "core/CpuFeatures.h"
#include "engine/CMangaEngine.h"
#include "image/CImage32.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tesk;
using namespace tesk::bench;

// Arg: layer count.
void BM_CompositeSparsePage(benchmark::State& state) {
  CBenchSystem system;
  const auto engine = SparseDocument(system, static_cast<int>(state.range(0)));
  CImage32 target(kPageWidth, kPageHeight);
  target.Fill(0);  // pages touched before timing, as pixman's page is
  const TCompositeOption options;
  for (auto _ : state) {
    engine->CompositeToPlainImage32(target, options, nullptr);
    benchmark::DoNotOptimize(target.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPageWidth) * kPageHeight);
}
BENCHMARK(BM_CompositeSparsePage)->ArgName("layers")->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Cached samples over one 128-pixel tile after the cache is emptied:
// one tile composite and 16384 lookups.
void BM_CachedTileSamples(benchmark::State& state) {
  CBenchSystem system;
  const auto engine = SparseDocument(system, static_cast<int>(state.range(0)));
  const TSquare first = LayerSquares(0).front();
  for (auto _ : state) {
    engine->ClearCompositeCache();
    std::uint32_t sum = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) sum += engine->GetCompositePixelCached(first.x + x, first.y + y);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_CachedTileSamples)->ArgName("layers")->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
