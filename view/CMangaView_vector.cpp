// The vector layers' display caches: each visible object of a vector layer
// rasterised for this view, at the zoom over the visible canvas image in the
// un-centred mode, at the mip level scale over the covered canvas rectangle in
// the centred mode; then the projected lines of 3D scenes back onto the canvas.
#include "view/CMangaView.h"

#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/MipmapLevel.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tesk {
namespace {

constexpr std::uint8_t kAaOff = 2;

// What every object of one layer's rebuild shares.
struct TCachePass {
  double originX = 0.0;  // cache position of canvas (0, 0)
  double originY = 0.0;
  double scale = 1.0;  // cache pixels per canvas pixel
  std::uint8_t aaMode = 0;
  bool objectFrame = true;
  double moveX = 0.0;  // the layer's move offset, rounded
  double moveY = 0.0;
  bool groupMoves = false;  // the layer is in the current layer's group: every object moves
  bool dragActive = false;
  int frameMarginX = 0;  // cache pixels, while a point is dragged
  int frameMarginY = 0;
  int currentObject = -1;  // the current object when the layer is the current one, else -1
  int dragPointIndex = -1;
};

// A frame margin of m millimetres (pixels with unit 1) in pixels at scale k;
// millimetres give one pixel past their truncated length.
int FrameMargin(int m, int unit, double k, int dpi) {
  if (unit == 1) return TruncateToInt32(m * k);
  const int pixels = TruncateToInt32(CmToPixel(0.1 * m * k, dpi));
  return pixels < std::numeric_limits<int>::max() ? pixels + 1 : pixels;
}

TMangaRenderInfo RecordFor(const TCachePass& pass, const CMangaLayer& layer, int index) {
  TMangaRenderInfo info;
  info.originX = pass.originX;
  info.originY = pass.originY;
  info.scaleX = pass.scale;
  info.scaleY = pass.scale;
  info.aaMode = pass.aaMode;
  info.collectHandles = pass.objectFrame ? 1 : 0;
  if (pass.groupMoves || layer.IsObjectSelected(index)) {
    info.offsetX = pass.moveX;
    info.offsetY = pass.moveY;
  }
  if (pass.dragActive) {
    info.frameGapX = pass.frameMarginX;
    info.frameGapY = pass.frameMarginY;
    if (index == pass.currentObject) {
      info.editFrame = 1;
      info.editIndex = pass.dragPointIndex;
    }
  }
  return info;
}

// Applies f to every projected end point and vertex of a drawn scene.
template <class F>
void ForEachProjectedPoint(TSceneProjection& scene, F f) {
  for (TSceneEdge& edge : scene.edges) {
    f(edge.start);
    f(edge.end);
  }
  for (CVector2<double>& p : scene.vertices) f(p);
}

}  // namespace

void CMangaView::RefreshVectorCaches(bool scrolling, int layerIndex) {
  if (!engine_) return;
  for (int i = 0; i < engine_->GetLayerCount(); ++i) {
    if (layerIndex == -1 || layerIndex == i) DrawVectorLayerCache(i, scrolling);
  }
}

