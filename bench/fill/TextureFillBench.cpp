// Texture fill of an A4 600 dpi page (4961 x 7016) with a 256 x 256
// screentone (bench/fill/TextureBench.h): at zoom 1 (the axis-aligned path,
// nearest texels) and at zoom 0.37 turned by 30 degrees with bilinear
// sampling (the general path).
//
// Ours: FillTexture32 of the whole page into a 32-bit tiled layer whose
// tiles are all allocated and opaque white before the timed loop, no mask,
// opacity 255, the kernels of the probed processor level (SSE2). At zoom 1
// the texture's tile rows go straight onto the layer's tile rows through
// the SSE2 BlendPixel row kernel, tile by tile, a whole tile in one call
// where the texture's tiles line up with the layer's (they do here). The
// kernel takes a cache line (16 pixels) a step: a line of transparent
// texels over opaque pixels is skipped after one test, but its target
// pixels are still read (a transparent target pixel would take the
// texel's colour); four opaque texels are stored, the rest blended.
// Turned, per row and target tile the texels are gathered (four taps and
// the alpha-weighted bilinear kernel) and blended source-over by the SSE2
// row kernel. Each iteration blends onto the previous result, so the page
// stays opaque and every pixel takes the same blend each time. The call
// builds its texture tile table (4 pointers) on the heap; nothing else is
// allocated.
//
// pixman (PixmanTextureFillBench.cpp): the same texture words as an
// a8r8g8b8 image with PIXMAN_REPEAT_NORMAL, the inverse of the same
// transform (none at zoom 1) and the same filter (NEAREST, BILINEAR),
// composited OVER the whole page, a flat a8r8g8b8 image made opaque white
// once before the loop. pixman samples at pixel centres and interpolates
// premultiplied colours, so the bilinear pixels differ in rounding; the
// work per pixel (a repeat wrap, one or four texel reads, one source-over)
// is the same. Its SSE2 OVER skips four pixels of transparent source
// without reading the target and stores four opaque ones, so under the
// screentone's empty rows (6 of every 16) it touches no target memory.
// Ours must read those pixels (a target of alpha 0 takes the texel's colour
// bytes), so on the flat page pixman moves about 174 MB a fill and ours
// 226 MB. BM_PixmanTextureFillTiled composites onto the target ours fills,
// a page of 128 x 128 tiles, one call per tile.
#include "bench/fill/TextureBench.h"
#include "core/CpuFeatures.h"
#include "fill/TextureFill.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace tesk;

void BM_TextureFill(benchmark::State& state) {
  const bool turned = state.range(0) != 0;
  const auto tone = bench::ScreentonePixels();
  CImageTile32 texture;
  texture.Resize(bench::kToneSide, bench::kToneSide);
  for (int y = 0; y < bench::kToneSide; ++y) {
    for (int x = 0; x < bench::kToneSide; ++x) {
      texture.SetPixel(x, y, tone[static_cast<std::size_t>(y) * bench::kToneSide + x]);
    }
  }
  CImageTile32 page;
  if (!page.Resize(bench::kPageWidth, bench::kPageHeight) || !page.FillAll(0xFFFFFFFFu)) {
    state.SkipWithError("no memory for the page");
    return;
  }
  TTextureFillParam param;
  if (turned) {
    param.zoom = bench::kTurnedZoom;
    param.angle = bench::kTurnedAngle;
    param.filtered = true;
  }
  const NRECT rect(0, 0, bench::kPageWidth, bench::kPageHeight);
  const float side = static_cast<float>(bench::kToneSide);
  for (auto _ : state) {
    FillTexture32(&page, nullptr, nullptr, rect, nullptr, &texture, side, side, param, nullptr);
    benchmark::DoNotOptimize(page.GetTile(0, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{bench::kPageWidth} * bench::kPageHeight);
}

BENCHMARK(BM_TextureFill)->ArgName("turned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
