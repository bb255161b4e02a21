// Polygon fills as vector objects and shape commands run them: a 1000-vertex
// star by the non-zero rule, a 400-pixel ellipse and a zigzag stroke ring
// with anti-aliased ends and four sub-rows, into a plain 32-bit image and,
// through it, into a 32-bit tiled layer image.
#include "bench/geometry/PolyBenchPaths.h"
#include "geometry/PolygonFill.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tesk;

constexpr std::uint32_t kInk = 0xFF203040u;

TShapeFillInfo Options(bool smooth) {
  TShapeFillInfo info;
  info.antialias = smooth;
  info.subScanlines = smooth;
  return info;
}

void FillInto(benchmark::State& state, const CShape& shape, bool smooth) {
  CImage32 img(bench::kPolyCanvas, bench::kPolyCanvas);
  for (auto _ : state) {
    TShapeFillInfo info = Options(smooth);
    if (!FillPolygonNonZero32(img, shape, kInk, 255, info)) state.SkipWithError("fill refused");
    benchmark::DoNotOptimize(img.Pixels().data());
  }
}

// The layer path: a cleared plain image filled, then copied into tiles.
void FillIntoTiles(benchmark::State& state, const CShape& shape, bool smooth) {
  CImage32 img(bench::kPolyCanvas, bench::kPolyCanvas);
  CImageTile32 tiles;
  for (auto _ : state) {
    img.Fill(0);
    TShapeFillInfo info = Options(smooth);
    if (!FillPolygonNonZero32(img, shape, kInk, 255, info)) state.SkipWithError("fill refused");
    CopyImageToTiles32(tiles, img);
    benchmark::DoNotOptimize(tiles.GetTileCount());
  }
}

void BM_PolyStar1000(benchmark::State& state) { FillInto(state, bench::Star1000(), false); }
void BM_PolyStar1000AA(benchmark::State& state) { FillInto(state, bench::Star1000(), true); }
void BM_PolyEllipse400AA(benchmark::State& state) { FillInto(state, bench::Ellipse400(), true); }
void BM_PolyZigzagStrokeAA(benchmark::State& state) { FillInto(state, bench::ZigzagStroke(), true); }
void BM_PolyStar1000Tiled(benchmark::State& state) { FillIntoTiles(state, bench::Star1000(), false); }
void BM_PolyEllipse400AATiled(benchmark::State& state) { FillIntoTiles(state, bench::Ellipse400(), true); }

BENCHMARK(BM_PolyStar1000);
BENCHMARK(BM_PolyStar1000AA);
BENCHMARK(BM_PolyEllipse400AA);
BENCHMARK(BM_PolyZigzagStrokeAA);
BENCHMARK(BM_PolyStar1000Tiled);
BENCHMARK(BM_PolyEllipse400AATiled);

}  // namespace
