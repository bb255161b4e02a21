// NRECT, the integer rectangle of the whole engine (dirty regions, tile
// ranges, selection bounds, blit rectangles), with the grid helpers and the
// aspect and rotation sizes built on it.
//
// Right and bottom edges are exclusive. Only the rectangle whose four fields
// are all 0 is empty: a zero-size rectangle elsewhere still counts in a union.
// Edges are computed in 64 bits, so rectangles near the 32-bit limits compare
// without overflow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tesk {

struct NRECT {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  constexpr NRECT() = default;
  constexpr NRECT(int x_, int y_, int width_, int height_)
      : x(x_), y(y_), width(width_), height(height_) {}

  constexpr void Clear() { *this = NRECT(); }
  // Negative sizes are stored as given.
  constexpr void Set(int x_, int y_, int width_, int height_) { *this = NRECT(x_, y_, width_, height_); }

  constexpr bool operator==(const NRECT&) const = default;

  constexpr bool IsEmpty() const { return x == 0 && y == 0 && width == 0 && height == 0; }
  constexpr bool IsFullSize(int w, int h) const { return x == 0 && y == 0 && width == w && height == h; }

  constexpr std::int64_t Right() const { return std::int64_t{x} + width; }
  constexpr std::int64_t Bottom() const { return std::int64_t{y} + height; }

  constexpr bool Contains(int px, int py) const {
    return x <= px && px < Right() && y <= py && py < Bottom();
  }
  constexpr bool ContainsRect(const NRECT& r) const {
    return r.x >= x && r.y >= y && r.Right() <= Right() && r.Bottom() <= Bottom();
  }
  // Shares at least one pixel with the area (0, 0, w, h).
  constexpr bool OverlapsSize(int w, int h) const {
    return Right() >= 1 && Bottom() >= 1 && x < w && y < h;
  }

  // This becomes a ∩ b; a zero-area result (touching edges, an empty operand)
  // is the empty rectangle. a or b may be this rectangle.
  constexpr void Intersect(const NRECT& a, const NRECT& b) {
    const std::int64_t left = std::max(a.x, b.x);
    const std::int64_t top = std::max(a.y, b.y);
    const std::int64_t right = std::min(a.Right(), b.Right());
    const std::int64_t bottom = std::min(a.Bottom(), b.Bottom());
    if (right - left > 0 && bottom - top > 0) {
      *this = NRECT(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top));
    } else {
      Clear();
    }
  }

  // This becomes the bounding box of this and r. The empty rectangle adds
  // nothing; a zero-area r elsewhere still pulls the bounds to its corner.
  constexpr void Union(const NRECT& r) {
    if (r.IsEmpty()) return;
    if (IsEmpty()) {
      *this = r;
      return;
    }
    std::int64_t nx = x, ny = y, nw = width, nh = height;
    if (nx > r.x) {
      nw += nx - r.x;
      nx = r.x;
    }
    if (ny > r.y) {
      nh += ny - r.y;
      ny = r.y;
    }
    if (r.Right() > nx + nw) nw = r.Right() - nx;
    if (r.Bottom() > ny + nh) nh = r.Bottom() - ny;
    *this = FromEdges(nx, ny, nx + nw, ny + nh);
  }

  constexpr void AddPoint(int px, int py) { Union(NRECT(px, py, 1, 1)); }

  // Grows by dx on the left and right and dy on the top and bottom (negative
  // values shrink); the empty rectangle stays empty.
  constexpr void Inflate(int dx, int dy) {
    if (IsEmpty()) return;
    *this = FromEdges(std::int64_t{x} - dx, std::int64_t{y} - dy, Right() + dx, Bottom() + dy);
  }

  // Each field divided by n, truncating toward zero (pixels to tiles). n = 0
  // changes nothing.
  constexpr void Divide(int n) {
    if (n == 0) return;
    x = static_cast<int>(std::int64_t{x} / n);  // 64 bits: INT_MIN / -1 does not trap
    y = static_cast<int>(std::int64_t{y} / n);
    width = static_cast<int>(std::int64_t{width} / n);
    height = static_cast<int>(std::int64_t{height} / n);
  }

  // Moves the left and top edges down and the right and bottom edges up to
  // the grid of nx by ny (both > 0; others change nothing). Empty stays empty.
  void AlignTo(int nx, int ny);
  void AlignTo(int n) { AlignTo(n, n); }

  // Appends to out the pieces of this rectangle (A) that lie outside b, for
  // the overlaps of consecutive brush steps; pieces may have a zero side.
  // code: 0 b empty (A whole), 1 A == b (nothing, returns false), 2 disjoint
  // (A whole), 3 b inside A (A whole), 4 b hangs out over one side, 5 b covers
  // a corner, 6 b crosses or covers a side, 7 b covers A (A whole).
  bool Subtract(const NRECT& b, std::vector<NRECT>& out, int& code) const;

  // The rectangle of 64-bit edges, saturated to what 32-bit fields hold: an
  // edge beyond the range stops at its end, and an extent beyond INT32_MAX
  // keeps INT32_MAX pixels from the left (top) edge or from -2^30, whichever
  // is further right, so the part within +-2^30 of the origin, where every
  // image lies, stays covered.
  static constexpr NRECT FromEdges(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    SaturateAxis(left, right);
    SaturateAxis(top, bottom);
    return NRECT(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
  }

private:
  static constexpr void SaturateAxis(std::int64_t& low, std::int64_t& high) {
    constexpr std::int64_t kMin = INT32_MIN, kMax = INT32_MAX, kKeep = std::int64_t{1} << 30;
    low = std::clamp(low, kMin, kMax);
    if (high - low > kMax) {
      low = std::max(low, -kKeep);
      high = low + std::min(high - low, kMax);
    } else if (high - low < kMin) {
      high = low + kMin;
    }
  }
};

// The largest multiple of n (> 0) that is not above v, also for negative v.
constexpr int AlignDown(int v, int n) {
  if (v >= 0) return v / n * n;
  if (v % n == 0) return v;
  return static_cast<int>(std::int64_t{v} / n * n - n);
}

// The smallest multiple of n (> 0) that is not below v (v >= 0).
constexpr int AlignUp(int v, int n) {
  return v % n == 0 ? v : static_cast<int>(std::int64_t{v} / n * n + n);
}

// The tiles a rectangle touches, with a margin: the first tile (x / 128,
// y / 128), truncated toward zero, and (width + 127) / 128 + 2 by
// (height + 127) / 128 + 2 tiles. The two extra tiles cover a rectangle that
// does not start on a tile edge. Computed in 64 bits.
void RectToTileRange(const NRECT& r, int& tileX, int& tileY, int& tilesWide, int& tilesHigh);

// The largest rectangle of aspect aw : ah inside w x h, placed at (0, 0).
// ah = 0 (or h = 0 for the area) counts as aspect 1.
void FitAspectRect(int w, int h, int aw, int ah, NRECT& out);

// The size of the axis-aligned box around rect rotated by angle (radians)
// about its centre; the rectangle's position does not matter.
void GetRotatedRectSize(const NRECT& rect, double angle, double& outWidth, double& outHeight);

}  // namespace tesk
