// The centred renderer over the sparse page of 100 layers in a 1920 x 1080
// window at zoom 0.25, 1 and 4: the first whole draw (everything composed),
// a redraw from a warm tile cache, a 64-pixel pan of the tiled path and one
// of the hand tool's margin; beside them a plain copy of the window's bytes.
#include "bench/engine/SparseDocument.h"
#include "bench/view/CentredBench.h"
#include "core/CpuFeatures.h"
#include "view/CMangaView.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace tesk;
using namespace tesk::bench;

struct TBenchView {
  CBenchSystem system;
  std::unique_ptr<CMangaEngine> engine;
  CMangaView view;
  explicit TBenchView(double zoom) {
    system.view.rulerShow = false;
    engine = SparseDocument(system, kViewLayers, true);
    view.AttachEngine(engine.get());
    view.SetClientSize(kFrameWidth, kFrameHeight);
    view.GetInfo().zoom = zoom;
    view.CenterCanvas();
    view.Invalidate(1, 0, -1);
  }
  // Scrolls by one pan step, turning back at the ends of the page.
  void Pan(double* direction) {
    CMangaViewInfo& info = view.GetInfo();
    const double limit = kPageHeight * info.zoom * 0.5;
    if (info.originY + *direction * kPanStep > limit || info.originY + *direction * kPanStep < -limit) {
      *direction = -*direction;
    }
    info.Scroll(0, *direction * kPanStep);
  }
};

double ZoomArg(const benchmark::State& state) { return static_cast<double>(state.range(0)) / 100.0; }

void SetWindowItems(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kFrameWidth * kFrameHeight);
}

// Everything composed: an ordinary whole-view redraw (it empties the cache).
void BM_CentredFirstDraw(benchmark::State& state) {
  TBenchView t(ZoomArg(state));
  for (auto _ : state) {
    t.view.Draw(nullptr, 1, 0, 0);
    benchmark::DoNotOptimize(t.view.backBuffer->Pixels().data());
  }
  SetWindowItems(state);
}

// The quick present of the tiled path with every tile cached (what a turn of
// the view or a repaint during a drag costs).
void BM_CentredWarmRedraw(benchmark::State& state) {
  TBenchView t(ZoomArg(state));
  t.view.DrawNewViewFull(nullptr, true, false, true);
  for (auto _ : state) {
    t.view.DrawNewViewFull(nullptr, true, false, true);
    benchmark::DoNotOptimize(t.view.backBuffer->Pixels().data());
  }
  state.counters["hit%"] = t.view.tileCacheHitPercent;
  SetWindowItems(state);
}

// 64 window pixels of scroll per frame along the page through the tiled
// path: the tiles coming into view are composed, the others reused.
void BM_CentredPan64(benchmark::State& state) {
  TBenchView t(ZoomArg(state));
  t.view.DrawNewViewFull(nullptr, true, false, true);
  double direction = 1.0;
  int hits = 0;
  for (auto _ : state) {
    t.Pan(&direction);
    t.view.DrawNewViewFull(nullptr, true, false, true);
    hits += t.view.tileCacheHitPercent;
    benchmark::DoNotOptimize(t.view.backBuffer->Pixels().data());
  }
  state.counters["hit%"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  SetWindowItems(state);
}

// The same pan during a hand-tool drag: the margin picture moved, composed
// again (from tiles) every fourth step.
void BM_CentredMarginPan64(benchmark::State& state) {
  TBenchView t(ZoomArg(state));
  t.view.Draw(nullptr, 1, 1, 1);
  double direction = 1.0;
  for (auto _ : state) {
    t.Pan(&direction);
    t.view.Draw(nullptr, 1, 1, 0);
    benchmark::DoNotOptimize(t.view.backBuffer->Pixels().data());
  }
  SetWindowItems(state);
}

// The floor of any redraw: the window's bytes copied once.
void BM_WindowMemcpy(benchmark::State& state) {
  std::vector<std::uint32_t> from(static_cast<std::size_t>(kFrameWidth) * kFrameHeight, 0xFF707070u);
  std::vector<std::uint32_t> to(from.size(), 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetWindowItems(state);
}

BENCHMARK(BM_CentredFirstDraw)->ArgName("zoom%")->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentredWarmRedraw)->ArgName("zoom%")->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentredPan64)->ArgName("zoom%")->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentredMarginPan64)->ArgName("zoom%")->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
