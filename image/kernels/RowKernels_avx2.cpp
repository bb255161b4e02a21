// AVX2 loops of the layer blends of BlendRow32 (op 12 paint, op 25
// source-over): eight pixels per register, the SSE2 loops of
// RowKernels_sse2.cpp widened and giving their numbers bit for bit.
//
// 32-bit words 0xAARRGGBB, not premultiplied. The 256-bit unpacks, packs and
// shuffles work within each 128-bit half, so every step acts on the pixels
// p0..p3 and p4..p7 exactly as the SSE2 cores act on four pixels:
//   Lo16: [p0 p1 | p4 p5]   Hi16: [p2 p3 | p6 p7]   Pack16(Lo16, Hi16): p0..p7
// The heads (until the target is 32-byte aligned) and the tails run the same
// cores on masked loads and stores; every other op runs the SSE2 loops.
// Compiled for AVX2 and FMA by the target pragma below, after every include,
// so only this file's own functions use them; the table takes this path only
// where the processor reports both (HasAvx2).
#include "image/internal/RowKernelImpl.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#if defined(__clang__)  // the fuzz build's compiler spells the switch its own way
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace tesk::internal {
namespace {

using V = __m256i;

[[gnu::always_inline]] inline V Load(const std::uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
}
[[gnu::always_inline]] inline void Store(std::uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
[[gnu::always_inline]] inline V Splat32(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
[[gnu::always_inline]] inline V Splat16(unsigned v) { return _mm256_set1_epi16(static_cast<short>(v)); }
[[gnu::always_inline]] inline int LaneBits(V mask) { return _mm256_movemask_ps(_mm256_castsi256_ps(mask)); }
[[gnu::always_inline]] inline V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
[[gnu::always_inline]] inline V Equal32(V v, std::uint32_t x) { return _mm256_cmpeq_epi32(v, Splat32(x)); }
// Whether all eight alphas are a, 0 or 255: one test of the alpha bits.
[[gnu::always_inline]] inline bool AllAlpha(V px, unsigned a) {
  const V alpha = Splat32(0xFF000000u);
  return a == 0 ? _mm256_testz_si256(px, alpha) != 0 : _mm256_testc_si256(px, alpha) != 0;
}
[[gnu::always_inline]] inline V OpaqueAlpha(V v) { return _mm256_or_si256(v, Splat32(0xFF000000u)); }
[[gnu::always_inline]] inline V Lo16(V v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
[[gnu::always_inline]] inline V Hi16(V v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
[[gnu::always_inline]] inline V Pack16(V lo, V hi) { return _mm256_packus_epi16(lo, hi); }
[[gnu::always_inline]] inline V Alpha32(V px) { return _mm256_srli_epi32(px, 24); }
[[gnu::always_inline]] inline V ColorBits(V px) { return _mm256_and_si256(px, Splat32(0x00FFFFFFu)); }
[[gnu::always_inline]] inline V KeepAlpha(V d, V v) {
  const V alpha = Splat32(0xFF000000u);
  return _mm256_or_si256(_mm256_and_si256(d, alpha), _mm256_andnot_si256(alpha, v));
}
[[gnu::always_inline]] inline V WithAlpha(V v, V a32) {
  return _mm256_or_si256(ColorBits(v), _mm256_slli_epi32(a32, 24));
}
[[gnu::always_inline]] inline V SpreadLo(V w32) {
  const V w = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
  return _mm256_unpacklo_epi32(w, w);
}
[[gnu::always_inline]] inline V SpreadHi(V w32) {
  const V w = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
  return _mm256_unpackhi_epi32(w, w);
}
// floor(x / 255) per 16-bit lane for x <= 65534 (32-bit lanes below 65535 too:
// their high halves stay 0).
[[gnu::always_inline]] inline V Div255(V x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, Splat16(1)), Splat16(257));
}
[[gnu::always_inline]] inline V ShiftRoundedSat(V x) {
  return _mm256_min_epi16(_mm256_mulhi_epu16(x, Splat16(257)), Splat16(255));
}
// Products of 32-bit lanes below 65536 whose product is below 65536.
[[gnu::always_inline]] inline V MulSmall32(V a, V b) { return _mm256_mullo_epi16(a, b); }
[[gnu::always_inline]] inline V EffectiveAlpha(V s, unsigned o) {
  return o == 255 ? Alpha32(s) : Div255(MulSmall32(Alpha32(s), Splat32(o)));
}

// 255 d + e (s - d) per 16-bit lane, the sum d (255 - e) + s e with one
// product: the lanes wrap, but every sum formed from it here lies in
// 0 .. 65535, so the wrapped arithmetic gives it exactly.
[[gnu::always_inline]] inline V Mix16(V d16, V s16, V e16) {
  return _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(d16, 8), d16),
                          _mm256_mullo_epi16(_mm256_sub_epi16(s16, d16), e16));
}
// min(255, ShiftRounded(s (e + 1) + d (255 - e) + 2)), op 12 between its
// ends; the sum is at most 65282.
[[gnu::always_inline]] inline V PaintBetween16(V d16, V s16, V e16) {
  return ShiftRoundedSat(_mm256_add_epi16(Mix16(d16, s16, e16), _mm256_add_epi16(s16, Splat16(2))));
}

// f(d16, s16, w16) on both halves, packed. A function and not a lambda: a
// lambda's body would not take this file's target.
template <V (*F)(V, V, V)>
[[gnu::always_inline]] inline V PerHalf(V d, V s, V w32) {
  return Pack16(F(Lo16(d), Lo16(s), SpreadLo(w32)), F(Hi16(d), Hi16(s), SpreadHi(w32)));
}

// Lerp255Lanes of the SSE2 cores on the channel pairs [dc sc] of ds with the weights [255 - e, e]
// of w16: the weights are unsigned bytes and the channels, biased by -128,
// signed ones, so the multiply-add gives the mix less 128 x 255 (-32640 ..
// 32385, clear of its saturation), and adding that back gives the mix.
[[gnu::always_inline]] inline V LerpPairs(V ds, V w16) {
  return Div255(_mm256_add_epi16(_mm256_maddubs_epi16(w16, ds), Splat16(128 * 255)));
}

// div255(d (255 - e) + s e) on B, G, R, as Lerp255x4; d's alpha stays.
//   unpacklo(d, s) bytes: [dB sB dG sG dR sR dA sA] of p0, p1 | p4, p5
//   SpreadLo(w) words:    [255-e e] four times for p0, p1 | p4, p5
[[gnu::always_inline]] inline V Lerp255x8(V d, V s, V e32) {
  const V bias = Splat32(0x80808080u);
  const V db = _mm256_xor_si256(d, bias), sb = _mm256_xor_si256(s, bias);
  const V w = _mm256_or_si256(_mm256_slli_epi32(e32, 8), _mm256_sub_epi32(Splat32(255), e32));
  const V lo = LerpPairs(_mm256_unpacklo_epi8(db, sb), SpreadLo(w));
  const V hi = LerpPairs(_mm256_unpackhi_epi8(db, sb), SpreadHi(w));
  return KeepAlpha(d, Pack16(lo, hi));
}

// Op 12 (Paint4): e = 0 keeps d, e = 255 takes B, G, R of s.
[[gnu::always_inline]] inline V Paint8(V d, V s, V e32) {
  V r = PerHalf<PaintBetween16>(d, s, e32);
  const V top = Equal32(e32, 255), none = Equal32(e32, 0);
  if (LaneBits(_mm256_or_si256(top, none)) != 0) r = Select(none, d, Select(top, s, r));
  return KeepAlpha(d, r);
}

// Channel kChannel (0 B, 1 G, 2 R) of each pixel in the low byte of its lane.
template <int kChannel>
[[gnu::always_inline]] inline __m256 ChannelOf(V px) {
  constexpr char c = kChannel;
  constexpr char z = static_cast<char>(0x80);  // a shuffle index that gives 0
  const V pick = _mm256_setr_epi8(c, z, z, z, c + 4, z, z, z, c + 8, z, z, z, c + 12, z, z, z,  //
                                  c, z, z, z, c + 4, z, z, z, c + 8, z, z, z, c + 12, z, z, z);
  return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(px, pick));
}

// 1 / T as the pair hi + lo: hi = fl(1 / T) and lo = fl((1 - T hi) hi), where
// the fused 1 - T hi is exact (a multiple of 2^-39 below 2^-23), so hi + lo
// is 1 / T within a relative 2^-46.
struct TReciprocal {
  __m256 hi, lo;
};
[[gnu::always_inline]] inline TReciprocal ReciprocalOf(__m256 Tf) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 hi = _mm256_div_ps(one, Tf);
  return {hi, _mm256_mul_ps(_mm256_fnmadd_ps(Tf, hi, one), hi)};
}

