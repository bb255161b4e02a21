// The loops behind the reduction row kernels (kernels/ReduceKernels.h), one
// set per path; arguments and results as ReduceRowPairs8 and ReduceRowPairs32.
#pragma once

#include <cstdint>

namespace tesk::internal {

// How far ahead the 32-bit loops ask for each row's bytes: 4 KB. Two rows
// read at once are two streams that the hardware prefetcher follows only
// within a page and too few lines ahead to cover the memory's latency; the
// 32-bit reduction does little work per byte, so it waits on memory without
// this (twice as long on a 4096 x 4096 image). Past a row's end the requests
// land on the rows below, which an image or tile reads next.
inline constexpr int kReducePrefetchPixels32 = 1024;
// The address kReducePrefetchPixels32 pixels past p, formed as an integer: it
// may lie past the row's buffer, which a prefetch never faults on, but no
// pointer leaves its array.
inline const char* PrefetchAddress32(const std::uint32_t* p) {
  return reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) +
                                       std::uintptr_t{kReducePrefetchPixels32} * sizeof(std::uint32_t));
}

bool ReduceRowPairs8Plain(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count);
bool ReduceRowPairs32Plain(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int count);
// SSE2 steps, the plain loops for the last outputs (and for all of them
// where SSE2 is absent).
bool ReduceRowPairs8Sse2(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count);
bool ReduceRowPairs32Sse2(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int count);
// AVX2 steps, the SSE2 loops for the last outputs. Called only where HasAvx2().
bool ReduceRowPairs8Avx2(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count);
bool ReduceRowPairs32Avx2(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int count);

}  // namespace tesk::internal
