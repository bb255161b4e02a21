// SSE2 loops of the region kernels. Pixels are 32-bit words compared byte by
// byte (the channel order does not matter to a sum of differences) or bytes;
// results are the same bits as the plain loops.
#include "fill/kernels/RegionKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

namespace tesk::internal {

const TRegionKernels* ScalarRegionKernels();

#if defined(__SSE2__)
namespace {

// 16 bits, one per word of four loaded groups of four words: the byte sums
// of |v - c| below the limit.
inline int Fillable16Words(const std::uint32_t* p, __m128i c, __m128i limit) {
  __m128i v[4];
  for (int g = 0; g < 4; ++g) v[g] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * g));
  // Runs of the start colour itself (a flat page) are fillable at every
  // limit: one compare a word settles them.
  const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(v[0], c), _mm_cmpeq_epi32(v[1], c)),
                                     _mm_and_si128(_mm_cmpeq_epi32(v[2], c), _mm_cmpeq_epi32(v[3], c)));
  if (_mm_movemask_epi8(same) == 0xFFFF) return 0xFFFF;
  const __m128i low = _mm_set1_epi16(0x00FF);
  const __m128i lowWord = _mm_set1_epi32(0xFFFF);
  __m128i m[4];
  for (int g = 0; g < 4; ++g) {
    const __m128i ad = _mm_or_si128(_mm_subs_epu8(v[g], c), _mm_subs_epu8(c, v[g]));
    // | b3 b2 | b1 b0 | -> | b3+b2 | b1+b0 | in 16-bit lanes, then one sum per word.
    __m128i s = _mm_add_epi16(_mm_and_si128(ad, low), _mm_srli_epi16(ad, 8));
    s = _mm_add_epi32(_mm_and_si128(s, lowWord), _mm_srli_epi32(s, 16));
    m[g] = _mm_cmplt_epi32(s, limit);
  }
  // Words -> 16-bit lanes -> bytes, keeping pixel order.
  const __m128i m01 = _mm_packs_epi32(m[0], m[1]);
  const __m128i m23 = _mm_packs_epi32(m[2], m[3]);
  return _mm_movemask_epi8(_mm_packs_epi16(m01, m23));
}

std::uint64_t Fillable32(const std::uint32_t* p, int count, std::uint32_t c0, int limit) {
  if (count < 64) return ScalarRegionKernels()->fillable32(p, count, c0, limit);
  const __m128i c = _mm_set1_epi32(static_cast<int>(c0));
  const __m128i l = _mm_set1_epi32(limit);
  std::uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(Fillable16Words(p + 16 * i, c, l))) << (16 * i);
  }
  return bits;
}

std::uint64_t Fillable8(const std::uint8_t* p, int count, std::uint8_t c0, int limit) {
  if (count < 64) return ScalarRegionKernels()->fillable8(p, count, c0, limit);
  if (limit > 255) return ~std::uint64_t{0};
  const __m128i c = _mm_set1_epi8(static_cast<char>(c0));
  // |v - c| < limit is |v - c| - (limit - 1) saturating to 0.
  const __m128i l = _mm_set1_epi8(static_cast<char>(limit - 1));
  const __m128i zero = _mm_setzero_si128();
  std::uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i ad = _mm_or_si128(_mm_subs_epu8(v, c), _mm_subs_epu8(c, v));
    const int m = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(ad, l), zero));
    bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(m)) << (16 * i);
  }
  return bits;
}

void MaxRow(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, int count) {
  for (int i = 0; i < count; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_max_epu8(x, y));
  }
}

void MinRow(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, int count) {
  for (int i = 0; i < count; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_min_epu8(x, y));
  }
}

template <bool kMax>
std::uint8_t Row3(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int count) {
  __m128i any = _mm_setzero_si128();
  for (int i = 0; i < count; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
    const __m128i r = kMax ? _mm_max_epu8(_mm_max_epu8(x, y), z) : _mm_min_epu8(_mm_min_epu8(x, y), z);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
    any = _mm_or_si128(any, r);
  }
  // OR of the sixteen lanes.
  any = _mm_or_si128(any, _mm_srli_si128(any, 8));
  any = _mm_or_si128(any, _mm_srli_si128(any, 4));
  any = _mm_or_si128(any, _mm_srli_si128(any, 2));
  any = _mm_or_si128(any, _mm_srli_si128(any, 1));
  return static_cast<std::uint8_t>(_mm_cvtsi128_si32(any));
}

std::uint8_t Max3Row(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int count) {
  return Row3<true>(d, a, b, c, count);
}

std::uint8_t Min3Row(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int count) {
  return Row3<false>(d, a, b, c, count);
}

// One 16 x 16 block: rows r0..r15 of the source (stride 128) become the
// columns of the target block. Four rounds of interleaving, each doubling
// the run of bytes that belong to one source row:
//   bytes -> pairs (unpack 8) -> quads (unpack 16) -> eights (unpack 32) -> rows (unpack 64).
void TransposeBlock16(const std::uint8_t* src, std::uint8_t* dst) {
  __m128i r[16];
  for (int i = 0; i < 16; ++i) r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 128));
  __m128i a[16];
  for (int i = 0; i < 8; ++i) {
    a[i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
    a[i + 8] = _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
  }
  __m128i b[16];
  for (int h = 0; h < 2; ++h) {
    for (int i = 0; i < 4; ++i) {
      b[h * 8 + i] = _mm_unpacklo_epi16(a[h * 8 + 2 * i], a[h * 8 + 2 * i + 1]);
      b[h * 8 + i + 4] = _mm_unpackhi_epi16(a[h * 8 + 2 * i], a[h * 8 + 2 * i + 1]);
    }
  }
  __m128i c[16];
  for (int q = 0; q < 4; ++q) {
    for (int i = 0; i < 2; ++i) {
      c[q * 4 + i] = _mm_unpacklo_epi32(b[q * 4 + 2 * i], b[q * 4 + 2 * i + 1]);
      c[q * 4 + i + 2] = _mm_unpackhi_epi32(b[q * 4 + 2 * i], b[q * 4 + 2 * i + 1]);
    }
  }
  __m128i e[16];
  for (int o = 0; o < 8; ++o) {
    e[o * 2] = _mm_unpacklo_epi64(c[o * 2], c[o * 2 + 1]);
    e[o * 2 + 1] = _mm_unpackhi_epi64(c[o * 2], c[o * 2 + 1]);
  }
  // e[k] now holds source column k, rows 0 .. 15.
  for (int k = 0; k < 16; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k * 128), e[k]);
}

void TransposeTile(const std::uint8_t* src, std::uint8_t* dst) {
  for (int by = 0; by < 128; by += 16) {
    for (int bx = 0; bx < 128; bx += 16) TransposeBlock16(src + by * 128 + bx, dst + bx * 128 + by);
  }
}

const TRegionKernels kSse2{Fillable32, Fillable8, MaxRow, MinRow, Max3Row, Min3Row, TransposeTile};

}  // namespace

const TRegionKernels* Sse2RegionKernels() { return &kSse2; }
#else
const TRegionKernels* Sse2RegionKernels() { return ScalarRegionKernels(); }
#endif

}  // namespace tesk::internal
