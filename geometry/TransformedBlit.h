// Tiled images drawn into tiled images through a texture-mapped polygon:
// every destination pixel that the polygon covers takes a sample of the
// source at its interpolated texture position (the engine side of "Layer
// Transform").
#pragma once

#include "image/ImageTypes.h"

namespace tesk {

struct TTextureQuad;

// Scan conversion of the quad's polygon (3 or 4 vertices; destination
// positions x, y and texture positions u, v in source pixels, pixel k covering
// [k, k + 1)) row by row at the row centres. paint.interpolate selects
// bilinear sampling (the 1-bit draw stays nearest); the samples are painted
// over the destination: the 32-bit draw source-over at paint.opacity, the
// 8-bit draw blends full ink by the sample, the 1-bit draw only sets bits.
// False when the polygon has fewer than 3 vertices; true otherwise, also when
// nothing lies inside the destination or a vertex is not finite (nothing is
// drawn then). Texture positions step in 16.16 fixed point held in 64 bits,
// so far-off positions read as outside instead of wrapping. dst and src
// must be different images. UI thread.
bool DrawTileQuad1(CImageTile1& dst, const CImageTile1& src, const TTextureQuad& quad, const TTransformPaint& paint);
bool DrawTileQuad8(CImageTile8& dst, const CImageTile8& src, const TTextureQuad& quad, const TTransformPaint& paint);
bool DrawTileQuad32(CImageTile32& dst, const CImageTile32& src, const TTextureQuad& quad,
                    const TTransformPaint& paint);

// The source rectangle (srcX, srcY, srcW, srcH) scaled by (sx, sy), rotated by
// angle (radians; positive turns clockwise on screen) about its centre and
// centred on (cx, cy); the result is that of the quad draw. A negative scale
// mirrors; a scale of 0 draws nothing and returns true.
bool DrawTileRectTransformed8(CImageTile8& dst, int cx, int cy, double angle, double sx, double sy,
                              const CImageTile8& src, int srcX, int srcY, int srcW, int srcH,
                              const TTransformPaint& paint);
bool DrawTileTransformed8(CImageTile8& dst, int cx, int cy, double angle, double sx, double sy, const CImageTile8& src,
                          const TTransformPaint& paint);
bool DrawTileRectTransformed32(CImageTile32& dst, int cx, int cy, double angle, double sx, double sy,
                               const CImageTile32& src, int srcX, int srcY, int srcW, int srcH,
                               const TTransformPaint& paint);
bool DrawTileTransformed32(CImageTile32& dst, int cx, int cy, double angle, double sx, double sy,
                           const CImageTile32& src, const TTransformPaint& paint);

}  // namespace tesk
