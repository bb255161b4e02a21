// The 2 x 2 reductions of 8-bit and 32-bit rows with SSE2.
//
// 8 bits, sixteen outputs per step.
// A 16-byte load of a row read as eight 16-bit lanes holds one block column
// pair per lane: [t0 t1 | t2 t3 | ...] -> lane k = t(2k) + 256 t(2k + 1), so
// the low byte (mask 0x00FF) and the high byte (shift by 8) are the two
// columns of output k. The sum of four bytes is at most 1020: it fits the
// lane, and the shift by 2 then the unsigned pack give the byte.
//
// 32 bits, four outputs per step. Interleaving the bytes of the top and the
// bottom row and widening them gives one source column per register,
// [Bt Bb Gt Gb Rt Rb At Ab] in 16-bit lanes; multiplied and summed in pairs
// (madd) by [At Ab] repeated, it is [Bt At + Bb Ab, G.., R.., ..] in 32-bit
// lanes, and two columns added give the block's weighted sums W <= 255 S,
// with S the sum of its four alphas (<= 1020). The quotient W / S is taken
// as (W + 0.5) r, r the float 1 / S, truncated: W + 0.5 is exact in a float,
// the two roundings err by less than 2^-23 relative, under 3.1e-5 for any
// value below 256, while (W + 0.5) / S lies at least 0.5 / S >= 4.9e-4 away
// from every whole number (its fraction is (W mod S + 0.5) / S), so the
// truncation is the integer quotient. One division gives the four r. The
// fourth lane's quotient (sum of At^2 .. over S, at most 255) is replaced by
// the alpha S >> 2; S = 0 takes r = 1 and gives transparent black.
#include "image/kernels/ReduceKernels.h"

#include "image/internal/ReduceRows.h"
#include "image/kernels/PixelKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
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

// The 32-bit weighted sums of one source column, from [Bt Bb Gt Gb Rt Rb At Ab].
inline __m128i ColumnSums(__m128i column) { return _mm_madd_epi16(column, _mm_shuffle_epi32(column, 0xFF)); }

// Two blocks' weighted sums from four pixels of each row (columns 0 .. 3).
inline void BlockSums(__m128i top, __m128i bottom, __m128i& first, __m128i& second) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i left = _mm_unpacklo_epi8(top, bottom);    // columns 0 and 1
  const __m128i right = _mm_unpackhi_epi8(top, bottom);   // columns 2 and 3
  first = _mm_add_epi32(ColumnSums(_mm_unpacklo_epi8(left, zero)), ColumnSums(_mm_unpackhi_epi8(left, zero)));
  second = _mm_add_epi32(ColumnSums(_mm_unpacklo_epi8(right, zero)), ColumnSums(_mm_unpackhi_epi8(right, zero)));
}

// The quotients of one block's sums by its alpha sum, from its reciprocal
// (a float lane of r).
template <int kLane>
inline __m128i Quotients(__m128i sums, __m128 r) {
  const __m128 reciprocal = _mm_shuffle_ps(r, r, _MM_SHUFFLE(kLane, kLane, kLane, kLane));
  return _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(sums), _mm_set1_ps(0.5f)), reciprocal));
}

// Four outputs from pixels 0 .. 7 of each row.
inline __m128i Average4(const std::uint32_t* top, const std::uint32_t* bottom) {
  const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
  const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4));
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
  const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 4));
  // Alpha sums: columns, then pairs of columns (the pack keeps them, <= 510).
  const __m128i columns0 = _mm_add_epi32(_mm_srli_epi32(t0, 24), _mm_srli_epi32(b0, 24));
  const __m128i columns1 = _mm_add_epi32(_mm_srli_epi32(t1, 24), _mm_srli_epi32(b1, 24));
  const __m128i S = _mm_madd_epi16(_mm_packs_epi32(columns0, columns1), _mm_set1_epi16(1));
  const __m128 r = _mm_div_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_cvtepi32_ps(S), _mm_set1_ps(1.0f)));
  __m128i w0, w1, w2, w3;
  BlockSums(t0, b0, w0, w1);
  BlockSums(t1, b1, w2, w3);
  const __m128i q01 = _mm_packs_epi32(Quotients<0>(w0, r), Quotients<1>(w1, r));
  const __m128i q23 = _mm_packs_epi32(Quotients<2>(w2, r), Quotients<3>(w3, r));
  const __m128i colour = _mm_and_si128(_mm_packus_epi16(q01, q23), _mm_set1_epi32(0x00FFFFFF));
  return _mm_or_si128(colour, _mm_slli_epi32(_mm_srli_epi32(S, 2), 24));
}

