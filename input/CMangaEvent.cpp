// The input controller.
#include "input/CMangaEvent.h"

#include "view/CMangaView.h"

namespace tesk {
namespace {

// The controller's view when it is a canvas view with a document.
CMangaView* CanvasView(CMangaViewBase* view) {
  CMangaView* canvas = dynamic_cast<CMangaView*>(view);
  return canvas && canvas->GetEngine() ? canvas : nullptr;
}

}  // namespace

CMangaEvent::CMangaEvent(CMangaViewBase* view, TMangaToolState* tool, CMangaUndo* undo)
    : view_(view), tool_(tool), undo_(undo) {}

void CMangaEvent::NaviScrollTo(platform::TWindowHandle docWindow, int x, int y, bool full) {
  if (CMangaView* view = CanvasView(view_)) view->ScrollToAndDraw(docWindow, x, y, full);
}

void CMangaEvent::NaviZoomDrag(platform::TWindowHandle docWindow, int anchorX, int anchorY, int dy) {
  CMangaView* view = CanvasView(view_);
  if (view == nullptr) return;
  // Dragging up by 10 pixels takes 10 percent off the zoom, down adds it.
  CMangaViewInfo& info = view->GetInfo();
  info.SetZoom((1.0 - 0.01 * dy) * info.zoom);
  view->ScrollToAndDraw(docWindow, anchorX, anchorY, true);
}

void CMangaEvent::NaviDragEnd(platform::TWindowHandle docWindow) {
  // Quick draws during a pan with Space held leave out detail; show it all now.
  if (CMangaView* view = CanvasView(view_)) {
    view->Invalidate(1, 0, -1);
    view->Draw(docWindow, 1, 0, 0);
  }
}

}  // namespace tesk
