// The rotate-and-scale quad builder and the texel samplers of the quad scans.
#include "geometry/TextureQuadScan.h"

#include "image/CImageTile.h"

#include <cmath>

namespace tesk {

// Builds the quad that places a source rectangle on the target, and reads the source texels while
// that quad is scanned. The scan steps through 16.16 positions between the corners' texture
// coordinates and calls the SampleTexel overload chosen by the source's type.
TTextureQuad TransformedRectQuad(int cx, int cy, double angle, double sx, double sy, int srcX, int srcY, int srcW,
                                 int srcH) {
  const double hw = srcW * 0.5;
  const double hh = srcH * 0.5;
  const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  // Texture corners lie on the rectangle's outer edges, one past the last pixel on the right and
  // bottom. Converting to double before adding avoids integer overflow.
  const double tex[4][2] = {{double(srcX), double(srcY)},
                            {double(srcX) + srcW, double(srcY)},
                            {double(srcX) + srcW, double(srcY) + srcH},
                            {double(srcX), double(srcY) + srcH}};
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  TTextureQuad quad;
  quad.Clear();
  for (int i = 0; i < 4; ++i) {
    const double x = corners[i][0] * sx;
    const double y = corners[i][1] * sy;
    // Scaling comes before rotation, so sx and sy act along the source's own axes. With srcW 4, sx
    // 2, angle 0 and cx 10, x runs from 6 to 14.
    quad.AddVertex(x * c - y * s + cx, x * s + y * c + cy, tex[i][0], tex[i][1]);
  }
  return quad;
}

std::uint32_t SampleTexel(const CImageTile32& src, std::int32_t u, std::int32_t v, bool bilinear) {
  // The shift rounds down, not towards zero: 1.5 (98304) reads pixel 1, and -0.5 (-32768) reads
  // pixel -1, outside the source, rather than pixel 0.
  if (!bilinear) return src.GetPixel(u >> 16, v >> 16);
  std::uint32_t s = 0;
  SampleBilinearTile32(src, u, v, s);
  return s;
}

std::uint32_t SampleTexel(const CLevelTile32& src, std::int32_t u, std::int32_t v, bool bilinear) {
  if (!bilinear) return src.GetPixel(u >> 16, v >> 16);
  std::uint32_t s = 0;
  SampleBilinearTile32(src, u, v, s);
  return s;
}

std::uint8_t SampleTexel(const CImageTile8& src, std::int32_t u, std::int32_t v, bool bilinear) {
  if (!bilinear) return src.GetPixel(u >> 16, v >> 16);
  std::uint8_t s = 0;
  SampleBilinearTile8(src, u, v, s);
  return s;
}

// The flag is accepted but ignored, so DrawTextureQuad can call every source type alike.
std::uint8_t SampleTexel(const CImageTile1& src, std::int32_t u, std::int32_t v, bool /*bilinear*/) {
  std::uint8_t s = 0;
  SampleNearestTile1(src, u, v, s);
  return s;
}

}  // namespace tesk