void CMangaView::DrawVectorLayerCache(int layerIndex, bool scrolling) {
  if (!engine_) return;
  CMangaLayer* layer = engine_->GetLayer(layerIndex);
  if (!layer || layer->kind != kLayerKindVector) return;
  const int count = layer->GetObjectCount();
  // Handles are collected again by the drawing below; a hidden layer shows none.
  for (int i = 0; i < count; ++i) {
    if (CMangaVectorBase* object = layer->GetObjectAt(i)) object->ClearHandlePoints();
  }
  if (!layer->prop.visible) return;  // the cache keeps what it showed

  const TViewSettings& settings = Settings();
  const CMangaViewInfo& info = *info_;
  const double z = info.zoom;
  const CMangaLayer* current = engine_->GetCurrentLayer();
  CImage32& cache = layer->viewCache;

  TCachePass pass;
  pass.aaMode = layer->prop.aa;
  pass.objectFrame = objectFrame;
  pass.moveX = std::floor(layer->GetMoveDX() + 0.5);
  pass.moveY = std::floor(layer->GetMoveDY() + 0.5);
  pass.groupMoves = layer->group != -1 && current && layer->group == current->group;
  pass.dragActive = objectDragActive;
  if (layerIndex == engine_->GetCurrentLayerIndex()) pass.currentObject = layer->objects.objects.GetCurrentIndex();
  pass.dragPointIndex = dragPointIndex;
  const auto setMargins = [&](double k) {
    pass.frameMarginX = FrameMargin(settings.frameMarginX, settings.frameMarginUnit, k, engine_->GetDpi());
    pass.frameMarginY = FrameMargin(settings.frameMarginY, settings.frameMarginUnit, k, engine_->GetDpi());
  };

  // Draws the visible objects in list order; convert turns a drawn scene's
  // lists into canvas coordinates. Only scenes drawn now are converted: a
  // hidden scene's lists were converted by an earlier pass and would drift.
  const auto drawObjects = [&](auto convert) {
    for (int i = 0; i < count; ++i) {
      CMangaVectorBase* object = layer->GetObjectAt(i);
      if (!object || !object->IsVisible()) continue;
      object->Draw(cache, RecordFor(pass, *layer, i));
      if (object->GetKind() != kVectorKindScene3D) continue;
      if (TSceneProjection* scene = object->GetSceneProjection()) convert(*scene);
    }
  };

  if (!settings.newView) {
    // Un-centred: laid out like the visible canvas image, canvas point C at
    // C x zoom + min(origin, 0) (of the margin buffer in a margin render).
    if (!cache.Resize(visibleCanvasImage->GetWidth(), visibleCanvasImage->GetHeight())) return;
    cache.Fill(0);
    double shift = 0.0;
    if (scrolling && settings.scrollMargin) {
      shift = view_internal::kScrollMargin;
      pass.aaMode = kAaOff;
    }
    const double px = std::trunc(info.originX) + shift, py = std::trunc(info.originY) + shift;
    double tx = 0.0, ty = 0.0;
    info.ClippedZoomedSize(px, py, 0.0, 0.0, &tx, &ty);
    pass.originX = std::trunc(tx);
    pass.originY = std::trunc(ty);
    pass.scale = z;
    setMargins(z);
    // A margin render's cache lies in the margin buffer, so its positions are
    // taken back with the same shifted origin that placed them.
    double c0x = 0.0, c0y = 0.0;
    info.CanvasToPlaneAt(info.originX + shift, info.originY + shift, 0.0, 0.0, &c0x, &c0y);
    drawObjects([&](TSceneProjection& scene) {
      double rx = scene.placedRect.x, ry = scene.placedRect.y;
      if (c0x < 0) rx = std::trunc(rx - c0x);
      if (c0y < 0) ry = std::trunc(ry - c0y);
      ForEachProjectedPoint(scene, [&](CVector2<double>& p) {
        double wx = 0.0, wy = 0.0;
        info.AddOrigin(p.x + rx, p.y + ry, &wx, &wy);
        info.WindowToCanvas(wx, wy, &p.x, &p.y);
      });
    });
    return;
  }

  // Centred: the canvas rectangle that canvasBuffer covers (plus 2 right and
  // below) at the level scale s, never above 1; the rotated blit enlarges it.
  double s = 1.0, r = 1.0;
  if (SelectMipmapLevel(z, s, r) < 0) return;
  double bufferScale = s, residual = r;
  if (z > 1.0) {
    bufferScale = view_internal::PowerOfTwoScale(z);
    residual = z / bufferScale;
  }
  SettleCanvasBuffer();
  const double bw = canvasBuffer->GetWidth() / bufferScale, bh = canvasBuffer->GetHeight() / bufferScale;
  const double canvasW = engine_->GetWidth(), canvasH = engine_->GetHeight();
  const double ox = info.originX / residual, oy = info.originY / residual;
  const double leftD = std::floor(canvasW * 0.5 - bw * 0.5 - ox / bufferScale);
  const double topD = std::floor(canvasH * 0.5 - bh * 0.5 - oy / bufferScale);
  // Right and bottom come from the unclamped corner, so the rectangle is the visible part.
  const double rightD = std::min(std::trunc(leftD + bw + 2.0), canvasW);
  const double bottomD = std::min(std::trunc(topD + bh + 2.0), canvasH);
  const int left = TruncateToInt32(std::max(leftD, 0.0)), top = TruncateToInt32(std::max(topD, 0.0));
  const int right = TruncateToInt32(rightD), bottom = TruncateToInt32(bottomD);
  if (right <= left || bottom <= top) {
    // Scrolled off the canvas: nothing is covered and nothing is drawn.
    vectorCacheLeft = left;
    vectorCacheTop = top;
    if (cache.Resize(1, 1)) cache.Fill(0);
    return;
  }
  NRECT rect(left, top, right - left, bottom - top);
  if (z < 1.0) {
    // Level pixels start on canvas multiples of 1 / s.
    const int n = TruncateToInt32(1.0 / s);
    rect.AlignTo(n, n);
  }
  vectorCacheLeft = rect.x;
  vectorCacheTop = rect.y;
  if (!cache.Resize(TruncateToInt32(rect.width * s), TruncateToInt32(rect.height * s))) return;
  cache.Fill(0);
  pass.originX = -rect.x * s;
  pass.originY = -rect.y * s;
  pass.scale = s;
  if (scrolling) pass.aaMode = kAaOff;
  setMargins(s);
  drawObjects([&](TSceneProjection& scene) {
    const CVector2<double> a = scene.anchor, b = scene.clipShift;
    ForEachProjectedPoint(scene, [&](CVector2<double>& p) {
      p.x = (p.x - b.x) / s + a.x;
      p.y = (p.y - b.y) / s + a.y;
    });
  });
}

}  // namespace tesk
