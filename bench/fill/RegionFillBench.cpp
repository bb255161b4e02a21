// Tolerance flood fill and mask growth and shrink, ours beside OpenCV.
//
// Flood fill: an A4 page at 600 dpi (4961 x 7016) as a document of one
// 32-bit layer, opaque white with hard black lines (panel borders and
// strokes of 1 to 4 pixels), so that one 4-connected region covers most of
// the page around many obstacles. Ours: FloodFillComposite from a point of
// that region, tolerance 16 (the byte-difference sum below 48), into a
// CImageTile8 mask whose tiles are kept and set to 0 outside the timing
// before each fill (the first fill allocates them), as OpenCV's mask is
// allocated once and set to 0 outside the timing; the composite rows are computed
// once before the timing and read from the engine's cache, as OpenCV reads
// a ready image. Each fill allocates its seed list and a table of the
// 128 x 128 blocks with a record (4 KB) for each block it reaches, where it
// keeps the fillable bits worked out and the pixels set, and reads each
// mask tile it reaches once to learn that it is clear; OpenCV allocates
// its stack of segments in each call. OpenCV: cv::floodFill on the same pixels as an 8-bit BGR
// image, 4-connected, FLOODFILL_MASK_ONLY | FLOODFILL_FIXED_RANGE with a
// difference of 15 per channel (on black and white both select the same
// pixels; the counters show the filled count of each side), into a
// (W + 2) x (H + 2) mask set to 0 before each fill, one thread, with its
// own instruction dispatch (the fill has no wider loops of ours to match).
//
// Growth and shrink: a 7000 x 10000 mask about half full (overlapping discs
// of 255 spread over the page), grown or shrunk by n = 1, 8, 32 over the
// (2n + 1)^2 square, outside counting 0. Ours in place: GrowMask8 /
// ShrinkMask8 on a copy of the mask made outside the timing (the call makes
// its result tiles anew); ours Into: from the mask into a target that holds
// the result's tiles from a call before the timing. OpenCV: cv::dilate /
// cv::erode with a (2n + 1)^2 rectangle, constant border 0, from the mask
// into a destination of the same size allocated once (the peer of Into) and,
// in the FreshDst rows, made anew in every iteration (the peer of in place).
// The set-up checks that both give the same pixels.
//
// Growth and shrink run at the SSE2 level on both sides: OpenCV with
// cv::setUseOptimized(false), which keeps its baseline 128-bit loops and
// turns off the dispatch to wider instructions.
#include "bench/engine/SparseDocument.h"
#include "bench/image/FilterPages.h"
#include "core/CpuFeatures.h"
#include "engine/CMangaEngine.h"
#include "fill/FloodFill.h"
#include "fill/MaskMorphology.h"
#include "image/CImageTile.h"

#include <benchmark/benchmark.h>

#ifdef KW_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

namespace {

using namespace tesk;

constexpr int kPageW = 4961;
constexpr int kPageH = 7016;
constexpr int kSeedX = 1201, kSeedY = 1203;  // white, inside the first panel
constexpr int kMaskW = 7000;
constexpr int kMaskH = 10000;

void Line(CImageTile32& img, int x0, int y0, int x1, int y1, int thick) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = x0 + (x1 - x0) * i / std::max(steps, 1);
    const int y = y0 + (y1 - y0) * i / std::max(steps, 1);
    for (int dy = 0; dy < thick; ++dy) {
      for (int dx = 0; dx < thick; ++dx) img.SetPixel(x + dx, y + dy, 0xFF000000u);
    }
  }
}

struct TPage {
  bench::CBenchSystem system;
  std::unique_ptr<CMangaEngine> engine;
};

