// Overlay passes the renderers call at fixed points of a frame. The rulers
// and the centred renderer draw nothing yet.
#include "view/CMangaView.h"

namespace tesk {

// The ruler images are not drawn yet; copying them would cover the frame's edges.
void CMangaView::PresentRulers() {}
// The whole view: the empty rectangle.
void CMangaView::DrawNewViewFull(platform::TWindowHandle window, bool scrolling, bool refreshMargin, bool quick) {
  DrawNewView(window, 0, 0, 0, 0, scrolling, refreshMargin, quick);
}
// Until the centred renderer exists the back buffer is shown as it is.
void CMangaView::DrawNewView(platform::TWindowHandle window, int, int, int, int, bool, bool, bool) {
  BlitBackBuffer(window);
}

}  // namespace tesk
