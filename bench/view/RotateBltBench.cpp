// The view's rotated blit of a 1920 x 1080 back buffer: unturned, turned by
// 33 degrees (nearest and filtered) and mirrored, of a picture of flat blocks
// or of noise. PixmanRotateBench.cpp does the same with pixman's transformed
// composite. Items are the destination pixels a turn writes (counted once
// before the timing, counter "written"): ours leaves the pixels that map
// outside the source alone, pixman's SRC writes every one.
#include "bench/view/RotateBench.h"
#include "image/CImage32.h"
#include "view/RotateBlt.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <numbers>

namespace {

using namespace tesk;

// Arguments: angle in degrees, filter (0 nearest, 1 filtered), mirrored,
// picture (0 flat blocks, 1 noise).
void BM_RotateBlt32(benchmark::State& state) {
  const double angle = static_cast<double>(state.range(0)) * std::numbers::pi / 180.0;
  const auto filter = static_cast<unsigned char>(state.range(1));
  const double mirror[2] = {-1.0, 1.0};
  const double* flip = state.range(2) ? mirror : nullptr;
  CImage32 src(bench::kFrameWidth, bench::kFrameHeight), dst(bench::kFrameWidth, bench::kFrameHeight);
  const auto pixels = state.range(3) ? bench::NoiseFramePixels() : bench::FramePixels();
  std::memcpy(src.GetPtr(0, 0), pixels.data(), pixels.size() * sizeof(std::uint32_t));
  dst.Fill(bench::kUnwritten);
  RotateBlt32(&dst, &src, angle, 1.0, filter, flip, bench::kFrameWidth / 2, bench::kFrameHeight / 2);
  const std::int64_t written = bench::CountWritten(dst.GetPtr(0, 0), pixels.size());
  for (auto _ : state) {
    RotateBlt32(&dst, &src, angle, 1.0, filter, flip, bench::kFrameWidth / 2, bench::kFrameHeight / 2);
    benchmark::DoNotOptimize(dst.GetPtr(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * written);
  state.counters["written"] = static_cast<double>(written);
}

BENCHMARK(BM_RotateBlt32)
    ->Apply(bench::TurnCases)
    ->Unit(benchmark::kMillisecond);

}  // namespace
