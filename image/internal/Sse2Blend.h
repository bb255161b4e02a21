// SSE2 building blocks of the 32-bit row kernels: four pixels per register,
// each core giving bit for bit the numbers of the matching word function in
// RowPixelOps.h / BlendFormulas.h (vector rounding). Only the *_sse2.cpp
// files include it.
//
// Lanes. A register holds four pixels p0..p3; unpacked to 16-bit lanes, two
// pixels per register:
//   Lo16: [B0 G0 R0 A0 | B1 G1 R1 A1]    Hi16: [B2 G2 R2 A2 | B3 G3 R3 A3]
// A per-pixel weight is kept in the low byte of its pixel's 32-bit lane
// ("w32": [w0 | w1 | w2 | w3]) and spread over the pixel's 16-bit lanes:
//   SpreadLo(w32): [w0 w0 w0 w0 | w1 w1 w1 w1]   SpreadHi(w32): [w2 ... | w3 ...]
// The layer blends split the bytes by parity instead, so that one shift
// spreads a pixel's weight over both of its lanes and one pack of each kind
// rejoins them:
//   Even(v): [B0 R0 | B1 R1 | B2 R2 | B3 R3]   Odd(v): [G0 A0 | G1 A1 | ...]
//   Weight16(w32): [w0 w0 | w1 w1 | w2 w2 | w3 w3]
// Products of two bytes (at most 65025) fit an unsigned 16-bit lane; every
// sum below is bounded where it is formed. The cores are forced inline: a
// call per four pixels would cost as much as the blend. Alpha lanes are computed along
// and then replaced (KeepAlpha) where a kernel keeps the target alpha.
#pragma once

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace tesk::internal::sse2 {

[[gnu::always_inline]] inline __m128i Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
[[gnu::always_inline]] inline void Store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
[[gnu::always_inline]] inline __m128i Splat32(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
[[gnu::always_inline]] inline __m128i Splat16(unsigned v) { return _mm_set1_epi16(static_cast<short>(v)); }

// One bit per 32-bit lane of a lane mask (all ones or all zeros).
[[gnu::always_inline]] inline int LaneBits(__m128i mask) { return _mm_movemask_ps(_mm_castsi128_ps(mask)); }
[[gnu::always_inline]] inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
[[gnu::always_inline]] inline __m128i Equal32(__m128i v, std::uint32_t x) { return _mm_cmpeq_epi32(v, Splat32(x)); }
// All four alpha bytes equal a.
[[gnu::always_inline]] inline bool AllAlpha(__m128i px, unsigned a) {
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(px, Splat32(a * 0x01010101u))) & 0x8888) == 0x8888;
}
[[gnu::always_inline]] inline __m128i OpaqueAlpha(__m128i v) { return _mm_or_si128(v, Splat32(0xFF000000u)); }

[[gnu::always_inline]] inline __m128i Lo16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
[[gnu::always_inline]] inline __m128i Hi16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
[[gnu::always_inline]] inline __m128i Pack16(__m128i lo, __m128i hi) { return _mm_packus_epi16(lo, hi); }

[[gnu::always_inline]] inline __m128i Alpha32(__m128i px) { return _mm_srli_epi32(px, 24); }
[[gnu::always_inline]] inline __m128i ColorBits(__m128i px) { return _mm_and_si128(px, Splat32(0x00FFFFFFu)); }
// B, G, R of v with the alpha of d.
[[gnu::always_inline]] inline __m128i KeepAlpha(__m128i d, __m128i v) {
  const __m128i alpha = Splat32(0xFF000000u);
  return _mm_or_si128(_mm_and_si128(d, alpha), _mm_andnot_si128(alpha, v));
}
// B, G, R of v with the alpha from the low byte of each lane of a32.
[[gnu::always_inline]] inline __m128i WithAlpha(__m128i v, __m128i a32) { return _mm_or_si128(ColorBits(v), _mm_slli_epi32(a32, 24)); }

