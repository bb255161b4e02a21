// The press of the tools that work on the layer or the selection as a
// whole: the pending transform's frame, the move and rotate tools (with the
// floating move of selected pixels), moving the selection outline, the
// click-by-click shapes, and the bucket fill, automatic selection and
// colour range, which run their commands at once.
#include "input/CMangaEvent.h"

#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/RefreshFlags.h"
#include "engine/TMangaToolState.h"
#include "geometry/CShape.h"
#include "input/PressSeams.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

#include <cmath>

namespace tesk {
namespace {

namespace vk = platform::vk;

constexpr double kHandleReach = 7.0;  // window pixels
constexpr std::uint32_t kRefreshBucket = kRefreshLayerList | kRefreshObjectList | kRefreshNaviLayout;
constexpr std::uint32_t kRefreshSelection = kRefreshNaviLayout | kRefreshDocumentLayout;

bool KeyDownNow(std::uint16_t key) { return platform::UiServices().IsKeyDown(key); }

}  // namespace

int CMangaEvent::HitTransformFrame(int x, int y, TTransformHit& hit) const {
  hit.point[0] = x;
  hit.point[1] = y;
  hit.handleIndex = -1;
  hit.mode = TTransformHit::kModeRotate;
  if (view == nullptr) return hit.mode;
  // The frame as the view draws it: the captured rectangle about its centre,
  // moved, scaled and turned by the transform.
  const NRECT& r = view->capturedRect;
  const double cx = r.x + r.width * 0.5 + std::floor(view->GetTransformX() + 0.5);
  const double cy = r.y + r.height * 0.5 + std::floor(view->GetTransformY() + 0.5);
  const double w = r.width * view->transformScaleX;
  const double h = r.height * view->transformScaleY;
  const double angle = view->GetTransformAngle();
  CShape frame;
  if (!frame.MakeRectWithMidpoints(cx, cy, w, h, angle)) return hit.mode;
  double best = kHandleReach + 1.0;
  for (std::size_t i = 0; i < frame.points.size(); ++i) {
    double wx = 0.0, wy = 0.0;
    view->CanvasToWindow(frame.points[i].x, frame.points[i].y, &wx, &wy);
    const double d = std::hypot(wx - x, wy - y);
    if (d <= kHandleReach && d < best) {
      best = d;
      hit.handleIndex = static_cast<std::int32_t>(i);
    }
  }
  if (hit.handleIndex >= 0) {
    hit.mode = TTransformHit::kModeScale;
    return hit.mode;
  }
  // Inside: the offset in the frame's own axes within the half sizes.
  double px = 0.0, py = 0.0;
  view->WindowToCanvas(x, y, &px, &py);
  const double dx = px - cx, dy = py - cy;
  const double u = dx * std::cos(angle) + dy * std::sin(angle);
  const double v = -dx * std::sin(angle) + dy * std::cos(angle);
  if (std::fabs(u) <= std::fabs(w) * 0.5 && std::fabs(v) <= std::fabs(h) * 0.5) hit.mode = TTransformHit::kModeMove;
  return hit.mode;
}

bool CMangaEvent::FindObjectAtPointer(int x, int y, int& layerIndex, int& objectIndex) const {
  const CMangaEngine* engine = Engine();
  if (engine == nullptr) return false;
  double cx = 0.0, cy = 0.0;
  view->WindowToCanvas(x, y, &cx, &cy);
  const int px = TruncateToInt32(std::floor(cx));
  const int py = TruncateToInt32(std::floor(cy));
  for (int l = engine->GetLayerCount() - 1; l >= 0; --l) {
    const CMangaLayer* layer = engine->GetLayer(l);
    if (layer == nullptr || layer->kind != kLayerKindVector) continue;
    for (int o = layer->GetObjectCount() - 1; o >= 0; --o) {
      const CMangaVectorBase* object = layer->GetObjectAt(o);
      if (object && object->GetBoundingFrame().Contains(px, py)) {
        layerIndex = l;
        objectIndex = o;
        return true;
      }
    }
  }
  return false;
}

void CMangaEvent::PressTransformFrame(int x, int y) {
  if (!IsTransformMode()) return;
  switch (HitTransformFrame(x, y, transformHit)) {
    case TTransformHit::kModeScale: transformHit.onHandle = 1; break;
    case TTransformHit::kModeMove: transformHit.inside = 1; break;
    default: transformHit.outside = 1; break;
  }
}

void CMangaEvent::PressShapeTools(platform::TWindowHandle window, std::uint8_t pressButton, int x, int y,
                                  const TPressGates& gates, std::uint32_t& flags) {
  const TMangaToolState& tool = Tool();
  const TPressCommands& commands = PressCommands();
  CMangaEngine* engine = Engine();
  CMangaLayer* layer = CurrentLayer();
  const bool plain = IsPlainModifierState();
  const bool left = pressButton == 0;
  const int px = TruncateToInt32(pressPos.x);
  const int py = TruncateToInt32(pressPos.y);

  // 2. Move and rotate.
  if (tool.group == 5 && gates.canDraw) {
    if (plain) {
      if (layer->kind == kLayerKindVector) {
        int foundLayer = -1, foundObject = -1;
        if (FindObjectAtPointer(x, y, foundLayer, foundObject) && KeyDownNow(vk::kControl)) {
          CMangaLayer* owner = engine->GetLayer(foundLayer);
          const CMangaVectorBase* object = owner ? owner->GetObjectAt(foundObject) : nullptr;
          if (object && object->GetKind() == kVectorKindImage) owner->objects.Select(foundObject);
        }
      }
      layer->GetSelectedCentre(pivot.x, pivot.y);
    }
    if (tool.IsToolMove()) {
      if (IsPointerInSelection() && layer->kind != kLayerKindVector) {
        CWaitCursor wait;
        moveSelectedDrag = 1;
        // Ctrl copies the selected pixels; otherwise they are cut and moved.
        view->BeginMove(!KeyDownNow(vk::kControl));
        view->Draw(window, 1, 0, 0);
      } else {
        moveLayerDrag = 1;
      }
    }
    if (tool.IsToolRotate()) rotateLayerDrag = 1;
    if (commands.updatePositionText) commands.updatePositionText(*this);
  }

  // 3. Moving the selection outline.
  if (gates.canSelect && tool.group == 4 && NoKeyDown() && left && !IsSelectPenMode()) {
    if (IsPointerInSelection() && points1.empty()) {
      movingSelection = 1;
      if (commands.updatePositionText) commands.updatePositionText(*this);
    }
  }

  // 4. Click-by-click shapes.
  const bool clickTool = tool.IsPointByPointTool() &&
                         ((tool.group == 1 && gates.canDraw) || (tool.group == 4 && gates.canSelect));
  if (clickTool && plain) {
    if (left) {
      const bool moved = points1.empty() || points1.back().x != snapPos.x || points1.back().y != snapPos.y;
      const bool notMovingSelection = !points1.empty() || !movingSelection;
      const bool keysAllow = tool.group != 1 || NoKeyDown();
      const bool layerAllows = tool.group == 4 || !layer->prop.locked;
      if (moved && notMovingSelection && keysAllow && layerAllows) {
        points1.push_back({std::trunc(snapPos.x), std::trunc(snapPos.y)});
      }
    } else if (pressButton == 1 && !points1.empty()) {
      points1.pop_back();
      if (!points2.empty()) points2.pop_back();
      if (points1.empty()) view->Draw(window, 1, 0, 0);
    }
    // The rubber band follows at once.
    flags |= OnMouseMove(window, pressButton, x, y);
  }

  // 5. The bucket fill.
  if (gates.canDraw && tool.IsToolBucket() && plain && left && control && commands.bucketFill) {
    flags |= commands.bucketFill(*this, window, px, py, control->GetForeColor(), 255, control->bucketExtend,
                                 GetProgressCallback());
    RefreshView(window);
    flags |= kRefreshBucket;
  }

  // 6. The automatic selection.
  if (gates.canSelect && tool.IsToolSelectWand() && plain && !movingSelection && left && control &&
      commands.selectAuto) {
    flags |= commands.selectAuto(*this, window, px, py, GetSelectCombineMode(), control->wandExtend,
                                 GetProgressCallback());
    flags |= kRefreshSelection;
  }

  // 7. The colour range.
  if (gates.canSelect && tool.IsToolSelectRange() && plain && !movingSelection && left && IsPointerOnCanvas() &&
      commands.buildColorRangeMask) {
    CWaitCursor wait;
    BeginProgress(true);
    commands.buildColorRangeMask(*this, window, px, py, GetProgressCallback());
    EndProgress();
    flags |= kRefreshRange | kRefreshSelection;
  }
}

}  // namespace tesk
