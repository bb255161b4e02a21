// The line renderer on an A4 page at 600 dpi: whole renders of the box field
// and of the 100k-triangle mesh (projection, clipping, lines, and for the
// mesh also its shadows), and the line drawing alone over the projected
// segments, the work CairoSceneBench.cpp gives cairo. Each pass starts from
// a white page; one thread.
#include "bench/scene3d/SceneBenchScenes.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tesk;

constexpr std::uint32_t kPaper = 0xFFFFFFFF;
constexpr std::uint32_t kInk = 0xFFFF0000;

void Render(benchmark::State& state, bench::TBenchScene& s, bool shadows) {
  CImage32 lines(s.page.width, s.page.height);
  CImage32 shade(shadows ? s.page.width : 1, shadows ? s.page.height : 1);
  TSceneProjection projection;
  s.scene.shadowing = shadows;
  for (auto _ : state) {
    lines.Fill(kPaper);
    if (shadows) shade.Fill(0xFFFF0000);
    s.scene.Render(lines, shade, s.page, projection);
    benchmark::DoNotOptimize(lines.GetPixel(0, 0));
  }
}

// The segments drawn as Render draws them: one-pixel lines without
// anti-aliasing, the bold ones twice.
void Lines(benchmark::State& state, bench::TBenchScene& s) {
  const std::vector<bench::TSceneSegment> segments = s.Segments();
  CImage32 page(s.page.width, s.page.height);
  for (auto _ : state) {
    page.Fill(kPaper);
    for (const bench::TSceneSegment& g : segments) CScene3D::DrawLine2D(page, g.from, g.to, kInk, g.mode);
    benchmark::DoNotOptimize(page.GetPixel(0, 0));
  }
  state.counters["segments"] = static_cast<double>(segments.size());
}

void BM_SceneRenderBoxes(benchmark::State& state) { Render(state, *bench::BoxField(), false); }
void BM_SceneRenderMesh(benchmark::State& state) { Render(state, *bench::RippledMesh(), false); }
void BM_SceneRenderMeshShadows(benchmark::State& state) { Render(state, *bench::RippledMesh(), true); }
void BM_SceneLinesBoxes(benchmark::State& state) { Lines(state, *bench::BoxField()); }
void BM_SceneLinesMesh(benchmark::State& state) { Lines(state, *bench::RippledMesh()); }

BENCHMARK(BM_SceneRenderBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneRenderMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneRenderMeshShadows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLinesBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLinesMesh)->Unit(benchmark::kMillisecond);

}  // namespace