[[gnu::always_inline]] inline __m128i SpreadLo(__m128i w32) {
  const __m128i w = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
  return _mm_unpacklo_epi32(w, w);
}
[[gnu::always_inline]] inline __m128i SpreadHi(__m128i w32) {
  const __m128i w = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
  return _mm_unpackhi_epi32(w, w);
}

// 16-bit lanes: floor(x / 255) = ((x + 1) x 257) >> 16 for x <= 65534, the
// value of div255 (both are exact divisions there).
[[gnu::always_inline]] inline __m128i Div255(__m128i x) { return _mm_mulhi_epu16(_mm_add_epi16(x, Splat16(1)), Splat16(257)); }
// 16-bit lanes: min(255, (x + (x >> 8)) >> 8) for any x, computed as
// min(255, (257 x) >> 16) (equal for every 16-bit x).
[[gnu::always_inline]] inline __m128i ShiftRoundedSat(__m128i x) { return _mm_min_epi16(_mm_mulhi_epu16(x, Splat16(257)), Splat16(255)); }
// 32-bit lanes holding values below 65536 whose product is below 65536:
// the product (low 16-bit halves multiplied, high halves 0 x 0).
[[gnu::always_inline]] inline __m128i MulSmall32(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
// 32-bit lanes holding x <= 65534: floor(x / 255) (the high halves stay 0).
[[gnu::always_inline]] inline __m128i Div255x32(__m128i x) { return Div255(x); }

// The alpha of each of the two pixels of a half spread over its lanes:
//   [B0 G0 R0 A0 | B1 G1 R1 A1] -> [A0 A0 A0 A0 | A1 A1 A1 A1]
[[gnu::always_inline]] inline __m128i SplatAlpha16(__m128i px16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF); }
// div255(x o) per 16-bit lane (x <= 255); o = 255 gives x itself.
[[gnu::always_inline]] inline __m128i Scale16(__m128i x16, unsigned o) {
  return o == 255 ? x16 : Div255(_mm_mullo_epi16(x16, Splat16(o)));
}
[[gnu::always_inline]] inline __m128i Select16(__m128i mask, __m128i a, __m128i b) { return Select(mask, a, b); }
[[gnu::always_inline]] inline __m128i Equal16(__m128i v, unsigned x) { return _mm_cmpeq_epi16(v, Splat16(x)); }

// --- Channel formulas on a half (16-bit lanes d16, s16 and the weight w16) ---
//
// Each lerp is written as two products so that a constant colour or weight
// folds its product or factor out of the loop.

// (d (255 - a) + s (a + 1)) >> 8; the sum is at most 65280.
[[gnu::always_inline]] inline __m128i Normal16(__m128i d16, __m128i s16, __m128i a16) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(Splat16(255), a16)),
                                      _mm_mullo_epi16(s16, _mm_add_epi16(a16, Splat16(1)))),
                        8);
}
// (d (256 - e) + s e) >> 8; at most 65280.
[[gnu::always_inline]] inline __m128i Lerp256_16(__m128i d16, __m128i s16, __m128i e16) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(Splat16(256), e16)), _mm_mullo_epi16(s16, e16)),
                        8);
}
// The vector multiply by e (MultiplyAlphaVector); e = 0 and a white source
// give d by the formula itself. x = s (e + 1) + 255 (255 - e) + 2 is
// computed as 65027 + s + (s - 255) e: the 16-bit lanes wrap, but x itself
// is at most 65282, so the wrapped product gives it exactly. y = m d + 2 <= 65027.
[[gnu::always_inline]] inline __m128i MultiplyAlpha16(__m128i d16, __m128i s16, __m128i e16) {
  const __m128i x = _mm_add_epi16(_mm_add_epi16(s16, Splat16(65027)),
                                  _mm_mullo_epi16(_mm_sub_epi16(s16, Splat16(255)), e16));
  return ShiftRoundedSat(_mm_add_epi16(_mm_mullo_epi16(ShiftRoundedSat(x), d16), Splat16(2)));
}
// d + ((s e) >> 8), clamped to 255 by the pack that follows.
[[gnu::always_inline]] inline __m128i AddShift16(__m128i d16, __m128i s16, __m128i e16) {
  return _mm_add_epi16(d16, _mm_srli_epi16(_mm_mullo_epi16(s16, e16), 8));
}

