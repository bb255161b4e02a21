// The round dabs: a hard disc with a sub-sampled edge, or a soft airbrush dab
// whose opacity falls off from the centre along a Gaussian shaped by a
// hardness. Every stroke of every brush is a run of these.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>
#include <vector>

namespace tesk {

// Each draws one dab of radius r centred at (x, y) into a tiled image, one
// row of the box at a time through the image's row buffer, optionally
// limited by an 8-bit selection mask (target pixel (px, py) is mask pixel
// (px + maskOffsetX, py + maskOffsetY); null: no selection), coloured from
// the record's pattern images and screened by the noise texture. False,
// drawing nothing, when r is not in (0, 500], x or y is not finite, or the
// dab's box misses the target. Rows whose pixels stay as they were are not
// written back, so a dab that changes nothing allocates no tile.
//
// 32-bit: source-over of params.color, or with composeOver 0 B, G, R moved
// toward it and the alpha kept.
bool DrawDab32(CImageTile32& target, const CImageTile8* mask, int maskOffsetX, int maskOffsetY, double x, double y,
               double r, const TBltParam32& params);
// 8-bit: the ink value params.color laid on by the opacity; raiseOnly keeps
// the larger of a pixel and the opacity, accumulate unites the two as alphas.
bool DrawDab8(CImageTile8& target, const CImageTile8* mask, int maskOffsetX, int maskOffsetY, double x, double y,
              double r, const TBltParam8& params);
// 1-bit: bit 0 of params.color where the disc covers at least half a pixel;
// a soft dab is a hard disc here, its opacity matters only to the noise test,
// and a mask admits pixels above 127.
bool DrawDab1(CImageTile1& target, const CImageTile8* mask, int maskOffsetX, int maskOffsetY, double x, double y,
              double r, const TBltParam8& params);
// The 1-bit disc as exact row spans: in row py, with h^2 = r^2 - (py - y)^2
// > 0, the pixels trunc(x - h) .. trunc(x + h). Reads only params.color.
bool DrawDiscFast1(CImageTile1& target, const CImageTile8* mask, int maskOffsetX, int maskOffsetY, double x,
                   double y, double r, const TBltParam8& params);

// The copy stamp's dab: the walk of DrawDab8 over dst, each pixel taking the
// value of src at (px + dx, py + dy) wrapped into src (0 in absent tiles),
// blended by o x a / 255: o the pixel's opacity after sub-sample coverage and
// the mask (o = m x o / 255), a the record's opacity or falloff, 255 after a
// passed noise test. The 1-bit form sets the source bit where that blend is
// 128 or more. src may be dst.
bool DrawStampRoundDab8(CImageTile8& dst, const CImageTile8& src, const CImageTile8* mask, int maskOffsetX,
                        int maskOffsetY, double x, double y, double r, const TBltParam8& params, int dx, int dy);
bool DrawStampRoundDab1(CImageTile1& dst, const CImageTile1& src, const CImageTile8* mask, int maskOffsetX,
                        int maskOffsetY, double x, double y, double r, const TBltParam8& params, int dx, int dy);

// The soft dab's opacities at quarter-pixel distances from the centre:
// trunc(4 (r + 5)) entries of opacity x exp(-d^2 / (2 sigma^2)), d the
// distance in radii raised to the hardness (kept within 1 .. 100). Empty for
// an r outside (0, 500].
std::vector<std::int32_t> BuildDabFalloff(double r, std::uint8_t opacity, double hardness);

}  // namespace tesk
