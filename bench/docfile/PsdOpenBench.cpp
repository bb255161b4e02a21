// Opening a layered PSD of 30 layers on an A4 600 dpi page (4960 x 7016):
// each layer holds twelve half-transparent 256-pixel squares of smooth
// colour within its own 1280-pixel box, the rest of the page empty; the
// file is written once by our writer (PackBits). Ours: ReadPsdLayered into
// a fresh document (records, channel rows into tiles, empty tiles released,
// depths reduced, derived data refreshed). Beside it, when Magick++ is
// installed, ImageMagick reads the same file in this process on one thread,
// as ours runs: every layer into an image of its rectangle, and the merged
// image too, which its reader always decodes and ours does not need; so a
// second pair compares the merged image alone (ours ReadPsdMerged into a
// plain image, ImageMagick the file's first image). Counters: the peak
// memory of one read above what the process held before it (a child
// process reads once, its freed heap memory given back and its high-water
// mark reset first).
#include "bench/BenchFolder.h"
#include "bench/engine/SparseDocument.h"
#include "docfile/PsdReader.h"
#include "docfile/PsdWriter.h"
#include "image/CImage32.h"
#include "imageio/PsdDecode.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <list>
#include <string>

#if KW_BENCH_MAGICK
#include <Magick++.h>
#endif

namespace {

using namespace tesk;
using namespace tesk::bench;

constexpr int kLayers = 30;
constexpr int kBox = 1280;
constexpr int kSquaresInBox = 12;

// The file, written once.
const std::string& LayeredFile() {
  static const std::string path = [] {
    CBenchSystem system;
    CMangaEngine engine(nullptr, &system);
    engine.Reset(kPageWidth, kPageHeight);
    for (int l = 0; l < kLayers; ++l) {
      int index = 0;
      CMangaLayer* layer = engine.AddLayer32(index);
      const int bx = (l * 397) % (kPageWidth - kBox);
      const int by = (l * 811) % (kPageHeight - kBox);
      for (int s = 0; s < kSquaresInBox; ++s) {
        const int sx = bx + (s % 4) * (kBox - kSquareSide) / 3;
        const int sy = by + (s / 4) * (kBox - kSquareSide) / 2;
        for (int y = sy; y < sy + kSquareSide; ++y) {
          for (int x = sx; x < sx + kSquareSide; ++x) {
            const auto r = static_cast<std::uint32_t>(x / 8 & 0xFF);
            const auto g = static_cast<std::uint32_t>(y / 8 & 0xFF);
            layer->pixels32.SetPixel(x, y, 0xC0000000u | r << 16 | g << 8 | static_cast<std::uint32_t>(l * 8));
          }
        }
      }
    }
    const std::string file = BenchFile("open.psd");
    if (!WritePsdFile(file, engine, {}, nullptr, nullptr, nullptr)) std::abort();
    return file;
  }();
  return path;
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::char_traits<char>::length(field), nullptr, 10);
  }
  return 0;
}

// The resident memory one call of work adds at its peak, in MB, measured in
// a child process so that neither side's freed memory serves the other.
double PeakMegabytes(const std::function<void()>& work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    malloc_trim(0);  // freed memory the heap keeps for reuse would hide what the read needs
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark
    const long before = StatusKilobytes("VmRSS:");
    work();
    const long grown = StatusKilobytes("VmHWM:") - before;
    if (write(pipeEnds[1], &grown, sizeof grown) != sizeof grown) _exit(1);
    _exit(0);
  }
  long grown = -1024;
  if (read(pipeEnds[0], &grown, sizeof grown) != sizeof grown) grown = -1024;
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  waitpid(child, nullptr, 0);
  return static_cast<double>(grown) / 1024.0;
}

void OpenLayered() {
  CBenchSystem system;
  CMangaEngine engine(nullptr, &system);
  if (!ReadPsdLayered(LayeredFile(), engine, true, false, nullptr) || engine.GetLayerCount() != kLayers) std::abort();
}

void OpenMerged() {
  CImage32 image;
  if (!ReadPsdMerged(LayeredFile(), image) || image.GetWidth() != kPageWidth) std::abort();
}

void BM_PsdOpenLayered(benchmark::State& state) {
  for (auto _ : state) OpenLayered();
  state.counters["peak_MB"] = PeakMegabytes(OpenLayered);
  state.counters["layers"] = kLayers;
  state.SetLabel("ours: records, rows into tiles, empty tiles released, depths reduced");
}
BENCHMARK(BM_PsdOpenLayered)->Unit(benchmark::kMillisecond);

void BM_PsdOpenMerged(benchmark::State& state) {
  for (auto _ : state) OpenMerged();
  state.counters["peak_MB"] = PeakMegabytes(OpenMerged);
  state.SetLabel("ours: the merged image into a plain image");
}
BENCHMARK(BM_PsdOpenMerged)->Unit(benchmark::kMillisecond);

#if KW_BENCH_MAGICK

void MagickOnce() {
  static const bool ready = [] {
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1);
    return true;
  }();
  static_cast<void>(ready);
}

void MagickLayered() {
  std::list<Magick::Image> images;
  Magick::readImages(&images, LayeredFile());
  if (images.size() != kLayers + 1) std::abort();  // the merged image first, then the layers
}

void MagickMerged() {
  Magick::Image image;
  image.read(LayeredFile() + "[0]");
  if (image.columns() != static_cast<std::size_t>(kPageWidth)) std::abort();
}

void BM_MagickPsdOpenLayered(benchmark::State& state) {
  MagickOnce();
  for (auto _ : state) MagickLayered();
  state.counters["peak_MB"] = PeakMegabytes(MagickLayered);
  state.counters["layers"] = kLayers;
  state.SetLabel("ImageMagick: every layer and the merged image, one thread");
}
BENCHMARK(BM_MagickPsdOpenLayered)->Unit(benchmark::kMillisecond);

void BM_MagickPsdOpenMerged(benchmark::State& state) {
  MagickOnce();
  for (auto _ : state) MagickMerged();
  state.counters["peak_MB"] = PeakMegabytes(MagickMerged);
  state.SetLabel("ImageMagick: the file's first image, one thread");
}
BENCHMARK(BM_MagickPsdOpenMerged)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
