// The SSE2 loop of BlendPixelRow32 (format and rounding: BlendPixelKernels.h).
//
// Head until the target is 16-byte aligned and tail in the word function;
// the body eight pixels a step from unaligned source loads, one test finding
// eight opaque targets, the target ahead prefetched. Shortcuts per four pixels: all
// source alphas 0 onto targets none of whose alphas is 0 changes nothing (no
// store); onto opaque targets, all source alphas 255 at opacity 255 stores
// the source and the rest is BlendPixelOverOpaque alone; onto other targets
// StretchSourceOver (Sse2Blend.h) picks the formula by lane.
#include "image/internal/RowKernelImpl.h"

#include "image/internal/RowPixelOps.h"
#include "image/internal/Sse2Blend.h"

#include <cstdint>

namespace tesk::internal {

#if defined(__SSE2__)

namespace {

using namespace sse2;

// Bits 3, 7, 11, 15 of a byte mask: the alpha bytes of the four pixels.
constexpr int kAlphaBytes = 0x8888;
// Target pixels ahead of the body to ask the cache for: the row kernel
// streams through whole tiles, and the loads of the target wait on memory.
constexpr int kPrefetchAhead = 512;

[[gnu::always_inline]] inline int AlphaBytesEqual(__m128i px, __m128i bytes) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(px, bytes)) & kAlphaBytes;
}
[[gnu::always_inline]] inline __m128i Zero() { return _mm_setzero_si128(); }
[[gnu::always_inline]] inline __m128i Ones() { return _mm_set1_epi32(-1); }

// (d (256 - f) + s f) >> 8 on a half with f <= 256: the sum is at most
// 65280, so 256 d + (s - d) f computed in wrapping 16-bit lanes is exact,
// and takes one product instead of two.
[[gnu::always_inline]] inline __m128i Lerp256Wrapped16(__m128i d16, __m128i s16, __m128i f16) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(d16, 8), _mm_mullo_epi16(_mm_sub_epi16(s16, d16), f16)), 8);
}

// BlendPixelOverOpaque of four pixels onto four opaque ones: with
// e = div255(sA o) (sA itself when kFull, o = 255), (d (255 - e) +
// s (e + 1)) >> 8 per channel and d where e = 0; the alpha stays 255. That
// is the lerp by f = e + 1, or f = 0 where e = 0, which keeps d without a
// select; at e = 255 it gives s.
template <bool kFull>
[[gnu::always_inline]] inline __m128i OverOpaque4(__m128i d, __m128i s, unsigned o) {
  const __m128i e32 = kFull ? Alpha32(s) : EffectiveAlpha(s, o);
  const __m128i f32 = _mm_add_epi32(e32, _mm_min_epi16(e32, Splat32(1)));
  return OpaqueAlpha(PerHalf(d, s, f32, Lerp256Wrapped16));
}

// Four source pixels onto four opaque targets: empty sources change
// nothing, opaque ones at opacity 255 are stored as they are.
template <bool kFull>
[[gnu::always_inline]] inline void OntoOpaque4(std::uint32_t* d, __m128i sv, __m128i dv, unsigned o) {
  const int empty = AlphaBytesEqual(sv, Zero());
  if (empty == kAlphaBytes) return;
  if (kFull && empty == 0 && AlphaBytesEqual(sv, Ones()) == kAlphaBytes) {
    Store(d, sv);
    return;
  }
  Store(d, OverOpaque4<kFull>(dv, sv, o));
}

// Four pixels onto any targets. Kept out of line: layers under a texture
// are mostly opaque or empty, and the opaque loop stays small without it.
[[gnu::noinline]] void OntoAny4(std::uint32_t* d, __m128i sv, __m128i dv, unsigned o) {
  const bool emptyS = AlphaBytesEqual(sv, Zero()) == kAlphaBytes;
  if (AlphaBytesEqual(dv, Ones()) == kAlphaBytes) {
    if (!emptyS) Store(d, OpaqueAlpha(PerHalfAlpha(dv, sv, o, OverOpaque16)));
    return;
  }
  if (emptyS && AlphaBytesEqual(dv, Zero()) == 0) return;
  Store(d, StretchSourceOver(dv, sv, o));
}

// The body takes eight pixels a step, so one test finds eight opaque
// targets; the four-pixel shortcuts still apply to each half.
template <bool kFull>
void Run(const std::uint32_t* s, std::uint32_t* d, int n, unsigned o) {
  const auto misalign = static_cast<int>(reinterpret_cast<std::uintptr_t>(d) & 15u);
  const int head = misalign == 0 ? 0 : (16 - misalign) / 4;
  int i = 0;
  for (; i < n && i < head; ++i) d[i] = Stretch32SourceOver(d[i], s[i], o);
  for (; i + 8 <= n; i += 8) {
    const __m128i s0 = Load(s + i), s1 = Load(s + i + 4);
    // An address past the row is only a hint: the prefetch never faults.
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(d + i) + kPrefetchAhead * 4),
                 _MM_HINT_T0);
    const __m128i d0 = Load(d + i), d1 = Load(d + i + 4);
    if (AlphaBytesEqual(_mm_min_epu8(d0, d1), Ones()) == kAlphaBytes) {
      OntoOpaque4<kFull>(d + i, s0, d0, o);
      OntoOpaque4<kFull>(d + i + 4, s1, d1, o);
    } else {
      OntoAny4(d + i, s0, d0, o);
      OntoAny4(d + i + 4, s1, d1, o);
    }
  }
  for (; i + 4 <= n; i += 4) OntoAny4(d + i, Load(s + i), Load(d + i), o);
  for (; i < n; ++i) d[i] = Stretch32SourceOver(d[i], s[i], o);
}

}  // namespace

void BlendPixelRow32Sse2(const std::uint32_t* s, std::uint32_t* d, int n, unsigned o) {
  if (o == 255) {
    Run<true>(s, d, n, o);
  } else {
    Run<false>(s, d, n, o);
  }
}

#else  // no SSE2: the plain loop

void BlendPixelRow32Sse2(const std::uint32_t* s, std::uint32_t* d, int n, unsigned o) {
  BlendPixelRow32Scalar(s, d, n, o);
}

#endif

}  // namespace tesk::internal
