// Rewriting layer pixels in place: merging a layer into the one below,
// converting the current layer between 1, 8 and 32 bits, making it opaque,
// turning it into line art and fixing an 8-bit layer's halftone into dots.
// Undo is the caller's; nothing here can be cancelled.
#include "engine/CMangaEngine.h"

#include "core/CpuFeatures.h"
#include "core/MessageBox.h"
#include "engine/internal/TilePixels.h"
#include "image/kernels/PixelKernels.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tesk {
namespace {

constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr int kLightGrey = 128;  // a 1-bit colour this grey or lighter erases when combined

int GreyOf(std::uint32_t color) {
  const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                                          static_cast<std::uint8_t>(color >> 16),
                                          static_cast<std::uint8_t>(color >> 24)};
  return GetLuminance(bytes.data());
}

void ReportRow(ProgressCallback progress, int done, int total) {
  if (progress == nullptr || total <= 0) return;
  ProgressInfo info;
  info.kind = 0;
  info.percent = 100.0 * done / total;
  progress(info);
}

// Calls visit(x, y, value, out) for every pixel of the present tiles of src,
// rows from the top, out writing into dst's tile at the same place (dst has
// src's size, or is src); progress after each row.
template <class TSource, class TTarget, class TVisit>
void ForEachPixel(const TSource& src, TTarget& dst, ProgressCallback progress, TVisit visit) {
  const int height = src.GetHeight();
  tile_internal::ForEachPixelByRow(src, dst, visit, [&](int y) { ReportRow(progress, y + 1, height); });
}

// One depth into another: dst sized to src, visit(x, y, value, out) for each
// source pixel of the present tiles, then the source tiles and its reduced
// mipmap levels freed.
template <class TSource, class TMipmap, class TTarget, class TVisit>
void ConvertPixels(TSource& src, TMipmap& srcMipmap, TTarget& dst, ProgressCallback progress, TVisit visit) {
  dst.Resize(src.GetWidth(), src.GetHeight());
  ForEachPixel(src, dst, progress, visit);
  src.Clear();
  srcMipmap.ClearLevels();
}

// Every pixel of a 32-bit image, absent tiles created zero-filled, replaced
// by convert(pixel); progress per row of tiles. The parts of the edge tiles
// past the image become 0: they belong to no pixel, and an opaque value
// there would count as content.
template <class TConvert>
void ConvertAllTiles32(CImageTile32& image, ProgressCallback progress, TConvert convert) {
  const int across = image.GetTilesAcross();
  const int down = image.GetTilesDown();
  for (int ty = 0; ty < down; ++ty) {
    const int rows = std::min(CImageTile32::kEdge, image.GetHeight() - ty * CImageTile32::kEdge);
    for (int tx = 0; tx < across; ++tx) {
      const int columns = std::min(CImageTile32::kEdge, image.GetWidth() - tx * CImageTile32::kEdge);
      CImage32* tile = image.GetOrCreateTile(tx, ty);
      if (tile == nullptr) continue;  // memory short: the tile stays absent
      for (int y = 0; y < CImageTile32::kEdge; ++y) {
        std::uint32_t* row = tile->GetPtr(0, y);
        const int inside = y < rows ? columns : 0;
        for (int x = 0; x < inside; ++x) row[x] = convert(row[x]);
        std::fill(row + inside, row + CImageTile32::kEdge, 0u);
      }
    }
    ReportProgressCountAlways(progress, ty + 1, down);
  }
}

// The closing steps of every conversion: the engine's layer copy, the
// mipmap levels of the layer's kind, its derived data, the flag cleared.
void FinishConversion(CMangaEngine& engine, CMangaLayer& layer) {
  engine.SyncLayerCopy();
  switch (layer.kind) {
    case kLayerKind32: layer.mipmap32.Resize(); break;
    case kLayerKind8: layer.mipmap8.ResizeLevels(); break;
    case kLayerKind1: layer.mipmap1.ResizeLevels(); break;
    default: break;
  }
  layer.RefreshAll();
  engine.transforming = 0;
}

}  // namespace

