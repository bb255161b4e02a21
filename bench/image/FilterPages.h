// The pages the filter benchmarks work on: an A4 sheet at 600 dpi as fully
// allocated tiled images, and the same pixels as one contiguous block for a
// library that takes them so; OpenCV held to one thread for a scope.
#pragma once

#include "image/CImageTile.h"

#ifdef KW_BENCH_OPENCV
#include <opencv2/core.hpp>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>

namespace tesk::bench {

inline constexpr int kPageW = 4961;
inline constexpr int kPageH = 7016;
inline constexpr std::int64_t kPagePixels = std::int64_t{kPageW} * kPageH;

// Every tile of a w x h image, each pixel value().
template <class TTiled, class F>
void FillAllTiles(TTiled& image, int w, int h, F value) {
  image.Resize(w, h);
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      for (auto& p : image.GetOrCreateTile(tx, ty)->Pixels()) p = value();
    }
  }
}

// An opaque page of random colours, and a grey one of random amounts.
inline void OpaquePage32(CImageTile32& image, std::uint32_t seed) {
  std::mt19937 rng(seed);
  FillAllTiles(image, kPageW, kPageH, [&] { return static_cast<std::uint32_t>(rng()) | 0xFF000000u; });
}
inline void GreyPage8(CImageTile8& image, std::uint32_t seed) {
  std::mt19937 rng(seed);
  FillAllTiles(image, kPageW, kPageH, [&] { return static_cast<std::uint8_t>(rng()); });
}

#ifdef KW_BENCH_OPENCV
// OpenCV on one thread for the scope, restored after it: with its own
// instruction dispatch, or at its baseline (optimized false).
class COpenCvOneThread {
public:
  explicit COpenCvOneThread(bool optimized = true) : threads_(cv::getNumThreads()), optimized_(cv::useOptimized()) {
    cv::setNumThreads(1);
    cv::setUseOptimized(optimized);
  }
  ~COpenCvOneThread() {
    cv::setNumThreads(threads_);
    cv::setUseOptimized(optimized_);
  }
  COpenCvOneThread(const COpenCvOneThread&) = delete;
  COpenCvOneThread& operator=(const COpenCvOneThread&) = delete;

private:
  int threads_;
  bool optimized_;
};

// The image's pixels in one contiguous cv::Mat of type, row by row.
template <class TTiled>
cv::Mat FlatCopy(const TTiled& image, int type) {
  cv::Mat flat(image.GetHeight(), image.GetWidth(), type);
  using Pixel = typename TTiled::Pixel;
  for (int y = 0; y < image.GetHeight(); ++y) {
    Pixel* out = flat.ptr<Pixel>(y);
    for (int x = 0; x < image.GetWidth(); x += 128) {
      const auto* tile = image.GetTile(x / 128, y / 128);
      const int n = std::min(128, image.GetWidth() - x);
      if (tile == nullptr) {
        std::memset(out + x, 0, sizeof(Pixel) * n);
      } else {
        std::memcpy(out + x, tile->Pixels().data() + (y % 128) * 128, sizeof(Pixel) * n);
      }
    }
  }
  return flat;
}
#endif

}  // namespace tesk::bench
