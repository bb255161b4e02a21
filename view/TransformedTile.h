// The transform tool's preview: tiled images of each depth turned and scaled
// onto the renderers' plain 32-bit images, blended pixel by pixel.
// Window-message thread only.
#pragma once

#include "image/ImageTypes.h"

namespace tesk {

struct TTextureQuad;

// Scan conversion of the quad (target positions x, y; source positions u, v)
// into target, sampled nearest, or with paint.interpolate bilinear (the 1-bit
// source stays nearest) half a pixel earlier. Each sample is blended with
// CImage32::BlendPixel at paint.opacity: a 32-bit sample as it is, an 8-bit
// one as paint.color with the sample as its alpha, a bit as paint.color
// opaque or transparent. Source pixels outside the source or in absent tiles
// are transparent. False when the quad has fewer than 3 vertices; a vertex
// that is not finite draws nothing.
bool RasterizeQuadTile32(CImage32& target, const CImageTile32& src, const TTextureQuad& quad,
                         const TTransformPaint& paint);
bool RasterizeQuadTile8(CImage32& target, const CImageTile8& src, const TTextureQuad& quad,
                        const TTransformPaint& paint);
bool RasterizeQuadTile1(CImage32& target, const CImageTile1& src, const TTextureQuad& quad,
                        const TTransformPaint& paint);

// The source rectangle (x, y, w, h) scaled by (scaleX, scaleY), turned by
// angle (radians, clockwise on screen) about its centre and centred on
// (cx, cy) of target; the whole source for the forms without a rectangle.
void DrawTransformedTile32Rect(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                               const CImageTile32& src, int x, int y, int w, int h, const TTransformPaint& paint);
void DrawTransformedTile8Rect(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                              const CImageTile8& src, int x, int y, int w, int h, const TTransformPaint& paint);
void DrawTransformedTile1Rect(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                              const CImageTile1& src, int x, int y, int w, int h, const TTransformPaint& paint);
void DrawTransformedTile32(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                           const CImageTile32& src, const TTransformPaint& paint);
// The same from a mipmap level's 32-pixel tiles.
void DrawTransformedTile32(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                           const CLevelTile32& src, const TTransformPaint& paint);
void DrawTransformedTile8(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                          const CImageTile8& src, const TTransformPaint& paint);
void DrawTransformedTile1(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                          const CImageTile1& src, const TTransformPaint& paint);

}  // namespace tesk
