// Rewriting layer pixels in place: merging a layer into the one below,
// converting the current layer between 1, 8 and 32 bits, making it opaque,
// turning it into line art and fixing an 8-bit layer's halftone into dots.
// Undo is the caller's; nothing here can be cancelled.
#include "engine/CMangaEngine.h"

#include "core/CpuFeatures.h"
#include "image/kernels/PixelKernels.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tesk {
namespace {

constexpr int kTile = 128;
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

void ReportTileRow(ProgressCallback progress, int done, int total) {
  if (progress == nullptr) return;
  ProgressInfo info;
  info.kind = 1;
  info.done = done;
  info.total = total;
  progress(info);
}

// Calls visit(x, y, value) for every pixel of the present tiles of src,
// rows from the top, reporting each row.
template <class TTiles, class TVisit>
void ForEachPixel(const TTiles& src, ProgressCallback progress, TVisit visit) {
  const int width = src.GetWidth();
  const int height = src.GetHeight();
  for (int y = 0; y < height; ++y) {
    for (int tx = 0; tx < src.GetTilesAcross(); ++tx) {
      if (src.GetTile(tx, y / kTile) == nullptr) continue;
      const int end = std::min(width, (tx + 1) * kTile);
      for (int x = tx * kTile; x < end; ++x) visit(x, y, src.GetPixel(x, y));
    }
    ReportRow(progress, y + 1, height);
  }
}

// One depth into another: dst sized to src, visit(x, y, value) for each
// source pixel of the present tiles, then the source tiles and its reduced
// mipmap levels freed.
template <class TSource, class TMipmap, class TTarget, class TVisit>
void ConvertPixels(TSource& src, TMipmap& srcMipmap, TTarget& dst, ProgressCallback progress, TVisit visit) {
  dst.Resize(src.GetWidth(), src.GetHeight());
  ForEachPixel(src, progress, visit);
  src.Clear();
  srcMipmap.ClearLevels();
}

// Every pixel of every tile of a 32-bit image, absent tiles created
// zero-filled, replaced by convert(pixel); progress per row of tiles.
template <class TConvert>
void ConvertAllTiles32(CImageTile32& image, ProgressCallback progress, TConvert convert) {
  const int across = image.GetTilesAcross();
  const int down = image.GetTilesDown();
  for (int ty = 0; ty < down; ++ty) {
    for (int tx = 0; tx < across; ++tx) {
      CImage32* tile = image.GetOrCreateTile(tx, ty);
      if (tile == nullptr) continue;  // memory short: the tile stays absent
      for (int r = 0; r < kTile; ++r) {
        for (int i = 0; i < kTile; ++i) {
          if (std::uint32_t* pixel = tile->GetPtr(i, r)) *pixel = convert(*pixel);
        }
      }
    }
    ReportTileRow(progress, ty + 1, down);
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
    ConvertPixels(layer->pixels8, layer->mipmap8, layer->pixels1, progress, [&](int x, int y, std::uint8_t v) {
      if (v == 0) return;
      if (screened ? layer->halftone.IsDot(x, y, v) : v >= 128) layer->pixels1.SetPixel(x, y, true);
    });
  } else {
    ConvertPixels(layer->pixels32, layer->mipmap32, layer->pixels1, progress, [&](int x, int y, std::uint32_t pixel) {
      if ((pixel >> 24) == 0) return;
      std::uint32_t onWhite = kOpaqueWhite;
      BlendPixelOver(&onWhite, &pixel, 255);
      if (GreyOf(onWhite) < 128) layer->pixels1.SetPixel(x, y, true);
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
    ConvertPixels(layer->pixels1, layer->mipmap1, layer->pixels8, progress, [&](int x, int y, bool bit) {
      if (bit) layer->pixels8.SetPixel(x, y, ink);
    });
  } else {
    ConvertPixels(layer->pixels32, layer->mipmap32, layer->pixels8, progress, [&](int x, int y, std::uint32_t pixel) {
      const auto alpha = static_cast<std::uint8_t>(pixel >> 24);
      const int v = 255 - GreyOf(pixel);
      if (alpha != 0 && v > 0) layer->pixels8.BlendPixel(x, y, static_cast<std::uint8_t>(v), alpha);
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
    ConvertPixels(layer->pixels1, layer->mipmap1, layer->pixels32, progress, [&](int x, int y, bool bit) {
      if (bit) layer->pixels32.SetPixel(x, y, color);
    });
  } else {
    ConvertPixels(layer->pixels8, layer->mipmap8, layer->pixels32, progress, [&](int x, int y, std::uint8_t v) {
      if (v != 0) layer->pixels32.BlendPixel(x, y, color, v);
    });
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
  ForEachPixel(pixels, progress, [&](int x, int y, std::uint8_t v) {
    if (v != 0) pixels.SetPixel(x, y, layer->halftone.IsDot(x, y, v) ? 255 : 0);
  });
  layer->SetHalftone(0, layer->prop.halftoneLine, false);
  FinishConversion(*this, *layer);
}

}  // namespace tesk
