// What the levels and tone-curve dialogs compute outside the kernels: one
// drag step in the tone-curve editor (the curve's path and 256-entry table
// rebuilt, the master copied onto the colour curves, the 256 x 256 editor
// picture drawn) for curves of 2 to 16 points, which runs on every mouse move
// and must stay well inside a frame; and the levels dialog's opening count of
// the four histograms over a fully painted A4 page at 600 dpi (4961 x 7016,
// 32-bit). No peer: no library runs this curve or these counts; compare the
// point counts with each other and the count with the frame budget.
#include "engine/CMangaLayer.h"
#include "filters/CToneCurveControls.h"
#include "image/CImage32.h"
#include "image/ImageTypes.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace tesk;

void BM_ToneCurveDragStep(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  CToneCurveControls controls;
  std::mt19937 rng(121);
  auto& curve = controls.curve.data[CToneCurve::kMaster].Points();
  curve.clear();
  for (int i = 0; i < points; ++i) curve.emplace_back(i * 255.0 / (points - 1), static_cast<double>(rng() % 256));
  controls.curve.data[CToneCurve::kMaster].Update();
  // Drag the point nearest the middle up and down between its neighbours.
  const int index = points / 2;
  const int x = static_cast<int>(curve[static_cast<std::size_t>(index)].x);
  controls.curve.dragging = true;
  controls.curve.dragIndex = index;
  int step = 0;
  for (auto _ : state) {
    const int value = 40 + (step++ % 2) * 170;
    const int X = CToneCurveControls::kEditorRect.x + x;
    const int Y = CToneCurveControls::kEditorRect.y + 255 - value;
    controls.MouseMove(X, Y, true);
    controls.Paint([](int, int, const CImage32& picture) { benchmark::DoNotOptimize(picture.Pixels().data()); });
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToneCurveDragStep)->ArgName("points")->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_LevelsCountHistogramsA4(benchmark::State& state) {
  CMangaLayer layer;
  layer.kind = kLayerKind32;
  layer.pixels32.Resize(4961, 7016);
  // 64-pixel blocks of seeded opaque colours: every tile allocated.
  std::mt19937 rng(815);
  TFillInfo fill;
  for (int y = 0; y < 7016; y += 64) {
    for (int x = 0; x < 4961; x += 64) {
      fill.color = 0xFF000000u | (rng() & 0xFFFFFFu);
      layer.pixels32.FillRect(fill, x, y, 64, 64);
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(layer.CountHistograms());
  state.SetItemsProcessed(state.iterations() * 4961 * 7016);
}
BENCHMARK(BM_LevelsCountHistogramsA4)->Unit(benchmark::kMillisecond);

}  // namespace
