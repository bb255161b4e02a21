// AVX2 loops of the blur's row kernels: eight 32-bit lanes a register, the
// plain loops of BlurKernels.cpp for the last few lanes. The same bytes as
// the plain loops.
//
// A 32-bit pixel is four lanes, so a register holds two pixels:
//   [b0 a0, g0 a0, r0 a0, a0 | b1 a1, g1 a1, r1 a1, a1]
// Resolving divides each lane by its divisor, [SA0 SA0 SA0 W0 | SA1 SA1 SA1 W1]
// for 32 bits and W for 8 bits, through q = trunc(S x rcp(d)) in floats:
// S and d are at most 2^31, the result at most 255, and the relative error
// of the two conversions, the reciprocal (under 1.5 x 2^-12) and the product
// keeps q within one of the quotient; q x d against S moves it there.
//
// Compiled for AVX2 by the target pragma below, after every include, so only
// this file's own functions use it; the table takes these loops only where
// the processor has AVX2 (HasAvx2).
#include "image/internal/BlurRows.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "image/internal/TargetAvx2Begin.h"  // after every other include

namespace tesk::internal {
namespace {

using V = __m256i;

[[gnu::always_inline]] inline V Load(const std::int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
[[gnu::always_inline]] inline void Store(std::int32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
[[gnu::always_inline]] inline V Widen8Bytes(const void* p) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// S / d lane by lane for S >= 0, d > 0 (lanes with d = 0 give garbage).
[[gnu::always_inline]] inline V Quotient(V s, V d) {
  const __m256 estimate = _mm256_mul_ps(_mm256_cvtepi32_ps(s), _mm256_rcp_ps(_mm256_cvtepi32_ps(d)));
  V q = _mm256_cvttps_epi32(estimate);
  const V product = _mm256_mullo_epi32(q, d);
  const V over = _mm256_cmpgt_epi32(product, s);                                  // q x d > S: one less
  const V notUnder = _mm256_cmpgt_epi32(_mm256_add_epi32(product, d), s);          // (q + 1) d <= S: one more
  q = _mm256_add_epi32(q, over);
  return _mm256_add_epi32(q, _mm256_andnot_si256(notUnder, _mm256_set1_epi32(1)));
}

// Two pixels' quotients, 0 where SA is 0: [b0 g0 r0 a0 | b1 g1 r1 a1].
[[gnu::always_inline]] inline V PixelPair(V sums, V weights) {
  const V sa = _mm256_shuffle_epi32(sums, 0xFF);
  const V divisor = _mm256_blend_epi32(sa, weights, 0x88);
  return _mm256_andnot_si256(_mm256_cmpeq_epi32(sa, _mm256_setzero_si256()), Quotient(sums, divisor));
}

// The weight sums of pixels i and i + 1 in lanes 0-3 and 4-7.
[[gnu::always_inline]] inline V WeightPair(const std::int32_t* w, int step) {
  if (step == 0) return _mm256_set1_epi32(w[0]);
  const V pair = _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w)));
  return _mm256_permutevar8x32_epi32(pair, _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
}

}  // namespace

void Premultiply32Avx2(const std::uint32_t* pixels, std::int32_t* lanes, int count) {
  int i = 0;
  for (; i + 2 <= count; i += 2) {
    const V p = Widen8Bytes(pixels + i);
    const V product = _mm256_mullo_epi32(p, _mm256_shuffle_epi32(p, 0xFF));
    Store(lanes + 4 * i, _mm256_blend_epi32(product, p, 0x88));
  }
  Premultiply32Scalar(pixels + i, lanes + 4 * i, count - i);
}

void Widen8Avx2(const std::uint8_t* values, std::int32_t* lanes, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) Store(lanes + i, Widen8Bytes(values + i));
  Widen8Scalar(values + i, lanes + i, count - i);
}

// Four pixels (or 32 values) a step, summed down the rows in registers and
// added to the sums once; 8 bits in 16-bit lanes, which hold 257 x 255.
void Accumulate32Avx2(const std::uint32_t* pixels, int stride, int rows, std::int32_t* sums, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    V s01 = _mm256_setzero_si256(), s23 = _mm256_setzero_si256();
    for (const std::uint32_t* p = pixels + i; p < pixels + i + static_cast<std::ptrdiff_t>(rows) * stride; p += stride) {
      const V p01 = Widen8Bytes(p), p23 = Widen8Bytes(p + 2);
      s01 = _mm256_add_epi32(s01, _mm256_blend_epi32(_mm256_mullo_epi32(p01, _mm256_shuffle_epi32(p01, 0xFF)), p01, 0x88));
      s23 = _mm256_add_epi32(s23, _mm256_blend_epi32(_mm256_mullo_epi32(p23, _mm256_shuffle_epi32(p23, 0xFF)), p23, 0x88));
    }
    Store(sums + 4 * i, _mm256_add_epi32(Load(sums + 4 * i), s01));
    Store(sums + 4 * i + 8, _mm256_add_epi32(Load(sums + 4 * i + 8), s23));
  }
  Accumulate32Scalar(pixels + i, stride, rows, sums + 4 * i, count - i);
}

