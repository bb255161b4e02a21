// The dilation's row kernels with AVX2: 32 bytes a step, the SSE2 loops for
// the rest. Compiled for AVX2 by the target pragma below, after every
// include, so only this file's own functions use it.
#include "image/internal/MaxRows.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "image/internal/TargetAvx2Begin.h"  // after every other include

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

void Max3Rows8Avx2(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                   std::size_t count) {
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    const __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu8(_mm256_max_epu8(x, y), z));
  }
  Max3Rows8Sse2(d + i, a + i, b + i, c + i, count - i);
}

}  // namespace tesk::internal

#include "image/internal/TargetAvx2End.h"

#endif
