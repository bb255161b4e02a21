// The previews of drags drawn over the canvas: rubber bands of rectangles,
// ellipses and click-by-click shapes, straight lines, and the script brush's
// base-point crosshair. Each shows the back buffer again first, which
// erases the previous preview, then draws in black with a white twin one
// pixel beside it so that the outline shows on any picture. Nothing here
// changes the document or the view's buffers (the crosshair draws into the
// overlay copy).
#include "input/CMangaEvent.h"

#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/TMangaToolState.h"
#include "geometry/CShape.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/ContrastDrawing.h"
#include "view/CMangaView.h"

#include <cmath>

namespace tesk {
namespace {

// The line in the first colour, then in the second one pixel lower when it
// runs flat, else one pixel to the right.
void DrawTwoToneLine(CImage32& image, double x0, double y0, double x1, double y1, std::uint32_t first,
                     std::uint32_t second, std::uint8_t opacity) {
  CImage32::DrawLine(image, x0, y0, x1, y1, {first, opacity});
  const bool flat = std::fabs(x0 - x1) > std::fabs(y0 - y1);
  const double dx = flat ? 0.0 : 1.0;
  const double dy = flat ? 1.0 : 0.0;
  CImage32::DrawLine(image, x0 + dx, y0 + dy, x1 + dx, y1 + dy, {second, opacity});
}

// The window point of a canvas point, the drawing origin included, truncated.
struct TWindowPoint {
  int x = 0;
  int y = 0;
};

TWindowPoint ToWindow(const CMangaView& view, CVector2<double> c) {
  double wx = 0.0, wy = 0.0;
  view.CanvasToWindow(c.x, c.y, &wx, &wy);
  return {TruncateToInt32(view.blitX + wx), TruncateToInt32(view.blitY + wy)};
}

// The box options of the fill tools (group 1) and the selection tools (group 4).
void ApplyBoxOptions(const TMangaToolState& tool, const CMangaControl* control, double& x0, double& y0, double& w,
                     double& h) {
  if (control == nullptr) return;
  const bool aspect = (tool.group == 1 && control->fillAspect) || (tool.group == 4 && control->selectAspect);
  const bool centre = (tool.group == 1 && control->fillCenter) || (tool.group == 4 && control->selectCenter);
  if (aspect) MatchLargerMagnitude(w, h);
  if (centre) {
    x0 -= w;
    y0 -= h;
    w *= 2.0;
    h *= 2.0;
  }
}

}  // namespace

void CMangaEvent::DrawLastStrokeLine(platform::TWindowHandle window) {
  if (Engine() == nullptr) return;
  view->BlitBackBuffer(window);
  const CMangaAlign* snap = Engine()->GetSnap();
  if ((snap && snap->settingGuide) || !lastPointSet) return;
  const TWindowPoint a = ToWindow(*view, lastPointPos);
  const TWindowPoint b = ToWindow(*view, cursorPos);
  DrawContrastLine(window, a.x, a.y, b.x, b.y);
}

void CMangaEvent::DrawRectBand(platform::TWindowHandle window) {
  if (Engine() == nullptr || !CanDrawShapeInView()) return;
  view->BlitBackBuffer(window);
  const TMangaToolState& tool = Tool();
  CVector2<double> p0, p1;
  if (tool.group == 3) {
    // The object tool picks by the pointer as it is, not by the grid.
    view->CanvasToWindow(pressPos.x, pressPos.y, &p0.x, &p0.y);
    view->CanvasToWindow(cursorPos.x, cursorPos.y, &p1.x, &p1.y);
  } else {
    view->CanvasToWindow(std::trunc(snapPos.x), std::trunc(snapPos.y), &p0.x, &p0.y);
    view->CanvasToWindow(std::trunc(moveSnapPos.x), std::trunc(moveSnapPos.y), &p1.x, &p1.y);
  }
  double x0 = p0.x, y0 = p0.y;
  double w = p1.x - p0.x, h = p1.y - p0.y;
  // Moving the selection outline shows no band.
  if (movingSelection) return;
  ApplyBoxOptions(tool, control, x0, y0, w, h);
  const bool fillRound = tool.IsToolFillRect() && control && control->fillRound;
  const bool selectRound = tool.IsToolSelectRect() && control && control->selectRound;
  if (!fillRound && !selectRound) {
    DrawContrastRect(window, TruncateToInt32(view->blitX + x0), TruncateToInt32(view->blitY + y0), TruncateToInt32(w),
                     TruncateToInt32(h));
    return;
  }
  const double rate = fillRound ? control->fillRoundRate : control->selectRoundRate;
  CShape outline;
  if (!outline.MakeRoundRect(view->blitX + x0 + w * 0.5, view->blitY + y0 + h * 0.5, std::fabs(w), std::fabs(h), 0.0,
                             rate)) {
    return;
  }
  DrawContrastPolyline(window, outline.points);
}

void CMangaEvent::DrawEllipseBand(platform::TWindowHandle window) {
  if (Engine() == nullptr || !CanDrawShapeInView()) return;
  view->BlitBackBuffer(window);
  if (movingSelection) return;
  CVector2<double> p0, p1;
  view->CanvasToWindow(std::trunc(snapPos.x), std::trunc(snapPos.y), &p0.x, &p0.y);
  view->CanvasToWindow(std::trunc(moveSnapPos.x), std::trunc(moveSnapPos.y), &p1.x, &p1.y);
  double x0 = p0.x, y0 = p0.y;
  double w = p1.x - p0.x, h = p1.y - p0.y;
  ApplyBoxOptions(Tool(), control, x0, y0, w, h);
  DrawContrastEllipse(window, TruncateToInt32(view->blitX + x0), TruncateToInt32(view->blitY + y0),
                      TruncateToInt32(view->blitX + x0 + w), TruncateToInt32(view->blitY + y0 + h));
}

void CMangaEvent::DrawPolylineBand(platform::TWindowHandle window) {
  if (Engine() == nullptr) return;
  view->BlitBackBuffer(window);
  if (movingSelection || points1.empty()) return;
  for (std::size_t i = 0; i + 1 < points1.size(); ++i) {
    const TWindowPoint a = ToWindow(*view, points1[i]);
    const TWindowPoint b = ToWindow(*view, points1[i + 1]);
    DrawContrastLine(window, a.x, a.y, b.x, b.y);
  }
  // On to the pointer; the shape is not closed before its last click.
  const TWindowPoint last = ToWindow(*view, points1.back());
  DrawContrastLine(window, last.x, last.y, TruncateToInt32(view->blitX + moveSnapWinPos.x),
                   TruncateToInt32(view->blitY + moveSnapWinPos.y));
}

void CMangaEvent::DrawPressLine(platform::TWindowHandle window) {
  if (Engine() == nullptr) return;
  view->BlitBackBuffer(window);
  CVector2<double> p0;
  view->CanvasToWindow(snapPos.x, snapPos.y, &p0.x, &p0.y);
  CVector2<double> p1 = moveSnapWinPos;
  // Shift keeps the measuring lines level or upright on the screen.
  if (Tool().IsLineDragTool() && platform::UiServices().IsKeyDown(platform::vk::kShift)) {
    if (std::fabs(p0.x - p1.x) > std::fabs(p0.y - p1.y)) {
      p1.y = p0.y;
    } else {
      p1.x = p0.x;
    }
  }
  DrawContrastLine(window, TruncateToInt32(view->blitX + p0.x), TruncateToInt32(view->blitY + p0.y),
                   TruncateToInt32(view->blitX + p1.x), TruncateToInt32(view->blitY + p1.y));
}

void CMangaEvent::DrawBaseCrosshair(platform::TWindowHandle window) {
  if (Engine() == nullptr || !view->overlayBuffer) return;
  view->RefreshOverlayBuffer();
  CImageView& overlay = *view->overlayBuffer;
  constexpr std::uint32_t kRed = 0xFFFF0000u;
  constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
  constexpr std::uint8_t kHalf = 128;
  const double px = lastX;
  const double py = lastY;
  DrawTwoToneLine(overlay, 0.0, py, overlay.GetWidth(), py, kRed, kWhite, kHalf);
  DrawTwoToneLine(overlay, px, 0.0, px, overlay.GetHeight(), kRed, kWhite, kHalf);
  overlay.DrawToWindow(window);
}

}  // namespace tesk
