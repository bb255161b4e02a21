// Overlay passes the renderers call at fixed points of a frame. The grid,
// the guides and the handles draw nothing yet.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::DrawGrid(CImage32&, const NRECT&, bool) {}
void CMangaView::DrawSnapGuides(CImage32&, const NRECT&, bool) {}
void CMangaView::DrawCurveSnapGuide(CImage32&, const NRECT&, bool) {}
void CMangaView::DrawSelectedObjectHandles(int) {}
void CMangaView::DrawGradationHandles(int, int) {}
void CMangaView::DrawHandleLine(double, double, double, double) {}
void CMangaView::DrawPointHandle(double, double) {}
void CMangaView::DrawTransformedFloating(CImage32&, int, int, int, int, double, double, std::uint32_t, std::uint8_t) {}

}  // namespace tesk
