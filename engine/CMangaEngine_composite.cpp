// Compositing: the layer stack flattened strip by strip (clipping groups,
// masks, drafts, halftone dots, vector objects, overlays) into plain and
// tiled images, the whole-canvas compositors under the busy flag, single
// composite pixels and the eyedropper. Window-message thread only.
#include "engine/CMangaEngine.h"

#include "core/CpuFeatures.h"
#include "core/MessageBox.h"
#include "core/ParallelRun.h"
#include "engine/BusyFlag.h"
#include "engine/CompositeBlends.h"
#include "engine/PickBlend.h"
#include "image/BlitImageToTile.h"
#include "image/CBltTable.h"
#include "image/Clipping.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

namespace tesk {
namespace {

constexpr int kStripRows = 256;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// A strip whose top lies further from the canvas than this meets no layer
// (layer grids are at most kMaxTiledSide pixels at offsets within as much).
constexpr std::int64_t kFarRows = 4 * static_cast<std::int64_t>(kMaxTiledSide);

// The rectangle r of a tiled source blended onto (x + r.x, y + r.y) of a
// plain image straight from the tile's rows, when after clipping it lies in
// one present tile: that is what CImage32::BltRectFromTile32 does there,
// which first copies each row into the source's row buffer (no row is
// skipped, the tile being present) and grows the blit dirty rectangle by the
// ends of every row drawn (here by those of the first and the last row, the
// same rectangle). False, with nothing done, otherwise.
bool BlendFromOneTile(const TBltInfo32& info, CImage32& dst, int x, int y, const CImageTile32& src, const NRECT& r) {
  if (dst.GetPtr(0, 0) == nullptr) return false;
  TCopyRect c{r.x, r.y, r.width, r.height, x + r.x, y + r.y};
  if (!ClipCopyRect(src.GetSize(), dst.GetSize(), c)) return false;
  constexpr int kEdge = CImageTile32::kEdge;
  constexpr int kAhead = 4;
  const int tx = c.sx / kEdge;
  const int ty = c.sy / kEdge;
  if ((c.sx + c.w - 1) / kEdge != tx || (c.sy + c.h - 1) / kEdge != ty) return false;
  const CImage32* tile = src.GetTile(tx, ty);
  if (tile == nullptr) return false;
  const int col = c.sx - tx * kEdge;
  const int row0 = c.sy - ty * kEdge;
  const std::uint32_t* tilePixels = tile->GetPtr(0, 0);
  for (int i = 0; i < c.h; ++i) {
    // The rows ahead, which the hardware would fetch only late: a tile is a
    // few pages of its own and the target rows lie a canvas width apart.
    if (i + kAhead < c.h) {
      const std::uint32_t* next = tilePixels + static_cast<std::size_t>(row0 + i + kAhead) * kEdge + col;
      const std::uint32_t* target = dst.GetPtr(c.dx, c.dy + i + kAhead);
      for (int k = 0; k < c.w; k += 16) {
        __builtin_prefetch(next + k);
        __builtin_prefetch(target + k, 1);
      }
    }
    BlendRow32(info, tilePixels + static_cast<std::size_t>(row0 + i) * kEdge, col, dst.GetPtr(0, c.dy + i), c.dx, c.w);
  }
  NRECT& dirty = GetBltDirtyRect();
  dirty.Clear();
  for (const int row : {c.dy, c.dy + c.h - 1}) {
    dirty.AddPoint(c.dx, row);
    dirty.AddPoint(c.dx + c.w + 1, row);
  }
  return true;
}

// Rows top .. top + rows - 1 of a plain image as an image of their own (a
// plain image's rows follow one another, width words apart), so that a strip
// is composited straight into the page. It neither resizes nor frees them.
class CImageRows : public CImage32 {
public:
  CImageRows(CImage32& image, int top, int rows) : CImage32(TNoPixels{}) {
    SetSize(image.GetWidth(), rows, 4.0);
    AttachPixels(image.GetPtr(0, top));
  }
  void Free() override {}
  bool Resize(int w, int h) override { return w == GetWidth() && h == GetHeight(); }
};

// The strip target as the compositor draws into it: a plain image or the
// tiled twin. Both blend through the same row kernels, so both give the same
// pixels.
class CPlainTarget {
public:
  explicit CPlainTarget(CImage32& image) : image_(image) {}
  int Width() const { return image_.GetWidth(); }
  int Height() const { return image_.GetHeight(); }
  void Fill(std::uint32_t color) { image_.Fill(color); }
  void Blend(const TBltInfo32& info, int x, int y, const CImageTile32& src, const NRECT& r) {
    if (BlendFromOneTile(info, image_, x, y, src, r)) return;
    CImage32::BltRectFromTile32(info, image_, x + r.x, y + r.y, src, r.x, r.y, r.width, r.height);
  }
  void Blend(const TBltInfo32& info, int x, int y, const CImageTile8& src, const NRECT& r) {
    BlendTile8ToImage32Rect(info, image_, x + r.x, y + r.y, src, r.x, r.y, r.width, r.height);
  }
  void Blend(const TBltInfo32& info, int x, int y, const CImageTile1& src, const NRECT& r) {
    CImage32::BltFromTile1(info, image_, x + r.x, y + r.y, src, r.x, r.y, r.width, r.height);
  }
  void Blend(const TBltInfo32& info, int x, int y, const CImageTile32& src) {
    Blend(info, x, y, src, NRECT(0, 0, src.GetWidth(), src.GetHeight()));
  }
  void Blend(const TBltInfo32& info, int x, int y, const CImage32& src) { image_.BltImage(info, x, y, src); }

private:
  CImage32& image_;
};

class CTiledTarget {
public:
  explicit CTiledTarget(CImageTile32& image) : image_(image) {}
  int Width() const { return image_.GetWidth(); }
  int Height() const { return image_.GetHeight(); }
  void Fill(std::uint32_t color) { image_.FillAll(color); }
  void Blend(const TBltInfo32& info, int x, int y, const CImageTile32& src, const NRECT& r) {
    image_.Blt(info, x + r.x, y + r.y, src, r.x, r.y, r.width, r.height);
  }
  void Blend(const TBltInfo32& info, int x, int y, const CImageTile8& src, const NRECT& r) {
    image_.BltFromTile8(info, x + r.x, y + r.y, src, r.x, r.y, r.width, r.height);
  }
  void Blend(const TBltInfo32& info, int x, int y, const CImageTile1& src, const NRECT& r) {
    BlendTile1ToTile32Rect(info, image_, x + r.x, y + r.y, src, r.x, r.y, r.width, r.height);
  }
  void Blend(const TBltInfo32& info, int x, int y, const CImageTile32& src) {
    Blend(info, x, y, src, NRECT(0, 0, src.GetWidth(), src.GetHeight()));
  }
  void Blend(const TBltInfo32& info, int x, int y, const CImage32& src) {
    BlitImageToTile32(info, image_, x, y, src);
  }

private:
  CImageTile32& image_;
};

// Where a layer's pixels come from in one strip: the tiled image of the
// depth drawn, placed at (x, y), or the strip's object image at (0, 0).
struct TLayerSource {
  std::int8_t depth = kLayerKind32;
  const CMangaLayer* layer = nullptr;
  const CImage32* objects = nullptr;
  int x = 0;
  int y = 0;
};

// Ops under which a transparent (or zero) source pixel leaves the target as
// it is, whatever the depth of the source.
constexpr bool LeavesTargetOnEmptySource(std::int8_t op) {
  return op == kBltOpSourceOver || op == kBltOpPaint || op == kBltOpEraseAlpha;
}

// A tiled source at (x, y) onto the target. Under the ops above only its
// present tiles in the target's rows are blended, one tile at a time, so a
// sparse layer costs its tiles and not whole canvas-wide rows; the others
// need every source row. Those tile-wise blends keep, besides, to the target
// columns bandFrom .. bandTo - 1.
template <class TTarget, class TTiles>
void BlendTiles(TTarget& target, const TBltInfo32& info, int x, int y, const TTiles& src,
                std::int64_t bandFrom = INT32_MIN, std::int64_t bandTo = INT32_MAX) {
  if (!LeavesTargetOnEmptySource(info.op)) {
    target.Blend(info, x, y, src, NRECT(0, 0, src.GetWidth(), src.GetHeight()));
    return;
  }
  const int row0 = std::max(0, -y);
  const int row1 = std::min(src.GetHeight(), target.Height() - y);  // exclusive
  if (row0 >= row1) return;
  constexpr int kEdge = TTiles::kEdge;
  // Only the tile columns that reach the band are looked at.
  const std::int64_t from = bandFrom - x, to = bandTo - x;  // source columns, to exclusive
  const int tx0 = static_cast<int>(std::clamp<std::int64_t>(from < 0 ? 0 : from / kEdge, 0, src.GetTilesAcross()));
  const int tx1 = static_cast<int>(std::clamp<std::int64_t>(to <= 0 ? 0 : (to - 1) / kEdge + 1, 0, src.GetTilesAcross()));
  for (int ty = row0 / kEdge; ty <= (row1 - 1) / kEdge; ++ty) {
    const int top = std::max(ty * kEdge, row0);
    const int bottom = std::min(ty * kEdge + kEdge, row1);
    for (int tx = tx0; tx < tx1; ++tx) {
      if (src.GetTile(tx, ty) == nullptr) continue;
      const std::int64_t left = std::max<std::int64_t>(tx * kEdge, bandFrom - x);
      const std::int64_t right = std::min<std::int64_t>({tx * kEdge + kEdge, src.GetWidth(), bandTo - x});
      if (left >= right) continue;
      target.Blend(info, x, y, src,
                   NRECT(static_cast<int>(left), top, static_cast<int>(right - left), bottom - top));
    }
  }
}

template <class TTarget>
void BlendSource(TTarget& target, const TBltInfo32& info, const TLayerSource& source) {
  switch (source.depth) {
    case kLayerKind32: BlendTiles(target, info, source.x, source.y, source.layer->pixels32); break;
    case kLayerKind8: BlendTiles(target, info, source.x, source.y, source.layer->pixels8); break;
    case kLayerKind1: BlendTiles(target, info, source.x, source.y, source.layer->pixels1); break;
    default: target.Blend(info, 0, 0, *source.objects); break;
  }
}

std::uint32_t PaintColorOf(const TMangaLayerProp& prop, const TCompositeOption& options) {
  std::uint32_t color = prop.color;
  if (options.forceMono) color = CMangaEngine::ToBlackOrWhite(color);
  if (options.forceBlack) color = kOpaqueBlack;
  return color;
}

// A vector layer's visible objects drawn into the strip's object image,
// which is made strip-sized and transparent first.
void DrawObjects(CMangaLayer& layer, CImage32& objects, int width, int height, int xShift, std::int64_t top) {
  if (!objects.Resize(width, height)) return;
  objects.Fill(0);
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    CMangaVectorBase* object = layer.GetObjectAt(i);
    if (object == nullptr || !object->IsVisible()) continue;
    TMangaRenderInfo info;
    info.originX = xShift;
    info.originY = static_cast<double>(-top);
    info.aaMode = layer.prop.aa;
    info.compositing = 1;
    object->Draw(objects, info);
  }
}

// Whether every layer drawn is a 32-bit layer blended only where its tiles
// are, and no layer clips or masks. Each target pixel then takes the blends
// of the layers' pixels over it in stack order and nothing else, so the
// layers can be laid column band after column band: the band stays in the
// cache through the whole stack instead of the strip being walked once per
// layer.
bool LayersBlendTileWise(CMangaEngine& engine, const TCompositeOption& options) {
  for (int i = 0; i < engine.GetLayerCount(); ++i) {
    const CMangaLayer* layer = engine.GetLayer(i);
    if (layer == nullptr) continue;
    const TMangaLayerProp& prop = layer->prop;
    if (prop.clipping || prop.masking) return false;
    if (!prop.visible || (prop.draft && !options.includeDraft)) continue;
    if (layer->kind != kLayerKind32 || !LeavesTargetOnEmptySource(layer->GetCompositeOp())) return false;
  }
  return true;
}

// The layers of CompositeRows when LayersBlendTileWise holds, in bands of
// kBand target columns (a band of a strip is 256 kB).
template <class TTarget>
void CompositeLayersByBands(CMangaEngine& engine, TTarget& target, const TCompositeOption& options,
                            std::int64_t top, int xShift) {
  constexpr int kBand = 256;
  for (int band = 0; band < target.Width(); band += kBand) {
    for (int i = 0; i < engine.GetLayerCount(); ++i) {
      const CMangaLayer* layer = engine.GetLayer(i);
      if (layer == nullptr) continue;
      const TMangaLayerProp& prop = layer->prop;
      if (!prop.visible || (prop.draft && !options.includeDraft)) continue;
      TBltInfo32 info;
      info.op = layer->GetCompositeOp();
      info.opacity = prop.alpha;
      info.paintColor = PaintColorOf(prop, options);
      info.transparentTarget = 1;
      BlendTiles(target, info, prop.ofsx + xShift, static_cast<int>(prop.ofsy - top), layer->pixels32, band,
                 band + kBand);
    }
  }
}

// The overlays, which follow the x shift like the layers, so that a tile
// composited for the cached lookup gets them where the canvas has them.
template <class TTarget>
void BlendOverlays(CMangaEngine& engine, TTarget& target, std::int64_t top, int xShift) {
  TBltInfo32 overlayInfo;
  overlayInfo.op = kBltOpSourceOver;
  for (int i = 0; i < engine.GetOverlayCount(); ++i) {
    const COverlayImage* overlay = engine.GetOverlay(i);
    if (overlay == nullptr) continue;
    BlendTiles(target, overlayInfo, overlay->x + xShift, static_cast<int>(overlay->y - top), overlay->image);
  }
}

// The canvas rows top .. top + target height - 1 into the target.
template <class TTarget>
void CompositeRows(CMangaEngine& engine, TTarget target, const TCompositeOption& options, std::int64_t top,
                   int xShift) {
  const int width = target.Width();
  const int height = target.Height();
  target.Fill(options.background);
  if (width < 1 || height < 1 || top > kFarRows || top < -kFarRows || xShift > kFarRows || xShift < -kFarRows) return;
  if constexpr (std::is_same_v<TTarget, CPlainTarget>) {
    if (LayersBlendTileWise(engine, options)) {
      CompositeLayersByBands(engine, target, options, top, xShift);
      BlendOverlays(engine, target, top, xShift);
      return;
    }
  }

  // The group image G collects a clipping group (its base, then the clipping
  // and masking layers above); it meets the strip with the base's mode and
  // opacity. The object image V holds one vector layer at a time.
  CImage32 group;
  CImage32 objects;
  CPlainTarget groupTarget(group);
  bool groupPending = false;
  TBltInfo32 groupInfo;
  groupInfo.transparentTarget = 1;
  TBltInfo32 baseInfo;
  baseInfo.op = kBltOpSourceOver;
  baseInfo.transparentTarget = 1;

  const int count = engine.GetLayerCount();
  for (int i = 0; i < count; ++i) {
    CMangaLayer* layer = engine.GetLayer(i);
    if (layer == nullptr) continue;
    const TMangaLayerProp& prop = layer->prop;
    const bool normal = !prop.clipping && !prop.masking;
    const std::uint32_t paintColor = PaintColorOf(prop, options);
    bool isBase = false;
    if (normal) {
      if (groupPending) {
        target.Blend(groupInfo, 0, 0, group);
        groupPending = false;
      }
      if (engine.IsClippingBase(i)) {
        if (group.Resize(width, height)) group.Fill(0);
        isBase = true;
        groupInfo.op = layer->GetCompositeOp();
        groupInfo.opacity = prop.alpha;
        // The base paints in the replaced colour like every other layer, so
        // a monochrome or black output has no coloured group bases.
        baseInfo.paintColor = paintColor;
      }
    }

    TBltInfo32 maskInfo;
    maskInfo.op = prop.maskingType == 1 ? kBltOpEraseAlphaEmpty : kBltOpEraseAlpha;
    maskInfo.opacity = prop.alpha;
    TBltInfo32 layerInfo;
    layerInfo.op = layer->GetCompositeOp();
    layerInfo.opacity = prop.alpha;
    layerInfo.paintColor = paintColor;

    TLayerSource source;
    source.layer = layer;
    source.depth = layer->kind;
    if (layer->kind == kLayerKind8 && prop.halftoneType != 0 && !options.grayHalftone) source.depth = kLayerKind1;
    source.x = prop.ofsx + xShift;
    source.y = static_cast<int>(prop.ofsy - top);
    source.objects = &objects;

    if (prop.visible && (!prop.draft || options.includeDraft)) {
      if (layer->kind == kLayerKindVector) DrawObjects(*layer, objects, width, height, xShift, top);
      if (prop.clipping) {
        layerInfo.op = layer->GetBlendOp();
        BlendSource(groupTarget, layerInfo, source);
      }
      if (prop.masking) BlendSource(groupTarget, maskInfo, source);
      if (normal) {
        layerInfo.transparentTarget = 1;
        if (!isBase) BlendSource(target, layerInfo, source);
      }
      if (isBase) {
        BlendSource(groupTarget, baseInfo, source);
        groupPending = true;
      }
    }
    if (!normal && groupPending && i == count - 1) {
      target.Blend(groupInfo, 0, 0, group);
      groupPending = false;
    }
  }

  BlendOverlays(engine, target, top, xShift);
}

// Deletes the tiles of the rows top .. top + rows - 1 (whole tile rows: the
// strips start on tile rows), so that a strip merged by OR or by storing ink
// replaces what the target held there.
template <class TTiles>
void ClearTileRows(TTiles& image, int top, int rows) {
  const int ty0 = top / TTiles::kEdge;
  const int ty1 = (top + rows - 1) / TTiles::kEdge;
  for (int ty = ty0; ty <= ty1; ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) image.FreeTile(tx, ty);
  }
}

