// AVX2 loops of the noise kernels, the plain loops of NoiseKernels.cpp for
// the last few values. The same numbers as the plain loops.
//
// The draws: 32 states a step apart in the lanes of four registers advance
// together by 32 steps (x -> M x + C, the step composed 32 times), so that
// no value waits for the one before it; the values still come in the
// stream's order. Offsets are taken and meet the bytes in 16-bit lanes, where a byte
// plus an offset of -255 .. 255 fits and packing to bytes holds it to 0 ..
// 255.
//
// Compiled for AVX2 by the target pragma below, after every include, so only
// this file's own functions use it; the table takes these loops only where
// the processor has AVX2 (HasAvx2).
#include "core/MathUtil.h"
#include "image/internal/NoiseRows.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "image/internal/TargetAvx2Begin.h"  // after every other include

namespace tesk::internal {
namespace {

using V = __m256i;

// The step x -> m x + c composed k times.
constexpr std::uint32_t StepM(int k) {
  std::uint32_t m = 1;
  for (int i = 0; i < k; ++i) m = NextRandomState(m) - 1u;
  return m;
}
constexpr std::uint32_t StepC(int k) {
  std::uint32_t c = 0;
  for (int i = 0; i < k; ++i) c = NextRandomState(c);
  return c;
}
// Four registers of eight states a step apart: 32 in all, each advanced by
// 32 steps; lane k starts k steps on from the first.
constexpr int kStates = 32;
constexpr std::uint32_t kStepM = StepM(kStates), kStepC = StepC(kStates);
static_assert(StepM(2) * 5u + StepC(2) == NextRandomState(NextRandomState(5u)));
template <std::uint32_t (*F)(int)>
constexpr std::array<std::uint32_t, kStates> LaneSteps() {
  std::array<std::uint32_t, kStates> steps{};
  for (int k = 0; k < kStates; ++k) steps[static_cast<std::size_t>(k)] = F(k);
  return steps;
}
alignas(32) constexpr std::array<std::uint32_t, kStates> kLaneM = LaneSteps<StepM>(), kLaneC = LaneSteps<StepC>();

[[gnu::always_inline]] inline V Load(const void* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
[[gnu::always_inline]] inline void Store(void* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
// Sixteen bytes each from a and b: a in the low 128 bits.
[[gnu::always_inline]] inline V LoadHalves(const void* a, const void* b) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
}
// Bits 16 to 30 of each state.
[[gnu::always_inline]] inline V Values(V states) {
  return _mm256_and_si256(_mm256_srli_epi32(states, 16), _mm256_set1_epi32(0x7FFF));
}
// Sixteen 32-bit lanes below 2^16 to 16 bits in order (packing works
// within 128-bit halves).
[[gnu::always_inline]] inline V Pack16(V low, V high) {
  return _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
}
// 16-bit sums of bytes and offsets, b0 with pixels 0-3 (or values 0-15),
// b1 with the next, held to 0 .. 255 as bytes in order.
[[gnu::always_inline]] inline V PackBytes(V b0, V b1) { return _mm256_permute4x64_epi64(_mm256_packus_epi16(b0, b1), 0xD8); }
[[gnu::always_inline]] inline V LowBytes16(V v) { return _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)); }
[[gnu::always_inline]] inline V HighBytes16(V v) { return _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)); }

}  // namespace

// Four chains of states, so that the multiplications of one step overlap.
void DrawAvx2(std::uint32_t first, std::uint16_t* values, int count) {
  V states[4];
  const V start = _mm256_set1_epi32(static_cast<std::int32_t>(first));
  for (int k = 0; k < 4; ++k) {
    states[k] = _mm256_add_epi32(_mm256_mullo_epi32(start, Load(kLaneM.data() + 8 * k)), Load(kLaneC.data() + 8 * k));
  }
  const V m = _mm256_set1_epi32(static_cast<std::int32_t>(kStepM)), c = _mm256_set1_epi32(static_cast<std::int32_t>(kStepC));
  int i = 0;
  for (; i + kStates <= count; i += kStates) {
    Store(values + i, Pack16(Values(states[0]), Values(states[1])));
    Store(values + i + 16, Pack16(Values(states[2]), Values(states[3])));
    for (V& s : states) s = _mm256_add_epi32(_mm256_mullo_epi32(s, m), c);
  }
  // Lane 0 of the first register holds the state of value i.
  DrawPlain(static_cast<std::uint32_t>(_mm256_cvtsi256_si32(states[0])), values + i, count - i);
}

