// The dilation's row kernels in plain code and SSE2, and the table of each path.
#include "image/kernels/MaxKernels.h"

#include "image/internal/MaxRows.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesk {
namespace internal {

// Takes the byte-wise maximum of two or three rows, in blocks where vector registers allow it.
// Each wider loop handles whole blocks and hands the tail to the next narrower one, AVX2 to SSE2
// to plain, so no row length needs padding. Two lookups return the kernels in pairs, by path or by
// processor.
void MaxRows8Plain(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) d[i] = std::max(a[i], b[i]);
}

void MaxRows8Sse2(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Written as i + 16 <= count because count is unsigned, and count - 16 would wrap for short
  // rows. With count 37 the blocks start at 0 and 16, and 5 bytes are left.
  for (; i + 16 <= count; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // The whole block is loaded before this store, so d may equal a. With b past d the store
    // reaches only bytes of b already read.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_max_epu8(x, y));
  }
#endif
  // Does the whole row when SSE2 is absent; a count of 0 falls through harmlessly.
  MaxRows8Plain(d + i, a + i, b + i, count - i);
}

void Max3Rows8Plain(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                    std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) d[i] = std::max({a[i], b[i], c[i]});
}

void Max3Rows8Sse2(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                   std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= count; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_max_epu8(_mm_max_epu8(x, y), z));
  }
#endif
  Max3Rows8Plain(d + i, a + i, b + i, c + i, count - i);
}

}  // namespace internal

namespace {

constexpr TMaxKernels kPlain = {&internal::MaxRows8Plain, &internal::Max3Rows8Plain};
constexpr TMaxKernels kSse2 = {&internal::MaxRows8Sse2, &internal::Max3Rows8Sse2};
#if defined(__x86_64__) || defined(__i386__)
constexpr TMaxKernels kAvx2 = {&internal::MaxRows8Avx2, &internal::Max3Rows8Avx2};
#else
constexpr TMaxKernels kAvx2 = kSse2;
#endif

}  // namespace

const TMaxKernels& GetMaxKernels(TKernelPath path) { return TableOfPath(path, kPlain, kSse2, kAvx2); }

// CpuLevel plays no part here, unlike in the row-kernel lookup, because the bytes don't depend on
// the path.
const TMaxKernels& ActiveMaxKernels() { return HasAvx2() ? kAvx2 : kSse2; }

}  // namespace tesk
