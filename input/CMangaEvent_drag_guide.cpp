// The snap guides shaped by the pointer: in guide-setting mode the parallel
// direction turns, the radial and concentric centre follows and the ellipse
// curve guide is previewed; outside it the curve guide's drags move the
// whole curve or one point, or turn and scale it about its centre.
#include "input/CMangaEvent.h"

#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "geometry/CShape.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/ContrastDrawing.h"
#include "view/CMangaView.h"

#include <cmath>

namespace tesk {
namespace {

namespace vk = platform::vk;

// Below this pointer distance from the centre (window pixels) the curve
// keeps its last scale: a scale of 0 would fold every point onto the centre
// and the release would keep the guide so.
constexpr double kMinScaleReach = 1.0;

}  // namespace

CVector2<double> CMangaEvent::CanvasDelta(double dx, double dy) const {
  const CMangaViewInfo& info = view->GetInfo();
  const double cx = dx * info.flip.x;
  const double cy = dy * info.flip.y;
  const double c = std::cos(info.angle);
  const double s = std::sin(info.angle);
  return {(cx * c - cy * s) / info.zoom, (cx * s + cy * c) / info.zoom};
}

bool CMangaEvent::PickSceneObject() {
  CMangaEngine* engine = Engine();
  if (engine == nullptr) return false;
  const int px = TruncateToInt32(cursorPos.x);
  const int py = TruncateToInt32(cursorPos.y);
  // Scenes drawn later lie over earlier ones, so the last one containing the
  // point decides, even where its own pick finds nothing.
  CMangaVectorBase* found = nullptr;
  int index = -1;
  for (int li = 0; li < engine->GetLayerCount(); ++li) {
    CMangaLayer* layer = engine->GetLayer(li);
    if (layer == nullptr || layer->kind != kLayerKindVector) continue;
    for (int oi = 0; oi < layer->GetObjectCount(); ++oi) {
      CMangaVectorBase* object = layer->GetObjectAt(oi);
      if (object == nullptr || object->GetKind() != kVectorKindScene3D) continue;
      const NRECT box = object->GetBoundingFrame();
      if (!box.Contains(px, py)) continue;
      index = object->HitTestScene(NRECT(0, 0, box.width, box.height), TruncateToInt32(cursorPos.x - box.x),
                                   TruncateToInt32(cursorPos.y - box.y));
      if (index != -1) found = object;
    }
  }
  if (index == -1 || found == nullptr || index == found->GetSceneCurrent()) return false;
  found->SelectSceneObject(index);
  return true;
}

bool CMangaEvent::DragSnapGuide(platform::TWindowHandle window, int x, int y, int prevX, int prevY) {
  CMangaEngine* engine = Engine();
  CMangaAlign* snap = engine ? engine->GetSnap() : nullptr;
  if (snap == nullptr) return false;
  const bool ctrlDown = platform::UiServices().IsKeyDown(vk::kControl);

  // Stage 1, guide setting, with no key or only Ctrl held.
  if (snap->settingGuide && (NoKeyDown() || IsCtrlOnly())) {
    switch (snap->brushSnap) {
      case kBrushSnapParallel: {
        double a = std::atan2(cursorPos.y - snap->parallelPivotY, cursorPos.x - snap->parallelPivotX);
        if (a >= kPi / 2) a -= kPi;
        if (a <= -kPi / 2) a += kPi;
        if (ctrlDown) {
          int d = static_cast<int>(std::trunc(a * 180.0 / kPi));
          d = ((d + 360 + 7) / 15) * 15 - 360;
          a = d * kPi / 180.0;
        }
        snap->parallelAngle = a;
        view->Draw(window, 1, 0, 0);
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        view->CanvasToWindow(snap->parallelPivotX, snap->parallelPivotY, &x0, &y0);
        view->CanvasToWindow(cursorPos.x, cursorPos.y, &x1, &y1);
        DrawContrastLine(window, TruncateToInt32(view->blitX + x0), TruncateToInt32(view->blitY + y0),
                         TruncateToInt32(view->blitX + x1), TruncateToInt32(view->blitY + y1));
        return true;
      }
      case kBrushSnapRadial:
      case kBrushSnapConcentric:
        snap->centerX = TruncateToInt32(cursorPos.x);
        snap->centerY = TruncateToInt32(cursorPos.y);
        view->Draw(window, 1, 0, 0);
        return true;
      case kBrushSnapCurve:
        if (pressed && ctrlDown) MakeEllipseCurveGuide(false);
        view->Draw(window, 1, 0, 0);
        return true;
      case kBrushSnapPerspective:
        if (PickSceneObject()) {
          view->Invalidate(1, 0, -1);
          view->Draw(window, 1, 0, 0);
          return true;
        }
        break;  // nothing new under the pointer: the later stages run
      default: break;
    }
  }

  // Stage 2, the curve guide's drags.
  if (snap->settingGuide || snap->brushSnap != kBrushSnapCurve) return false;
  if (snap->dragCurve) {
    const CVector2<double> d = CanvasDelta(static_cast<double>(x) - prevX, static_cast<double>(y) - prevY);
    for (CVector2<double>& p : snap->curvePoints) p = {p.x + d.x, p.y + d.y};
    view->Draw(window, 1, 0, 0);
    return true;
  }
  if (snap->dragCurvePoint) {
    const CVector2<double> d = CanvasDelta(static_cast<double>(x) - prevX, static_cast<double>(y) - prevY);
    if (snap->dragPointIndex >= 0 && static_cast<std::size_t>(snap->dragPointIndex) < snap->curvePoints.size()) {
      CVector2<double>& p = snap->curvePoints[static_cast<std::size_t>(snap->dragPointIndex)];
      p = {p.x + d.x, p.y + d.y};
    }
    view->Draw(window, 1, 0, 0);
    return true;
  }
  if (!snap->rotateCurve) return false;
  // A base of another length than the curve (a point added since) is taken
  // again from the curve, so every index below exists.
  if (snap->curveBase.size() != snap->curvePoints.size()) snap->curveBase = snap->curvePoints;
  CVector2<double> c{0.0, 0.0};
  if (snap->useRotateCenter) {
    c = snap->rotateCenter;
  } else if (!CShape::Centroid(snap->curveBase, c.x, c.y)) {
    return true;
  }
  CVector2<double> w;
  CurveCanvasToWindow(c.x, c.y, &w.x, &w.y);
  snap->rotateAngle += std::atan2(y - w.y, x - w.x) - std::atan2(prevY - w.y, prevX - w.x);
  const double r1 = std::hypot(cursorPos.x - c.x, cursorPos.y - c.y);
  const double r0 = std::hypot(pressPos.x - c.x, pressPos.y - c.y);
  double s = r0 == 0.0 ? 1.0 : r1 / r0;
  if (ctrlDown || snap->rotateOnly) s = 1.0;
  if (std::hypot(x - w.x, y - w.y) < kMinScaleReach) {
    if (s != 1.0) return true;  // the points stay where the last motion put them
  }
  const double cs = std::cos(snap->rotateAngle);
  const double sn = std::sin(snap->rotateAngle);
  for (std::size_t i = 0; i < snap->curvePoints.size(); ++i) {
    const double px = snap->curveBase[i].x - c.x;
    const double py = snap->curveBase[i].y - c.y;
    snap->curvePoints[i] = {(px * cs - py * sn) * s + c.x, (px * sn + py * cs) * s + c.y};
  }
  view->Draw(window, 1, 0, 0);
  return true;
}

}  // namespace tesk
