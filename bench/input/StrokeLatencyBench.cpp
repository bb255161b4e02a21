// Latency of the free-hand stroke road: from one new pointer sample to the
// updated pixels in the window's back buffer (filter, live segment into the
// layer's tiles, the view's partial redraw), for a 40-pixel pen on an A4
// page at 600 dpi (4960 x 7016, 32-bit) at zoom 1. One iteration is a
// 2,000-sample stroke; the counters give the median and the 99th
// percentile per sample, and the commit is timed on its own.
#include "bench/input/BenchController.h"
#include "brush/CBrushInfo.h"
#include "platform/Clock.h"
#include "platform_qt/CImageView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace tesk;

constexpr int kA4Width = 4960;
constexpr int kA4Height = 7016;
constexpr int kSamples = 2000;

struct TStrokeBench : TBenchController {
  TStrokeBench() {
    system.view.rulerShow = false;
    engine.Create(kA4Width, kA4Height, kLayerKind32);
    view.AttachEngine(&engine);
    view.SetClientSize(1920, 1080);
    view.ScrollToCanvasPoint(kA4Width / 2.0, kA4Height / 2.0);
    view.Invalidate(1, 0, -1);
    view.Draw(nullptr, 1, 0, 0);
    event.Attach(&view, &tool, &undo, &control, nullptr, nullptr);
    control.stroke.GetBrushInfo()->SetSize(40.0);
  }
};

// A loop of radius 400 about the page centre, inside the window: about 1.3
// pixels between samples, as a pen moving at a steady pace reports them.
TStrokePoint SampleAt(int i) {
  const double a = 2.0 * 3.141592653589793 * i / kSamples;
  TStrokePoint p;
  p.x = kA4Width / 2.0 + 400.0 * std::cos(a);
  p.y = kA4Height / 2.0 + 300.0 * std::sin(a) + 40.0 * std::sin(a * 7.0);
  p.pressure = 1.0;
  p.time = platform::TickMs();
  return p;
}

void BM_StrokeSampleLatency(benchmark::State& state) {
  TStrokeBench t;
  std::vector<double> latency;
  latency.reserve(kSamples);
  double commitMs = 0.0;
  for (auto _ : state) {
    latency.clear();
    t.event.stroking = 1;
    t.event.pressPos = SampleAt(0).Position();
    t.event.pressTick = platform::TickMs();
    double total = 0.0;
    for (int i = 0; i < kSamples; ++i) {
      const TStrokePoint p = SampleAt(i);
      const auto start = std::chrono::steady_clock::now();
      t.event.AddStrokePoint(nullptr, p, false);
      const auto end = std::chrono::steady_clock::now();
      const double ms = std::chrono::duration<double, std::milli>(end - start).count();
      latency.push_back(ms);
      total += ms;
    }
    t.event.stroking = 0;
    const auto start = std::chrono::steady_clock::now();
    t.event.EndStroke(nullptr, SampleAt(kSamples - 1));
    commitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(total / 1000.0);
  }
  // The figures count only if the window's frame shows the stroke.
  double wx = 0.0, wy = 0.0;
  const TStrokePoint p = SampleAt(kSamples / 4);
  t.view.CanvasToWindow(p.x, p.y, &wx, &wy);
  const std::uint32_t shown = t.view.PresentedFrame().GetPixel(static_cast<int>(wx), static_cast<int>(wy));
  if ((shown & 0xFF) > 0x40 || (shown >> 8 & 0xFF) > 0x40 || (shown >> 16 & 0xFF) > 0x40) {
    state.SkipWithError("the stroke did not reach the window's frame");
  }
  std::sort(latency.begin(), latency.end());
  state.counters["p50_ms"] = latency[latency.size() / 2];
  state.counters["p99_ms"] = latency[latency.size() * 99 / 100];
  state.counters["max_ms"] = latency.back();
  state.counters["commit_ms"] = commitMs;
}

BENCHMARK(BM_StrokeSampleLatency)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
