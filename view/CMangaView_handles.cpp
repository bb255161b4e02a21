// Handles of the selected vector objects, of the current object's gradation
// and of the transform frame, drawn into the back buffer at a fixed pixel size.
#include "view/CMangaView.h"

#include "core/MathUtil.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint8_t kHandleLineOpacity = 128;

// A black line with a white companion one window pixel below it when it runs
// mostly across, else one pixel right of it, so it shows on any picture.
void DrawTwoToneLine(CImage32& image, double x0, double y0, double x1, double y1, std::uint8_t opacity) {
  CImage32::DrawLine(image, x0, y0, x1, y1, TPaintColor{kBlack, opacity});
  if (std::fabs(x0 - x1) > std::fabs(y0 - y1)) {
    CImage32::DrawLine(image, x0, y0 + 1.0, x1, y1 + 1.0, TPaintColor{kWhite, opacity});
  } else {
    CImage32::DrawLine(image, x0 + 1.0, y0, x1 + 1.0, y1, TPaintColor{kWhite, opacity});
  }
}

// The corner of a square that starts d pixels before window point (x, y),
// truncated toward zero (saturating far off the window); false when the point
// is not finite, which a damaged object may hand over.
bool SquareCorner(double x, double y, double d, int* left, int* top) {
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  *left = TruncateToInt32(x - d);
  *top = TruncateToInt32(y - d);
  return true;
}

// The gradation's end handle: a square in the colour inside a black frame; a
// translucent colour shows blended over the black, as the fill would show it.
void FillGradationHandle(CImage32& image, double x, double y, std::uint32_t color) {
  int left = 0, top = 0;
  if (SquareCorner(x, y, 4.0, &left, &top)) image.FillRectBlend(left, top, 8, 8, kBlack, 255);
  const auto alpha = static_cast<std::uint8_t>(color >> 24);
  if (SquareCorner(x, y, 3.0, &left, &top)) image.FillRectBlend(left, top, 6, 6, color, alpha);
}

// Rectangles, panel frames and polygons drawn as corners show their points
// without joining them; the other kinds show the control polygon.
bool HasControlLines(const CMangaVectorBase& object) {
  switch (object.GetKind()) {
    case kVectorKindRectangle:
    case kVectorKindPolygonFrame:
    case kVectorKindRectFrame: return false;
    case kVectorKindPolygon: return object.GetProp().round;
    default: return true;
  }
}

}  // namespace

void CMangaView::OverlayCanvasToWindow(double* x, double* y) const {
  // The centred back buffer already shows the turned picture; the un-centred
  // one is turned only when it is presented, so its overlays are not.
  if (IsCentredMode()) {
    CanvasToWindow(*x, *y, x, y);
  } else {
    info_->CanvasToWindow(*x, *y, x, y);
  }
}

void CMangaView::DrawPointHandle(CImage32& image, double x, double y, bool inverted) {
  OverlayCanvasToWindow(&x, &y);
  const std::uint32_t outer = inverted ? kWhite : kBlack, inner = inverted ? kBlack : kWhite;
  int left = 0, top = 0;
  if (SquareCorner(x, y, 2.0, &left, &top)) image.FillRect(left, top, 6, 6, outer);
  if (SquareCorner(x, y, 1.0, &left, &top)) image.FillRect(left, top, 4, 4, inner);
}

void CMangaView::DrawHandleLine(CImage32& image, double x0, double y0, double x1, double y1) {
  OverlayCanvasToWindow(&x0, &y0);
  OverlayCanvasToWindow(&x1, &y1);
  DrawTwoToneLine(image, x0, y0, x1, y1, kHandleLineOpacity);
}

void CMangaView::DrawObjectHandles(const CMangaVectorBase* object, bool inverted) {
  if (!object) return;
  const std::vector<CVector2<double>>& points = object->GetHandlePoints();
  if (points.empty()) return;
  CImage32& image = *backBuffer;
  if (HasControlLines(*object)) {
    // Open: the last point is not joined to the first.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      DrawHandleLine(image, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    }
  }
  for (const CVector2<double>& p : points) DrawPointHandle(image, p.x, p.y, inverted);
}

void CMangaView::DrawSelectedObjectHandles(const class_array2<CMangaVectorBase, kMaxLayerObjects>* list) {
  if (!list || list->objects.GetCurrent() == nullptr) return;
  // A multiple selection shows white-framed black handles.
  const bool inverted = list->CountSelected() >= 2;
  for (int i = 0; i < list->objects.GetCount(); ++i) {
    const bool* selected = list->flags.GetAt(i);
    if (selected && *selected) DrawObjectHandles(list->objects.GetAt(i), inverted);
  }
}

void CMangaView::DrawGradationHandles(const CMangaVectorBase* object) {
  if (!object) return;
  const CFillerBase* fills = object->GetFiller();
  TFillerGradationEnds g;
  if (!fills || !fills->GetCurrentGradation(g)) return;
  double sx = g.p0.x, sy = g.p0.y, ex = g.p1.x, ey = g.p1.y;
  OverlayCanvasToWindow(&sx, &sy);
  OverlayCanvasToWindow(&ex, &ey);
  CImage32& image = *backBuffer;
  DrawTwoToneLine(image, sx, sy, ex, ey, 255);
  FillGradationHandle(image, sx, sy, g.c0);
  if (g.fill != kGradationFillFore) {
    FillGradationHandle(image, ex, ey, g.c1);
    return;
  }
  // One colour fading out: the end handle is hollow, the picture shows through.
  int left = 0, top = 0;
  if (SquareCorner(ex, ey, 4.0, &left, &top)) CImage32::DrawRect(image, left, top, 8, 8, TPaintColor{kWhite, 255});
  if (SquareCorner(ex, ey, 3.0, &left, &top)) CImage32::DrawRect(image, left, top, 6, 6, TPaintColor{kBlack, 255});
}

}  // namespace tesk
