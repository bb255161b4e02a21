// Row kernels of the noise filter: the random source's values of a run of
// draws, their offsets, and the offsets added to pixels.
//
// Draws: the value of each state, bits 16 to 30, the states one step of
// x -> 22695477 x + 1 apart (core/MathUtil.h), in the stream's order.
// Offsets: CNoiseOffsets::One of each draw, held to -255 .. 255, in 16 bits.
// Pixels: 32 bits 0xAARRGGBB (not premultiplied), each colour byte plus its
// offset held to 0 .. 255, alpha kept; 8 bits alike. Integer results, so
// every path gives the same bytes. Any thread; no state.
#pragma once

#include "image/internal/NoiseOffsets.h"
#include "image/kernels/KernelDispatch.h"

#include <cstdint>

namespace tesk {

// The offsets the adding kernels may read past those they use.
inline constexpr int kNoiseOffsetSlack = 16;

struct TNoiseKernels {
  // values[i] of the state i steps after first, for i in [0, count).
  void (*draw)(std::uint32_t first, std::uint16_t* values, int count);
  void (*offsets)(const internal::CNoiseOffsets& divisor, const std::uint16_t* draws, std::int16_t* out, int count);
  // count pixels; pixel i takes offsets[3 i], [3 i + 1], [3 i + 2] on red,
  // green and blue (RGB), or offsets[i] on all three (grey).
  void (*addRgb32)(std::uint32_t* pixels, const std::int16_t* offsets, int count);
  void (*addGrey32)(std::uint32_t* pixels, const std::int16_t* offsets, int count);
  void (*add8)(std::uint8_t* values, const std::int16_t* offsets, int count);
};

// Scalar and ScalarVector: the plain loops; Sse2 too; Avx2: AVX2 where the
// processor has it, else the plain loops.
const TNoiseKernels& GetNoiseKernels(TKernelPath path);
// The table for CpuLevel now.
const TNoiseKernels& ActiveNoiseKernels();

}  // namespace tesk
