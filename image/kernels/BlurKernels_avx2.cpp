// AVX2 loops of the blur's row kernels: eight 32-bit lanes a register, the
// plain loops of BlurKernels.cpp for the last few lanes. The same bytes as
// the plain loops.
//
// A 32-bit pixel is four lanes, so a register holds two pixels:
//   [b0 a0, g0 a0, r0 a0, a0 | b1 a1, g1 a1, r1 a1, a1]
// Resolving takes the sums of eight pixels into a register per channel
// (from planes as they lie, from pixels' lanes apart) and divides each by
// its divisor (SA, or W for alpha; W for 8 bits): 32 bits by a reciprocal a
// little low, whose truncated product is the quotient or one less, and one
// multiplication that tells which.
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

// 1 / d a little low: the reciprocal's estimate with one Newton step,
// r (2 - d r), within 2^-21 of 1 / d whatever the processor's estimate
// (good to 2^-11), then lowered by 2^-18 (2 - 2^-18 in the step).
[[gnu::always_inline]] inline __m256 Reciprocal(__m256 d) {
  const __m256 r = _mm256_rcp_ps(d);
  return _mm256_mul_ps(r, _mm256_sub_ps(_mm256_set1_ps(2.0f - 0x1p-18f), _mm256_mul_ps(d, r)));
}

// trunc(S / d) lane by lane for 0 <= S <= 255 d, 0 < d < 2^23, with
// inverse = Reciprocal(d): S x inverse lies below S / d by at most 2^-17 of
// it, under 1, so its truncation q is the quotient or one less; q + 1 is
// the quotient unless (q + 1) d > S (at most 256 d, below 2^31).
[[gnu::always_inline]] inline V QuotientBy(V s, V d, __m256 inverse) {
  const V q1 = _mm256_add_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(s), inverse)), _mm256_set1_epi32(1));
  return _mm256_add_epi32(q1, _mm256_cmpgt_epi32(_mm256_mullo_epi32(q1, d), s));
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

// Eight pixels (or 32 values) a step, summed down the rows in registers
// and added to the sums once: 32 bits a register per plane, as
// PremultiplyPlanes32Avx2 makes them; 8 bits in 16-bit lanes, which hold
// 257 x 255.
void Accumulate32Avx2(const std::uint32_t* pixels, int stride, int rows, std::int32_t* sums, int planeStride,
                      int count) {
  int i = 0;
  const V byte = _mm256_set1_epi32(0xFF);
  for (; i + 8 <= count; i += 8) {
    V sb = _mm256_setzero_si256(), sg = sb, sr = sb, sa = sb;
    for (const std::uint32_t* p = pixels + i; p < pixels + i + static_cast<std::ptrdiff_t>(rows) * stride; p += stride) {
      const V v = _mm256_loadu_si256(reinterpret_cast<const V*>(p));
      const V a = _mm256_srli_epi32(v, 24);
      sb = _mm256_add_epi32(sb, _mm256_mullo_epi32(_mm256_and_si256(v, byte), a));
      sg = _mm256_add_epi32(sg, _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 8), byte), a));
      sr = _mm256_add_epi32(sr, _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 16), byte), a));
      sa = _mm256_add_epi32(sa, a);
    }
    int plane = 0;
    for (const V sum : {sb, sg, sr, sa}) {
      std::int32_t* at = sums + static_cast<std::ptrdiff_t>(plane++) * planeStride + i;
      Store(at, _mm256_add_epi32(Load(at), sum));
    }
  }
  Accumulate32Scalar(pixels + i, stride, rows, sums + i, planeStride, count - i);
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

// Cells of two values, eight a step: the pairs added within each 128-bit
// half ([c0 c1 c4 c5 | c2 c3 c6 c7]) and put in order; other widths plain.
void SumCellsAvx2(const std::int32_t* columns, int width, std::int32_t* cells, int count) {
  int c = 0;
  if (width == 2) {
    for (; c + 8 <= count; c += 8) {
      const V pairs = _mm256_hadd_epi32(Load(columns + 2 * c), Load(columns + 2 * c + 8));
      Store(cells + c, _mm256_permute4x64_epi64(pairs, 0xD8));
    }
  }
  SumCellsScalar(columns + static_cast<std::ptrdiff_t>(c) * width, width, cells + c, count - c);
}

