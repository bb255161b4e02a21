// The input controller: construction, attachment, the resets, the small
// queries and geometric helpers the handlers share, and the navigator's
// scroll and zoom requests.
#include "input/CMangaEvent.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/TMangaToolState.h"
#include "image/CDither.h"
#include "input/CInputSettingsBase.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

#include <cmath>
#include <cstdlib>

namespace tesk {
namespace {

namespace vk = platform::vk;

// MakeEllipseCurveGuide has 1/32 written out as 0.03125; change both together or the ellipse no
// longer closes.
constexpr int kEllipseSegments = 32;
constexpr double kHandleReach = 8.0;  // window pixels
constexpr double kCurveReach = 100.0;

// Tool() returns a reference, so this record serves as its target while no tool state is attached.
const TMangaToolState kNoTool;

}  // namespace

// keyState is built on the address of keys, which is declared before it and so is constructed
// earlier and destroyed later. Keep that member order. The reset in the body runs while the
// attached pointers are still null.
CMangaEvent::CMangaEvent() : keyState(std::make_unique<CMangaKeyState>(&keys)) {
  ResetState(true);
  BuildNoiseTexture();
}

CMangaEvent::~CMangaEvent() = default;

// Only stores the borrowed pointers; drag, stroke and key state stay as they were.
void CMangaEvent::Attach(CMangaView* v, TMangaToolState* tool, CMangaUndo* u, CMangaControl* c, CTabletBase* t,
                         CStrokeAnalyzer* recorder) {
  view = v;
  toolState = tool;
  undo = u;
  control = c;
  tablet = t;
  strokeAnalyzer = recorder;
}

CMangaViewBase* CMangaEvent::GetView() const { return view; }

void CMangaEvent::ResetState(bool clearKeys) {
  movingSelection = 0;
  pressed = 0;
  stroking = 0;
  button = 0;
  stampOriginSet = 0;
  // A stroke cut short leaves no unrecorded pixels behind.
  AbortStroke(nullptr);
  edgeContinue = 0;
  // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
  // capacity.
  std::vector<CVector2<double>>().swap(points1);
  std::vector<CVector2<double>>().swap(points2);
  swallowNextPress = 0;
  ResetDragState(clearKeys);
}

void CMangaEvent::ResetDragState(bool clearKeys) {
  handScroll = 0;
  handRotate = 0;
  pivot = {0.0, 0.0};
  moveLayerDrag = 0;
  rotateLayerDrag = 0;
  moveSelectedDrag = 0;
  adjustActive = 0;
  adjustMoved = 0;
  if (clearKeys) {
    // The key mode is derived from the held keys, so the two are forgotten together.
    keyMode = kKeyModeNone;
    keys.Clear();
  }
}

bool CMangaEvent::IsCtrlOnly() const { return keys.IsOnlyKeyDown(vk::kControl); }

bool CMangaEvent::NoKeyDown() const { return keys.NoKeyDown(); }

bool CMangaEvent::IsPlainModifierState() const { return keyState->IsPlainModifierState(); }

// A non-null result also proves that view is set; several methods below rely on this and use view
// without testing it again.
CMangaEngine* CMangaEvent::Engine() const { return view ? view->GetEngine() : nullptr; }

CMangaLayer* CMangaEvent::CurrentLayer() const {
  CMangaEngine* engine = Engine();
  return engine ? engine->GetCurrentLayer() : nullptr;
}

const TViewSettings& CMangaEvent::ViewSettings() const {
  CMangaEngine* engine = Engine();
  const CMangaSystemBase* system = engine ? engine->GetSystem() : nullptr;
  return system ? system->GetViewSettings() : DefaultViewSettings();
}

const CInputSettingsBase* CMangaEvent::InputSettings() const {
  CMangaEngine* engine = Engine();
  // The cast gives null both for a null settings object and for one that does not derive from
  // CInputSettingsBase.
  return engine ? dynamic_cast<const CInputSettingsBase*>(engine->GetSystem()) : nullptr;
}

bool CMangaEvent::IsSelectPenMode() const { return ViewSettings().quickMask; }

bool CMangaEvent::IsViewTurned() const { return view && view->GetInfo().IsRotatedOrFlipped(); }

const TMangaToolState& CMangaEvent::Tool() const { return toolState ? *toolState : kNoTool; }

bool CMangaEvent::CanBrushDrawOnLayer() const {
  const CBrushInfo* brushInfo = control ? control->stroke.GetBrushInfo() : nullptr;
  if (brushInfo == nullptr) return false;
  // This depth stands for the selection pen, which paints the 8-bit mask; the current layer is
  // then not looked at.
  int depth = 8;
  if (!IsSelectPenMode()) {
    const TMangaToolState& tool = Tool();
    // Only group 0 with sub0 0 depends on the layer's depth. Other tools pass here, even without a
    // current layer.
    if (tool.group != 0 || tool.sub0 != 0) return true;
    const CMangaLayer* layer = CurrentLayer();
    if (layer == nullptr) return false;
    switch (layer->kind) {
      case kLayerKind1:
        depth = 1;
        break;
      case kLayerKind8:
        depth = 8;
        break;
      case kLayerKind32:
        depth = 32;
        break;
      default:
        depth = 0;
    }
  }
  return IsBrushKindUsable(brushInfo->kind, depth);
}

bool CMangaEvent::CanDrawShapeInView() const {
  const CMangaLayer* layer = CurrentLayer();
  if (layer == nullptr) return false;
  if (layer->kind != kLayerKindVector) return true;
  const TMangaToolState& tool = Tool();
  const bool boxShape = tool.IsToolFillRect() || tool.IsToolFillEllipse() || tool.IsToolFillRectFrame();
  return !(IsViewTurned() && boxShape);
}

// The press and the pointer are opposite corners of the ellipse's box. A press at (10, 10) with
// the pointer at (30, 20) gives centre (20, 15) and half extents 10 and 5; point 0 is then (20,
// 20) and point 8 is (30, 15).
bool CMangaEvent::MakeEllipseCurveGuide(bool requireSize) {
  CMangaEngine* engine = Engine();
  CMangaAlign* snap = engine ? engine->GetSnap() : nullptr;
  if (snap == nullptr) return false;
  // Cleared before the size test, so a drag that is too small also removes the previous guide.
  snap->curvePoints.clear();
  const double cx = (cursorPos.x + pressPos.x) * 0.5;
  const double cy = (cursorPos.y + pressPos.y) * 0.5;
  const double rx = cursorPos.x - cx;
  const double ry = cursorPos.y - cy;
  // The product is tested, not each side: a 6 by 6 drag gives 3 * 3 = 9 and is refused, and so is
  // a long drag with no height.
  if (requireSize && std::fabs(rx) * std::fabs(ry) <= 9.0) return false;
  snap->curvePoints.reserve(kEllipseSegments + 1);
  // The loop includes i = 32, whose angle is a full turn, so the last point meets the first and
  // closes the outline.
  for (int i = 0; i <= kEllipseSegments; ++i) {
    const double theta = i * 0.03125 * kPi * 2;
    snap->curvePoints.push_back({cx + rx * std::sin(theta), cy + ry * std::cos(theta)});
  }
  return true;
}

// Needs a non-null view; the callers make sure of it by first getting a snap state through
// Engine().
void CMangaEvent::CurveCanvasToWindow(double cx, double cy, double* wx, double* wy) const {
  if (!ViewSettings().newView) {
    view->GetInfo().CanvasToWindow(cx, cy, wx, wy);
  } else {
    view->CanvasToWindow(cx, cy, wx, wy);
  }
}

int CMangaEvent::FindCurveHandleUnderCtrl() const {
  CMangaEngine* engine = Engine();
  const CMangaAlign* snap = engine ? engine->GetSnap() : nullptr;
  // Only a free curve's points move one by one; an ellipse guide is dragged whole.
  if (snap == nullptr || snap->settingGuide || snap->brushSnap != kBrushSnapCurve || snap->curveIsEllipse) return -1;
  if (!platform::UiServices().IsKeyDown(vk::kControl)) return -1;
  double px = 0.0, py = 0.0;
  // Both the pointer and the control points are converted to the window before measuring, so the
  // reach is the same on screen at any zoom.
  CurveCanvasToWindow(snap->pointer.x, snap->pointer.y, &px, &py);
  int found = -1;
  // Starting at the reach makes one comparison do both jobs: a point exactly 8 pixels away is
  // refused, and of two equally near points the earlier one wins.
  double best = kHandleReach;
  for (std::size_t i = 0; i < snap->curvePoints.size(); ++i) {
    double wx = 0.0, wy = 0.0;
    CurveCanvasToWindow(snap->curvePoints[i].x, snap->curvePoints[i].y, &wx, &wy);
    const double d = std::hypot(wx - px, wy - py);
    if (d < best) {
      best = d;
      found = static_cast<int>(i);
    }
  }
  return found;
}

int CMangaEvent::FindNearestCurvePoint(double& distance) const {
  // Set before any early return, so distance reads 100 whenever the result is -1.
  distance = kCurveReach;
  CMangaEngine* engine = Engine();
  const CMangaAlign* snap = engine ? engine->GetSnap() : nullptr;
  if (snap == nullptr || snap->settingGuide || snap->brushSnap != kBrushSnapCurve) return -1;
  double px = 0.0, py = 0.0;
  CurveCanvasToWindow(snap->pointer.x, snap->pointer.y, &px, &py);
  int found = -1;
  for (std::size_t i = 0; i < snap->curvePath.size(); ++i) {
    // curvePath is compared as it stands, already in window coordinates, unlike curvePoints, which
    // need converting.
    const double d = std::hypot(snap->curvePath[i].x - px, snap->curvePath[i].y - py);
    if (d < distance) {
      distance = d;
      found = static_cast<int>(i);
    }
  }
  return found;
}

std::uint8_t CMangaEvent::GetSelectionMaskAtPointer() const {
  CMangaEngine* engine = Engine();
  const CMangaSelect* selection = engine ? engine->GetSelection() : nullptr;
  if (selection == nullptr || !selection->mask.HasAnyTile()) return 255;
  return selection->mask.GetPixel(TruncateToInt32(cursorPos.x), TruncateToInt32(cursorPos.y));
}

bool CMangaEvent::IsPointerInSelection() const {
  CMangaEngine* engine = Engine();
  const CMangaSelect* selection = engine ? engine->GetSelection() : nullptr;
  // This test cannot be left to GetSelectionMaskAtPointer, which answers 255 without a selection
  // and would make every point count as selected.
  if (selection == nullptr || !selection->mask.HasAnyTile()) return false;
  return GetSelectionMaskAtPointer() != 0;
}

// The text tool, held keys and the layer lock are settled first; then one visible text object
// whose frame contains the point is enough to refuse. Null entries and other kinds of object are
// passed over.
bool CMangaEvent::IsFreeTextPlace(int x, int y) const {
  if (!Tool().IsToolText() || !keys.NoKeyDown()) return false;
  const CMangaLayer* layer = CurrentLayer();
  if (layer == nullptr || layer->prop.locked) return false;
  for (int i = 0; i < layer->GetObjectCount(); ++i) {
    const CMangaVectorBase* object = layer->GetObjectAt(i);
    if (object && object->IsVisible() && object->GetKind() == kVectorKindText &&
        object->GetBoundingFrame().Contains(x, y)) {
      return false;
    }
  }
  return true;
}

void CMangaEvent::ScrollViewTo(platform::TWindowHandle window, int x, int y, bool redraw) {
  if (Engine()) view->ScrollToAndDraw(window, x, y, redraw);
}

void CMangaEvent::ZoomViewAt(platform::TWindowHandle window, int x, int y, int steps) {
  if (Engine() == nullptr) return;
  CMangaViewInfo& info = view->GetInfo();
  // The factor applies to the current zoom, so calls compound: 10 steps take 2.0 to 1.8, and 10
  // more ask for 1.62. Negative steps enlarge. The zoom is set before the scroll so that the view
  // is placed and drawn with the new value.
  info.SetZoom((1.0 - 0.01 * steps) * info.zoom);
  ScrollViewTo(window, x, y, true);
}

void CMangaEvent::FinishViewScroll(platform::TWindowHandle window) {
  // Quick draws during the drag (or while Space was held) left out detail;
  // show it all now, at whole pixels below zoom 1.
  spacePreview = 0;
  if (Engine() == nullptr) return;
  const CWaitCursor wait;
  // The origin must settle before the invalidation and the draw, or the picture would show the old
  // position.
  view->GetInfo().SnapOriginToPixels();
  if (!ViewSettings().newView) view->Invalidate(1, 0, -1);
  view->Draw(window, 1, 0, 0);
  view->ForceFullRedraw();
}

void MatchLargerMagnitude(double& a, double& b) {
  // Equal magnitudes take this branch and keep their signs, except that 0 and 0 stay 0. For
  // example (-3, 5) becomes (-5, 5), (4, -2) becomes (4, -4), and (0, 5) becomes (-5, 5).
  if (std::fabs(a) <= std::fabs(b)) {
    a = a <= 0.0 ? -std::fabs(b) : std::fabs(b);
  } else {
    b = b <= 0.0 ? -std::fabs(a) : std::fabs(a);
  }
}

void ConstrainToAxis(int fixedX, int fixedY, int& x, int& y) {
  if (!platform::UiServices().IsKeyDown(vk::kShift)) return;
  // In 64 bits: the difference of two ints may not fit one.
  const long long dx = static_cast<long long>(x) - fixedX;
  const long long dy = static_cast<long long>(y) - fixedY;
  // A tie goes to the vertical line: from (0, 0), the point (10, 4) becomes (10, 0), but (5, 5)
  // becomes (0, 5).
  if (std::llabs(dy) < std::llabs(dx)) {
    y = fixedY;
  } else {
    x = fixedX;
  }
}

}  // namespace tesk
