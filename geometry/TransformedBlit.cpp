// Scan conversion of texture-mapped quads into tiled images, and the
// rotate-and-scale entry points that build the quad.
#include "geometry/TransformedBlit.h"

#include "geometry/TTextureQuad.h"
#include "geometry/TexelWriters.h"
#include "image/CImageTile.h"
#include "image/ImageSample.h"

#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

// trunc() of a row coordinate already known to be finite, held inside the
// int range before the conversion.
int TruncClamped(double v, int lo, int hi) {
  if (v <= lo) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

// sample(U, V) -> value for 16.16 positions inside the int32 range (others
// take outside()); put(x, y, value) writes one destination pixel.
template <class TDst, class Sample, class Outside, class Put>
bool DrawQuad(TDst& dst, const TTextureQuad& quad, bool interpolate, Sample sample, Outside outside, Put put) {
  const int n = quad.count;
  if (n < 3) return false;
  for (int i = 0; i < n; ++i) {
    const auto& p = quad.vertices[static_cast<std::size_t>(i)];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.u) || !std::isfinite(p.v)) return true;
  }
  const int width = dst.GetWidth();
  const int height = dst.GetHeight();
  if (width < 1 || height < 1) return true;
  double x0v = 0.0, y0v = 0.0;
  quad.GetVertexXY(x0v, y0v, 0);
  int ymin = TruncClamped(y0v, 0, height - 1);
  int ymax = ymin;
  for (int i = 1; i < n; ++i) {
    double vx = 0.0, vy = 0.0;
    quad.GetVertexXY(vx, vy, i);
    const int t = TruncClamped(vy, 0, height - 1);
    if (t < ymin) ymin = t;
    if (t > ymax) ymax = t;
  }
  TTextureQuadEdges edges;
  edges.Clear();
  for (int i = 0; i < n; ++i) {
    edges.Add(&quad.vertices[static_cast<std::size_t>(i)], &quad.vertices[static_cast<std::size_t>((i + 1) % n)]);
  }
  for (int y = ymin; y <= ymax; ++y) {
    double cx[2] = {}, cu[2] = {}, cv[2] = {};
    int found = 0;
    for (int i = 0; i < n && found < 2; ++i) {
      if (edges.IntersectScanline(i, y + 0.5, cx[found], cu[found], cv[found])) ++found;
    }
    if (found < 2 || cx[0] == cx[1]) continue;
    const int l = cx[0] < cx[1] ? 0 : 1;
    double x0 = cx[l], u0 = cu[l], v0 = cv[l];
    double x1 = cx[1 - l];
    const double du = (cu[1 - l] - u0) / (x1 - x0);
    const double dv = (cv[1 - l] - v0) / (x1 - x0);
    if (x0 >= width || x1 <= 0.0) continue;  // the row's span misses the destination
    if (x0 < 0.0) {
      u0 += -x0 * du;
      v0 += -x0 * dv;
      x0 = 0.0;
    }
    if (x1 > width) x1 = width;
    const int xs = static_cast<int>(x0);
    const double t = 0.5 - (x0 - xs);
    u0 += t * du;
    v0 += t * dv;
    const int xe = static_cast<int>(x1);
    std::int64_t U = ToFixedClamped(u0), V = ToFixedClamped(v0);
    const std::int64_t dU = ToFixedClamped(du), dV = ToFixedClamped(dv);
    if (interpolate) {
      U -= 32768;
      V -= 32768;
    }
    for (int x = xs; x < xe; ++x, U = StepFixed(U, dU), V = StepFixed(V, dV)) {
      if (FitsFixed32(U) && FitsFixed32(V)) {
        put(x, y, sample(static_cast<std::int32_t>(U), static_cast<std::int32_t>(V)));
      } else {
        put(x, y, outside());
      }
    }
  }
  return true;
}

}  // namespace

bool DrawTileQuad1(CImageTile1& dst, const CImageTile1& src, const TTextureQuad& quad, const TTransformPaint& paint) {
  const TPaintColor pc = paint.AsPaintColor();
  // With interpolate the position is still shifted by half a pixel, and the
  // sample stays the nearest bit there.
  return DrawQuad(
      dst, quad, paint.interpolate != 0,
      [&src](std::int32_t u, std::int32_t v) {
        std::uint8_t s = 0;
        SampleNearestTile1(src, u, v, s);
        return s;
      },
      [] { return std::uint8_t{0}; }, [&](int x, int y, std::uint8_t s) { PutTexelTile1(dst, x, y, s, pc); });
}

namespace {

// The 8-bit and 32-bit draws: nearest or bilinear sampling, then the writer.
template <class TTiled, class Bilinear, class Put>
bool DrawSampledQuad(TTiled& dst, const TTiled& src, const TTextureQuad& quad, const TTransformPaint& paint,
                     Bilinear bilinearSample, Put put) {
  using Value = typename TTiled::Pixel;
  const TPaintColor pc = paint.AsPaintColor();
  const bool bilinear = paint.interpolate != 0;
  return DrawQuad(
      dst, quad, bilinear,
      [&](std::int32_t u, std::int32_t v) {
        Value s{};
        if (bilinear) {
          bilinearSample(src, u, v, s);
        } else {
          s = src.GetPixel(u >> 16, v >> 16);
        }
        return s;
      },
      [] { return Value{}; }, [&](int x, int y, Value s) { put(dst, x, y, s, pc); });
}

}  // namespace

bool DrawTileQuad8(CImageTile8& dst, const CImageTile8& src, const TTextureQuad& quad, const TTransformPaint& paint) {
  return DrawSampledQuad(dst, src, quad, paint, SampleBilinearTile8, PutTexelTile8);
}

bool DrawTileQuad32(CImageTile32& dst, const CImageTile32& src, const TTextureQuad& quad,
                    const TTransformPaint& paint) {
  return DrawSampledQuad(dst, src, quad, paint, SampleBilinearTile32, PutTexelTile32);
}

namespace {

// The quad of a source rectangle scaled, rotated about its centre and moved
// to (cx, cy).
TTextureQuad TransformedRectQuad(int cx, int cy, double angle, double sx, double sy, int srcX, int srcY, int srcW,
                                 int srcH) {
  const double hw = srcW * 0.5;
  const double hh = srcH * 0.5;
  const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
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
    quad.AddVertex(x * c - y * s + cx, x * s + y * c + cy, tex[i][0], tex[i][1]);
  }
  return quad;
}

}  // namespace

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