TPage& Page() {
  static TPage page = [] {
    TPage p;
    p.engine = std::make_unique<CMangaEngine>(nullptr, &p.system);
    p.engine->Reset(kPageW, kPageH);
    int index = 0;
    CMangaLayer* layer = p.engine->AddLayerWithFlag(index);
    layer->owner = p.engine.get();
    layer->kind = kLayerKind32;
    layer->pixels32.Resize(kPageW, kPageH);
    layer->pixels32.FillAll(0xFFFFFFFFu);
    CImageTile32& img = layer->pixels32;
    // Panel borders with gutters, then strokes; the gutters join the panels'
    // insides only where strokes leave gaps, so the region is ragged.
    for (int x : {300, 2400, 2500, 4650}) Line(img, x, 300, x, 6700, 4);
    for (int y : {300, 2300, 2400, 4600, 4700, 6700}) Line(img, 300, y, 4650, y, 4);
    std::mt19937 rng(2024u);
    for (int i = 0; i < 3000; ++i) {
      const int x = static_cast<int>(rng() % kPageW), y = static_cast<int>(rng() % kPageH);
      const int len = 20 + static_cast<int>(rng() % 400);
      const double a = (rng() % 360) * 3.14159265 / 180.0;
      Line(img, x, y, x + static_cast<int>(len * std::cos(a)), y + static_cast<int>(len * std::sin(a)),
           1 + static_cast<int>(rng() % 4));
    }
    for (int y = 0; y < kPageH; ++y) p.engine->GetCompositeRowCached(y, false);
    return p;
  }();
  return page;
}

void BM_FloodFillComposite(benchmark::State& state) {
  CMangaEngine& engine = *Page().engine;
  CImageTile8 mask;
  mask.Resize(kPageW, kPageH);
  for (auto _ : state) {
    state.PauseTiming();
    for (int ty = 0; ty < mask.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < mask.GetTilesAcross(); ++tx) {
        if (CImage8* tile = mask.GetTile(tx, ty)) std::memset(tile->GetPtr(0, 0), 0, 128 * 128);
      }
    }
    state.ResumeTiming();
    if (!FloodFillComposite(engine, mask, kSeedX, kSeedY, 255, 16, false, nullptr, nullptr)) {
      state.SkipWithError("fill failed");
    }
    benchmark::ClobberMemory();
  }
  std::int64_t filled = 0;
  for (int y = 0; y < kPageH; ++y) {
    for (int x = 0; x < kPageW; ++x) filled += mask.GetPixel(x, y) != 0;
  }
  state.counters["filled"] = static_cast<double>(filled);
  state.SetItemsProcessed(state.iterations() * filled);
}
BENCHMARK(BM_FloodFillComposite)->Unit(benchmark::kMillisecond);

// Discs of 255 until about half the mask is covered.
const CImageTile8& HalfMask() {
  static CImageTile8 mask;
  static bool made = false;
  if (!made) {
    made = true;
    mask.Resize(kMaskW, kMaskH);
    std::mt19937 rng(7u);
    std::int64_t covered = 0;
    const std::int64_t goal = std::int64_t{kMaskW} * kMaskH / 2;
    while (covered < goal) {
      const int cx = static_cast<int>(rng() % kMaskW), cy = static_cast<int>(rng() % kMaskH);
      const int r = 40 + static_cast<int>(rng() % 400);
      for (int y = std::max(0, cy - r); y < std::min(kMaskH, cy + r + 1); ++y) {
        for (int x = std::max(0, cx - r); x < std::min(kMaskW, cx + r + 1); ++x) {
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r || mask.GetPixel(x, y)) continue;
          mask.SetPixel(x, y, 255);
          ++covered;
        }
      }
    }
  }
  return mask;
}

