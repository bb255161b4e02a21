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

// Fills a small target image with the colours a grid of points picks from the canvas.
// PickColorGrid turns the target's columns into canvas columns once, and LayerSamples then works
// out for each pickable raster layer which of those samples fall in which tile column. After that
// each target row starts white, and BlendSampledRow blends the layers into it in index order, so
// each layer acts on the result of those before it. The tables hold indices into xs, so xs must
// stay unchanged while they are in use.
constexpr std::uint32_t kPickBackground = 0xFFFFFFFFu;

// Vector layers never pass, so they add nothing to the picked colours. The null test comes first
// because the caller dereferences the layer once this returns true.
bool Pickable(const CMangaLayer* layer) {
  return layer != nullptr && layer->prop.visible && layer->prop.alpha != 0 &&
         (layer->kind == kLayerKind32 || layer->kind == kLayerKind8 || layer->kind == kLayerKind1);
}

// Where a layer's tiles meet the sample columns: tile column tx holds the
// samples columns[tx] .. columns[tx + 1] - 1, and each tile row lists the
// tile columns that have tiles there, so that empty tiles cost nothing.
struct TLayerSamples {
  const CMangaLayer* layer = nullptr;
  std::vector<std::size_t> columns;
  std::vector<std::vector<int>> tileColumns;
};

// Needs xs in ascending order: i only moves forward, so one pass over xs serves all tile columns.
// For a layer 8 wide at offset 4 and xs of 0, 5, 10, 15, the first entry is 1 and the last is 3,
// so only samples 5 and 10 lie on the layer.
template <class TTiles>
TLayerSamples LayerSamples(const CMangaLayer& layer, const TTiles& tiles, const std::vector<int>& xs) {
  constexpr int kEdge = TTiles::kEdge;
  TLayerSamples samples;
  samples.layer = &layer;
  const int across = tiles.GetTilesAcross();
  samples.columns.resize(static_cast<std::size_t>(across) + 1);
  std::size_t i = 0;
  for (int tx = 0; tx <= across; ++tx) {
    // The last boundary is cut to the layer's width, because the last tile may reach past it and
    // samples there must not count. The 64-bit product keeps a far tile column from overflowing.
    const std::int64_t left = std::min<std::int64_t>(static_cast<std::int64_t>(tx) * kEdge, tiles.GetWidth());
    while (i < xs.size() && xs[i] < left + layer.prop.ofsx) ++i;
    samples.columns[static_cast<std::size_t>(tx)] = i;
  }
  samples.tileColumns.resize(static_cast<std::size_t>(tiles.GetTilesDown()));
  for (int ty = 0; ty < tiles.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < across; ++tx) {
      const bool sampled = samples.columns[static_cast<std::size_t>(tx)] < samples.columns[static_cast<std::size_t>(tx) + 1];
      if (sampled && tiles.GetTile(tx, ty) != nullptr) samples.tileColumns[static_cast<std::size_t>(ty)].push_back(tx);
    }
  }
  return samples;
}

// Blends one layer's samples at canvas row sy into row.
template <class TTiles, class Blend>
void BlendSampledRow(const TTiles& tiles, const TLayerSamples& samples, int sy, const std::vector<int>& xs,
                     std::uint32_t* row, Blend blend) {
  constexpr int kEdge = TTiles::kEdge;
  const CMangaLayer& layer = *samples.layer;
  const int ly = sy - layer.prop.ofsy;
  // Besides skipping rows the layer doesn't cover, this keeps the division and remainder below
  // non-negative and ty inside tileColumns.
  if (ly < 0 || ly >= tiles.GetHeight()) return;
  const int ty = ly / kEdge;
  const int py = ly % kEdge;
  for (const int tx : samples.tileColumns[static_cast<std::size_t>(ty)]) {
    const auto* tile = tiles.GetTile(tx, ty);
    const std::size_t end = samples.columns[static_cast<std::size_t>(tx) + 1];
    for (std::size_t i = samples.columns[static_cast<std::size_t>(tx)]; i < end; ++i) {
      // The difference can't be negative, since columns[0] already skips samples left of the
      // layer's offset.
      blend(row[i], tile->GetPixel((xs[i] - layer.prop.ofsx) % kEdge, py));
    }
  }
}

// The default case means 1-bit pixels only because Pickable has already turned away the other
// kinds.
TLayerSamples SamplesOf(const CMangaLayer& layer, const std::vector<int>& xs) {
  switch (layer.kind) {
    case kLayerKind32: return LayerSamples(layer, layer.pixels32, xs);
    case kLayerKind8: return LayerSamples(layer, layer.pixels8, xs);
    default: return LayerSamples(layer, layer.pixels1, xs);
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
  // Counts the target columns left of the canvas, so that xs[0] belongs to row[firstInside]. With
  // rect.x -10, width 40 and w 4 the columns are -10, 0, 10 and 20, which makes firstInside 1.
  int firstInside = 0;
  for (int x = 0; x < w; ++x) {
    const int sx = static_cast<int>(rect.x + static_cast<std::int64_t>(rect.width) * x / w);
    if (sx < 0) ++firstInside;
    else if (sx < GetWidth()) xs.push_back(sx);
  }
  std::vector<TLayerSamples> layers;
  for (int i = 0; i < GetLayerCount(); ++i) {
    if (Pickable(GetLayer(i))) layers.push_back(SamplesOf(*GetLayer(i), xs));
  }
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = target.GetPtr(0, y);
    // The whole row is filled before any test, so a row or column off the canvas still ends up
    // white.
    std::fill(row, row + w, kPickBackground);
    const int sy = static_cast<int>(rect.y + static_cast<std::int64_t>(rect.height) * y / h);
    if (sy < 0 || sy >= GetHeight() || xs.empty()) continue;
    std::uint32_t* samples = row + firstInside;
    for (const TLayerSamples& sampled : layers) {
      const CMangaLayer* layer = sampled.layer;
      const int mode = layer->prop.mode;
      const unsigned opacity = layer->prop.alpha;
      switch (layer->kind) {
        case kLayerKind32:
          BlendSampledRow(layer->pixels32, sampled, sy, xs, samples, [&](std::uint32_t& out, std::uint32_t p) {
            PickBlend(mode, opacity, p, p >> 24, out);
          });
          break;
        case kLayerKind8:
          BlendSampledRow(layer->pixels8, sampled, sy, xs, samples, [&](std::uint32_t& out, std::uint8_t v) {
            PickBlend(mode, opacity, layer->prop.color, v, out);
          });
          break;
        default:
          BlendSampledRow(layer->pixels1, sampled, sy, xs, samples, [&](std::uint32_t& out, bool set) {
            // A clear bit leaves the colour below untouched; a set one counts as full coverage of
            // the layer's colour.
            if (set) PickBlend(mode, opacity, layer->prop.color, 255u, out);
          });
          break;
      }
    }
  }
}

}  // namespace tesk
