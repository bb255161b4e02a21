// Overlay passes the renderers call at fixed points of a frame. The grid,
// the guides and the handles draw nothing yet.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::DrawGrid(CImage32&, const NRECT&, bool) {}
void CMangaView::DrawSnapGuides(CImage32&, const NRECT&, bool) {}
void CMangaView::DrawCurveSnapGuide(CImage32&, const NRECT&, bool) {}
// The ruler images are not drawn yet; copying them would cover the frame's edges.
void CMangaView::PresentRulers() {}
// Until the centred renderer exists the back buffer is shown as it is.
void CMangaView::DrawNewViewFull(platform::TWindowHandle window, bool, bool, bool) { BlitBackBuffer(window); }
void CMangaView::DrawNewView(platform::TWindowHandle window, int, int, int, int, bool, bool, bool) {
  BlitBackBuffer(window);
}
void CMangaView::DrawTransformedFloating(CImage32&, int, int, int, int, double, double, std::uint32_t, std::uint8_t) {}

}  // namespace tesk
