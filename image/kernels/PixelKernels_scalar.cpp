// The pixel blend kernels in plain code, each CPU-level path with its own
// rounding (formulas in image/internal/BlendFormulas.h).
#include "image/kernels/PixelKernels.h"

#include "core/CpuFeatures.h"
#include "image/internal/BlendFormulas.h"

namespace tesk {
namespace {

using namespace internal;

// Blends one source into one target in place: each kernel loads both values, passes them to a
// formula and stores the result. Where the two roundings differ, this test picks the formula's
// variant at every call, so a change of CpuLevel takes effect at the next pixel. The 2x2 averages
// and the black test don't consult it.
bool VectorPath() { return CpuLevel >= 3; }

}  // namespace

// Both variants are instantiated, as a template argument can't depend on a runtime level. Source
// 255 at weight 255 onto 0 gives 255 in the scalar rounding, but 65025 >> 8 = 254 in the vector
// one.
void BlendPixelAdd(std::uint32_t* d, const std::uint32_t* s, std::uint8_t a) {
  *d = VectorPath() ? AddPx<true>(*d, *s, a) : AddPx<false>(*d, *s, a);
}

void BlendPixelSubtract(std::uint32_t* d, const std::uint32_t* s, std::uint8_t a) {
  *d = VectorPath() ? SubtractPx<true>(*d, *s, a) : SubtractPx<false>(*d, *s, a);
}

void BlendPixelMultiply(std::uint32_t* d, const std::uint32_t* s, std::uint8_t a) {
  *d = VectorPath() ? MultiplyPx<true>(*d, *s, a) : MultiplyPx<false>(*d, *s, a);
}

void BlendPixelOverOpaque(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o) {
  *d = OverOpaquePx(*d, *s, o);
}

void BlendPixelAddAlpha(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o) {
  *d = VectorPath() ? AddAlphaPx<true>(*d, *s, o) : AddAlphaPx<false>(*d, *s, o);
}

void BlendPixelMultiplyAlpha(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o) {
  *d = VectorPath() ? MultiplyAlphaPx<true>(*d, *s, o) : MultiplyAlphaPx<false>(*d, *s, o);
}

void BlendPixelMultiplyOver(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o) {
  *d = MultiplyOverPx(*d, *s, o);
}

void BlendPixelExclusionOver(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o) {
  *d = ExclusionOverPx(*d, *s, o);
}

void BlendPixelColor(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o) { *d = ColorPx(*d, *s, o); }

void BlendPixelAdd8(std::uint8_t* d, const std::uint8_t* s, std::uint8_t a) {
  *d = static_cast<std::uint8_t>(Add8(*d, *s, a));
}

void BlendPixelSubtract8(std::uint8_t* d, const std::uint8_t* s, std::uint8_t a) {
  *d = static_cast<std::uint8_t>(Subtract8(*d, *s, a));
}

// The vector path's shortcut for four opaque pixels, (sum of channels) >> 2,
// equals this computation, so one serves both levels.
std::uint32_t AveragePixels2x2(const std::uint32_t* p, int stride) {
  // All four pixels are read, so a caller at the last column or row must not pass a block that
  // runs past the image.
  const std::uint32_t px[4] = {p[0], p[1], p[stride], p[stride + 1]};
  unsigned sum = 0;
  for (const std::uint32_t v : px) sum += Alpha(v);
  // Also keeps the division below from dividing by zero.
  if (sum == 0) return 0;
  std::uint32_t out = (sum >> 2) << 24;
  for (int i = 0; i < 3; ++i) {
    unsigned weighted = 0;
    // Weighting by alpha keeps the colour of clear pixels out. One opaque pixel with channel 200
    // beside three clear ones gives 51000 / 255 = 200, with alpha 255 >> 2 = 63.
    for (const std::uint32_t v : px) weighted += Channel(v, i) * Alpha(v);
    out |= (weighted / sum) << (8 * i);
  }
  return out;
}

std::uint8_t AverageGray2x2(const std::uint8_t* p, int stride) {
  // The bytes add as int, at most 1020, so the result fits a byte; the shift truncates, and 1, 1,
  // 1, 0 gives 0.
  return static_cast<std::uint8_t>((p[0] + p[1] + p[stride] + p[stride + 1]) >> 2);
}

bool IsColorBlack(std::uint32_t color) { return (color & kColorMask) == 0; }

}  // namespace tesk
