// The implementations behind the 32-bit row-kernel table: the plain-code
// loops (both roundings) and the SSE2 loops. Arguments as in TRowKernels32.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk::internal {

// Plain code, kVector choosing the rounding: RowKernels_scalar.cpp and
// CrossRowKernels_scalar.cpp instantiate both.
template <bool kVector>
void BlendRow32Scalar(const TBltInfo32& info, const std::uint32_t* src, std::uint32_t* dst, int count);
template <bool kVector>
void StretchRow32Scalar(const TBltInfo32& info, const std::uint32_t* src, int srcWidth, std::uint32_t* dst,
                        int count, std::int64_t pos, std::int64_t step);
void FillRow32Scalar(const TFillInfo& info, std::uint32_t* row, int count);
template <bool kVector>
void BlendRow8To32Scalar(const TBltInfo32& info, const std::uint8_t* src, std::uint32_t* dst, int count);
template <bool kVector>
void StretchRow8To32Scalar(const TBltInfo32& info, const std::uint8_t* src, int srcWidth, std::uint32_t* dst,
                           int count, std::int64_t pos, std::int64_t step);
void BlendRow8To32MaskedScalar(const TBltInfo32& info, const std::uint8_t* src, const std::uint8_t* mask,
                               std::uint32_t* dst, int count);
template <bool kVector>
void BlendRow1To32Scalar(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* dst, int count);
template <bool kVector>
void StretchRow1To32Scalar(const TBltInfo32& info, const std::uint8_t* src, int srcWidth, std::uint32_t* dst,
                           int count, std::int64_t pos, std::int64_t step);

extern template void BlendRow32Scalar<false>(const TBltInfo32&, const std::uint32_t*, std::uint32_t*, int);
extern template void BlendRow32Scalar<true>(const TBltInfo32&, const std::uint32_t*, std::uint32_t*, int);
extern template void StretchRow32Scalar<false>(const TBltInfo32&, const std::uint32_t*, int, std::uint32_t*, int,
                                               std::int64_t, std::int64_t);
extern template void StretchRow32Scalar<true>(const TBltInfo32&, const std::uint32_t*, int, std::uint32_t*, int,
                                              std::int64_t, std::int64_t);
extern template void BlendRow8To32Scalar<false>(const TBltInfo32&, const std::uint8_t*, std::uint32_t*, int);
extern template void BlendRow8To32Scalar<true>(const TBltInfo32&, const std::uint8_t*, std::uint32_t*, int);
extern template void StretchRow8To32Scalar<false>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int,
                                                  std::int64_t, std::int64_t);
extern template void StretchRow8To32Scalar<true>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int,
                                                 std::int64_t, std::int64_t);
extern template void BlendRow1To32Scalar<false>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int);
extern template void BlendRow1To32Scalar<true>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int);
extern template void StretchRow1To32Scalar<false>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int,
                                                  std::int64_t, std::int64_t);
extern template void StretchRow1To32Scalar<true>(const TBltInfo32&, const std::uint8_t*, int, std::uint32_t*, int,
                                                 std::int64_t, std::int64_t);

// SSE2 loops (RowKernels_sse2.cpp, CrossRowKernels_sse2.cpp); the ops they do
// not vectorise go to the plain code with the vector rounding.
void BlendRow32Sse2(const TBltInfo32& info, const std::uint32_t* src, std::uint32_t* dst, int count);
void StretchRow32Sse2(const TBltInfo32& info, const std::uint32_t* src, int srcWidth, std::uint32_t* dst,
                      int count, std::int64_t pos, std::int64_t step);
void FillRow32Sse2(const TFillInfo& info, std::uint32_t* row, int count);
void BlendRow8To32Sse2(const TBltInfo32& info, const std::uint8_t* src, std::uint32_t* dst, int count);
void StretchRow8To32Sse2(const TBltInfo32& info, const std::uint8_t* src, int srcWidth, std::uint32_t* dst,
                         int count, std::int64_t pos, std::int64_t step);
void BlendRow8To32MaskedSse2(const TBltInfo32& info, const std::uint8_t* src, const std::uint8_t* mask,
                             std::uint32_t* dst, int count);
void BlendRow1To32Sse2(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* dst, int count);
void StretchRow1To32Sse2(const TBltInfo32& info, const std::uint8_t* src, int srcWidth, std::uint32_t* dst,
                         int count, std::int64_t pos, std::int64_t step);

// AVX2 loops of ops 12 and 25 (RowKernels_avx2.cpp); every other op goes
// through BlendRow32Sse2. Called only where HasAvx2().
void BlendRow32Avx2(const TBltInfo32& info, const std::uint32_t* src, std::uint32_t* dst, int count);
// floor(n[i] / t[i]) by the division of the AVX2 source-over, for
// 0 <= n[i] <= 255 t[i] and 1 <= t[i] <= 65279; count a multiple of 8. Lets
// the tests prove that division over every divisor.
void FloorQuotientsAvx2(const std::uint32_t* n, const std::uint32_t* t, std::uint32_t* q, int count);

// floor(n[i] / t[i]) by the division of Over4 (Sse2Blend.h) for a channel
// kept shift bits up (0, 8 or 16), for 0 <= n[i] <= 255 t[i] and 1 <= t[i]
// <= 65279; count a multiple of 4. Lets the tests prove that division over
// every divisor.
void FloorQuotientsSse2(const std::uint32_t* n, const std::uint32_t* t, std::uint32_t* q, int count, int shift);

// BlendPixelRow32 (BlendPixelKernels_scalar.cpp, BlendPixelKernels_sse2.cpp):
// the same numbers on both paths.
void BlendPixelRow32Scalar(const std::uint32_t* src, std::uint32_t* dst, int count, unsigned opacity);
void BlendPixelRow32Sse2(const std::uint32_t* src, std::uint32_t* dst, int count, unsigned opacity);

// The source column of a stretched sample: pos >> 16, kept inside the row.
inline int StretchColumn(std::int64_t pos, int srcWidth) {
  const std::int64_t x = pos >> 16;
  return x < 0 ? 0 : x >= srcWidth ? srcWidth - 1 : static_cast<int>(x);
}

}  // namespace tesk::internal
