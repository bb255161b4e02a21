// The un-centred renderer's frames from what earlier ones composed. Where
// every layer is blended pixel by pixel onto paper through one nearest-sample
// map, blending then sampling gives what sampling then blending gives: a zoom
// drag's frame is read from the layers composed once at its level, and a
// margin render at a 1:1 level moves the last one's pixels.
#include "view/CMangaView.h"

#include "core/ParallelRun.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "view/LevelBlit.h"
#include "view/internal/ComposePass.h"
#include "view/internal/SampleMap.h"
#include "view/internal/ScratchImage.h"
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
    case kLayerKind32: return LevelSize32(layer.pixels32, layer.mipmap32, level);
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

bool CMangaView::ComposesAlikeWhenMoved() const {
  if (previewActive || transformActive || moveActive || engine_->GetOverlayCount() > 0) return false;
  for (int i = 0; i < engine_->GetLayerCount(); ++i) {
    const CMangaLayer* layer = engine_->GetLayer(i);
    if (layer && layer->prop.visible && !layer->IsRaster()) return false;
  }
  return true;
}

bool CMangaView::ScrollKeptMargin(CImage32& target, const TCopyRect& shown, int ox, int oy, bool fullDetail,
                                  bool reuse) {
  std::optional<TKeptMargin> before = std::move(marginKept_);
  marginKept_.reset();
  const TLevelChoice level = ChooseLevel(info_->zoom);
  if (level.level < 0 || level.residual != 1.0 || !ComposesAlikeWhenMoved()) return false;
  const TImageSize canvas = visibleCanvasImage->GetSize();
  TKeptMargin now{info_->zoom, target.GetSize(), canvas, shown, ox, oy, engine_->GetDirtyRect(), {}};
  CollectGridLines(canvas.width, canvas.height, NRECT(0, 0, canvas.width, canvas.height), true, now.grid);
  // Whether the frame is moved here or composed whole, the buffer is left holding now's.
  const auto keep = [&](bool moved) {
    marginKept_ = std::move(now);
    return moved;
  };
  if (!reuse || !before || before->zoom != now.zoom || !SameSize(before->buffer, now.buffer) ||
      !(before->engineDirty == now.engineDirty)) {
    return keep(false);
  }
  // The 1:1 blits land at whole pixels: buffer pixel (x, y) shows what
  // (x - dx, y - dy) showed, wherever both frames show the canvas.
  const int dx = ox - before->ox, dy = oy - before->oy;
  const NRECT placed(shown.dx, shown.dy, shown.w, shown.h);
  const TCopyRect& was = before->shown;
  NRECT kept;
  kept.Intersect(placed, NRECT(was.dx + dx, was.dy + dy, was.w, was.h));
  if (kept.IsEmpty()) return keep(false);
  // The grid is laid out from the buffer's place as well as the canvas's:
  // the kept pixels hold the grid of now only if it paints them alike.
  CGridPainter wasGrid, nowGrid;
  wasGrid.Prepare(before->grid, before->canvas.width, before->canvas.height, was.dx - was.sx + dx - kept.x,
                  was.dy - was.sy + dy - kept.y, kept.width, kept.height);
  nowGrid.Prepare(now.grid, canvas.width, canvas.height, shown.dx - shown.sx - kept.x, shown.dy - shown.sy - kept.y,
                  kept.width, kept.height);
  if (!wasGrid.PaintsAlike(nowGrid)) return keep(false);

  // The rest of the canvas shown, in pieces small enough for each to stay
  // in the cache while the layers go over it.
  constexpr int kPieceColumns = 512, kPieceRows = 64;
  const int left = placed.x, right = placed.x + placed.width, top = placed.y, bottom = placed.y + placed.height;
  const int keptRight = kept.x + kept.width, keptBottom = kept.y + kept.height;
  const NRECT exposed[4] = {NRECT(left, top, right - left, kept.y - top),
                            NRECT(left, keptBottom, right - left, bottom - keptBottom),
                            NRECT(left, kept.y, kept.x - left, kept.height),
                            NRECT(keptRight, kept.y, right - keptRight, kept.height)};
  std::vector<NRECT> pieces;
  for (const NRECT& r : exposed) {
    for (int y = r.y; y < r.y + r.height; y += kPieceRows) {
      for (int x = r.x; x < r.x + r.width; x += kPieceColumns) {
        pieces.emplace_back(x, y, std::min(kPieceColumns, r.x + r.width - x), std::min(kPieceRows, r.y + r.height - y));
      }
    }
  }
  const auto slots = static_cast<std::size_t>(ParallelSlots());
  while (marginSlots_.size() < slots) marginSlots_.push_back(std::make_unique<view_internal::TPieceSlot>());
  for (const auto& slot : marginSlots_) {
    const std::size_t room = std::size_t{kPieceColumns} * kPieceRows;
    if (!slot->canvas.Reserve(room) || !slot->group.Reserve(room)) return keep(false);
  }

  target.BltCopyRect(kept.x, kept.y, target, kept.x - dx, kept.y - dy, kept.width, kept.height);
  // Canvas image pixel (x, y) lands at buffer pixel (x + sx, y + sy).
  const int sx = shown.dx - shown.sx, sy = shown.dy - shown.sy;
  RunInParallel(static_cast<int>(pieces.size()), [&](int k, int slot) {
    const NRECT& r = pieces[static_cast<std::size_t>(k)];
    view_internal::TPieceSlot& scratch = *marginSlots_[static_cast<std::size_t>(slot)];
    CImage32& piece = scratch.canvas;
    piece.Resize(r.width, r.height);
    scratch.group.Resize(r.width, r.height);
    ComposeVisible(piece, scratch.group, TTargetInFrame{r.x - sx, r.y - sy, canvas}, ox, oy, fullDetail, false);
    if (!now.grid.empty()) {
      CGridPainter grid;
      grid.Prepare(now.grid, canvas.width, canvas.height, sx - r.x, sy - r.y, r.width, r.height);
      grid.Paint(piece, 0, r.height);
    }
    target.BltCopy(r.x, r.y, piece);
  });
  lastFrameKeptRect = kept;
  return keep(true);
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
