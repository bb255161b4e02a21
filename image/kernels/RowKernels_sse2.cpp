// SSE2 loops of the 32-bit same-depth row kernels (the vector rounding).
//
// 32-bit words 0xAARRGGBB, not premultiplied. Each op gives bit for bit the
// numbers of RowKernels_scalar.cpp with the vector rounding: the bodies use
// the cores of internal/Sse2Blend.h four pixels at a time (the layer blends,
// ops 12 and 25, eight), the heads and tails the word functions of
// internal/RowPixelOps.h, and the ops without a body here (13 and 23 with
// the transparent-target flag) call the plain loops. Bodies skip their
// pixels at once where nothing can change (source alpha or weight all 0)
// and store the source where it covers (all opaque).
#include "image/internal/RowKernelImpl.h"

#include "image/internal/RowPixelOps.h"
#include "image/internal/Sse2Blend.h"

#include <algorithm>
#include <cstring>

namespace tesk::internal {

#if defined(__SSE2__)

namespace {

using namespace sse2;

template <class Px, class Vec>
void Run(const std::uint32_t* s, std::uint32_t* d, int n, Px px, Vec vec) {
  Drive(
      d, n, [&](int i) { d[i] = px(d[i], s[i]); }, [&](int i) { Store(d + i, vec(Load(d + i), Load(s + i))); });
}

// The same over sampled source pixels.
template <class Px, class Vec>
void RunSampled(const std::uint32_t* src, int w, std::uint32_t* d, int n, std::int64_t pos, std::int64_t step, Px px,
                Vec vec) {
  const auto at = [&](int i) { return src[StretchColumn(pos + step * i, w)]; };
  Drive(
      d, n, [&](int i) { d[i] = px(d[i], at(i)); },
      [&](int i) {
        const __m128i s = _mm_setr_epi32(static_cast<int>(at(i)), static_cast<int>(at(i + 1)),
                                         static_cast<int>(at(i + 2)), static_cast<int>(at(i + 3)));
        Store(d + i, vec(Load(d + i), s));
      });
}

[[gnu::always_inline]] inline __m128i Paint(__m128i d, __m128i s, unsigned o) {
  if (AllAlpha(s, 0)) return d;
  if (o == 255 && AllAlpha(s, 255)) return KeepAlpha(d, s);
  return Paint4(d, s, EffectiveAlpha(s, o));
}

// --- The layer blends of BlendRow32: op 12 paint, op 25 source-over ---
//
// kFull: o = 255, where e = div255(sA o) is sA itself, and an opaque source
// is the result (op 25) or gives its colour (op 12). The rows run eight
// pixels per step because a layer's clear and opaque parts come in runs:
// one test of eight source pixels skips or stores them.

// Paint4 on eight pixels, two blocks: the weights of all eight are formed
// once in 16-bit lanes [e0 .. e7] and unpacked to each block's even lanes
// [w w] and odd lanes [a 0], [b 255]; one pack of each kind then gives the
// bytes of both blocks,
//   packus(even0, even1): [B R of p0..p3 | B R of p4..p7], the same for G A,
// and unpacklo / unpackhi interleave those into p0..p3 and p4..p7.
[[gnu::always_inline]] inline void Paint8(__m128i d0, __m128i d1, __m128i s0, __m128i s1, unsigned o, __m128i& r0,
                                          __m128i& r1) {
  __m128i e = _mm_packs_epi32(Alpha32(s0), Alpha32(s1));
  if (o != 255) e = Div255(_mm_mullo_epi16(e, Splat16(o)));
  __m128i a, b;
  PaintWeights(e, a, b);
  const __m128i zero = _mm_setzero_si128(), full = Splat16(255);
  const __m128i even0 = PaintLanes(Even(d0), Even(s0), _mm_unpacklo_epi16(a, a), _mm_unpacklo_epi16(b, b));
  const __m128i even1 = PaintLanes(Even(d1), Even(s1), _mm_unpackhi_epi16(a, a), _mm_unpackhi_epi16(b, b));
  const __m128i odd0 = PaintLanes(Odd(d0), Odd(s0), _mm_unpacklo_epi16(a, zero), _mm_unpacklo_epi16(b, full));
  const __m128i odd1 = PaintLanes(Odd(d1), Odd(s1), _mm_unpackhi_epi16(a, zero), _mm_unpackhi_epi16(b, full));
  const __m128i evenBytes = _mm_packus_epi16(even0, even1), oddBytes = _mm_packus_epi16(odd0, odd1);
  r0 = _mm_unpacklo_epi8(evenBytes, oddBytes);
  r1 = _mm_unpackhi_epi8(evenBytes, oddBytes);
}

// Op 25 (Row32SourceOver) on four pixels, by the target: onto opaque pixels
// the lerp by e gives every case (e = 0 keeps d, e = 255 takes s); onto
// transparent ones the source with alpha e, except where sA = 0.
[[gnu::always_inline]] inline __m128i SourceOverOpaque(__m128i d, __m128i s, unsigned o) {
  return OpaqueAlpha(Lerp255Colour4(d, s, EffectiveAlpha(s, o)));
}
[[gnu::always_inline]] inline __m128i SourceOverClear(__m128i d, __m128i s, unsigned o) {
  const __m128i taken = o == 255 ? s : WithAlpha(s, EffectiveAlpha(s, o));
  return Select(Equal32(Alpha32(s), 0), d, taken);
}
// A mixed target: Over4 gives the cases sA = 0, dA = 0 and sA = o = 255 by
// itself, and at o = 255 also dA = 255, where P = 255 sA, p = sA and T =
// 65025 make its quotient the lerp's. Below 255 the lerp is laid over the
// lanes whose target is opaque.
[[gnu::always_inline]] inline __m128i SourceOverMixed(__m128i d, __m128i s, unsigned o) {
  const __m128i sA = Alpha32(s);
  if (o == 255) {
    // P = 255 sA and p = sA: W = (255 - sA) dA.
    const __m128i full = Splat32(255);
    return OverWeighted4(d, s, MulSmall32(sA, full), MulSmall32(_mm_xor_si128(sA, full), Alpha32(d)));
  }
  const __m128i e32 = EffectiveAlpha(s, o);
  const __m128i r = Over4(d, s, MulSmall32(sA, Splat32(o)), e32);
  const __m128i opaqueD = Equal32(Alpha32(d), 255);
  if (LaneBits(opaqueD) == 0) return r;
  return Select(opaqueD, OpaqueAlpha(Lerp255Colour4(d, s, e32)), r);
}
[[gnu::always_inline]] inline __m128i SourceOver4(__m128i d, __m128i s, unsigned o) {
  if (AllAlpha(d, 255)) return SourceOverOpaque(d, s, o);
  if (AllAlpha(d, 0)) return SourceOverClear(d, s, o);
  return SourceOverMixed(d, s, o);
}

[[gnu::always_inline]] inline __m128i* At(std::uint32_t* p) { return reinterpret_cast<__m128i*>(p); }

// Eight pixels of op 12 or 25 at d (16-byte aligned) whose source is
// neither all transparent nor, at o = 255, all opaque. Op 25 tests the
// target's kind once for the eight, then, below o = 255, for each four (at
// 255 the division gives every kind, and a test per four costs about what
// it saves).
template <int kOp>
[[gnu::always_inline]] inline void Blend8(__m128i s0, __m128i s1, std::uint32_t* d, unsigned o) {
  const __m128i d0 = _mm_load_si128(At(d)), d1 = _mm_load_si128(At(d + 4));
  __m128i r0, r1;
  if (kOp == 12) {
    Paint8(d0, d1, s0, s1, o, r0, r1);
  } else if (AllAlpha(_mm_and_si128(d0, d1), 255)) {
    r0 = SourceOverOpaque(d0, s0, o);
    r1 = SourceOverOpaque(d1, s1, o);
  } else if (AllAlpha(_mm_or_si128(d0, d1), 0)) {
    r0 = SourceOverClear(d0, s0, o);
    r1 = SourceOverClear(d1, s1, o);
  } else if (o == 255) {
    r0 = SourceOverMixed(d0, s0, o);
    r1 = SourceOverMixed(d1, s1, o);
  } else {
    r0 = SourceOver4(d0, s0, o);
    r1 = SourceOver4(d1, s1, o);
  }
  _mm_store_si128(At(d), r0);
  _mm_store_si128(At(d + 4), r1);
}

// A row of op 12 or 25: a scalar head until the target is 16-byte aligned,
// eight pixels per step, one block of four and a scalar tail. Eight source
// pixels all transparent leave the target unread and unstored; at o = 255
// eight opaque ones are stored (op 25) or give their colour (op 12).
template <int kOp, bool kFull>
void LayerBlendRow(const std::uint32_t* s, std::uint32_t* d, int n, unsigned opacity) {
  const unsigned o = kFull ? 255 : opacity;  // a constant for the cores to fold
  const auto px = [=](std::uint32_t dv, std::uint32_t sv) {
    return kOp == 12 ? Row32Paint(dv, sv, o) : Row32SourceOver(dv, sv, o);
  };
  const auto misalign = static_cast<int>(reinterpret_cast<std::uintptr_t>(d) & 15u);
  const int head = std::min(n, misalign == 0 ? 0 : (16 - misalign) / 4);
  int i = 0;
  for (; i < head; ++i) d[i] = px(d[i], s[i]);
  for (; i + 8 <= n; i += 8) {
    const __m128i s0 = Load(s + i), s1 = Load(s + i + 4);
    if (AllAlpha(_mm_or_si128(s0, s1), 0)) continue;
    if (kFull && AllAlpha(_mm_and_si128(s0, s1), 255)) {
      if (kOp == 12) {
        // Opaque source alphas and-ed with the target's keep the latter.
        const __m128i colour = Splat32(0x00FFFFFFu);
        _mm_store_si128(At(d + i), _mm_and_si128(s0, _mm_or_si128(_mm_load_si128(At(d + i)), colour)));
        _mm_store_si128(At(d + i + 4), _mm_and_si128(s1, _mm_or_si128(_mm_load_si128(At(d + i + 4)), colour)));
      } else {
        _mm_store_si128(At(d + i), s0);
        _mm_store_si128(At(d + i + 4), s1);
      }
      continue;
    }
    Blend8<kOp>(s0, s1, d + i, o);
  }
  if (i + 4 <= n) {
    const __m128i sv = Load(s + i), dv = _mm_load_si128(At(d + i));
    _mm_store_si128(At(d + i), kOp == 12 ? Paint4(dv, sv, EffectiveAlpha(sv, o)) : SourceOver4(dv, sv, o));
    i += 4;
  }
  for (; i < n; ++i) d[i] = px(d[i], s[i]);
}

// Stretched op 4 for 0 < o < 255: s + 2 floor((d - s) 128 (255 - o) / 65536),
// clamped by the pack, with the source alpha. mulhi of the signed
// difference by 128 (255 - o) <= 32512 is that floor.
[[gnu::always_inline]] inline __m128i StretchLerp4(__m128i d, __m128i s, unsigned o) {
  const __m128i k = Splat16(128 * (255 - o));
  const auto half = [k](__m128i d16, __m128i s16) {
    const __m128i t = _mm_mulhi_epi16(_mm_sub_epi16(d16, s16), k);
    return _mm_add_epi16(s16, _mm_add_epi16(t, t));
  };
  const __m128i r = Pack16(half(Lo16(d), Lo16(s)), half(Hi16(d), Hi16(s)));
  return KeepAlpha(s, r);
}

}  // namespace

void BlendRow32Sse2(const TBltInfo32& info, const std::uint32_t* s, std::uint32_t* d, int n) {
  const unsigned o = info.opacity;
  const bool over = info.transparentTarget != 0;
  switch (info.op) {
    case 0: std::memmove(d, s, static_cast<std::size_t>(n) * sizeof(*d)); return;
    case 1:
      Run(s, d, n, [](std::uint32_t dv, std::uint32_t sv) { return dv & sv; },
          [](__m128i dv, __m128i sv) { return _mm_and_si128(dv, sv); });
      return;
    case 2:
      Run(s, d, n, [](std::uint32_t dv, std::uint32_t sv) { return dv | sv; },
          [](__m128i dv, __m128i sv) { return _mm_or_si128(dv, sv); });
      return;
    default: break;
  }
  if (o == 0) return;
  const __m128i o32 = Splat32(o);
  switch (info.op) {
    case 4:
      Run(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return NormalPx(dv, sv, o); },
          [o32](__m128i dv, __m128i sv) { return Normal4(dv, sv, o32); });
      break;
    case 5: {
      const std::uint32_t key = info.keyColor;
      const __m128i k = Splat32(key);
      Run(s, d, n, [o, key](std::uint32_t dv, std::uint32_t sv) { return sv == key ? dv : NormalPx(dv, sv, o); },
          [o32, k](__m128i dv, __m128i sv) { return Select(_mm_cmpeq_epi32(sv, k), dv, Normal4(dv, sv, o32)); });
      break;
    }
    case 6:
      Run(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return AddPx<true>(dv, sv, o); },
          [o32](__m128i dv, __m128i sv) { return AddShift4(dv, sv, o32); });
      break;
    case 8:
      Run(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32Multiply(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return Multiply4(dv, sv, o); });
      break;
    case 12:
      if (o == 255) LayerBlendRow<12, true>(s, d, n, o);
      else LayerBlendRow<12, false>(s, d, n, o);
      break;
    case 13:
      if (over) {
        BlendRow32Scalar<true>(info, s, d, n);
        break;
      }
      Run(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32MultiplyAlpha<true>(dv, sv, o, false); },
          [o](__m128i dv, __m128i sv) { return AllAlpha(sv, 0) ? dv : KeepAlpha(dv, PerHalfAlpha(dv, sv, o, MultiplyAlpha16)); });
      break;
    case 14:
      Run(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return sv == 0 ? dv : AddAlphaPx<true>(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return AllAlpha(sv, 0) ? dv : KeepAlpha(dv, PerHalfAlpha(dv, sv, o, AddShift16)); });
      break;
    case 21:
      Run(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32EraseAlpha(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return EraseAlpha4(dv, EffectiveAlpha(sv, o)); });
      break;
    case 22:
      Run(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32EraseAlphaEmpty(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return EraseAlpha4(dv, EffectiveAlpha(_mm_xor_si128(sv, Splat32(0xFF000000u)), o)); });
      break;
    case 23:
      if (over) {
        BlendRow32Scalar<true>(info, s, d, n);
        break;
      }
      Run(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32Exclusion(dv, sv, o, false); },
          [o](__m128i dv, __m128i sv) { return Exclusion4(dv, sv, o); });
      break;
    case 25:
      if (o == 255) LayerBlendRow<25, true>(s, d, n, o);
      else LayerBlendRow<25, false>(s, d, n, o);
      break;
    default: break;
  }
}