// Sixteen lanes a step in two registers over all the runs.
void WeighRunsAvx2(const std::int32_t* in, const std::ptrdiff_t* starts, const std::int32_t* weights, int runs,
                   std::int32_t* sums, int count) {
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    V s0 = _mm256_setzero_si256(), s1 = _mm256_setzero_si256();
    for (int j = 0; j < runs; ++j) {
      const V w = _mm256_set1_epi32(weights[j]);
      const std::int32_t* at = in + starts[j] + i;
      s0 = _mm256_add_epi32(s0, _mm256_mullo_epi32(w, Load(at)));
      s1 = _mm256_add_epi32(s1, _mm256_mullo_epi32(w, Load(at + 8)));
    }
    Store(sums + i, s0);
    Store(sums + i + 8, s1);
  }
  WeighRunsScalar(in + i, starts, weights, runs, sums + i, count - i);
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

namespace {

// Eight pixels from their sums in a register per channel, alpha by w (or
// by the common weight sum, whose reciprocal is given), the colours by SA:
// the pixels in the lanes' order, 0 where SA is 0.
[[gnu::always_inline]] inline V ResolveEight(V b, V g, V r, V a, V w, __m256 inverseW) {
  const __m256 inverseA = Reciprocal(_mm256_cvtepi32_ps(a));
  V pixels = _mm256_or_si256(_mm256_slli_epi32(QuotientBy(a, w, inverseW), 24), _mm256_slli_epi32(QuotientBy(r, a, inverseA), 16));
  pixels = _mm256_or_si256(pixels, _mm256_or_si256(_mm256_slli_epi32(QuotientBy(g, a, inverseA), 8), QuotientBy(b, a, inverseA)));
  return _mm256_andnot_si256(_mm256_cmpeq_epi32(a, _mm256_setzero_si256()), pixels);
}

}  // namespace

// Eight pixels a step, their sums turned into a register per channel:
//   s0..s3 = [b0 g0 r0 a0 | b1 g1 r1 a1] .. [b6 g6 r6 a6 | b7 g7 r7 a7]
//   B = [b0 b2 b4 b6 | b1 b3 b5 b7], and G, R, A alike;
// the weight sums put in that order, the pixels back in order at the end.
void Resolve32Avx2(const std::int32_t* sums, const std::int32_t* weightSums, int weightStep, std::uint32_t* out,
                   int count) {
  int i = 0;
  const V order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const V evenOdd = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const V commonW = _mm256_set1_epi32(weightSums[0]);
  const __m256 common = Reciprocal(_mm256_cvtepi32_ps(commonW));
  for (; i + 8 <= count; i += 8) {
    const std::int32_t* s = sums + 4 * i;
    const V t0 = _mm256_unpacklo_epi32(Load(s), Load(s + 8)), t1 = _mm256_unpackhi_epi32(Load(s), Load(s + 8));
    const V t2 = _mm256_unpacklo_epi32(Load(s + 16), Load(s + 24)), t3 = _mm256_unpackhi_epi32(Load(s + 16), Load(s + 24));
    const V b = _mm256_unpacklo_epi64(t0, t2), g = _mm256_unpackhi_epi64(t0, t2);
    const V r = _mm256_unpacklo_epi64(t1, t3), a = _mm256_unpackhi_epi64(t1, t3);
    V pixels;
    if (weightStep == 0) {
      pixels = ResolveEight(b, g, r, a, commonW, common);
    } else {
      const V w = _mm256_permutevar8x32_epi32(Load(weightSums + i), evenOdd);
      pixels = ResolveEight(b, g, r, a, w, Reciprocal(_mm256_cvtepi32_ps(w)));
    }
    _mm256_storeu_si256(reinterpret_cast<V*>(out + i), _mm256_permutevar8x32_epi32(pixels, order));
  }
  Resolve32Scalar(sums + 4 * i, weightSums + i * weightStep, weightStep, out + i, count - i);
}