bool CMangaEngine::CanCombineDown() const {
  const int c = GetCurrentLayerIndex();
  const CMangaLayer* upper = GetLayer(c);
  const CMangaLayer* lower = GetLayer(c - 1);
  if (upper == nullptr || lower == nullptr) return false;
  if (upper->prop.locked || lower->prop.locked) return false;
  if (upper->kind != lower->kind || upper->kind == kLayerKindVector) return false;
  if (upper->prop.mode != lower->prop.mode) return false;
  const bool clipsOrMasks = upper->prop.clipping || upper->prop.masking;
  if (upper->kind == kLayerKind32) return !clipsOrMasks || IsClippingBase(c - 1);
  return !clipsOrMasks;
}

bool CMangaEngine::CanCombineDownColored() const {
  if (!CanCombineDown()) return false;
  const CMangaLayer* upper = GetCurrentLayer();
  const CMangaLayer* lower = GetLayer(GetCurrentLayerIndex() - 1);
  const auto monochrome = [](const CMangaLayer* l) { return l->kind == kLayerKind1 || l->kind == kLayerKind8; };
  return monochrome(upper) && monochrome(lower) && GreyOf(upper->prop.color) > 0;
}

void CMangaEngine::CombineDown(int n) { CombineDownWith(n, false); }

void CMangaEngine::CombineDownColored(int n) { CombineDownWith(n, true); }

void CMangaEngine::CombineDownWith(int n, bool applyColor) {
  CMangaLayer* upper = GetLayer(n);
  CMangaLayer* lower = GetLayer(n - 1);
  if (upper == nullptr || lower == nullptr) return;
  const int dx = upper->prop.ofsx - lower->prop.ofsx;
  const int dy = upper->prop.ofsy - lower->prop.ofsy;
  const int grey = GreyOf(upper->prop.color);
  switch (upper->kind) {
    case kLayerKind32: {
      if (applyColor) break;
      TBltInfo32 info;
      info.op = kBltOpSourceOver;
      if (upper->prop.clipping) info.op = kBltOpPaint;
      if (upper->prop.masking) info.op = upper->prop.maskingType == 0 ? kBltOpEraseAlpha : kBltOpEraseAlphaEmpty;
      info.opacity = upper->prop.alpha;
      lower->pixels32.BltImage(info, dx, dy, upper->pixels32);
      break;
    }
    case kLayerKind8: {
      TBltInfo info;
      info.op = kBltOpPaintValue;
      info.paintValue = static_cast<std::uint8_t>(applyColor ? 255 - grey : 255);
      info.opacity = upper->prop.alpha;
      lower->pixels8.BltImage(info, dx, dy, upper->pixels8);
      break;
    }
    case kLayerKind1: {
      TBltInfo info;
      info.op = applyColor && grey >= kLightGrey ? kBltOpSubtract : kBltOpOr;
      lower->pixels1.BltImage(info, dx, dy, upper->pixels1);
      break;
    }
    default: break;
  }
  lower->RefreshAll();
  RemoveLayerAndFlag(n);
  if (GetLayerCount() > 0) SetActiveLayer(n - 1);
  SetModified();
  InvalidateAll();
}

void CMangaEngine::ConvertTo1Bit(ProgressCallback progress) {
  CMangaLayer* layer = GetCurrentLayer();
  if (layer == nullptr || !layer->IsRaster() || layer->kind == kLayerKind1) return;
  transforming = 1;
  if (layer->kind == kLayerKind8) {
    const bool screened = layer->prop.halftoneType != 0;
    ConvertPixels(layer->pixels8, layer->mipmap8, layer->pixels1, progress,
                  [&](int x, int y, std::uint8_t v, auto& out) {
                    if (v == 0) return;
                    if (screened ? layer->halftone.IsDot(x, y, v) : v >= 128) out.Set(x, y, true);
                  });
  } else {
    ConvertPixels(layer->pixels32, layer->mipmap32, layer->pixels1, progress,
                  [&](int x, int y, std::uint32_t pixel, auto& out) {
                    if ((pixel >> 24) == 0) return;
                    std::uint32_t onWhite = kOpaqueWhite;
                    BlendPixelOver(&onWhite, &pixel, 255);
                    if (GreyOf(onWhite) < 128) out.Set(x, y, true);
                  });
  }
  layer->kind = kLayerKind1;
  FinishConversion(*this, *layer);
}