bool StripMeetsRows(int strip, int y, int h) {
  const std::int64_t top = static_cast<std::int64_t>(strip) * kStripRows;
  return top + kStripRows >= y && top < static_cast<std::int64_t>(y) + h;
}

}  // namespace

void CMangaEngine::CompositeStrip(CImage32& target, const TCompositeOption& options, int strip, int xShift) {
  CompositeRows(*this, CPlainTarget(target), options, static_cast<std::int64_t>(strip) * target.GetHeight(), xShift);
}

void CMangaEngine::CompositeStripToTiles(CImageTile32& target, const TCompositeOption& options, int strip,
                                         int xShift) {
  CompositeRows(*this, CTiledTarget(target), options, static_cast<std::int64_t>(strip) * target.GetHeight(), xShift);
}

bool CMangaEngine::CompositeToPlainImage32(CImage32& target, const TCompositeOption& options,
                                           ProgressCallback progress) {
  if (IsEngineBusy()) return false;
  CEngineBusyGuard busy;
  if (target.GetPtr(0, 0) == nullptr) return false;
  // Strips are composited in place, the last one as tall as the rows left.
  // Tile-wise layers and overlays are only read, straight from their tiles,
  // and each strip writes rows of its own: those strips run side by side on
  // the pool, a batch of them between progress reports, each cut in two
  // pieces of one tile row (a sparse page's layers fall unevenly on the
  // strips, and smaller pieces keep the threads equally busy to the end).
  const int height = target.GetHeight();
  const int strips = (height + kStripRows - 1) / kStripRows;
  const bool tileWise = LayersBlendTileWise(*this, options);
  const int batch = !tileWise ? 1 : progress ? ParallelSlots() : strips;
  const int pieceRows = tileWise ? kStripRows / 2 : kStripRows;
  for (int s = 0; s < strips;) {
    const int first = s, count = std::min(batch, strips - s);
    const int batchTop = first * kStripRows, batchBottom = std::min(height, (first + count) * kStripRows);
    RunInParallel((batchBottom - batchTop + pieceRows - 1) / pieceRows, [&](int k, int) {
      const int top = batchTop + k * pieceRows;
      CImageRows rows(target, top, std::min(pieceRows, batchBottom - top));
      CompositeRows(*this, CPlainTarget(rows), options, top, 0);
    });
    s += count;
    ReportProgressCount(progress, s - 1, strips - 1);
  }
  return true;
}

