// Texture-mapped quads drawn into tiled images (the shared quad scan with the
// tiled writers), and the rotate-and-scale entry points that build the quad.
#include "geometry/TransformedBlit.h"

#include "geometry/TTextureQuad.h"
#include "geometry/TexelWriters.h"
#include "geometry/TextureQuadScan.h"
#include "image/CImageTile.h"

namespace tesk {

bool DrawTileQuad1(CImageTile1& dst, const CImageTile1& src, const TTextureQuad& quad, const TTransformPaint& paint) {
  // With interpolate the position is still shifted by half a pixel, and the
  // sample stays the nearest bit there.
  return DrawTextureQuad(dst, src, quad, paint, PutTexelTile1);
}

bool DrawTileQuad8(CImageTile8& dst, const CImageTile8& src, const TTextureQuad& quad, const TTransformPaint& paint) {
  return DrawTextureQuad(dst, src, quad, paint, PutTexelTile8);
}

bool DrawTileQuad32(CImageTile32& dst, const CImageTile32& src, const TTextureQuad& quad,
                    const TTransformPaint& paint) {
  return DrawTextureQuad(dst, src, quad, paint, PutTexelTile32);
}

bool DrawTileRectTransformed8(CImageTile8& dst, int cx, int cy, double angle, double sx, double sy,
                              const CImageTile8& src, int srcX, int srcY, int srcW, int srcH,
                              const TTransformPaint& paint) {
  return DrawTileQuad8(dst, src, TransformedRectQuad(cx, cy, angle, sx, sy, srcX, srcY, srcW, srcH), paint);
}

bool DrawTileTransformed8(CImageTile8& dst, int cx, int cy, double angle, double sx, double sy, const CImageTile8& src,
                          const TTransformPaint& paint) {
  return DrawTileRectTransformed8(dst, cx, cy, angle, sx, sy, src, 0, 0, src.GetWidth(), src.GetHeight(), paint);
}

bool DrawTileRectTransformed32(CImageTile32& dst, int cx, int cy, double angle, double sx, double sy,
                               const CImageTile32& src, int srcX, int srcY, int srcW, int srcH,
                               const TTransformPaint& paint) {
  return DrawTileQuad32(dst, src, TransformedRectQuad(cx, cy, angle, sx, sy, srcX, srcY, srcW, srcH), paint);
}

bool DrawTileTransformed32(CImageTile32& dst, int cx, int cy, double angle, double sx, double sy,
                           const CImageTile32& src, const TTransformPaint& paint) {
  return DrawTileRectTransformed32(dst, cx, cy, angle, sx, sy, src, 0, 0, src.GetWidth(), src.GetHeight(), paint);
}

}  // namespace tesk