// --- Even and odd lanes ---

[[gnu::always_inline]] inline __m128i Even(__m128i v) { return _mm_and_si128(v, Splat32(0x00FF00FFu)); }
[[gnu::always_inline]] inline __m128i Odd(__m128i v) { return _mm_srli_epi16(v, 8); }
[[gnu::always_inline]] inline __m128i Weight16(__m128i w32) { return _mm_or_si128(w32, _mm_slli_epi32(w32, 16)); }
// Even and odd lanes of at most 255 joined back into pixels.
[[gnu::always_inline]] inline __m128i Join(__m128i even, __m128i odd) { return _mm_or_si128(even, _mm_slli_epi16(odd, 8)); }
// Even and odd lanes of at most 32767 joined back into pixels, each clamped to 255:
//   packus(even, odd): [B0 R0 B1 R1 B2 R2 B3 R3 | G0 A0 G1 A1 G2 A2 G3 A3],
//   then its halves interleaved byte by byte: [B0 G0 R0 A0 | B1 G1 R1 A1 | ...]
[[gnu::always_inline]] inline __m128i JoinClamped(__m128i even, __m128i odd) {
  const __m128i packed = _mm_packus_epi16(even, odd);
  return _mm_unpacklo_epi8(packed, _mm_shuffle_epi32(packed, 0xEE));
}

// div255(d ie + s e) per lane with ie = 255 - e; at most 65025.
[[gnu::always_inline]] inline __m128i Lerp255Lanes(__m128i d16, __m128i s16, __m128i e16, __m128i ie16) {
  return Div255(_mm_add_epi16(_mm_mullo_epi16(d16, ie16), _mm_mullo_epi16(s16, e16)));
}
// div255(d (255 - e) + s e) on B, G, R by the weight word e32; the alpha
// bytes come out as the same lerp of the alphas.
[[gnu::always_inline]] inline __m128i Lerp255Colour4(__m128i d, __m128i s, __m128i e32) {
  const __m128i e16 = Weight16(e32);
  const __m128i ie16 = _mm_xor_si128(e16, Splat16(255));
  return Join(Lerp255Lanes(Even(d), Even(s), e16, ie16), Lerp255Lanes(Odd(d), Odd(s), e16, ie16));
}

// Op 12 (PaintPx) per lane: ShiftRounded(s a + d b + 2) <= 256 with the
// weights of PaintWeights.
[[gnu::always_inline]] inline __m128i PaintLanes(__m128i d16, __m128i s16, __m128i a16, __m128i b16) {
  const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, a16), _mm_mullo_epi16(d16, b16)), Splat16(2));
  return _mm_mulhi_epu16(x, Splat16(257));
}
// The weights of op 12 from e <= 255 per 16-bit lane. Between the ends a =
// e + 1 and b = 255 - e give PaintRounded; at e = 0, a = 0 and b = 255 give
// ShiftRounded(255 d + 2) = d, and at e = 255, a = 255 and b = 0 give s the
// same way, so one formula serves every lane. The byte add saturates e + 1
// at 255; the mask clears e = 0.
[[gnu::always_inline]] inline void PaintWeights(__m128i e16, __m128i& a16, __m128i& b16) {
  a16 = _mm_and_si128(_mm_adds_epu8(e16, Splat16(1)), _mm_cmpgt_epi16(e16, _mm_setzero_si128()));
  b16 = _mm_xor_si128(e16, Splat16(255));
}
// The odd lanes' weights: the alpha lanes weighted a = 0, b = 255 keep the target's alpha.
[[gnu::always_inline]] inline __m128i OddA(__m128i a16) { return _mm_and_si128(a16, Splat32(0x0000FFFFu)); }
[[gnu::always_inline]] inline __m128i OddB(__m128i b16) { return _mm_or_si128(b16, Splat32(0x00FF0000u)); }