void Accumulate8Avx2(const std::uint8_t* values, int stride, int rows, std::int32_t* sums, int count) {
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    V low = _mm256_setzero_si256(), high = _mm256_setzero_si256();  // values i .. i + 15, i + 16 .. i + 31
    for (const std::uint8_t* p = values + i; p < values + i + static_cast<std::ptrdiff_t>(rows) * stride; p += stride) {
      const V bytes = _mm256_loadu_si256(reinterpret_cast<const V*>(p));
      low = _mm256_add_epi16(low, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
      high = _mm256_add_epi16(high, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
    }
    int at = i;
    for (const V half : {low, high}) {
      Store(sums + at, _mm256_add_epi32(Load(sums + at), _mm256_cvtepu16_epi32(_mm256_castsi256_si128(half))));
      Store(sums + at + 8, _mm256_add_epi32(Load(sums + at + 8), _mm256_cvtepu16_epi32(_mm256_extracti128_si256(half, 1))));
      at += 16;
    }
  }
  Accumulate8Scalar(values + i, stride, rows, sums + i, count - i);
}

void AddScaledLanesAvx2(const std::int32_t* in, std::int32_t weight, std::int32_t* sums, int count) {
  const V w = _mm256_set1_epi32(weight);
  int i = 0;
  for (; i + 8 <= count; i += 8) Store(sums + i, _mm256_add_epi32(Load(sums + i), _mm256_mullo_epi32(w, Load(in + i))));
  AddScaledLanesScalar(in + i, weight, sums + i, count - i);
}

void ConvolveLanesAvx2(const std::int32_t* in, int step, const std::int32_t* weights, int half, std::int32_t* sums,
                       int count) {
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const V w0 = _mm256_set1_epi32(weights[0]);
    V s0 = _mm256_mullo_epi32(w0, Load(in + i));
    V s1 = _mm256_mullo_epi32(w0, Load(in + i + 8));
    for (int k = 1; k <= half; ++k) {
      const V w = _mm256_set1_epi32(weights[k]);
      const std::int32_t* before = in + i - k * step;
      const std::int32_t* after = in + i + k * step;
      s0 = _mm256_add_epi32(s0, _mm256_mullo_epi32(w, _mm256_add_epi32(Load(before), Load(after))));
      s1 = _mm256_add_epi32(s1, _mm256_mullo_epi32(w, _mm256_add_epi32(Load(before + 8), Load(after + 8))));
    }
    Store(sums + i, s0);
    Store(sums + i + 8, s1);
  }
  ConvolveLanesScalar(in + i, step, weights, half, sums + i, count - i);
}

void ConvolveRowsAvx2(const std::int32_t* const* rows, const std::int32_t* weights, int half, std::int32_t* sums,
                      int count) {
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const V w0 = _mm256_set1_epi32(weights[0]);
    V s0 = _mm256_mullo_epi32(w0, Load(rows[half] + i));
    V s1 = _mm256_mullo_epi32(w0, Load(rows[half] + i + 8));
    for (int k = 1; k <= half; ++k) {
      const V w = _mm256_set1_epi32(weights[k]);
      const std::int32_t* above = rows[half - k] + i;
      const std::int32_t* below = rows[half + k] + i;
      s0 = _mm256_add_epi32(s0, _mm256_mullo_epi32(w, _mm256_add_epi32(Load(above), Load(below))));
      s1 = _mm256_add_epi32(s1, _mm256_mullo_epi32(w, _mm256_add_epi32(Load(above + 8), Load(below + 8))));
    }
    Store(sums + i, s0);
    Store(sums + i + 8, s1);
  }
  ConvolveRowsScalar(rows, weights, half, sums, i, count);
}

// w m / 255 lane by lane as (x + 1 + (x >> 8)) >> 8 of x = w m: w m is
// below 2^16, so the 16-bit product of each lane's low half is the whole.
[[gnu::always_inline]] inline V MaskedWeight(V w, const std::int32_t* masks) {
  const V x = _mm256_mullo_epi16(w, Load(masks));
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(1)), _mm256_srli_epi32(x, 8)), 8);
}

