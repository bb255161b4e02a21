// The row routines of the polygon fills: the spans of one pixel row, found
// from a prepared band edge list, painted into a 32-bit image in a colour or
// through a fill's colours, with or without coverage at the span ends, from
// one scanline or from four sub-rows averaged through a coverage buffer.
#pragma once

#include "geometry/TShapeFillInfo.h"
#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

class CPolySides;

// Rows are sampled at y + 0.5, sub-rows at y + 0.125, 0.375, 0.625, 0.875
// (each plus the scanline offset). A row whose scanline, or any of whose
// sub-rows, has an odd number of crossings is left unpainted and `touched`
// is not grown for it; any number of crossings is accepted otherwise.
// Under the non-zero rule, spans of a scanline that meet (a region covered
// more than once) are painted as one span, so their shared pixel takes the
// area they cover together, once.
// The coverage buffer is an 8-bit image as wide as the target and at least
// 4 rows high, all 0 on entry; the routines leave it all 0. Caller's thread.

// Even-odd, one scanline, painted directly; `touched` grows by each span's ends.
void FillRowEvenOdd32(CImage32& target, int y, std::uint32_t color, std::uint8_t opacity,
                      TShapeFillInfo& info, const CPolySides& band);
// Non-zero, one scanline: directly at opacity 255, through coverage row 0
// and a source-over pass below it.
void FillRowNonZero32(CImage32& target, CImage8& coverage, int y, std::uint32_t color, std::uint8_t opacity,
                      TShapeFillInfo& info, const CPolySides& band);
// Four sub-rows through coverage rows 0 to 3, averaged in one pass.
void FillRowEvenOddSubRows32(CImage32& target, CImage8& coverage, int y, std::uint32_t color,
                             std::uint8_t opacity, TShapeFillInfo& info, const CPolySides& band);
void FillRowNonZeroSubRows32(CImage32& target, CImage8& coverage, int y, std::uint32_t color,
                             std::uint8_t opacity, TShapeFillInfo& info, const CPolySides& band);

// Fill colours blended source-over at the opacity, asked once per painted
// pixel. False when nothing lies within the image.
// Whole pixels first .. last (either order), clipped.
bool FillSpanFiller32(CImage32& target, int first, int last, int y, CFillColorSource& filler,
                      std::uint8_t opacity);
// Fractional ends x0, x1 (either order) with the span coverage of
// CImage32::BlendSpanAA.
bool FillSpanFillerAA32(CImage32& target, double x0, double x1, int y, CFillColorSource& filler,
                        std::uint8_t opacity);

}  // namespace tesk