void StretchRow32Sse2(const TBltInfo32& info, const std::uint32_t* src, int w, std::uint32_t* d, int n,
                      std::int64_t pos, std::int64_t step) {
  const unsigned o = info.opacity;
  const auto run = [&](auto px, auto vec) { RunSampled(src, w, d, n, pos, step, px, vec); };
  switch (info.op) {
    case 0:
      run([](std::uint32_t, std::uint32_t sv) { return sv; }, [](__m128i, __m128i sv) { return sv; });
      break;
    case 4:
      if (o == 0) break;
      if (o == 255) {
        run([](std::uint32_t, std::uint32_t sv) { return sv; }, [](__m128i, __m128i sv) { return sv; });
        break;
      }
      run([o](std::uint32_t dv, std::uint32_t sv) { return Stretch32Lerp(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return StretchLerp4(dv, sv, o); });
      break;
    case 8:
      run([o](std::uint32_t dv, std::uint32_t sv) { return Row32Multiply(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return Multiply4(dv, sv, o); });
      break;
    case 12:
      run([o](std::uint32_t dv, std::uint32_t sv) { return Row32Paint(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return Paint(dv, sv, o); });
      break;
    case 13:
      run([o](std::uint32_t dv, std::uint32_t sv) { return Stretch32MultiplyAlpha<true>(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return AllAlpha(sv, 0) ? dv : KeepAlpha(dv, PerHalfAlpha(dv, sv, o, MultiplyAlpha16)); });
      break;
    case 14:
      run([o](std::uint32_t dv, std::uint32_t sv) { return Stretch32AddAlpha<true>(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return AllAlpha(sv, 0) ? dv : KeepAlpha(dv, PerHalfAlpha(dv, sv, o, AddShift16)); });
      break;
    case 21:
      run([o](std::uint32_t dv, std::uint32_t sv) { return Row32EraseAlpha(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return EraseAlpha4(dv, EffectiveAlpha(sv, o)); });
      break;
    case 22:
      run([o](std::uint32_t dv, std::uint32_t sv) { return Row32EraseAlphaEmpty(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return EraseAlpha4(dv, EffectiveAlpha(_mm_xor_si128(sv, Splat32(0xFF000000u)), o)); });
      break;
    case 23:
      run([o](std::uint32_t dv, std::uint32_t sv) { return Row32Exclusion(dv, sv, o, false); },
          [o](__m128i dv, __m128i sv) { return Exclusion4(dv, sv, o); });
      break;
    case 25:
      run([o](std::uint32_t dv, std::uint32_t sv) { return Stretch32SourceOver(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return StretchSourceOver(dv, sv, o); });
      break;
    default: break;
  }
}

void FillRow32Sse2(const TFillInfo& info, std::uint32_t* d, int n) {
  const unsigned o = info.opacity;
  const std::uint32_t c = info.color;
  const __m128i cv = Splat32(c);
  const auto run = [&](auto px, auto vec) {
    Drive(d, n, [&](int i) { d[i] = px(d[i]); }, [&](int i) { Store(d + i, vec(Load(d + i))); });
  };
  switch (info.op) {
    case 0: {
      // Sixteen pixels per step: the stores are the whole cost.
      int i = 0;
      for (; i + 16 <= n; i += 16) {
        Store(d + i, cv);
        Store(d + i + 4, cv);
        Store(d + i + 8, cv);
        Store(d + i + 12, cv);
      }
      for (; i < n; ++i) d[i] = c;
      break;
    }
    case 1: {
      const __m128i o32 = Splat32(o);
      run([c, o](std::uint32_t dv) { return NormalPx(dv, c, o); }, [cv, o32](__m128i dv) { return Normal4(dv, cv, o32); });
      break;
    }
    case 3: {
      if (o == 0) break;
      const unsigned cA = Alpha(c);
      if (cA == 255 && o == 255) {
        run([c](std::uint32_t) { return c; }, [cv](__m128i) { return cv; });
        break;
      }
      // Per lane by the target alpha: 0 takes c with alpha cA o / 255,
      // 255 is BlendPixelOverOpaque (weight e, nothing when e = 0), the rest Over4.
      const unsigned e = Mul255(cA, o);
      const __m128i e32 = Splat32(e);
      const __m128i onto0 = Splat32(WithAlpha(c, e));
      const __m128i P = Splat32(cA * o);
      run([c, o](std::uint32_t dv) { return FillSourceOver(dv, c, o); },
          [=](__m128i dv) {
            if (AllAlpha(dv, 255)) return e == 0 ? dv : Normal4(dv, cv, e32);
            const __m128i dA = Alpha32(dv);
            const __m128i zeroD = Equal32(dA, 0);
            const __m128i opaqueD = Equal32(dA, 255);
            const int opaque = LaneBits(opaqueD);
            __m128i r = LaneBits(_mm_or_si128(zeroD, opaqueD)) == 0xF ? dv : Over4(dv, cv, P);
            if (opaque != 0) r = Select(opaqueD, e == 0 ? dv : Normal4(dv, cv, e32), r);
            return Select(zeroD, onto0, r);
          });
      break;
    }
    default: break;
  }
}

void FloorQuotientsSse2(const std::uint32_t* n, const std::uint32_t* t, std::uint32_t* q, int count, int shift) {
  const auto quotients = [&](auto quotient) {
    for (int i = 0; i + 4 <= count; i += 4) {
      const __m128 scale = _mm_set1_ps(static_cast<float>(1u << shift));
      const __m128 shiftedN = _mm_mul_ps(_mm_cvtepi32_ps(Load(n + i)), scale);
      Store(q + i, _mm_srli_epi32(quotient(shiftedN, _mm_cvtepi32_ps(Load(t + i))), shift));
    }
  };
  if (shift == 16) quotients([](__m128 x, __m128 y) { return ChannelQuotient<16>(x, y); });
  else if (shift == 8) quotients([](__m128 x, __m128 y) { return ChannelQuotient<8>(x, y); });
  else quotients([](__m128 x, __m128 y) { return ChannelQuotient<0>(x, y); });
}

#else  // no SSE2: the plain loops with the vector rounding

void BlendRow32Sse2(const TBltInfo32& info, const std::uint32_t* s, std::uint32_t* d, int n) {
  BlendRow32Scalar<true>(info, s, d, n);
}
void StretchRow32Sse2(const TBltInfo32& info, const std::uint32_t* src, int w, std::uint32_t* d, int n,
                      std::int64_t pos, std::int64_t step) {
  StretchRow32Scalar<true>(info, src, w, d, n, pos, step);
}
void FillRow32Sse2(const TFillInfo& info, std::uint32_t* d, int n) { FillRow32Scalar(info, d, n); }
void FloorQuotientsSse2(const std::uint32_t* n, const std::uint32_t* t, std::uint32_t* q, int count, int) {
  for (int i = 0; i < count; ++i) q[i] = n[i] / t[i];
}

#endif

}  // namespace tesk::internal
