// The button release over the canvas: it finishes what the press began and
// the moves continued. The free-hand stroke ends, a dragged rectangle or
// ellipse becomes a fill or a selection, the gradation, the selection-outline
// move, the move and rotate drags and the object edits reach their
// commands, the click-by-click tools keep their release points, and the view
// modes end; then the press state is cleared for the next press. The steps
// run in a fixed order and several may run on one release.
#include "input/CMangaEvent.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/EditSteps.h"
#include "engine/RefreshFlags.h"
#include "engine/TMangaToolState.h"
#include "input/PressSeams.h"
#include "platform/Clock.h"
#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

namespace vk = platform::vk;

constexpr std::uint32_t kShapeFillFlags = kRefreshLayerList | kRefreshObjectLayout | kRefreshFillLayout;
constexpr std::uint32_t kObjectPickFlags = kRefreshObjectLayout | kRefreshFillLayout;
constexpr std::uint32_t kDivisionFlags = kRefreshLayerList | kRefreshNaviLayout | kRefreshObjectLayout |
                                         kRefreshFillLayout;
constexpr std::uint32_t kGradationFlags =
    kRefreshLayerList | kRefreshNavi | kRefreshObjectLayout | kRefreshDocumentLayout | kRefreshFillLayout;
constexpr std::uint32_t kBrushSizeFlags = kRefreshBrushSize | kRefreshBrushWindow;
constexpr std::uint32_t kObjectEditFlags = kRefreshLayerList | kRefreshObjectList | kRefreshNavi;

bool KeyDownNow(std::uint16_t key) { return platform::UiServices().IsKeyDown(key); }

}  // namespace

void CMangaEvent::GetDragRectangle(TShapeDrag& drag) const {
  const TMangaToolState& tool = Tool();
  const double zoom = view->GetInfo().zoom;
  drag.x = snapPos.x;
  drag.y = snapPos.y;
  drag.width = moveSnapPos.x - drag.x;
  drag.height = moveSnapPos.y - drag.y;
  drag.viewWidth = std::fabs(snapWinPos.x - moveSnapWinPos.x) / zoom;
  drag.viewHeight = std::fabs(snapWinPos.y - moveSnapWinPos.y) / zoom;
  double dx = moveSnapWinPos.x - snapWinPos.x;
  double dy = moveSnapWinPos.y - snapWinPos.y;
  const bool square =
      control && ((tool.group == 1 && control->fillAspect) || (tool.group == 4 && control->selectAspect));
  const bool centre =
      control && ((tool.group == 1 && control->fillCenter) || (tool.group == 4 && control->selectCenter));
  if (square) {
    MatchLargerMagnitude(drag.width, drag.height);
    MatchLargerMagnitude(dx, dy);
    drag.viewWidth = std::fabs(dx) / zoom;
    drag.viewHeight = std::fabs(dy) / zoom;
  }
  // On a turned view the shape is the window-aligned rectangle about the
  // canvas point under the middle of the drag; the command turns it.
  if (view->GetInfo().angle != 0.0) {
    CVector2<double> c;
    view->WindowToCanvas(snapWinPos.x + dx * 0.5, snapWinPos.y + dy * 0.5, &c.x, &c.y);
    drag.x = c.x - drag.viewWidth * 0.5;
    drag.y = c.y - drag.viewHeight * 0.5;
    drag.width = drag.viewWidth;
    drag.height = drag.viewHeight;
  }
  if (centre) {
    drag.viewWidth *= 2.0;
    drag.viewHeight *= 2.0;
    drag.x = snapPos.x - drag.viewWidth * 0.5;
    drag.y = snapPos.y - drag.viewHeight * 0.5;
    drag.width = drag.viewWidth;
    drag.height = drag.viewHeight;
  }
}

