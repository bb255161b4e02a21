// The cloud generator and the mask dilation of the text edge.
//
// OctaveNoise32 / OctaveNoise8 fill the whole of an A4 page at 600 dpi
// (4961 x 7016, fully allocated, no selection) with cloud (six octaves of
// halving amplitude) or sand (eight alike): per pixel one bilinear sample
// of each octave's grid, the sum held to 0 .. 255 and a table lookup of the
// mixed colour. The grid rows are made from the random stream as the rows
// reach them. The peak_MB counter is the growth of the resident memory
// while one call runs (measured once, in a forked copy of the process, from
// its resident size at the fork to its high-water mark): for the page it is
// the generator's own buffers, the page being allocated before; the Wide
// rows run a 32760 x 128 strip, whose side of 32760 gives eight octaves up
// to a grid of 16384 x 16384 values (358 MB were the grids held whole).
//
// DilateMask against cv::dilate with a (2n + 1) square of ones (OpenCV 4.6,
// one thread, its own instruction dispatch) on the same 2000 x 500 grey
// text-like bitmap, each into a destination allocated once (ours in place
// on a copy made before the loop; the copy is restored each iteration
// outside the timing). Both compute the same maxima: ours by tripling
// (three-way maxima of windows three times as wide) in both passes,
// streaming the image once with AVX2 where the processor has it, OpenCV by
// its separable row and column filters (its dispatch picks AVX2 on this
// processor). Items per second are pixels per second.
#include "bench/image/FilterPages.h"
#include "image/CImage8.h"
#include "image/DilateMask.h"
#include "image/OctaveNoise.h"

#include <benchmark/benchmark.h>

#ifdef KW_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

namespace {

using namespace tesk;
using namespace tesk::bench;

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  const std::size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
  }
  std::fclose(f);
  return kb;
}

// The resident memory work adds at its peak, in MB, from a forked copy.
double PeakGrowthMb(const std::function<void()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return -1.0;
  const pid_t child = fork();
  if (child == 0) {
    const long start = StatusKb("VmRSS");
    work();
    const long growth = StatusKb("VmHWM") - start;
    (void)!write(fds[1], &growth, sizeof growth);
    _exit(0);
  }
  long growth = -1;
  if (child > 0) {
    (void)!read(fds[0], &growth, sizeof growth);
    waitpid(child, nullptr, 0);
  }
  close(fds[0]);
  close(fds[1]);
  return growth / 1024.0;
}

CImageTile32& Page32() {
  static CImageTile32 page;
  static const bool built = (OpaquePage32(page, 41u), true);
  (void)built;
  return page;
}

CImageTile8& Page8() {
  static CImageTile8 page;
  static const bool built = (GreyPage8(page, 42u), true);
  (void)built;
  return page;
}

TFilterArea AreaOf(int w, int h) {
  TFilterArea area;
  area.area = NRECT(0, 0, w, h);
  return area;
}

template <class TTiles, class TPixel>
void Noise(benchmark::State& state, TTiles& image, TPixel a, TPixel b, TOctaveAmplitudes amplitudes) {
  const TFilterArea area = AreaOf(image.GetWidth(), image.GetHeight());
  const auto run = [&] {
    if constexpr (TTiles::kIs32) {
      OctaveNoise32(area, image, a, b, amplitudes, 7u);
    } else {
      OctaveNoise8(area, image, a, b, amplitudes, 7u);
    }
  };
  state.counters["peak_MB"] = PeakGrowthMb(run);
  for (auto _ : state) {
    run();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * image.GetWidth() * std::int64_t{image.GetHeight()});
}

void BM_OctaveNoise32Cloud(benchmark::State& s) { Noise(s, Page32(), 0xFF000000u, 0xFFFFFFFFu, TOctaveAmplitudes::Halving); }
void BM_OctaveNoise32Sand(benchmark::State& s) { Noise(s, Page32(), 0xFF000000u, 0xFFFFFFFFu, TOctaveAmplitudes::Flat); }
void BM_OctaveNoise8Cloud(benchmark::State& s) { Noise(s, Page8(), std::uint8_t{255}, std::uint8_t{0}, TOctaveAmplitudes::Halving); }
void BM_OctaveNoise8SandWide(benchmark::State& s) {
  static CImageTile8 strip;
  static const bool built = (FillAllTiles(strip, 32760, 128, [] { return std::uint8_t{0}; }), true);
  (void)built;
  Noise(s, strip, std::uint8_t{255}, std::uint8_t{0}, TOctaveAmplitudes::Flat);
}
BENCHMARK(BM_OctaveNoise32Cloud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctaveNoise32Sand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctaveNoise8Cloud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctaveNoise8SandWide)->Unit(benchmark::kMillisecond);

constexpr int kReach[] = {1, 4, 16};
constexpr int kTextW = 2000, kTextH = 500;

// Rows of glyph-like strokes: bars of 255 with grey edges, gaps between.
const CImage8& TextBitmap() {
  static const CImage8 text = [] {
    CImage8 image(kTextW, kTextH);
    std::mt19937 rng(43u);
    for (int line = 0; line < kTextH / 50; ++line) {
      for (int x = 10; x < kTextW - 40; x += 30 + static_cast<int>(rng() % 10)) {
        const int top = line * 50 + 8, w = 3 + static_cast<int>(rng() % 20), h = 10 + static_cast<int>(rng() % 28);
        for (int y = top; y < top + h; ++y) {
          for (int dx = 0; dx < w; ++dx) image.SetPixel(x + dx, y, dx == 0 || dx == w - 1 ? 128 : 255);
        }
      }
    }
    return image;
  }();
  return text;
}

void BM_DilateMask(benchmark::State& state) {
  const int n = kReach[state.range(0)];
  CImage8 image(TextBitmap());
  for (auto _ : state) {
    state.PauseTiming();
    image = TextBitmap();
    state.ResumeTiming();
    DilateMask(image, n);
    benchmark::ClobberMemory();
  }
  state.SetLabel("n " + std::to_string(n));
  state.SetItemsProcessed(state.iterations() * kTextW * kTextH);
}
BENCHMARK(BM_DilateMask)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

#ifdef KW_BENCH_OPENCV
void BM_OpenCvDilateText(benchmark::State& state) {
  const COpenCvOneThread one;
  const int n = kReach[state.range(0)];
  const CImage8& text = TextBitmap();
  const cv::Mat src(kTextH, kTextW, CV_8UC1, const_cast<std::uint8_t*>(text.Pixels().data()));
  cv::Mat dst(src.size(), CV_8UC1);
  const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * n + 1, 2 * n + 1));
  for (auto _ : state) {
    cv::dilate(src, dst, square, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    benchmark::ClobberMemory();
  }
  state.SetLabel("n " + std::to_string(n));
  state.SetItemsProcessed(state.iterations() * kTextW * kTextH);
}
BENCHMARK(BM_OpenCvDilateText)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
