// The view's rotated blit of a 1920 x 1080 back buffer: unturned, turned by
// 33 degrees (nearest and filtered) and mirrored; megapixels per second.
// PixmanRotateBench.cpp does the same with pixman's transformed composite.
#include "bench/view/RotateBench.h"
#include "image/CImage32.h"
#include "view/RotateBlt.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <numbers>

namespace {

using namespace tesk;

// Arguments: angle in degrees, filter (0 nearest, 1 filtered), mirrored.
void BM_RotateBlt32(benchmark::State& state) {
  const double angle = static_cast<double>(state.range(0)) * std::numbers::pi / 180.0;
  const auto filter = static_cast<unsigned char>(state.range(1));
  const double mirror[2] = {-1.0, 1.0};
  const double* flip = state.range(2) ? mirror : nullptr;
  CImage32 src(bench::kFrameWidth, bench::kFrameHeight), dst(bench::kFrameWidth, bench::kFrameHeight);
  const auto pixels = bench::FramePixels();
  std::memcpy(src.GetPtr(0, 0), pixels.data(), pixels.size() * sizeof(std::uint32_t));
  for (auto _ : state) {
    RotateBlt32(&dst, &src, angle, 1.0, filter, flip, bench::kFrameWidth / 2, bench::kFrameHeight / 2);
    benchmark::DoNotOptimize(dst.GetPtr(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * bench::kFrameWidth * bench::kFrameHeight);
}

BENCHMARK(BM_RotateBlt32)
    ->ArgNames({"deg", "filter", "mirror"})
    ->Args({0, 0, 0})
    ->Args({33, 0, 0})
    ->Args({33, 1, 0})
    ->Args({0, 0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
