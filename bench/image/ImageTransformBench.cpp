// Scaling and free rotation of a 4096 x 4096 32-bit image: area-average
// reduction to 50 % and bilinear rotation by 30 degrees, beside ImageMagick 6
// doing the same to the same pixels (when installed). Items are pixels of
// the 4096 x 4096 image (source pixels reduced, destination pixels rotated).
//
// ImageMagick is timed as a process: each iteration runs the operation on the
// raw RGBA file with output to null: and subtracts the time of a run that only
// loads the file, so the figure is the operation alone (process start and
// the raw read cancel out). Runs with its default threads and with one.
#include "image/CImage32.h"
#include "image/ImageRotate.h"
#include "image/ImageStretch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using namespace tesk;

constexpr int kSide = 4096;
constexpr double kThirtyDegrees = 30.0 * 3.14159265358979323846 / 180.0;
constexpr const char* kImageMagick = "/usr/bin/convert-im6.q16";

const CImage32& TestImage() {
  static const CImage32 image = [] {
    CImage32 img(kSide, kSide);
    std::mt19937 g(4096);
    for (auto& p : img.Pixels()) p = static_cast<std::uint32_t>(g()) | 0x80000000u;
    return img;
  }();
  return image;
}

void BM_AreaAverageHalf32(benchmark::State& state) {
  const CImage32& src = TestImage();
  CImage32 dst(kSide / 2, kSide / 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(dst.Stretch(src, kStretchAreaAverage, nullptr));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kSide} * kSide);
}
BENCHMARK(BM_AreaAverageHalf32)->Unit(benchmark::kMillisecond);

void BM_RotateBilinear30(benchmark::State& state) {
  const CImage32& src = TestImage();
  CImage32 dst(kSide, kSide);
  for (auto _ : state) {
    RotateScaleImage32(dst, src, kThirtyDegrees, 1.0, true, nullptr, kSide / 2, kSide / 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kSide} * kSide);
}
BENCHMARK(BM_RotateBilinear30)->Unit(benchmark::kMillisecond);

// A private folder made with mkdtemp, removed with its one file at exit.
struct TScratchFolder {
  std::string folder;
  std::string file;
  ~TScratchFolder() {
    if (!file.empty()) unlink(file.c_str());
    if (!folder.empty()) rmdir(folder.c_str());
  }
};

// The raw RGBA copy of the test image in that folder; empty on failure.
const std::string& RawImagePath() {
  static TScratchFolder scratch;
  static const std::string path = []() -> std::string {
    char folder[] = "/tmp/kw-bench-XXXXXX";
    if (!mkdtemp(folder)) return {};
    scratch.folder = folder;
    std::string file = std::string(folder) + "/in.rgba";
    scratch.file = file;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return {};
    std::string row(static_cast<std::size_t>(kSide) * 4, '\0');
    const CImage32& img = TestImage();
    bool ok = true;
    for (int y = 0; y < kSide && ok; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const std::uint32_t p = img.GetPixel(x, y);
        const std::size_t i = static_cast<std::size_t>(x) * 4;
        row[i] = static_cast<char>(p >> 16);
        row[i + 1] = static_cast<char>(p >> 8);
        row[i + 2] = static_cast<char>(p);
        row[i + 3] = static_cast<char>(p >> 24);
      }
      ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    ok = std::fclose(f) == 0 && ok;
    return ok ? file : std::string{};
  }();
  return path;
}

double RunSeconds(const std::string& command) {
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = std::system(command.c_str());
  const auto t1 = std::chrono::steady_clock::now();
  return rc == 0 ? std::chrono::duration<double>(t1 - t0).count() : -1.0;
}

// range(0): 0 resize 50 % (box filter), 1 distort SRT 30, 2 scale 50 % (the
// plain area average, like for like with ours); range(1): thread limit (0 default).
void BM_ImageMagick(benchmark::State& state) {
  if (access(kImageMagick, X_OK) != 0 || RawImagePath().empty()) {
    state.SkipWithError("ImageMagick 6 (convert-im6.q16) not installed: scripts/setup bench");
    return;
  }
  const std::string limit = state.range(1) > 0 ? " -limit thread " + std::to_string(state.range(1)) : "";
  const std::string load = std::string(kImageMagick) + limit + " -size 4096x4096 -depth 8 rgba:" + RawImagePath();
  const char* const ops[] = {" -filter Box -resize 50%", " -virtual-pixel transparent -distort SRT 30", " -scale 50%"};
  const char* const labels[] = {"resize 50% box", "distort SRT 30", "scale 50%"};
  const std::string op = ops[state.range(0)];
  for (auto _ : state) {
    const double base = RunSeconds(load + " null:");
    const double full = RunSeconds(load + op + " null:");
    if (base < 0 || full < 0) {
      state.SkipWithError("ImageMagick failed");
      return;
    }
    state.SetIterationTime(std::max(full - base, 1e-6));
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kSide} * kSide);
  state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_ImageMagick)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
