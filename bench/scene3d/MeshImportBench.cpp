// The OBJ reader over the 50 MB grid text of MeshImportText.h, from memory
// into fresh vertex and face lists: bytes per second. AssimpImportBench.cpp
// gives assimp the same text.
#include "bench/scene3d/MeshImportText.h"
#include "scene3d/MeshImport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tesk;

void BM_ObjImport(benchmark::State& state) {
  const std::string& text = bench::GridObjText();
  for (auto _ : state) {
    CVertices3D vertices;
    CMesh3D mesh;
    if (!ReadObjText(text, vertices, mesh)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(mesh.GetCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_ObjImport)->Unit(benchmark::kMillisecond);

}  // namespace
