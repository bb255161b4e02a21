// Click-by-click shapes: the points the presses collected committed with the
// current tool's command; and the double click, which commits them, ends a
// curve-guide edit, clears the selection with the lasso and turns the view
// upright with the rotate hand.
#include "input/CMangaEvent.h"

#include "brush/CMangaControl.h"
#include "core/MessageBox.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/RefreshFlags.h"
#include "engine/TMangaToolState.h"
#include "input/PressSeams.h"
#include "platform/Clock.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <vector>

namespace tesk {
namespace {

constexpr std::uint32_t kClickShapeFlags = kRefreshLayerList | kRefreshObjectList | kRefreshNavi | kRefreshFillLayout;
constexpr std::size_t kMinimumCurvePoints = 3;

}  // namespace

std::uint32_t CMangaEvent::CommitClickShape(platform::TWindowHandle window) {
  if (points1.empty() || view == nullptr || Engine() == nullptr) return 0;
  const CWaitCursor wait;
  const int mode = GetSelectCombineMode();
  const TMangaToolState& tool = Tool();
  const TPressCommands& commands = PressCommands();
  const std::uint32_t color = control ? control->GetForeColor() : 0xFF000000u;
  const auto opacity = static_cast<std::uint8_t>(control ? std::clamp(control->fillAlpha, 0, 255) : 255);

  // A shape the command refuses (hidden or locked layer, busy engine) keeps
  // its points, so that the clicks are not lost; Escape drops them.
  const TPressCommands::TShapeFill* fill = nullptr;
  if (tool.IsToolFillPolygon()) fill = &commands.fillShapePolygon;
  if (tool.IsToolFillLine()) fill = &commands.fillShapeLine;
  if (tool.IsToolFillFrame()) fill = &commands.fillShapeFrame;
  if (fill != nullptr && *fill && (*fill)(*this, window, points1, color, opacity) == 0) return 0;
  if ((tool.IsToolSelectRope() || tool.IsToolSelectPolygon()) && movingSelection == 0 && commands.selectPolygon) {
    commands.selectPolygon(*this, window, points1, mode);
  }
  std::vector<CVector2<double>>().swap(points1);
  std::vector<CVector2<double>>().swap(points2);
  view->Draw(window, 1, 0, 0);
  return kClickShapeFlags;
}

std::uint32_t CMangaEvent::OnDoubleClick(platform::TWindowHandle window) {
  doubleClicked = 1;
  CMangaEngine* engine = Engine();
  if (view == nullptr || engine == nullptr) return 0;
  const TMangaToolState& tool = Tool();
  std::uint32_t flags = 0;

  // 1. The click-by-click shape.
  if (tool.IsPointByPointTool() && IsPlainModifierState()) flags |= CommitClickShape(window);

  // 2. The curve guide's edit ends: kept with three points or more.
  CMangaAlign* snap = engine->GetSnap();
  if (snap && snap->settingGuide && keys.NoKeyDown() && snap->GetBrushSnap() == kBrushSnapCurve &&
      !platform::UiServices().IsKeyDown(platform::vk::kControl)) {
    snap->settingGuide = 0;
    snap->dragCurve = 0;
    if (snap->curvePoints.size() >= kMinimumCurvePoints) {
      snap->curveBase = snap->curvePoints;
      snap->curveTime = platform::TickMs();
      snap->curveIsEllipse = 0;
      snap->savedIsEllipse = 0;
    } else {
      snap->curvePoints = snap->curveBase;
    }
    view->Draw(window, 1, 0, 0);
    flags |= kRefreshSnap;
  }

  // 3. The lasso's double click clears the selection.
  const TPressCommands& commands = PressCommands();
  if (tool.IsToolSelectRope() && IsPlainModifierState()) {
    std::vector<CVector2<double>>().swap(points1);
    std::vector<CVector2<double>>().swap(points2);
    if (commands.selectClear) commands.selectClear(*this, window);
    view->Draw(window, 1, 0, 0);
  }

  // 4. The rotate hand turns the view upright; mirroring stays.
  if (tool.IsToolHandRot() || handRotate) {
    const CWaitCursor wait;
    view->SetRotation(window, 0.0, true, true);
    view->UpdateScrollPos();
    FinishViewScroll(window);
    flags |= kRefreshNavi;
    lastDoubleClickTime = platform::TickMs();
  }
  return flags;
}

}  // namespace tesk
