// Document-wide questions and caches: the cached composite pixels and rows
// that fills and region selections sample, the reduced vector preview, the
// layers under a point, the questions of the writers and windows, and the
// memory figure. Window-message thread only.
#include "engine/CMangaEngine.h"

#include "engine/CompositeBlends.h"
#include "engine/TileHelpers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace tesk {
namespace {

// Edge of one compositeCache tile. Canvas column 300 lies in tile 2 (300 / 128) at tile column 44
// (300 % 128).
constexpr int kTileEdge = 128;
// Rows composed together on a miss in GetCompositeRowCached. Row 150 belongs to band 2, which
// starts at row 128, so the rows up to 191 are then held as well.
constexpr int kRowBand = 64;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Both caches: the composite on transparency, halftones as grey.
TCompositeOption CacheOptions() {
  TCompositeOption options;
  options.background = 0;
  options.grayHalftone = true;
  return options;
}

// Compares the whole 32-bit value, alpha included: black or white with any alpha other than 0xFF
// counts as a colour.
bool IsBlackOrWhite(std::uint32_t color) { return color == kOpaqueBlack || color == kOpaqueWhite; }

// Takes coordinates in the layer's own pixels, not the canvas's. Vector layers have no pixels to
// read here and give false; GetLayersAtPoint draws their objects instead.
bool HasPixelAt(const CMangaLayer& layer, int lx, int ly) {
  switch (layer.kind) {
    case kLayerKind32: return (layer.pixels32.GetPixel(lx, ly) >> 24) != 0;
    case kLayerKind8: return layer.pixels8.GetPixel(lx, ly) != 0;
    case kLayerKind1: return layer.pixels1.GetPixel(lx, ly);
    default: return false;
  }
}

}  // namespace

// Composes the tile around the point on first use and answers later samples from it. A tile
// already held is returned as it is, so changed layers show only once that tile has been dropped.
// Points off the canvas give 0, the same value as an empty pixel.
std::uint32_t CMangaEngine::GetCompositePixelCached(int x, int y) {
  if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return 0;
  if (compositeCache.GetWidth() != GetWidth() || compositeCache.GetHeight() != GetHeight()) {
    if (!compositeCache.Resize(GetWidth(), GetHeight())) compositeCache.Clear();
  }
  const int tx = x / kTileEdge;
  const int ty = y / kTileEdge;
  CImage32* tile = compositeCache.GetTile(tx, ty);
  if (tile == nullptr) {
    tile = compositeCache.GetOrCreateTile(tx, ty);
    if (tile == nullptr) {
      // No memory for the tile: this one sample uncached.
      CImage32 row;
      // The strip number counts in heights of the target image, so with an image one row high,
      // strip y is canvas row y.
      if (!row.Resize(GetWidth(), 1)) return 0;
      CompositeStrip(row, CacheOptions(), y, 0);
      return row.GetPixel(x, 0);
    }
    // The negative offset brings the tile's first canvas column to column 0. For the point (300,
    // 130) this composes strip 1 shifted by -256, and the pixel is read at (44, 2).
    CompositeStrip(*tile, CacheOptions(), ty, -kTileEdge * tx);
  }
  return tile->GetPixel(x % kTileEdge, y % kTileEdge);
}

// Returns width pixels that stay owned by compositeRows, or nullptr when y is off the canvas,
// memory is short, or a tinted row has to be composed and no selection exists. The pointer holds
// only until its band is composed again: asking for row 70 plain and then row 100 tinted replaces
// rows 64 to 127 and frees the first block.
const std::uint32_t* CMangaEngine::GetCompositeRowCached(int y, bool applySelection) {
  const int width = GetWidth();
  const int height = GetHeight();
  if (y < 0 || y >= height) return nullptr;
  // A changed canvas height drops every row, since rows kept from the old height would pass for
  // current ones.
  if (compositeRows.size() != static_cast<std::size_t>(height)) {
    compositeRows.clear();
    compositeRows.resize(static_cast<std::size_t>(height));
    compositeRowCount = height;
  }
  if (compositeRowTinted.size() != compositeRows.size()) compositeRowTinted.assign(compositeRows.size(), false);
  if (const std::uint32_t* held = HeldCompositeRow(y, applySelection)) return held;

  const CMangaSelect* selection = GetSelection();
  if (applySelection && selection == nullptr) return nullptr;
  const int band = y / kRowBand;
  const int top = band * kRowBand;
  CImage32 rows;
  // Keeps the full 64 rows even for the last band, because the strip number is multiplied by the
  // image height. The copy loop stops at the canvas edge instead: at height 150 the band from 128
  // yields 22 rows.
  if (!rows.Resize(width, kRowBand)) return nullptr;
  CompositeStrip(rows, CacheOptions(), band, 0);
  if (applySelection) {
    // The selected area pulled toward middle grey, so that the callers'
    // comparisons tell it from the rest.
    TBltInfo32 tint;
    tint.op = kBltOpMiddleGrey;
    // The mask is read from row top, since row 0 of this image is canvas row top.
    BlendTile8ToImage32Rect(tint, rows, 0, 0, selection->mask, 0, top, rows.GetWidth(), rows.GetHeight());
  }
  for (int i = 0; i < kRowBand && top + i < height; ++i) {
    auto block = std::unique_ptr<std::uint32_t[]>(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width)]);
    if (block == nullptr) {  // left uncached; asked again later
      // The old block may hold the row in the other tint. Dropping it makes the return below give
      // nullptr rather than the wrong version.
      compositeRows[static_cast<std::size_t>(top + i)].reset();
      continue;
    }
    std::memcpy(block.get(), rows.GetPtr(0, i), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    compositeRows[static_cast<std::size_t>(top + i)] = std::move(block);
    compositeRowTinted[static_cast<std::size_t>(top + i)] = applySelection;
  }
  return compositeRows[static_cast<std::size_t>(y)].get();
}