namespace {

// The strips of 256 rows that meet rows y .. y + h - 1, each composited into
// a tiled strip, emptied of transparent tiles and merged into the target by
// merge(strip, top); the target's tiles there are freed first and again
// where the merge left them empty.
template <class TTarget, class Merge>
bool CompositeStripsInto(CMangaEngine& engine, TTarget& target, const TCompositeOption& options, int y, int h,
                         ProgressCallback progress, Merge merge) {
  if (IsEngineBusy()) return false;
  CEngineBusyGuard busy;
  CImageTile32 strip;
  const int width = target.GetWidth();
  if (!strip.Resize(width, kStripRows)) return false;
  const int last = target.GetHeight() / kStripRows;
  for (int s = 0; s <= last; ++s) {
    ReportProgressCount(progress, s, last);  // cannot be cancelled: the answer is not read
    if (!StripMeetsRows(s, y, h)) continue;
    const int top = s * kStripRows;
    strip.Clear();
    engine.CompositeStripToTiles(strip, options, s, 0);
    // A tile that memory could not give would leave its pixels out.
    if (strip.MissedTile()) return false;
    strip.FreeEmptyTiles();
    ClearTileRows(target, top, kStripRows);
    merge(strip, top);
    if (target.MissedTile()) return false;
    FreeEmptyTilesInRect(target, NRECT(0, top, width, kStripRows));
  }
  return true;
}

std::uint32_t CompositePixel(CMangaEngine& engine, int x, int y, const TCompositeOption& options) {
  CImage32 row;
  if (!row.Resize(engine.GetWidth(), 1)) return 0;
  engine.CompositeStrip(row, options, y, 0);
  return row.GetPixel(x, 0);
}

}  // namespace

