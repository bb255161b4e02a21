// SSE2 loops of the 32-bit same-depth row kernels (the vector rounding).
//
// 32-bit words 0xAARRGGBB, not premultiplied. Each op gives bit for bit the
// numbers of RowKernels_scalar.cpp with the vector rounding: the bodies use
// the cores of internal/Sse2Blend.h four pixels at a time, the heads and
// tails the word functions of internal/RowPixelOps.h, and the ops without a
// body here (13 and 23 with the transparent-target flag) call the plain
// loops. Bodies skip four pixels at once where nothing can change (source
// alpha or weight all 0) and store the source where it covers (all opaque).
#include "image/internal/RowKernelImpl.h"

#include "image/internal/RowPixelOps.h"
#include "image/internal/Sse2Blend.h"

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

// Op 25 of BlendRow32: by lane, sA = 0 keeps d; dA = 0 takes s with alpha
// div255(sA o); sA = o = 255 takes s; dA = 255 lerps by div255 with
// e = div255(sA o); the rest is Over4. Onto four opaque pixels the lerp
// alone gives every case: e = 0 keeps d, e = 255 takes s.
[[gnu::always_inline]] inline __m128i SourceOver(__m128i d, __m128i s, unsigned o) {
  if (AllAlpha(s, 0)) return d;
  if (o == 255 && AllAlpha(s, 255)) return s;
  if (AllAlpha(d, 255)) return OpaqueAlpha(PerHalfAlpha(d, s, o, Lerp255_16));
  const __m128i sA = Alpha32(s);
  const __m128i zeroS = Equal32(sA, 0);
  const __m128i full = o == 255 ? Equal32(sA, 255) : _mm_setzero_si128();
  const __m128i dA = Alpha32(d);
  const __m128i zeroD = Equal32(dA, 0);
  const __m128i opaqueD = _mm_andnot_si128(full, Equal32(dA, 255));
  const __m128i P = MulSmall32(sA, Splat32(o));
  const __m128i e = Div255x32(P);
  const __m128i taken = _mm_or_si128(_mm_or_si128(zeroS, zeroD), _mm_or_si128(full, opaqueD));
  __m128i r = LaneBits(taken) == 0xF ? d : Over4(d, s, P);
  if (LaneBits(opaqueD) != 0) r = Select(opaqueD, Lerp255x4(d, s, e), r);
  r = Select(full, s, r);
  r = Select(zeroD, WithAlpha(s, e), r);
  return Select(zeroS, d, r);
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
      Run(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32Paint(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return Paint(dv, sv, o); });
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
      Run(s, d, n, [o](std::uint32_t dv, std::uint32_t sv) { return Row32SourceOver(dv, sv, o); },
          [o](__m128i dv, __m128i sv) { return SourceOver(dv, sv, o); });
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

#else  // no SSE2: the plain loops with the vector rounding

void BlendRow32Sse2(const TBltInfo32& info, const std::uint32_t* s, std::uint32_t* d, int n) {
  BlendRow32Scalar<true>(info, s, d, n);
}
void StretchRow32Sse2(const TBltInfo32& info, const std::uint32_t* src, int w, std::uint32_t* d, int n,
                      std::int64_t pos, std::int64_t step) {
  StretchRow32Scalar<true>(info, src, w, d, n, pos, step);
}
void FillRow32Sse2(const TFillInfo& info, std::uint32_t* d, int n) { FillRow32Scalar(info, d, n); }

#endif

}  // namespace tesk::internal