// A row held in the other tint counts as missing, so the caller composes its band anew. Each row
// is held in one version at a time.
const std::uint32_t* CMangaEngine::HeldCompositeRow(int y, bool applySelection) const {
  const auto i = static_cast<std::size_t>(y);
  if (y < 0 || i >= compositeRows.size() || !compositeRows[i]) return nullptr;
  const bool tinted = i < compositeRowTinted.size() && compositeRowTinted[i];
  return tinted == applySelection ? compositeRows[i].get() : nullptr;
}

void CMangaEngine::SetPreviewSize(int width, int height) { SizePreview(width, height, true); }

// Needs previewImage to exist. With redrawAll false, only vector caches of a different size are
// redrawn, which is what adding a layer relies on.
void CMangaEngine::SizePreview(int width, int height, bool redrawAll) {
  previewImage->Resize(width, height);
  double scale = 1.0 / 32.0;
  for (int i = 0; i < 5; ++i) {
    // Doubles from 1/32 until the reduced canvas is at least as wide as the preview, ending at
    // full size at most. A canvas 3200 wide with a preview of 500 goes 100, 200, 400, 800 and
    // stops at 1/4. Height plays no part.
    if (GetWidth() * scale < width) scale *= 2.0;
  }
  const int qw = static_cast<int>(GetWidth() * scale);
  const int qh = static_cast<int>(GetHeight() * scale);
  quarterImage->Resize(qw, qh);
  previewScale = scale;
  for (int i = 0; i < GetLayerCount(); ++i) {
    CMangaLayer* layer = GetLayer(i);
    if (layer == nullptr || layer->kind != kLayerKindVector) continue;
    if (!redrawAll && layer->vectorCache.GetWidth() == qw && layer->vectorCache.GetHeight() == qh) continue;
    layer->vectorCache.Resize(qw, qh);
    layer->RasterizeVectors();
  }
}

// Appends the indices of visible layers with something at the point, highest index first. The list
// isn't cleared, so the result tells whether this call added anything.
bool CMangaEngine::GetLayersAtPoint(int x, int y, std::vector<int>& list) const {
  if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return false;
  const std::size_t before = list.size();
  CImage32 row;
  for (int i = GetLayerCount() - 1; i >= 0; --i) {
    const CMangaLayer* layer = GetLayer(i);
    if (layer == nullptr || !layer->prop.visible || layer->prop.alpha == 0) continue;
    bool hit = false;
    if (layer->kind == kLayerKindVector) {
      if (!row.Resize(GetWidth(), 1)) continue;
      // The row is shared by all vector layers; without clearing, an object drawn for a higher
      // layer would count as a hit on this one.
      row.Fill(0);
      for (int k = 0; k < layer->GetObjectCount(); ++k) {
        // Drawing is not const on the object, the layer stays as it was.
        CMangaVectorBase* object = const_cast<CMangaLayer*>(layer)->GetObjectAt(k);
        if (object == nullptr || !object->IsVisible()) continue;
        TMangaRenderInfo info;
        // Shifts canvas row y onto the image's only row.
        info.originY = -y;
        info.aaMode = layer->prop.aa;
        info.compositing = 1;
        object->Draw(row, info);
      }
      // Objects are drawn at canvas columns, so the hit is read at x.
      hit = (row.GetPixel(x, 0) >> 24) != 0;
    } else {
      // Raster layers can be offset on the canvas: with ofsx 20, canvas column 50 is layer column
      // 30.
      hit = HasPixelAt(*layer, x - layer->prop.ofsx, y - layer->prop.ofsy);
    }
    if (hit) list.push_back(i);
  }
  return list.size() > before;
}

bool CMangaEngine::HasHalftoneLayer() const {
  for (int i = 0; i < GetLayerCount(); ++i) {
    const CMangaLayer* layer = GetLayer(i);
    if (layer != nullptr && layer->kind == kLayerKind8 && layer->prop.halftoneType != 0) return true;
  }
  return false;
}

