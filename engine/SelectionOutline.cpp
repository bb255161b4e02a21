// The selection outline from the mask's tiles, and the outline of a rectangle.
#include "engine/SelectionOutline.h"

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"

#include <cstdint>

namespace tesk {
namespace {

constexpr int kTile = 128;

const CImage8* TileAt(const CImageTile8& mask, int tx, int ty) {
  if (tx < 0 || ty < 0 || tx >= mask.GetTilesAcross() || ty >= mask.GetTilesDown()) return nullptr;
  return mask.GetTile(tx, ty);
}

// Whether the tile is uniform, and then whether it is inside.
bool UniformInside(const CImage8* tile, bool& inside) {
  std::uint8_t v = 0;
  if (!tile->IsUniform(v)) return false;
  inside = v != 0;
  return true;
}

// A tile position is skipped when it and its left and upper neighbours are
// present, uniform and all inside or all outside: no edge can lie in the
// tile or along its left and top sides. A uniform empty tile next to a full
// one is walked, so the edge between them stays.
bool CanSkip(const CImage8* t, const CImage8* l, const CImage8* u) {
  if (t == nullptr || l == nullptr || u == nullptr) return false;
  bool it = false, il = false, iu = false;
  if (!UniformInside(t, it) || !UniformInside(l, il) || !UniformInside(u, iu)) return false;
  return it == il && it == iu;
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
  for (int ty = ty0; ty <= ty0 + nty; ++ty) {
    for (int tx = tx0; tx <= tx0 + ntx; ++tx) {
      const CImage8* t = TileAt(mask, tx, ty);
      const CImage8* l = TileAt(mask, tx - 1, ty);
      const CImage8* u = TileAt(mask, tx, ty - 1);
      if (t == nullptr && l == nullptr && u == nullptr) continue;
      if (CanSkip(t, l, u)) continue;
      const int ox = kTile * tx;
      const int oy = kTile * ty;
      // Interior: the tile's own pixels only (an absent tile reads 0).
      if (t != nullptr) {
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
