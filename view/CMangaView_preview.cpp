// The canvas previews: the current layer's visible pixels copied at the level
// the view draws it from, for a dialog to render its result into before
// anything changes in the document.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/TileHelpers.h"
#include "view/LevelBlit.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

// Copies rect of source into the emptied target at the same place: tiles
// the source lacks stay absent.
template <class TTile>
void CopyForPreview(TTile& target, const TTile& source, const NRECT& rect) {
  // The target takes the full size of the source level, so one set of coordinates serves both
  // images.
  target.Resize(source.GetWidth(), source.GetHeight());
  typename TTile::BltInfo info;
  info.op = kBltOpCopy;
  target.Blt(info, rect.x, rect.y, source, rect.x, rect.y, rect.width, rect.height);
}
// Overload for reduced 32-bit levels; the generic lambda in BeginFilterPreview picks it or the
// template by the type of source it is handed.
void CopyForPreview(CImageTile32& target, const CLevelTile32& source, const NRECT& rect) {
  target.Resize(source.GetWidth(), source.GetHeight());
  CopyLevelRect(target, source, rect.x, rect.y, rect.width, rect.height);
}

// A canvas rectangle in the current layer's pixels at the level's scale,
// one tile wider and higher.
NRECT PreviewRectAt(const NRECT& r, const CMangaLayer& layer, double s) {
  // The 128 is added before scaling and only to the size. With s = 0.5, x = 300 in a layer offset
  // by 100 becomes 100, and a width of 400 becomes (400 + 128) * 0.5 = 264.
  return NRECT(Trunc((r.x - layer.prop.ofsx) * s), Trunc((r.y - layer.prop.ofsy) * s), Trunc((r.width + 128) * s),
               Trunc((r.height + 128) * s));
}

}  // namespace

NRECT CMangaView::GetVisibleCanvasRect() const {
  if (engine_ == nullptr) return {};
  double cx = 0.0, cy = 0.0;
  info_->WindowToCanvas(0.0, 0.0, &cx, &cy);
  // Guards the divisions below against a zero or negative zoom. At zoom 2 a client width of 800
  // covers 400 canvas pixels.
  const double zoom = info_->zoom > 0.0 ? info_->zoom : 1.0;
  NRECT r(Trunc(cx), Trunc(cy), Trunc(GetClientWidth() / zoom), Trunc(GetClientHeight() / zoom));
  // Cutting off the part left of the canvas keeps the right edge in place: x = -50 with width 400
  // becomes x = 0 with width 350.
  if (r.x < 0) {
    r.width += r.x;
    r.x = 0;
  }
  if (r.y < 0) {
    r.height += r.y;
    r.y = 0;
  }
  r.width = std::min(r.width, engine_->GetWidth());
  r.height = std::min(r.height, engine_->GetHeight());
  return r;
}

// Besides returning the rectangle, this records previewScale and previewMask for the level in use.
// When there is no layer or no level it returns empty and leaves both as they were.
NRECT CMangaView::GetPreviewRect() {
  const CMangaLayer* layer = engine_ != nullptr ? engine_->GetCurrentLayer() : nullptr;
  const TLevelChoice level = ChooseLevel(info_->zoom);
  if (layer == nullptr || level.level < 0) return {};
  previewScale = level.levelScale;
  previewMask = nullptr;
  if (const CMangaSelect* selection = engine_->GetSelection()) {
    // The mask is taken at the same level as the pixels so that the two line up. It is a borrowed
    // pointer into the selection, which EndFilterPreview drops.
    previewMask = level.level == 0 ? &selection->mask : selection->mipmap.GetLevel(level.level);
  }
  return PreviewRectAt(GetVisibleCanvasRect(), *layer, level.levelScale);
}

// Narrows the visible rectangle to the selection while both are in canvas pixels, and scales
// afterwards. With no selection, or a mask without tiles, the whole visible part remains. Unlike
// GetPreviewRect it changes no state.
NRECT CMangaView::GetPreviewSelectionRect() const {
  const CMangaLayer* layer = engine_ != nullptr ? engine_->GetCurrentLayer() : nullptr;
  const TLevelChoice level = ChooseLevel(info_->zoom);
  if (layer == nullptr || level.level < 0) return {};
  NRECT r = GetVisibleCanvasRect();
  const CMangaSelect* selection = engine_->GetSelection();
  if (selection != nullptr && selection->mask.HasAnyTile()) r.Intersect(r, TileSquares(selection->mask));
  // The selection lies outside the window: nothing to preview.
  if (r.IsEmpty()) return {};
  return PreviewRectAt(r, *layer, level.levelScale);
}

// Both outputs are zeroed first, so a caller gets 0, 0 when there is no layer or level. Truncation
// goes towards zero: -33 at half scale gives -16.
void CMangaView::GetPreviewLayerOffset(int& x, int& y) const {
  x = 0;
  y = 0;
  const CMangaLayer* layer = engine_ != nullptr ? engine_->GetCurrentLayer() : nullptr;
  const TLevelChoice level = ChooseLevel(info_->zoom);
  if (layer == nullptr || level.level < 0) return;
  x = Trunc(layer->prop.ofsx * level.levelScale);
  y = Trunc(layer->prop.ofsy * level.levelScale);
}

void CMangaView::BeginFilterPreview() {
  previewActive = true;
  CMangaLayer* layer = engine_ != nullptr ? engine_->GetCurrentLayer() : nullptr;
  const TLevelChoice level = ChooseLevel(info_->zoom);
  if (layer == nullptr || level.level < 0) return;
  NRECT rect = GetPreviewRect();
  // Inflated after scaling, so the extra border is counted in pixels of the level, whatever the
  // zoom.
  rect.Inflate(32, 32);
  switch (layer->kind) {
    case kLayerKind32:
      WithLevel32(layer->pixels32, layer->mipmap32, level.level,
                  [&](const auto& source) { CopyForPreview(previewImage32, source, rect); });
      break;
    case kLayerKind8:
      if (const CImageTile8* source = LevelImage8(layer->pixels8, layer->mipmap8, level.level)) {
        CopyForPreview(previewImage8, *source, rect);
      }
      break;
    case kLayerKind1:
      // Reduced levels of a 1-bit layer are 8-bit images, so they go to previewImage8;
      // previewImage1 is filled only at level 0.
      if (level.level > 0) {
        if (const CImageTile8* source = LevelImage1(layer->mipmap1, level.level)) {
          CopyForPreview(previewImage8, *source, rect);
        }
      } else {
        CopyForPreview(previewImage1, layer->pixels1, rect);
      }
      break;
    default: break;
  }
  ForceFullRedraw();
}

void CMangaView::EndFilterPreview() {
  previewActive = false;
  previewImage32.Clear();
  previewImage8.Clear();
  previewImage1.Clear();
  previewMask = nullptr;
  ForceFullRedraw();
}

}  // namespace tesk
