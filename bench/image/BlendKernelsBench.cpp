// The hottest row kernels on 4096-pixel rows, at CPU level 3 (the SSE2 path
// in force on x86-64) and at level 0 (the scalar path): layer blends of
// 32-bit rows (normal = op 12, multiply = op 13, over = op 25), 8-bit
// coverage painted in a colour, and row fills. Items are pixels.
#include "bench/image/BenchRows.h"
#include "core/CpuFeatures.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/RowKernels.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace tesk;
using namespace tesk::bench;

// Forces the level for one benchmark and names the path in its label.
class TLevelScope {
public:
  TLevelScope(benchmark::State& state, int level) : previous_(ForceCpuLevel(static_cast<std::uint32_t>(level))) {
    state.SetLabel(level >= 3 ? "level 3 (SSE2)" : "level 0 (scalar)");
  }
  ~TLevelScope() { ForceCpuLevel(previous_); }

private:
  std::uint32_t previous_;
};

void Finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kRowPixels); }

// Args: level, op, opacity. The target stays opaque under these ops, so it
// is blended into again and again without a reset.
void BM_BlendRow32(benchmark::State& state) {
  TLevelScope level(state, static_cast<int>(state.range(0)));
  const std::vector<std::uint32_t> src = PixelRow(TAlphaMix::Mixed, 1);
  std::vector<std::uint32_t> dst = PixelRow(TAlphaMix::Opaque, 2);
  TBltInfo32 info;
  info.op = static_cast<std::int8_t>(state.range(1));
  info.opacity = static_cast<std::uint8_t>(state.range(2));
  for (auto _ : state) {
    BlendRow32(info, src.data(), 0, dst.data(), 0, kRowPixels);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_BlendRow32)
    ->ArgNames({"level", "op", "opacity"})
    ->ArgsProduct({{3, 0}, {12, 13, 25}, {255, 128}});

// Op 25 onto a target with mixed alpha (the full source-over); the target
// is restored from a copy each time (as in the pixman twin).
void BM_BlendRow32OverMixedTarget(benchmark::State& state) {
  TLevelScope level(state, static_cast<int>(state.range(0)));
  const std::vector<std::uint32_t> src = PixelRow(TAlphaMix::Mixed, 1);
  const std::vector<std::uint32_t> original = PixelRow(TAlphaMix::Mixed, 3);
  std::vector<std::uint32_t> dst = original;
  TBltInfo32 info;
  info.op = kBltOpSourceOver;
  for (auto _ : state) {
    std::memcpy(dst.data(), original.data(), kRowPixels * sizeof(std::uint32_t));
    BlendRow32(info, src.data(), 0, dst.data(), 0, kRowPixels);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_BlendRow32OverMixedTarget)->ArgName("level")->Arg(3)->Arg(0);

// Args: level, op (25 over, 12 paint), opacity; coverage in the paint colour.
void BM_BlendRow8To32(benchmark::State& state) {
  TLevelScope level(state, static_cast<int>(state.range(0)));
  const std::vector<std::uint8_t> src = CoverageRow(4);
  std::vector<std::uint32_t> dst = PixelRow(TAlphaMix::Opaque, 2);
  TBltInfo32 info;
  info.op = static_cast<std::int8_t>(state.range(1));
  info.opacity = static_cast<std::uint8_t>(state.range(2));
  info.paintColor = 0xFF203040u;
  for (auto _ : state) {
    BlendRow8To32(info, src.data(), 0, dst.data(), 0, kRowPixels);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_BlendRow8To32)
    ->ArgNames({"level", "op", "opacity"})
    ->ArgsProduct({{3, 0}, {25, 12}, {255, 128}});

// Args: level, fill op (0 store, 1 lerp, 3 over with colour alpha 128).
void BM_FillRow32(benchmark::State& state) {
  TLevelScope level(state, static_cast<int>(state.range(0)));
  std::vector<std::uint32_t> dst = PixelRow(TAlphaMix::Opaque, 2);
  TFillInfo info;
  info.op = static_cast<std::int8_t>(state.range(1));
  info.opacity = 200;
  info.color = 0x80336699u;
  for (auto _ : state) {
    FillRow32(info, dst.data(), 0, kRowPixels);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_FillRow32)->ArgNames({"level", "op"})->ArgsProduct({{3, 0}, {0, 1, 3}});

}  // namespace
