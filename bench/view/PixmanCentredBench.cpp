// The window of CentredRendererBench.cpp composed by pixman from the same
// layers: desk grey, the white page, then every square of the 100 layers that
// reaches the window laid OVER it (premultiplied a8r8g8b8), scaled by the
// zoom with nearest sampling. Only speed compares.
#include "bench/view/CentredBench.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace tesk::bench;

struct TImageUnref {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using TImage = std::unique_ptr<pixman_image_t, TImageUnref>;

std::uint32_t Premultiply(std::uint32_t px) {
  const unsigned a = px >> 24;
  std::uint32_t out = a << 24;
  for (int i = 0; i < 3; ++i) out |= (((px >> (8 * i)) & 0xFFu) * a / 255) << (8 * i);
  return out;
}

// One square that reaches the window: its pixels, image and window rectangle.
struct TPlacedSquare {
  std::vector<std::uint32_t> pixels;
  TImage image;
  int x = 0;
  int y = 0;
  int side = 0;
};

void BM_PixmanCentredView(benchmark::State& state) {
  const double z = static_cast<double>(state.range(0)) / 100.0;
  std::vector<std::unique_ptr<TPlacedSquare>> squares;
  pixman_transform scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(1.0 / z), pixman_double_to_fixed(1.0 / z));
  for (int l = 0; l < kViewLayers; ++l) {
    for (const TSquare& s : LayerSquares(l)) {
      auto p = std::make_unique<TPlacedSquare>();
      p->x = static_cast<int>(std::floor(PageToWindowX(s.x, z)));
      p->y = static_cast<int>(std::floor(PageToWindowY(s.y, z, 0.0)));
      p->side = static_cast<int>(std::ceil(kSquareSide * z));
      if (p->x >= kFrameWidth || p->y >= kFrameHeight || p->x + p->side <= 0 || p->y + p->side <= 0) continue;
      p->pixels.assign(static_cast<std::size_t>(kSquareSide) * kSquareSide, Premultiply(s.color));
      p->image.reset(
          pixman_image_create_bits(PIXMAN_a8r8g8b8, kSquareSide, kSquareSide, p->pixels.data(), kSquareSide * 4));
      pixman_image_set_transform(p->image.get(), &scale);
      pixman_image_set_filter(p->image.get(), PIXMAN_FILTER_NEAREST, nullptr, 0);
      squares.push_back(std::move(p));
    }
  }
  std::vector<std::uint32_t> window(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
  const TImage target(
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameWidth, kFrameHeight, window.data(), kFrameWidth * 4));
  const int px0 = std::max(0, static_cast<int>(std::floor(PageToWindowX(0, z))));
  const int py0 = std::max(0, static_cast<int>(std::floor(PageToWindowY(0, z, 0.0))));
  const int px1 = std::min(kFrameWidth, static_cast<int>(std::ceil(PageToWindowX(kPageWidth, z))));
  const int py1 = std::min(kFrameHeight, static_cast<int>(std::ceil(PageToWindowY(kPageHeight, z, 0.0))));
  for (auto _ : state) {
    pixman_fill(window.data(), kFrameWidth, 32, 0, 0, kFrameWidth, kFrameHeight, 0xFF707070u);
    pixman_fill(window.data(), kFrameWidth, 32, px0, py0, px1 - px0, py1 - py0, 0xFFFFFFFFu);
    for (const auto& s : squares) {
      pixman_image_composite32(PIXMAN_OP_OVER, s->image.get(), nullptr, target.get(), 0, 0, 0, 0, s->x, s->y,
                               s->side, s->side);
    }
    benchmark::DoNotOptimize(window.data());
  }
  state.counters["squares"] = static_cast<double>(squares.size());
  state.SetItemsProcessed(state.iterations() * kFrameWidth * kFrameHeight);
}
BENCHMARK(BM_PixmanCentredView)->ArgName("zoom%")->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
