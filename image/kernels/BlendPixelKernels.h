// Rows painted pixel by pixel as CImage32::BlendPixel paints one pixel: the
// texture fill at one texel per pixel lays a contiguous texture span over a
// tile row with it.
//
// Words 0xAARRGGBB, not premultiplied. Per pixel, with sA, dA the alphas and
// o the opacity: dA = 0 takes s with alpha (sA (o + 1)) >> 8; sA = o = 255
// takes s; dA = 255 is BlendPixelOverOpaque; the rest BlendPixelOver. The
// numbers are the same at every CPU level (scalar below 3, SSE2 from 3).
// Any thread; no state.
#pragma once

#include "image/kernels/KernelDispatch.h"

#include <cstdint>

namespace tesk {

// dst[i] for i = 0 .. count - 1 takes src[i] at the opacity; the two ranges
// are the same pixels or do not overlap. A null row or a count below 1
// does nothing.
void BlendPixelRow32(const std::uint32_t* src, std::uint32_t* dst, int count, std::uint8_t opacity);

// The implementation behind a path, for the tests and benchmarks: Scalar
// and ScalarVector give the plain loop, Sse2 and Avx2 the SSE2 one. count > 0.
using TBlendPixelRow32 = void (*)(const std::uint32_t* src, std::uint32_t* dst, int count, unsigned opacity);
TBlendPixelRow32 GetBlendPixelRow32(TKernelPath path);

}  // namespace tesk
