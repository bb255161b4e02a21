// The layer's derived data: mipmap and halftone upkeep, thumbnails, the
// vector raster cache and the drawing of a vector layer's objects.
#include "engine/CMangaLayer.h"

#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/MipmapUpkeep.h"
#include "engine/ScaledCopy.h"
#include "image/BlitImageToTile.h"
#include "image/ImageStretch.h"
#include "image/NRECT.h"

#include <memory>
#include <new>

namespace tesk {
namespace {

// Keeps the data computed from a layer's pixels or objects in step with them: mipmap levels, the
// 1-bit dots of an 8-bit layer, thumbnail and vector cache. RefreshAll redoes the whole layer and
// UpdateRect a tile-aligned part, both in the order vector cache, mipmap, thumbnail, halftone. The
// thumbnail may be read from the quarter-size level or the vector cache, so those must be current
// first. RasterizeToImage32 stands apart and draws the objects into a tiled image strip by strip.
constexpr int kMipmapLevels = 7;
constexpr int kQuarterLevel = 2;  // the level at a quarter of the size
constexpr int kStripRows = 256;

// The rectangle widened outward to whole tiles.
NRECT TileAligned(int x, int y, int w, int h) {
  NRECT r(x, y, w, h);
  r.AlignTo(128);
  return r;
}

// The area-average rectangle forms for each thumbnail pairing.
void StretchArea(CImage32& dst, const CImageTile32& src, int x, int y, int w, int h) {
  StretchRectTile32ToImage32(dst, src, x, y, w, h, kStretchAreaAverage, nullptr);
}
void StretchArea(CImage32& dst, const CLevelTile32& src, int x, int y, int w, int h) {
  StretchRectTile32ToImage32(dst, src, x, y, w, h, kStretchAreaAverage, nullptr);
}
void StretchArea(CImage8& dst, const CImageTile8& src, int x, int y, int w, int h) {
  StretchRectTile8ToImage8(dst, src, x, y, w, h, kStretchAreaAverage, nullptr);
}
void StretchArea(CImage8& dst, const CImageTile1& src, int x, int y, int w, int h) {
  StretchRectTile1ToImage8(dst, src, x, y, w, h, kStretchAreaAverage, nullptr);
}

// A quarter-size level still wider than the target gives the same picture
// from a sixteenth of the pixels (the rectangle divided by 4); otherwise the
// layer's own pixels are the source.
template <class TTarget, class TLevel, class TPixels>
void DrawScaled(TTarget& target, const TLevel& level, const TPixels& pixels, int x, int y, int w, int h) {
  // A 2048-wide layer has a 512-wide level; for a 128-wide target that level is read, and a
  // rectangle at x 256, w 512 becomes x 64, w 128. At 400 wide the level is only 100, too small,
  // so the pixels are read.
  if (level.GetWidth() > target.GetWidth()) {
    NRECT quarter(x, y, w, h);
    quarter.Divide(4);
    StretchArea(target, level, quarter.x, quarter.y, quarter.width, quarter.height);
  } else {
    StretchArea(target, pixels, x, y, w, h);
  }
}

}  // namespace

void CMangaLayer::UpdateHalftone() {
  if (kind != kLayerKind8) return;
  // Everything goes first: the render below covers just the tile bounds of pixels8 and would leave
  // old dots outside them. With halftoneType 0 nothing is rendered afterwards, so the layer ends
  // up without dots.
  pixels1.Clear();
  mipmap1.ClearReducedLevels();
  const NRECT bounds = pixels8.GetTileBounds();
  UpdateHalftoneRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

void CMangaLayer::UpdateHalftoneRect(int x, int y, int w, int h) {
  if (kind != kLayerKind8 || prop.halftoneType == 0) return;
  RenderHalftoneRect(halftone, pixels1, pixels8, x, y, w, h);
  tesk::UpdateMipmapRect(mipmap1, x, y, w, h, kMipmapLevels);
}

void CMangaLayer::RefreshAll() {
  RasterizeVectors();
  switch (kind) {
    case kLayerKind32: mipmap32.Build(); break;
    case kLayerKind8: mipmap8.BuildTiles(); break;
    case kLayerKind1: mipmap1.BuildTiles(); break;
    default: break;
  }
  UpdateThumbnail();
  UpdateHalftone();
}

// Only a 32-bit layer takes the shorter path, where BuildBelowFirst replaces Build, so its first
// level must be current already. Other kinds get the full refresh.
void CMangaLayer::RefreshAllBelowFirstLevel() {
  if (kind != kLayerKind32) {
    RefreshAll();
    return;
  }
  mipmap32.BuildBelowFirst();
  UpdateThumbnail();
  UpdateHalftone();
}

void CMangaLayer::UpdateRect(int x, int y, int w, int h) {
  // For a vector layer this redraws the whole cache and thumbnail, whatever the rectangle; the
  // three rectangle steps below then do nothing.
  RasterizeVectors();
  const NRECT r = TileAligned(x, y, w, h);
  UpdateMipmapRect(r.x, r.y, r.width, r.height);
  UpdateThumbnailRect(r.x, r.y, r.width, r.height);
  UpdateHalftoneRect(r.x, r.y, r.width, r.height);
}

void CMangaLayer::UpdateMipmapRect(int x, int y, int w, int h) {
  const NRECT r = TileAligned(x, y, w, h);
  switch (kind) {
    case kLayerKind32: tesk::UpdateMipmapRect(mipmap32, r.x, r.y, r.width, r.height, kMipmapLevels); break;
    case kLayerKind8: tesk::UpdateMipmapRect(mipmap8, r.x, r.y, r.width, r.height, kMipmapLevels); break;
    case kLayerKind1: tesk::UpdateMipmapRect(mipmap1, r.x, r.y, r.width, r.height, kMipmapLevels); break;
    default: break;
  }
}

void CMangaLayer::ClearDerived() {
  ClearVectorCache();
  switch (kind) {
    case kLayerKind32: mipmap32.ClearReducedLevels(); break;
    case kLayerKind8: mipmap8.ClearReducedLevels(); break;
    case kLayerKind1: mipmap1.ClearReducedLevels(); break;
    default: break;
  }
  ClearThumbnail();
  // Unlike the rest, the dots are not simply emptied: an 8-bit layer with a halftone has them
  // rendered again from whatever pixels8 still holds.
  UpdateHalftone();
}

void CMangaLayer::UpdateThumbnail() { DrawThumbnail(thumbnail32, thumbnail8); }

void CMangaLayer::DrawThumbnail(CImage32& target32, CImage8& target8) const {
  if (kind == kLayerKindVector) {
    StretchRectImage32(target32, vectorCache, 0, 0, vectorCache.GetWidth(), vectorCache.GetHeight(),
                       kStretchAreaAverage, nullptr);
    return;
  }
  DrawThumbnailRect(target32, target8, 0, 0, GetWidth(), GetHeight());
}

void CMangaLayer::UpdateThumbnailRect(int x, int y, int w, int h) {
  DrawThumbnailRect(thumbnail32, thumbnail8, x, y, w, h);
}

void CMangaLayer::DrawThumbnailRect(CImage32& target32, CImage8& target8, int x, int y, int w, int h) const {
  switch (kind) {
    case kLayerKind32: DrawScaled(target32, *mipmap32.GetLevel(kQuarterLevel), pixels32, x, y, w, h); break;
    case kLayerKind8: DrawScaled(target8, *mipmap8.GetLevel(kQuarterLevel), pixels8, x, y, w, h); break;
    case kLayerKind1: DrawScaled(target8, *mipmap1.GetLevel(kQuarterLevel), pixels1, x, y, w, h); break;
    default: break;  // a vector layer's thumbnail comes whole from its cache
  }
}

void CMangaLayer::RasterizeVectors() { RasterizeVectorsInto(vectorCache); }

void CMangaLayer::RasterizeVectorsInto(CImage32& image) {
  if (kind != kLayerKindVector) return;
  image.Fill(0);
  DrawObjects(image);
  // The layer's own thumbnail is replaced even when image is not vectorCache, so rendering into
  // another image has this side effect.
  thumbnail32.Stretch(image, kStretchAreaAverage, nullptr);
}

void CMangaLayer::ClearVectorCache() { vectorCache.Fill(0); }

void CMangaLayer::DrawObjects(CImage32& image) {
  if (kind != kLayerKindVector) return;
  const int canvasW = owner != nullptr ? owner->GetWidth() : width_;
  const int canvasH = owner != nullptr ? owner->GetHeight() : height_;
  if (canvasW < 1 || canvasH < 1) return;
  TMangaRenderInfo info;
  // The cast keeps the fraction: a 250-wide image of a 1000-wide canvas gives 0.25, where integer
  // division would give 0.
  info.scaleX = static_cast<double>(image.GetWidth()) / canvasW;
  info.scaleY = static_cast<double>(image.GetHeight()) / canvasH;
  info.aaMode = prop.aa;
  info.compositing = 1;
  for (int i = 0; i < GetObjectCount(); ++i) {
    CMangaVectorBase* object = GetObjectAt(i);
    if (object->IsVisible()) object->Draw(image, info);
  }
}

// Reuses one strip of canvas width by 256 rows instead of a second full-size image. Each false
// return comes before target is touched; a layer that is not a vector layer gives true with
// nothing drawn.
bool CMangaLayer::RasterizeToImage32(CImageTile32& target, ProgressCallback progress) {
  if (kind != kLayerKindVector) return true;
  const int canvasW = owner != nullptr ? owner->GetWidth() : width_;
  const int canvasH = owner != nullptr ? owner->GetHeight() : height_;
  if (canvasW < 1 || canvasH < 1 || target.GetWidth() < 1 || target.GetHeight() < 1) return false;
  auto strip = std::unique_ptr<CImage32>(new (std::nothrow) CImage32());
  if (strip == nullptr || !strip->Resize(canvasW, kStripRows)) return false;
  TMangaRenderInfo info;
  info.scaleX = static_cast<double>(target.GetWidth()) / canvasW;
  info.scaleY = static_cast<double>(target.GetHeight()) / canvasH;
  info.aaMode = prop.aa;
  info.compositing = 1;
  // The loop bound is inclusive to take in the partial strip: canvasH 600 gives n = 2 and strips
  // starting at rows 0, 256 and 512.
  const int n = canvasH / kStripRows;
  const TBltInfo32 copy;  // the strip replaces what the rows held
  for (int s = 0; s <= n; ++s) {
    strip->Fill(0);
    // Moves the drawing up by the strips already done: for s = 2 the origin is -512, so row 520
    // lands on strip row 8 and the blit puts it back at 520.
    info.originY = -static_cast<double>(kStripRows) * s;
    for (int i = 0; i < GetObjectCount(); ++i) {
      CMangaVectorBase* object = GetObjectAt(i);
      if (object->IsVisible()) object->Draw(*strip, info);
    }
    BlitImageToTile32(copy, target, 0, kStripRows * s, *strip);
    ReportProgressCount(progress, s, n);
  }
  // Strips are copied whole, blank areas included, so tiles left without content are dropped at
  // the end.
  target.FreeEmptyTiles();
  return true;
}

}  // namespace tesk
