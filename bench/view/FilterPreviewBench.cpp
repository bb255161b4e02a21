// A filter dialog's preview refresh, from a slider change to the redrawn
// canvas, for a 1920 x 1080 window over a fully painted 32-bit layer of
// 2000 x 2000 and 8000 x 8000 pixels at zoom 1, 0.5, 0.25 and 0.1: the work
// the frame does per change (a fresh copy of the visible part at the zoom's
// level, the kernel over the preview area, the whole-window draw), with a
// table kernel (levels) and the hue/saturation/value kernel. The refresh
// must cost the same on both documents at one zoom: it follows the window.
// No peer: nothing else runs this sequence; compare the two sizes.
#include "bench/engine/SparseDocument.h"
#include "bench/view/RotateBench.h"
#include "image/ColorAdjust.h"
#include "view/CMangaView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using namespace tesk;
using namespace tesk::bench;

struct TPreviewView {
  CBenchSystem system;
  std::unique_ptr<CMangaEngine> engine;
  CMangaView view;
  TPreviewView(int side, double zoom) {
    system.view.rulerShow = false;
    engine = std::make_unique<CMangaEngine>(nullptr, &system);
    engine->Reset(side, side);
    int index = 0;
    CMangaLayer* layer = engine->AddLayerWithFlag(index);
    layer->owner = engine.get();
    layer->kind = kLayerKind32;
    layer->pixels32.Resize(side, side);
    // 64-pixel blocks of seeded opaque colours: every tile allocated.
    std::mt19937 rng(815);
    TFillInfo fill;
    for (int y = 0; y < side; y += 64) {
      for (int x = 0; x < side; x += 64) {
        fill.color = 0xFF000000u | (rng() & 0xFFFFFFu);
        layer->pixels32.FillRect(fill, x, y, 64, 64);
      }
    }
    layer->mipmap32.BuildTiles();
    view.AttachEngine(engine.get());
    view.SetClientSize(kFrameWidth, kFrameHeight);
    view.GetInfo().zoom = zoom;
    view.CenterCanvas();
    view.Invalidate(1, 0, -1);
  }
  // What one change of a colour dialog costs.
  template <class TKernel>
  void Refresh(const TKernel& kernel) {
    view.BeginFilterPreview();
    TFilterArea area;
    area.area = view.GetPreviewRect();
    view.GetPreviewLayerOffset(area.offsetX, area.offsetY);
    kernel(area, view.previewImage32);
    view.Draw(nullptr, 1, 0, 0);
  }
};

double ZoomArg(const benchmark::State& state) { return static_cast<double>(state.range(1)) / 100.0; }

void BM_FilterPreviewLevels(benchmark::State& state) {
  TPreviewView t(static_cast<int>(state.range(0)), ZoomArg(state));
  TLevelParam p;
  p.inLow = 20;
  p.inHigh = 230;
  p.gamma = 1.4;
  const auto kernel = [&p](const TFilterArea& area, CImageTile32& image) { FilterLevel32(area, image, p, p, p); };
  for (auto _ : state) {
    t.Refresh(kernel);
    benchmark::DoNotOptimize(t.view.backBuffer->Pixels().data());
  }
}

void BM_FilterPreviewHSV(benchmark::State& state) {
  TPreviewView t(static_cast<int>(state.range(0)), ZoomArg(state));
  const auto kernel = [](const TFilterArea& area, CImageTile32& image) { FilterHSV32(area, image, 120.0, 0.8, 1.1); };
  for (auto _ : state) {
    t.Refresh(kernel);
    benchmark::DoNotOptimize(t.view.backBuffer->Pixels().data());
  }
}

void PreviewCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"side", "zoom%"});
  for (const int zoom : {100, 50, 25, 10}) {
    for (const int side : {2000, 8000}) b->Args({side, zoom});
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FilterPreviewLevels)->Apply(PreviewCases);
BENCHMARK(BM_FilterPreviewHSV)->Apply(PreviewCases);

}  // namespace
