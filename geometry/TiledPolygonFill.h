// Polygon fills into the tiled images of every depth: one outline by the
// non-zero rule or several outlines together by the even-odd rule, with
// optional fractional span ends and four sub-scanlines per row. The brush's
// area fills, the shape commands' masks, the effect lines and the vector
// objects all fill through these.
#pragma once

#include "geometry/TShapeFillInfo.h"
#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

class CPolySides;
class CShape;
class CShape2;

// Rows are sampled on the line y (one scanline) or y + 0.125, 0.375, 0.625,
// 0.875 (info.subScanlines), each plus the scanline offset of CPolySides.
// With one scanline a row needs an even, non-zero number of crossings; with
// four no count is asked. A span is drawn without info.antialias as a run
// of whole pixels, with it with its end pixels weighted by the part they
// cover; the sub-scanlines are averaged per pixel. Touching non-zero spans:
// the second starts at its start truncated. Spans wholly left or right of
// the image draw nothing. Any number of crossings is accepted.
//
// Depths: 32 bits source-over of the colour at the opacity; 8 bits the ink
// value laid on by the opacity; 1 bit the value's bit 0 (with sub-scanlines
// where the averaged opacity is 128 or more). info.touched grows by the
// span ends. Window-message thread (the images' row buffers).

// Where a run of whole pixels without anti-aliasing begins and ends.
enum class TRunRounding : std::uint8_t {
  kNearest,   // pixels whose centre the span covers: trunc(x0 + 0.5) .. trunc(x1 + 0.5) - 1
  kTruncate,  // trunc(x0) .. trunc(x1) - 1
};

// One outline by the non-zero rule; false for fewer than 3 points, a point
// that is not finite, or rows that miss the image.
bool FillOutline32(CImageTile32& target, const CShape& outline, std::uint32_t colour, std::uint8_t opacity,
                   TShapeFillInfo& info);
bool FillOutline8(CImageTile8& target, const CShape& outline, std::uint8_t value, std::uint8_t opacity,
                  TShapeFillInfo& info);
bool FillOutline1(CImageTile1& target, const CShape& outline, std::uint8_t value, std::uint8_t opacity,
                  TShapeFillInfo& info);
// The outlines together by the even-odd rule; an outline of fewer than 3
// points or with a point that is not finite is left out, and false when none
// is left or their rows miss the image.
bool FillOutlines32(CImageTile32& target, const CShape2& outlines, std::uint32_t colour, std::uint8_t opacity,
                    TShapeFillInfo& info);
bool FillOutlines8(CImageTile8& target, const CShape2& outlines, std::uint8_t value, std::uint8_t opacity,
                   TShapeFillInfo& info);
bool FillOutlines1(CImageTile1& target, const CShape2& outlines, std::uint8_t value, std::uint8_t opacity,
                   TShapeFillInfo& info);

// The row scanners over a prepared edge list, rows first .. last; rows
// outside the image are scanned but not written. True, or false for an
// empty image.
bool ScanFillNonZero32(CImageTile32& target, const CPolySides& edges, std::uint32_t colour, std::uint8_t opacity,
                       TShapeFillInfo& info, int firstRow, int lastRow);
bool ScanFillNonZero8(CImageTile8& target, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                      TShapeFillInfo& info, int firstRow, int lastRow);
bool ScanFillNonZero1(CImageTile1& target, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                      TShapeFillInfo& info, int firstRow, int lastRow);
bool ScanFillEvenOdd32(CImageTile32& target, const CPolySides& edges, std::uint32_t colour, std::uint8_t opacity,
                       TShapeFillInfo& info, int firstRow, int lastRow);
bool ScanFillEvenOdd8(CImageTile8& target, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                      TShapeFillInfo& info, int firstRow, int lastRow);
bool ScanFillEvenOdd1(CImageTile1& target, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                      TShapeFillInfo& info, int firstRow, int lastRow);

// The shape commands' coverage masks: the same fills of 8-bit images with
// runs from trunc(x0) (TRunRounding::kTruncate); with anti-aliasing they
// give the same masks as the members above. Null mask or info: false.
bool FillPolygonEvenOdd(CImageTile8* mask, const CShape& outline, std::uint8_t value, std::uint8_t opacity,
                        TShapeFillInfo* info);
bool FillPolygonNonZero(CImageTile8* mask, const CShape& outline, std::uint8_t value, std::uint8_t opacity,
                        TShapeFillInfo* info);
bool FillShape2EvenOdd(CImageTile8* mask, const CShape2& shapes, std::uint8_t value, std::uint8_t opacity,
                       TShapeFillInfo* info);
bool ScanFillEvenOdd(CImageTile8* mask, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                     TShapeFillInfo* info, int firstRow, int lastRow);
bool ScanFillNonZero(CImageTile8* mask, const CPolySides& edges, std::uint8_t value, std::uint8_t opacity,
                     TShapeFillInfo* info, int firstRow, int lastRow);

}  // namespace tesk
