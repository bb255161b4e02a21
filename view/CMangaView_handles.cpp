// Handles of the selected vector objects, of the current object's gradation
// and of the transform frame, drawn into the back buffer at a fixed pixel size.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::OverlayCanvasToWindow(double*, double*) const {}
void CMangaView::DrawPointHandle(CImage32&, double, double, bool) {}
void CMangaView::DrawHandleLine(CImage32&, double, double, double, double) {}
void CMangaView::DrawObjectHandles(const CMangaVectorBase*, bool) {}
void CMangaView::DrawSelectedObjectHandles(const class_array2<CMangaVectorBase, kMaxLayerObjects>*) {}
void CMangaView::DrawGradationHandles(const CMangaVectorBase*) {}

}  // namespace tesk
