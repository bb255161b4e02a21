// The Gaussian blur of an A4 page at 600 dpi and of a 2048 x 2048 square,
// ours beside OpenCV.
//
// Ours: GaussianBlur32 / GaussianBlur8 in place (source and destination the
// same tiled image, as every caller passes them) on a fully allocated
// 4961 x 7016 page of opaque random colours (32-bit) or random amounts
// (8-bit), the area the whole page, at sigma 0.6, 5 and 20.2 (half-widths
// 1, 15 and 60: the dialog's default, a middle and its widest), the 8-bit
// page at 2 and 8 as well; the Square rows blur a fully allocated 2048 x
// 2048 image of opaque random colours at sigma 2, 8 and 24. Each call
// allocates the ring of lanes of one tile column and the kept originals of
// the columns left of the next strip (2 x height x half-width pixels, 3.4 MB
// on the page at 20.2; nothing of the page's size), and runs the AVX2 lane
// kernels where the processor has them. The Masked row runs the same with a
// selection of random values over the whole page at (0, 0): every
// neighbour then weighs by its own mask value (the masked lane kernels,
// which also sum the weights), and each result is mixed with its input.
// The blur weighs colour by alpha, so each result is four sums and four
// divisions; its 32-bit lanes lie in channel planes, eight pixels a
// register.
//
// OpenCV (4.6, Debian's build) in the same process on one thread, with the
// wider instructions it dispatches to on this processor (as ours), on a
// contiguous copy of the same pixels (CV_8UC4 or CV_8UC1) into a destination
// allocated once: cv::sepFilter2D with the same taps (the integer weights
// divided by their sum, as floats, in both directions), and cv::GaussianBlur
// with the same sigma and a (2 half + 1)^2 window (its 8-bit fixed-point
// path). Neither weighs by alpha: four plain convolutions of bytes, the
// border reflected. Items per second are pixels per second.
#include "bench/image/FilterPages.h"
#include "image/GaussianBlur.h"

#include <benchmark/benchmark.h>

#ifdef KW_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

using namespace tesk;
using namespace tesk::bench;

// Benchmark arguments are sigma in tenths.
double Sigma(const benchmark::State& state) { return static_cast<double>(state.range(0)) / 10.0; }
constexpr int kSquare = 2048;

struct TBlurPages {
  CImageTile32 page32, square32;
  CImageTile8 page8, mask;
};

TBlurPages& Pages() {
  static TBlurPages pages;
  static const bool built = [] {
    OpaquePage32(pages.page32, 2025u);
    std::mt19937 rng(2028u);
    FillAllTiles(pages.square32, kSquare, kSquare, [&] { return static_cast<std::uint32_t>(rng()) | 0xFF000000u; });
    GreyPage8(pages.page8, 2026u);
    GreyPage8(pages.mask, 2027u);
    return true;
  }();
  (void)built;
  return pages;
}

TFilterArea WholePage(const CImageTile8* mask = nullptr) {
  TFilterArea area;
  area.area = NRECT(0, 0, kPageW, kPageH);
  area.mask = mask;
  return area;
}

void Blur32(benchmark::State& state, CImageTile32& page) {
  const double sigma = Sigma(state);
  TFilterArea area;
  area.area = NRECT(0, 0, page.GetWidth(), page.GetHeight());
  for (auto _ : state) {
    GaussianBlur32(&area, &page, &page, sigma);
    benchmark::ClobberMemory();
  }
  state.SetLabel("sigma " + std::to_string(sigma).substr(0, 4));
  state.SetItemsProcessed(state.iterations() * page.GetWidth() * page.GetHeight());
}
void BM_GaussianBlur32(benchmark::State& s) { Blur32(s, Pages().page32); }
void BM_GaussianBlur32Square(benchmark::State& s) { Blur32(s, Pages().square32); }

