// Same-depth row kernels: every blit, fill and span is cut into rows, and a
// row of 32-bit, 8-bit or 1-bit pixels goes through one of these with the
// blend record of image/ImageTypes.h.
//
// Rows: 32-bit words 0xAARRGGBB (not premultiplied), bytes (amounts), or bits
// packed eight to a byte, least significant first. A kernel acts on
// src[sx + i] and dst[dx + i] for i = 0 .. count - 1; the caller keeps both
// ranges inside their rows, and the two ranges either are the same pixels or
// do not overlap (op 0 of BlendRow32 and BlendRow8 copies correctly across
// any overlap, for moves within one row). A null row or a count below 1 does
// nothing; an op a kernel does not list changes nothing. Rounding of each
// op: see the formulas beside the kernel. The 32-bit kernels
// follow CpuLevel (KernelDispatch.h); ops 6, 13 and 14 give different numbers
// below level 3, every other op the same numbers at every level.
// UI thread (drawing); the kernels keep no state.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

// Ops 0 copy, 1 AND, 2 OR (all 32 bits); 4 lerp by opacity, 5 the same
// except where the source equals the key colour, 6 add, 8 multiply, 12 paint
// keeping the target alpha, 13 multiply by alpha (onto transparency with the
// transparent-target flag), 14 add by alpha, 21 erase alpha, 22 erase alpha
// where the source is empty, 23 exclusion with the inverted source, 25
// source-over. Opacity 0 makes every op but 0, 1 and 2 change nothing.
void BlendRow32(const TBltInfo32& info, const std::uint32_t* src, int sx, std::uint32_t* dst, int dx, int count);

// Target pixel dx + i takes the source pixel at pos >> 16 (16.16 fixed
// point), pos growing by step per pixel. Ops 0, 4, 8, 12, 13, 14, 21, 22,
// 23, 25, with the differences from BlendRow32 of the stretched path. A
// sampled column outside 0 .. srcWidth - 1 reads the nearest edge pixel;
// srcWidth below 1 does nothing. Op 8 keeps the target alpha. Positions are
// 64 bits wide, so tiled sources past 32,767 pixels step without overflow.
void StretchRow32(const TBltInfo32& info, const std::uint32_t* src, std::uint32_t* dst, int dx, int count,
                  std::int64_t pos, int srcWidth, std::int64_t step);

// Fill ops 0 store, 1 lerp B, G, R toward the colour (alpha kept),
// 3 source-over of the colour with alpha x opacity.
void FillRow32(const TFillInfo& info, std::uint32_t* row, int x, int count);

// Paints the colour between the fractional columns x0 and x1 (either
// order), clamped to 0 .. width - 1, with partial weight at the two ends; the
// op is not consulted. A start left of 0 counts from column 0.
void BlendSpanAA32(const TFillInfo& info, std::uint32_t* row, int width, double x0, double x1);

// Ops 0, 1 AND, 2 OR, 4 lerp, 5 keyed lerp, 6 add, 7 subtract, 9 add
// modulo 256, 11 subtract the inverted source, 15 paint the paint value by
// coverage.
void BlendRow8(const TBltInfo& info, const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count);

// Modes 0 store, 1 .. 3 blend toward the value, 7 raise only.
void FillRow8(const TRowOp8& op, std::uint8_t* row, int x, int count);

// BlendSpanAA32 for bytes, painting the value by the opacity.
void BlendSpanAA8(const TRowOp8& op, std::uint8_t* row, int width, double x0, double x1);

// Ops 0 copy, 1 AND, 2 OR, 3 XOR, 7 erase (clear where the source is set).
void BlendRow1(const TBltInfo& info, const std::uint8_t* src, int sx, std::uint8_t* dst, int dx, int count);

// Modes 0 and 3 set the bits to bit 0 of the value, 4 AND, 5 OR, 6 XOR.
void FillRow1(const TRowOp1& op, std::uint8_t* row, int x, int count);

// Sets trunc(x1 - x0 + 1) bits from bit trunc(x0) (x0, x1 in either order)
// to bit 0 of the value; the mode is not consulted. It does not clip to the
// right: the caller passes a span inside the row. A start left of bit 0
// does nothing.
void FillSpan1(const TRowOp1& op, std::uint8_t* row, double x0, double x1);

}  // namespace tesk
