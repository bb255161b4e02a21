// The pen stroke of PenStroke.h drawn by a script brush that stamps one
// bs_ellipse of the dab's width per dab, and by the built-in round brush at
// the same width and the same minimum radius (the round brush's floor of
// 0.6 of the width, so both draw alike at low pressure), on an A4 600 dpi
// 32-bit layer. Both draw as the input controller does, a segment per new
// point.
//
// And what the sandbox's budget costs a script that only computes: the same
// Lua loop run in a sandboxed state (budget hook, counting allocator, its
// clock) and in a bare state of the same Lua library with the same
// libraries open and no hook.
#include "bench/brush/PenStroke.h"
#include "brush/script/BrushScriptHost.h"
#include "brush/script/CBrushScriptState.h"
#include "core/CpuFeatures.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

using namespace tesk;

constexpr double kWidth = 40.0;
constexpr double kMinRatio = 0.6;  // CBrushInfo::MinRatio() of the round brush

void DrawStrokeOf(benchmark::State& state, CBrushInfo& brush, std::uint8_t kind) {
  bench::TPenPage page;
  if (!page.Resize()) {
    state.SkipWithError("no memory for the page");
    return;
  }
  TStrokeDrawInfo info;
  info.width = brush.WidthAtPressure(1.0);
  CMangaBrush renderer;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::DrawPenStroke(renderer, brush, kind, page, info));
    state.PauseTiming();
    page.Clear();
    state.ResumeTiming();
  }
  state.counters["segments_per_s"] =
      benchmark::Counter(bench::kPenStrokePoints, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScriptBrushStroke(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kw-bench-scripts";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "stamp.bs") << "function main(x, y, p)\n"
                                        "  local w = bs_width()\n"
                                        "  bs_ellipse(x, y, w, w, 0, 0, 0, 0, 255)\n"
                                        "  return 0\n"
                                        "end\n";
  SetBrushScriptFolder(folder.string());
  CBrushInfo brush;
  brush.SetScriptPreset();
  brush.scriptFile = "stamp.bs";
  brush.SetBasics(kWidth, true, false, kMinRatio);
  DrawStrokeOf(state, brush, kBrushScript);
  std::filesystem::remove_all(folder);
}

void BM_RoundBrushStroke(benchmark::State& state) {
  CBrushInfo brush;
  brush.SetRoundPreset();
  brush.SetBasics(kWidth, true, false, kMinRatio);
  DrawStrokeOf(state, brush, kBrushRound);
}

// Arithmetic, a table and a string per round: a million rounds, about ten
// million instructions.
constexpr std::string_view kComputeLoop =
    "local t, s = {}, 0 for i = 1, 1e6 do s = s + i * 0.5 t[i % 64 + 1] = s end return s";

void BM_ScriptLoopInTheSandbox(benchmark::State& state) {
  CMangaBrush brush;
  std::unique_ptr<CBrushScriptState> sandbox = CBrushScriptState::Open(&brush);
  lua_State* L = sandbox->State();
  for (auto _ : state) {
    luaL_loadbuffer(L, kComputeLoop.data(), kComputeLoop.size(), "=bench");
    if (!sandbox->Call(0, 1)) state.SkipWithError("the loop ran past its budget");
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
}

void BM_ScriptLoopInABareState(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  for (lua_CFunction open : {luaopen_base, luaopen_math, luaopen_string, luaopen_table}) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 0);
  }
  for (auto _ : state) {
    luaL_loadbuffer(L, kComputeLoop.data(), kComputeLoop.size(), "=bench");
    lua_pcall(L, 0, 1, 0);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  lua_close(L);
}

BENCHMARK(BM_ScriptBrushStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptLoopInTheSandbox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptLoopInABareState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundBrushStroke)->Unit(benchmark::kMillisecond);

}  // namespace
