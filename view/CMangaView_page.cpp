// The un-centred renderer's zoom-drag frames from composed pages. Where every
// layer is blended pixel by pixel onto paper through one nearest-sample map,
// blending then sampling gives what sampling then blending gives: a frame's
// canvas is read from the layers composed once at its level.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "view/LevelBlit.h"
#include "view/internal/ComposePass.h"
#include "view/internal/SampleMap.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tesk {
namespace {

using view_internal::kCheckerDark;
using view_internal::kCheckerLight;
using view_internal::kCheckerPeriod;
using view_internal::kPaper;

bool SameSize(TImageSize a, TImageSize b) { return a.width == b.width && a.height == b.height; }

// The size of the image a raster layer is drawn from at a level (as the
// layer pass picks it, outside previews), {0, 0} when it draws nothing.
TImageSize LevelSourceSize(const CMangaLayer& layer, int level) {
  std::int8_t kind = layer.kind;
  if (kind == kLayerKind8 && layer.prop.halftoneType != 0) kind = kLayerKind1;
  const auto size = [](const auto* image) { return image ? image->GetSize() : TImageSize{0, 0}; };
  switch (kind) {
    case kLayerKind32: return size(LevelImage32(layer.pixels32, layer.mipmap32, level));
    case kLayerKind8: return size(LevelImage8(layer.pixels8, layer.mipmap8, level));
    case kLayerKind1: return level == 0 ? layer.pixels1.GetSize() : size(LevelImage1(layer.mipmap1, level));
    default: return TImageSize{0, 0};
  }
}

}  // namespace

void CMangaView::DropPages() {
  for (TComposedPage& page : pages_) {
    page.level = -1;
    page.image.Resize(0, 0);
  }
}

bool CMangaView::ComposePage(TComposedPage& page, const NRECT& rect, const TLevelChoice& level, TImageSize size,
                             const std::uint32_t* ground) {
  const bool kept = page.level == level.level && SameSize(page.size, size) && page.rect.ContainsRect(rect) &&
                    page.engineDirty == engine_->GetDirtyRect();
  if (kept) return true;
  page.level = -1;
  // No layer starts a group (LayersBlendAlike): the group image stays empty.
  if (!page.image.Resize(rect.width, rect.height)) return false;
  TComposePass pass;
  pass.place = TTargetInFrame{rect.x, rect.y, size};
  pass.level = level;
  pass.scale = level.levelScale;
  if (ground) pass.ground = *ground;
  ComposeLayers(page.image, page.group, pass);
  page.rect = rect;
  page.level = level.level;
  page.size = size;
  page.engineDirty = engine_->GetDirtyRect();
  return true;
}

bool CMangaView::LayersBlendAlike() const {
  // What is not blended pixel by pixel through the layers' one map: the
  // previews, groups, vector caches, the tint and the overlays.
  if (previewActive || transformActive || moveActive) return false;
  const CMangaSelect* selection = engine_->GetSelection();
  if ((selection && selection->mask.HasAnyTile()) || engine_->GetOverlayCount() > 0) return false;
  for (int i = 0; i < engine_->GetLayerCount(); ++i) {
    const CMangaLayer* layer = engine_->GetLayer(i);
    if (!layer) continue;
    if (layer->prop.clipping || layer->prop.masking || (layer->prop.visible && !layer->IsRaster())) return false;
  }
  return true;
}

bool CMangaView::ScrollKeptMargin(CImage32& canvas, int ox, int oy, bool fullDetail, bool reuse) {
  const int mapX = std::min(ox, 0), mapY = std::min(oy, 0);
  const int cw = canvas.GetWidth(), ch = canvas.GetHeight();
  const std::optional<TKeptMargin> before = marginKept_;
  marginKept_.reset();
  const TLevelChoice level = ChooseLevel(info_->zoom);
  if (level.level < 0 || level.residual != 1.0 || !LayersBlendAlike()) return false;
  // The grid is laid out from the buffer's place as well as the canvas's, so
  // it does not move with the layers: under a grid the layers are kept apart
  // and the grid is painted over their copy afresh.
  gridLines_.clear();
  CollectGridLines(cw, ch, NRECT(0, 0, cw, ch), true, gridLines_);
  const bool apart = !gridLines_.empty();
  const TKeptMargin now{info_->zoom, canvas.GetSize(), mapX, mapY, engine_->GetDirtyRect(), apart};
  marginKept_ = now;  // whether composed here or whole, the layers kept are those of now
  if (!reuse || !before || before->zoom != now.zoom || !SameSize(before->size, now.size) ||
      !(before->engineDirty == now.engineDirty) || before->apart != apart ||
      (apart && !SameSize(marginLayers_.GetSize(), now.size))) {
    return false;
  }
  CImage32& layers = apart ? marginLayers_ : canvas;
  // The 1:1 blits land at whole pixels: the canvas image kept from the last
  // margin render holds, moved, the part both show; the rest is composed as
  // a rectangle call composes its part.
  const int sx = before->mapX - mapX, sy = before->mapY - mapY;  // new pixel (x, y) was (x + sx, y + sy)
  if (std::abs(sx) >= cw || std::abs(sy) >= ch) return false;
  layers.BltCopyRect(std::max(-sx, 0), std::max(-sy, 0), layers, std::max(sx, 0), std::max(sy, 0), cw - std::abs(sx),
                     ch - std::abs(sy));
  const int x0 = std::max(-sx, 0), x1 = cw - std::max(sx, 0);  // the columns kept
  NRECT exposed[3] = {NRECT(0, 0, x0, ch), NRECT(x1, 0, cw - x1, ch),
                      NRECT(x0, sy > 0 ? ch - sy : 0, x1 - x0, std::abs(sy))};
  for (const NRECT& r : exposed) {
    if (r.IsEmpty()) continue;
    if (!partialCanvas_.Resize(r.width, r.height) || !partialGroup_.Resize(r.width, r.height)) {
      marginKept_.reset();
      return false;
    }
    ComposeVisible(partialCanvas_, partialGroup_, TTargetInFrame{r.x, r.y, canvas.GetSize()}, ox, oy, fullDetail,
                   false);
    layers.BltCopy(r.x, r.y, partialCanvas_);
  }
  if (apart) canvas.BltCopy(0, 0, marginLayers_);
  return true;
}

