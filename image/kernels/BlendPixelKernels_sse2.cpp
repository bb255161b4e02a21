// The SSE2 loop of BlendPixelRow32 (format and rounding: BlendPixelKernels.h).
//
// Head until the target is 16-byte aligned and tail in the word function,
// four-pixel steps until it is 64-byte aligned; the body sixteen pixels
// (one cache line of the target) a step from
// unaligned source loads, one test finding sixteen opaque targets, one more
// sixteen empty sources over them, the target ahead prefetched once a line.
// Shortcuts per four pixels: all source alphas 0 onto targets none of whose
// alphas is 0 changes nothing (no store); onto opaque targets, all source
// alphas 255 at opacity 255 stores the source and the rest is
// BlendPixelOverOpaque alone; onto other targets StretchSourceOver
// (Sse2Blend.h) picks the formula by lane.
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
// Target pixels ahead of the body to ask the level-1 and the level-2 cache
// for: the row kernel streams through whole tiles, and the loads of the
// target wait on memory. Under the empty rows of a screentone the body runs
// far faster than the memory; the far requests, made while blending the
// rows before, have those rows waiting in the level-2 cache.
constexpr int kPrefetchNear = 256;
constexpr int kPrefetchFar = 2048;

[[gnu::always_inline]] inline int AlphaBytesEqual(__m128i px, __m128i bytes) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(px, bytes)) & kAlphaBytes;
}
[[gnu::always_inline]] inline __m128i Zero() { return _mm_setzero_si128(); }
[[gnu::always_inline]] inline __m128i Ones() { return _mm_set1_epi32(-1); }

// BlendPixelOverOpaque of four pixels onto four opaque ones: with
// e = div255(sA o) (sA itself when kFull, o = 255), (d (255 - e) +
// s (e + 1)) >> 8 per channel and d where e = 0; the alpha stays 255. That
// is (256 d + (s - d) f) >> 8 with f = e + 1, or f = 0 where e = 0, which
// keeps d without a select; at e = 255 it gives s. The sum is at most
// 65280, so it is exact in wrapping 16-bit lanes, and the bytes are taken
// by parity: 256 d of an even lane is d << 8 (the odd byte shifts out), of
// an odd lane d & 0xFF00, where the odd result is wanted, masked in place.
//   even: [B0 R0 | B1 R1 | ...]   odd: [G0 A0 | G1 A1 | ...]   f16: [f0 f0 | f1 f1 | ...]
template <bool kFull>
[[gnu::always_inline]] inline __m128i OverOpaque4(__m128i d, __m128i s, unsigned o) {
  const __m128i e32 = kFull ? Alpha32(s) : EffectiveAlpha(s, o);
  const __m128i f16 = Weight16(_mm_add_epi32(e32, _mm_min_epi16(e32, Splat32(1))));
  const __m128i high = Splat32(0xFF00FF00u);
  const __m128i even = _mm_add_epi16(_mm_slli_epi16(d, 8), _mm_mullo_epi16(_mm_sub_epi16(Even(s), Even(d)), f16));
  const __m128i odd = _mm_add_epi16(_mm_and_si128(d, high), _mm_mullo_epi16(_mm_sub_epi16(Odd(s), Odd(d)), f16));
  return OpaqueAlpha(_mm_or_si128(_mm_srli_epi16(even, 8), _mm_and_si128(odd, high)));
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

// The body takes sixteen pixels a step, so one test finds sixteen opaque
// targets and one more sixteen empty sources (the empty rows of a
// screentone); the four-pixel shortcuts still apply to each quarter.
template <bool kFull>
void Run(const std::uint32_t* s, std::uint32_t* d, int n, unsigned o) {
  const auto misalign = static_cast<int>(reinterpret_cast<std::uintptr_t>(d) & 15u);
  const int head = misalign == 0 ? 0 : (16 - misalign) / 4;
  int i = 0;
  for (; i < n && i < head; ++i) d[i] = Stretch32SourceOver(d[i], s[i], o);
  // Then four at a time until the step covers one cache line.
  for (; i + 4 <= n && (reinterpret_cast<std::uintptr_t>(d + i) & 63u) != 0; i += 4) {
    OntoAny4(d + i, Load(s + i), Load(d + i), o);
  }
  for (; i + 16 <= n; i += 16) {
    // An address past the row is only a hint: the prefetch never faults.
    const auto at = reinterpret_cast<std::uintptr_t>(d + i);
    _mm_prefetch(reinterpret_cast<const char*>(at + kPrefetchNear * 4), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(at + kPrefetchFar * 4), _MM_HINT_T1);
    const __m128i d0 = Load(d + i), d1 = Load(d + i + 4), d2 = Load(d + i + 8), d3 = Load(d + i + 12);
    const __m128i s0 = Load(s + i), s1 = Load(s + i + 4), s2 = Load(s + i + 8), s3 = Load(s + i + 12);
    if (AlphaBytesEqual(_mm_min_epu8(_mm_min_epu8(d0, d1), _mm_min_epu8(d2, d3)), Ones()) == kAlphaBytes) {
      if (AlphaBytesEqual(_mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3)), Zero()) == kAlphaBytes) continue;
      OntoOpaque4<kFull>(d + i, s0, d0, o);
      OntoOpaque4<kFull>(d + i + 4, s1, d1, o);
      OntoOpaque4<kFull>(d + i + 8, s2, d2, o);
      OntoOpaque4<kFull>(d + i + 12, s3, d3, o);
    } else {
      OntoAny4(d + i, s0, d0, o);
      OntoAny4(d + i + 4, s1, d1, o);
      OntoAny4(d + i + 8, s2, d2, o);
      OntoAny4(d + i + 12, s3, d3, o);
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
