// The button release over the canvas: it finishes what the press began and
// the moves continued. The free-hand stroke ends, a dragged rectangle or
// ellipse becomes a fill or a selection (CMangaEvent_release_shape.cpp), the
// gradation, the selection-outline move, the move and rotate drags and the
// object edits reach their commands, the click-by-click tools keep their
// release points, and the view modes end; then the press state is cleared
// for the next press. The steps run in a fixed order and several may run on
// one release.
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

constexpr std::uint32_t kGradationFlags =
    kRefreshLayerList | kRefreshNavi | kRefreshObjectLayout | kRefreshDocumentLayout | kRefreshFillLayout;
constexpr std::uint32_t kBrushSizeFlags = kRefreshBrushSize | kRefreshBrushWindow;
constexpr std::uint32_t kObjectEditFlags = kRefreshLayerList | kRefreshObjectList | kRefreshNavi;

bool KeyDownNow(std::uint16_t key) { return platform::UiServices().IsKeyDown(key); }

}  // namespace

std::uint32_t CMangaEvent::EndCurveGuideDrag(platform::TWindowHandle window, CMangaAlign& snap) {
  std::uint32_t flags = 0;
  if (snap.dragCurve) {
    snap.dragCurve = 0;
    snap.curveBase = snap.curvePoints;
    view->Draw(window, 1, 0, 0);
  }
  if (snap.rotateCurve) {
    snap.rotateCurve = 0;
    snap.curveBase = snap.curvePoints;
    snap.rotateAngle = 0.0;
    view->Draw(window, 1, 0, 0);
  }
  snap.dragCurvePoint = 0;
  snap.curvePressed = 0;
  snap.dragPointIndex = -1;
  if (snap.settingGuide && KeyDownNow(vk::kControl) && snap.GetBrushSnap() == kBrushSnapCurve) {
    // A drag too small for an ellipse keeps the guide there was.
    std::vector<CVector2<double>> before = snap.curvePoints;
    if (MakeEllipseCurveGuide(true)) {
      snap.settingGuide = 0;
      snap.dragCurve = 0;
      snap.curveBase = snap.curvePoints;
      snap.curveTime = platform::TickMs();
      snap.curveIsEllipse = 1;
      snap.savedIsEllipse = 1;
    } else {
      snap.curvePoints = std::move(before);
    }
    view->Draw(window, 1, 0, 0);
    flags |= kRefreshSnap;
  }
  return flags;
}

CMangaEvent::TReleaseGates CMangaEvent::ReleaseGates(std::uint8_t releaseButton, int x, int y,
                                                     bool curvePointDragged) const {
  const TMangaToolState& tool = Tool();
  TReleaseGates gates;
  gates.layer = CurrentLayer();
  gates.releaseButton = releaseButton;
  const bool selectPen = IsSelectPenMode();
  gates.editable =
      selectPen || (gates.layer != nullptr && gates.layer->prop.visible && !gates.layer->prop.locked);
  gates.allowed = !view->transformActive && button != 2;
  gates.mode = GetSelectCombineMode();
  gates.color = control ? (releaseButton == 1 ? control->GetBackColor() : control->GetForeColor()) : 0xFF000000u;
  gates.opacity = static_cast<std::uint8_t>(control ? std::clamp(control->fillAlpha, 0, 255) : 255);
  gates.dragAllowed = (tool.group != 4 || releaseButton == 0) && !curvePointDragged;
  gates.unturned = !view->GetInfo().IsRotatedOrFlipped();
  gates.plain = IsPlainModifierState();
  gates.shapeUsable = gates.plain && CanDrawShapeInView();
  // The pointer did not move since the press, or no outline move runs.
  gates.click = movingSelection == 0 ||
                (TruncateToInt32(x - pressWinPos.x) == 0 && TruncateToInt32(y - pressWinPos.y) == 0);
  return gates;
}

