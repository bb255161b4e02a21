// The pixels of the kernels that sum in the lanes of kernels/BlurKernels.h
// (the Gaussian blur, the mosaic, the motion blur), by depth: a colour pixel is four lanes
// (b a, g a, r a, a), a grey one its value; the lanes' sums resolved into
// pixels, and a result mixed with the unfiltered pixel by a mask value.
#pragma once

#include "image/CImageTile.h"
#include "image/kernels/BlurKernels.h"

#include <cstdint>

namespace tesk::internal {

// (v m + s (255 - m)) / 255 of one byte.
constexpr std::uint32_t MixByMask(std::uint32_t v, std::uint32_t s, std::uint32_t m) {
  return (v * m + s * (255 - m)) / 255;
}

struct TLanePixels32 {
  using Pixel = std::uint32_t;
  using Tiles = CImageTile32;
  static constexpr int kLanes = 4;
  static void ToLanes(const TBlurKernels& k, const Pixel* p, std::int32_t* lanes, int n) { k.premultiply32(p, lanes, n); }
  static void AddToLanes(const TBlurKernels& k, const Pixel* p, int stride, int rows, std::int32_t* sums, int n) {
    k.accumulate32(p, stride, rows, sums, n);
  }
  static void SumCells(const TBlurKernels& k, const std::int32_t* columns, int width, std::int32_t* cells, int n) {
    k.sumCells32(columns, width, cells, n);
  }
  // alpha = SA / W, colour = Sc / SA; 0 where SA is 0. The weight sum W of
  // pixel i is weights[i * step].
  static void Resolve(const TBlurKernels& k, const std::int32_t* sums, const std::int32_t* weights, int step, Pixel* out,
                      int n) {
    k.resolve32(sums, weights, step, out, n);
  }
  // Every byte, alpha too.
  static Pixel Blend(Pixel v, Pixel s, std::uint32_t m) {
    Pixel out = 0;
    for (const int shift : {24, 16, 8, 0}) out |= MixByMask((v >> shift) & 0xFF, (s >> shift) & 0xFF, m) << shift;
    return out;
  }
};

struct TLanePixels8 {
  using Pixel = std::uint8_t;
  using Tiles = CImageTile8;
  static constexpr int kLanes = 1;
  static void ToLanes(const TBlurKernels& k, const Pixel* p, std::int32_t* lanes, int n) { k.widen8(p, lanes, n); }
  static void AddToLanes(const TBlurKernels& k, const Pixel* p, int stride, int rows, std::int32_t* sums, int n) {
    k.accumulate8(p, stride, rows, sums, n);
  }
  static void SumCells(const TBlurKernels& k, const std::int32_t* columns, int width, std::int32_t* cells, int n) {
    k.sumCells8(columns, width, cells, n);
  }
  // S / W; 0 where S is 0.
  static void Resolve(const TBlurKernels& k, const std::int32_t* sums, const std::int32_t* weights, int step, Pixel* out,
                      int n) {
    k.resolve8(sums, weights, step, out, n);
  }
  static Pixel Blend(Pixel v, Pixel s, std::uint32_t m) { return static_cast<Pixel>(MixByMask(v, s, m)); }
};

}  // namespace tesk::internal
