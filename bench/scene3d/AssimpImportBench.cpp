// assimp's OBJ importer over the same 50 MB grid text, from memory, with no
// post-processing step: the text into its scene of one mesh with its faces.
// One thread, as ours.
#include "bench/scene3d/MeshImportText.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

namespace {

void BM_AssimpObjImport(benchmark::State& state) {
  const std::string& text = tesk::bench::GridObjText();
  for (auto _ : state) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(text.data(), text.size(), 0, "obj");
    if (scene == nullptr || scene->mNumMeshes == 0) state.SkipWithError("assimp refused the text");
    benchmark::DoNotOptimize(scene);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_AssimpObjImport)->Unit(benchmark::kMillisecond);

}  // namespace
