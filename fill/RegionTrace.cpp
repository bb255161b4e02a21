// Region tracing. The mask's allocated part is copied, with a one-pixel
// margin of 0, into a byte grid: the join of diagonal contacts and the walk
// read every vertex's four pixels, and the grid answers them without tile
// look-ups or edge tests.
#include "fill/RegionTrace.h"

#include "fill/OutlineSimplify.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

namespace tesk {
namespace {

template <class TIn>
int EdgesOf(TIn in, int x, int y) {
  const bool a = in(x - 1, y - 1), b = in(x, y - 1), c = in(x - 1, y), d = in(x, y);
  return (a != b ? kEdgeUp : 0) | (b != d ? kEdgeRight : 0) | (c != d ? kEdgeDown : 0) | (a != c ? kEdgeLeft : 0);
}

template <class TIn>
int SaddleOf(TIn in, int x, int y) {
  const bool a = in(x - 1, y - 1), b = in(x, y - 1), c = in(x - 1, y), d = in(x, y);
  if (a && d && !b && !c) return 1;
  if (b && c && !a && !d) return 2;
  return 0;
}

// The region's pixels over the mask's allocated tiles plus a margin; grid
// cell (i, j) is pixel (ox + i, oy + j).
class CRegionGrid {
public:
  bool Load(const CImageTile1& mask, bool v) {
    NRECT r = mask.GetTileBounds();
    r.Intersect(r, NRECT(0, 0, mask.GetWidth(), mask.GetHeight()));
    if (r.IsEmpty()) return false;
    ox_ = r.x - 1;
    oy_ = r.y - 1;
    w_ = r.width + 2;
    h_ = r.height + 2;
    cells_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0);
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) {
        if (mask.GetPixel(x, y) == v) cells_[Index(x, y)] = 1;
      }
    }
    return true;
  }
  // Document pixel (x, y); outside the grid reads 0.
  bool In(int x, int y) const {
    const int i = x - ox_, j = y - oy_;
    return i >= 0 && j >= 0 && i < w_ && j < h_ && cells_[Index(x, y)] != 0;
  }
  void Set(int x, int y) { cells_[Index(x, y)] = 1; }
  int Left() const { return ox_; }
  int Top() const { return oy_; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  // The top-left corner of the topmost, leftmost in-pixel: always a vertex
  // of the outer boundary, with a right and a down edge.
  bool FirstPixel(int& x, int& y) const {
    const auto it = std::find(cells_.begin(), cells_.end(), std::uint8_t{1});
    if (it == cells_.end()) return false;
    const auto k = static_cast<std::size_t>(it - cells_.begin());
    x = ox_ + static_cast<int>(k % static_cast<std::size_t>(w_));
    y = oy_ + static_cast<int>(k / static_cast<std::size_t>(w_));
    return true;
  }

private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y - oy_) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x - ox_);
  }
  int ox_ = 0, oy_ = 0, w_ = 0, h_ = 0;
  std::vector<std::uint8_t> cells_;
};

// Fills the empty right-hand pixel of every diagonal contact, in row order
// and then again at every vertex a fill has touched, until no contact is
// left (each fill sets a pixel inside the region's box, so this ends). The
// pixels set go to `joined`.
void JoinDiagonalContacts(CRegionGrid& grid, std::vector<std::pair<int, int>>& joined) {
  const auto in = [&grid](int x, int y) { return grid.In(x, y); };
  std::vector<std::pair<int, int>> pending;
  const auto join = [&](int vx, int vy) {
    const int kind = SaddleOf(in, vx, vy);
    if (kind == 0) return;
    const int px = vx, py = kind == 1 ? vy - 1 : vy;
    grid.Set(px, py);
    joined.emplace_back(px, py);
    // A fill can leave a new contact at a corner of the pixel already passed.
    for (const auto& corner : {std::pair{px, py}, std::pair{px + 1, py}, std::pair{px, py + 1},
                               std::pair{px + 1, py + 1}}) {
      pending.push_back(corner);
    }
  };
  // Vertices with an in-pixel lie inside the grid minus its last row and column.
  for (int vy = grid.Top() + 1; vy < grid.Top() + grid.Height(); ++vy) {
    for (int vx = grid.Left() + 1; vx < grid.Left() + grid.Width(); ++vx) join(vx, vy);
  }
  while (!pending.empty()) {
    const auto [vx, vy] = pending.back();
    pending.pop_back();
    join(vx, vy);
  }
}

