// The frame of RotateBltBench.cpp turned by pixman: a transformed SRC
// composite of a 1920 x 1080 a8r8g8b8 image about its centre, nearest or
// bilinear, unturned, turned by 33 degrees and mirrored, of flat blocks or
// noise. Items are the destination pixels written (counted as there: SRC
// writes the whole frame, transparent where it maps outside the source).
#include "bench/view/RotateBench.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <numbers>

namespace {

using namespace tesk;

void BM_PixmanRotate(benchmark::State& state) {
  const double angle = static_cast<double>(state.range(0)) * std::numbers::pi / 180.0;
  const bool bilinear = state.range(1) != 0;
  const bool mirrored = state.range(2) != 0;
  auto pixels = state.range(3) ? bench::NoiseFramePixels() : bench::FramePixels();
  std::vector<std::uint32_t> out(pixels.size(), bench::kUnwritten);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, bench::kFrameWidth, bench::kFrameHeight,
                                                 pixels.data(), bench::kFrameWidth * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, bench::kFrameWidth, bench::kFrameHeight,
                                                 out.data(), bench::kFrameWidth * 4);
  // Destination to source: to the centre, turn, mirror, and back.
  pixman_f_transform f;
  pixman_f_transform_init_identity(&f);
  pixman_f_transform_translate(&f, nullptr, -bench::kFrameWidth / 2.0, -bench::kFrameHeight / 2.0);
  if (mirrored) pixman_f_transform_scale(&f, nullptr, -1.0, 1.0);
  pixman_f_transform_rotate(&f, nullptr, std::cos(angle), std::sin(angle));
  pixman_f_transform_translate(&f, nullptr, bench::kFrameWidth / 2.0, bench::kFrameHeight / 2.0);
  pixman_transform t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
  const auto turn = [&] {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, bench::kFrameWidth,
                             bench::kFrameHeight);
  };
  turn();
  const std::int64_t written = bench::CountWritten(out.data(), out.size());
  for (auto _ : state) {
    turn();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * written);
  state.counters["written"] = static_cast<double>(written);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

BENCHMARK(BM_PixmanRotate)
    ->Apply(bench::TurnCases)
    ->Unit(benchmark::kMillisecond);

}  // namespace