// f(d16, s16, w16) on both halves, packed; w16 from the weight word w32.
template <class F>
[[gnu::always_inline]] inline __m128i PerHalf(__m128i d, __m128i s, __m128i w32, F f) {
  return Pack16(f(Lo16(d), Lo16(s), SpreadLo(w32)), f(Hi16(d), Hi16(s), SpreadHi(w32)));
}
// div255(sA o) per 32-bit lane: the effective alpha T(o, sA); o = 255 gives sA.
[[gnu::always_inline]] inline __m128i EffectiveAlpha(__m128i s, unsigned o) {
  return o == 255 ? Alpha32(s) : Div255x32(MulSmall32(Alpha32(s), Splat32(o)));
}
// f on both halves with w16 = div255(sA o), the source's own alpha times o.
template <class F>
[[gnu::always_inline]] inline __m128i PerHalfAlpha(__m128i d, __m128i s, unsigned o, F f) {
  return PerHalf(d, s, EffectiveAlpha(s, o), f);
}

// --- Four pixels ---

[[gnu::always_inline]] inline __m128i Normal4(__m128i d, __m128i s, __m128i a32) { return KeepAlpha(d, PerHalf(d, s, a32, Normal16)); }
[[gnu::always_inline]] inline __m128i Lerp256x4(__m128i d, __m128i s, __m128i e32) { return KeepAlpha(d, PerHalf(d, s, e32, Lerp256_16)); }
[[gnu::always_inline]] inline __m128i Lerp255x4(__m128i d, __m128i s, __m128i e32) { return KeepAlpha(d, Lerp255Colour4(d, s, e32)); }
// Op 12 (PaintPx): e = 0 keeps d, e = 255 takes B, G, R of s; alpha of d.
[[gnu::always_inline]] inline __m128i Paint4(__m128i d, __m128i s, __m128i e32) {
  __m128i a16, b16;
  PaintWeights(Weight16(e32), a16, b16);
  return JoinClamped(PaintLanes(Even(d), Even(s), a16, b16), PaintLanes(Odd(d), Odd(s), OddA(a16), OddB(b16)));
}
[[gnu::always_inline]] inline __m128i MultiplyAlpha4(__m128i d, __m128i s, __m128i e32) {
  return KeepAlpha(d, PerHalf(d, s, e32, MultiplyAlpha16));
}
// min(255, d + ((s e) >> 8)) on B, G, R; alpha of d.
[[gnu::always_inline]] inline __m128i AddShift4(__m128i d, __m128i s, __m128i e32) { return KeepAlpha(d, PerHalf(d, s, e32, AddShift16)); }

// Op 8 (Row32Multiply): m = min(255, s + 2 (((255 - s) (255 - o)) >> 9)),
// (m d) >> 8; a white source keeps d.
[[gnu::always_inline]] inline __m128i Multiply4(__m128i d, __m128i s, unsigned o) {
  const __m128i k = Splat16(255 - o);
  const auto half = [k](__m128i d16, __m128i s16) {
    const __m128i x = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(Splat16(255), s16), k), 9);
    const __m128i m = _mm_min_epi16(_mm_add_epi16(s16, _mm_add_epi16(x, x)), Splat16(255));
    return _mm_srli_epi16(_mm_mullo_epi16(m, d16), 8);
  };
  const __m128i r = Pack16(half(Lo16(d), Lo16(s)), half(Hi16(d), Hi16(s)));
  const __m128i white = _mm_cmpeq_epi32(ColorBits(s), Splat32(0x00FFFFFFu));
  return KeepAlpha(d, Select(white, d, r));
}

// d + ((255 - d) - d) x / 255 truncated toward zero, per 16-bit lane, from
// |255 - 2d| x <= 65025 and the sign (d >= 128 subtracts).
[[gnu::always_inline]] inline __m128i Exclusion16(__m128i d16, __m128i x16) {
  const __m128i twice = _mm_add_epi16(d16, d16);
  const __m128i down = _mm_cmpgt_epi16(d16, Splat16(127));
  const __m128i mag = Select(down, _mm_sub_epi16(twice, Splat16(255)), _mm_sub_epi16(Splat16(255), twice));
  const __m128i q = Div255(_mm_mullo_epi16(mag, x16));
  return Select(down, _mm_sub_epi16(d16, q), _mm_add_epi16(d16, q));
}

