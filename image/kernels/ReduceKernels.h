// Row kernels of the half-size reductions: mipmap levels and the exact 2:1
// area average.
//
// 8 bits: bytes are amounts 0 .. 255; output c is the floor mean
// (t[2c] + t[2c + 1] + b[2c] + b[2c + 1]) >> 2 of the 2 x 2 block on the top
// row t and the row b below it, as CImage8::Average2x2.
// 32 bits: output c is AveragePixels2x2 of t[2c], t[2c + 1], b[2c],
// b[2c + 1] (the alpha-weighted mean, kernels/PixelKernels.h).
// SSE2 on x86-64, widened to AVX2 where the processor has it, the same
// numbers in plain code elsewhere and for the last few outputs. Any thread;
// no state.
#pragma once

#include "image/kernels/KernelDispatch.h"

#include <cstdint>

namespace tesk {

// The loops of one path. Every path gives the same outputs: the reductions
// have one rounding, so Scalar and ScalarVector are both the plain loops,
// Sse2 the SSE2 ones (plain where SSE2 is absent) and Avx2 the AVX2 ones
// (Sse2 where the processor lacks AVX2). The entries below take the widest.
struct TReduceKernels {
  bool (*rowPairs8)(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count);
  bool (*rowPairs32)(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int count);
};
const TReduceKernels& GetReduceKernels(TKernelPath path);
// The table the entries use, for callers that fetch it once per tile.
const TReduceKernels& ActiveReduceKernels();

// out[0 .. count - 1] from top and bottom [0 .. 2 count - 1]; true when an
// output is not 0. count below 1 writes nothing.
bool ReduceRowPairs8(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count);
bool ReduceRowPairs32(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int count);

}  // namespace tesk