std::uint32_t CMangaEvent::ReleaseLineAndPointTools(platform::TWindowHandle window, const TReleaseGates& gates) {
  const TMangaToolState& tool = Tool();
  const TPressCommands& commands = PressCommands();
  std::uint32_t flags = 0;

  // 9. The straight-brush mode.
  if (IsStraightBrushMode(tool) && gates.allowed && gates.editable) {
    if (commands.drawStraightLine) commands.drawStraightLine(*this, window, pressPos, cursorPos);
    view->Draw(window, 1, 0, 0);
  }

  // 10. The lasso's collected points.
  if (gates.allowed && tool.IsToolSelectRope()) flags |= CommitClickShape(window);

  // 11. The selection outline dragged by whole pixels; a drag back to its
  // start records nothing.
  if (gates.allowed && tool.group == 4 && movingSelection) {
    const int dx = static_cast<int>(std::floor(GetDragDeltaX() + 0.5));
    const int dy = static_cast<int>(std::floor(GetDragDeltaY() + 0.5));
    if ((dx != 0 || dy != 0) && commands.selectMove) commands.selectMove(*this, window, dx, dy);
    movingSelection = 0;
  }

  // 12. The click-by-click tools keep the rounded release points.
  if (tool.IsPointByPointTool() && gates.allowed && gates.editable && gates.plain && gates.releaseButton == 0) {
    points2.push_back({std::trunc(moveSnapPos.x + 0.5), std::trunc(moveSnapPos.y + 0.5)});
  }

  // 13. The ruler's measuring line goes.
  if (tool.IsToolRuler()) view->Draw(window, 1, 0, 0);

  // 14. The gradation along the dragged line.
  if (gates.editable && gates.allowed && tool.IsToolGrad() && gates.plain) {
    const int px = TruncateToInt32(snapPos.x);
    const int py = TruncateToInt32(snapPos.y);
    int qx = TruncateToInt32(moveSnapPos.x);
    int qy = TruncateToInt32(moveSnapPos.y);
    ConstrainToAxis(px, py, qx, qy);
    if (commands.fillGradation) commands.fillGradation(*this, window, px, py, qx, qy, GetProgressCallback());
    flags |= kGradationFlags;
  }
  return flags;
}

std::uint32_t CMangaEvent::ReleaseBrushSizeDrag(platform::TWindowHandle window) {
  if (!adjustActive) return 0;
  adjustActive = 0;
  CBrushInfo* brushInfo = control ? control->stroke.GetBrushInfo() : nullptr;
  if (adjustMoved == 0 && brushInfo) brushInfo->SetSize(brushInfo->defaultSize);
  view->Draw(window, 1, 0, 0);
  return kBrushSizeFlags;
}

std::uint32_t CMangaEvent::ReleaseMoveAndRotate(platform::TWindowHandle window, CMangaEngine& engine,
                                                const TReleaseGates& gates) {
  const TMangaToolState& tool = Tool();
  const TPressCommands& commands = PressCommands();
  if (!(gates.allowed && gates.editable && (tool.IsToolMove() || tool.IsToolRotate()))) return 0;
  std::uint32_t flags = 0;
  const CWaitCursor wait;
  if (moveLayerDrag && commands.commitMove) {
    flags |= commands.commitMove(*this, window, 1);
  } else if (moveLayerDrag) {
    // Without the command the layers stay where they are, and are shown so.
    for (int i = 0; i < engine.GetLayerCount(); ++i) {
      CMangaLayer* l = engine.GetLayer(i);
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
  return flags;
}

std::uint32_t CMangaEvent::ReleaseObjectEdit(platform::TWindowHandle window, CMangaLayer* layer) {
  std::uint32_t flags = 0;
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
  const TPressCommands& commands = PressCommands();
  if (anchor.bodyDrag && commands.commitMove) {
    const CWaitCursor wait;
    flags |= commands.commitMove(*this, window, 1);
  }
  return flags;
}

void CMangaEvent::EndPress(platform::TWindowHandle window) {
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

  // The shapes end where the button came up, also when the motion to that
  // point was not reported (merged or lost under load).
  if (x != lastX || y != lastY) SnapPointerTo(*engine, x, y);

  // 2. Every release ends a drag of the curve guide.
  CMangaAlign* snap = engine->GetSnap();
  bool curvePointDragged = false;
  if (snap) {
    curvePointDragged = snap->dragCurvePoint != 0;
    flags |= EndCurveGuideDrag(window, *snap);
  }

  // 3. Nothing was pressed here: only the press state goes.
  if (stroking == 0) {
    ResetState(false);
    view->buttonHeld = false;
    return flags;
  }

  // 4.
  const TReleaseGates gates = ReleaseGates(releaseButton, x, y, curvePointDragged);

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

  // 6 .. 8. The rectangle tools, the panel-division line, the ellipse tools.
  flags |= ReleaseRectangleTools(window, gates);
  flags |= ReleaseDivisionLine(window, gates);
  flags |= ReleaseEllipseTools(window, gates);

  // 9 .. 14.
  flags |= ReleaseLineAndPointTools(window, gates);

  // 17. The brush-size drag; a click without motion takes the brush's
  // stored size back.
  flags |= ReleaseBrushSizeDrag(window);

  // 18. The move and rotate drags made real.
  flags |= ReleaseMoveAndRotate(window, *engine, gates);

  // 19, 20.
  flags |= ReleaseObjectEdit(window, gates.layer);

  // 15, 16, 22. The view modes: the hand drags' full redraw, the zoom clicks.
  flags |= ReleaseView(window, x, y);

  // 23. The press is over.
  EndPress(window);
  return flags;
}

}  // namespace tesk