void CMangaView::KeepMarginLayers(const CImage32& canvas) {
  if (marginKept_ && marginKept_->apart && !marginLayers_.Copy(canvas)) marginKept_.reset();
}

bool CMangaView::ComposeVisibleFromPage(CImage32& canvas, int ox, int oy) {
  if (!LayersBlendAlike()) return false;
  TLevelChoice level = ChooseLevel(info_->zoom);
  if (level.level < 0) return false;
  const bool scaled = level.residual != 1.0;
  TImageSize size{0, 0};
  for (int i = 0; i < engine_->GetLayerCount(); ++i) {
    const CMangaLayer* layer = engine_->GetLayer(i);
    if (!layer) continue;
    const TMangaLayerProp& prop = layer->prop;
    if (!prop.visible || !scaled) continue;
    // Scaled, one map serves the layers only if they lie alike.
    if (prop.ofsx + std::floor(layer->GetMoveDX() + 0.5) != 0.0 ||
        prop.ofsy + std::floor(layer->GetMoveDY() + 0.5) != 0.0) {
      return false;
    }
    const TImageSize s = LevelSourceSize(*layer, level.level);
    if (s.width == 0 && s.height == 0) continue;
    if (size.width != 0 && !SameSize(s, size)) return false;
    size = s;
  }
  const int mapX = std::min(ox, 0), mapY = std::min(oy, 0);
  const int cw = canvas.GetWidth(), ch = canvas.GetHeight();
  if (!scaled) {
    // The 1:1 blits land at whole pixels: the frame is the page moved by the map.
    TImageSize frame{-mapX + cw, -mapY + ch};
    if (!ComposePage(pages_[0], NRECT(-mapX, -mapY, cw, ch), level, frame, nullptr)) return false;
    const TComposedPage& page = pages_[0];
    canvas.BltCopyRect(0, 0, page.image, -mapX - page.rect.x, -mapY - page.rect.y, cw, ch);
    return true;
  }
  const bool checker = Settings().checkerBG;
  if (checker) {
    canvas.FillCheckerOffset(kCheckerLight, kCheckerDark, kCheckerPeriod, mapX, mapY);
  } else {
    canvas.Fill(kPaper);
  }
  if (size.width == 0) return true;  // no layer draws
  view_internal::TSampleMap map;
  view_internal::MapScaledDraw(size, canvas.GetSize(), mapX, mapY, size.width * level.residual,
                               size.height * level.residual, 1, map);
  if (!map.monotonic) return false;
  const auto written = [](const std::vector<int>& m, int* lo, int* hi) {
    const auto first = std::find_if(m.begin(), m.end(), [](int v) { return v >= 0; });
    if (first == m.end()) return false;
    const auto last = std::find_if(m.rbegin(), m.rend(), [](int v) { return v >= 0; });
    *lo = *first;
    *hi = *last;
    return true;
  };
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  if (!written(map.columns, &c0, &c1) || !written(map.rows, &r0, &r1)) return true;  // all paper
  level.stretched = true;
  level.residual = 1.0;
  const NRECT rect(c0, r0, c1 - c0 + 1, r1 - r0 + 1);
  const std::uint32_t light = checker ? kCheckerLight : kPaper;
  if (!ComposePage(pages_[1], rect, level, size, &light) ||
      (checker && !ComposePage(pages_[2], rect, level, size, &kCheckerDark))) {
    return false;
  }
  const TComposedPage& page = pages_[1];
  const TComposedPage& dark = pages_[2];
  // A row showing the composed row above over the same row of squares (as
  // FillCheckerRect lays them) is a copy of it.
  const int band = ((mapY % kCheckerPeriod) + kCheckerPeriod) % kCheckerPeriod;
  const auto lightRow = [&](int y) { return ((y - band) & (kCheckerPeriod - 1)) < kCheckerPeriod / 2; };
  int shown = -1;
  for (int y = 0; y < ch; ++y) {
    const int row = map.rows[static_cast<std::size_t>(y)];
    if (row < 0) {
      shown = -1;
      continue;
    }
    std::uint32_t* d = canvas.GetPtr(0, y);
    if (row == shown && (!checker || lightRow(y) == lightRow(y - 1))) {
      std::memcpy(d, canvas.GetPtr(0, y - 1), static_cast<std::size_t>(cw) * sizeof(std::uint32_t));
      continue;
    }
    shown = row;
    const std::uint32_t* s = page.image.GetPtr(0, row - page.rect.y);
    const int px = page.rect.x;
    if (!checker) {
      for (int x = 0; x < cw; ++x) {
        const int c = map.columns[static_cast<std::size_t>(x)];
        if (c >= 0) d[x] = s[c - px];
      }
      continue;
    }
    const std::uint32_t* k = dark.image.GetPtr(0, row - dark.rect.y);
    const int kx = dark.rect.x;
    for (int x = 0; x < cw; ++x) {
      const int c = map.columns[static_cast<std::size_t>(x)];
      if (c >= 0) d[x] = d[x] == kCheckerDark ? k[c - kx] : s[c - px];
    }
  }
  return true;
}

}  // namespace tesk