// The planes hold each channel of eight pixels in order already.
void ResolvePlanes32Avx2(const std::int32_t* sums, int stride, const std::int32_t* weightSums, int weightStep,
                         std::uint32_t* out, int count) {
  int i = 0;
  const V commonW = _mm256_set1_epi32(weightSums[0]);
  const __m256 common = Reciprocal(_mm256_cvtepi32_ps(commonW));
  for (; i + 8 <= count; i += 8) {
    const std::int32_t* s = sums + i;
    const V b = Load(s), g = Load(s + stride), r = Load(s + 2 * stride), a = Load(s + 3 * stride);
    V pixels;
    if (weightStep == 0) {
      pixels = ResolveEight(b, g, r, a, commonW, common);
    } else {
      const V w = Load(weightSums + i);
      pixels = ResolveEight(b, g, r, a, w, Reciprocal(_mm256_cvtepi32_ps(w)));
    }
    _mm256_storeu_si256(reinterpret_cast<V*>(out + i), pixels);
  }
  ResolvePlanes32Scalar(sums + i, stride, weightSums + i * weightStep, weightStep, out + i, count - i);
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

// Eight pixels a step, each byte of them a lane of its channel's plane.
void PremultiplyPlanes32Avx2(const std::uint32_t* pixels, std::int32_t* planes, int stride, int count) {
  int i = 0;
  const V byte = _mm256_set1_epi32(0xFF);
  for (; i + 8 <= count; i += 8) {
    const V p = Load(reinterpret_cast<const std::int32_t*>(pixels + i));
    const V a = _mm256_srli_epi32(p, 24);
    Store(planes + i, _mm256_mullo_epi32(_mm256_and_si256(p, byte), a));
    Store(planes + stride + i, _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p, 8), byte), a));
    Store(planes + 2 * stride + i, _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p, 16), byte), a));
    Store(planes + 3 * stride + i, a);
  }
  PremultiplyPlanes32Scalar(pixels + i, planes + i, stride, count - i);
}

namespace {

// Sixteen bytes' mix in 16-bit lanes: b m + o (255 - m) + 1 stays below
// 2^16, as does v + (v >> 8).
[[gnu::always_inline]] inline V Mix16(V o, V b, V m) {
  const V v = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(b, m),
                                                _mm256_mullo_epi16(o, _mm256_sub_epi16(_mm256_set1_epi16(255), m))),
                               _mm256_set1_epi16(1));
  return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
}

// 32 bytes mixed, mLow / mHigh the masks of bytes 0-15 and 16-31 in 16-bit
// lanes; packing works within 128-bit halves, the quadwords put back in order.
[[gnu::always_inline]] inline V LowBytes16(V v) { return _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)); }
[[gnu::always_inline]] inline V HighBytes16(V v) { return _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)); }
[[gnu::always_inline]] inline V MixBytes(V o, V b, V mLow, V mHigh) {
  const V packed = _mm256_packus_epi16(Mix16(LowBytes16(o), LowBytes16(b), mLow), Mix16(HighBytes16(o), HighBytes16(b), mHigh));
  return _mm256_permute4x64_epi64(packed, 0xD8);
}

}  // namespace

// Eight pixels a step; each mask byte spread to its pixel's four bytes.
void MixMasked32Avx2(const std::uint32_t* input, const std::uint8_t* masks, std::uint32_t* results, int count) {
  int i = 0;
  // Mask bytes 0-3 of a quadword to [m0 x 4, m1 x 4, m2 x 4, m3 x 4], and 4-7 alike.
  const __m128i first = _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
  const __m128i second = _mm_setr_epi8(4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  const V alpha = _mm256_set1_epi32(static_cast<std::int32_t>(0xFF000000u)), zero = _mm256_setzero_si256();
  for (; i + 8 <= count; i += 8) {
    const V o = _mm256_loadu_si256(reinterpret_cast<const V*>(input + i));
    const V b = _mm256_loadu_si256(reinterpret_cast<const V*>(results + i));
    const __m128i m8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(masks + i));
    const V mixed = MixBytes(o, b, _mm256_cvtepu8_epi16(_mm_shuffle_epi8(m8, first)),
                             _mm256_cvtepu8_epi16(_mm_shuffle_epi8(m8, second)));
    // b's colour bytes where o is transparent and the mask is not 0.
    const V clear = _mm256_cmpeq_epi32(_mm256_and_si256(o, alpha), zero);
    const V masked = _mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(m8), zero);
    const V takeB = _mm256_andnot_si256(alpha, _mm256_andnot_si256(masked, clear));
    _mm256_storeu_si256(reinterpret_cast<V*>(results + i), _mm256_blendv_epi8(mixed, b, takeB));
  }
  MixMasked32Scalar(input + i, masks + i, results + i, count - i);
}

void MixMasked8Avx2(const std::uint8_t* input, const std::uint8_t* masks, std::uint8_t* results, int count) {
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    const V o = _mm256_loadu_si256(reinterpret_cast<const V*>(input + i));
    const V b = _mm256_loadu_si256(reinterpret_cast<const V*>(results + i));
    const __m128i mLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + i));
    const __m128i mHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + i + 16));
    const V mixed = MixBytes(o, b, _mm256_cvtepu8_epi16(mLow), _mm256_cvtepu8_epi16(mHigh));
    _mm256_storeu_si256(reinterpret_cast<V*>(results + i), mixed);
  }
  MixMasked8Scalar(input + i, masks + i, results + i, count - i);
}

}  // namespace tesk::internal

#include "image/internal/TargetAvx2End.h"

#endif
