// The loops behind the dilation's row kernels (kernels/MaxKernels.h), one per
// path; arguments as TMaxKernels::maxRows8.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesk::internal {

void MaxRows8Plain(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::size_t count);
// SSE2 steps of 16 bytes, the plain loop for the last few.
void MaxRows8Sse2(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::size_t count);
// AVX2 steps of 32 bytes, the SSE2 loop for the last few. Called only where HasAvx2().
void MaxRows8Avx2(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::size_t count);
// The same for three rows, as TMaxKernels::max3Rows8.
void Max3Rows8Plain(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                    std::size_t count);
void Max3Rows8Sse2(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                   std::size_t count);
void Max3Rows8Avx2(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                   std::size_t count);

}  // namespace tesk::internal