// floor(n / T) for integers 0 <= n <= 255 T, 1 <= T <= 65279, with no
// correction step: y = fl(n hi + fl(n lo)) is n / T within 2^-17 (half an
// ulp below 256, the other errors near 2^-38), and n / T lies at least 1 / T
// > 2^-16 below the next integer, so trunc(y) = floor(n / T). y grows with n,
// so the exhaustive check of n = k T - 1 and k T for every k and T proves
// it for every n.
[[gnu::always_inline]] inline V FloorQuotient(__m256 n, TReciprocal r) {
  return _mm256_cvttps_epi32(_mm256_fmadd_ps(n, r.hi, _mm256_mul_ps(n, r.lo)));
}

// One channel of Over8: floor(n / T) for n = dc W + sc P (the fused
// multiply-add adds two exact products into an exact sum), shifted up to
// the channel's byte.
template <int kChannel>
[[gnu::always_inline]] inline V OverChannel(V d, V s, __m256 Wf, __m256 Pf, TReciprocal r) {
  const __m256 n = _mm256_fmadd_ps(ChannelOf<kChannel>(d), Wf, _mm256_mul_ps(ChannelOf<kChannel>(s), Pf));
  return _mm256_slli_epi32(FloorQuotient(n, r), 8 * kChannel);
}

