// The pixel blend kernels: one source pixel or colour combined with one
// target pixel in place. The inner step of the row kernels and of the plain
// images' painters, and called per pixel by dab, fill, filter and overlay code.
//
// Format: 32-bit words 0xAARRGGBB (bytes B, G, R, A), not premultiplied;
// 8-bit values are amounts. Kernels that keep the alpha write only B, G, R.
// Rounding: "/" truncates; div255(x) = (x + 1 + ((x + 1) >> 8)) >> 8.
// Add, Subtract, Multiply, AddAlpha and MultiplyAlpha have two computations:
// the vector one when CpuLevel is 3 or more, the scalar one below; the level
// is read at every call. The others give the same numbers at every level.
// Single pixels gain nothing from SSE2, so both paths are plain code that
// reproduces each path's rounding; the row kernels carry the SSE2 loops.
// Any thread may call them; they read only constants and CpuLevel. The
// kernels that dabs and spans call per pixel are inline.
#pragma once

#include "image/internal/BlendFormulas.h"

#include <cstdint>

namespace tesk {

// (pointer to the target, pointer to the source pixel or colour, weight):
// a is a weight or alpha, o an opacity.

// B, G, R = (dc (255 - a) + sc (a + 1)) >> 8. a = 0 still moves a channel
// one step, so callers that want no change at 0 skip the call.
inline void BlendPixelNormal(std::uint32_t* d, const std::uint32_t* s, std::uint8_t a) {
  *d = internal::NormalPx(*d, *s, a);
}
// min(255, dc + sc a / 255); vector: min(255, dc + ((sc a) >> 8)).
void BlendPixelAdd(std::uint32_t* d, const std::uint32_t* s, std::uint8_t a);
// max(0, dc - sc a / 255); vector: max(0, dc - ((sc a) >> 8)).
void BlendPixelSubtract(std::uint32_t* d, const std::uint32_t* s, std::uint8_t a);
// Multiply toward the source by a; a white source changes nothing.
void BlendPixelMultiply(std::uint32_t* d, const std::uint32_t* s, std::uint8_t a);
// Lerp by e = sA o / 255 onto an opaque target; nothing when e is 0.
void BlendPixelOverOpaque(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o);
// Add weighted by e = sA o / 255.
void BlendPixelAddAlpha(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o);
// Multiply weighted by e = sA o / 255; nothing for e = 0 or a white source.
void BlendPixelMultiplyAlpha(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o);
// Full source-over of two pixels with alpha (source alpha sA x o).
inline void BlendPixelOver(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o) {
  *d = internal::OverPx(*d, *s, o);
}
// Multiply, and exclusion with the inverted source, onto a target with
// transparency (ops 13 and 23 with the transparent-target flag).
void BlendPixelMultiplyOver(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o);
void BlendPixelExclusionOver(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o);
// Lerp of B, G, R by o with div255 rounding; o = 255 copies B, G, R.
void BlendPixelColor(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o);
// Lerp of B, G, R by div255(sA o) with div255 rounding.
inline void BlendPixelOverOpaqueRounded(std::uint32_t* d, const std::uint32_t* s, std::uint8_t o) {
  *d = internal::OverOpaqueRoundedPx(*d, *s, o);
}

// 8-bit: lerp (a = 0 nothing, a > 254 stores s), add and subtract with clamp.
inline void BlendPixel8(std::uint8_t* d, const std::uint8_t* s, std::uint8_t a) {
  *d = static_cast<std::uint8_t>(internal::Pixel8(*d, *s, a));
}
void BlendPixelAdd8(std::uint8_t* d, const std::uint8_t* s, std::uint8_t a);
void BlendPixelSubtract8(std::uint8_t* d, const std::uint8_t* s, std::uint8_t a);

// Alpha-weighted average of p[0], p[1], p[stride], p[stride + 1] (stride in
// pixels): B, G, R = sum(c x alpha) / sum(alpha), A = sum(alpha) >> 2;
// transparent black when every alpha is 0.
std::uint32_t AveragePixels2x2(const std::uint32_t* p, int stride);
// (p[0] + p[1] + p[stride] + p[stride + 1]) >> 2, stride in bytes.
std::uint8_t AverageGray2x2(const std::uint8_t* p, int stride);
// R, G and B all 0; the alpha is ignored.
bool IsColorBlack(std::uint32_t color);

}  // namespace tesk
