// The dilation's row kernel with AVX2: 32 bytes a step, the SSE2 loop for
// the rest. Compiled for AVX2 by the target pragma below, after every
// include, so only this file's own function uses it.
#include "image/internal/MaxRows.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#if defined(__clang__)  // the fuzz build's compiler spells the switch its own way
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace tesk::internal {

void MaxRows8Avx2(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu8(x, y));
  }
  MaxRows8Sse2(d + i, a + i, b + i, count - i);
}

}  // namespace tesk::internal

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