// Over4 with one division per pixel in place of one per channel, p =
// div255(P) given: T = P + 255 dA - p dA = P + W. The numerator n = dc W +
// sc P is an exact integer at most 255 T < 2^24 (see Over4), and
// FloorQuotient divides it exactly. Where T = 0 (sA o = dA = 0) every
// quotient and the alpha are 0, so or-ing d in there keeps it.
[[gnu::always_inline]] inline V Over8(V d, V s, V P, V p) {
  const V W = MulSmall32(_mm256_sub_epi32(Splat32(0xFF), p), Alpha32(d));
  const V T = _mm256_add_epi32(P, W);
  const V none = _mm256_cmpeq_epi32(T, _mm256_setzero_si256());
  const TReciprocal r = ReciprocalOf(_mm256_cvtepi32_ps(_mm256_max_epu32(T, Splat32(1))));
  const __m256 Wf = _mm256_cvtepi32_ps(W);
  const __m256 Pf = _mm256_cvtepi32_ps(P);
  const V c0 = OverChannel<0>(d, s, Wf, Pf, r);
  const V c1 = OverChannel<1>(d, s, Wf, Pf, r);
  const V c2 = OverChannel<2>(d, s, Wf, Pf, r);
  const V q = _mm256_or_si256(_mm256_or_si256(c0, c1), _mm256_or_si256(c2, _mm256_slli_epi32(Div255(T), 24)));
  return _mm256_or_si256(q, _mm256_and_si256(none, d));
}

// Op 25 as SourceOver of RowKernels_sse2.cpp, by lane: sA = 0 keeps d; dA = 0
// takes s with alpha div255(sA o); sA = o = 255 takes s; dA = 255 lerps by
// e = div255(sA o); the rest is Over8. Eight transparent target pixels take
// the second case alone (at sA = o = 255 it gives s too). Over8 gives the
// first three cases by itself (W = 0 or P = 0 makes the quotient sc or dc,
// T = 0 keeps d), and the lerp gives s at sA = o = 255, so a mixed block is
// Over8 with the lerp laid over the opaque target lanes.
template <bool kFull>
[[gnu::always_inline]] inline V SourceOver8(V d, V s, unsigned o) {
  if (kFull && AllAlpha(s, 255)) return s;
  if (AllAlpha(d, 255)) return OpaqueAlpha(Lerp255x8(d, s, EffectiveAlpha(s, o)));
  const V sA = Alpha32(s);
  if (AllAlpha(d, 0)) return Select(Equal32(sA, 0), d, WithAlpha(s, EffectiveAlpha(s, o)));
  // At o = 255, P = 255 sA and div255(P) = sA.
  const V P = kFull ? _mm256_sub_epi32(_mm256_slli_epi32(sA, 8), sA) : MulSmall32(sA, Splat32(o));
  const V e = kFull ? sA : Div255(P);
  const V r = Over8(d, s, P, e);
  const V opaqueD = Equal32(Alpha32(d), 255);
  if (LaneBits(opaqueD) == 0) return r;
  return Select(opaqueD, Lerp255x8(d, s, e), r);
}

