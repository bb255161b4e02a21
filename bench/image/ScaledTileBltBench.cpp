// A layer shown at a zoom: the scaled draw of a sparse A4 600 dpi layer
// (4960 x 7016, about 5 % of its tiles inked) into a 1920 x 1080 view with
// the layer record (op 12, sampling offset). Arguments: zoom x 100 and the
// source depth. Items are view pixels.
#include "image/ScaledTileBlt.h"

#include "image/CImage32.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

using namespace tesk;

constexpr int kWidth = 4960;
constexpr int kHeight = 7016;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

template <class TTiles, class Pixel>
void MakeSparseLayer(TTiles& layer, Pixel (*value)(int x, int y)) {
  layer.Resize(kWidth, kHeight);
  std::mt19937 g(7);
  std::bernoulli_distribution ink(0.05);
  for (int ty = 0; ty < layer.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < layer.GetTilesAcross(); ++tx) {
      if (!ink(g)) continue;
      for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) layer.SetPixel(tx * 128 + x, ty * 128 + y, value(x, y));
      }
    }
  }
}

void BM_DrawImageScaled(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100.0;
  const bool eightBit = state.range(1) == 8;
  CImageTile32 layer32;
  CImageTile8 layer8;
  if (eightBit) {
    MakeSparseLayer(layer8, +[](int x, int y) { return static_cast<std::uint8_t>(x + y); });
  } else {
    MakeSparseLayer(layer32, +[](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 0x0101 + y); });
  }
  CImage32 view(kViewWidth, kViewHeight);
  TBltInfo32 info;
  info.op = kBltOpPaint;
  info.paintColor = 0xFF000000u;
  info.sampleBias = 1;
  // The view shows the middle of the page.
  const double sw = kViewWidth / zoom;
  const double sh = kViewHeight / zoom;
  const double sx = (kWidth - sw) / 2 > 0 ? (kWidth - sw) / 2 : 0;
  const double sy = (kHeight - sh) / 2 > 0 ? (kHeight - sh) / 2 : 0;
  for (auto _ : state) {
    const bool drawn = eightBit ? DrawImageScaled8(info, view, 0, 0, kViewWidth, kViewHeight, layer8, sx, sy, sw, sh)
                                : DrawImageScaled32(info, view, 0, 0, kViewWidth, kViewHeight, layer32, sx, sy, sw, sh);
    benchmark::DoNotOptimize(drawn);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kViewWidth} * kViewHeight);
}
BENCHMARK(BM_DrawImageScaled)
    ->ArgsProduct({{200, 100, 50, 30}, {32, 8}})
    ->ArgNames({"zoom%", "bits"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