// Op 23 without the flag: x = ((255 - s) ((((sA + 1) o) >> 8) + 1)) >> 8;
// sA = 0 keeps d.
[[gnu::always_inline]] inline __m128i Exclusion4(__m128i d, __m128i s, unsigned o) {
  const __m128i f32 = _mm_add_epi32(_mm_srli_epi32(MulSmall32(_mm_add_epi32(Alpha32(s), Splat32(1)), Splat32(o)), 8),
                                    Splat32(1));  // <= 256
  const __m128i r = PerHalf(d, s, f32, [](__m128i d16, __m128i s16, __m128i f16) {
    return Exclusion16(d16, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(Splat16(255), s16), f16), 8));
  });
  return KeepAlpha(d, Select(Equal32(Alpha32(s), 0), d, r));
}

// Op 23 from colour factors kc (0 .. 255 per channel, a word) scaled per
// pixel: x = (kc (w + 1)) >> 8 with w32 <= 255.
[[gnu::always_inline]] inline __m128i ExclusionScaled4(__m128i d, __m128i kc, __m128i w32) {
  return KeepAlpha(d, PerHalf(d, kc, w32, [](__m128i d16, __m128i k16, __m128i w16) {
                     return Exclusion16(d16, _mm_srli_epi16(_mm_mullo_epi16(k16, _mm_add_epi16(w16, Splat16(1))), 8));
                   }));
}

// dA = max(0, dA - e) from e32 <= 255.
[[gnu::always_inline]] inline __m128i EraseAlpha4(__m128i d, __m128i e32) { return _mm_subs_epu8(d, _mm_slli_epi32(e32, 24)); }

// BlendPixelOver of s with effective alpha product P (sA x o, per lane,
// <= 65025) and p = div255(P) onto d. In 32-bit lanes: W = (255 - p) dA,
// T = P + W = P + 255 dA - p dA <= 65279; each channel (dc W + sc P) / T,
// alpha div255(T). The numerator is at most 255 T < 2^24, so it is exact in
// a float, and the correctly rounded quotient truncates to the integer
// quotient: its distance below the next integer is at least 1 / T > 1.5e-5,
// more than half an ulp (7.7e-6) of any value below 256. G and R stay in
// place as multiples of 256 and 65536: every product, sum and quotient is
// then the B one's times a power of two, as exact, and the truncated
// quotient masked to the channel's byte is its floor in place. Where P = 0,
// W is taken as W + 1: the quotient is dc, and the alpha div255(W + 1) is
// still div255(W) = dA (W = 255 dA there), which is d. The guard is kept in
// integer lanes and the alpha shifted into place by bytes, since the float
// and multiply ports are what the blend waits on.
// floor(n / T) << kShift from the numerator n << kShift (n <= 255 T) and T.
template <int kShift>
[[gnu::always_inline]] inline __m128i ChannelQuotient(__m128 shiftedN, __m128 Tf) {
  const __m128i q = _mm_cvttps_epi32(_mm_div_ps(shiftedN, Tf));
  return kShift == 0 ? q : _mm_and_si128(q, Splat32(0xFFu << kShift));  // at most 255 unshifted
}
template <int kShift>
[[gnu::always_inline]] inline __m128i OverChannel(__m128i d, __m128i s, __m128 Wf, __m128 Pf, __m128 Tf) {
  const __m128i m = Splat32(0xFFu << kShift);
  const __m128 dc = _mm_cvtepi32_ps(_mm_and_si128(d, m));
  const __m128 sc = _mm_cvtepi32_ps(_mm_and_si128(s, m));
  return ChannelQuotient<kShift>(_mm_add_ps(_mm_mul_ps(dc, Wf), _mm_mul_ps(sc, Pf)), Tf);
}
// From P and W = (255 - p) dA.
[[gnu::always_inline]] inline __m128i OverWeighted4(__m128i d, __m128i s, __m128i P, __m128i W) {
  const __m128i guardedW = _mm_sub_epi32(W, _mm_cmpeq_epi32(P, _mm_setzero_si128()));
  const __m128 Pf = _mm_cvtepi32_ps(P);
  const __m128 Wf = _mm_cvtepi32_ps(guardedW);
  const __m128 Tf = _mm_add_ps(Pf, Wf);
  // div255(T) <= 255 in the low byte of each lane, moved to the alpha byte.
  const __m128i alpha = _mm_slli_si128(Div255x32(_mm_add_epi32(P, guardedW)), 3);
  return _mm_or_si128(_mm_or_si128(OverChannel<0>(d, s, Wf, Pf, Tf), OverChannel<8>(d, s, Wf, Pf, Tf)),
                      _mm_or_si128(OverChannel<16>(d, s, Wf, Pf, Tf), alpha));
}
[[gnu::always_inline]] inline __m128i Over4(__m128i d, __m128i s, __m128i P, __m128i p) {
  return OverWeighted4(d, s, P, MulSmall32(_mm_sub_epi32(Splat32(0xFF), p), Alpha32(d)));
}
[[gnu::always_inline]] inline __m128i Over4(__m128i d, __m128i s, __m128i P) { return Over4(d, s, P, Div255x32(P)); }

