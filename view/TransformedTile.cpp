// The transform preview's quad draws onto plain 32-bit images: the shared quad
// scan with the plain-image texel writers.
#include "view/TransformedTile.h"

#include "geometry/TTextureQuad.h"
#include "geometry/TexelWriters.h"
#include "geometry/TextureQuadScan.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"

namespace tesk {

// The three rasterizers share one scan and differ only in the texel writer they pass, so a change
// to clipping or stepping belongs in DrawTextureQuad and reaches every depth.
bool RasterizeQuadTile32(CImage32& target, const CImageTile32& src, const TTextureQuad& quad,
                         const TTransformPaint& paint) {
  return DrawTextureQuad(target, src, quad, paint, PutTexel32);
}

bool RasterizeQuadTile8(CImage32& target, const CImageTile8& src, const TTextureQuad& quad,
                        const TTransformPaint& paint) {
  return DrawTextureQuad(target, src, quad, paint, PutTexel8);
}

// The writer has to match the source's depth: PutTexel1 goes with the 1-bit tiles here, as
// PutTexel8 does with the 8-bit ones.
bool RasterizeQuadTile1(CImage32& target, const CImageTile1& src, const TTextureQuad& quad,
                        const TTransformPaint& paint) {
  return DrawTextureQuad(target, src, quad, paint, PutTexel1);
}

// Placement is settled entirely in the quad's vertices; the scan gets no angle or scale of its
// own. The rasterizer's bool is dropped, so a caller can't tell when nothing was drawn.
void DrawTransformedTile32Rect(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                               const CImageTile32& src, int x, int y, int w, int h, const TTransformPaint& paint) {
  RasterizeQuadTile32(target, src, TransformedRectQuad(cx, cy, angle, scaleX, scaleY, x, y, w, h), paint);
}

void DrawTransformedTile8Rect(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                              const CImageTile8& src, int x, int y, int w, int h, const TTransformPaint& paint) {
  RasterizeQuadTile8(target, src, TransformedRectQuad(cx, cy, angle, scaleX, scaleY, x, y, w, h), paint);
}

void DrawTransformedTile1Rect(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                              const CImageTile1& src, int x, int y, int w, int h, const TTransformPaint& paint) {
  RasterizeQuadTile1(target, src, TransformedRectQuad(cx, cy, angle, scaleX, scaleY, x, y, w, h), paint);
}

// Passing the full size makes the turning centre the image's middle: a 200 x 100 source at scale 2
// and angle 0 on (300, 300) spans about x 100 to 500 and y 200 to 400.
void DrawTransformedTile32(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                           const CImageTile32& src, const TTransformPaint& paint) {
  DrawTransformedTile32Rect(target, cx, cy, angle, scaleX, scaleY, src, 0, 0, src.GetWidth(), src.GetHeight(), paint);
}

// Scale counts from the level's own pixels, not the full image's: a level 100 wide needs scaleX 4
// to cover 400 target pixels, where its 200-wide parent needs 2.
void DrawTransformedTile32(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                           const CLevelTile32& src, const TTransformPaint& paint) {
  // Calls the scan directly because RasterizeQuadTile32 takes only CImageTile32; the writer must
  // stay the same as there for both overloads to blend alike.
  DrawTextureQuad(target, src,
                  TransformedRectQuad(cx, cy, angle, scaleX, scaleY, 0, 0, src.GetWidth(), src.GetHeight()), paint,
                  PutTexel32);
}

void DrawTransformedTile8(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                          const CImageTile8& src, const TTransformPaint& paint) {
  DrawTransformedTile8Rect(target, cx, cy, angle, scaleX, scaleY, src, 0, 0, src.GetWidth(), src.GetHeight(), paint);
}

// Goes through the rectangle form, so whole-image and partial draws of a mask share one placement.
void DrawTransformedTile1(CImage32& target, int cx, int cy, double angle, double scaleX, double scaleY,
                          const CImageTile1& src, const TTransformPaint& paint) {
  DrawTransformedTile1Rect(target, cx, cy, angle, scaleX, scaleY, src, 0, 0, src.GetWidth(), src.GetHeight(), paint);
}

}  // namespace tesk
