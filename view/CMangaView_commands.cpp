// Zoom, rotation and mirror commands of the view, and document thumbnails.
// Each command keeps the canvas point the user looks at in place and redraws.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "image/ImageStretch.h"
#include "view/internal/ViewShared.h"

#include <algorithm>

namespace tesk {
namespace {

using view_internal::kTwoPi;

// The canvas point under a window point, held inside the canvas so that a
// zoom next to the canvas pins its edge instead of the desk.
void ClampToCanvas(const CMangaEngine* engine, double* cx, double* cy) {
  const double w = engine ? engine->GetWidth() : 0.0, h = engine ? engine->GetHeight() : 0.0;
  *cx = std::clamp(*cx, 0.0, w);
  *cy = std::clamp(*cy, 0.0, h);
}

}  // namespace

void CMangaView::ScrollToAndDraw(platform::TWindowHandle target, double cx, double cy, bool full) {
  ScrollToCanvasPoint(cx, cy);
  Invalidate(full ? 1 : 0, 0, -1);
  Draw(target, full ? 1 : 0, 0, 0);
}

void CMangaView::ScrollPointToWindowAndDraw(platform::TWindowHandle target, double cx, double cy, int wx, int wy) {
  ScrollCanvasPointToWindowPoint(cx, cy, wx, wy);
  Invalidate(1, 0, -1);
  Draw(target, 1, 0, 0);
}

void CMangaView::ZoomIn(platform::TWindowHandle target) {
  double cx = 0, cy = 0;
  WindowCenterToCanvas(&cx, &cy);
  ClampToCanvas(engine_, &cx, &cy);
  info_->ZoomIn();
  ScrollToAndDraw(target, cx, cy, true);
}

void CMangaView::ZoomOut(platform::TWindowHandle target) {
  double cx = 0, cy = 0;
  WindowCenterToCanvas(&cx, &cy);
  ClampToCanvas(engine_, &cx, &cy);
  info_->ZoomOut();
  ScrollToAndDraw(target, cx, cy, true);
}

void CMangaView::ZoomTo(platform::TWindowHandle target, double zoom) {
  double cx = 0, cy = 0;
  WindowCenterToCanvas(&cx, &cy);
  ClampToCanvas(engine_, &cx, &cy);
  info_->SetZoom(zoom);
  ScrollToAndDraw(target, cx, cy, true);
}

void CMangaView::ZoomInAt(platform::TWindowHandle target, int x, int y) {
  if (Settings().zoomCenter) {
    ZoomIn(target);
    return;
  }
  double cx = 0, cy = 0;
  WindowToCanvas(x, y, &cx, &cy);
  ClampToCanvas(engine_, &cx, &cy);
  info_->ZoomIn();
  ScrollPointToWindowAndDraw(target, cx, cy, x, y);
}

void CMangaView::ZoomOutAt(platform::TWindowHandle target, int x, int y) {
  if (Settings().zoomCenter) {
    ZoomOut(target);
    return;
  }
  double cx = 0, cy = 0;
  WindowToCanvas(x, y, &cx, &cy);
  ClampToCanvas(engine_, &cx, &cy);
  info_->ZoomOut();
  ScrollPointToWindowAndDraw(target, cx, cy, x, y);
}

void CMangaView::ZoomDragStep(platform::TWindowHandle target, int x, int y, bool in) {
  if (!IsCentredMode()) {
    // The drag's frames may reuse the pages composed by its earlier steps.
    zoomDragFrame_ = true;
    if (in) {
      ZoomInAt(target, x, y);
    } else {
      ZoomOutAt(target, x, y);
    }
    zoomDragFrame_ = false;
    return;
  }
  const bool centre = Settings().zoomCenter;
  double cx = 0, cy = 0;
  if (centre) {
    WindowCenterToCanvas(&cx, &cy);
  } else {
    WindowToCanvas(x, y, &cx, &cy);
  }
  ClampToCanvas(engine_, &cx, &cy);
  if (in) {
    info_->ZoomIn();
  } else {
    info_->ZoomOut();
  }
  if (centre) {
    ScrollToCanvasPoint(cx, cy);
  } else {
    ScrollCanvasPointToWindowPoint(cx, cy, x, y);
  }
  DrawNewViewFull(target, true, false, true);
}

void CMangaView::SetRotation(platform::TWindowHandle target, double angle, bool smooth, bool full) {
  if (angle < 0.0) angle += kTwoPi;
  if (angle >= kTwoPi) angle -= kTwoPi;
  const double oldAngle = info_->angle;
  const bool centred = IsCentredMode();
  double cx = 0, cy = 0;
  if (!centred) WindowCenterToCanvas(&cx, &cy);
  info_->SetAngle(angle);
  // Entering or leaving rotation changes the buffers' shape and needs a render.
  const bool straightEnd = oldAngle == 0.0 || info_->angle == 0.0;
  if (!centred) {
    if (straightEnd) ResizeBuffers(clientWidth_, clientHeight_);
    ScrollToCanvasPoint(cx, cy);
  }
  if (straightEnd) {
    if (!centred) Invalidate(1, 0, -1);
    Draw(target, 1, 0, 0);
  } else if (full) {
    Draw(target, 1, 0, 0);
  } else {
    // Turning the frame already rendered keeps a rotate-tool drag fast.
    PresentFrame(target, smooth);
  }
}

void CMangaView::RotateBy(platform::TWindowHandle target, double delta, bool smooth) {
  SetRotation(target, info_->angle + delta, smooth, false);
}

void CMangaView::ResetRotation(platform::TWindowHandle target) {
  double cx = 0, cy = 0;
  WindowCenterToCanvas(&cx, &cy);
  ForceFullRedraw();
  info_->SetAngle(0.0);
  info_->flip.x = 1.0;
  if (IsCentredMode()) {
    Draw(target, 1, 0, 0);
    return;
  }
  SetClientSize(clientWidth_, clientHeight_);  // the buffers return to the window's shape
  ScrollToAndDraw(target, cx, cy, true);
}

void CMangaView::FlipHorizontal(platform::TWindowHandle target) {
  double cx = 0, cy = 0;
  WindowCenterToCanvas(&cx, &cy);
  ForceFullRedraw();
  info_->flip.x = -info_->flip.x;
  if (IsCentredMode()) {
    Draw(target, 1, 0, 0);
    return;
  }
  SetClientSize(clientWidth_, clientHeight_);  // a mirrored view is shown through the rotated buffer
  ScrollToAndDraw(target, cx, cy, true);
}

void RenderDocumentThumbnail(CMangaEngine* document, CImage32* destination) {
  if (document == nullptr || destination == nullptr) return;
  CMangaView view;
  view.AttachEngine(document);
  // The navigator's thumbnail shares the document's images; it is put back.
  const CImage32 kept(*document->previewImage);
  document->SetPreviewSize(destination->GetWidth(), destination->GetHeight());
  view.RenderToImage(document->quarterImage.get(), document->previewScale);
  destination->Stretch(*document->quarterImage, kStretchAreaAverage, nullptr);
  document->previewImage->Copy(kept);
}

}  // namespace tesk
