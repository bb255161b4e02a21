// Scaling and free rotation of a 4096 x 4096 32-bit image: area-average
// reduction to 50 % and bilinear rotation by 30 degrees. Items are pixels of
// the 4096 x 4096 image (source pixels reduced, destination pixels rotated).
//
// The reduction's peer runs in the same process on the same pixels,
// premultiplied beforehand: Pillow's reduce(2) box formula on RGBa, each
// output byte (sum of its 2 x 2 block + 2) >> 2, a plain C loop as Pillow
// writes it, compiled with our flags and for AVX2 (which our rows use where
// the processor has it). The image's sides are constants there and the
// buffers marked apart, so g++ vectorises the loop at either level; Debian's
// own ImagingReduce2x2 is scalar code (no vector register in it), so these
// peers are if anything faster than Pillow. On premultiplied pixels that
// plain mean is the alpha-weighted mean ours computes on straight ones: ours
// also divides each block's weighted sums by its summed alpha (floor), which
// the peer need not. Both write into a destination made and written once
// before the timing (a fresh block's first touch costs a page fault per 4 KB,
// which only the peer's zero-filled vector used to pay outside the timing).
//
// ImageMagick 6 turns the same pixels for the rotation (when installed),
// timed as a process: each iteration runs the operation on the raw RGBA file
// with output to null: and subtracts the time of a run that only loads the
// file. Runs with its default threads and with one.
#include "image/CImage32.h"
#include "image/ImageRotate.h"
#include "image/ImageStretch.h"
#include "image/kernels/KernelDispatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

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
  dst.Fill(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(dst.Stretch(src, kStretchAreaAverage, nullptr));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kSide} * kSide);
}
BENCHMARK(BM_AreaAverageHalf32)->Unit(benchmark::kMillisecond);

// Pillow's 2 x 2 reduce of a four-band image (ImagingReduce2x2 for RGBa):
// per output pixel four sums of four bytes, each (sum + 2) >> 2.
[[gnu::always_inline]] inline void PillowReduce2x2Loop(const std::uint8_t* __restrict in, int inWidth, int inHeight,
                                                       std::uint8_t* __restrict out) {
  const std::size_t inStride = static_cast<std::size_t>(inWidth) * 4;
  const int outWidth = inWidth / 2;
  const std::uint32_t amend = 2;
  for (int y = 0; y < inHeight / 2; ++y) {
    const std::uint8_t* line0 = in + static_cast<std::size_t>(2 * y) * inStride;
    const std::uint8_t* line1 = line0 + inStride;
    std::uint8_t* o = out + static_cast<std::size_t>(y) * outWidth * 4;
    for (int x = 0; x < outWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(x) * 8;
      const std::uint32_t ss0 = line0[i + 0] + line0[i + 4] + line1[i + 0] + line1[i + 4];
      const std::uint32_t ss1 = line0[i + 1] + line0[i + 5] + line1[i + 1] + line1[i + 5];
      const std::uint32_t ss2 = line0[i + 2] + line0[i + 6] + line1[i + 2] + line1[i + 6];
      const std::uint32_t ss3 = line0[i + 3] + line0[i + 7] + line1[i + 3] + line1[i + 7];
      const std::uint32_t v = ((ss0 + amend) >> 2) | ((ss1 + amend) >> 2) << 8 | ((ss2 + amend) >> 2) << 16 |
                              ((ss3 + amend) >> 2) << 24;
      std::memcpy(o + static_cast<std::size_t>(x) * 4, &v, sizeof(v));
    }
  }
}
// The loop for the 4096 x 4096 image: with the sides known and the buffers
// apart (as they are in Pillow), g++ vectorises it.
void PillowReduce2x2(const std::uint8_t* in, std::uint8_t* out) { PillowReduce2x2Loop(in, kSide, kSide, out); }
[[gnu::target("avx2")]] void PillowReduce2x2Avx2(const std::uint8_t* in, std::uint8_t* out) {
  PillowReduce2x2Loop(in, kSide, kSide, out);
}

void BM_PillowReduce2Premultiplied(benchmark::State& state) {
  std::vector<std::uint32_t> premultiplied(TestImage().Pixels().begin(), TestImage().Pixels().end());
  for (auto& p : premultiplied) {
    const std::uint32_t a = p >> 24;
    std::uint32_t q = a << 24;
    for (int i = 0; i < 3; ++i) q |= (((p >> (8 * i)) & 0xFFu) * a + 127) / 255 << (8 * i);
    p = q;
  }
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kSide / 2) * (kSide / 2), 0);
  const bool avx2 = state.range(0) != 0;
  if (avx2 && !HasAvx2()) {
    state.SkipWithError("no AVX2 here");
    return;
  }
  const auto reduce = avx2 ? &PillowReduce2x2Avx2 : &PillowReduce2x2;
  state.SetLabel(avx2 ? "compiled for AVX2" : "compiled for SSE2");
  for (auto _ : state) {
    reduce(reinterpret_cast<const std::uint8_t*>(premultiplied.data()), reinterpret_cast<std::uint8_t*>(out.data()));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kSide} * kSide);
}
// range(0): 0 the loop compiled for SSE2, 1 for AVX2.
BENCHMARK(BM_PillowReduce2Premultiplied)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// range(0): thread limit (0 default).
void BM_ImageMagickRotate(benchmark::State& state) {
  if (access(kImageMagick, X_OK) != 0 || RawImagePath().empty()) {
    state.SkipWithError("ImageMagick 6 (convert-im6.q16) not installed: scripts/setup bench");
    return;
  }
  const std::string limit = state.range(0) > 0 ? " -limit thread " + std::to_string(state.range(0)) : "";
  const std::string load = std::string(kImageMagick) + limit + " -size 4096x4096 -depth 8 rgba:" + RawImagePath();
  const std::string op = " -virtual-pixel transparent -distort SRT 30";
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
  state.SetLabel("distort SRT 30");
}
BENCHMARK(BM_ImageMagickRotate)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
