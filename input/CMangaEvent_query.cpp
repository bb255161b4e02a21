// The zoom commands of the menus, the wheel and the navigator, the redraw
// after a view drag, the watch timer's tick, and the small questions other
// windows ask about the pointer and the drags.
#include "input/CMangaEvent.h"

#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/RefreshFlags.h"
#include "engine/TMangaToolState.h"
#include "view/CMangaView.h"

namespace tesk {
namespace {

// A zoom step moves the view, the navigator's frame and the scroll bars.
constexpr std::uint32_t kRefreshZoom = kRefreshScrollBars | kRefreshNavi | kRefreshBrushSize;

}  // namespace

std::uint32_t CMangaEvent::ZoomInAtPointer(platform::TWindowHandle window) {
  if (Engine() == nullptr) return 0;
  view->ZoomInAt(window, lastX, lastY);
  return kRefreshZoom;
}

std::uint32_t CMangaEvent::ZoomOutAtPointer(platform::TWindowHandle window) {
  if (Engine() == nullptr) return 0;
  view->ZoomOutAt(window, lastX, lastY);
  return kRefreshZoom;
}

std::uint32_t CMangaEvent::ZoomIn(platform::TWindowHandle window) {
  if (Engine() == nullptr) return 0;
  view->ZoomIn(window);
  return kRefreshZoom;
}

std::uint32_t CMangaEvent::ZoomOut(platform::TWindowHandle window) {
  if (Engine() == nullptr) return 0;
  view->ZoomOut(window);
  return kRefreshZoom;
}

std::uint32_t CMangaEvent::SetZoom(platform::TWindowHandle window, double zoom) {
  if (Engine() == nullptr) return 0;
  view->ZoomTo(window, zoom);
  return kRefreshZoom;
}

void CMangaEvent::RedrawAfterViewDrag(platform::TWindowHandle window) {
  if (Engine() == nullptr) return;
  CWaitCursor wait;
  view->GetInfo().SnapOriginToPixels();
  if (!view->IsCentredMode()) view->Invalidate(1, 0, -1);
  view->Draw(window, 1, 0, 0);
  view->ForceFullRedraw();
  spacePreview = 0;
}

std::uint32_t CMangaEvent::OnWatchTick(platform::TWindowHandle) { return 0; }

double CMangaEvent::GetDragDeltaX() const { return movingSelection ? cursorPos.x - pressPos.x : 0.0; }

double CMangaEvent::GetDragDeltaY() const { return movingSelection ? cursorPos.y - pressPos.y : 0.0; }

bool CMangaEvent::IsIdle() const { return !moveLayerDrag && !moveSelectedDrag && !rotateLayerDrag && !movingSelection; }

// A hand drag needs the button down and no other drag running; the key
// modes drive it while their drag is on, the view tools unless a transform
// waits for its frame to be dragged.
bool CMangaEvent::IsHandScrollActive() const {
  const TMangaToolState& tool = Tool();
  if (!IsIdle() || tool.IsToolHandRot()) return false;
  if (handScroll && keyMode == kKeyModeHandScroll && pressed) return true;
  return tool.IsToolHandMove() && pressed && !(view && view->transformActive);
}

bool CMangaEvent::IsHandRotateActive() const {
  const TMangaToolState& tool = Tool();
  if (!IsIdle() || tool.IsToolHandMove()) return false;
  if (handRotate && keyMode == kKeyModeHandRotate && pressed) return true;
  return tool.IsToolHandRot() && pressed && !(view && view->transformActive);
}

}  // namespace tesk
