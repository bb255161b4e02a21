// The transform frame of the lifted pixels under the pointer: without a drag
// the hover test tells what a press would grab; during a drag the image
// moves with the pointer, turns about its centre or scales symmetrically
// about it from a handle.
#include "input/CMangaEvent.h"

#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

#include <cmath>

namespace tesk {
namespace {

// The positive scale that keeps at least one pixel of the side: a pointer on
// the centre gives 0, which leaves the frame no inside and the resampler a
// quad to divide by nothing.
double PositiveScale(double scale, int side) {
  const double least = side > 0 ? 1.0 / side : 1.0;
  return std::fabs(scale) >= least ? std::fabs(scale) : least;
}

}  // namespace

void CMangaEvent::DragTransformFrame(platform::TWindowHandle window, int x, int y, int prevX, int prevY) {
  if (view == nullptr || !view->transformActive) return;
  TTransformHit& hit = transformHit;
  const bool spaceUp = !platform::UiServices().IsKeyDown(platform::vk::kSpace);
  const bool dragging = hit.onHandle || hit.inside || hit.outside;

  // Stage 7, second half: what a press would grab.
  if (spaceUp && !dragging) HitTransformFrame(x, y, hit);

  // Stage 8.
  if (pressed && spaceUp) {
    const CMangaViewInfo& info = view->GetInfo();
    const NRECT& r = view->capturedRect;
    const double cx = r.x + r.width * 0.5;
    const double cy = r.y + r.height * 0.5;
    const double zoom = info.zoom;
    const bool mirrored = info.IsMirrored();
    if (hit.inside) {
      const CVector2<double> d = CanvasDelta(static_cast<double>(x) - prevX, static_cast<double>(y) - prevY);
      view->transformX += d.x;
      view->transformY += d.y;
      view->Draw(window, 1, 0, 0);
    }
    if (hit.outside) {
      double wx = 0.0, wy = 0.0;
      view->CanvasToWindow(cx + view->transformX, cy + view->transformY, &wx, &wy);
      double da = std::atan2(y - wy, x - wx) - std::atan2(prevY - wy, prevX - wx);
      if (da != 0.0) {
        if (mirrored) da = -da;
        view->SetTransformAngle(view->GetTransformAngle() + da);
        view->Draw(window, 1, 0, 0);
      }
    }
    if (hit.onHandle && hit.handleIndex >= 0 && hit.handleIndex <= 7) {
      double wx = 0.0, wy = 0.0;
      view->CanvasToWindow(cx + view->transformX, cy + view->transformY, &wx, &wy);
      // The pointer's offset in the frame's own axes, in window pixels.
      const double a = view->GetTransformAngle();
      const double vx = x - wx, vy = y - wy;
      const double ux = vx * std::cos(-a) - vy * std::sin(-a);
      const double uy = vx * std::sin(-a) + vy * std::cos(-a);
      const double va = info.angle;
      const double fx = ux * std::cos(va) - uy * std::sin(va);
      const double fy = ux * std::sin(va) + uy * std::cos(va);
      const double halfW = r.width * 0.5;
      const double halfH = r.height * 0.5;
      const double sx = halfW > 0.0 ? (fx / zoom) / halfW : 1.0;
      const double sy = halfH > 0.0 ? (fy / zoom) / halfH : 1.0;
      switch (hit.handleIndex) {
        case 0:
        case 2:
        case 4:
        case 6: {
          // A corner keeps the proportions: both axes take the mean ratio.
          const double both = (std::fabs(sx) + std::fabs(sy)) * 0.5;
          view->transformScaleX = PositiveScale(both, r.width);
          view->transformScaleY = PositiveScale(both, r.height);
          break;
        }
        case 3:
        case 7: view->transformScaleX = PositiveScale(sx, r.width); break;
        default: view->transformScaleY = PositiveScale(sy, r.height); break;  // 1 and 5
      }
      view->Draw(window, 1, 0, 0);
    }
  }
  UpdateMoveText();
}

}  // namespace tesk