// Eight pixels of op 12 or 25.
template <int kOp, bool kFull>
[[gnu::always_inline]] inline V Blend8(V d, V s, unsigned o) {
  if constexpr (kOp == 12) {
    if (kFull && AllAlpha(s, 255)) return KeepAlpha(d, s);
    return Paint8(d, s, EffectiveAlpha(s, o));
  } else {
    return SourceOver8<kFull>(d, s, o);
  }
}

// The first n < 8 pixels at s and d through the eight-pixel core: the masked
// loads read 0 for the lanes past n and the masked store leaves them alone;
// every lane's result depends on its own pixels only.
template <int kOp, bool kFull>
[[gnu::always_inline]] inline void BlendPart8(const std::uint32_t* s, std::uint32_t* d, int n, unsigned o) {
  const V mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const V sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), mask);
  if (AllAlpha(sv, 0)) return;
  const V dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d), mask);
  _mm256_maskstore_epi32(reinterpret_cast<int*>(d), mask, Blend8<kOp, kFull>(dv, sv, o));
}

// A masked head until the target is 32-byte aligned, eight pixels at a time,
// a masked tail. Blocks whose source is all transparent are not stored: both
// ops leave the target there.
template <int kOp, bool kFull>
void BlendRow8Wide(const std::uint32_t* s, std::uint32_t* d, int n, unsigned o) {
  const auto misalign = static_cast<int>((reinterpret_cast<std::uintptr_t>(d) & 31u) / 4);
  int i = misalign == 0 ? 0 : std::min(n, 8 - misalign);
  if (i > 0) BlendPart8<kOp, kFull>(s, d, i, o);
  for (; i + 8 <= n; i += 8) {
    const V sv = Load(s + i);
    if (AllAlpha(sv, 0)) continue;
    Store(d + i, Blend8<kOp, kFull>(Load(d + i), sv, o));
  }
  if (i < n) BlendPart8<kOp, kFull>(s + i, d + i, n - i, o);
}

}  // namespace

void FloorQuotientsAvx2(const std::uint32_t* n, const std::uint32_t* t, std::uint32_t* q, int count) {
  for (int i = 0; i + 8 <= count; i += 8) {
    const __m256 nf = _mm256_cvtepi32_ps(Load(n + i));
    Store(q + i, FloorQuotient(nf, ReciprocalOf(_mm256_cvtepi32_ps(Load(t + i)))));
  }
}

void BlendRow32Avx2(const TBltInfo32& info, const std::uint32_t* s, std::uint32_t* d, int n) {
  const unsigned o = info.opacity;
  if ((info.op != 12 && info.op != 25) || o == 0) {
    BlendRow32Sse2(info, s, d, n);
    return;
  }
  if (info.op == 12) {
    if (o == 255) BlendRow8Wide<12, true>(s, d, n, o);
    else BlendRow8Wide<12, false>(s, d, n, o);
  } else {
    if (o == 255) BlendRow8Wide<25, true>(s, d, n, o);
    else BlendRow8Wide<25, false>(s, d, n, o);
  }
}

}  // namespace tesk::internal

#include "image/internal/TargetAvx2End.h"

#else  // not x86: the SSE2 entry (itself the plain loops there)

namespace tesk::internal {
void BlendRow32Avx2(const TBltInfo32& info, const std::uint32_t* s, std::uint32_t* d, int n) {
  BlendRow32Sse2(info, s, d, n);
}
void FloorQuotientsAvx2(const std::uint32_t* n, const std::uint32_t* t, std::uint32_t* q, int count) {
  for (int i = 0; i < count; ++i) q[i] = n[i] / t[i];
}
}  // namespace tesk::internal

#endif