void ConvolveMaskedLanesAvx2(const std::int32_t* in, const std::int32_t* masks, int step, const std::int32_t* weights,
                             int half, std::int32_t* sums, std::int32_t* weightSums, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    V s = _mm256_setzero_si256(), sw = _mm256_setzero_si256();
    for (int k = -half; k <= half; ++k) {
      const V w = MaskedWeight(_mm256_set1_epi32(weights[k < 0 ? -k : k]), masks + i + k * step);
      s = _mm256_add_epi32(s, _mm256_mullo_epi32(w, Load(in + i + k * step)));
      sw = _mm256_add_epi32(sw, w);
    }
    Store(sums + i, s);
    Store(weightSums + i, sw);
  }
  ConvolveMaskedLanesScalar(in, masks, step, weights, half, sums, weightSums, i, count);
}

void ConvolveMaskedRowsAvx2(const std::int32_t* const* rows, const std::int32_t* const* masks,
                            const std::int32_t* weights, int half, std::int32_t* sums, std::int32_t* weightSums,
                            int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    V s = _mm256_setzero_si256(), sw = _mm256_setzero_si256();
    for (int k = -half; k <= half; ++k) {
      const V w = MaskedWeight(_mm256_set1_epi32(weights[k < 0 ? -k : k]), masks[half + k] + i);
      s = _mm256_add_epi32(s, _mm256_mullo_epi32(w, Load(rows[half + k] + i)));
      sw = _mm256_add_epi32(sw, w);
    }
    Store(sums + i, s);
    Store(weightSums + i, sw);
  }
  ConvolveMaskedRowsScalar(rows, masks, weights, half, sums, weightSums, i, count);
}

// Eight pixels a step: four pairs, packed to 16 then 8 bits within each
// 128-bit half ([p0 p2 p4 p6 | p1 p3 p5 p7]) and put in order.
void Resolve32Avx2(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint32_t* out,
                   int count) {
  int i = 0;
  const V order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  for (; i + 8 <= count; i += 8) {
    const std::int32_t* s = sums + 4 * i;
    const std::int32_t* w = weightSums + i * weightStep;
    const V p01 = PixelPair(Load(s), WeightPair(w, weightStep));
    const V p23 = PixelPair(Load(s + 8), WeightPair(w + 2 * weightStep, weightStep));
    const V p45 = PixelPair(Load(s + 16), WeightPair(w + 4 * weightStep, weightStep));
    const V p67 = PixelPair(Load(s + 24), WeightPair(w + 6 * weightStep, weightStep));
    const V bytes = _mm256_packus_epi16(_mm256_packus_epi32(p01, p23), _mm256_packus_epi32(p45, p67));
    _mm256_storeu_si256(reinterpret_cast<V*>(out + i), _mm256_permutevar8x32_epi32(bytes, order));
  }
  Resolve32Scalar(sums + 4 * i, weightSums + i * weightStep, weightStep, out + i, count - i);
}

// 32 values a step. S < 2^24 and W < 2^17 are exact in floats, and a
// quotient that is not a whole number lies at least 1 / W below the next
// one, more than half a float step at 256: the rounded float quotient
// truncates to the integer one. S = 0 gives 0 whatever W is.
void Resolve8Avx2(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint8_t* out,
                  int count) {
  int i = 0;
  const V order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256 common = _mm256_cvtepi32_ps(_mm256_set1_epi32(weightSums[0]));
  const auto quotient = [&](int at) {
    const V s = Load(sums + at);
    const __m256 w = weightStep == 0 ? common : _mm256_cvtepi32_ps(Load(weightSums + at));
    const V q = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(s), w));
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(s, _mm256_setzero_si256()), q);
  };
  for (; i + 32 <= count; i += 32) {
    // Packed within each 128-bit half: [q0 q1 q2 q3 of each eight, low half | high half].
    const V low = _mm256_packus_epi32(quotient(i), quotient(i + 8));
    const V high = _mm256_packus_epi32(quotient(i + 16), quotient(i + 24));
    _mm256_storeu_si256(reinterpret_cast<V*>(out + i), _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order));
  }
  for (; i + 8 <= count; i += 8) {
    const V q = quotient(i);
    const V packed = _mm256_packus_epi16(_mm256_packus_epi32(q, q), _mm256_setzero_si256());
    const V bytes = _mm256_permutevar8x32_epi32(packed, order);  // q0..q3 then q4..q7 in the low 8 bytes
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(bytes));
  }
  Resolve8Scalar(sums + i, weightSums + i * weightStep, weightStep, out + i, count - i);
}

}  // namespace tesk::internal

#include "image/internal/TargetAvx2End.h"

#endif
