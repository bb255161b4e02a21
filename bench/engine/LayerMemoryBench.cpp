// The memory of a document of many sparse layers: the A4 600 dpi page of the
// compositing benchmarks with 256 32-bit layers, each holding six squares of
// 256 pixels, and their mipmaps built as the canvas view needs them. The
// counters give the resident memory the document added at its peak (the
// peak is reset first through /proc/self/clear_refs) and the bytes of the
// mipmap tiles against those of level 0 (ideally about a third: each level
// a quarter of the one above). The time is that of building the document.
#include "bench/engine/SparseDocument.h"
#include "engine/TileHelpers.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kLayers = 256;

// The figure of one /proc/self/status field in kB ("VmRSS", "VmHWM"); -1
// when it cannot be read.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return -1;
}

void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

void BM_ManyLayerMemory(benchmark::State& state) {
  double peakMb = 0.0, levelZero = 0.0, mipmaps = 0.0;
  for (auto _ : state) {
    ResetPeak();
    const long start = StatusKb("VmRSS");
    CBenchSystem system;
    auto engine = SparseDocument(system, kLayers, true);
    peakMb = static_cast<double>(StatusKb("VmHWM") - start) / 1024.0;
    state.PauseTiming();
    levelZero = mipmaps = 0.0;
    for (int i = 0; i < engine->GetLayerCount(); ++i) {
      const CMangaLayer& layer = *engine->GetLayer(i);
      levelZero += static_cast<double>(TileBytes(layer.pixels32));
      mipmaps += static_cast<double>(MipmapBytes(layer.mipmap32));
    }
    engine.reset();
    malloc_trim(0);  // handed back, so that a repetition measures afresh
    state.ResumeTiming();
  }
  state.counters["peak MB"] = peakMb;
  state.counters["level 0 MB"] = levelZero / (1024.0 * 1024.0);
  state.counters["mipmap %"] = levelZero > 0.0 ? 100.0 * mipmaps / levelZero : 0.0;
}
BENCHMARK(BM_ManyLayerMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