bool CMangaEngine::CompositeToImage32(CImageTile32& target, const TCompositeOption& options, int y, int h,
                                      ProgressCallback progress) {
  TBltInfo32 orInfo;
  orInfo.op = kBltOpOr;
  return CompositeStripsInto(*this, target, options, y, h, progress, [&](const CImageTile32& strip, int top) {
    target.Blt(orInfo, 0, top, strip, 0, 0, strip.GetWidth(), kStripRows);
  });
}

bool CMangaEngine::CompositeToImage8(CImageTile8& target, const TCompositeOption& options, int y, int h,
                                     ProgressCallback progress) {
  TBltInfo inkInfo;
  inkInfo.op = kBltOpInkFromColor;
  return CompositeStripsInto(*this, target, options, y, h, progress, [&](const CImageTile32& strip, int top) {
    BlendTile32ToTile8(inkInfo, target, 0, top, strip);
  });
}

bool CMangaEngine::CompositeStripAt(CImageTile32& target, int strip, const TCompositeOption& options) {
  if (!target.Resize(GetWidth(), kStripRows)) target.Clear();
  CompositeStripToTiles(target, options, strip, 0);
  return static_cast<std::int64_t>(strip) * kStripRows <= GetHeight();
}

std::uint32_t CMangaEngine::GetCompositePixel(int x, int y) {
  TCompositeOption options;
  options.grayHalftone = true;
  options.forceMono = true;
  return CompositePixel(*this, x, y, options);
}

