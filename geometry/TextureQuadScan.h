// The scan walk of texture-mapped quads, shared by the transformed draws into
// tiled layers and into the view's plain 32-bit images: rows at their
// centres, the first two edge crossings of each row, the texture position
// stepped in 16.16 fixed point per pixel; what is written is the caller's.
#pragma once

#include "geometry/TTextureQuad.h"
#include "image/ImageSample.h"
#include "image/ImageTypes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tesk {

// The quad of the source rectangle (srcX, srcY, srcW, srcH) scaled by
// (sx, sy), rotated by angle (radians) about its centre and moved to
// (cx, cy); corners top-left, top-right, bottom-right, bottom-left of the
// source, each with its texture position.
TTextureQuad TransformedRectQuad(int cx, int cy, double angle, double sx, double sy, int srcX, int srcY, int srcW,
                                 int srcH);

// The texel of a tiled source at a 16.16 position: the pixel (u >> 16,
// v >> 16), or with bilinear the bilinear sample of the 8-bit and 32-bit
// sources (a 1-bit texel stays the nearest bit). Pixels outside the source
// and in absent tiles read as 0.
std::uint32_t SampleTexel(const CImageTile32& src, std::int32_t u, std::int32_t v, bool bilinear);
std::uint32_t SampleTexel(const CLevelTile32& src, std::int32_t u, std::int32_t v, bool bilinear);
std::uint8_t SampleTexel(const CImageTile8& src, std::int32_t u, std::int32_t v, bool bilinear);
std::uint8_t SampleTexel(const CImageTile1& src, std::int32_t u, std::int32_t v, bool bilinear);

// trunc() of a coordinate already known to be finite, held inside [lo, hi]
// before the conversion so that it cannot overflow.
inline int TruncClamped(double v, int lo, int hi) {
  if (v <= lo) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

// Scan conversion of the quad's polygon over a width x height target (pixel
// k covering [k, k + 1)). Rows y whose centre line crosses two edges at
// different x run from the pixel of the left crossing to the one before the
// right crossing, clipped to the target with the texture position advanced
// past the clipped part; each pixel gets put(x, y, sample(U, V)) with U, V
// the 16.16 texture position at its centre, less half a pixel when
// halfPixelShift. Positions beyond the int32 range give a zero sample.
// False when the quad has fewer than 3 vertices; true otherwise, also when a
// vertex is not finite or the target is empty (nothing is visited then).
template <class Sample, class Put>
bool ScanTextureQuad(int width, int height, const TTextureQuad& quad, bool halfPixelShift, Sample sample, Put put) {
  using Value = decltype(sample(std::int32_t{0}, std::int32_t{0}));
  const int n = quad.count;
  if (n < 3) return false;
  for (int i = 0; i < n; ++i) {
    const auto& p = quad.vertices[static_cast<std::size_t>(i)];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.u) || !std::isfinite(p.v)) return true;
  }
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
    if (x0 >= width || x1 <= 0.0) continue;  // the row's span misses the target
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
    if (halfPixelShift) {
      U -= 32768;
      V -= 32768;
    }
    for (int x = xs; x < xe; ++x, U = StepFixed(U, dU), V = StepFixed(V, dV)) {
      if (FitsFixed32(U) && FitsFixed32(V)) {
        put(x, y, sample(static_cast<std::int32_t>(U), static_cast<std::int32_t>(V)));
      } else {
        put(x, y, Value{});
      }
    }
  }
  return true;
}

// The scan of the quad over dst sampling src (bilinear and shifted by half a
// pixel with paint.interpolate), each texel written with
// put(dst, x, y, texel, paint colour and opacity).
template <class TDst, class TSrc, class Put>
bool DrawTextureQuad(TDst& dst, const TSrc& src, const TTextureQuad& quad, const TTransformPaint& paint, Put put) {
  const TPaintColor pc = paint.AsPaintColor();
  const bool smooth = paint.interpolate != 0;
  return ScanTextureQuad(
      dst.GetWidth(), dst.GetHeight(), quad, smooth,
      [&src, smooth](std::int32_t u, std::int32_t v) { return SampleTexel(src, u, v, smooth); },
      [&dst, &pc, &put](int x, int y, auto texel) { put(dst, x, y, texel, pc); });
}

}  // namespace tesk