void CMangaEngine::ConvertTo8Bit(bool applyColor, ProgressCallback progress) {
  CMangaLayer* layer = GetCurrentLayer();
  if (layer == nullptr || !layer->IsRaster() || layer->kind == kLayerKind8) return;
  transforming = 1;
  if (layer->kind == kLayerKind1) {
    std::uint8_t ink = 255;
    if (applyColor) {
      ink = static_cast<std::uint8_t>(255 - GreyOf(layer->prop.color));
      layer->prop.color = kOpaqueBlack;
    }
    ConvertPixels(layer->pixels1, layer->mipmap1, layer->pixels8, progress, [&](int x, int y, bool bit, auto& out) {
      if (bit) out.Set(x, y, ink);
    });
  } else {
    ConvertPixels(layer->pixels32, layer->mipmap32, layer->pixels8, progress,
                  [&](int x, int y, std::uint32_t pixel, auto& out) {
                    const auto alpha = static_cast<std::uint8_t>(pixel >> 24);
                    const int v = 255 - GreyOf(pixel);
                    if (alpha != 0 && v > 0) out.Blend(x, y, static_cast<std::uint8_t>(v), alpha);
                  });
  }
  layer->kind = kLayerKind8;
  FinishConversion(*this, *layer);
}

void CMangaEngine::ConvertTo32Bit(ProgressCallback progress) {
  CMangaLayer* layer = GetCurrentLayer();
  if (layer == nullptr || !layer->IsRaster() || layer->kind == kLayerKind32) return;
  transforming = 1;
  const std::uint32_t color = layer->prop.color;
  if (layer->kind == kLayerKind1) {
    ConvertPixels(layer->pixels1, layer->mipmap1, layer->pixels32, progress, [&](int x, int y, bool bit, auto& out) {
      if (bit) out.Set(x, y, color);
    });
  } else {
    ConvertPixels(layer->pixels8, layer->mipmap8, layer->pixels32, progress,
                  [&](int x, int y, std::uint8_t v, auto& out) {
                    if (v != 0) out.Blend(x, y, color, v);
                  });
    // The dots of a screened layer go with the 8-bit pixels they showed.
    layer->pixels1.Clear();
    layer->mipmap1.ClearLevels();
  }
  layer->kind = kLayerKind32;
  FinishConversion(*this, *layer);
}

void CMangaEngine::MakeOpaque(ProgressCallback progress) {
  CMangaLayer* layer = GetCurrentLayer();
  if (layer == nullptr || layer->kind != kLayerKind32) return;
  transforming = 1;
  ConvertAllTiles32(layer->pixels32, progress, [](std::uint32_t pixel) {
    std::uint32_t onWhite = kOpaqueWhite;
    BlendPixelOverOpaqueRounded(&onWhite, &pixel, 255);
    return onWhite | 0xFF000000u;
  });
  FinishConversion(*this, *layer);
}

void CMangaEngine::ConvertToLine(std::uint32_t lineColor, ProgressCallback progress) {
  CMangaLayer* layer = GetCurrentLayer();
  if (layer == nullptr || layer->kind != kLayerKind32) return;
  transforming = 1;
  const std::uint32_t rgb = lineColor & 0x00FFFFFFu;
  ConvertAllTiles32(layer->pixels32, progress, [rgb](std::uint32_t pixel) {
    const std::uint32_t alpha = (static_cast<std::uint32_t>(255 - GreyOf(pixel)) * ((pixel >> 24) + 1)) >> 8;
    return (alpha << 24) | rgb;
  });
  FinishConversion(*this, *layer);
}

void CMangaEngine::FixHalftone(ProgressCallback progress) {
  CMangaLayer* layer = GetCurrentLayer();
  // Without a screen the layer already shows its ink as it is; the walk
  // would keep only full ink and lose the rest.
  if (layer == nullptr || layer->kind != kLayerKind8 || layer->prop.halftoneType == 0) return;
  transforming = 1;
  CImageTile8& pixels = layer->pixels8;
  // In place: each pixel is read before it is written.
  ForEachPixel(pixels, pixels, progress, [&](int x, int y, std::uint8_t v, auto& out) {
    if (v != 0) out.Set(x, y, layer->halftone.IsDot(x, y, v) ? 255 : 0);
  });
  layer->SetHalftone(0, layer->prop.halftoneLine, false);
  FinishConversion(*this, *layer);
}

}  // namespace tesk
