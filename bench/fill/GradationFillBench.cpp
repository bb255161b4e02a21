// Gradation fills over an A4 page at 600 dpi (4961 x 7016 pixels), black to
// white, linear (a diagonal ramp) and radial (centre of the page, radius
// 1500), clamped, repeated and mirrored.
//
// Ours: one fill list of one two-colour entry, set up once; CFiller::FillImage
// writes every pixel of one CImage32 (allocated and filled once before the
// timed loop) row by row through the span form (FillRow's loop); nothing is
// allocated inside the loop. The per-pixel form (GetColor, which the polygon
// filler calls) is shown beside it.
//
// cairo (when installed): the same rectangle filled with the same two stops
// and the matching extend mode (clamp = PAD, repeat = REPEAT, mirror =
// REFLECT), filter FAST, operator SOURCE, into an ARGB32 image surface of the
// same size, made and filled once before the loop; each iteration writes
// every pixel once. cairo's radial ramp runs with the distance, ours
// (clamped) with the squared distance; both compute a ramp value per pixel.
// Only the speed compares.
#include "fill/CFiller.h"
#include "image/CImage32.h"

#include <benchmark/benchmark.h>

#ifdef KW_BENCH_CAIRO
#include "bench/fill/CairoGradationPage.h"
#endif

#include <cstdint>

namespace {

using namespace tesk;

constexpr int kPageWidth = 4961;
constexpr int kPageHeight = 7016;
constexpr double kLinearX0 = 1000.0, kLinearY0 = 2000.0, kLinearX1 = 3500.0, kLinearY1 = 4000.0;
constexpr double kCentreX = kPageWidth / 2.0, kCentreY = kPageHeight / 2.0, kRadius = 1500.0;

void SetPixels(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * std::int64_t{kPageWidth} * kPageHeight);
}

void AddRamp(CFiller& f, bool radial, std::uint8_t wrap) {
  if (radial) {
    f.AddGradation(kCentreX, kCentreY, 0xFF000000u, kCentreX + kRadius, kCentreY, 0xFFFFFFFFu, kGradationCircle,
                   wrap, kGradationFillForeBg);
  } else {
    f.AddGradation(kLinearX0, kLinearY0, 0xFF000000u, kLinearX1, kLinearY1, 0xFFFFFFFFu, kGradationLinear, wrap,
                   kGradationFillForeBg);
  }
}

void OursFillImage(benchmark::State& state, bool radial, std::uint8_t wrap) {
  CFiller f;
  AddRamp(f, radial, wrap);
  CImage32 image(kPageWidth, kPageHeight);
  f.FillImage(image);  // the pages are touched before the timing starts
  for (auto _ : state) {
    f.FillImage(image);
    benchmark::DoNotOptimize(image.Pixels().data());
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}

void OursGetColor(benchmark::State& state, bool radial, std::uint8_t wrap) {
  CFiller f;
  AddRamp(f, radial, wrap);
  CImage32 image(kPageWidth, kPageHeight);
  image.Fill(0);
  for (auto _ : state) {
    for (int y = 0; y < kPageHeight; ++y) {
      std::uint32_t* row = image.GetPtr(0, y);
      for (int x = 0; x < kPageWidth; ++x) row[x] = f.GetColor(x, y);
    }
    benchmark::DoNotOptimize(image.Pixels().data());
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}

void BM_FillerLinearClamp(benchmark::State& s) { OursFillImage(s, false, kGradationClamp); }
void BM_FillerLinearRepeat(benchmark::State& s) { OursFillImage(s, false, kGradationRepeat); }
void BM_FillerLinearMirror(benchmark::State& s) { OursFillImage(s, false, kGradationMirror); }
void BM_FillerRadialClamp(benchmark::State& s) { OursFillImage(s, true, kGradationClamp); }
void BM_FillerRadialRepeat(benchmark::State& s) { OursFillImage(s, true, kGradationRepeat); }
void BM_FillerRadialMirror(benchmark::State& s) { OursFillImage(s, true, kGradationMirror); }
void BM_FillerGetColorLinearClamp(benchmark::State& s) { OursGetColor(s, false, kGradationClamp); }
void BM_FillerGetColorRadialClamp(benchmark::State& s) { OursGetColor(s, true, kGradationClamp); }

BENCHMARK(BM_FillerLinearClamp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillerLinearRepeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillerLinearMirror)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillerRadialClamp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillerRadialRepeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillerRadialMirror)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillerGetColorLinearClamp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillerGetColorRadialClamp)->Unit(benchmark::kMillisecond);

#ifdef KW_BENCH_CAIRO
void CairoFill(benchmark::State& state, bool radial, cairo_extend_t extend) {
  kw_bench::TCairoRamp ramp{.width = kPageWidth, .height = kPageHeight, .radial = radial,
                            .x0 = kLinearX0, .y0 = kLinearY0, .x1 = kLinearX1, .y1 = kLinearY1,
                            .cx = kCentreX, .cy = kCentreY, .radius = kRadius, .extend = extend};
  kw_bench::CairoGradationPage(state, ramp);
}

void BM_CairoLinearClamp(benchmark::State& s) { CairoFill(s, false, CAIRO_EXTEND_PAD); }
void BM_CairoLinearRepeat(benchmark::State& s) { CairoFill(s, false, CAIRO_EXTEND_REPEAT); }
void BM_CairoLinearMirror(benchmark::State& s) { CairoFill(s, false, CAIRO_EXTEND_REFLECT); }
void BM_CairoRadialClamp(benchmark::State& s) { CairoFill(s, true, CAIRO_EXTEND_PAD); }
void BM_CairoRadialRepeat(benchmark::State& s) { CairoFill(s, true, CAIRO_EXTEND_REPEAT); }
void BM_CairoRadialMirror(benchmark::State& s) { CairoFill(s, true, CAIRO_EXTEND_REFLECT); }

BENCHMARK(BM_CairoLinearClamp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoLinearRepeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoLinearMirror)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoRadialClamp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoRadialRepeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoRadialMirror)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