void Morph(benchmark::State& state, bool grow) {
  const int n = static_cast<int>(state.range(0));
  const CImageTile8& source = HalfMask();
  CImageTile8 work;
  for (auto _ : state) {
    state.PauseTiming();
    work.Assign(source);
    state.ResumeTiming();
    if (!(grow ? GrowMask8(work, n, nullptr) : ShrinkMask8(work, n, nullptr))) state.SkipWithError("failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kMaskW} * kMaskH);
}
void BM_GrowMask8(benchmark::State& s) { Morph(s, true); }
void BM_ShrinkMask8(benchmark::State& s) { Morph(s, false); }
BENCHMARK(BM_GrowMask8)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShrinkMask8)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// Into a target that already holds the result's tiles (one call made before
// the timing), as OpenCV writes into its destination allocated once.
void MorphInto(benchmark::State& state, bool grow) {
  const int n = static_cast<int>(state.range(0));
  const CImageTile8& source = HalfMask();
  CImageTile8 target;
  auto run = [&] { return grow ? GrowMask8(source, target, n, nullptr) : ShrinkMask8(source, target, n, nullptr); };
  run();
  for (auto _ : state) {
    if (!run()) state.SkipWithError("failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kMaskW} * kMaskH);
}
void BM_GrowMask8Into(benchmark::State& s) { MorphInto(s, true); }
void BM_ShrinkMask8Into(benchmark::State& s) { MorphInto(s, false); }
BENCHMARK(BM_GrowMask8Into)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShrinkMask8Into)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

#ifdef KW_BENCH_OPENCV
void OpenCvBaseline() { cv::setUseOptimized(false); }

void BM_OpenCvFloodFill(benchmark::State& state) {
  const bench::COpenCvOneThread one;
  CMangaEngine& engine = *Page().engine;
  cv::Mat img(kPageH, kPageW, CV_8UC3);
  for (int y = 0; y < kPageH; ++y) {
    const std::uint32_t* row = engine.GetCompositeRowCached(y, false);
    std::uint8_t* out = img.ptr<std::uint8_t>(y);
    for (int x = 0; x < kPageW; ++x) {
      out[3 * x] = static_cast<std::uint8_t>(row[x]);
      out[3 * x + 1] = static_cast<std::uint8_t>(row[x] >> 8);
      out[3 * x + 2] = static_cast<std::uint8_t>(row[x] >> 16);
    }
  }
  cv::Mat mask(kPageH + 2, kPageW + 2, CV_8UC1);
  const int flags = 4 | cv::FLOODFILL_MASK_ONLY | cv::FLOODFILL_FIXED_RANGE | (255 << 8);
  int filled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mask.setTo(0);
    state.ResumeTiming();
    filled = cv::floodFill(img, mask, cv::Point(kSeedX, kSeedY), cv::Scalar(), nullptr, cv::Scalar::all(15),
                           cv::Scalar::all(15), flags);
    benchmark::ClobberMemory();
  }
  state.counters["filled"] = filled;
  state.SetItemsProcessed(state.iterations() * filled);
}
BENCHMARK(BM_OpenCvFloodFill)->Unit(benchmark::kMillisecond);

cv::Mat HalfMaskMat() {
  const CImageTile8& m = HalfMask();
  cv::Mat mat(kMaskH, kMaskW, CV_8UC1);
  for (int y = 0; y < kMaskH; ++y) {
    std::uint8_t* row = mat.ptr<std::uint8_t>(y);
    for (int x = 0; x < kMaskW; ++x) row[x] = m.GetPixel(x, y);
  }
  return mat;
}

// fresh: the destination made anew in every iteration, as ours makes its
// result; otherwise allocated once before the timing.
void OpenCvMorph(benchmark::State& state, bool grow, bool fresh = false) {
  OpenCvBaseline();
  const int n = static_cast<int>(state.range(0));
  static const cv::Mat src = HalfMaskMat();
  cv::Mat dst(kMaskH, kMaskW, CV_8UC1);
  const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * n + 1, 2 * n + 1));
  auto run = [&] {
    if (grow) cv::dilate(src, dst, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    else cv::erode(src, dst, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0));
  };
  // Same pixels as ours?
  run();
  CImageTile8 ours;
  ours.Assign(HalfMask());
  grow ? GrowMask8(ours, n, nullptr) : ShrinkMask8(ours, n, nullptr);
  for (int y = 0; y < kMaskH; y += 7) {
    const std::uint8_t* row = dst.ptr<std::uint8_t>(y);
    for (int x = 0; x < kMaskW; ++x) {
      if (row[x] != ours.GetPixel(x, y)) {
        state.SkipWithError("OpenCV and ours differ");
        return;
      }
    }
  }
  for (auto _ : state) {
    if (fresh) dst = cv::Mat();
    run();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kMaskW} * kMaskH);
}
void BM_OpenCvDilate(benchmark::State& s) { OpenCvMorph(s, true); }
void BM_OpenCvErode(benchmark::State& s) { OpenCvMorph(s, false); }
BENCHMARK(BM_OpenCvDilate)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvErode)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
void BM_OpenCvDilateFreshDst(benchmark::State& s) { OpenCvMorph(s, true, true); }
void BM_OpenCvErodeFreshDst(benchmark::State& s) { OpenCvMorph(s, false, true); }
BENCHMARK(BM_OpenCvDilateFreshDst)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvErodeFreshDst)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
