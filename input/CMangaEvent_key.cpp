// The canvas keys: the key history and the key mode it chooses, the canvas
// shortcuts that act at once (zoom, view rotation, undo, redo, Escape), the
// view-rotation step, and the previews and view states a held key starts
// and its release ends.
#include "input/CMangaEvent.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/RefreshFlags.h"
#include "engine/TMangaToolState.h"
#include "engine/UndoExecute.h"
#include "input/CInputSettingsBase.h"
#include "input/PressSeams.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

namespace vk = platform::vk;

// Shortcut actions the canvas runs on a key press.
constexpr int kActionRotRight90 = 35;
constexpr int kActionRotLeft90 = 36;
constexpr int kActionRotRight15 = 37;
constexpr int kActionRotLeft15 = 38;
constexpr int kActionRotReset = 39;
constexpr int kActionRotMirror = 40;
constexpr int kActionZoomIn = 41;
constexpr int kActionZoomOut = 42;
constexpr int kActionUndo = 51;
constexpr int kActionRedo = 52;

constexpr std::uint32_t kZoomFlags = kRefreshScrollBars | kRefreshNavi | kRefreshBrushSize;
constexpr std::uint32_t kNonConvertTapMs = 200;
constexpr int kDefaultRotationStep = 30;

bool KeyDownNow(std::uint16_t key) { return platform::UiServices().IsKeyDown(key); }

bool ShortcutDown(int action) {
  const TPressCommands& commands = PressCommands();
  return commands.isShortcutDown && commands.isShortcutDown(action);
}

bool UsesBasePoint(const CMangaControl* control) {
  const CBrushInfo* info = control ? control->stroke.GetBrushInfo() : nullptr;
  return info && info->kind == kBrushScript && info->useBase;
}

// The tools whose press line follows Shift at once.
bool DrawsPressLine(const TMangaToolState& tool) {
  return tool.IsToolGrad() || tool.IsToolRuler() || tool.IsToolObjectDiv();
}

}  // namespace

std::uint8_t CMangaEvent::KeyModeForHeldKeys() const {
  // Later rows override earlier ones.
  std::uint8_t mode = kKeyModeNone;
  if (keyState->IsOnlySpaceDown()) mode = kKeyModeHandScroll;
  if (keyState->IsHandRotateKeyDown()) mode = kKeyModeHandRotate;
  if (keyState->IsOnlyCtrlAltDown()) mode = kKeyModeBrushSize;
  if (keyState->IsOnlyADown()) mode = kKeyModeLayerPick;
  if (keyState->IsOnlySpaceCtrlDown()) mode = kKeyModeZoomIn;
  if (keyState->IsOnlySpaceCtrlAltDown()) mode = kKeyModeZoomOut;
  if (keyState->IsOnlyAltDown()) {
    const TMangaToolState& tool = Tool();
    mode = tool.group == 0 && tool.sub0 == 2 ? kKeyModeStampSource : kKeyModeEyedropper;
  }
  if (keyState->IsOnlyShiftDown()) mode = kKeyModeStraightLine;
  return mode;
}

void CMangaEvent::UpdateKeyMode(platform::TWindowHandle window) {
  const std::uint8_t mode = KeyModeForHeldKeys();
  if (mode == keyMode) return;
  const bool drawn = view != nullptr && Engine() != nullptr;
  if (keyMode == kKeyModeHandScroll || keyMode == kKeyModeHandRotate) {
    // A drag cut short by the key shows its detail again.
    if (stroking && drawn) {
      const CWaitCursor wait;
      view->Invalidate(1, 0, -1);
      view->Draw(window, 1, 0, 0);
    }
    if (keyMode == kKeyModeHandScroll) handScroll = 0;
    if (keyMode == kKeyModeHandRotate) handRotate = 0;
  }
  if (mode == kKeyModeHandScroll || mode == kKeyModeHandRotate) {
    if (mode == kKeyModeHandScroll) handScroll = 1;
    if (mode == kKeyModeHandRotate) handRotate = 1;
    handAnchorX = lastX;
    handAnchorY = lastY;
  }
  keyMode = mode;
}

void CMangaEvent::ResetKeyState(platform::TWindowHandle window) {
  keys.Clear();
  UpdateKeyMode(window);
}

