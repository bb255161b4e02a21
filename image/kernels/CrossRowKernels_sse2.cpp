// SSE2 loops of the cross-depth row kernels onto 32-bit pixels (the vector
// rounding).
//
// Sources: 8-bit coverages or bits (least significant first) of the paint
// colour, a word 0xAARRGGBB, not premultiplied. Each op gives bit for bit the
// numbers of CrossRowKernels_scalar.cpp with the vector rounding: four
// target pixels per body step with the cores of internal/Sse2Blend.h, heads
// and tails with the word functions of internal/RowPixelOps.h. Four empty
// coverages (bytes or bits all 0) are skipped without touching the target,
// four full ones of an opaque colour at full opacity are stored at once.
// Ops without a body here call the plain loops.
#include "image/internal/RowKernelImpl.h"

#include "image/BitRow.h"
#include "image/internal/RowPixelOps.h"
#include "image/internal/Sse2Blend.h"

namespace tesk::internal {

#if defined(__SSE2__)

namespace {

using namespace sse2;

// Coverage per lane and the four bytes packed, for the bodies.
struct TCover4 {
  __m128i lanes;
  std::uint32_t packed;
};

// Runs px on single pixels and vec on four, with the coverage of target
// pixel i from cover1(i) and of pixels i .. i + 3 from cover4(i). skipEmpty:
// four zero coverages leave the target alone.
template <class Cover1, class Cover4, class Px, class Vec>
void RunCover(std::uint32_t* d, int n, Cover1 cover1, Cover4 cover4, bool skipEmpty, Px px, Vec vec) {
  Drive(
      d, n, [&](int i) { d[i] = px(d[i], cover1(i)); },
      [&](int i) {
        const std::uint32_t packed = cover4(i);
        if (skipEmpty && packed == 0) return;
        Store(d + i, vec(Load(d + i), TCover4{Widen8(packed), packed}));
      });
}

// The 8-bit coverage ops with SSE2 bodies; false for the others.
template <bool kStretched, class Cover1, class Cover4>
bool Cover8Sse2(const TBltInfo32& info, std::uint32_t c, std::uint32_t* d, int n, Cover1 cover1, Cover4 cover4) {
  const unsigned o = info.opacity;
  const unsigned cA = Alpha(c);
  const bool over = !kStretched && info.transparentTarget != 0;
  const __m128i cv = Splat32(c);
  const __m128i o32 = Splat32(o);
  const __m128i cA32 = Splat32(cA);
  const auto coverAlpha = [o32](__m128i s32) { return Div255x32(MulSmall32(s32, o32)); };  // div255(s o)
  const auto run = [&](bool skipEmpty, auto px, auto vec) { RunCover(d, n, cover1, cover4, skipEmpty, px, vec); };
  switch (info.op) {
    case 4:
      run(true, [c, o](std::uint32_t dv, unsigned s) { return Cover8Lerp(dv, c, s, o); },
          [&](__m128i dv, TCover4 s) {
            const __m128i a = coverAlpha(s.lanes);
            const __m128i r = Select(Equal32(a, 255), cv, Normal4(dv, cv, a));
            return Select(Equal32(s.lanes, 0), dv, r);
          });
      return true;
    case 12:
      run(true, [c, o](std::uint32_t dv, unsigned s) { return PaintPx(dv, c, Mul255(o, s)); },
          [&](__m128i dv, TCover4 s) { return Paint4(dv, cv, coverAlpha(s.lanes)); });
      return true;
    case 13:
      if (over) return false;
      run(true, [c, o](std::uint32_t dv, unsigned s) { return Cover8MultiplyAlpha<true>(dv, c, s, o, false); },
          [&](__m128i dv, TCover4 s) {
            return MultiplyAlpha4(dv, cv, Div255x32(MulSmall32(coverAlpha(s.lanes), cA32)));
          });
      return true;
    case 14:
      run(true, [c, o](std::uint32_t dv, unsigned s) { return Cover8AddAlpha<true>(dv, c, s, o); },
          [&](__m128i dv, TCover4 s) {
            return AddShift4(dv, cv, Div255x32(MulSmall32(coverAlpha(s.lanes), cA32)));
          });
      return true;
    case 21:
      run(true, [o](std::uint32_t dv, unsigned s) { return Cover8EraseAlpha(dv, s, o); },
          [&](__m128i dv, TCover4 s) { return EraseAlpha4(dv, coverAlpha(s.lanes)); });
      return true;
    case 22:
      run(false, [o](std::uint32_t dv, unsigned s) { return Cover8EraseAlphaEmpty(dv, s, o); },
          [&](__m128i dv, TCover4 s) { return EraseAlpha4(dv, coverAlpha(_mm_xor_si128(s.lanes, Splat32(255)))); });
      return true;
    case 25: {
      // By lane: s = 0 keeps d; dA = 0 takes c with alpha w = (s (o + 1)) >> 8;
      // cA = o = s = 255 takes c; dA = 255 lerps by w in 256ths; the rest Over4.
      const bool opaque = cA == 255 && o == 255;
      const __m128i o1 = Splat32(o + 1);
      run(true, [c, o](std::uint32_t dv, unsigned s) { return Cover8SourceOver(dv, c, s, o); },
          [&](__m128i dv, TCover4 s) {
            if (opaque && s.packed == 0xFFFFFFFFu) return cv;
            const __m128i w = _mm_srli_epi32(MulSmall32(s.lanes, o1), 8);
            const __m128i full = opaque ? Equal32(s.lanes, 255) : _mm_setzero_si128();
            if (AllAlpha(dv, 255)) {  // w = 0 keeps d by the lerp itself
              const __m128i r = Lerp256x4(dv, cv, w);
              return opaque ? Select(full, cv, r) : r;
            }
            const __m128i empty = Equal32(s.lanes, 0);
            const __m128i dA = Alpha32(dv);
            const __m128i zeroD = Equal32(dA, 0);
            const __m128i opaqueD = Equal32(dA, 255);
            const __m128i taken = _mm_or_si128(_mm_or_si128(empty, zeroD), _mm_or_si128(full, opaqueD));
            __m128i r = LaneBits(taken) == 0xF ? dv : Over4(dv, cv, MulSmall32(w, cA32));
            if (LaneBits(opaqueD) != 0) r = Select(opaqueD, Lerp256x4(dv, cv, w), r);
            r = Select(full, cv, r);
            r = Select(zeroD, WithAlpha(cv, w), r);
            return Select(empty, dv, r);
          });
      return true;
    }
    default: return false;
  }
}

// Four bits of a row from bit x on, in bits 0 .. 3; reads only the bytes
// that hold them.
[[gnu::always_inline]] inline unsigned Bits4(const std::uint8_t* row, int x) {
  const auto u = static_cast<unsigned>(x);
  unsigned b = row[u >> 3] >> (u & 7);
  if ((u & 7) > 4) b |= static_cast<unsigned>(row[(u >> 3) + 1]) << (8 - (u & 7));
  return b & 0xFu;
}

// All ones in the lanes whose bit of `bits` (bit k for lane k) is set.
[[gnu::always_inline]] inline __m128i BitLanes(unsigned bits) {
  const __m128i k = _mm_setr_epi32(1, 2, 4, 8);
  return _mm_cmpeq_epi32(_mm_and_si128(Splat32(bits), k), k);
}

// The 1-bit ops with SSE2 bodies; bit1(i) tells pixel i's bit, bits4(i) the
// bits of pixels i .. i + 3. False for the ops without a body.
template <bool kStretched, class Bit1, class Bits4Of>
bool Cover1Sse2(const TBltInfo32& info, std::uint32_t* d, int n, Bit1 bit1, Bits4Of bits4) {
  const unsigned o = info.opacity;
  const std::uint32_t c = info.paintColor;
  const unsigned cA = Alpha(c);
  const bool over = !kStretched && info.transparentTarget != 0;
  const __m128i cv = Splat32(c);
  // f(d) where the bit equals `set`, on single pixels (px) and on four (vec).
  const auto where = [&](bool set, auto px, auto vec) {
    Drive(
        d, n, [&](int i) { if (bit1(i) == set) d[i] = px(d[i]); },
        [&](int i) {
          const unsigned b = bits4(i);
          if (b == (set ? 0u : 0xFu)) return;
          const __m128i m = BitLanes(b);
          const __m128i dv = Load(d + i);
          Store(d + i, set ? Select(m, vec(dv), dv) : Select(m, dv, vec(dv)));
        });
  };
  switch (info.op) {
    case 0: {
      const __m128i black = Splat32(kOpaqueBlack), white = Splat32(kOpaqueWhite);
      Drive(
          d, n, [&](int i) { d[i] = bit1(i) ? kOpaqueBlack : kOpaqueWhite; },
          [&](int i) { Store(d + i, Select(BitLanes(bits4(i)), black, white)); });
      return true;
    }
    case 2: {
      if (kStretched) return true;  // not an op of the stretched kernel
      const __m128i black = Splat32(kOpaqueBlack);
      where(true, [](std::uint32_t) { return kOpaqueBlack; }, [black](__m128i) { return black; });
      return true;
    }
    case 3: {
      const __m128i o32 = Splat32(o);
      const __m128i ones = _mm_set1_epi32(-1);
      where(true, [o](std::uint32_t dv) { return Cover1Invert(dv, o); },
            [=](__m128i dv) {
              const __m128i inv = _mm_xor_si128(dv, ones);
              return o == 255 ? inv : Normal4(dv, inv, o32);
            });
      return true;
    }
    case 12: {
      const bool full = cA == 255 && o == 255;
      const __m128i e32 = Splat32((cA * (o + 1)) >> 8);
      where(true, [c, o](std::uint32_t dv) { return Cover1Paint(dv, c, o); },
            [=](__m128i dv) {
              const __m128i r = full ? KeepAlpha(dv, cv) : Lerp256x4(dv, cv, e32);
              return Select(Equal32(Alpha32(dv), 0), dv, r);
            });
      return true;
    }
    case 13: {
      if (over) return false;
      const __m128i e32 = Splat32(Mul255(cA, o));
      where(true, [c, o](std::uint32_t dv) { return MultiplyAlphaPx<true>(dv, c, o); },
            [=](__m128i dv) { return MultiplyAlpha4(dv, cv, e32); });
      return true;
    }
    case 14: {
      const __m128i e32 = Splat32(Mul255(cA, o));
      where(true, [c, o](std::uint32_t dv) { return AddAlphaPx<true>(dv, c, o); },
            [=](__m128i dv) { return AddShift4(dv, cv, e32); });
      return true;
    }
    case 21:
    case 22: {
      const __m128i o32 = Splat32(o);
      where(info.op == 21, [o](std::uint32_t dv) { return EraseAlphaPx(dv, o); },
            [=](__m128i dv) { return EraseAlpha4(dv, o32); });
      return true;
    }
    case 23: {
      if (over) return false;
      const std::uint32_t kc = ExclusionColorFactors(c, o);
      const __m128i kcv = Splat32(kc);
      const __m128i full = Splat32(255);  // (kc x 256) >> 8 = kc
      where(true, [kc](std::uint32_t dv) { return Cover1Exclusion(dv, kc); },
            [=](__m128i dv) { return ExclusionScaled4(dv, kcv, full); });
      return true;
    }
    case 25: {
      const unsigned e = (cA * (o + 1)) >> 8;
      const bool full = cA == 255 && o == 255;
      const __m128i e32 = Splat32(e);
      const __m128i onto0 = Splat32(WithAlpha(c, e));
      const __m128i P = Splat32(cA * o);
      where(true, [c, o](std::uint32_t dv) { return Cover1SourceOver(dv, c, o); },
            [=](__m128i dv) {
              if (full) return cv;
              const __m128i dA = Alpha32(dv);
              const __m128i zeroD = Equal32(dA, 0);
              const __m128i opaqueD = Equal32(dA, 255);
              __m128i r = LaneBits(_mm_or_si128(zeroD, opaqueD)) == 0xF ? dv : Over4(dv, cv, P);
              if (LaneBits(opaqueD) != 0) r = Select(opaqueD, Lerp256x4(dv, cv, e32), r);
              return Select(zeroD, onto0, r);
            });
      return true;
    }
    default: return false;
  }
}

}  // namespace

void BlendRow8To32Sse2(const TBltInfo32& info, const std::uint8_t* s, std::uint32_t* d, int n) {
  if (Cover8SkipsRow(info.op, info.opacity, info.palette != nullptr, false)) return;
  const bool done = Cover8Sse2<false>(
      info, Cover8Color(info.paintColor), d, n, [s](int i) { return unsigned{s[i]}; },
      [s](int i) { return Load4Bytes(s + i); });
  if (!done) BlendRow8To32Scalar<true>(info, s, d, n);
}

void StretchRow8To32Sse2(const TBltInfo32& info, const std::uint8_t* src, int w, std::uint32_t* d, int n,
                         std::int64_t pos, std::int64_t step) {
  if (Cover8SkipsRow(info.op, info.opacity, info.palette != nullptr, true)) return;
  const auto at = [=](int i) { return unsigned{src[StretchColumn(pos + step * i, w)]}; };
  const bool done = Cover8Sse2<true>(info, info.paintColor, d, n, at, [at](int i) {
    return at(i) | at(i + 1) << 8 | at(i + 2) << 16 | at(i + 3) << 24;
  });
  if (!done) StretchRow8To32Scalar<true>(info, src, w, d, n, pos, step);
}

void BlendRow8To32MaskedSse2(const TBltInfo32& info, const std::uint8_t* s, const std::uint8_t* m,
                             std::uint32_t* d, int n) {
  BlendRow8To32MaskedScalar(info, s, m, d, n);
}

void BlendRow1To32Sse2(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* d, int n) {
  if (Cover1SkipsRow(info.op, info.opacity, false)) return;
  const bool done = Cover1Sse2<false>(
      info, d, n, [=](int i) { return GetBit(src, sx + i); }, [=](int i) { return Bits4(src, sx + i); });
  if (!done) BlendRow1To32Scalar<true>(info, src, sx, d, n);
}

void StretchRow1To32Sse2(const TBltInfo32& info, const std::uint8_t* src, int w, std::uint32_t* d, int n,
                         std::int64_t pos, std::int64_t step) {
  if (Cover1SkipsRow(info.op, info.opacity, true)) return;
  const auto bit = [=](int i) { return GetBit(src, StretchColumn(pos + step * i, w)); };
  const bool done = Cover1Sse2<true>(info, d, n, bit, [bit](int i) {
    return unsigned{bit(i)} | unsigned{bit(i + 1)} << 1 | unsigned{bit(i + 2)} << 2 | unsigned{bit(i + 3)} << 3;
  });
  if (!done) StretchRow1To32Scalar<true>(info, src, w, d, n, pos, step);
}

#else  // no SSE2: the plain loops with the vector rounding

void BlendRow8To32Sse2(const TBltInfo32& info, const std::uint8_t* s, std::uint32_t* d, int n) {
  BlendRow8To32Scalar<true>(info, s, d, n);
}
void StretchRow8To32Sse2(const TBltInfo32& info, const std::uint8_t* src, int w, std::uint32_t* d, int n,
                         std::int64_t pos, std::int64_t step) {
  StretchRow8To32Scalar<true>(info, src, w, d, n, pos, step);
}
void BlendRow8To32MaskedSse2(const TBltInfo32& info, const std::uint8_t* s, const std::uint8_t* m,
                             std::uint32_t* d, int n) {
  BlendRow8To32MaskedScalar(info, s, m, d, n);
}
void BlendRow1To32Sse2(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* d, int n) {
  BlendRow1To32Scalar<true>(info, src, sx, d, n);
}
void StretchRow1To32Sse2(const TBltInfo32& info, const std::uint8_t* src, int w, std::uint32_t* d, int n,
                         std::int64_t pos, std::int64_t step) {
  StretchRow1To32Scalar<true>(info, src, w, d, n, pos, step);
}

#endif

}  // namespace tesk::internal