// Hidden layers count too, unlike in GetRequiredDepth, and 32-bit and vector layers are not
// considered.
bool CMangaEngine::HasColoredLayer() const {
  for (int i = 0; i < GetLayerCount(); ++i) {
    const CMangaLayer* layer = GetLayer(i);
    if (layer != nullptr && (layer->kind == kLayerKind1 || layer->kind == kLayerKind8) &&
        !IsBlackOrWhite(layer->prop.color)) {
      return true;
    }
  }
  return false;
}

int CMangaEngine::CountComicTemplates() const {
  int count = 0;
  for (int i = 0; i < GetLayerCount(); ++i) {
    const CMangaLayer* layer = GetLayer(i);
    if (layer == nullptr || layer->kind != kLayerKindVector) continue;
    for (int k = 0; k < layer->GetObjectCount(); ++k) {
      const CMangaVectorBase* object = layer->GetObjectAt(k);
      if (object != nullptr && object->GetKind() == kVectorKindComicTemplate) ++count;
    }
  }
  return count;
}

// Adds each name once, in the order first met. Names the caller already had in the list are not
// repeated.
void CMangaEngine::CollectFontNames(std::vector<std::string>& list) const {
  for (int i = 0; i < GetLayerCount(); ++i) {
    const CMangaLayer* layer = GetLayer(i);
    if (layer == nullptr || layer->kind != kLayerKindVector) continue;
    for (int k = 0; k < layer->GetObjectCount(); ++k) {
      const CMangaVectorBase* object = layer->GetObjectAt(k);
      if (object == nullptr || object->GetKind() != kVectorKindText) continue;
      std::string name = object->GetTextFontName();
      if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
    }
  }
}

void CMangaEngine::ClearPendingCut() {
  for (int i = 0; i < GetLayerCount(); ++i) {
    CMangaLayer* layer = GetLayer(i);
    if (layer == nullptr || layer->kind != kLayerKindVector) continue;
    for (int k = 0; k < layer->GetObjectCount(); ++k) {
      if (CMangaVectorBase* object = layer->GetObjectAt(k)) object->SetPendingCut(false);
    }
  }
}

// Returns 32 at the first visible item that needs colour, otherwise 8, also for a document with no
// visible layers. A 32-bit layer decides by its kind alone, even if its pixels are all black.
int CMangaEngine::GetRequiredDepth() const {
  for (int i = 0; i < GetLayerCount(); ++i) {
    const CMangaLayer* layer = GetLayer(i);
    if (layer == nullptr || !layer->prop.visible) continue;
    if (layer->kind == kLayerKind32) return 32;
    if ((layer->kind == kLayerKind1 || layer->kind == kLayerKind8) && !IsBlackOrWhite(layer->prop.color)) return 32;
    if (layer->kind != kLayerKindVector) continue;
    for (int k = 0; k < layer->GetObjectCount(); ++k) {
      const CMangaVectorBase* object = layer->GetObjectAt(k);
      if (object == nullptr || !object->IsVisible()) continue;
      if (object->GetKind() == kVectorKindImage || !IsBlackOrWhite(object->GetColor())) return 32;
    }
  }
  return 8;
}

void CMangaEngine::RefreshResolutionDependents() {
  for (int i = 0; i < GetLayerCount(); ++i) {
    CMangaLayer* layer = GetLayer(i);
    if (layer == nullptr) continue;
    if (layer->kind == kLayerKind8) {
      layer->ReapplyHalftone();
      layer->UpdateHalftone();
    } else if (layer->kind == kLayerKindVector) {
      for (int k = 0; k < layer->GetObjectCount(); ++k) {
        CMangaVectorBase* object = layer->GetObjectAt(k);
        if (object != nullptr && object->GetKind() == kVectorKindText) object->RenderText();
      }
    }
  }
}

std::uint64_t CMangaEngine::GetMemorySize() const {
  const auto imageBytes = [](const CImage32& image) {
    // Widened before multiplying: 40000 by 30000 pixels take 4.8 billion bytes, more than 32 bits
    // can hold.
    return static_cast<std::uint64_t>(image.GetWidth()) * 4u * static_cast<std::uint64_t>(image.GetHeight());
  };
  std::uint64_t bytes = imageBytes(*previewImage) + imageBytes(*quarterImage);
  bytes += TileBytes(canvasMaskA) + TileBytes(canvasMaskB) + TileBytes(layerCopy8) + TileBytes(rangeMask);
  bytes += TileBytes(canvasWork) + TileBytes(layerCopy32) + TileBytes(compositeCache);
  bytes += TileBytes(layerCopy1);
  for (int i = 0; i < GetLayerCount(); ++i) {
    if (const CMangaLayer* layer = GetLayer(i)) bytes += layer->GetMemorySize();
  }
  for (int i = 0; i < GetSelectionCount(); ++i) {
    if (const CMangaSelect* selection = selections.objects.GetAt(i)) bytes += selection->GetMemorySize();
  }
  return bytes;
}

}  // namespace tesk
