// Cross-depth row kernels: 8-bit and 1-bit coverage painted onto 32-bit
// pixels in a colour, coverage thresholded into bits, 32-bit colour turned
// into 8-bit ink, and the variants that weight an 8-bit source by a mask row.
//
// Conventions as in RowKernels.h (rows, ranges, null rows, unlisted ops,
// rounding beside each op). In the masked kernels source and mask are read
// at the same column x + i. The stretched kernels sample the source at
// pos >> 16 (for 1-bit rows the bit pos >> 16), pos growing by step, kept
// inside 0 .. srcWidth - 1. The kernels onto 32-bit pixels follow CpuLevel
// (KernelDispatch.h): ops 13 and 14 give different numbers below level 3.
// UI thread (drawing); the kernels keep no state.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

// The source byte is a coverage of the paint colour (0 paints opaque black).
// Ops 4 lerp, 12 paint keeping alpha, 13 multiply, 14 add, 17 palette
// lookup, 18 paint where the source is empty, 21 and 22 erase alpha, 23
// exclusion, 24 pull toward middle grey, 25 source-over.
void BlendRow8To32(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* dst, int dx,
                   int count);
// The same on a sampled byte; the paint colour is used as it is, op 24 is
// absent and ops 13 and 23 have no transparent-target variant.
void StretchRow8To32(const TBltInfo32& info, const std::uint8_t* src, std::uint32_t* dst, int dx, int count,
                     std::int64_t pos, int srcWidth, std::int64_t step);
// Ops 12 and 25, the weight being source x opacity x mask.
void BlendRow8To32Masked(const TBltInfo32& info, const std::uint8_t* src, int x, std::uint32_t* dst, int dx,
                         int count, const std::uint8_t* mask);

// Source bits paint the paint colour as it is. Ops 0 black and white, 2
// black where set, 3 invert, 12, 13, 14, 21, 22 (where clear), 23, 25.
void BlendRow1To32(const TBltInfo32& info, const std::uint8_t* src, int sx, std::uint32_t* dst, int dx,
                   int count);
// The same on a sampled bit; op 2 is absent, only op 23 tests opacity 0,
// and ops 13 and 23 have no transparent-target variant.
void StretchRow1To32(const TBltInfo32& info, const std::uint8_t* src, std::uint32_t* dst, int dx, int count,
                     std::int64_t pos, int srcWidth, std::int64_t step);

// Ops 0, 4 and 25 lerp by opacity x mask; 15 paints the paint value.
void BlendRow8Masked(const TBltInfo& info, const std::uint8_t* src, int x, std::uint8_t* dst, int dx, int count,
                     const std::uint8_t* mask);
// Threshold at 128: op 0 sets each bit to (s >= 128), 2 sets it there,
// 7 clears it there, 11 clears it where s < 128.
void BlendRow8To1(const TBltInfo& info, const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count);
// Ops 2 and 7 where both source and mask are at least 128.
void BlendRow8To1Masked(const TBltInfo& info, const std::uint8_t* src, int x, std::uint8_t* dst, int dx,
                        int count, const std::uint8_t* mask);
// Ink = 255 - luminance: ops 0 and 19 store ink x alpha / 255, 12 and 25
// lerp toward the ink by the alpha, 20 store the alpha. The opacity is not read.
void BlendRow32To8(const TBltInfo& info, const std::uint32_t* src, int sx, std::uint8_t* dst, int dx, int count);
// Op 0: 255 where the bit is set, 0 where it is clear.
void BlendRow1To8(const TBltInfo& info, const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count);

}  // namespace tesk
