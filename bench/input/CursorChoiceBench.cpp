// The cursor choice as every pointer move asks it, over the sparse page of
// 64 layers: the brush with protect-alpha inside a selection, the bucket that
// protects black (one composited pixel per call), and the curve snap with a
// guide of 1,000 points while Ctrl is held.
#include "bench/engine/SparseDocument.h"
#include "brush/CMangaControl.h"
#include "engine/CMangaAlign.h"
#include "engine/TMangaToolState.h"
#include "input/CMangaEvent.h"
#include "platform/VirtualKeys.h"
#include "platform/CUiServices.h"
#include "view/CMangaView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kLayers = 64;
constexpr int kCurvePoints = 1000;

// Headless services with Ctrl held, installed while the benchmark runs.
class CCtrlHeld final : public platform::CUiServices {
public:
  // The constructor installs this object and keeps the services it replaced, which the destructor
  // puts back. Nested instances must therefore end in reverse order, and copying is deleted
  // because a copy's destructor would restore them a second time.
  CCtrlHeld() : previous_(platform::SetUiServices(this)) {}
  ~CCtrlHeld() override { platform::SetUiServices(previous_); }
  CCtrlHeld(const CCtrlHeld&) = delete;
  CCtrlHeld& operator=(const CCtrlHeld&) = delete;
  std::uint8_t ShowMessageBox(platform::TWindowHandle, const std::string&, const std::string&, std::uint8_t,
                              std::uint8_t) override {
    return 0;
  }
  platform::TCursorHandle BeginWaitCursor() override { return platform::kDefaultCursor; }
  platform::TCursorHandle EndWaitCursor(platform::TCursorHandle) override { return platform::kWaitCursor; }
  // Ctrl alone reads as held; every other key reads as up.
  bool IsKeyDown(std::uint16_t key) override { return key == platform::vk::kControl; }
  void PumpMessages() override {}
  std::string BrowseForFolder(platform::TWindowHandle, const std::string&) override { return {}; }
  void BeginProgress(bool) override {}
  bool UpdateProgress(const ProgressInfo&) override { return true; }
  void EndProgress() override {}

private:
  platform::CUiServices* previous_;
};

// Member order matters: the engine is built on system and snap, and the view and event are
// attached to what stands above them, so destruction in reverse order removes each user before
// what it points to.
struct TBenchInput {
  CBenchSystem system;
  CMangaAlign snap;
  std::unique_ptr<CMangaEngine> engine;
  CMangaView view;
  TMangaToolState tool;
  CMangaControl control;
  CMangaEvent event;
  TBenchInput() {
    system.view.rulerShow = false;
    engine = SparseDocument(system, kLayers, false, &snap);
    view.AttachEngine(engine.get());
    view.SetClientSize(1920, 1080);
    event.Attach(&view, &tool, nullptr, &control, nullptr, nullptr);
  }
  // The pointer wanders over the middle of the page from call to call.
  void MovePointer(int i) {
    // The low eight bits of i move x and the next eight move y, so i = 300 gives offsets 44 and 1.
    // The pattern repeats after 65,536 calls.
    event.cursorPos = {kPageWidth * 0.5 + (i & 255), kPageHeight * 0.5 + ((i >> 8) & 255)};
    snap.pointer = event.cursorPos;
  }
};

void Run(benchmark::State& state, TBenchInput& t) {
  int i = 0;
  for (auto _ : state) {
    // The move is inside the timed loop, so its small cost is part of each figure.
    t.MovePointer(i++);
    benchmark::DoNotOptimize(t.event.GetCursorId());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CursorBrushProtected(benchmark::State& state) {
  TBenchInput t;
  t.engine->GetCurrentLayer()->prop.protectAlpha = true;
  CMangaSelect& selection = *t.engine->GetSelection();
  // The selected square runs from 256 before the centre to 511 past it on both axes. The pointer's
  // offsets stay within 0 to 255, so every call falls inside the selection.
  for (int y = kPageHeight / 2 - 256; y < kPageHeight / 2 + 512; ++y) {
    for (int x = kPageWidth / 2 - 256; x < kPageWidth / 2 + 512; ++x) selection.mask.SetPixel(x, y, 255);
  }
  Run(state, t);
}
BENCHMARK(BM_CursorBrushProtected);

void BM_CursorBucketProtected(benchmark::State& state) {
  TBenchInput t;
  t.tool.group = 1;
  t.tool.SetSubTool(5);
  Run(state, t);
}
BENCHMARK(BM_CursorBucketProtected);

void BM_CursorCurveSnap(benchmark::State& state) {
  TBenchInput t;
  t.snap.brushSnap = kBrushSnapCurve;
  for (int i = 0; i < kCurvePoints; ++i) {
    // The points form a circle of radius 1500, about 9.4 pixels apart; i = 250 is a quarter turn.
    // The pointer stays within about 361 pixels of the centre, well away from the guide.
    const double a = i * 6.283185307179586 / kCurvePoints;
    const double cx = kPageWidth * 0.5 + 1500.0 * std::cos(a), cy = kPageHeight * 0.5 + 1500.0 * std::sin(a);
    t.snap.curvePoints.push_back({cx, cy});
    // curvePath holds the same points in window coordinates, index for index with curvePoints.
    double wx = 0.0, wy = 0.0;
    t.view.CanvasToWindow(cx, cy, &wx, &wy);
    t.snap.curvePath.push_back({wx, wy});
  }
  // Held until the function returns, so Ctrl is down for the whole run and released before later
  // benchmarks.
  CCtrlHeld ctrl;
  Run(state, t);
}
BENCHMARK(BM_CursorCurveSnap);

}  // namespace
