// The gradient tool's renderer over a full A4 page at 600 dpi (4961 x 7016
// pixels) of a 32-bit tiled layer: black to white, linear (a diagonal ramp)
// and circular (centre of the page, radius 1500), clamped, no selection.
//
// Ours: RenderGradation32 onto a CImageTile32 whose tiles were made by a
// first render before the timed loop, so each iteration writes every pixel
// once through the tiles, as a second gradation over a page does.
//
// cairo (when installed): the same ramp painted with the matching pattern
// (two opaque stops, EXTEND_PAD, FILTER_FAST, operator SOURCE) into an ARGB32
// image surface of the same size, made and painted once before the loop.
// Our circle ramps with the squared distance (the tool's own curve), cairo's
// with the distance; both compute a value per pixel. Only the speed compares.
#include "commands/Gradation.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

#ifdef KW_BENCH_CAIRO
#include "bench/fill/CairoGradationPage.h"
#endif

#include <cstdint>

namespace {

using namespace tesk;

constexpr int kPageWidth = 4961;
constexpr int kPageHeight = 7016;
constexpr int kLinearX0 = 1000, kLinearY0 = 2000, kLinearX1 = 3500, kLinearY1 = 4000;
constexpr int kCentreX = kPageWidth / 2, kCentreY = kPageHeight / 2, kRadius = 1500;

void SetPixels(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * std::int64_t{kPageWidth} * kPageHeight);
}

TGradationParam PageRamp(bool circle) {
  TGradationParam p;
  if (circle) {
    p.x0 = kCentreX;
    p.y0 = kCentreY;
    p.x1 = kCentreX + kRadius;
    p.y1 = kCentreY;
    p.type = kGradTypeCircle;
  } else {
    p.x0 = kLinearX0;
    p.y0 = kLinearY0;
    p.x1 = kLinearX1;
    p.y1 = kLinearY1;
  }
  p.fore = 0xFF000000u;
  p.back = 0xFFFFFFFFu;
  p.fill = kGradFillForeBack;
  return p;
}

void OursLayer(benchmark::State& state, bool circle) {
  CImageTile32 layer;
  if (!layer.Resize(kPageWidth, kPageHeight)) {
    state.SkipWithError("no memory");
    return;
  }
  const TGradationParam param = PageRamp(circle);
  const NRECT page(0, 0, kPageWidth, kPageHeight);
  RenderGradation32(layer, nullptr, page, param, nullptr);  // the tiles are made before the timing starts
  for (auto _ : state) {
    benchmark::DoNotOptimize(RenderGradation32(layer, nullptr, page, param, nullptr));
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}

void BM_GradationLayer32Linear(benchmark::State& s) { OursLayer(s, false); }
void BM_GradationLayer32Circle(benchmark::State& s) { OursLayer(s, true); }
BENCHMARK(BM_GradationLayer32Linear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradationLayer32Circle)->Unit(benchmark::kMillisecond);

#ifdef KW_BENCH_CAIRO
void CairoPage(benchmark::State& state, bool circle) {
  kw_bench::TCairoRamp ramp{.width = kPageWidth, .height = kPageHeight, .radial = circle,
                            .x0 = kLinearX0, .y0 = kLinearY0, .x1 = kLinearX1, .y1 = kLinearY1,
                            .cx = kCentreX, .cy = kCentreY, .radius = kRadius};
  kw_bench::CairoGradationPage(state, ramp);
}

void BM_CairoGradationPageLinear(benchmark::State& s) { CairoPage(s, false); }
void BM_CairoGradationPageCircle(benchmark::State& s) { CairoPage(s, true); }
BENCHMARK(BM_CairoGradationPageLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoGradationPageCircle)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
