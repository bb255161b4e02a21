// Clipping of copies, scaled copies, rectangles and segments.
#include "image/Clipping.h"

#include "core/MathUtil.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace tesk {

namespace {

// The axes of a clip are independent: each function cuts one axis and the
// callers run it for x and for y. Integer axes work in 64 bits, so offsets
// far outside the images cannot overflow.

// One axis of a copy: s and d start the run in the source and destination,
// n is its length, sSize and dSize the images' extents.
bool ClipCopyAxis(std::int64_t& s, std::int64_t& n, std::int64_t& d, std::int64_t sSize,
                  std::int64_t dSize) {
  if (n + d < 1 || d >= dSize || s >= sSize || s + n < 0) return false;
  if (s + n >= sSize) n = sSize - s;
  if (s < 0) {
    d -= s;
    n += s;
    s = 0;
  }
  if (d < 0) {
    s -= d;
    n += d;
    d = 0;
  }
  if (d + n > dSize) n = dSize - d;
  return n >= 1;
}

// One axis of a rectangle inside an image of extent size.
bool ClipBoundsAxis(std::int64_t& p, std::int64_t& n, std::int64_t size) {
  if (n < 1 || p >= size || p + n < 1) return false;
  if (p < 0) {
    n += p;
    p = 0;
  }
  if (p + n > size) n = size - p;
  return n >= 1;  // only an image without pixels (extent 0) leaves nothing here
}

// One axis of a scaled copy: source run (s, sn), destination run (d, dn),
// k source pixels per destination pixel. Leaves dn whole.
bool ClipScaledAxis(double& s, double& sn, double& d, double& dn, double k, double sSize,
                    double dSize) {
  if (s < 0.0) {
    d += -s / k;
    dn -= -s / k;
    s = 0.0;
  }
  if (d < 0.0) {
    s -= k * d;
    sn += k * d;
    dn += d;
    d = 0.0;
  }
  if (d + dn > dSize) dn = dSize - d;
  if (s + k * dn > sSize) dn -= (s + k * dn - sSize) / k;
  dn = std::ceil(dn);
  return d + dn > 0.0 && d < dSize && dn > 0.0 && sn > 0.0;
}

// Moves the source start back by the fraction of the destination start, so
// the caller can begin at the whole destination pixel.
void AlignScaledStart(double& s, double d, double k) {
  s -= k * FractionalPart(d);
  if (s < 0.0) s = 0.0;
}

// Orders the end points along the major axis a (b is the minor one) and cuts
// a to [lo, hi], moving b along the line.
void ClipAlongAxis(double& a0, double& b0, double& a1, double& b1, double lo, double hi,
                   bool& swapped) {
  if (a1 < a0) {
    std::swap(a0, a1);
    std::swap(b0, b1);
    swapped = true;
  }
  const double m = a1 == a0 ? 0.0 : (b1 - b0) / (a1 - a0);
  if (a0 < lo) {
    b0 += (lo - a0) * m;
    a0 = lo;
  }
  if (a1 > hi) {
    b1 -= m * (a1 - hi);
    a1 = hi;
  }
}

}  // namespace

bool ClipCopyRect(TImageSize source, TImageSize destination, TCopyRect& rect) {
  std::int64_t sx = rect.sx, sy = rect.sy, w = rect.w, h = rect.h, dx = rect.dx, dy = rect.dy;
  if (!ClipCopyAxis(sx, w, dx, source.width, destination.width) ||
      !ClipCopyAxis(sy, h, dy, source.height, destination.height)) {
    return false;
  }
  rect = TCopyRect{static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy),
                   static_cast<std::int32_t>(w),  static_cast<std::int32_t>(h),
                   static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)};
  return true;
}

bool ClipScaledCopyRect(TImageSize source, TImageSize destination, TScaledCopyRect& r) {
  for (const double v : {r.sx, r.sy, r.sw, r.sh, r.dx, r.dy, r.dw, r.dh}) {
    if (!std::isfinite(v)) return false;
  }
  // A source without extent has no scale; it would end as false anyway.
  if (!(r.dw > 0.0 && r.dh > 0.0 && r.sw > 0.0 && r.sh > 0.0)) return false;
  const double kx = r.sw / r.dw;
  const double ky = r.sh / r.dh;
  if (!ClipScaledAxis(r.sx, r.sw, r.dx, r.dw, kx, source.width, destination.width) ||
      !ClipScaledAxis(r.sy, r.sh, r.dy, r.dh, ky, source.height, destination.height)) {
    return false;
  }
  r.scaleX = kx;
  r.scaleY = ky;
  AlignScaledStart(r.sx, r.dx, kx);
  AlignScaledStart(r.sy, r.dy, ky);
  return true;
}

bool ClipRectToBounds(TImageSize size, int& x, int& y, int& w, int& h) {
  std::int64_t cx = x, cy = y, cw = w, ch = h;
  if (!ClipBoundsAxis(cx, cw, size.width) || !ClipBoundsAxis(cy, ch, size.height)) return false;
  x = static_cast<int>(cx);
  y = static_cast<int>(cy);
  w = static_cast<int>(cw);
  h = static_cast<int>(ch);
  return true;
}

bool ClipSegmentToRect(double& x0, double& y0, double& x1, double& y1, const NRECT& r,
                       bool& swapped) {
  swapped = false;
  const double left = r.x;
  const double top = r.y;
  const double right = static_cast<double>(r.Right());
  const double bottom = static_cast<double>(r.Bottom());
  if ((x0 < left && x1 < left) || (y0 < top && y1 < top) || (x0 > right && x1 > right) ||
      (y0 > bottom && y1 > bottom)) {
    return false;
  }
  if (std::fabs(x0 - x1) <= std::fabs(y0 - y1)) {  // mostly vertical, ties included
    ClipAlongAxis(y0, x0, y1, x1, top, bottom, swapped);
  } else {
    ClipAlongAxis(x0, y0, x1, y1, left, right, swapped);
  }
  return true;
}

}  // namespace tesk
