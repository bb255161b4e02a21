// The noise kernels in plain code, and the table of each path.
#include "image/kernels/NoiseKernels.h"

#include "core/CpuFeatures.h"
#include "core/MathUtil.h"
#include "image/internal/NoiseRows.h"

#include <algorithm>

namespace tesk {
namespace internal {

namespace {
// Makes noise one value at a time: random values from a state, offsets from those values, then
// offsets added to pixel or amount bytes with the sum held to a byte. The plain loops also finish
// the tails of the AVX2 loops, so both must agree exactly.
constexpr std::uint32_t Held(std::uint32_t byte, int offset) {
  return static_cast<std::uint32_t>(std::clamp(static_cast<int>(byte) + offset, 0, 255));
}
}  // namespace

void DrawPlain(std::uint32_t first, std::uint16_t* values, int count) {
  // The value is taken before the step, so values[0] belongs to first itself. The advanced state
  // isn't returned; a caller that splits a run must work out the next start.
  for (int i = 0; i < count; ++i, first = NextRandomState(first)) values[i] = static_cast<std::uint16_t>(RandomValue(first));
}

void OffsetsPlain(const CNoiseOffsets& divisor, const std::uint16_t* draws, std::int16_t* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = divisor.One(draws[i]);
}

void AddRgb32Plain(std::uint32_t* pixels, const std::int16_t* offsets, int count) {
  for (int i = 0; i < count; ++i, offsets += 3) {
    const std::uint32_t p = pixels[i];
    // Held keeps each sum within its byte, so nothing spills into a neighbour: red 250 with offset
    // 20 gives 255, not 270.
    pixels[i] = (p & 0xFF000000u) | Held((p >> 16) & 0xFF, offsets[0]) << 16 | Held((p >> 8) & 0xFF, offsets[1]) << 8 |
                Held(p & 0xFF, offsets[2]);
  }
}

void AddGrey32Plain(std::uint32_t* pixels, const std::int16_t* offsets, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    const int d = offsets[i];
    pixels[i] = (p & 0xFF000000u) | Held((p >> 16) & 0xFF, d) << 16 | Held((p >> 8) & 0xFF, d) << 8 | Held(p & 0xFF, d);
  }
}

void Add8Plain(std::uint8_t* values, const std::int16_t* offsets, int count) {
  for (int i = 0; i < count; ++i) values[i] = static_cast<std::uint8_t>(Held(values[i], offsets[i]));
}

}  // namespace internal

namespace {

using namespace internal;

constexpr TNoiseKernels kPlain = {&DrawPlain, &OffsetsPlain, &AddRgb32Plain, &AddGrey32Plain, &Add8Plain};
#if defined(__x86_64__) || defined(__i386__)
constexpr TNoiseKernels kAvx2 = {&DrawAvx2, &OffsetsAvx2, &AddRgb32Avx2, &AddGrey32Avx2, &Add8Avx2};
#else
constexpr TNoiseKernels kAvx2 = kPlain;
#endif

}  // namespace

const TNoiseKernels& GetNoiseKernels(TKernelPath path) {
  // Sse2 gets the plain table too, so TableOfPath isn't used.
  return path == TKernelPath::Avx2 && HasAvx2() ? kAvx2 : kPlain;
}

// Below level 3 the plain loops run even where AVX2 is present.
const TNoiseKernels& ActiveNoiseKernels() { return CpuLevel >= 3 && HasAvx2() ? kAvx2 : kPlain; }

}  // namespace tesk
