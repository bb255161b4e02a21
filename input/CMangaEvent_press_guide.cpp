// The press on the snap guides: guide points and curve points placed one by
// one, the curve's control point picked under Ctrl, and the curve editor's
// button bar (close, mirror up/down, mirror left/right, rotate, move).
#include "input/CMangaEvent.h"

#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/RefreshFlags.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

namespace tesk {
namespace {

namespace vk = platform::vk;

// The curve bar's buttons in the snap settings' order.
constexpr int kButtonClose = 0;
constexpr int kButtonUpDown = 1;
constexpr int kButtonMirror = 2;
constexpr int kButtonRotate = 3;

constexpr int kGuidePoints = 4;

// x <= px < x + width and y <= py < y + height, in 64 bits.
bool InRect(const NRECT& r, int px, int py) {
  return px >= r.x && static_cast<std::int64_t>(px) < static_cast<std::int64_t>(r.x) + r.width && py >= r.y &&
         static_cast<std::int64_t>(py) < static_cast<std::int64_t>(r.y) + r.height;
}

}  // namespace

bool CMangaEvent::PressSnapGuide(platform::TWindowHandle window, std::uint8_t pressButton, std::uint32_t& flags) {
  CMangaEngine* engine = Engine();
  CMangaAlign* snap = engine ? engine->GetSnap() : nullptr;
  if (snap == nullptr) return false;
  const bool ctrlDown = platform::UiServices().IsKeyDown(vk::kControl);

  // A. Placing guide points, with no key or only Ctrl held.
  if (snap->settingGuide && (NoKeyDown() || IsCtrlOnly())) {
    if (snap->brushSnap == kBrushSnapCurve) {
      if (!ctrlDown) {
        if (pressButton == 0) {
          snap->curvePoints.push_back(cursorPos);
        } else if (pressButton == 1 && !snap->curvePoints.empty()) {
          snap->curvePoints.pop_back();
        }
      } else {
        snap->clearOnRelease = 1;
      }
    } else if (snap->brushSnap == kBrushSnapRadial && IsCtrlOnly()) {
      // The four construction points of a vanishing point.
      if (snap->vanishPointCount < 0 || snap->vanishPointCount >= kGuidePoints) snap->vanishPointCount = 0;
      if (pressButton == 0) {
        snap->vanishPoints[static_cast<std::size_t>(snap->vanishPointCount)] = cursorPos;
        ++snap->vanishPointCount;
        if (snap->vanishPointCount == kGuidePoints) {
          snap->settingGuide = 0;
          snap->radialKind = 1;
        }
      } else if (pressButton == 1 && snap->vanishPointCount > 0) {
        --snap->vanishPointCount;
      }
    } else {
      // Any other press ends the placement (a direction given from the popup menu, say).
      snap->settingGuide = 0;
    }
    view->Draw(window, 1, 0, 0);
    flags |= kRefreshSnap;
    return true;
  }

  // B. The curve editor, unless Space hands the press to the hand.
  if (snap->settingGuide || snap->brushSnap != kBrushSnapCurve || platform::UiServices().IsKeyDown(vk::kSpace)) {
    return false;
  }
  double wx = 0.0, wy = 0.0;
  CurveCanvasToWindow(cursorPos.x, cursorPos.y, &wx, &wy);
  // The curve hit tests read the snap settings' pointer; the pointer is at the press.
  snap->pointer = cursorPos;
  const int grabbed = FindCurveHandleUnderCtrl();
  if (grabbed >= 0) {
    snap->dragCurvePoint = 1;
    snap->dragPointIndex = grabbed;
  }
  double distance = 0.0;
  snap->curvePressed = FindNearestCurvePoint(distance) >= 0 ? 1 : 0;

  const int px = TruncateToInt32(wx);
  const int py = TruncateToInt32(wy);
  if (!InRect(snap->curvePanelRect, px, py)) return false;
  const auto& buttons = snap->panelButtons;
  if (InRect(buttons[kButtonClose].rect, px, py)) {
    snap->SetBrushSnap(kBrushSnapOff);
    flags |= kRefreshSnap;
  } else if (InRect(buttons[kButtonUpDown].rect, px, py)) {
    snap->FlipCurveVertical();
    flags |= kRefreshCanvas;
  } else if (InRect(buttons[kButtonMirror].rect, px, py)) {
    snap->FlipCurveHorizontal();
    flags |= kRefreshCanvas;
  } else if (InRect(buttons[kButtonRotate].rect, px, py)) {
    snap->rotateCurve = 1;
    snap->curveBase = snap->curvePoints;
  } else if (wx >= static_cast<double>(buttons[kButtonMirror].rect.x) + buttons[kButtonMirror].rect.width) {
    snap->dragCurve = 1;
  }
  return true;
}

}  // namespace tesk
