// The 2 x 2 floor mean of 8-bit rows: sixteen outputs per step with SSE2.
//
// A 16-byte load of a row read as eight 16-bit lanes holds one block column
// pair per lane: [t0 t1 | t2 t3 | ...] -> lane k = t(2k) + 256 t(2k + 1), so
// the low byte (mask 0x00FF) and the high byte (shift by 8) are the two
// columns of output k. The sum of four bytes is at most 1020: it fits the
// lane, and the shift by 2 then the unsigned pack give the byte.
#include "image/kernels/ReduceKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesk {
namespace {

#if defined(__SSE2__)
inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Eight outputs in the 16-bit lanes from 16 bytes of each row.
inline __m128i Means8(const std::uint8_t* top, const std::uint8_t* bottom) {
  const __m128i low = _mm_set1_epi16(0x00FF);
  const __m128i t = Load(top);
  const __m128i b = Load(bottom);
  const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(t, low), _mm_srli_epi16(t, 8)),
                                    _mm_add_epi16(_mm_and_si128(b, low), _mm_srli_epi16(b, 8)));
  return _mm_srli_epi16(sum, 2);
}
#endif

}  // namespace

bool ReduceRowPairs8(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count) {
  int c = 0;
  unsigned any = 0;
#if defined(__SSE2__)
  __m128i anyV = _mm_setzero_si128();
  for (; c + 16 <= count; c += 16) {
    const std::uint8_t* t = top + 2 * c;
    const std::uint8_t* b = bottom + 2 * c;
    const __m128i v = _mm_packus_epi16(Means8(t, b), Means8(t + 16, b + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), v);
    anyV = _mm_or_si128(anyV, v);
  }
  any = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(anyV, _mm_setzero_si128()))) != 0xFFFFu;
#endif
  for (; c < count; ++c) {
    const unsigned v = (top[2 * c] + top[2 * c + 1] + bottom[2 * c] + bottom[2 * c + 1]) >> 2;
    out[c] = static_cast<std::uint8_t>(v);
    any |= v;
  }
  return any != 0;
}

}  // namespace tesk
