// The selection outline from the mask's tiles, and the outline of a rectangle.
#include "engine/SelectionOutline.h"

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"

#include <algorithm>
#include <cstdint>

namespace tesk {
namespace {

constexpr int kTile = 128;

// The tile at (tx, ty), with how many of its columns and rows lie inside
// the canvas; null when absent or outside the grid.
struct TTileAt {
  const CImage8* tile = nullptr;
  int cols = kTile;
  int rows = kTile;
};
TTileAt TileAt(const CImageTile8& mask, int tx, int ty) {
  if (tx < 0 || ty < 0 || tx >= mask.GetTilesAcross() || ty >= mask.GetTilesDown()) return {};
  return {mask.GetTile(tx, ty), std::min(kTile, mask.GetWidth() - kTile * tx),
          std::min(kTile, mask.GetHeight() - kTile * ty)};
}

// Whether the tile's pixels inside the canvas are uniform, and then whether
// they are inside the selection; what lies past the canvas end is ignored.
bool UniformInside(const TTileAt& at, bool& inside) {
  std::uint8_t v = 0;
  if (at.cols == kTile && at.rows == kTile) {
    if (!at.tile->IsUniform(v)) return false;
  } else {
    v = at.tile->GetPixel(0, 0);
    for (int y = 0; y < at.rows; ++y) {
      const std::uint8_t* row = at.tile->GetPtr(0, y);
      for (int x = 0; x < at.cols; ++x)
        if (row[x] != v) return false;
    }
  }
  inside = v != 0;
  return true;
}

// A tile position is skipped when it and its left and upper neighbours are
// present, uniform and all inside or all outside: no edge can lie in the
// tile or along its left and top sides. A uniform empty tile next to a full
// one is walked, so the edge between them stays. The canvas borders inside
// a skipped edge tile come from the border pass.
bool CanSkip(const TTileAt& t, const TTileAt& l, const TTileAt& u) {
  if (t.tile == nullptr || l.tile == nullptr || u.tile == nullptr) return false;
  bool it = false, il = false, iu = false;
  if (!UniformInside(t, it) || !UniformInside(l, il) || !UniformInside(u, iu)) return false;
  return it == il && it == iu;
}

// The tile as the interior pass reads it: pixels past the canvas end are
// outside whatever an edit left there, so a tile reaching past the end that
// holds anything there is read from a copy with them cleared. The copy
// lives in scratch; when memory for it is short the tile is read as it is.
const CImage8* InsideCanvas(const TTileAt& at, CImage8& scratch) {
  if (at.cols == kTile && at.rows == kTile) return at.tile;
  // Row y of the tile lies past the canvas end from this column on.
  const auto end = [&at](int y) { return y < at.rows ? at.cols : 0; };
  bool clean = true;
  for (int y = 0; y < kTile && clean; ++y) {
    const std::uint8_t* row = at.tile->GetPtr(0, y);
    clean = std::all_of(row + end(y), row + kTile, [](std::uint8_t v) { return v == 0; });
  }
  if (clean || !scratch.Copy(*at.tile)) return at.tile;
  for (int y = 0; y < kTile; ++y) {
    std::uint8_t* row = scratch.GetPtr(0, y);
    std::fill(row + end(y), row + kTile, std::uint8_t{0});
  }
  return &scratch;
}

void Append(std::vector<TAntsData>& out, int x, int y, bool vertical) {
  out.push_back(TAntsData{x, y, static_cast<std::uint8_t>(vertical ? 1 : 0)});
}

// Appends the left edge of (X, Y) when c != l, then its top edge when c != u.
void AppendEdges(std::vector<TAntsData>& out, int X, int Y, bool c, bool l, bool u) {
  if (c != l) Append(out, X, Y, true);
  if (c != u) Append(out, X, Y, false);
}

}  // namespace

void BuildSelectionOutline(CMangaAnts& ants, const CImageTile8& mask) {
  std::vector<TAntsData>& out = ants.segments;
  out.clear();
  out.shrink_to_fit();
  const int W = mask.GetWidth();
  const int H = mask.GetHeight();
  ants.maskWidth = W;
  ants.maskHeight = H;
  const NRECT bounds = mask.GetTileBounds();
  if (bounds.IsEmpty()) return;
  // Inside test across tiles: the canvas outside and absent tiles are outside.
  const auto in = [&mask, W, H](int x, int y) {
    return x >= 0 && y >= 0 && x < W && y < H && mask.GetPixel(x, y) != 0;
  };
  const int tx0 = bounds.x / kTile;
  const int ty0 = bounds.y / kTile;
  const int ntx = bounds.width / kTile + 1;
  const int nty = bounds.height / kTile + 1;
  CImage8 scratch;  // an edge tile with its pixels past the canvas end cleared
  for (int ty = ty0; ty <= ty0 + nty; ++ty) {
    for (int tx = tx0; tx <= tx0 + ntx; ++tx) {
      const TTileAt at = TileAt(mask, tx, ty);
      const TTileAt left = TileAt(mask, tx - 1, ty);
      const TTileAt up = TileAt(mask, tx, ty - 1);
      if (at.tile == nullptr && left.tile == nullptr && up.tile == nullptr) continue;
      if (CanSkip(at, left, up)) continue;
      const int ox = kTile * tx;
      const int oy = kTile * ty;
      // Interior: the tile's own pixels only (an absent tile reads 0).
      if (at.tile != nullptr) {
        const CImage8* t = InsideCanvas(at, scratch);
        for (int y = 1; y < kTile; ++y) {
          const std::uint8_t* row = t->GetPtr(0, y);
          const std::uint8_t* above = t->GetPtr(0, y - 1);
          for (int x = 1; x < kTile; ++x) {
            AppendEdges(out, ox + x, oy + y, row[x] != 0, row[x - 1] != 0, above[x] != 0);
          }
        }
      }
      for (int y = 0; y < kTile; ++y) {
        const int X = ox, Y = oy + y;
        AppendEdges(out, X, Y, in(X, Y), in(X - 1, Y), in(X, Y - 1));
      }
      for (int x = 1; x < kTile; ++x) {
        const int X = ox + x, Y = oy;
        AppendEdges(out, X, Y, in(X, Y), in(X - 1, Y), in(X, Y - 1));
      }
    }
  }
  for (int x = 0; x < W; ++x) {
    if (in(x, 0)) Append(out, x, 0, false);
    if (in(x, H - 1)) Append(out, x, H, false);
  }
  for (int y = 0; y < H; ++y) {
    if (in(0, y)) Append(out, 0, y, true);
    if (in(W - 1, y)) Append(out, W, y, true);
  }
}

void BuildRectOutline(CMangaAnts& ants, const CImageTile8& mask, int x, int y, int w, int h) {
  std::vector<TAntsData>& out = ants.segments;
  out.clear();
  ants.maskWidth = mask.GetWidth();
  ants.maskHeight = mask.GetHeight();
  // The far edges must stay in int range.
  if (w <= 0 || h <= 0 || std::int64_t{x} + w > INT32_MAX || std::int64_t{y} + h > INT32_MAX) return;
  out.reserve(2 * (static_cast<std::size_t>(w) + static_cast<std::size_t>(h)));
  for (int X = x; X < x + w; ++X) {
    Append(out, X, y, false);
    Append(out, X, y + h, false);
  }
  for (int Y = y; Y < y + h; ++Y) {
    Append(out, x, Y, true);
    Append(out, x + w, Y, true);
  }
}

}  // namespace tesk