std::uint32_t CMangaEvent::OnMouseUp(platform::TWindowHandle window, std::uint8_t releaseButton, int x, int y) {
  // 1.
  pressed = 0;
  wideSegment = 0;
  CMangaEngine* engine = Engine();
  if (engine == nullptr) {
    stroking = 0;
    button = 0;
    return 0;
  }
  std::uint32_t flags = 0;
  const TMangaToolState& tool = Tool();
  const TPressCommands& commands = PressCommands();

  // The shapes end where the button came up, also when the motion to that
  // point was not reported (merged or lost under load).
  CMangaAlign* snap = engine->GetSnap();
  if (x != lastX || y != lastY) {
    const CMangaSystemBase* system = engine->GetSystem();
    view->WindowToCanvas(x, y, &cursorPos.x, &cursorPos.y);
    moveSnapPos = cursorPos;
    SnapShapePoint(snap, system ? &system->GetGridSetting() : &DefaultGridSetting(), engine->GetDpi(), cursorPos.x,
                   cursorPos.y, &moveSnapPos.x, &moveSnapPos.y);
    view->CanvasToWindow(moveSnapPos.x, moveSnapPos.y, &moveSnapWinPos.x, &moveSnapWinPos.y);
    lastX = x;
    lastY = y;
  }

  // 2. Every release ends a drag of the curve guide.
  bool curvePointDragged = false;
  if (snap) {
    curvePointDragged = snap->dragCurvePoint != 0;
    if (snap->dragCurve) {
      snap->dragCurve = 0;
      snap->curveBase = snap->curvePoints;
      view->Draw(window, 1, 0, 0);
    }
    if (snap->rotateCurve) {
      snap->rotateCurve = 0;
      snap->curveBase = snap->curvePoints;
      snap->rotateAngle = 0.0;
      view->Draw(window, 1, 0, 0);
    }
    snap->dragCurvePoint = 0;
    snap->curvePressed = 0;
    snap->dragPointIndex = -1;
    if (snap->settingGuide && KeyDownNow(vk::kControl) && snap->GetBrushSnap() == kBrushSnapCurve) {
      // A drag too small for an ellipse keeps the guide there was.
      std::vector<CVector2<double>> before = snap->curvePoints;
      if (MakeEllipseCurveGuide(true)) {
        snap->settingGuide = 0;
        snap->dragCurve = 0;
        snap->curveBase = snap->curvePoints;
        snap->curveTime = platform::TickMs();
        snap->curveIsEllipse = 1;
        snap->savedIsEllipse = 1;
      } else {
        snap->curvePoints = std::move(before);
      }
      view->Draw(window, 1, 0, 0);
      flags |= kRefreshSnap;
    }
  }

  // 3. Nothing was pressed here: only the press state goes.
  if (stroking == 0) {
    ResetState(false);
    view->buttonHeld = false;
    return flags;
  }

  // 4.
  CMangaLayer* layer = CurrentLayer();
  const bool selectPen = IsSelectPenMode();
  const bool editable = selectPen || (layer != nullptr && layer->prop.visible && !layer->prop.locked);
  const bool allowed = !view->transformActive && button != 2;
  const int mode = GetSelectCombineMode();
  const std::uint32_t color = control ? (releaseButton == 1 ? control->GetBackColor() : control->GetForeColor())
                                      : 0xFF000000u;
  const auto opacity = static_cast<std::uint8_t>(control ? std::clamp(control->fillAlpha, 0, 255) : 255);
  const bool dragAllowed = (tool.group != 4 || releaseButton == 0) && !curvePointDragged;
  const bool unturned = !view->GetInfo().IsRotatedOrFlipped();
  const bool plain = IsPlainModifierState();
  const bool shapeUsable = plain && CanDrawShapeInView();
  // The pointer did not move since the press, or no outline move runs.
  const bool click = movingSelection == 0 ||
                     (TruncateToInt32(x - pressWinPos.x) == 0 && TruncateToInt32(y - pressWinPos.y) == 0);

  // 5. A mouse stroke ends here; a pen stroke ends with its last packet. A
  // stroke that can no longer be committed gives its pixels back.
  if (strokeStarted && (!IsPenActive() || UseMousePoints())) {
    TStrokePoint end;
    view->WindowToCanvas(x, y, &end.x, &end.y);
    end.pressure = 1.0;
    end.altitude = releaseButton == 1 ? -1.0 : 0.0;
    end.time = platform::TickMs();
    flags |= EndStroke(window, end);
  }

  // 6. The rectangle tools.
  const bool rectTool = tool.IsToolFillRect() || tool.IsToolFillRectFrame() || tool.IsToolSelectRect();
  if ((rectTool || (tool.group == 3 && unturned)) && dragAllowed && shapeUsable) {
    const CWaitCursor wait;
    if (rectTool) {
      TShapeDrag drag;
      GetDragRectangle(drag);
      const bool fill = tool.IsToolFillRect() || tool.IsToolFillRectFrame();
      if (allowed && editable && fill &&
          (drag.width * drag.height != 0.0 || drag.viewWidth * drag.viewHeight != 0.0)) {
        const TPressCommands::TDragFill& command =
            tool.IsToolFillRect() ? commands.fillShapeRect : commands.fillShapeRectFrame;
        if (command) command(*this, window, drag, color, opacity);
        view->Draw(window, 1, 0, 0);
        flags |= kShapeFillFlags;
      }
      if (allowed && tool.IsToolSelectRect() && click) {
        if (commands.selectRect) commands.selectRect(*this, window, drag, mode);
        view->Draw(window, 1, 0, 0);
      } else {
        view->BlitBackBuffer(window);
      }
    }
    if (tool.group == 3 && !tool.IsToolObjectDiv() && allowed && !anchor.IsDragging() && !anchor.objectChanged) {
      const int px = TruncateToInt32(pressPos.x);
      const int py = TruncateToInt32(pressPos.y);
      const int dx = TruncateToInt32(cursorPos.x - px);
      const int dy = TruncateToInt32(cursorPos.y - py);
      const double zoom = view->GetInfo().zoom;
      CVector2<double> w;
      view->CanvasToWindow(px, py, &w.x, &w.y);
      if (commands.selectObjectsInRect) {
        commands.selectObjectsInRect(*this, window, TruncateToInt32(w.x), TruncateToInt32(w.y),
                                     TruncateToInt32(dx * zoom), TruncateToInt32(dy * zoom), mode);
      }
      view->Draw(window, 1, 0, 0);
      flags |= kObjectPickFlags;
    }
  }

  // 7. The panel-division line.
  if (dragAllowed && tool.IsToolObjectDiv()) {
    const CWaitCursor wait;
    const bool withCtrl = KeyDownNow(vk::kControl);
    const int px = TruncateToInt32(pressPos.x);
    const int py = TruncateToInt32(pressPos.y);
    int qx = TruncateToInt32(cursorPos.x);
    int qy = TruncateToInt32(cursorPos.y);
    ConstrainToAxis(px, py, qx, qy);
    if (commands.divideFramesByLine) commands.divideFramesByLine(*this, window, px, py, qx, qy, withCtrl);
    view->Invalidate(1, 0, -1);
    view->Draw(window, 1, 0, 0);
    flags |= kDivisionFlags;
  }

  // 8. The ellipse tools.
  if ((tool.IsToolFillEllipse() || tool.IsToolSelectEllipse()) && dragAllowed && shapeUsable) {
    const CWaitCursor wait;
    TShapeDrag drag;
    GetDragRectangle(drag);
    if (editable && allowed && tool.IsToolFillEllipse() &&
        (drag.width * drag.height != 0.0 || drag.viewWidth * drag.viewHeight != 0.0)) {
      if (commands.fillShapeEllipse) commands.fillShapeEllipse(*this, window, drag, color, opacity);
      view->Draw(window, 1, 0, 0);
      flags |= kShapeFillFlags;
    }
    if (allowed && tool.IsToolSelectEllipse() && click) {
      if (commands.selectEllipse) commands.selectEllipse(*this, window, drag, mode);
      view->Draw(window, 1, 0, 0);
    } else {
      view->BlitBackBuffer(window);
    }
  }

  // 9. The straight-brush mode.
  if (IsStraightBrushMode(tool) && allowed && editable) {
    if (commands.drawStraightLine) commands.drawStraightLine(*this, window, pressPos, cursorPos);
    view->Draw(window, 1, 0, 0);
  }

  // 10. The lasso's collected points.
  if (allowed && tool.IsToolSelectRope()) flags |= CommitClickShape(window);

  // 11. The selection outline dragged by whole pixels; a drag back to its
  // start records nothing.
  if (allowed && tool.group == 4 && movingSelection) {
    const int dx = static_cast<int>(std::floor(GetDragDeltaX() + 0.5));
    const int dy = static_cast<int>(std::floor(GetDragDeltaY() + 0.5));
    if ((dx != 0 || dy != 0) && commands.selectMove) commands.selectMove(*this, window, dx, dy);
    movingSelection = 0;
  }

  // 12. The click-by-click tools keep the rounded release points.
  if (tool.IsPointByPointTool() && allowed && editable && plain && releaseButton == 0) {
    points2.push_back({std::trunc(moveSnapPos.x + 0.5), std::trunc(moveSnapPos.y + 0.5)});
  }

  // 13. The ruler's measuring line goes.
  if (tool.IsToolRuler()) view->Draw(window, 1, 0, 0);

  // 14. The gradation along the dragged line.
  if (editable && allowed && tool.IsToolGrad() && plain) {
    const int px = TruncateToInt32(snapPos.x);
    const int py = TruncateToInt32(snapPos.y);
    int qx = TruncateToInt32(moveSnapPos.x);
    int qy = TruncateToInt32(moveSnapPos.y);
    ConstrainToAxis(px, py, qx, qy);
    if (commands.fillGradation) commands.fillGradation(*this, window, px, py, qx, qy, GetProgressCallback());
    flags |= kGradationFlags;
  }

  // 17. The brush-size drag; a click without motion takes the brush's
  // stored size back.
  if (adjustActive) {
    adjustActive = 0;
    CBrushInfo* brushInfo = control ? control->stroke.GetBrushInfo() : nullptr;
    if (adjustMoved == 0 && brushInfo) brushInfo->SetSize(brushInfo->defaultSize);
    flags |= kBrushSizeFlags;
    view->Draw(window, 1, 0, 0);
  }

  // 18. The move and rotate drags made real.
  if (allowed && editable && (tool.IsToolMove() || tool.IsToolRotate())) {
    const CWaitCursor wait;
    if (moveLayerDrag && commands.commitMove) {
      flags |= commands.commitMove(*this, window, 1);
    } else if (moveLayerDrag) {
      // Without the command the layers stay where they are, and are shown so.
      for (int i = 0; i < engine->GetLayerCount(); ++i) {
        CMangaLayer* l = engine->GetLayer(i);
        if (l != nullptr && (l->GetMoveDX() != 0.0 || l->GetMoveDY() != 0.0)) l->SetMoveOffset(0.0, 0.0);
      }
      view->Invalidate(1, 0, -1);
      view->Draw(window, 1, 0, 0);
    }
    if (moveSelectedDrag && commands.commitSelectionMove) flags |= commands.commitSelectionMove(*this, window);
    if (rotateLayerDrag && commands.commitVectorRotate) {
      flags |= commands.commitVectorRotate(*this, window, pivot.x, pivot.y);
    }
    moveLayerDrag = 0;
    moveSelectedDrag = 0;
    rotateLayerDrag = 0;
  }

  // 19. A handle, point or width drag of the current object ends.
  if (anchor.vertexDrag || anchor.reshapeDrag || anchor.widthDrag) {
    CMangaVectorBase* object = layer && layer->kind == kLayerKindVector
                                   ? layer->GetObjectAt(layer->objects.objects.GetCurrentIndex())
                                   : nullptr;
    if (object != nullptr) {
      FinishLayerEdit(*this, *layer, object);
      view->objectDragActive = false;
      view->dragPointIndex = -1;
      view->Invalidate(1, 0, -1);
      view->Draw(window, 1, 0, 0);
      flags |= kObjectEditFlags;
    }
  }

  // 20. The objects dragged by their body.
  if (anchor.bodyDrag && commands.commitMove) {
    const CWaitCursor wait;
    flags |= commands.commitMove(*this, window, 1);
  }

  // 15, 16, 22. The view modes: the hand drags' full redraw, the zoom clicks.
  flags |= ReleaseView(window, x, y);

  // 23. The press is over.
  anchor.Reset();
  transformHit.Reset();
  if (CKeySequence::IsKeyboardIdle()) ResetKeyState(window);
  stroking = 0;
  button = 0;
  view->buttonHeld = false;
  view->objectDragActive = false;
  view->dragPointIndex = -1;
  keyDuringStroke = 0;
  zoomDragStepped = 0;
  return flags;
}

}  // namespace tesk
