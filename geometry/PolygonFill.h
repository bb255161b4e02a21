// Polygon fills of closed outlines into 32-bit images by the even-odd and
// non-zero winding rules, their row drivers, and the even-odd
// point-in-polygon test of the object hit test.
#pragma once

#include "geometry/TShapeFillInfo.h"
#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

class CPolySides;
class CShape;
class CShape2;

// Only the point lists are read (each outline closed, its last point joining
// its first); a CShape's bounds are ignored. The row routines of
// PolygonRows.h paint and grow info.touched. False, nothing painted, when an
// outline has fewer than 3 points or a coordinate that is not finite, or when
// the outline's rows widened by one lie wholly above or below the image;
// true otherwise, also when nothing falls inside. Caller's thread.
bool FillPolygon32(CImage32& target, const CShape& outline, std::uint32_t color, std::uint8_t opacity,
                   TShapeFillInfo& info);
// Even-odd over all outlines together (holes); false as well for no outline.
bool FillPolygons32(CImage32& target, const CShape2& outlines, std::uint32_t color, std::uint8_t opacity,
                    TShapeFillInfo& info);
bool FillPolygonNonZero32(CImage32& target, const CShape& outline, std::uint32_t color, std::uint8_t opacity,
                          TShapeFillInfo& info);

// The rows firstRow .. lastRow (held to the image) of the prepared polygon
// edge list, 16-row bands of edges at a time. False only when the target has
// no pixels or the coverage buffer cannot be allocated.
bool FillPolygonRows32(CImage32& target, const CPolySides& edges, std::uint32_t color, std::uint8_t opacity,
                       TShapeFillInfo& info, int firstRow, int lastRow);
bool FillPolygonRowsNonZero32(CImage32& target, const CPolySides& edges, std::uint32_t color,
                              std::uint8_t opacity, TShapeFillInfo& info, int firstRow, int lastRow);

// Even-odd, on the scanline y + the scanline offset; a point on a span's end
// counts as inside. False below 3 points or for a coordinate that is not finite.
bool PointInPolygon(const CShape& outline, int x, int y);

}  // namespace tesk