// BlendPixelOverOpaque on a half: e = 0 keeps d.
[[gnu::always_inline]] inline __m128i OverOpaque16(__m128i d16, __m128i s16, __m128i e16) {
  return Select16(Equal16(e16, 0), d16, Normal16(d16, s16, e16));
}

// CImage32::BlendPixel by lane (op 25 of StretchRow32, BlendPixelRow32):
// dA = 0 takes s with alpha (sA (o + 1)) >> 8; sA = o = 255 takes s;
// dA = 255 is BlendPixelOverOpaque; the rest Over4.
[[gnu::always_inline]] inline __m128i StretchSourceOver(__m128i d, __m128i s, unsigned o) {
  if (o == 255 && AllAlpha(s, 255)) return s;
  if (AllAlpha(d, 255)) return OpaqueAlpha(PerHalfAlpha(d, s, o, OverOpaque16));
  const __m128i sA = Alpha32(s);
  const __m128i full = o == 255 ? Equal32(sA, 255) : _mm_setzero_si128();
  const __m128i dA = Alpha32(d);
  const __m128i zeroD = Equal32(dA, 0);
  const __m128i opaqueD = Equal32(dA, 255);
  const __m128i P = MulSmall32(sA, Splat32(o));
  const __m128i taken = _mm_or_si128(zeroD, _mm_or_si128(full, opaqueD));
  __m128i r = LaneBits(taken) == 0xF ? d : Over4(d, s, P);
  if (LaneBits(opaqueD) != 0) r = Select(opaqueD, KeepAlpha(d, PerHalfAlpha(d, s, o, OverOpaque16)), r);
  r = Select(full, s, r);
  const __m128i a0 = _mm_srli_epi32(MulSmall32(sA, Splat32(o + 1)), 8);
  return Select(zeroD, WithAlpha(s, a0), r);
}

// Four bytes at p widened to the low byte of each 32-bit lane.
[[gnu::always_inline]] inline __m128i Widen8(std::uint32_t packed) {
  const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(packed)), _mm_setzero_si128());
  return _mm_unpacklo_epi16(b, _mm_setzero_si128());
}
[[gnu::always_inline]] inline std::uint32_t Load4Bytes(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

// Runs a row as head (scalar, until the target is 16-byte aligned), body
// (vector(i) on pixels i .. i + 3) and tail (scalar).
template <class Scalar, class Vector>
[[gnu::always_inline]] inline void Drive(std::uint32_t* d, int n, Scalar scalar, Vector vector) {
  const auto misalign = static_cast<int>(reinterpret_cast<std::uintptr_t>(d) & 15u);
  const int head = misalign == 0 ? 0 : (16 - misalign) / 4;
  int i = 0;
  for (; i < n && i < head; ++i) scalar(i);
  for (; i + 4 <= n; i += 4) vector(i);
  for (; i < n; ++i) scalar(i);
}

}  // namespace tesk::internal::sse2

#endif  // __SSE2__