struct TStep {
  int bit;
  int dx;
  int dy;
};
// The order in which the walk tries the directions.
constexpr TStep kSteps[] = {{kEdgeUp, 0, -1}, {kEdgeLeft, -1, 0}, {kEdgeRight, 1, 0}, {kEdgeDown, 0, 1}};

// The boundary loop through the start vertex, the start first. False when
// the loop is longer than the grid has edges.
bool WalkBoundary(const CRegionGrid& grid, int sx, int sy, std::vector<CVector2<double>>& loop) {
  const auto in = [&grid](int x, int y) { return grid.In(x, y); };
  const std::int64_t bound = 2 * (std::int64_t{grid.Width()} + 1) * (std::int64_t{grid.Height()} + 1);
  int cx = sx, cy = sy, px = -1, py = -1;
  bool first = true;
  loop.emplace_back(sx, sy);
  for (std::int64_t steps = 0; steps <= bound; ++steps) {
    const int e = EdgesOf(in, cx, cy);
    if (e == 0) return true;
    const int cameX = px, cameY = py;
    px = cx;
    py = cy;
    for (const TStep& s : kSteps) {
      if ((e & s.bit) == 0) continue;
      const int tx = cx + s.dx, ty = cy + s.dy;
      if (!first && tx == cameX && ty == cameY) continue;
      cx = tx;
      cy = ty;
      break;
    }
    first = false;
    if (cx == sx && cy == sy) return true;
    loop.emplace_back(cx, cy);
  }
  return false;
}


// The trace after the start test; may throw std::bad_alloc.
bool TraceLoaded(CImageTile1& mask, bool v, std::vector<CVector2<double>>& points, bool smooth) {
  CRegionGrid grid;
  if (!grid.Load(mask, v)) return false;
  std::vector<std::pair<int, int>> joined;
  JoinDiagonalContacts(grid, joined);
  for (const auto& [px, py] : joined) mask.SetPixel(px, py, v);
  int sx = 0, sy = 0;
  if (!grid.FirstPixel(sx, sy)) return false;
  std::vector<CVector2<double>> loop;
  if (!WalkBoundary(grid, sx, sy, loop)) return false;
  RemoveRedundantOutlinePoints(loop);
  CollapseOutlineSteps(loop);
  RemoveRedundantOutlinePoints(loop);
  if (smooth) SmoothOutline(loop, 30.0);
  points.insert(points.end(), loop.begin(), loop.end());
  return true;
}

}  // namespace

int GetBoundaryEdges(const CImageTile1& mask, int x, int y, bool v) {
  return EdgesOf([&](int px, int py) { return mask.GetPixel(px, py) == v; }, x, y);
}

int ClassifySaddleVertex(const CImageTile1& mask, int x, int y, bool v) {
  return SaddleOf([&](int px, int py) { return mask.GetPixel(px, py) == v; }, x, y);
}

bool TraceRegionOutline(CImageTile1& mask, int x, int y, std::vector<CVector2<double>>& points, bool smooth) {
  const bool v = mask.GetPixel(x, y);
  if (!v || x < 0 || y < 0 || x >= mask.GetWidth() || y >= mask.GetHeight()) return false;
  // The grid takes a byte per pixel of the mask's allocated part: on a
  // canvas at the largest size that can be more than there is to have.
  try {
    return TraceLoaded(mask, v, points, smooth);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace tesk