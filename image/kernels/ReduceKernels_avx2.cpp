// The 2 x 2 reductions of 8-bit and 32-bit rows with AVX2, giving the numbers
// of the SSE2 loops (ReduceKernels.cpp) bit for bit.
//
// 8 bits, 32 outputs per step. vpmaddubsw of a row's bytes with bytes of 1
// sums each column pair into a 16-bit lane (at most 510): t(2k) + t(2k + 1)
// in lane k; the two rows' sums added, shifted by 2 and packed are the floor
// means. The pack works within each 128-bit half, so the halves come out as
//   [0..7 16..23 | 8..15 24..31]   and a 64-bit permute (0, 2, 1, 3) orders them.
//
// 32 bits, eight outputs per step: the SSE2 step on both 128-bit halves at
// once. Rows of eight pixels p0..p7 (a register holding p0..p3 | p4..p7) give
// the blocks' weighted sums as in SSE2, two blocks per register:
//   BlockSums(p0..p7): [b0 | b2] and [b1 | b3]; of p8..p15: [b4 | b6] and [b5 | b7]
// The alpha sums come out as [S0 S1 S4 S5 | S2 S3 S6 S7], so lane k of each
// half's reciprocals belongs to the k-th register above, and the packed
// results [b0 b1 b4 b5 | b2 b3 b6 b7] take one permute (0, 2, 1, 3) as well.
// The quotient is (W + 0.5) r truncated, r the float 1 / S, as in SSE2.
// Compiled for AVX2 by the target pragma below, after every include, so only
// this file's own functions use it.
#include "image/internal/ReduceRows.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "image/internal/TargetAvx2Begin.h"  // after every other include

namespace tesk::internal {
namespace {

inline __m256i Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }

// [0..7 16..23 | 8..15 24..31] (8-byte groups) in order.
inline __m256i InOrder(__m256i v) { return _mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 1, 2, 0)); }

// Sixteen floor means in the 16-bit lanes from 32 bytes of each row.
inline __m256i Means16(const std::uint8_t* top, const std::uint8_t* bottom) {
  const __m256i ones = _mm256_set1_epi8(1);
  const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(Load(top), ones), _mm256_maddubs_epi16(Load(bottom), ones));
  return _mm256_srli_epi16(sum, 2);
}

// The 32-bit weighted sums of one source column per half, from [Bt Bb Gt Gb Rt Rb At Ab].
inline __m256i ColumnSums(__m256i column) {
  return _mm256_madd_epi16(column, _mm256_shuffle_epi32(column, 0xFF));
}

// Four blocks' weighted sums from eight pixels of each row: [b0 | b2] and [b1 | b3].
inline void BlockSums(__m256i top, __m256i bottom, __m256i& first, __m256i& second) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i left = _mm256_unpacklo_epi8(top, bottom);   // columns 0, 1 | 4, 5
  const __m256i right = _mm256_unpackhi_epi8(top, bottom);  // columns 2, 3 | 6, 7
  first = _mm256_add_epi32(ColumnSums(_mm256_unpacklo_epi8(left, zero)),
                           ColumnSums(_mm256_unpackhi_epi8(left, zero)));
  second = _mm256_add_epi32(ColumnSums(_mm256_unpacklo_epi8(right, zero)),
                            ColumnSums(_mm256_unpackhi_epi8(right, zero)));
}

template <int kLane>
inline __m256i Quotients(__m256i sums, __m256 r) {
  const __m256 reciprocal = _mm256_shuffle_ps(r, r, _MM_SHUFFLE(kLane, kLane, kLane, kLane));
  const __m256 numerator = _mm256_add_ps(_mm256_cvtepi32_ps(sums), _mm256_set1_ps(0.5f));
  return _mm256_cvttps_epi32(_mm256_mul_ps(numerator, reciprocal));
}

