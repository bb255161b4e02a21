// The canvas press: a fixed sequence of steps each testing its own
// condition, so one press may start a stroke and pick a colour. The
// snap-guide, object and shape-tool steps are in CMangaEvent_press_*.cpp;
// motion and release in CMangaEvent_move.cpp and CMangaEvent_release.cpp.
#include "input/CMangaEvent.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/RefreshFlags.h"
#include "engine/TMangaToolState.h"
#include "input/PressSeams.h"
#include "platform/Clock.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace tesk {
namespace {

// The stamp offset between two canvas positions of any size, in 64 bits.
std::int32_t OffsetBetween(std::int32_t from, std::int32_t to) {
  const std::int64_t d = static_cast<std::int64_t>(from) - to;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, INT32_MIN, INT32_MAX));
}

}  // namespace

bool CMangaEvent::IsTransformMode() const { return view && (view->moveActive || view->transformActive); }

bool CMangaEvent::IsPointerOnCanvas() const {
  const CMangaEngine* engine = Engine();
  if (engine == nullptr) return false;
  // Both edges count: the pointer on the right or bottom border is on the canvas.
  return cursorPos.x >= 0.0 && cursorPos.x <= engine->GetWidth() && cursorPos.y >= 0.0 &&
         cursorPos.y <= engine->GetHeight();
}


void CMangaEvent::RefreshView(platform::TWindowHandle window) {
  view->Invalidate(1, 0, -1);
  view->Draw(window, 1, 0, 0);
}

