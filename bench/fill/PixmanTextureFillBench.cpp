// The texture fill of TextureFillBench.cpp done by pixman: the 256 x 256
// screentone with PIXMAN_REPEAT_NORMAL composited OVER an opaque white A4
// 600 dpi page, untransformed and nearest, or through the inverse of zoom
// 0.37 turned by 30 degrees with the bilinear filter.
#include "bench/fill/TextureBench.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace tesk;

void BM_PixmanTextureFill(benchmark::State& state) {
  const bool turned = state.range(0) != 0;
  auto tone = bench::ScreentonePixels();
  std::vector<std::uint32_t> page(static_cast<std::size_t>(bench::kPageWidth) * bench::kPageHeight, 0xFFFFFFFFu);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, bench::kToneSide, bench::kToneSide, tone.data(),
                                                 bench::kToneSide * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, bench::kPageWidth, bench::kPageHeight,
                                                 page.data(), bench::kPageWidth * 4);
  pixman_image_set_repeat(src, PIXMAN_REPEAT_NORMAL);
  if (turned) {
    // Destination to texture, as the fill maps: u = (x cos + y sin) / zoom,
    // v = (-x sin + y cos) / zoom.
    const double c = std::cos(bench::kTurnedAngle) / bench::kTurnedZoom;
    const double s = std::sin(bench::kTurnedAngle) / bench::kTurnedZoom;
    pixman_f_transform f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = c, f.m[0][1] = s;
    f.m[1][0] = -s, f.m[1][1] = c;
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  } else {
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, bench::kPageWidth,
                             bench::kPageHeight);
    benchmark::DoNotOptimize(page.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{bench::kPageWidth} * bench::kPageHeight);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

BENCHMARK(BM_PixmanTextureFill)->ArgName("turned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
