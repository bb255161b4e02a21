// The hottest row kernels on 4096-pixel rows, at CPU level 3 (the SSE2 path
// in force on x86-64) and at level 0 (the scalar path): layer blends of
// 32-bit rows (normal = op 12, multiply = op 13, over = op 25), 8-bit
// coverage painted in a colour, and row fills. Items are pixels.
#include "bench/image/BenchRows.h"
#include "core/CpuFeatures.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/KernelDispatch.h"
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
    state.SetLabel(level < 3 ? "level 0 (scalar)" : HasAvx2() ? "level 3 (AVX2)" : "level 3 (SSE2)");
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

// The layer blends through one path's table, so the SSE2 loops and their
// AVX2 widening compare in one run. Args: path (2 SSE2, 3 AVX2), op,
// opacity, target (0 opaque, 1 mixed alpha, restored from a copy each time).
// Ours blends straight alpha with its own exact rounding: onto the opaque
// row op 12 (paint, target alpha kept) and op 25 (source-over) both lerp
// each channel by the source alpha, and onto the mixed row op 25 divides
// by the resulting alpha. The pixman twins, on the same rows premultiplied,
// at its SSE2 level: BM_PixmanComposite32/op:3 (OVER onto the opaque row,
// not restored either) and BM_PixmanOverMixedTarget.
void BM_BlendRow32Path(benchmark::State& state) {
  const auto path = static_cast<TKernelPath>(state.range(0));
  const TRowKernels32& kernels = GetRowKernels32(path);
  state.SetLabel(path == TKernelPath::Avx2 ? (HasAvx2() ? "AVX2" : "AVX2 absent: SSE2") : "SSE2");
  const std::vector<std::uint32_t> src = PixelRow(TAlphaMix::Mixed, 1);
  const bool mixed = state.range(3) != 0;
  const std::vector<std::uint32_t> original = mixed ? PixelRow(TAlphaMix::Mixed, 3) : PixelRow(TAlphaMix::Opaque, 2);
  std::vector<std::uint32_t> dst = original;
  TBltInfo32 info;
  info.op = static_cast<std::int8_t>(state.range(1));
  info.opacity = static_cast<std::uint8_t>(state.range(2));
  for (auto _ : state) {
    if (mixed) std::memcpy(dst.data(), original.data(), kRowPixels * sizeof(std::uint32_t));
    kernels.blendRow32(info, src.data(), dst.data(), kRowPixels);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_BlendRow32Path)
    ->ArgNames({"path", "op", "opacity", "mixed"})
    ->ArgsProduct({{2, 3}, {12, 25}, {255, 128}, {0}})
    ->Args({2, 25, 255, 1})
    ->Args({3, 25, 255, 1});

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
