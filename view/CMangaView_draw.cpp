// The un-centred renderer: the whole view, and a canvas rectangle of it. A
// partial redraw composes the same blits as the full one, clipped to the
// rectangle, so its pixels are those a full render would give.
#include "view/CMangaView.h"

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "geometry/CShape.h"
#include "image/Clipping.h"
#include "view/LevelBlit.h"
#include "view/RotateBlt.h"
#include "view/internal/ComposePass.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>

namespace tesk {

using view_internal::kDeskGrey;
using view_internal::kScrollMargin;
using view_internal::ToInt;

void CMangaView::ComposeVisible(CImage32& canvas, CImage32& group, const TTargetInFrame& place, int ox, int oy,
                                bool fullDetail, bool emphasis) {
  // The visible canvas image shows canvas point (x, y) at (x * zoom, y * zoom)
  // plus the part of the origin left of and above the buffer; its view
  // caches lie over it.
  TComposePass pass;
  pass.place = place;
  pass.level = ChooseLevel(info_->zoom);
  pass.scale = info_->zoom;
  pass.mapX = std::min(ox, 0);
  pass.mapY = std::min(oy, 0);
  pass.emphasis = emphasis;
  pass.emphasisLayer = emphasisLayer_;
  pass.drawVectors = fullDetail;
  ComposeLayers(canvas, group, pass);
}

void CMangaView::DrawWindowSpaceHandles(bool objectHandles) {
  const CMangaLayer* layer = engine_->GetCurrentLayer();
  if (objectHandles && layer) {
    DrawSelectedObjectHandles(&layer->objects);
    if (layer->kind == kLayerKindVector && layer->GetObjectCount() > 0) {
      DrawGradationHandles(layer->objects.objects.GetCurrent());
    }
  }
  if (!transformActive) return;
  CShape frame;
  const double cx = capturedRect.x + capturedRect.width * 0.5 + std::floor(GetTransformX() + 0.5);
  const double cy = capturedRect.y + capturedRect.height * 0.5 + std::floor(GetTransformY() + 0.5);
  if (!frame.MakeRectWithMidpoints(cx, cy, capturedRect.width * transformScaleX,
                                   capturedRect.height * transformScaleY, transformAngle)) {
    return;
  }
  const auto& p = frame.points;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const auto& q = p[(k + 1) % p.size()];
    DrawHandleLine(*backBuffer, p[k].x, p[k].y, q.x, q.y);
  }
  for (const auto& point : p) DrawPointHandle(*backBuffer, point.x, point.y, false);
}

void CMangaView::Draw(platform::TWindowHandle window, int fullDetail, int scrolling, int refreshMargin) {
  if (!engine_) return;
  // A document being rebuilt is not read: the last frame stays.
  if (engine_->transforming) {
    BlitBackBuffer(window);
    return;
  }
  if (IsCentredMode()) {
    DrawNewViewFull(window, scrolling != 0, refreshMargin != 0, false);
    return;
  }
  if (!zoomDragFrame_) DropPages();
  lastFramePaged = false;
  lastFrameKeptRect.Clear();
  const CMangaViewInfo& info = *info_;
  const bool marginRender = scrolling != 0;
  int margin = 0;
  CImageView* target = backBuffer.get();
  if (marginRender) {
    const double dx = std::trunc(drawnOriginX - info.originX), dy = std::trunc(drawnOriginY - info.originY);
    if (std::fabs(dx) < kScrollMargin && std::fabs(dy) < kScrollMargin && !refreshMargin) {
      PresentScrolledFrame(window);
      return;
    }
    Invalidate(1, 1, -1);
    margin = kScrollMargin;
    target = marginBuffer.get();
    drawnOriginX = ToInt(std::trunc(info.originX));
    drawnOriginY = ToInt(std::trunc(info.originY));
  }
  const int ox = ToInt(std::trunc(info.originX)) + margin, oy = ToInt(std::trunc(info.originY)) + margin;
  const int cw = ToInt(std::ceil(engine_->GetWidth() * info.zoom));
  const int ch = ToInt(std::ceil(engine_->GetHeight() * info.zoom));
  // Where the canvas image lands; the desk grey goes only around it.
  TCopyRect shown{std::min(ox, 0), std::min(oy, 0), cw, ch, ox, oy};
  const bool canvasShown = canvasVisible && ClipCopyRect(visibleCanvasImage->GetSize(), target->GetSize(), shown);
  const bool emphasis = emphasisLayer_ >= 0 || (Settings().activeEmphasis && (marginRender || fullDetail == 0));
  // A margin render moves the last one's frame before the desk is laid around the new one.
  if (!marginRender || emphasis || !canvasShown) marginKept_.reset();
  const bool kept = marginRender && !emphasis && canvasShown &&
                    ScrollKeptMargin(*target, shown, ox, oy, fullDetail != 0, refreshMargin == 0);
  if (!canvasShown) {
    target->Fill(kDeskGrey);
  } else {
    const int tw = target->GetWidth(), th = target->GetHeight(), bottom = shown.dy + shown.h;
    target->FillRect(0, 0, tw, shown.dy, kDeskGrey);
    target->FillRect(0, bottom, tw, th - bottom, kDeskGrey);
    target->FillRect(0, shown.dy, shown.dx, shown.h, kDeskGrey);
    target->FillRect(shown.dx + shown.w, shown.dy, tw - shown.dx - shown.w, shown.h, kDeskGrey);
  }

  if (canvasVisible) {
    CImage32& canvas = *visibleCanvasImage;
    const NRECT all(0, 0, canvas.GetWidth(), canvas.GetHeight());
    if (!kept) {
      lastFramePaged = zoomDragFrame_ && !emphasis && ComposeVisibleFromPage(canvas, ox, oy);
      if (!lastFramePaged) {
        ComposeVisible(canvas, *visibleLayerImage, TTargetInFrame{0, 0, canvas.GetSize()}, ox, oy, fullDetail != 0,
                       emphasis);
      }
      DrawGrid(canvas, all, marginRender);
      DrawSnapGuides(canvas, all, marginRender);
      target->BltCopyRect(ox, oy, canvas, std::min(ox, 0), std::min(oy, 0), cw, ch);
    }
    DrawCurveSnapGuide(*target, NRECT(0, 0, target->GetWidth(), target->GetHeight()), marginRender);

    DrawWindowSpaceHandles(fullDetail != 0);
  }

  if (marginRender) {
    PresentScrolledFrame(window);
  } else {
    PresentFrame(window, fullDetail != 0);
  }
}