std::uint32_t CMangaEvent::OnMouseDown(platform::TWindowHandle window, std::uint8_t pressButton, int x, int y) {
  // 1, 2. Only a press inside the canvas area is taken.
  pressed = 1;
  CMangaEngine* engine = Engine();
  if (engine == nullptr) return 0;
  if (x < 0 || x >= view->GetClientWidth() || y < 0 || y >= view->GetClientHeight()) return 0;

  const TMangaToolState& tool = Tool();
  const TPressCommands& commands = PressCommands();
  CMangaAlign* snap = engine->GetSnap();
  std::uint32_t flags = 0;

  // 3. The press point on the canvas, and as the shape tools snap it.
  view->WindowToCanvas(x, y, &pressPos.x, &pressPos.y);
  snapPos = pressPos;
  const CMangaSystemBase* system = engine->GetSystem();
  SnapShapePoint(snap, system ? &system->GetGridSetting() : &DefaultGridSetting(), engine->GetDpi(), pressPos.x,
                 pressPos.y, &snapPos.x, &snapPos.y);
  pressWinPos = {static_cast<double>(x), static_cast<double>(y)};
  zoomAnchorX = x;
  zoomAnchorY = y;
  view->CanvasToWindow(snapPos.x, snapPos.y, &snapWinPos.x, &snapWinPos.y);
  // The pointer stands on the press point until it moves.
  moveSnapPos = snapPos;
  moveSnapWinPos = snapWinPos;

  // 4. A script brush that asks for a base point takes it from a Ctrl press.
  CBrushInfo* brushInfo = control ? control->stroke.GetBrushInfo() : nullptr;
  const bool usesBase = brushInfo && brushInfo->kind == kBrushScript && brushInfo->useBase;
  view->basePointShown = usesBase;
  if (usesBase && IsCtrlOnly() && snap) {
    snap->basePoint = cursorPos;
    view->Draw(window, 1, 0, 0);
  }

  // 5.
  if (!IsTransformMode()) {
    UpdateGuideText();
    UpdateLayerPickText();
  }

  // 6. The press a double click delivers after closing a click-by-click shape.
  if (swallowNextPress) {
    swallowNextPress = 0;
    pressed = 0;
    stroking = 0;
    if (tool.IsPointByPointTool() && IsPlainModifierState()) return 0;
  }

  // 7.
  if (PressSnapGuide(window, pressButton, flags)) return flags;

  // 8. What the press may change. Without a current layer (or, for the
  // selection pen, a current selection) nothing can be drawn or selected;
  // the view tools still work.
  CMangaLayer* layer = CurrentLayer();
  const bool selectPen = IsSelectPenMode();
  const bool transform = IsTransformMode();
  bool layerOpen = false;
  if (layer != nullptr) {
    layerOpen = selectPen ? CurrentSelection() != nullptr : layer->prop.visible && !layer->prop.locked;
  }
  TPressGates gates;
  gates.canDraw = layerOpen && !transform;
  gates.canSelect = layer != nullptr && CurrentSelection() != nullptr && !transform;
  // The middle button is still held from a press whose release has not come.
  if (button == 2) gates.canDraw = gates.canSelect = false;

  // 9. The press record the moves and the release continue.
  stroking = 1;
  button = pressButton;
  view->buttonHeld = true;
  pressTick = platform::TickMs();
  if (snap) {
    snap->circleRadius = TruncateToInt32(std::hypot(pressPos.x - snap->centerX, pressPos.y - snap->centerY));
  }

  // 10. A hand drag starts from a full picture.
  if ((IsHandScrollActive() || IsHandRotateActive()) && !transform && handRedrawn == 0) {
    CWaitCursor wait;
    view->Draw(window, 1, 1, 1);
    handRedrawn = 1;
  }

  // 11. A free-hand stroke of the brush tools, or of the selection pen; the
  // stroke road decides whether the press becomes its first point.
  const bool freehand = tool.group == 0 || selectPen;
  if (freehand) MakeStrokePoint(window, pressButton, x, y, false);

  // 12. Ctrl and Alt drag the brush size.
  if (keyMode == kKeyModeBrushSize && freehand && !(tool.group == 0 && tool.sub0 == 1)) {
    adjustActive = 1;
    adjustMoved = 0;
    adjustLastX = x;
    UpdateGuideText();
  }

  const int px = TruncateToInt32(pressPos.x);
  const int py = TruncateToInt32(pressPos.y);

  // 13. A picks the topmost layer with content under the press.
  if (keyMode == kKeyModeLayerPick) {
    std::vector<int> found;
    engine->GetLayersAtPoint(px, py, found);
    if (!found.empty()) {
      CWaitCursor wait;
      engine->SetActiveLayer(found.front());
      flags |= kRefreshObjectList | kRefreshLayerScroll;
    }
  }

  // 14. The clone stamp's source (Alt) and, at the next plain press, the
  // offset from the target to it.
  const bool stamp = tool.group == 0 && tool.sub0 == 2;
  if (gates.canDraw && stamp) {
    if (keyMode == kKeyModeStampSource) {
      stampOrigin[0] = px;
      stampOrigin[1] = py;
      stampOriginSet = 1;
      stampOffsetPending = 1;
      flags |= kRefreshToolbar;
    } else if (NoKeyDown() && stampOffsetPending) {
      stampTarget[0] = px;
      stampTarget[1] = py;
      stampOffsetPending = 0;
      if (brushInfo) {
        brushInfo->stampOffsetX = OffsetBetween(stampOrigin[0], stampTarget[0]);
        brushInfo->stampOffsetY = OffsetBetween(stampOrigin[1], stampTarget[1]);
      }
    }
  }

  // 15. Shift alone continues with a straight line from the last stroke
  // point. Before any point the line starts at the press: the dab a plain
  // click makes, from which the next Shift+click goes on.
  if (gates.canDraw && tool.group == 0 && keyMode == kKeyModeStraightLine && !(snap && snap->settingGuide) &&
      commands.drawStraightLine) {
    CWaitCursor wait;
    flags |= commands.drawStraightLine(*this, window, lastPointSet ? lastPointPos : pressPos, pressPos);
    view->Draw(window, 1, 0, 0);
    lastPointPos = pressPos;
    lastPointSet = 1;
  }

  // 16, 17. The object tool, the transform frame and the text pick.
  PressObjectEdit(window, gates);
  PressTransformFrame(x, y);
  PressTextPick(flags);
  lastX = x;
  lastY = y;

  // 18. The eyedropper, or Alt with any tool but the stamp. The press
  // point, not only the pointer, must lie on the canvas to be read.
  const bool pickAllowed = IsPointerOnCanvas() && px >= 0 && px < engine->GetWidth() && py >= 0 &&
                           py < engine->GetHeight() && pressPos.x >= 0.0 && pressPos.y >= 0.0;
  if (pickAllowed && pressButton == 0 && !transform && control &&
      ((tool.IsToolSpoit() && NoKeyDown()) || keyMode == kKeyModeEyedropper)) {
    control->SetForeColor(engine->GetCompositePixelEx(px, py, control->spoitIgnore, control->spoitDraft));
    flags |= kRefreshForeColor;
  }

  // 19.
  PressShapeTools(window, pressButton, x, y, gates, flags);
  return flags;
}

}  // namespace tesk
