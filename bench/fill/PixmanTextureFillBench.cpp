// The texture fill of TextureFillBench.cpp done by pixman: the 256 x 256
// screentone with PIXMAN_REPEAT_NORMAL composited OVER an opaque white A4
// 600 dpi page, untransformed and nearest, or through the inverse of zoom
// 0.37 turned by 30 degrees with the bilinear filter.
//
// Tiled: the same composite at zoom 1 onto the target ours fills, a
// CImageTile32 page of 128 x 128 tiles (rows of 512 bytes), one
// pixman_image_composite32 per tile with the source offset of the tile; the
// tile images are made once before the timing, as ours finds its tiles
// allocated. On the flat page a row skipped under empty texels is 19.8 KB
// from the next one and never fetched; in a tile it is 512 bytes away.
#include "bench/fill/TextureBench.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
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

void BM_PixmanTextureFillTiled(benchmark::State& state) {
  auto tone = bench::ScreentonePixels();
  CImageTile32 page;
  if (!page.Resize(bench::kPageWidth, bench::kPageHeight) || !page.FillAll(0xFFFFFFFFu)) {
    state.SkipWithError("no memory for the page");
    return;
  }
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, bench::kToneSide, bench::kToneSide, tone.data(),
                                                 bench::kToneSide * 4);
  pixman_image_set_repeat(src, PIXMAN_REPEAT_NORMAL);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  struct TTile {
    pixman_image_t* image;
    int x, y, w, h;
  };
  std::vector<TTile> tiles;
  for (int ty = 0; ty < page.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < page.GetTilesAcross(); ++tx) {
      CImage32* tile = page.GetTile(tx, ty);
      const int w = std::min(128, bench::kPageWidth - tx * 128), h = std::min(128, bench::kPageHeight - ty * 128);
      const int stride = static_cast<int>(reinterpret_cast<const char*>(tile->GetPtr(0, 1)) -
                                          reinterpret_cast<const char*>(tile->GetPtr(0, 0)));
      tiles.push_back({pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, tile->GetPtr(0, 0), stride), tx * 128,
                       ty * 128, w, h});
    }
  }
  for (auto _ : state) {
    for (const TTile& t : tiles) {
      pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, t.image, t.x, t.y, 0, 0, 0, 0, t.w, t.h);
    }
    benchmark::DoNotOptimize(page.GetTile(0, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{bench::kPageWidth} * bench::kPageHeight);
  for (const TTile& t : tiles) pixman_image_unref(t.image);
  pixman_image_unref(src);
}

BENCHMARK(BM_PixmanTextureFillTiled)->Unit(benchmark::kMillisecond);

}  // namespace
