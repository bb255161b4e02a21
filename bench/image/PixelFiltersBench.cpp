// The per-pixel filters of the ピクセル処理 menu on an A4 page at 600 dpi,
// beside the levels kernel as the yardstick of a kernel that touches each
// pixel once.
//
// Mosaic32 / Mosaic8: from a fixed copy of the page into the page (the
// dialog's kernel makes that copy first; here it is made once, outside the
// loop), the area the whole page, without a selection, cells of 2, 16 and
// 255 pixels a side. Each pixel is read once (into the column sums, a tile's
// rows of a cell row at once) and written once; the cell means divide in the
// lanes, in 64 bits only for cells whose sums pass them (255).
//
// Noise32 / Noise8: in place on the page, the whole page, no selection,
// strength 64, 32 bits in each colour mode (three draws a pixel, or one).
// Every pixel draws from one sequential random stream (eight states a step
// apart advanced together, AVX2 where the processor has it); the offsets
// take the remainder by a 16-bit multiplication and are added to the bytes
// in 16-bit lanes. The page drifts from run to run, which
// changes no cost: every pixel is opaque and every value clamped alike.
//
// FilterLevel32 / FilterLevel8 (the levels kernel through the shared tile
// walk: a table built, then each pixel's bytes looked up and written back,
// in place) on the same page with the same area, no selection.
//
// Both sides run single-threaded on fully allocated 4961 x 7016 pages of
// random opaque colours or random grey amounts. Items per second are pixels
// per second.
#include "bench/image/FilterPages.h"
#include "image/ColorAdjust.h"
#include "image/Mosaic.h"
#include "image/Noise.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kCells[] = {2, 16, 255};

struct TPixelPages {
  CImageTile32 page32, source32;
  CImageTile8 page8, source8;
};

TPixelPages& Pages() {
  static TPixelPages pages;
  static const bool built = [] {
    OpaquePage32(pages.source32, 31u);
    GreyPage8(pages.source8, 32u);
    pages.page32.Assign(pages.source32);
    pages.page8.Assign(pages.source8);
    return true;
  }();
  (void)built;
  return pages;
}

TFilterArea WholePage() {
  TFilterArea area;
  area.area = NRECT(0, 0, kPageW, kPageH);
  return area;
}

void BM_Mosaic32(benchmark::State& state) {
  const int cell = kCells[state.range(0)];
  TPixelPages& pages = Pages();
  const TFilterArea area = WholePage();
  for (auto _ : state) {
    Mosaic32(area, pages.source32, pages.page32, cell, cell, 0);
    benchmark::ClobberMemory();
  }
  state.SetLabel("cells " + std::to_string(cell));
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void BM_Mosaic8(benchmark::State& state) {
  const int cell = kCells[state.range(0)];
  TPixelPages& pages = Pages();
  const TFilterArea area = WholePage();
  for (auto _ : state) {
    Mosaic8(area, pages.source8, pages.page8, cell, cell, 0);
    benchmark::ClobberMemory();
  }
  state.SetLabel("cells " + std::to_string(cell));
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void BM_Noise32(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  CImageTile32& page = Pages().page32;
  const TFilterArea area = WholePage();
  for (auto _ : state) {
    Noise32(area, page, 64.0, mode, 12345u);
    benchmark::ClobberMemory();
  }
  state.SetLabel(mode == 0 ? "RGB" : "grey");
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void BM_Noise8(benchmark::State& state) {
  CImageTile8& page = Pages().page8;
  const TFilterArea area = WholePage();
  for (auto _ : state) {
    Noise8(area, page, 64.0, 12345u);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

// Levels that change every value (input 10 .. 245, gamma 1.2), so that
// every pixel is rewritten.
TLevelParam Levels() {
  TLevelParam p;
  p.inLow = 10;
  p.inHigh = 245;
  p.gamma = 1.2;
  return p;
}

void BM_Level32(benchmark::State& state) {
  CImageTile32& page = Pages().page32;
  const TFilterArea area = WholePage();
  const TLevelParam p = Levels();
  for (auto _ : state) {
    FilterLevel32(area, page, p, p, p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void BM_Level8(benchmark::State& state) {
  CImageTile8& page = Pages().page8;
  const TFilterArea area = WholePage();
  const TLevelParam p = Levels();
  for (auto _ : state) {
    FilterLevel8(area, page, p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

BENCHMARK(BM_Mosaic32)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mosaic8)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Noise32)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Noise8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level8)->Unit(benchmark::kMillisecond);

}  // namespace
