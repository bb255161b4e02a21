// The colour adjustment kernels on an A4 page at 600 dpi, ours beside OpenCV.
//
// Measured on 16 cores (medians of 5 interleaved runs, one thread, load
// average 6.5 to 7 from other work on the machine), ms per page, no mask /
// aligned mask / offset mask:
//   levels 32-bit   54 / 147 / 162    cv::LUT 32-bit 126   (ours 2.3x)
//   levels 8-bit    14.5 / 56 / 68    cv::LUT 8-bit  17.4  (ours 1.2x)
//   homogenise 8    13.5 / 67 / 66
//   HSV 32-bit      985 / 1059 / 1077 cv::cvtColor round trip 307
//   balance 32-bit  772 / 811 / 910
//   grey 32-bit     99 / 219 / 180
//
// Ours: each kernel through its public entry on a fully allocated
// 4961 x 7016 layer (2145 tiles of 128 x 128) of random pixels, 32-bit
// (alpha 1 .. 255) and 8-bit (1 .. 255), in place, the area the whole layer:
// levels (FilterLevel32/8: three tables built per call, then ApplyLut32/8),
// hue/saturation/value (30 degrees, 1.2, 0.9), colour balance (three pushes,
// normal blend), greyscale by luminance, and ink homogenising (8-bit). Each
// with no mask (arg 0), with a mask at offset (0, 0) read tile by tile
// (arg 1), and with the same mask at offset (37, -5), gathered row by row at
// the offset (arg 2). The mask is random bytes in every tile, so every mask
// row takes the mixed path (the worst case: no row is all 0 or all 255).
// The kernels whose cost depends on the pixels (HSV, balance, grey) get the
// original pixels back before each run, outside the timing; the table
// kernels cost the same on any pixels and run on their own results.
//
// OpenCV (4.6, Debian's build) in the same process, single-threaded
// (cv::setNumThreads(1)) and at its baseline instructions
// (cv::setUseOptimized(false)), on one contiguous copy of the same pixels in
// a cv::Mat (CV_8UC4 bytes B, G, R, A, or CV_8UC1), in place:
// - cv::LUT with the same tables (a CV_8UC4 table whose alpha column is the
//   identity, so alpha is kept as ours keeps it; the 8-bit side one
//   CV_8UC1 table). OpenCV walks one flat buffer; we walk the tile grid and
//   look up B, G, R of each word, leaving alpha alone;
// - cv::cvtColor BGRA to HSV (3 channels) and back to BGRA into buffers
//   allocated once, beside our HSV kernel. A different model: OpenCV's
//   8-bit HSV is hue in 2-degree steps 0 .. 179 computed with division
//   tables one way and floats the other way, no shift or factors applied,
//   and the alpha of the result is 255; ours is integer tenths of a degree
//   and thousandths both ways, with the shift and factors, alpha kept.
//   It is the nearest library peer, compared for speed only.
// Items per second are pixels per second.
#include "bench/image/FilterPages.h"
#include "image/CImageTile.h"
#include "image/ColorAdjust.h"

#include <benchmark/benchmark.h>

#ifdef KW_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kOffX = 37, kOffY = -5;

// Copies every tile's pixels of from into the same tile of to (both fully allocated).
template <class TTiled>
void RestoreTiles(const TTiled& from, TTiled& to) {
  for (int ty = 0; ty < from.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < from.GetTilesAcross(); ++tx) {
      const auto src = from.GetTile(tx, ty)->Pixels();
      std::copy(src.begin(), src.end(), to.GetTile(tx, ty)->Pixels().begin());
    }
  }
}

struct TPages {
  CImageTile32 original32, work32;
  CImageTile8 original8, work8;
  CImageTile8 mask;         // for offset (0, 0)
  CImageTile8 shiftedMask;  // the same values for offset (37, -5)
};

void BuildPages(TPages& p) {
  std::mt19937 rng(2025u);
  FillAllTiles(p.original32, kPageW, kPageH, [&] { return static_cast<std::uint32_t>(rng()) | 0x01000000u; });
  FillAllTiles(p.original8, kPageW, kPageH, [&] { return static_cast<std::uint8_t>(1 + rng() % 255); });
  FillAllTiles(p.mask, kPageW, kPageH, [&] { return static_cast<std::uint8_t>(rng()); });
  p.shiftedMask.Resize(kPageW + kOffX, kPageH);
  for (int y = -kOffY; y < kPageH; ++y) {
    for (int x = 0; x < kPageW; ++x) p.shiftedMask.SetPixel(x + kOffX, y + kOffY, p.mask.GetPixel(x, y));
  }
  p.work32.Assign(p.original32);
  p.work8.Assign(p.original8);
}

// Built on first use, so that a run of other benchmarks does not pay for it.
TPages& Pages() {
  static TPages pages;
  static const bool built = (BuildPages(pages), true);
  (void)built;
  return pages;
}