// CNoiseOffsets::One in 16-bit lanes, sixteen draws a step: the quotient's
// product below 2^31 through its high half, the remainder below 2^15, the
// held remainder less half within -255 .. 255 whatever 16 bits make of them.
void OffsetsAvx2(const CNoiseOffsets& divisor, const std::uint16_t* draws, std::int16_t* out, int count) {
  const V magic = _mm256_set1_epi16(static_cast<std::int16_t>(divisor.Magic()));
  const __m128i shift = _mm_cvtsi32_si128(divisor.Shift());
  const V s = _mm256_set1_epi16(static_cast<std::int16_t>(divisor.S()));
  const V low = _mm256_set1_epi16(static_cast<std::int16_t>(divisor.Low()));
  const V high = _mm256_set1_epi16(static_cast<std::int16_t>(divisor.High()));
  const V half = _mm256_set1_epi16(static_cast<std::int16_t>(divisor.Half()));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const V r = Load(draws + i);
    const V q = _mm256_srl_epi16(_mm256_mulhi_epu16(r, magic), shift);
    const V rem = _mm256_sub_epi16(r, _mm256_mullo_epi16(q, s));
    Store(out + i, _mm256_sub_epi16(_mm256_min_epu16(_mm256_max_epu16(rem, low), high), half));
  }
  OffsetsPlain(divisor, draws + i, out + i, count - i);
}

// Four pixels a register of 16-bit lanes, [b0 g0 r0 a0 b1 g1 r1 a1 | b2 ..
// a3]; their offsets put beside their bytes by a shuffle within each half,
// from the offsets of pixels 0-1 (low half) and 2-3 (high half):
//   RGB  [o2 o1 o0 0 o5 o4 o3 0]   grey  [o0 o0 o0 0 o1 o1 o1 0].
void AddRgb32Avx2(std::uint32_t* pixels, const std::int16_t* offsets, int count) {
  const V spread = _mm256_broadcastsi128_si256(_mm_setr_epi8(4, 5, 2, 3, 0, 1, -1, -1, 10, 11, 8, 9, 6, 7, -1, -1));
  int i = 0;
  for (; i + 8 <= count; i += 8, offsets += 24) {
    const V p = Load(pixels + i);
    const V o0 = _mm256_shuffle_epi8(LoadHalves(offsets, offsets + 6), spread);
    const V o1 = _mm256_shuffle_epi8(LoadHalves(offsets + 12, offsets + 18), spread);
    Store(pixels + i, PackBytes(_mm256_add_epi16(LowBytes16(p), o0), _mm256_add_epi16(HighBytes16(p), o1)));
  }
  AddRgb32Plain(pixels + i, offsets, count - i);
}

void AddGrey32Avx2(std::uint32_t* pixels, const std::int16_t* offsets, int count) {
  const V spread = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 0, 1, 0, 1, -1, -1, 2, 3, 2, 3, 2, 3, -1, -1));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const V p = Load(pixels + i);
    const V o0 = _mm256_shuffle_epi8(LoadHalves(offsets + i, offsets + i + 2), spread);
    const V o1 = _mm256_shuffle_epi8(LoadHalves(offsets + i + 4, offsets + i + 6), spread);
    Store(pixels + i, PackBytes(_mm256_add_epi16(LowBytes16(p), o0), _mm256_add_epi16(HighBytes16(p), o1)));
  }
  AddGrey32Plain(pixels + i, offsets + i, count - i);
}

void Add8Avx2(std::uint8_t* values, const std::int16_t* offsets, int count) {
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    const V v = Load(values + i);
    Store(values + i, PackBytes(_mm256_add_epi16(LowBytes16(v), Load(offsets + i)),
                                _mm256_add_epi16(HighBytes16(v), Load(offsets + i + 16))));
  }
  Add8Plain(values + i, offsets + i, count - i);
}

}  // namespace tesk::internal

#include "image/internal/TargetAvx2End.h"

#endif
