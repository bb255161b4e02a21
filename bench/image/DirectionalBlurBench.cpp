// The motion and radial blurs.
//
// MotionBlur32 / MotionBlur8 on an A4 page at 600 dpi (4961 x 7016, fully
// allocated, random opaque colours or random grey), the whole page, no
// selection, at 0.5 radians and strengths 4, 32 and 128 (the dialog's
// opening value, a middle one, its largest): a copy of the page, then per
// tile the source's lanes over the tile's reach and, per row, one weighted
// vector sum per distinct sample offset (about 2 strength of them). The
// BySamples rows run the sample-by-sample form the quick one is checked
// against (every sample's position, bounds and tile test, 4 strength + 1 of
// them) on a 512 x 512 page, its cost per pixel for comparison; at 128 on
// the A4 page it would take some minutes. RadialBlur32 on a 1024 x 1024 page
// at the dialog's 25, centred: sample by sample, each pixel its own step.
//
// OpenCV: cv::filter2D (4.6, one thread, its own dispatch; its large
// kernels go through the DFT) on a contiguous CV_8UC4 copy of the same page
// into a destination allocated once, with the same taps as the motion blur
// (each offset's weight over their sum) as a 2-D kernel anchored at the
// pixel: the same averaging along the direction, without weighing colour by
// alpha or skipping absent tiles. Items per second are pixels per second.
#include "bench/image/FilterPages.h"
#include "image/DirectionalBlur.h"
#include "image/internal/DirectionalSamples.h"

#include <benchmark/benchmark.h>

#ifdef KW_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <map>
#include <utility>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr double kStrengths[] = {4.0, 32.0, 128.0};
constexpr double kAngle = 0.5;

TFilterArea AreaOf(int w, int h) {
  TFilterArea area;
  area.area = NRECT(0, 0, w, h);
  return area;
}

CImageTile32& Page32() {
  static CImageTile32 page;
  static const bool built = (OpaquePage32(page, 71u), true);
  (void)built;
  return page;
}

CImageTile8& Page8() {
  static CImageTile8 page;
  static const bool built = (GreyPage8(page, 72u), true);
  (void)built;
  return page;
}

void BM_MotionBlur32(benchmark::State& state) {
  const double s = kStrengths[state.range(0)];
  CImageTile32& page = Page32();
  const TFilterArea area = AreaOf(kPageW, kPageH);
  for (auto _ : state) {
    MotionBlur32(area, page, s, kAngle);
    benchmark::ClobberMemory();
  }
  state.SetLabel("strength " + std::to_string(static_cast<int>(s)));
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void BM_MotionBlur8(benchmark::State& state) {
  const double s = kStrengths[state.range(0)];
  CImageTile8& page = Page8();
  const TFilterArea area = AreaOf(kPageW, kPageH);
  for (auto _ : state) {
    MotionBlur8(area, page, s, kAngle);
    benchmark::ClobberMemory();
  }
  state.SetLabel("strength " + std::to_string(static_cast<int>(s)));
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void BM_MotionBlurBySamples32(benchmark::State& state) {
  const double s = kStrengths[state.range(0)];
  static CImageTile32 src, dst;
  static const bool built = [] {
    std::mt19937 rng(73u);
    FillAllTiles(src, 512, 512, [&] { return static_cast<std::uint32_t>(rng()) | 0xFF000000u; });
    return dst.Assign(src);
  }();
  (void)built;
  const TFilterArea area = AreaOf(512, 512);
  for (auto _ : state) {
    internal::MotionBlurBySamples32(area, src, dst, s, kAngle);
    benchmark::ClobberMemory();
  }
  state.SetLabel("strength " + std::to_string(static_cast<int>(s)));
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}

void BM_RadialBlur32(benchmark::State& state) {
  static CImageTile32 page;
  static const bool built = [] {
    std::mt19937 rng(74u);
    FillAllTiles(page, 1024, 1024, [&] { return static_cast<std::uint32_t>(rng()) | 0xFF000000u; });
    return true;
  }();
  (void)built;
  const TFilterArea area = AreaOf(1024, 1024);
  for (auto _ : state) {
    RadialBlur32(area, page, 25.0, 512, 512);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}

BENCHMARK(BM_MotionBlur32)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionBlur8)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionBlurBySamples32)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadialBlur32)->Unit(benchmark::kMillisecond);

#ifdef KW_BENCH_OPENCV
// The motion blur's taps as a 2-D kernel anchored at the pixel.
std::pair<cv::Mat, cv::Point> MotionTaps(double strength) {
  const auto dx = static_cast<std::int64_t>(std::trunc(std::cos(kAngle) * 32768.0));
  const auto dy = static_cast<std::int64_t>(std::trunc(std::sin(kAngle) * 32768.0));
  const auto n = static_cast<std::int64_t>(2.0 * strength);
  std::map<std::pair<int, int>, int> weights;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (std::int64_t k = -n; k <= n; ++k) {
    const int x = static_cast<int>((dx * k) >> 16), y = static_cast<int>((dy * k) >> 16);
    ++weights[{x, y}];
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  cv::Mat kernel = cv::Mat::zeros(maxY - minY + 1, maxX - minX + 1, CV_32F);
  for (const auto& [at, w] : weights) kernel.at<float>(at.second - minY, at.first - minX) = float(w) / float(2 * n + 1);
  return {kernel, cv::Point(-minX, -minY)};
}

void BM_OpenCvMotionFilter2D32(benchmark::State& state) {
  const COpenCvOneThread one;
  const double s = kStrengths[state.range(0)];
  const cv::Mat src = FlatCopy(Page32(), CV_8UC4);
  cv::Mat dst(src.size(), CV_8UC4);
  const auto [kernel, anchor] = MotionTaps(s);
  for (auto _ : state) {
    cv::filter2D(src, dst, -1, kernel, anchor);
    benchmark::ClobberMemory();
  }
  state.SetLabel("strength " + std::to_string(static_cast<int>(s)));
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}
BENCHMARK(BM_OpenCvMotionFilter2D32)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