void BM_GaussianBlur8(benchmark::State& state) {
  const double sigma = Sigma(state);
  CImageTile8& page = Pages().page8;
  const TFilterArea area = WholePage();
  for (auto _ : state) {
    GaussianBlur8(&area, &page, &page, sigma);
    benchmark::ClobberMemory();
  }
  state.SetLabel("sigma " + std::to_string(sigma).substr(0, 4));
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void BM_GaussianBlur32Masked(benchmark::State& state) {
  const double sigma = Sigma(state);
  CImageTile32& page = Pages().page32;
  const TFilterArea area = WholePage(&Pages().mask);
  for (auto _ : state) {
    GaussianBlur32(&area, &page, &page, sigma);
    benchmark::ClobberMemory();
  }
  state.SetLabel("sigma " + std::to_string(sigma).substr(0, 4));
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

BENCHMARK(BM_GaussianBlur32)->Arg(6)->Arg(50)->Arg(202)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlur32Square)->Arg(20)->Arg(80)->Arg(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlur8)->Arg(6)->Arg(20)->Arg(50)->Arg(80)->Arg(202)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlur32Masked)->Arg(6)->Arg(50)->Unit(benchmark::kMillisecond);

#ifdef KW_BENCH_OPENCV
// The Part's taps for sigma, divided by their sum.
cv::Mat Taps(double sigma) {
  std::vector<double> w;
  for (int i = 0; i <= static_cast<int>(sigma * 3.0); ++i) w.push_back(std::trunc(64.0 * std::exp(-(i * i) / (2.0 * sigma * sigma))));
  const int half = static_cast<int>(w.size()) - 1;
  double sum = 0.0;
  for (int k = -half; k <= half; ++k) sum += w[static_cast<std::size_t>(std::abs(k))];
  cv::Mat taps(2 * half + 1, 1, CV_32F);
  for (int k = -half; k <= half; ++k) taps.at<float>(k + half) = static_cast<float>(w[static_cast<std::size_t>(std::abs(k))] / sum);
  return taps;
}

template <class TTiled>
void OpenCvBlur(benchmark::State& state, const TTiled& page, int type, bool separable) {
  const COpenCvOneThread one;
  const double sigma = Sigma(state);
  static std::map<const TTiled*, cv::Mat> copies;  // one flat copy of each page
  cv::Mat& src = copies[&page];
  if (src.empty()) src = FlatCopy(page, type);
  cv::Mat dst(src.size(), type);
  const cv::Mat taps = Taps(sigma);
  const int window = taps.rows;
  for (auto _ : state) {
    if (separable) {
      cv::sepFilter2D(src, dst, -1, taps, taps);
    } else {
      cv::GaussianBlur(src, dst, cv::Size(window, window), sigma, sigma);
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel("sigma " + std::to_string(sigma).substr(0, 4));
  state.SetItemsProcessed(state.iterations() * page.GetWidth() * page.GetHeight());
}

void BM_OpenCvSepFilter32(benchmark::State& s) { OpenCvBlur(s, Pages().page32, CV_8UC4, true); }
void BM_OpenCvSepFilter32Square(benchmark::State& s) { OpenCvBlur(s, Pages().square32, CV_8UC4, true); }
void BM_OpenCvSepFilter8(benchmark::State& s) { OpenCvBlur(s, Pages().page8, CV_8UC1, true); }
void BM_OpenCvGaussianBlur32(benchmark::State& s) { OpenCvBlur(s, Pages().page32, CV_8UC4, false); }
void BM_OpenCvGaussianBlur8(benchmark::State& s) { OpenCvBlur(s, Pages().page8, CV_8UC1, false); }
BENCHMARK(BM_OpenCvSepFilter32)->Arg(6)->Arg(50)->Arg(202)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvSepFilter32Square)->Arg(20)->Arg(80)->Arg(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvSepFilter8)->Arg(6)->Arg(20)->Arg(50)->Arg(80)->Arg(202)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvGaussianBlur32)->Arg(6)->Arg(50)->Arg(202)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvGaussianBlur8)->Arg(6)->Arg(20)->Arg(50)->Arg(80)->Arg(202)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