std::uint32_t CMangaEvent::RotateViewStep(platform::TWindowHandle window, std::uint8_t direction, int step) {
  if (view == nullptr || Engine() == nullptr) return 0;
  const CWaitCursor wait;
  // A step outside 1 .. 180 (a hand-edited setting) would divide by zero or
  // jump past whole turns.
  if (step < 1 || step > 180) step = kDefaultRotationStep;
  // Whole degrees in 0 .. 359: the view's angle may have been added to
  // without being brought back into one turn.
  int d = static_cast<int>(RoundHalfAway(RadToDeg(view->GetInfo().angle)));
  d = ((d % 360) + 360) % 360;
  const int r = d % step;
  int u = step - r;
  if (view->GetInfo().IsMirrored()) direction = direction == 0 ? 1 : 0;
  if (direction == 0) {
    d += u;
  } else {
    if (u != step) u = step - u;
    d -= u;
  }
  view->SetRotation(window, DegToRad(static_cast<double>(d)), true, true);
  view->UpdateScrollPos();
  return kRefreshNavi;
}

std::uint32_t CMangaEvent::OnKeyDown(platform::TWindowHandle window, std::uint16_t key) {
  // 1. An auto-repeat of a held key changes nothing.
  if (!keys.KeyDown(key)) return 0;
  // 2.
  UpdateKeyMode(window);
  CMangaEngine* engine = Engine();
  if (view == nullptr || engine == nullptr) return 0;
  const TMangaToolState& tool = Tool();
  std::uint32_t flags = 0;

  // 3. Ctrl alone shows a scripted brush's base point.
  if (UsesBasePoint(control)) {
    if (keys.IsOnlyKeyDown(vk::kControl)) {
      view->basePointShown = true;
      DrawBaseCrosshair(window);
      basePointPreview = 1;
    } else if (basePointPreview) {
      view->basePointShown = true;
      view->Draw(window, 1, 0, 0);
      basePointPreview = 0;
    }
  }

  // 4. The texts follow a held modifier at once.
  UpdateGuideText();
  UpdateLayerPickText();

  // 5. Zoom about the window centre.
  const auto zoom = [&](bool in) {
    const CWaitCursor wait;
    if (in) {
      view->ZoomIn(window);
    } else {
      view->ZoomOut(window);
    }
    flags = kZoomFlags;
  };
  if (ShortcutDown(kActionZoomIn)) zoom(true);
  if (ShortcutDown(kActionZoomOut)) zoom(false);
  if (CMangaKeyState::IsCtrlPlusDown()) zoom(true);
  if (CMangaKeyState::IsCtrlMinusDown()) zoom(false);

  // 6. Escape drops the clicked points and a curve-guide edit.
  CMangaAlign* snap = engine->GetSnap();
  if (KeyDownNow(vk::kEscape)) {
    std::vector<CVector2<double>>().swap(points1);
    std::vector<CVector2<double>>().swap(points2);
    if (snap && snap->settingGuide) {
      snap->curvePoints = snap->curveBase;
      snap->curveIsEllipse = snap->savedIsEllipse;
      snap->settingGuide = 0;
      flags |= kRefreshSnap;
    }
    view->Draw(window, 1, 0, 0);
  }

  // 7. View rotation, undo and redo.
  const CInputSettingsBase* settings = InputSettings();
  const int step = std::clamp(settings ? settings->GetRotationStep() : kDefaultRotationStep, 1, 180);
  const int smallStep = std::max(1, step / 3);
  const auto rotate = [&](std::uint8_t direction, int by) {
    flags |= RotateViewStep(window, direction, by);
  };
  if (ShortcutDown(kActionRotRight90)) rotate(1, step);
  if (ShortcutDown(kActionRotLeft90)) rotate(0, step);
  if (ShortcutDown(kActionRotRight15)) rotate(1, smallStep);
  if (ShortcutDown(kActionRotLeft15)) rotate(0, smallStep);
  if (ShortcutDown(kActionRotReset)) {
    const CWaitCursor wait;
    spacePreview = 0;
    view->ResetRotation(window);
    view->UpdateScrollPos();
    flags |= kRefreshNavi;
  }
  if (ShortcutDown(kActionRotMirror)) {
    const CWaitCursor wait;
    spacePreview = 0;
    view->ForceFullRedraw();
    view->FlipHorizontal(window);
    view->UpdateScrollPos();
    flags |= kRefreshNavi;
  }
  // A stroke or a click-by-click shape in progress holds pixels and points
  // the history does not know about: no step then, as the Edit menu offers none.
  const bool historyFree = stroking == 0 && strokeStarted == 0 && points1.empty() && !IsTransformMode();
  if (undo != nullptr && historyFree) {
    if (ShortcutDown(kActionUndo)) {
      const CWaitCursor wait;
      flags |= static_cast<std::uint32_t>(ExecuteUndoRedo(kUndoMode, window, *engine, *view, *undo));
    }
    if (ShortcutDown(kActionRedo)) {
      const CWaitCursor wait;
      flags |= static_cast<std::uint32_t>(ExecuteUndoRedo(kRedoMode, window, *engine, *view, *undo));
    }
  }

  // 8. The quick form of the view for the coming hand scroll.
  if (KeyDownNow(vk::kSpace) && spacePreview == 0) {
    const CWaitCursor wait;
    view->Draw(window, 1, 1, 1);
    spacePreview = 1;
  }

  // 9. The stroke's release redraws the whole view.
  if (strokeStarted) keyDuringStroke = 1;

  // 10, 11. The line previews follow Shift.
  const CMangaLayer* layer = CurrentLayer();
  if (tool.group == 0 && keyMode == kKeyModeStraightLine && layer && layer->kind != kLayerKindVector) {
    DrawLastStrokeLine(window);
  }
  if (DrawsPressLine(tool) && stroking) DrawPressLine(window);

  // 12, 13. Guides and previews drawn with the modifier keys.
  if (snap && snap->GetBrushSnap() == kBrushSnapRadial && snap->settingGuide) view->Draw(window, 1, 0, 0);
  if ((stroking && tool.IsToolMove()) || view->transformActive || anchor.bodyDrag) view->Draw(window, 1, 0, 0);
  return flags;
}

