// The rotated blit: one floating-point set-up per row, then integer steps.
#include "view/RotateBlt.h"

#include "core/MathUtil.h"
#include "image/CImage32.h"
#include "image/Clipping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

constexpr double kFixed = 65536.0;
constexpr double kQuarterTurn = 1.5707963267948966;

// A 16.16 position of the double (truncated, wrapping at 32 bits as the
// stepping does); far-off or undefined positions land outside every image.
std::int32_t ToFixed(double v) {
  const double f = std::trunc(v * kFixed);
  if (!(f > -2147483648.0 && f < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(f);
}

std::uint32_t Wrap(std::int64_t v) { return static_cast<std::uint32_t>(v); }

// B, G, R of the four pixels by the weights; the alpha byte of the target kept.
std::uint32_t Filtered(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, unsigned a,
                       unsigned b, std::uint32_t keep) {
  const unsigned w00 = ((256 - a) * (255 - b)) >> 8;
  const unsigned w10 = ((a + 1) * (255 - b)) >> 8;
  const unsigned w01 = ((256 - a) * b) >> 8;
  const unsigned w11 = 255 - w00 - w10 - w01;
  std::uint32_t out = keep & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned v = (((p00 >> shift) & 0xFF) * w00 + ((p10 >> shift) & 0xFF) * w10 +
                        ((p01 >> shift) & 0xFF) * w01 + ((p11 >> shift) & 0xFF) * w11 + 510) >>
                       8;
    out |= (v & 0xFFu) << shift;
  }
  return out;
}

}  // namespace

void RotateBltRect32(CImage32* dst, const CImage32* src, double angle, double scale, unsigned char filter,
                     const double* flip, int x, int y, int w, int h, int cx, int cy) {
  if (!dst || !src || scale == 0.0 || !std::isfinite(scale) || !std::isfinite(angle)) return;
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  const int dw = dst->GetWidth(), dh = dst->GetHeight();
  const int sw = src->GetWidth(), sh = src->GetHeight();
  if (!ClipRectToBounds(dst->GetSize(), x, y, w, h) || sw <= 0 || sh <= 0) return;
  const double fx = flip ? flip[0] : 1.0, fy = flip ? flip[1] : 1.0;
  const double inv = 1.0 / scale;
  const double c = std::cos(angle), s = std::sin(angle);
  // Column step: (fx inv, 0) turned by angle; row step: (inv, 0) turned a quarter more.
  const std::int32_t dxX = ToFixed(fx * inv * c), dxY = ToFixed(fx * inv * s);
  const double c90 = std::cos(angle + kQuarterTurn), s90 = std::sin(angle + kQuarterTurn);
  const std::int32_t dyX = ToFixed(inv * c90), dyY = ToFixed(inv * s90);
  // The start: the destination corner, mirrored, unscaled and turned.
  double px = dw * -0.5, py = dh * -0.5;
  px *= fx;
  py *= fy;
  px *= inv;
  py *= inv;
  const double rx = px * c - py * s, ry = px * s + py * c;
  const bool nearest = filter == 0;
  const double offset = nearest ? 0.5 : 0.0;
  const std::int64_t startX = ToFixed(cx + offset + rx), startY = ToFixed(cy + offset + ry);
  std::uint32_t* pixels = dst->GetPtr(0, 0);
  const std::uint32_t* source = src->GetPtr(0, 0);
  if (!pixels || !source) return;
  // Unturned and unscaled (mirrored or not): each row is a run of one source
  // row, copied as a block: the pixels the stepping below would take, as
  // long as no position wraps (and a negative one stays out of range).
  const bool straight = nearest && (dxX == 65536 || dxX == -65536) && dxY == 0 && dyX == 0 && dyY == 65536 &&
                        sw < 32768 && sh < 32768;
  const std::int64_t firstX = startX + std::int64_t{dxX} * x;
  const std::int64_t lastX = firstX + std::int64_t{dxX} * (w - 1);
  const std::int64_t firstY = startY + std::int64_t{dyY} * y, lastY = firstY + std::int64_t{dyY} * (h - 1);
  if (straight && std::min({firstX, lastX, firstY}) >= INT32_MIN && std::max({firstX, lastX, lastY}) <= INT32_MAX) {
    const std::int64_t s0 = firstX >> 16;  // source column of destination column x
    const int dir = dxX > 0 ? 1 : -1;
    // Destination columns u whose source column s0 + dir (u - x) is in 0 .. sw - 1.
    const std::int64_t u0 = std::max<std::int64_t>(x, dir > 0 ? x - s0 : x + s0 - sw + 1);
    const std::int64_t u1 = std::min<std::int64_t>(std::int64_t{x} + w - 1, dir > 0 ? x + sw - 1 - s0 : x + s0);
    for (int v = y; v < y + h && u0 <= u1; ++v) {
      const std::int64_t sy = (firstY + std::int64_t{dyY} * (v - y)) >> 16;
      if (sy < 0 || sy >= sh) continue;
      std::uint32_t* out = pixels + static_cast<std::size_t>(v) * dw;
      const std::uint32_t* in = source + static_cast<std::size_t>(sy) * sw;
      if (dir > 0) {
        std::copy_n(in + (s0 + (u0 - x)), u1 - u0 + 1, out + u0);
      } else {
        for (std::int64_t u = u0; u <= u1; ++u) out[u] = in[s0 - (u - x)];
      }
    }
    return;
  }
  for (int v = y; v < y + h; ++v) {
    std::uint32_t X = Wrap(startX + std::int64_t{dxX} * x + std::int64_t{dyX} * v);
    std::uint32_t Y = Wrap(startY + std::int64_t{dxY} * x + std::int64_t{dyY} * v);
    std::uint32_t* row = pixels + static_cast<std::size_t>(v) * dw;
    for (int u = x; u < x + w; ++u, X += static_cast<std::uint32_t>(dxX), Y += static_cast<std::uint32_t>(dxY)) {
      // Positions are unsigned: a negative one is out of range.
      const std::uint32_t sx = X >> 16, sy = Y >> 16;
      if (nearest) {
        if (sx < static_cast<std::uint32_t>(sw) && sy < static_cast<std::uint32_t>(sh)) {
          row[u] = source[static_cast<std::size_t>(sy) * sw + sx];
        }
        continue;
      }
      if (sx >= static_cast<std::uint32_t>(sw - 1) || sy >= static_cast<std::uint32_t>(sh - 1)) continue;
      const std::uint32_t* p = source + static_cast<std::size_t>(sy) * sw + sx;
      const std::uint32_t p00 = p[0], p10 = p[1], p01 = p[sw], p11 = p[sw + 1];
      if (p00 == p10 && p00 == p01 && p00 == p11) {
        row[u] = p00;
      } else {
        row[u] = Filtered(p00, p10, p01, p11, (X >> 8) & 0xFF, (Y >> 8) & 0xFF, row[u]);
      }
    }
  }
}

void RotateBlt32(CImage32* dst, const CImage32* src, double angle, double scale, unsigned char filter,
                 const double* flip, int cx, int cy) {
  if (!dst) return;
  RotateBltRect32(dst, src, angle, scale, filter, flip, 0, 0, dst->GetWidth(), dst->GetHeight(), cx, cy);
}

}  // namespace tesk
