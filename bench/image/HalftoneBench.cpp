// The tone decisions made per pixel over whole layers on display and export:
// CHalftoneData::IsDot over a band of an A4 gradient at 600 and 1200 dpi,
// CDither's 4 x 4 ordered style, and the cost of building a screen on the
// growth path (7 x 7, 14 x 14) and the disc path (16 x 16, 85 x 85, the
// largest 512 x 512). Items are pixels.
#include "image/CDither.h"
#include "image/CHalftoneData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace tesk;

// A4 width at 600 dpi, 256 rows: the ink ramps from 0 to 255 across the row.
constexpr int kBandWidth = 4960;
constexpr int kBandRows = 256;

std::uint8_t Ink(int x) { return static_cast<std::uint8_t>(x * 256 / kBandWidth); }

// Asks isDot(x, y, ink) for every pixel of the band, each iteration.
template <class IsDot>
void RunBand(benchmark::State& state, IsDot isDot) {
  for (auto _ : state) {
    int dots = 0;
    for (int y = 0; y < kBandRows; ++y)
      for (int x = 0; x < kBandWidth; ++x) dots += isDot(x, y, Ink(x));
    benchmark::DoNotOptimize(dots);
  }
  state.SetItemsProcessed(state.iterations() * kBandWidth * kBandRows);
}

// Args: lines, dpi.
void BM_HalftoneIsDot(benchmark::State& state) {
  CHalftoneData screen;
  screen.Setup(1, static_cast<double>(state.range(0)), static_cast<int>(state.range(1)));
  RunBand(state, [&](int x, int y, std::uint8_t v) { return screen.IsDot(x, y, v); });
}
BENCHMARK(BM_HalftoneIsDot)->ArgNames({"lines", "dpi"})->Args({60, 600})->Args({85, 1200});

// Args: style (2 Bayer, 3 horizontal lines).
void BM_DitherOrdered(benchmark::State& state) {
  CDither dither;
  dither.SetDitherStyle(static_cast<std::uint8_t>(state.range(0)));
  RunBand(state, [&](int x, int y, std::uint8_t v) { return dither.IsDot(x, y, v); });
}
BENCHMARK(BM_DitherOrdered)->ArgNames({"style"})->Arg(2)->Arg(3);

// Args: lines, dpi. The label names the cell side and the build path.
void BM_HalftoneSetup(benchmark::State& state) {
  const double lines = static_cast<double>(state.range(0));
  const int dpi = static_cast<int>(state.range(1));
  const int size = CHalftoneData::CellSizeFor(lines, dpi);
  state.SetLabel(std::to_string(size) + (size * size >= 256 ? " discs" : " growth"));
  for (auto _ : state) {
    CHalftoneData screen;
    screen.Setup(1, lines, dpi);
    benchmark::DoNotOptimize(screen.GetCellWidth());
  }
}
BENCHMARK(BM_HalftoneSetup)
    ->ArgNames({"lines", "dpi"})
    ->Args({60, 600})
    ->Args({60, 1200})
    ->Args({53, 1200})
    ->Args({5, 600})
    ->Args({5, 9600})
    ->Unit(benchmark::kMillisecond);

}  // namespace
