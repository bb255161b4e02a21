// Latency of pointer motion: from one mouse-move event to the frame
// presented to the window, for the hand scroll, the temporary zoom drag and
// the rectangle tool's rubber band, on an A4 page at 600 dpi (4960 x 7016)
// of 100 layers at zoom 1 in a 1920 x 1080 window. Each layer holds a
// half-transparent block of its own, so every frame composes them all. One
// iteration is a drag of 400 moves; the counters give the median and the
// 99th percentile per move (the goal is a p99 under 8 ms). Arg "centred":
// 1 the centred view the program starts in, 0 the older un-centred view the
// View menu offers.
#include "bench/input/BenchController.h"
#include "input/InputTypes.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/CWindowSurface.h"
#include "platform_qt/WindowHandle.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace tesk;

constexpr int kA4Width = 4960;
constexpr int kA4Height = 7016;
constexpr int kLayers = 100;
constexpr int kMoves = 400;
constexpr int kWindowWidth = 1920;
constexpr int kWindowHeight = 1080;

// The toolkit for the window the frames are presented to; offscreen unless
// a platform was chosen.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "kestrawind_bench";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
  }
  return *static_cast<QApplication*>(QApplication::instance());
}

struct TPointerBench : TBenchController {
  std::unique_ptr<QWidget> widget;
  platform::TWindowHandle window = nullptr;
  bool ready = false;

  explicit TPointerBench(bool centred) {
    Application();
    widget = std::make_unique<QWidget>();
    widget->resize(kWindowWidth, kWindowHeight);
    widget->show();
    window = platform_qt::ToWindowHandle(widget.get());
    system.view.rulerShow = false;
    system.view.newView = centred;
    if (!engine.Create(kA4Width, kA4Height, kLayerKind32)) return;
    for (int i = 1; i < kLayers; ++i) {
      int index = 0;
      if (engine.AddLayer32(index) == nullptr) return;
    }
    for (int i = 0; i < kLayers; ++i) {
      TFillInfo fill;
      fill.color = 0x80000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFFu);
      const int x = kA4Width / 2 - 1200 + (i % 10) * 240;
      const int y = kA4Height / 2 - 800 + (i / 10) * 160;
      engine.GetLayer(i)->pixels32.FillRect(fill, x, y, 400, 300);
      engine.GetLayer(i)->UpdateRect(x, y, 400, 300);
    }
    engine.InvalidateRect(0, 0, kA4Width, kA4Height);
    view.AttachEngine(&engine);
    view.SetClientSize(kWindowWidth, kWindowHeight);
    view.GetInfo().SetZoom(1.0);
    view.ScrollToCanvasPoint(kA4Width / 2.0, kA4Height / 2.0);
    view.Invalidate(1, 0, -1);
    view.Draw(window, 1, 0, 0);
    event.Attach(&view, &tool, &undo, &control, nullptr, nullptr);
    ready = true;
  }
};

// The window point of move i of a drag that sways left and right (and up
// and down for the zoom drag) about the window centre.
struct TMove {
  int x;
  int y;
};
using TPath = TMove (*)(int i);

TMove SwayPath(int i) {
  if (i < 0) return {kWindowWidth / 2, kWindowHeight / 2};
  return {kWindowWidth / 2 + static_cast<int>(std::lround(200.0 * std::sin(i * 0.05))),
          kWindowHeight / 2 + static_cast<int>(std::lround(120.0 * std::sin(i * 0.031)))};
}

// From the press at the centre, 61 pixels down steps in, 31 back up steps
// out, 31 down again steps in: every move steps.
TMove ZoomPath(int i) {
  if (i < 0) return {kWindowWidth / 2, kWindowHeight / 2};
  return {kWindowWidth / 2, kWindowHeight / 2 + (i % 2 == 0 ? 61 : 30)};
}

void RunDrag(benchmark::State& state, std::uint8_t group, std::uint8_t sub, std::uint8_t keyMode, TPath path) {
  TPointerBench t(state.range(0) != 0);
  if (!t.ready) {
    state.SkipWithError("the document could not be made");
    return;
  }
  t.tool.group = group;
  t.tool.SetSubTool(sub);
  std::vector<double> latency;
  latency.reserve(kMoves);
  for (auto _ : state) {
    latency.clear();
    const TMove start = path(-1);
    t.event.OnMouseMove(t.window, 0, start.x, start.y);
    t.event.OnMouseDown(t.window, 0, start.x, start.y);
    t.event.keyMode = keyMode;
    double total = 0.0;
    for (int i = 0; i < kMoves; ++i) {
      const TMove m = path(i);
      const auto begin = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(t.event.OnMouseMove(t.window, 0, m.x, m.y));
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      latency.push_back(ms);
      total += ms;
    }
    // Released as a hand drag ends, without the shape's command.
    t.event.stroking = 0;
    t.event.OnMouseUp(t.window, 0, path(kMoves - 1).x, path(kMoves - 1).y);
    t.event.keyMode = kKeyModeNone;
    state.SetIterationTime(total / 1000.0);
  }
  // The figures count only if frames reached the window.
  if (platform_qt::CWindowSurface::Find(t.widget.get()) == nullptr) {
    state.SkipWithError("no frame was presented to the window");
  }
  std::sort(latency.begin(), latency.end());
  state.counters["p50_ms"] = latency[latency.size() / 2];
  state.counters["p99_ms"] = latency[latency.size() * 99 / 100];
  state.counters["max_ms"] = latency.back();
}

void BM_PointerMoveHandScroll(benchmark::State& state) { RunDrag(state, 6, 0, kKeyModeNone, &SwayPath); }
void BM_PointerMoveZoomDrag(benchmark::State& state) { RunDrag(state, 6, 3, kKeyModeZoomIn, &ZoomPath); }
void BM_PointerMoveRectangleBand(benchmark::State& state) { RunDrag(state, 1, 0, kKeyModeNone, &SwayPath); }

BENCHMARK(BM_PointerMoveHandScroll)
    ->ArgName("centred")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMoveZoomDrag)
    ->ArgName("centred")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMoveRectangleBand)
    ->ArgName("centred")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
