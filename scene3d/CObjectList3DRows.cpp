// The 3D object list's rows: hit tests, drop targets, presses and texts.
#include "scene3d/CObjectList3DRows.h"

#include "core/MessageBox.h"
#include "core/StringConvert.h"
#include "platform/VirtualKeys.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"

#include <cstdlib>

namespace tesk {
namespace {

// Translates pointer positions in the object list into object indices, and presses into selection,
// visibility and reordering. MouseMove records the pointer that the hit and drop tests read,
// MouseDown records where a press began and which object is dragged, and MouseUp carries out the
// move. Painting queries such as RowShift and EyeMode derive their answers from the same stored
// state. An absent list counts as empty, so no row is ever hit.
std::string Size3(const CVector3<double>& v) {
  return FormatDecimal(v.x, 2) + " x " + FormatDecimal(v.y, 2) + " x " + FormatDecimal(v.z, 2) + " cm]";
}

}  // namespace

CObjectList3DRows::CObjectList3DRows() : keyDown(&IsKeyDown) {}

int CObjectList3DRows::Count() const { return objectList != nullptr ? objectList->GetCount() : 0; }

bool CObjectList3DRows::ControlDown() const { return keyDown && keyDown(platform::vk::kControl); }

int CObjectList3DRows::ObjectAt(int t) const {
  const int n = Count();
  // With 3 objects, t = 45 is row 1 and gives object 3 - 1 - 1 = 1. Division truncates towards
  // zero, so -5 would land in row 0 without the test for negative t.
  const int r = t / kRowHeight;
  if (t < 0 || r >= n) return -1;
  return n - r - 1;
}

int CObjectList3DRows::HitTest(const TList3DViewport& view) const {
  if (pointerY_ < 0 || pointerY_ >= view.height) return -1;
  return ObjectAt(view.scroll + pointerY_);
}

int CObjectList3DRows::DropTarget(const TList3DViewport& view) const {
  // With no drag and the pointer over no row, both sides are -1 and the result is -1. Over a row a
  // target can appear without a drag, so callers check dragSource_ themselves.
  if (HitTest(view) == dragSource_ || std::abs(pointerY_ - pressY_) < kDragThreshold || pointerY_ < 0 ||
      pointerY_ >= view.height) {
    return -1;
  }
  int t = view.scroll + pointerY_;
  // Shifts back towards the press by half a row. Pressed at 130 with the pointer at 65, t is 85,
  // so the target is row 2 although the pointer is over row 1.
  if (pressY_ > pointerY_) t += kDragThreshold;  // dragging upwards
  else if (pressY_ < pointerY_) t -= kDragThreshold;
  return ObjectAt(t);
}

void CObjectList3DRows::MouseMove(const TList3DViewport& view, int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  hover_ = HitTest(view);
}

void CObjectList3DRows::PressEye(int i) {
  CObjects3DList& list = *objectList;
  if (ControlDown()) {
    for (int k = 0; k < list.GetCount(); ++k) {
      CObject3D* o = list.GetAt(k);
      if (k != i && o->kind != kObject3DCamera) o->visible = !o->visible;
    }
    return;
  }
  CObject3D* o = list.GetAt(i);
  if (o->kind != kObject3DCamera) o->visible = !o->visible;
}

void CObjectList3DRows::PressRow(int i) {
  CObjects3DList& list = *objectList;
  if (list.GetCurrentIndex() != i) {
    CWaitCursor wait;
    list.Select(i);
  }
  const CObject3D* o = list.GetAt(i);
  if (o->kind == kObject3DCamera && scene != nullptr) scene->SetCameraFromObject(*o);
  dragSource_ = i;
}

bool CObjectList3DRows::MouseDown(const TList3DViewport& view, int x, int y, int button) {
  pressX_ = x;
  pressY_ = y;
  if (pressX_ < 0) return false;
  if (swallowPress_) {
    swallowPress_ = false;
    return false;
  }
  // The row comes from the pointer stored by the last MouseMove, not from y, so a move to this
  // place has to be delivered first.
  const int i = HitTest(view);
  if (i == -1 || button != 0) return true;
  if (pressX_ < kEyeWidth) PressEye(i);
  else PressRow(i);
  return true;
}

bool CObjectList3DRows::MouseUp(const TList3DViewport& view) {
  const int t = DropTarget(view);
  // Read after DropTarget, which still needs dragSource_, and cleared even when nothing is
  // dropped.
  const int source = dragSource_;
  dragSource_ = -1;
  if (t == -1) return false;
  // The half-row shift can lead back to the source row, in which case nothing moves. The count
  // test covers a list that shrank during the drag.
  if (source != -1 && source != t && source < Count()) {
    // The flags move first, so each stays with its object.
    CWaitCursor wait;
    objectList->flags.Move(t, source);
    objectList->MoveObject(t, source);
  }
  return true;
}

int CObjectList3DRows::DblClick(const TList3DViewport& view) {
  swallowPress_ = true;
  if (pointerX_ < kEyeWidth) {
    // With the flag just set, this call only uses it up and returns before PressEye, so the next
    // press toggles as usual. On a name the flag stays set and that press is ignored.
    MouseDown(view, pointerX_, pointerY_, 0);
    return -1;
  }
  return HitTest(view);
}

int CObjectList3DRows::EyeMode() const {
  if (pointerX_ < 0 || pointerX_ >= kEyeWidth) return 0;
  return ControlDown() ? 2 : 1;
}

bool CObjectList3DRows::Moving(const TList3DViewport& view) const {
  const int target = DropTarget(view);
  return target != -1 && objectList != nullptr && target != objectList->GetCurrentIndex();
}

int CObjectList3DRows::RowShift(const TList3DViewport& view, int k) const {
  if (dragSource_ == -1 || !Moving(view)) return 0;
  const int target = DropTarget(view);
  // Higher indices are drawn higher up. Dragging object 1 to 3 moves rows 1 to 3 down by 10, and
  // dragging 3 to 1 moves them up.
  if (dragSource_ < target && dragSource_ <= k && k <= target) return kDragShift;
  if (dragSource_ > target && target <= k && k <= dragSource_) return -kDragShift;
  return 0;
}

TList3DRowTexts CObjectList3DRows::RowTexts(const CObject3D& o) {
  TList3DRowTexts t;
  t.name = o.name;
  switch (o.kind) {
    case kObject3DCamera:
      t.iconSlot = 0;
      t.swatch = false;
      t.summary = "Camera [" + FormatDecimal(o.cameraBlock.angle, 2) + " deg]";
      if (o.cameraBlock.defaultCamera) {
        t.summary.insert(0, "*");
        t.name.insert(0, "*");
      }
      break;
    case kObject3DBox:
      t.iconSlot = 1;
      // Size3 adds the unit and the closing bracket.
      t.summary = "Box [" + Size3(o.boxSize);
      break;
    case kObject3DPlane:
      t.iconSlot = 2;
      t.summary = "Plane [" + FormatDecimal(o.planeSize[0], 2) + " x " + FormatDecimal(o.planeSize[1], 2) + " cm]";
      break;
    case kObject3DRoof:
      t.iconSlot = 3;
      t.summary = "Roof [" + Size3(o.roofSize);
      break;
    case kObject3DStairway:
      t.iconSlot = 4;
      t.summary = "Stairway [" + Size3(o.stairSize);
      break;
    case kObject3DMesh:
      t.iconSlot = 5;
      t.summary = "Obj [" + IntToString(o.vertices.GetCount()) + " vertices]";
      break;
    default:
      break;
  }
  return t;
}

}  // namespace tesk