// Eight outputs from pixels 0 .. 15 of each row.
inline __m256i Average8(const std::uint32_t* top, const std::uint32_t* bottom) {
  const __m256i t0 = Load(top);
  const __m256i t1 = Load(top + 8);
  const __m256i b0 = Load(bottom);
  const __m256i b1 = Load(bottom + 8);
  // Column alpha sums [c0..c3 | c4..c7] and [c8..c11 | c12..c15]; the pack
  // interleaves them per half and the pairs give [S0 S1 S4 S5 | S2 S3 S6 S7].
  const __m256i columns0 = _mm256_add_epi32(_mm256_srli_epi32(t0, 24), _mm256_srli_epi32(b0, 24));
  const __m256i columns1 = _mm256_add_epi32(_mm256_srli_epi32(t1, 24), _mm256_srli_epi32(b1, 24));
  const __m256i S = _mm256_madd_epi16(_mm256_packs_epi32(columns0, columns1), _mm256_set1_epi16(1));
  const __m256 r =
      _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(_mm256_cvtepi32_ps(S), _mm256_set1_ps(1.0f)));
  __m256i w02, w13, w46, w57;
  BlockSums(t0, b0, w02, w13);
  BlockSums(t1, b1, w46, w57);
  const __m256i q0123 = _mm256_packs_epi32(Quotients<0>(w02, r), Quotients<1>(w13, r));  // [b0 b1 | b2 b3]
  const __m256i q4567 = _mm256_packs_epi32(Quotients<2>(w46, r), Quotients<3>(w57, r));  // [b4 b5 | b6 b7]
  const __m256i colour = _mm256_and_si256(_mm256_packus_epi16(q0123, q4567), _mm256_set1_epi32(0x00FFFFFF));
  return InOrder(_mm256_or_si256(colour, _mm256_slli_epi32(_mm256_srli_epi32(S, 2), 24)));
}

// The flat shortcut of the SSE2 loop, eight blocks at a time: sixteen pixels
// of each row equal to the first average to it (alpha > 0) or to transparent
// black (alpha 0) without the division. The clear and the flat inside of the
// squares and strokes of a layer are most of its tiles, and of every mipmap
// level after the first.
inline __m256i Average8OrFlat(const std::uint32_t* top, const std::uint32_t* bottom) {
  // One scalar test first turns most blocks that are not flat away before
  // the vector compares (a few per cent of a busy image's time otherwise).
  if (top[0] != bottom[15]) return Average8(top, bottom);
  const __m256i first = _mm256_set1_epi32(static_cast<int>(top[0]));
  const __m256i sameTop =
      _mm256_and_si256(_mm256_cmpeq_epi32(Load(top), first), _mm256_cmpeq_epi32(Load(top + 8), first));
  const __m256i sameBottom =
      _mm256_and_si256(_mm256_cmpeq_epi32(Load(bottom), first), _mm256_cmpeq_epi32(Load(bottom + 8), first));
  const __m256i same = _mm256_and_si256(sameTop, sameBottom);
  if (_mm256_movemask_epi8(same) != -1) return Average8(top, bottom);
  return (top[0] >> 24) != 0 ? first : _mm256_setzero_si256();
}

inline bool AnyBits(__m256i v) { return _mm256_testz_si256(v, v) == 0; }

}  // namespace

bool ReduceRowPairs8Avx2(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count) {
  int c = 0;
  __m256i any = _mm256_setzero_si256();
  for (; c + 32 <= count; c += 32) {
    const std::uint8_t* t = top + 2 * c;
    const std::uint8_t* b = bottom + 2 * c;
    const __m256i v = InOrder(_mm256_packus_epi16(Means16(t, b), Means16(t + 32, b + 32)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), v);
    any = _mm256_or_si256(any, v);
  }
  return ReduceRowPairs8Sse2(top + 2 * c, bottom + 2 * c, out + c, count - c) || AnyBits(any);
}

bool ReduceRowPairs32Avx2(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int count) {
  int c = 0;
  __m256i any = _mm256_setzero_si256();
  for (; c + 8 <= count; c += 8) {
    // One cache line of each row per step, asked for ahead (internal/ReduceRows.h).
    _mm_prefetch(PrefetchAddress32(top + 2 * c), _MM_HINT_T0);
    _mm_prefetch(PrefetchAddress32(bottom + 2 * c), _MM_HINT_T0);
    const __m256i v = Average8OrFlat(top + 2 * c, bottom + 2 * c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), v);
    any = _mm256_or_si256(any, v);
  }
  return ReduceRowPairs32Sse2(top + 2 * c, bottom + 2 * c, out + c, count - c) || AnyBits(any);
}

}  // namespace tesk::internal

#include "image/internal/TargetAvx2End.h"

#else  // not x86: the SSE2 entries (themselves the plain loops there)

namespace tesk::internal {
bool ReduceRowPairs8Avx2(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, int count) {
  return ReduceRowPairs8Sse2(top, bottom, out, count);
}
bool ReduceRowPairs32Avx2(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* out, int count) {
  return ReduceRowPairs32Sse2(top, bottom, out, count);
}
}  // namespace tesk::internal

#endif
