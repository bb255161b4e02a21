// The eyedropper's colours over a grid of nearest samples, composed layer by
// layer a row at a time instead of one full pick per point.
#include "engine/CMangaEngine.h"

#include "engine/PickBlend.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

constexpr std::uint32_t kPickBackground = 0xFFFFFFFFu;

bool Pickable(const CMangaLayer* layer) {
  return layer != nullptr && layer->prop.visible && layer->prop.alpha != 0 &&
         (layer->kind == kLayerKind32 || layer->kind == kLayerKind8 || layer->kind == kLayerKind1);
}

// Blends one layer's samples at canvas row sy and the canvas columns xs
// (ascending) into row; the layer's tile is looked up once per run of
// samples in one tile, and a missing tile holds nothing to blend.
template <class TTiles, class Blend>
void BlendSampledRow(const TTiles& tiles, const CMangaLayer& layer, int sy, const std::vector<int>& xs,
                     std::uint32_t* row, Blend blend) {
  constexpr int kEdge = TTiles::kEdge;
  const int ly = sy - layer.prop.ofsy;
  if (ly < 0 || ly >= tiles.GetHeight()) return;
  const int ty = ly / kEdge;
  const int py = ly % kEdge;
  int tx = -1;
  const typename TTiles::Tile* tile = nullptr;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const int lx = xs[i] - layer.prop.ofsx;
    if (lx < 0) continue;
    if (lx >= tiles.GetWidth()) break;
    if (lx / kEdge != tx) {
      tx = lx / kEdge;
      tile = tiles.GetTile(tx, ty);
    }
    if (tile != nullptr) blend(row[i], tile->GetPixel(lx % kEdge, py));
  }
}

}  // namespace

void CMangaEngine::PickColorGrid(const NRECT& rect, CImage32& target) const {
  const int w = target.GetWidth();
  const int h = target.GetHeight();
  if (w <= 0 || h <= 0) return;
  // The sample columns on the canvas; points off the canvas stay white.
  std::vector<int> xs;
  xs.reserve(static_cast<std::size_t>(w));
  int firstInside = 0;
  for (int x = 0; x < w; ++x) {
    const int sx = static_cast<int>(rect.x + static_cast<std::int64_t>(rect.width) * x / w);
    if (sx < 0) ++firstInside;
    else if (sx < GetWidth()) xs.push_back(sx);
  }
  std::vector<const CMangaLayer*> layers;
  for (int i = 0; i < GetLayerCount(); ++i) {
    if (Pickable(GetLayer(i))) layers.push_back(GetLayer(i));
  }
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = target.GetPtr(0, y);
    std::fill(row, row + w, kPickBackground);
    const int sy = static_cast<int>(rect.y + static_cast<std::int64_t>(rect.height) * y / h);
    if (sy < 0 || sy >= GetHeight() || xs.empty()) continue;
    std::uint32_t* samples = row + firstInside;
    for (const CMangaLayer* layer : layers) {
      const int mode = layer->prop.mode;
      const unsigned opacity = layer->prop.alpha;
      switch (layer->kind) {
        case kLayerKind32:
          BlendSampledRow(layer->pixels32, *layer, sy, xs, samples, [&](std::uint32_t& out, std::uint32_t p) {
            PickBlend(mode, opacity, p, p >> 24, out);
          });
          break;
        case kLayerKind8:
          BlendSampledRow(layer->pixels8, *layer, sy, xs, samples, [&](std::uint32_t& out, std::uint8_t v) {
            PickBlend(mode, opacity, layer->prop.color, v, out);
          });
          break;
        default:
          BlendSampledRow(layer->pixels1, *layer, sy, xs, samples, [&](std::uint32_t& out, bool set) {
            if (set) PickBlend(mode, opacity, layer->prop.color, 255u, out);
          });
          break;
      }
    }
  }
}

}  // namespace tesk
