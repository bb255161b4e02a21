// NRECT's grid alignment and subtraction, and the aspect and rotated-box sizes.
#include "image/NRECT.h"

#include "core/MathUtil.h"

#include <cmath>

namespace tesk {
namespace {

std::int64_t AlignUp64(std::int64_t v, std::int64_t n) { return v % n == 0 ? v : v / n * n + n; }

}  // namespace

void NRECT::AlignTo(int nx, int ny) {
  if (IsEmpty() || nx <= 0 || ny <= 0) return;
  const int oldX = x;
  const int oldY = y;
  x = AlignDown(x, nx);
  y = AlignDown(y, ny);
  width = static_cast<int>(AlignUp64(std::int64_t{width} + (std::int64_t{oldX} - x), nx));
  height = static_cast<int>(AlignUp64(std::int64_t{height} + (std::int64_t{oldY} - y), ny));
}

void RectToTileRange(const NRECT& r, int& tileX, int& tileY, int& tilesWide, int& tilesHigh) {
  tileX = r.x / 128;
  tileY = r.y / 128;
  tilesWide = static_cast<int>((std::int64_t{r.width} + 127) / 128 + 2);
  tilesHigh = static_cast<int>((std::int64_t{r.height} + 127) / 128 + 2);
}

// The cases are tried in a fixed order and the first that applies decides;
// the brush that calls this filters only the pieces with both sides above 0.
bool NRECT::Subtract(const NRECT& b, std::vector<NRECT>& out, int& code) const {
  const std::int64_t ax = x, ay = y, aw = width, ah = height, ar = Right(), ab = Bottom();
  const std::int64_t bx = b.x, by = b.y, br = b.Right(), bb = b.Bottom();
  auto piece = [&out](std::int64_t px, std::int64_t py, std::int64_t pw, std::int64_t ph) {
    out.push_back(NRECT(static_cast<int>(px), static_cast<int>(py), static_cast<int>(pw),
                        static_cast<int>(ph)));
  };
  auto whole = [&](int c) {
    out.push_back(*this);
    code = c;
    return true;
  };

  if (b.IsEmpty()) return whole(0);
  if (*this == b) {
    code = 1;
    return false;
  }
  // Strict: rectangles that only touch go on to the later cases.
  if (bx > ar || by > ab || ax > br || ay > bb) return whole(2);

  auto contains = [&](std::int64_t px, std::int64_t py) {
    return ax <= px && px < ar && ay <= py && py < ab;
  };
  const bool c1 = contains(bx, by);
  const bool c2 = contains(br, by);
  const bool c3 = contains(bx, bb);
  const bool c4 = contains(br, bb);

  auto T = [&] { piece(ax, ay, aw, by - ay); };
  auto D = [&] { piece(ax, bb, aw, ab - bb); };
  auto L = [&] { piece(ax, ay, bx - ax, ah); };
  auto R = [&] { piece(br, ay, ar - br, ah); };

  if (c1 && c2 && c3 && c4) return whole(3);

  code = 4;
  if (c1 && c2) {  // b hangs out below
    T();
    piece(ax, by, bx - ax, ab - by);  // LD
    piece(br, by, ar - br, ab - by);  // RD
    return true;
  }
  if (c3 && c4) {  // b hangs out above
    D();
    piece(ax, ay, bx - ax, bb - ay);  // LU
    piece(br, ay, ar - br, bb - ay);  // RU
    return true;
  }
  if (c1 && c3) {  // b hangs out to the right
    L();
    piece(bx, ay, ar - bx, by - ay);  // TX
    piece(bx, bb, ar - bx, ab - bb);  // DX
    return true;
  }
  if (c2 && c4) {  // b hangs out to the left
    R();
    piece(ax, ay, br - ax, by - ay);  // TW
    piece(ax, bb, br - ax, ab - bb);  // DW
    return true;
  }

  code = 5;
  if (c1) {  // b covers the lower right
    T();
    piece(ax, by, bx - ax, ab - by);  // LD
    return true;
  }
  if (c3) {  // b covers the upper right
    D();
    piece(ax, ay, bx - ax, bb - ay);  // LU
    return true;
  }
  if (c2) {  // b covers the lower left
    T();
    piece(br, by, ar - br, ab - by);  // RD
    return true;
  }
  if (c4) {  // b covers the upper left
    D();
    piece(br, ay, ar - br, bb - ay);  // RU
    return true;
  }

  // No corner of b lies in A. Either b spans A's width and what is left are
  // the bands above and below it, or b spans A's height and what is left are
  // the parts beside it; both bands of a crossing b are returned, so that no
  // strip of the step goes unfiltered. Otherwise b only touches A's right or
  // bottom edge and A is left whole.
  code = 6;
  const std::size_t before = out.size();
  if (bx <= ax && br >= ar) {
    if (ay < by) T();
    if (bb < ab) D();
  } else if (by <= ay && bb >= ab) {
    if (ax < bx) L();
    if (br < ar) R();
  } else {
    return whole(6);
  }
  if (out.size() != before) return true;
  return whole(7);  // b covers A
}

void FitAspectRect(int w, int h, int aw, int ah, NRECT& out) {
  const double r = ah == 0 ? 1.0 : static_cast<double>(aw) / ah;
  const double a = h == 0 ? 1.0 : static_cast<double>(w) / h;
  out.x = 0;
  out.y = 0;
  if (a > r) {
    out.width = TruncateToInt32(h * r);
    out.height = h;
  } else {
    out.width = w;
    out.height = TruncateToInt32(w / r);  // aw = 0 gives an infinite quotient, saturated
  }
}

void GetRotatedRectSize(const NRECT& rect, double angle, double& outWidth, double& outHeight) {
  const double hw = rect.width * 0.5;
  const double hh = rect.height * 0.5;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double corners[4][2] = {{hw, hh}, {hw, -hh}, {-hw, -hh}, {-hw, hh}};
  outWidth = 0.0;
  outHeight = 0.0;
  for (const auto& corner : corners) {
    const double px = corner[0] * c - corner[1] * s;
    const double py = corner[1] * c + corner[0] * s;
    outWidth = std::max(outWidth, 2.0 * std::fabs(px));
    outHeight = std::max(outHeight, 2.0 * std::fabs(py));
  }
}

}  // namespace tesk
