// The bucket tool on an inked A4 page at 600 dpi (4961 x 7016): opaque white
// with panel borders 4 pixels wide and 1,500 seeded strokes of 1 to 4
// pixels, so that the press (inside the first panel, about 2,100 x 2,000)
// fills a large area with a ragged edge.
//
// Press to committed layer: BucketFill as the input controller calls it, the
// reference the composite (the option's default), tolerance 16: the busy
// flag, the protection test, the fill over composite strips built in the
// call, the paint through the mask with its undo step recorded, and the
// layer's update. Once on a 32-bit and once on an 8-bit page (ink density).
// Outside the timing the layer gets its pixels back and the undo history is
// emptied.
//
// Trace: TraceRegionOutline (join of corner contacts, the walk, the
// simplification and the smoothing) of that region's 1-bit mask, made once
// by the exact fill and copied before each run outside the timing; and the
// exact-colour composite fill that makes such a mask, from cached rows.
// Counters: pixels = pixels painted or in the region, points = outline points.
#include "program/ProgramCommands.h"
#include "bench/input/BenchController.h"
#include "commands/BucketFill.h"
#include "core/CpuFeatures.h"
#include "engine/EditSteps.h"
#include "fill/ExactFill.h"
#include "fill/RegionTrace.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace tesk;

constexpr int kPageW = 4961;
constexpr int kPageH = 7016;
constexpr int kPressX = 1201, kPressY = 1203;  // white, inside the first panel

// The strokes of the page as square pens along straight lines.
template <class TInk>
void DrawPage(TInk ink) {
  auto line = [&](int x0, int y0, int x1, int y1, int thick) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
      const int x = x0 + (x1 - x0) * i / std::max(steps, 1);
      const int y = y0 + (y1 - y0) * i / std::max(steps, 1);
      for (int dy = 0; dy < thick; ++dy) {
        for (int dx = 0; dx < thick; ++dx) ink(x + dx, y + dy);
      }
    }
  };
  for (int x : {300, 2400, 2500, 4650}) line(x, 300, x, 6700, 4);
  for (int y : {300, 2300, 2400, 4600, 4700, 6700}) line(300, y, 4650, y, 4);
  std::mt19937 rng(2026u);
  for (int i = 0; i < 1500; ++i) {
    const int x = static_cast<int>(rng() % kPageW), y = static_cast<int>(rng() % kPageH);
    const int len = 20 + static_cast<int>(rng() % 300);
    const double a = (rng() % 360) * 3.14159265 / 180.0;
    if (std::abs(x - kPressX) < 340 && std::abs(y - kPressY) < 340) continue;  // keep the press point white
    line(x, y, x + static_cast<int>(len * std::cos(a)), y + static_cast<int>(len * std::sin(a)),
         1 + static_cast<int>(rng() % 4));
  }
}

struct TBenchDoc : TBenchController {

  explicit TBenchDoc(std::int8_t kind) {
    engine.Create(kPageW, kPageH, kind);
    view.AttachEngine(&engine);
    view.SetClientSize(1600, 1000);
    event.Attach(&view, &tool, &undo, &control, nullptr, nullptr);
    InstallProgramCommands();
    control.bucketType = 0;
    control.bucketThreshold = 16;
    control.bucketProtect = true;
    CMangaLayer& layer = *engine.GetCurrentLayer();
    if (kind == kLayerKind32) {
      layer.pixels32.FillAll(0xFFFFFFFFu);
      DrawPage([&](int x, int y) { layer.pixels32.SetPixel(x, y, 0xFF000000u); });
    } else {
      DrawPage([&](int x, int y) { layer.pixels8.SetPixel(x, y, 255); });
    }
    UpdateLayerWhole(engine, layer);
  }
};

void BucketPress(benchmark::State& state, std::int8_t kind) {
  TBenchDoc d(kind);
  CMangaLayer& layer = *d.engine.GetCurrentLayer();
  CImageTile32 saved32;
  CImageTile8 saved8;
  saved32.Assign(layer.pixels32);
  saved8.Assign(layer.pixels8);
  for (auto _ : state) {
    if (!BucketFill(d.event, kPressX, kPressY, 0xFFFF0000u, 0, nullptr)) state.SkipWithError("nothing filled");
    benchmark::ClobberMemory();
    state.PauseTiming();
    d.undo.Clear();
    layer.pixels32.Assign(saved32);
    layer.pixels8.Assign(saved8);
    UpdateLayerWhole(d.engine, layer);
    state.ResumeTiming();
  }
  // What one press paints, counted after the timing.
  BucketFill(d.event, kPressX, kPressY, 0xFFFF0000u, 0, nullptr);
  std::int64_t painted = 0;
  for (int y = 0; y < kPageH; ++y) {
    for (int x = 0; x < kPageW; ++x) {
      painted += kind == kLayerKind32 ? layer.pixels32.GetPixel(x, y) != saved32.GetPixel(x, y)
                                      : layer.pixels8.GetPixel(x, y) != saved8.GetPixel(x, y);
    }
  }
  state.counters["pixels"] = static_cast<double>(painted);
}
void BM_BucketFill32(benchmark::State& s) { BucketPress(s, kLayerKind32); }
void BM_BucketFill8(benchmark::State& s) { BucketPress(s, kLayerKind8); }
BENCHMARK(BM_BucketFill32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BucketFill8)->Unit(benchmark::kMillisecond);

std::int64_t CountSet(const CImageTile1& mask) {
  std::int64_t n = 0;
  for (int y = 0; y < mask.GetHeight(); ++y) {
    for (int x = 0; x < mask.GetWidth(); ++x) n += mask.GetPixel(x, y) ? 1 : 0;
  }
  return n;
}

void BM_FloodFillExactComposite1(benchmark::State& state) {
  TBenchDoc d(kLayerKind32);
  for (int y = 0; y < kPageH; y += 64) d.engine.GetCompositePixelCached(0, y);
  CImageTile1 mask;
  for (auto _ : state) {
    state.PauseTiming();
    mask.Resize(kPageW, kPageH);
    state.ResumeTiming();
    if (!FloodFillExactComposite1(d.engine, mask, kPressX, kPressY, true, nullptr, nullptr)) {
      state.SkipWithError("fill failed");
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(CountSet(mask));
}
BENCHMARK(BM_FloodFillExactComposite1)->Unit(benchmark::kMillisecond);

void BM_TraceRegionOutline(benchmark::State& state) {
  TBenchDoc d(kLayerKind32);
  CImageTile1 region, work;
  region.Resize(kPageW, kPageH);
  FloodFillExactComposite1(d.engine, region, kPressX, kPressY, true, nullptr, nullptr);
  d.engine.ClearCompositeCache();
  std::vector<CVector2<double>> points;
  for (auto _ : state) {
    state.PauseTiming();
    work.Assign(region);
    points.clear();
    state.ResumeTiming();
    if (!TraceRegionOutline(work, kPressX, kPressY, points, true)) state.SkipWithError("trace failed");
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(CountSet(region));
  state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_TraceRegionOutline)->Unit(benchmark::kMillisecond);

}  // namespace
