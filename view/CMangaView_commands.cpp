// Zoom, rotation and mirror commands of the view, and document thumbnails.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::ZoomIn(platform::TWindowHandle) {}
void CMangaView::ZoomOut(platform::TWindowHandle) {}
void CMangaView::ZoomInAt(platform::TWindowHandle, int, int) {}
void CMangaView::ZoomOutAt(platform::TWindowHandle, int, int) {}
void CMangaView::ZoomTo(platform::TWindowHandle, double) {}
void CMangaView::SetRotation(platform::TWindowHandle, double, bool, bool) {}
void CMangaView::RotateBy(platform::TWindowHandle, double, bool) {}
void CMangaView::ResetRotation(platform::TWindowHandle) {}
void CMangaView::FlipHorizontal(platform::TWindowHandle) {}
void CMangaView::ScrollToAndDraw(platform::TWindowHandle, double, double) {}
void CMangaView::ScrollPointToWindowAndDraw(platform::TWindowHandle, double, double, int, int) {}

void RenderDocumentThumbnail(CMangaEngine*, CImage32*) {}

}  // namespace tesk