void CMangaView::DrawRect(platform::TWindowHandle window, int x, int y, int w, int h) {
  if (!engine_) return;
  if (IsCentredMode()) {
    DrawNewView(window, x, y, w, h, false, false, false);
    return;
  }
  DropPages();
  marginKept_.reset();
  if (!canvasVisible || w <= 0 || h <= 0) return;
  const CMangaViewInfo& info = *info_;
  const int ox = ToInt(std::trunc(info.originX)), oy = ToInt(std::trunc(info.originY));
  // Every pixel of the visible canvas image the rectangle touches, whole.
  CImage32& canvas = *visibleCanvasImage;
  const double left = x * info.zoom + std::min(ox, 0), top = y * info.zoom + std::min(oy, 0);
  const double right = (static_cast<double>(x) + w) * info.zoom + std::min(ox, 0);
  const double bottom = (static_cast<double>(y) + h) * info.zoom + std::min(oy, 0);
  const int x0 = ToInt(std::floor(left)), y0 = ToInt(std::floor(top));
  NRECT r;
  r.Intersect(NRECT(x0, y0, ToInt(std::ceil(right)) - x0, ToInt(std::ceil(bottom)) - y0),
              NRECT(0, 0, canvas.GetWidth(), canvas.GetHeight()));
  if (r.IsEmpty()) return;
  if (!partialCanvas_.Resize(r.width, r.height) || !partialGroup_.Resize(r.width, r.height)) return;
  ComposeVisible(partialCanvas_, partialGroup_, TTargetInFrame{r.x, r.y, canvas.GetSize()}, ox, oy, true, false);
  canvas.BltCopy(r.x, r.y, partialCanvas_);
  DrawGrid(canvas, r, false);
  DrawSnapGuides(canvas, r, false);

  // The back buffer shows the visible canvas image from (max(ox, 0), max(oy, 0)).
  int wx = r.x + std::max(ox, 0), wy = r.y + std::max(oy, 0), ww = r.width, wh = r.height;
  // The whole rectangle in the back buffer. The curve guide is drawn again
  // over it; outside the canvas nothing else repaints it, so it starts desk grey.
  const NRECT whole(ToInt(std::floor(x * info.zoom + ox)), ToInt(std::floor(y * info.zoom + oy)),
                    ToInt(std::trunc(w * info.zoom)), ToInt(std::trunc(h * info.zoom)));
  const CMangaAlign* snap = engine_->GetSnap();
  if (snap && snap->GetBrushSnap() == kBrushSnapCurve) {
    backBuffer->FillRect(whole.x, whole.y, whole.width, whole.height, kDeskGrey);
  }
  backBuffer->BltCopyRect(wx, wy, canvas, r.x, r.y, r.width, r.height);
  DrawCurveSnapGuide(*backBuffer, whole, false);

  CImageView* frame = backBuffer.get();
  if (info.IsRotatedOrFlipped()) {
    // A square about the rectangle's centre whose side is its diagonal
    // covers it at any angle. Both come from the whole zoomed rectangle: the
    // part composed above may be clipped to the visible canvas, which would
    // leave the far side of the rectangle outside the square. The centre
    // keeps its half pixel, which an odd side at a high zoom would need.
    double cx = 0.0, cy = 0.0;
    CanvasToWindow(x + w * 0.5, y + h * 0.5, &cx, &cy);
    const double wd = w * info.zoom, hd = h * info.zoom;
    const int half = ToInt(std::ceil(std::hypot(wd, hd) * 0.5)) + 1;
    wx = ToInt(std::trunc(cx - half));
    wy = ToInt(std::trunc(cy - half));
    ww = wh = 2 * half;
    const bool filter = Settings().rotAA && IsOffRightAngle(info.angle);
    const double flip[2] = {info.flip.x, info.flip.y};
    RotateBltRect32(rotatedBuffer.get(), backBuffer.get(), info.angle, 1.0, filter ? 1 : 0, flip, wx, wy, ww, wh,
                    static_cast<int>(backBuffer->GetWidth() * 0.5), static_cast<int>(backBuffer->GetHeight() * 0.5));
    frame = rotatedBuffer.get();
  }
  PresentRulers();
  frame->PresentRectToWindow(window, blitX + wx, blitY + wy, wx, wy, ww, wh);
}

}  // namespace tesk