// Four equal pixels of alpha a > 0 average to themselves (W = 4 a c over
// S = 4 a), and of alpha 0 to transparent black: the eight pixels of each row
// all equal to the first give that without the division. The flat inside of
// a painted area is most of a layer's tiles.
inline __m128i Average4OrFlat(const std::uint32_t* top, const std::uint32_t* bottom) {
  const __m128i first = _mm_set1_epi32(static_cast<int>(top[0]));
  const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
  const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4));
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
  const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 4));
  const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(t0, first), _mm_cmpeq_epi32(t1, first)),
                                     _mm_and_si128(_mm_cmpeq_epi32(b0, first), _mm_cmpeq_epi32(b1, first)));
  if (_mm_movemask_epi8(same) != 0xFFFF) return Average4(top, bottom);
  return (top[0] >> 24) != 0 ? first : _mm_setzero_si128();
}
#endif

}  // namespace

namespace internal {

bool ReduceRowPairs8Plain(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count) {
  unsigned any = 0;
  for (int c = 0; c < count; ++c) {
    const unsigned v = (top[2 * c] + top[2 * c + 1] + bottom[2 * c] + bottom[2 * c + 1]) >> 2;
    out[c] = static_cast<std::uint8_t>(v);
    any |= v;
  }
  return any != 0;
}

bool ReduceRowPairs32Plain(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int count) {
  std::uint32_t any = 0;
  for (int c = 0; c < count; ++c) {
    const std::uint32_t block[4] = {top[2 * c], top[2 * c + 1], bottom[2 * c], bottom[2 * c + 1]};
    out[c] = AveragePixels2x2(block, 2);
    any |= out[c];
  }
  return any != 0;
}

bool ReduceRowPairs8Sse2(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count) {
  int c = 0;
  bool any = false;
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
  return ReduceRowPairs8Plain(top + 2 * c, bottom + 2 * c, out + c, count - c) || any;
}

bool ReduceRowPairs32Sse2(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int count) {
  int c = 0;
  bool any = false;
#if defined(__SSE2__)
  __m128i anyV = _mm_setzero_si128();
  for (; c + 4 <= count; c += 4) {
    _mm_prefetch(PrefetchAddress32(top + 2 * c), _MM_HINT_T0);
    _mm_prefetch(PrefetchAddress32(bottom + 2 * c), _MM_HINT_T0);
    const __m128i v = Average4OrFlat(top + 2 * c, bottom + 2 * c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), v);
    anyV = _mm_or_si128(anyV, v);
  }
  any = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(anyV, _mm_setzero_si128()))) != 0xFFFFu;
#endif
  return ReduceRowPairs32Plain(top + 2 * c, bottom + 2 * c, out + c, count - c) || any;
}

}  // namespace internal

namespace {

constexpr TReduceKernels kPlain = {&internal::ReduceRowPairs8Plain, &internal::ReduceRowPairs32Plain};
constexpr TReduceKernels kSse2 = {&internal::ReduceRowPairs8Sse2, &internal::ReduceRowPairs32Sse2};
constexpr TReduceKernels kAvx2 = {&internal::ReduceRowPairs8Avx2, &internal::ReduceRowPairs32Avx2};

}  // namespace

const TReduceKernels& GetReduceKernels(TKernelPath path) { return TableOfPath(path, kPlain, kSse2, kAvx2); }

const TReduceKernels& ActiveReduceKernels() { return HasAvx2() ? kAvx2 : kSse2; }

bool ReduceRowPairs8(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count) {
  return ActiveReduceKernels().rowPairs8(top, bottom, out, count);
}

bool ReduceRowPairs32(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int count) {
  return ActiveReduceKernels().rowPairs32(top, bottom, out, count);
}

}  // namespace tesk
