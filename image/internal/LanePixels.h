// The pixels of the kernels that sum in the lanes of kernels/BlurKernels.h
// (the Gaussian blur, the mosaic, the motion blur), by depth: a colour pixel is four lanes
// (b a, g a, r a, a), a grey one its value; the lanes' sums resolved into
// pixels, and a result mixed with the unfiltered pixel by a mask value.
#pragma once

#include "image/CImageTile.h"
#include "image/kernels/BlurKernels.h"

#include <cstddef>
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
  // Into planes planeStride apart.
  static void AddToPlanes(const TBlurKernels& k, const Pixel* p, int stride, int rows, std::int32_t* sums,
                          int planeStride, int n) {
    k.accumulate32(p, stride, rows, sums, planeStride, n);
  }
  // Each plane's cells, columnStride and cellStride lanes apart.
  static void SumCells(const TBlurKernels& k, const std::int32_t* columns, int columnStride, int width,
                       std::int32_t* cells, int cellStride, int n) {
    for (int c = 0; c < kLanes; ++c) {
      k.sumCells(columns + static_cast<std::ptrdiff_t>(c) * columnStride, width,
                 cells + static_cast<std::ptrdiff_t>(c) * cellStride, n);
    }
  }
  static void ToPlanes(const TBlurKernels& k, const Pixel* p, std::int32_t* planes, int stride, int n) {
    k.premultiplyPlanes32(p, planes, stride, n);
  }
  static void ResolvePlanes(const TBlurKernels& k, const std::int32_t* sums, int stride, const std::int32_t* weights,
                            int step, Pixel* out, int n) {
    k.resolvePlanes32(sums, stride, weights, step, out, n);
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
  static void AddToPlanes(const TBlurKernels& k, const Pixel* p, int stride, int rows, std::int32_t* sums, int,
                          int n) {
    k.accumulate8(p, stride, rows, sums, n);
  }
  static void SumCells(const TBlurKernels& k, const std::int32_t* columns, int, int width, std::int32_t* cells, int,
                       int n) {
    k.sumCells(columns, width, cells, n);
  }
  // One plane: the lanes themselves.
  static void ToPlanes(const TBlurKernels& k, const Pixel* p, std::int32_t* planes, int, int n) { k.widen8(p, planes, n); }
  static void ResolvePlanes(const TBlurKernels& k, const std::int32_t* sums, int, const std::int32_t* weights, int step,
                            Pixel* out, int n) {
    k.resolve8(sums, weights, step, out, n);
  }
  // S / W; 0 where S is 0.
  static void Resolve(const TBlurKernels& k, const std::int32_t* sums, const std::int32_t* weights, int step, Pixel* out,
                      int n) {
    k.resolve8(sums, weights, step, out, n);
  }
  static Pixel Blend(Pixel v, Pixel s, std::uint32_t m) { return static_cast<Pixel>(MixByMask(v, s, m)); }
};

}  // namespace tesk::internal
