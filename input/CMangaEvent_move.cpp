// Pointer motion over the canvas: the pointer state every motion brings up
// to date (window, canvas and snapped positions, the decaying motion
// vector), then the stages of the tools in a fixed order. Every stage whose
// condition holds runs on the same call; only the running free-hand stroke
// and the base-point crosshair end the call early. Most stages draw into the
// window themselves and answer no refresh flags.
#include "input/CMangaEvent.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/RefreshFlags.h"
#include "engine/TMangaToolState.h"
#include "input/CInputSettingsBase.h"
#include "view/CMangaView.h"

#include <cmath>

namespace tesk {
namespace {

constexpr double kMotionDecay = 0.7;
constexpr double kSmoothReach = 3.0;   // window pixels
constexpr double kSmoothMaxZoom = 2.0;  // at this zoom and above positions are taken as they come
constexpr double kSizeDragRate = 0.25;  // canvas pixels of size per window pixel
constexpr double kWideBrush = 100.0;    // wider brushes change twice as fast
constexpr double kRotateRate = 0.01;    // radians per window pixel

}  // namespace

bool IsStraightBrushMode(const TMangaToolState& tool) { return tool.group == 10 && tool.sub0 == 0; }

void CMangaEvent::SnapPointerTo(const CMangaEngine& engine, int x, int y) {
  const CMangaSystemBase* system = engine.GetSystem();
  view->WindowToCanvas(x, y, &cursorPos.x, &cursorPos.y);
  moveSnapPos = cursorPos;
  SnapShapePoint(engine.GetSnap(), system ? &system->GetGridSetting() : &DefaultGridSetting(), engine.GetDpi(),
                 cursorPos.x, cursorPos.y, &moveSnapPos.x, &moveSnapPos.y);
  lastX = x;
  lastY = y;
  view->CanvasToWindow(moveSnapPos.x, moveSnapPos.y, &moveSnapWinPos.x, &moveSnapWinPos.y);
}

bool CMangaEvent::FeedMouseStroke(platform::TWindowHandle window, std::uint8_t pressButton, int x, int y,
                                  double zoom) {
  CVector2<double> f{static_cast<double>(x), static_cast<double>(y)};
  const int n = control ? control->stroke.GetPointCount() : 0;
  const bool near = std::hypot(f.x - smoothPrev1.x, f.y - smoothPrev1.y) <= kSmoothReach && zoom < kSmoothMaxZoom;
  if (UseMousePoints()) {
    if (n >= 1 && near) f = {(f.x + smoothPrev1.x) * 0.5, (f.y + smoothPrev1.y) * 0.5};
  } else if (n >= 2 && near) {
    f = {(f.x + smoothPrev1.x + smoothPrev2.x) / 3.0, (f.y + smoothPrev1.y + smoothPrev2.y) / 3.0};
  }
  smoothPrev2 = smoothPrev1;
  smoothPrev1 = f;
  MakeStrokePoint(window, pressButton, f.x, f.y, false);
  return strokeStarted != 0;
}

void CMangaEvent::ShowBrushCircle(platform::TWindowHandle window, const CBrushInfo* brushInfo, double zoom,
                                  bool stampTool) {
  const TMangaToolState& tool = Tool();
  const bool stampCircle = stampTool && !stampOffsetPending && control && control->stampMode != 1;
  const bool circleTool = (tool.group == 0 && tool.sub0 != 1) || tool.IsToolSelectPen() || tool.IsToolSelectErase();
  bool show = (circleTool && !stroking) || adjustActive || stampCircle;
  if (keyState->IsOnlySpaceDown() || keyState->IsHandRotateKeyDown()) show = false;
  if (show && brushInfo) {
    view->SetBrushCursorSize(TruncateToInt32(brushInfo->WidthAtPressure(1.0) * zoom));
    view->DrawBrushCursor(window, NoKeyDown(), stampCircle, brushInfo->stampOffsetX, brushInfo->stampOffsetY);
  } else {
    view->SetBrushCursorSize(0);
  }
}

void CMangaEvent::DragMoveOrRotate(platform::TWindowHandle window, CMangaEngine& engine, CMangaLayer& layer,
                                   double dx, double dy, double zoom) {
  const TMangaToolState& tool = Tool();
  const CMangaViewInfo& info = view->GetInfo();
  if (tool.IsToolMove() && (moveLayerDrag || moveSelectedDrag)) {
    double cx = dx * info.flip.x;
    double cy = dy * info.flip.y;
    const double c = std::cos(info.angle);
    const double s = std::sin(info.angle);
    const double rx = (cx * c - cy * s) / zoom;
    const double ry = (cx * s + cy * c) / zoom;
    if (moveLayerDrag) {
      const int group = layer.group;
      for (int i = 0; i < engine.GetLayerCount(); ++i) {
        CMangaLayer* other = engine.GetLayer(i);
        if (other == &layer || (group != -1 && other != nullptr && other->group == group)) {
          other->AddMoveOffset(rx, ry);
        }
      }
      view->Invalidate(1, 0, -1);
    }
    if (moveSelectedDrag) view->AddMoveOffset(rx, ry);
    view->Draw(window, 1, 0, 0);
    UpdateMoveText();
  }
  if (tool.IsToolRotate() && rotateLayerDrag) {
    layer.RotateSelected(kRotateRate * dx, pivot.x, pivot.y);
    view->Invalidate(1, 0, -1);
    view->Draw(window, 1, 0, 0);
  }
}

std::uint32_t CMangaEvent::DragBrushSize(CBrushInfo* brushInfo, int x, double zoom) {
  if (!adjustActive) return 0;
  const int step = x - adjustLastX;
  if (step != 0) adjustMoved = 1;
  if (brushInfo) {
    const double w = brushInfo->WidthAtPressure(1.0);
    double inc = step * kSizeDragRate / zoom;
    if (w > kWideBrush) inc *= 2.0;
    brushInfo->SetSize(w + inc);
  }
  adjustLastX = x;
  return kRefreshBrushSize;
}

void CMangaEvent::DrawDragPreviews(platform::TWindowHandle window, std::uint8_t pressButton, const CMangaLayer* layer,
                                   bool plain) {
  const TMangaToolState& tool = Tool();
  const bool drawing = stroking && (pressButton == 0 || tool.group == 1);
  const bool objectBox = tool.group == 3 && !anchor.IsDragging() && !view->GetInfo().IsRotatedOrFlipped();
  const bool rectLike = tool.IsToolFillRect() || tool.IsToolFillRectFrame() || tool.IsToolSelectRect() || objectBox;
  const auto rangeOrMove = [this] {
    if (movingSelection) {
      UpdateMoveText();
    } else {
      UpdateRangeText();
    }
  };
  if (drawing && rectLike && plain) {
    if (!tool.IsToolObjectDiv()) DrawRectBand(window);
    rangeOrMove();
  }
  if (drawing && plain && tool.IsToolObjectDiv()) DrawPressLine(window);
  if (drawing && plain && (tool.IsToolFillEllipse() || tool.IsToolSelectEllipse())) {
    DrawEllipseBand(window);
    rangeOrMove();
  }
  if (tool.group == 0 && keyMode == kKeyModeStraightLine && layer != nullptr && layer->kind != kLayerKindVector) {
    DrawLastStrokeLine(window);
  }
  if (tool.IsPointByPointTool() && !points1.empty()) {
    DrawPolylineBand(window);
    if (movingSelection) UpdateMoveText();
  }
  if (movingSelection && (tool.IsToolSelectWand() || tool.IsToolSelectRange() || tool.IsToolSelectPolygon())) {
    view->BlitBackBuffer(window);
    UpdateMoveText();
  }
  if (stroking && tool.IsToolSelectRope() && plain) {
    if (pressButton == 0) points1.push_back(moveSnapPos);
    DrawPolylineBand(window);
    if (movingSelection) UpdateMoveText();
  }
  if (stroking && plain && (tool.IsToolGrad() || tool.IsToolRuler())) {
    DrawPressLine(window);
    UpdateRulerText();
  }
}

std::uint32_t CMangaEvent::OnMouseMove(platform::TWindowHandle window, std::uint8_t pressButton, int x, int y) {
  CMangaEngine* engine = Engine();
  if (engine == nullptr) return 0;
  CMangaAlign* snap = engine->GetSnap();

  // 1, 2. The window delta feeds the motion vector, which forgets 30 % each call.
  view->SetBrushCursorPos(x, y);
  const int prevX = lastX;
  const int prevY = lastY;
  const double dx = static_cast<double>(x) - prevX;
  const double dy = static_cast<double>(y) - prevY;
  motionVector.x = (motionVector.x + dx) * kMotionDecay;
  motionVector.y = (motionVector.y + dy) * kMotionDecay;
  // 3 .. 6.
  SnapPointerTo(*engine, x, y);

  // 7. A script brush's base point follows the pointer; while Ctrl shows
  // the crosshair nothing else happens.
  CBrushInfo* brushInfo = control ? control->stroke.GetBrushInfo() : nullptr;
  const bool usesBase = brushInfo && brushInfo->kind == kBrushScript && brushInfo->useBase;
  view->basePointShown = usesBase;
  if (usesBase) {
    if (snap) snap->baseCursor = cursorPos;
    if (basePointPreview) {
      DrawBaseCrosshair(window);
      return 0;
    }
  }

  // 8. The motion after a double click opened a text object's dialog.
  if (skipNextMove) {
    skipNextMove = 0;
    anchor.bodyDrag = 0;
    stroking = 0;
    return 0;
  }

  // 9, 10.
  UpdateGuideText();
  UpdateLayerPickText();
  if (snap) snap->pointer = cursorPos;

  const TMangaToolState& tool = Tool();
  CMangaLayer* layer = CurrentLayer();
  const bool selectPen = IsSelectPenMode();
  const bool editable = selectPen || (layer != nullptr && layer->prop.visible && !layer->prop.locked);
  const bool allowed = !view->transformActive && button != 2;
  const bool plain = IsPlainModifierState();
  const double zoom = view->GetInfo().zoom;
  std::uint32_t flags = 0;

  // Stages 1, 2. The snap guides take the motion first.
  if (DragSnapGuide(window, x, y, prevX, prevY)) return flags;

  // Stage 3. Mouse positions of the free-hand stroke: small moves at low
  // zoom are averaged with the smoothed positions before them.
  if (allowed && editable && (tool.group == 0 || selectPen) && FeedMouseStroke(window, pressButton, x, y, zoom)) {
    return flags;
  }

  // Stage 4. The brush circle follows the pointer.
  const CInputSettingsBase* settings = InputSettings();
  const bool stampTool = tool.group == 0 && tool.sub0 == 2;
  if ((settings && settings->GetBrushSizeShow()) || adjustActive) ShowBrushCircle(window, brushInfo, zoom, stampTool);

  // Stage 5. The stamp's options show its source as it moves.
  if (stampTool) flags |= kRefreshToolbar;

  // Stage 6. The hand scroll and turn.
  flags |= DragHand(window, x, y, prevX, prevY);

  // Stage 7. What an object-tool press would grab.
  if (tool.group == 3 && !anchor.IsDragging()) HitObjectHandles(x, y, anchor);

  // Stage 8. The transform frame's hover test and drags.
  DragTransformFrame(window, x, y, prevX, prevY);

  // Stages 9 .. 11 and 14. The object tool's drags.
  DragObjectEdit(window, x, y, prevX, prevY);

  // Stage 12. The straight brush line from the press.
  if (IsStraightBrushMode(tool) && allowed && editable && stroking) DrawPressLine(window);

  // Stage 13. The move tool shifts the layer (with its link group) or the
  // lifted pixels by the canvas delta; the rotate tool turns the selected
  // objects by the horizontal motion.
  if (allowed && editable && stroking && layer != nullptr && (tool.IsToolMove() || tool.IsToolRotate())) {
    DragMoveOrRotate(window, *engine, *layer, dx, dy, zoom);
  }

  // Stage 15. Ctrl and Alt: a horizontal drag changes the brush size.
  flags |= DragBrushSize(brushInfo, x, zoom);

  // Stage 16. The temporary zoom steps with vertical motion.
  flags |= StepZoomDrag(window, x, y);

  // Stage 17. Rubber bands and line previews.
  if (allowed) DrawDragPreviews(window, pressButton, layer, plain);

  // Stage 18.
  if (tool.IsToolSpoit() || (keyMode == kKeyModeEyedropper && !stampTool)) UpdateColorText();

  // Stage 19. The rulers mark the pointer.
  if (!strokeStarted) view->PresentRulers(window);
  return flags;
}

}  // namespace tesk