std::uint32_t CMangaEngine::GetCompositePixelEx(int x, int y, bool forceBlack, bool withoutDraft) {
  TCompositeOption options;
  options.grayHalftone = true;
  options.forceBlack = forceBlack;
  options.includeDraft = !withoutDraft;
  return CompositePixel(*this, x, y, options);
}

std::uint32_t CMangaEngine::GetCompositePixelOnColor(int x, int y, std::uint32_t background, bool forceBlack) {
  TCompositeOption options;
  options.background = background;
  options.grayHalftone = true;
  options.forceBlack = forceBlack;
  return CompositePixel(*this, x, y, options);
}

std::uint32_t CMangaEngine::PickColor(int x, int y) const {
  std::uint32_t result = kOpaqueWhite;
  if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return result;
  for (int i = 0; i < GetLayerCount(); ++i) {
    const CMangaLayer* layer = GetLayer(i);
    if (layer == nullptr || !layer->prop.visible || layer->prop.alpha == 0) continue;
    const int lx = x - layer->prop.ofsx;
    const int ly = y - layer->prop.ofsy;
    const unsigned alpha = layer->prop.alpha;
    const int mode = layer->prop.mode;
    switch (layer->kind) {
      case kLayerKind32: {
        const std::uint32_t p = layer->pixels32.GetPixel(lx, ly);
        PickBlend(mode, alpha, p, p >> 24, result);
        break;
      }
      case kLayerKind8: PickBlend(mode, alpha, layer->prop.color, layer->pixels8.GetPixel(lx, ly), result); break;
      case kLayerKind1:
        if (layer->pixels1.GetPixel(lx, ly)) PickBlend(mode, alpha, layer->prop.color, 255u, result);
        break;
      default: break;
    }
  }
  return result;
}

bool CMangaEngine::IsClippingBase(int index) const {
  const CMangaLayer* layer = GetLayer(index);
  if (layer == nullptr || layer->prop.clipping || layer->prop.masking) return false;
  for (int i = index + 1; i < GetLayerCount(); ++i) {
    const CMangaLayer* above = GetLayer(i);
    if (above == nullptr || (!above->prop.clipping && !above->prop.masking)) return false;
    if (above->prop.visible) return true;
  }
  return false;
}

std::uint32_t CMangaEngine::ToBlackOrWhite(std::uint32_t color) {
  const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                                          static_cast<std::uint8_t>(color >> 16),
                                          static_cast<std::uint8_t>(color >> 24)};
  return GetLuminance(bytes.data()) >= 128 ? kOpaqueWhite : kOpaqueBlack;
}

}  // namespace tesk
