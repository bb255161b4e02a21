// The whole-document undo snapshot (CMangaEnginePacked) of a sparse A4 page at
// 600 dpi (4960 x 7016): three 32-bit layers of a few squares and the
// selection. Pack and Unpack time, and the bytes the snapshot counts against
// the 64 MiB undo budget ("counted_MB").
#include "engine/CMangaEnginePacked.h"

#include "bench/engine/SparseLayers.h"
#include "engine/CMangaEngine.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kLayers = 3;

void FillDocument(CMangaEngine& document) {
  document.Create(kPageWidth, kPageHeight, kLayerKind32);
  for (int i = 0; i < kLayers; ++i) {
    CMangaLayer* layer = i == 0 ? document.GetLayer(0) : nullptr;
    int index = -1;
    if (layer == nullptr) layer = document.AddLayer32(index);
    for (const TSquare& s : LayerSquares(i)) {
      for (int y = s.y; y < s.y + kSquareSide; ++y) {
        for (int x = s.x; x < s.x + kSquareSide; ++x) layer->pixels32.SetPixel(x, y, s.color);
      }
    }
    layer->RefreshAll();
  }
}

CMangaEngine& Document() {
  static CMangaEngine document(nullptr, nullptr);
  static const bool filled = (FillDocument(document), true);
  static_cast<void>(filled);
  return document;
}

void SetCounted(benchmark::State& state, const CMangaEnginePacked& packed) {
  state.counters["counted_MB"] = static_cast<double>(packed.GetSize()) / 1e6;
}

void BM_EngineSnapshotPack(benchmark::State& state) {
  const CMangaEngine& document = Document();
  CMangaEnginePacked packed;
  for (auto _ : state) packed.Pack(document);
  SetCounted(state, packed);
}

void BM_EngineSnapshotUnpack(benchmark::State& state) {
  CMangaEnginePacked packed;
  packed.Pack(Document());
  CMangaEngine target(nullptr, nullptr);
  for (auto _ : state) packed.Unpack(target);
  SetCounted(state, packed);
}

BENCHMARK(BM_EngineSnapshotPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSnapshotUnpack)->Unit(benchmark::kMillisecond);

}  // namespace
