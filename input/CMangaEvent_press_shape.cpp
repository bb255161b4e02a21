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

constexpr std::uint32_t kRefreshBucket = kRefreshLayerList | kRefreshObjectList | kRefreshNaviLayout;
constexpr std::uint32_t kRefreshSelection = kRefreshNaviLayout | kRefreshDocumentLayout;

bool KeyDownNow(std::uint16_t key) { return platform::UiServices().IsKeyDown(key); }

}  // namespace

// Marks one of three flags in transformHit: on a scale handle, inside the frame, or outside it,
// which also takes every other result of the hit test. The flags are only set here; EndPress
// resets them when the button comes up.
void CMangaEvent::PressTransformFrame(int x, int y) {
  if (!IsTransformMode()) return;
  switch (HitTransformFrame(x, y, transformHit)) {
    case TTransformHit::kModeScale: transformHit.onHandle = 1; break;
    case TTransformHit::kModeMove: transformHit.inside = 1; break;
    default: transformHit.outside = 1; break;
  }
}

// The steps are separate tests, not a chain, and their order matters: step 3 may set
// movingSelection, which steps 4, 6 and 7 then read. Refresh bits are added to flags with or, so
// what the caller already collected stays.
void CMangaEvent::PressShapeTools(platform::TWindowHandle window, std::uint8_t pressButton, int x, int y,
                                  const TPressGates& gates, std::uint32_t& flags) {
  const TMangaToolState& tool = Tool();
  const TPressCommands& commands = PressCommands();
  CMangaEngine* engine = Engine();
  CMangaLayer* layer = CurrentLayer();
  const bool plain = IsPlainModifierState();
  const bool left = pressButton == 0;
  // The bucket, automatic selection and colour range start from the pressed point itself, cut
  // toward zero (12.9 gives 12), while the click-by-click shapes use snapPos.
  const int px = TruncateToInt32(pressPos.x);
  const int py = TruncateToInt32(pressPos.y);

  // 2. Move and rotate.
  if (tool.group == 5 && gates.canDraw) {
    if (plain) {
      if (layer->kind == kLayerKindVector) {
        int foundLayer = -1, foundObject = -1;
        // The object found may lie on another layer than the current one, so the selection is
        // changed on the layer that owns it, and only for image objects.
        if (FindObjectAtPointer(x, y, foundLayer, foundObject) && KeyDownNow(vk::kControl)) {
          CMangaLayer* owner = engine->GetLayer(foundLayer);
          const CMangaVectorBase* object = owner ? owner->GetObjectAt(foundObject) : nullptr;
          if (object && object->GetKind() == kVectorKindImage) owner->objects.Select(foundObject);
        }
      }
      // Taken after the selection above may have changed. ReleaseMoveAndRotate passes this pivot
      // to the rotate command.
      layer->GetSelectedCentre(pivot.x, pivot.y);
    }
    if (tool.IsToolMove()) {
      // On a vector layer, or with the pointer outside the selection, the whole-layer drag starts
      // instead. The flag chosen here decides which commit command the release runs.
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
    UpdateMoveText();
  }

  // 3. Moving the selection outline.
  if (gates.canSelect && tool.group == 4 && NoKeyDown() && left && !IsSelectPenMode()) {
    // Once a click-by-click shape has points, a press inside the selection adds a corner instead
    // of dragging the outline.
    if (IsPointerInSelection() && points1.empty()) {
      movingSelection = 1;
      UpdateMoveText();
    }
  }

  // 4. Click-by-click shapes.
  const bool clickTool = tool.IsPointByPointTool() &&
                         ((tool.group == 1 && gates.canDraw) || (tool.group == 4 && gates.canSelect));
  if (clickTool && plain) {
    if (left) {
      const bool moved = points1.empty() || points1.back().x != snapPos.x || points1.back().y != snapPos.y;
      // With no points yet, a press that step 3 turned into an outline move must not also become
      // the first corner.
      const bool notMovingSelection = !points1.empty() || !movingSelection;
      const bool keysAllow = tool.group != 1 || NoKeyDown();
      // A locked layer stops fill shapes but not selection shapes; testing the group first means
      // layer is not read for the selection tools.
      const bool layerAllows = tool.group == 4 || !layer->prop.locked;
      if (moved && notMovingSelection && keysAllow && layerAllows) {
        points1.push_back({std::trunc(snapPos.x), std::trunc(snapPos.y)});
      }
    } else if (pressButton == 1 && !points1.empty()) {
      points1.pop_back();
      // points2 holds the release points of these clicks, so it shrinks along with points1.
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
