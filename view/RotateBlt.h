// The resampler between a finished 32-bit image and the window: a rotation,
// a uniform scale and an optional mirror, by nearest sample or a 2 x 2
// filter, stepping in 16.16 fixed point.
#pragma once

namespace tesk {

class CImage32;

// Fills the destination rectangle (x, y, w, h) (a negative size counts from
// the other edge; clipped to the destination) with the source under angle
// (radians) and scale (destination pixels per source pixel), source pixel
// (cx, cy) shown at the destination centre. flip, when given, holds the
// mirror factors (fx, fy): fx -1 mirrors left to right. filter 0 takes the
// nearest source pixel whole; otherwise four neighbours are blended by 8-bit
// weights (B, G, R; the alpha is kept unless the four are equal, when the
// pixel is copied), and the last source column and row are never read.
// Destination pixels that map outside the source keep what they held. A
// scale of 0 writes nothing.
void RotateBltRect32(CImage32* dst, const CImage32* src, double angle, double scale, unsigned char filter,
                     const double* flip, int x, int y, int w, int h, int cx, int cy);
// The same over the whole destination.
void RotateBlt32(CImage32* dst, const CImage32* src, double angle, double scale, unsigned char filter,
                 const double* flip, int cx, int cy);

}  // namespace tesk
