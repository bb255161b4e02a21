// Laying out and rasterising a vertical text of 400 characters (20 columns
// of 20) at 600 dpi in 10 pt IPAGothic (83 pixels a character), as a text
// object is rendered again after every undo step: RenderTextBalloon32
// anti-aliased (grey glyph coverage drawn straight into the columns, then
// coloured), and RenderTextBalloon1 (hard glyphs into 1-bit, likewise into
// the columns). Each iteration is one whole call: the font is looked up,
// every line measured (each distinct character's advance loaded once) and
// drawn (each of the 400 glyphs loaded and rendered), and the coverage
// coloured; the image is kept between calls. FreeTypeTextBench.cpp draws the same
// glyphs with FreeType alone beside the anti-aliased row; pango or cairo
// would lay text out by other rules.
#include "bench/vector/VerticalText.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "vector/CTextBalloon.h"
#include "vector/TextRaster.h"

#include <benchmark/benchmark.h>

namespace tesk {
namespace {

void BM_TextVertical32AntiAliased(benchmark::State& state) {
  const CTextBalloon balloon = bench::VerticalText();
  CImage32 out;
  for (auto _ : state) {
    RenderTextBalloon32(balloon, out, 600, true);
    benchmark::DoNotOptimize(out.Pixels().data());
  }
  state.counters["pixels"] = static_cast<double>(out.GetWidth()) * out.GetHeight();
}
BENCHMARK(BM_TextVertical32AntiAliased)->Unit(benchmark::kMillisecond);

// The same call into a new image each time, as the first render of a text
// object: its 10 MB come as fresh pages (no peer row; the price of them).
void BM_TextVertical32AntiAliasedFreshImage(benchmark::State& state) {
  const CTextBalloon balloon = bench::VerticalText();
  for (auto _ : state) {
    CImage32 out;
    RenderTextBalloon32(balloon, out, 600, true);
    benchmark::DoNotOptimize(out.Pixels().data());
  }
}
BENCHMARK(BM_TextVertical32AntiAliasedFreshImage)->Unit(benchmark::kMillisecond);

void BM_TextVertical1Bit(benchmark::State& state) {
  const CTextBalloon balloon = bench::VerticalText();
  CImage1 out;
  for (auto _ : state) {
    RenderTextBalloon1(balloon, out, 600);
    benchmark::DoNotOptimize(out.Bits().data());
  }
  state.counters["pixels"] = static_cast<double>(out.GetWidth()) * out.GetHeight();
}
BENCHMARK(BM_TextVertical1Bit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tesk