std::uint32_t CMangaEvent::OnKeyUp(platform::TWindowHandle window, std::uint16_t key) {
  CMangaEngine* engine = Engine();
  // 1. Any release ends the base-point preview.
  if (view != nullptr) {
    const bool uses = UsesBasePoint(control);
    view->basePointShown = uses;
    if (uses && basePointPreview && engine) view->Draw(window, 1, 0, 0);
  }
  basePointPreview = 0;

  // 2. A release the history never saw go down changes nothing more.
  if (!keys.KeyUp(key)) return 0;
  // 3.
  keyWarnText.clear();
  std::uint32_t flags = 0;
  if (view == nullptr || engine == nullptr) {
    UpdateKeyMode(window);
    if (CKeySequence::IsKeyboardIdle()) ResetKeyState(window);
    return 0;
  }
  const TMangaToolState& tool = Tool();
  CMangaAlign* snap = engine->GetSnap();

  // 4. The edge pen's work images were kept for the next stroke while Ctrl
  // was held; they go now.
  if (edgeContinue && strokeStarted == 0 && !KeyDownNow(vk::kControl)) {
    engine->canvasMaskA.Clear();
    engine->canvasMaskB.Clear();
    edgeContinue = 0;
  }

  // 5. A short tap of the no-conversion key turns the view upright.
  std::uint32_t tapMs = 0;
  if (keys.WasTapped(vk::kNonConvert, tapMs) && tapMs < kNonConvertTapMs) {
    view->SetRotation(window, 0.0, true, true);
    view->UpdateScrollPos();
    flags |= kRefreshNavi;
  }

  // 6, 7. The quick view of Space and the hand rotate shown in full.
  if (spacePreview && !KeyDownNow(vk::kSpace)) FinishViewScroll(window);
  if (keyMode == kKeyModeHandRotate) FinishViewScroll(window);

  // 8, 9. Guides drawn while keys were held.
  if (snap && snap->GetBrushSnap() == kBrushSnapRadial && snap->settingGuide) view->Draw(window, 1, 0, 0);
  if (snap && snap->GetBrushSnap() == kBrushSnapCurve && snap->curvePressed) {
    snap->curvePoints.clear();
    snap->curvePressed = 0;
    view->Draw(window, 1, 0, 0);
  }

  // 10.
  if ((stroking && tool.IsToolMove()) || view->transformActive || anchor.bodyDrag) view->Draw(window, 1, 0, 0);

  // 11.
  UpdateKeyMode(window);
  UpdateGuideText();
  UpdateLayerPickText();

  // 12. Releases sent to another window leave keys held in the history.
  if (CKeySequence::IsKeyboardIdle()) ResetKeyState(window);

  // 13, 14.
  view->BlitBackBuffer(window);
  if (DrawsPressLine(tool) && stroking) DrawPressLine(window);
  return flags;
}

}  // namespace tesk
