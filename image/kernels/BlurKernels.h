// Row kernels of the Gaussian blur and of the sums of the mosaic and the
// motion blur: a line of pixels turned into 32-bit lanes (or added into
// sums), the lanes convolved with the symmetric integer weights along the
// line or across rows (with a selection, each neighbour's weight scaled by
// its mask value), and the sums turned back into pixels.
//
// Lanes: a 32-bit pixel 0xAARRGGBB gives four, (b a, g a, r a, a), in the
// order of its bytes in memory or in four planes; an 8-bit value v gives
// one, v. The sums of
// a result are S = w[0] l[i] + sum over k = 1 .. half of w[k] (l[i - k] +
// l[i + k]) for each lane, in signed 32 bits: with weights of at most 64 they
// fit while half <= kMaxBlurLaneHalf. Resolving, with W the weights of the
// neighbours that count: 32 bits, alpha = SA / W and each colour Sc / SA, 0
// (all four bytes) when SA is 0; 8 bits, S / W, 0 when S is 0 (S at most
// kMaxResolveAlpha, W below 2^17; 32 bits, W below 2^23); every
// division truncated. The vector paths take the quotient from a float
// estimate that is within one of it and correct it by one multiplication,
// so every path gives the same bytes. Any thread; no state.
#pragma once

#include "image/kernels/KernelDispatch.h"

#include <cstddef>
#include <cstdint>

namespace tesk {

// The largest half-width whose sums fit the lanes, with room for the check
// of a quotient, (q + 1) x SA with q <= 256: 257 x 64 x 255 x 511 < 2^31.
inline constexpr int kMaxBlurLaneHalf = 255;
// The largest alpha sum SA the resolving takes: that of the widest blur.
inline constexpr std::int32_t kMaxResolveAlpha = 64 * 255 * (2 * kMaxBlurLaneHalf + 1);

struct TBlurKernels {
  void (*premultiply32)(const std::uint32_t* pixels, std::int32_t* lanes, int count);
  void (*widen8)(const std::uint8_t* values, std::int32_t* lanes, int count);
  // sums[i] for i in [0, count) lanes; in[i - half step] .. in[i + half step] are read.
  void (*convolveLanes)(const std::int32_t* in, int step, const std::int32_t* weights, int half, std::int32_t* sums,
                        int count);
  // The lanes of pixel or value i of each of rows rows, stride apart, added
  // to the sums for i in [0, count) pixels: premultiply32 or widen8 and the
  // sums in one step, 32 bits into planes planeStride apart (sums[c
  // planeStride + i]). 8 bits: rows at most 257 (16-bit column sums).
  void (*accumulate32)(const std::uint32_t* pixels, int stride, int rows, std::int32_t* sums, int planeStride,
                       int count);
  void (*accumulate8)(const std::uint8_t* values, int stride, int rows, std::int32_t* sums, int count);
  // The mosaic's cells in one plane: cells[c] = the sum of values c width ..
  // c width + width - 1 of columns, for c in [0, count).
  void (*sumCells)(const std::int32_t* columns, int width, std::int32_t* cells, int count);
  // sums[i] = the sum over runs j of weights[j] x in[starts[j] + i], for i
  // in [0, count): each sum built in a register, stored once.
  void (*weighRuns)(const std::int32_t* in, const std::ptrdiff_t* starts, const std::int32_t* weights, int runs,
                    std::int32_t* sums, int count);
  // The same across rows: rows[half] is the centre row, rows[half - k] and rows[half + k] its neighbours.
  void (*convolveRows)(const std::int32_t* const* rows, const std::int32_t* weights, int half, std::int32_t* sums,
                       int count);
  // The same with each neighbour's weight scaled by its mask value, w m / 255
  // truncated: masks holds the value of each lane's pixel in that lane, laid
  // out as in (or as rows), and weightSums[i] gets the scaled weights of lane
  // i. With weights of at most 64 the sums fit as the plain ones do.
  void (*convolveMaskedLanes)(const std::int32_t* in, const std::int32_t* masks, int step, const std::int32_t* weights,
                              int half, std::int32_t* sums, std::int32_t* weightSums, int count);
  void (*convolveMaskedRows)(const std::int32_t* const* rows, const std::int32_t* const* masks,
                             const std::int32_t* weights, int half, std::int32_t* sums, std::int32_t* weightSums,
                             int count);
  // count pixels; the weight sum of pixel i is weightSums[i * weightStep] (a step of 0: one for all).
  void (*resolve32)(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint32_t* out,
                    int count);
  void (*resolve8)(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint8_t* out,
                   int count);
  // The Gaussian blur's lanes lie in planes, stride lanes apart: lane c of
  // pixel i at planes[c stride + i], so that a register holds one lane of
  // eight pixels. As premultiply32 and resolve32 otherwise.
  void (*premultiplyPlanes32)(const std::uint32_t* pixels, std::int32_t* planes, int stride, int count);
  void (*resolvePlanes32)(const std::int32_t* sums, int stride, const std::int32_t* weightSums, int weightStep,
                          std::uint32_t* out, int count);
  // A masked pass's result b = results[i] mixed with its input o = input[i]
  // by m = masks[i], in place: each byte (v + (v >> 8)) >> 8 of v = b m +
  // o (255 - m) + 1 (o at 0, b at 255); 32 bits take the colour bytes of b
  // where o is transparent and m is not 0.
  void (*mixMasked32)(const std::uint32_t* input, const std::uint8_t* masks, std::uint32_t* results, int count);
  void (*mixMasked8)(const std::uint8_t* input, const std::uint8_t* masks, std::uint8_t* results, int count);
};

// Scalar and ScalarVector: the plain loops; Sse2: the plain loops too (the
// compiler's SSE2); Avx2: eight lanes a register where the processor has
// AVX2, else the plain loops.
const TBlurKernels& GetBlurKernels(TKernelPath path);
// The table for CpuLevel now.
const TBlurKernels& ActiveBlurKernels();

}  // namespace tesk
