// The drags and clicks that move the view rather than the document: the
// hand scroll (hand tool or Space), the hand rotate (rotate hand or its
// keys), and the temporary zoom of Space with Ctrl (in) or with Ctrl and Alt
// (out), which steps at a click or, dragged, with each stretch of vertical
// motion; and the click of the zoom tools.
#include "input/CMangaEvent.h"

#include "core/MessageBox.h"
#include "engine/RefreshFlags.h"
#include "engine/TMangaToolState.h"
#include "platform/Clock.h"
#include "view/CMangaView.h"

#include <cmath>

namespace tesk {
namespace {

constexpr std::uint32_t kZoomFlags = kRefreshScrollBars | kRefreshNavi | kRefreshBrushSize;
constexpr std::uint32_t kRotateQuietMs = 500;  // after a double click turned the view upright
constexpr int kZoomDragFirstStep = 60;         // window pixels
constexpr int kZoomDragNextStep = 30;

}  // namespace

std::uint32_t CMangaEvent::DragView(platform::TWindowHandle window, int x, int y) {
  return DragHand(window, x, y, lastX, lastY) | StepZoomDrag(window, x, y);
}

std::uint32_t CMangaEvent::DragHand(platform::TWindowHandle window, int x, int y, int prevX, int prevY) {
  if (view == nullptr || Engine() == nullptr || stroking == 0) return 0;
  const TMangaToolState& tool = Tool();
  const bool idle = moveLayerDrag == 0 && moveSelectedDrag == 0 && rotateLayerDrag == 0 && movingSelection == 0;
  const bool transform = view->transformActive;
  const bool scroll = idle && !tool.IsToolHandRot() &&
                      ((handScroll && keyMode == kKeyModeHandScroll) || (tool.IsToolHandMove() && !transform));
  const bool rotate = idle && !tool.IsToolHandMove() &&
                      ((handRotate && keyMode == kKeyModeHandRotate) || (tool.IsToolHandRot() && !transform));
  CMangaViewInfo& info = view->GetInfo();
  if (scroll) {
    info.ScrollByRotated(x - prevX, y - prevY);
    if (transform) {
      view->Invalidate(1, 0, -1);
      view->Draw(window, 1, 0, 0);
    } else {
      view->Draw(window, 1, 1, 0);
    }
    view->UpdateScrollPos();
  }
  if (rotate && platform::TickMs() - lastDoubleClickTime >= kRotateQuietMs) {
    const double cx = view->GetClientWidth() / 2;
    const double cy = view->GetClientHeight() / 2;
    double da = std::atan2(y - cy, x - cx) - std::atan2(prevY - cy, prevX - cx);
    if (info.IsMirrored()) da = -da;
    view->RotateBy(window, -da, false);
    view->UpdateScrollPos();
  }
  return 0;
}

std::uint32_t CMangaEvent::StepZoomDrag(platform::TWindowHandle window, int x, int y) {
  if (view == nullptr || Engine() == nullptr || stroking == 0) return 0;
  std::uint32_t flags = 0;
  if (keyMode == kKeyModeZoomIn || keyMode == kKeyModeZoomOut) {
    const int threshold = zoomDragStepped ? kZoomDragNextStep : kZoomDragFirstStep;
    const long long dy = static_cast<long long>(y) - zoomAnchorY;
    const int px = static_cast<int>(pressWinPos.x);
    const int py = static_cast<int>(pressWinPos.y);
    if (dy < -threshold || dy > threshold) {
      {
        const CWaitCursor wait;
        view->ZoomDragStep(window, px, py, dy >= 0);
      }
      view->ForceFullRedraw();
      handRedrawn = 0;
      zoomAnchorX = x;
      zoomAnchorY = y;
      flags |= kZoomFlags;
      zoomDragStepped = 1;
    }
  }
  return flags;
}

std::uint32_t CMangaEvent::ReleaseView(platform::TWindowHandle window, int x, int y) {
  if (view == nullptr || Engine() == nullptr) return 0;
  std::uint32_t flags = 0;
  const TMangaToolState& tool = Tool();
  if (stroking) {
    // The hand drags end with the detail the quick draws left out.
    const bool hand = handScroll || handRotate || tool.IsToolHandMove() || tool.IsToolHandRot();
    if (hand) {
      if (keys.NoKeyDown()) FinishViewScroll(window);
      flags |= kRefreshNavi;
    }
    if (keyDuringStroke) FinishViewScroll(window);
  }

  // The drag's steps showed quick frames: its end shows the view whole.
  if (stroking && zoomDragStepped != 0 && (keyMode == kKeyModeZoomIn || keyMode == kKeyModeZoomOut)) {
    view->Invalidate(1, 0, -1);
    view->Draw(window, 1, 0, 0);
  }
  // A click of the temporary zoom, unless its drag already stepped.
  if (stroking && zoomDragStepped == 0 && (keyMode == kKeyModeZoomIn || keyMode == kKeyModeZoomOut)) {
    {
      const CWaitCursor wait;
      if (keyMode == kKeyModeZoomOut) {
        view->ZoomOutAt(window, lastX, lastY);
      } else {
        view->ZoomInAt(window, lastX, lastY);
      }
    }
    view->ForceFullRedraw();
    spacePreview = 0;
    zoomAnchorX = x;
    zoomAnchorY = y;
    flags |= kZoomFlags;
  }
  // A left click of the zoom tools steps about the window centre; a held
  // key or a waiting transform keeps the zoom.
  const bool zoomTool = tool.IsToolZoomIn() || tool.IsToolZoomOut();
  if (stroking && zoomDragStepped == 0 && zoomTool && button == 0 && keys.NoKeyDown() && !view->transformActive) {
    {
      const CWaitCursor wait;
      if (tool.IsToolZoomIn()) {
        view->ZoomIn(window);
      } else {
        view->ZoomOut(window);
      }
    }
    zoomAnchorX = x;
    zoomAnchorY = y;
    flags |= kZoomFlags;
  }
  zoomDragStepped = 0;
  keyDuringStroke = 0;
  return flags;
}

}  // namespace tesk
