// Overlay passes the renderers call at fixed points of a frame. The grid,
// the guides and the handles draw nothing yet.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::DrawGrid(CImage32&, const NRECT&, bool) {}
void CMangaView::DrawSnapGuides(CImage32&, const NRECT&, bool) {}
void CMangaView::DrawCurveSnapGuide(CImage32&, const NRECT&, bool) {}
// The whole view: the empty rectangle.
void CMangaView::DrawNewViewFull(platform::TWindowHandle window, bool scrolling, bool refreshMargin, bool quick) {
  DrawNewView(window, 0, 0, 0, 0, scrolling, refreshMargin, quick);
}

}  // namespace tesk