TFilterArea AreaFor(int path) {
  TPages& p = Pages();
  TFilterArea area;
  area.area = NRECT(0, 0, kPageW, kPageH);
  if (path == 1) area.mask = &p.mask;
  if (path == 2) {
    area.mask = &p.shiftedMask;
    area.offsetX = kOffX;
    area.offsetY = kOffY;
  }
  return area;
}

const TLevelParam kLevels{20, 128, 230, 10, 245, 1.6};

template <class TTiled>
void RunKernel(benchmark::State& state, TTiled& work, const TTiled* original,
               const std::function<void(const TFilterArea&, TTiled&)>& run) {
  const TFilterArea area = AreaFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (original != nullptr) {
      state.PauseTiming();
      RestoreTiles(*original, work);
      state.ResumeTiming();
    }
    run(area, work);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void BM_ColorLevel32(benchmark::State& state) {
  RunKernel<CImageTile32>(state, Pages().work32, nullptr,
                          [](const TFilterArea& a, CImageTile32& i) { FilterLevel32(a, i, kLevels, kLevels, kLevels); });
}
void BM_ColorLevel8(benchmark::State& state) {
  RunKernel<CImageTile8>(state, Pages().work8, nullptr,
                         [](const TFilterArea& a, CImageTile8& i) { FilterLevel8(a, i, kLevels); });
}
void BM_ColorHSV32(benchmark::State& state) {
  RunKernel<CImageTile32>(state, Pages().work32, &Pages().original32,
                          [](const TFilterArea& a, CImageTile32& i) { FilterHSV32(a, i, 30.0, 1.2, 0.9); });
}
void BM_ColorBalance32(benchmark::State& state) {
  RunKernel<CImageTile32>(state, Pages().work32, &Pages().original32, [](const TFilterArea& a, CImageTile32& i) {
    FilterColorBalance32(a, i, TColorBalanceParam{120, 0, 0, 60, 200, 0, 0});
  });
}
void BM_ColorMonoLuminance32(benchmark::State& state) {
  RunKernel<CImageTile32>(state, Pages().work32, &Pages().original32,
                          [](const TFilterArea& a, CImageTile32& i) { FilterMonoLuminance32(a, i); });
}
void BM_ColorHomogenize8(benchmark::State& state) {
  RunKernel<CImageTile8>(state, Pages().work8, nullptr,
                         [](const TFilterArea& a, CImageTile8& i) { HomogenizeInk8(a, i, 180); });
}
BENCHMARK(BM_ColorLevel32)->ArgName("mask")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorLevel8)->ArgName("mask")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorHSV32)->ArgName("mask")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorBalance32)->ArgName("mask")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorMonoLuminance32)->ArgName("mask")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorHomogenize8)->ArgName("mask")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

#ifdef KW_BENCH_OPENCV
// cv::LUT in place, as our kernels change the layer in place.
void TimeOpenCvLut(benchmark::State& state, cv::Mat& flat, const cv::Mat& lut) {
  for (auto _ : state) {
    cv::LUT(flat, lut, flat);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}

void BM_OpenCvLut32(benchmark::State& state) {
  const COpenCvOneThread single(false);
  cv::Mat flat = FlatCopy(Pages().original32, CV_8UC4);
  std::uint8_t table[256];
  MakeLevelTable(table, kLevels);
  cv::Mat lut(1, 256, CV_8UC4);
  for (int i = 0; i < 256; ++i) {
    lut.at<cv::Vec4b>(0, i) = cv::Vec4b(table[i], table[i], table[i], static_cast<std::uint8_t>(i));
  }
  TimeOpenCvLut(state, flat, lut);
}

void BM_OpenCvLut8(benchmark::State& state) {
  const COpenCvOneThread single(false);
  cv::Mat flat = FlatCopy(Pages().original8, CV_8UC1);
  cv::Mat lut(1, 256, CV_8UC1);
  MakeLevelTable(lut.ptr<std::uint8_t>(0), kLevels);
  TimeOpenCvLut(state, flat, lut);
}

void BM_OpenCvHsvRoundTrip(benchmark::State& state) {
  const COpenCvOneThread single(false);
  const cv::Mat original = FlatCopy(Pages().original32, CV_8UC4);
  cv::Mat flat = original.clone();
  cv::Mat hsv(kPageH, kPageW, CV_8UC3);
  for (auto _ : state) {
    state.PauseTiming();
    original.copyTo(flat);
    state.ResumeTiming();
    cv::cvtColor(flat, hsv, cv::COLOR_BGR2HSV);
    cv::cvtColor(hsv, flat, cv::COLOR_HSV2BGR, 4);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPagePixels);
}
BENCHMARK(BM_OpenCvLut32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvLut8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvHsvRoundTrip)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
