// The object tool's press on the current vector object: the body drag,
// vertices inserted on a segment and removed, vertex, box and gradation
// anchors grabbed, strokes and lines reshaped, stroke widths dragged, and
// the text tool's pick of a text object. Every change records the object
// as it was first, so one undo step takes the press back. What lies under
// the pointer the pointer moves found before (anchor).
#include "input/CMangaEvent.h"

#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/RefreshFlags.h"
#include "engine/TMangaToolState.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

namespace tesk {
namespace {

namespace vk = platform::vk;

bool KeyDownNow(std::uint16_t key) { return platform::UiServices().IsKeyDown(key); }

// The fewest points each kind keeps when a vertex is removed.
int MinimumPoints(std::int8_t kind) {
  switch (kind) {
    case kVectorKindPolygon:
    case kVectorKindPolygonFrame: return 3;
    case kVectorKindLine:
    case kVectorKindBrushStroke: return 2;
    default: return -1;  // no point list
  }
}

bool IsBoxAnchorKind(std::int8_t kind) {
  return kind == kVectorKindRectangle || kind == kVectorKindEllipse || kind == kVectorKindRectFrame ||
         kind == kVectorKindScene3D;
}

}  // namespace

void CMangaEvent::RecordObject(const CMangaVectorBase& object, int layerIndex, int objectIndex, const char* label) {
  if (undo) undo->PushVectorObject(object, layerIndex, objectIndex, label);
  anchor.objectChanged = 1;
}

void CMangaEvent::PressObjectEdit(platform::TWindowHandle window, const TPressGates& gates) {
  const TMangaToolState& tool = Tool();
  CMangaEngine* engine = Engine();
  CMangaLayer* layer = CurrentLayer();
  const int layerIndex = engine ? engine->GetCurrentLayerIndex() : -1;
  const int current = layer ? layer->objects.objects.GetCurrentIndex() : -1;
  CMangaVectorBase* object = layer ? layer->GetObjectAt(current) : nullptr;
  const bool turned = IsViewTurned();

  // 1. The body of the object: the drag moves it.
  if (anchor.bodyHit && !KeyDownNow(vk::kSpace)) anchor.bodyDrag = 1;

  // 2. A vertex inserted where the pointer lies on a segment.
  const bool addMode = tool.IsToolObjectAdd() || (keyState->IsOnlyShiftDown() && tool.group == 3 && !turned);
  if (gates.canDraw && addMode && anchor.segmentHit) {
    const int i = anchor.segmentIndex;
    const int count = object ? object->GetPointCount() : 0;
    // Only a segment of the current list: after the last point of a stroke
    // there is no next pressure to mean with, and the point's own is taken.
    if (object && object->HasPointList() && i >= 0 && i < count) {
      const double pressure = i + 1 < count ? (object->GetPointPressure(i) + object->GetPointPressure(i + 1)) * 0.5
                                            : object->GetPointPressure(i);
      RecordObject(*object, layerIndex, current, "Anchor (Add)");
      object->InsertPointAt(i + 1, anchor.segmentPoint, pressure);
    }
    anchor.segmentHit = 0;
    anchor.vertexHit = 0;
    RefreshView(window);
  }

  // 3. A vertex or anchor of the current object.
  if (!gates.canDraw || !anchor.vertexHit || turned) return;
  const int a = anchor.layerIndex;
  const int b = anchor.objectIndex;
  const int v = anchor.vertexIndex;
  if (object == nullptr || current != b) return;
  const std::int8_t kind = object->GetKind();
  const int count = object->GetPointCount();
  const bool vertexInList = v >= 0 && v < count;

  // 3.1 Grab.
  if (tool.IsToolObjectVertex() && IsPlainModifierState()) {
    anchor.vertexDrag = 1;
    if (anchor.hoverKind == 0) {
      const char* label = "Anchor (Move)";
      if (IsBoxAnchorKind(kind)) {
        const NRECT bounds = object->GetBoundingFrame();
        anchor.boxRect[0] = bounds.x;
        anchor.boxRect[1] = bounds.y;
        anchor.boxRect[2] = static_cast<double>(bounds.x) + bounds.width;
        anchor.boxRect[3] = static_cast<double>(bounds.y) + bounds.height;
        label = "Anchor (Rect)";
      } else if (object->GetProp().IsPolyKind() && vertexInList) {
        const CVector2<double> p = object->GetPointAt(v);
        anchor.grabbedVertex[0] = TruncateToInt32(p.x);
        anchor.grabbedVertex[1] = TruncateToInt32(p.y);
      }
      view->objectDragActive = true;
      view->dragPointIndex = v;
      RefreshView(window);
      RecordObject(*object, a, b, label);
    } else if (anchor.hoverKind == 1) {
      if (undo) undo->PushObjectFill(*object, a, b, "Anchor (Gradation)");
      anchor.objectChanged = 1;
    }
  }

  // 3.2 Delete, down to the fewest points the kind keeps.
  const bool deleteMode = tool.IsToolObjectDelete() || (keyState->IsOnlyCtrlDown() && tool.group == 3);
  if (deleteMode && object->HasPointList() && vertexInList && count > MinimumPoints(kind)) {
    RecordObject(*object, a, b, "Remove Vertex");
    object->ErasePointAt(v);
    RefreshView(window);
  }

  // 3.3 Reshape against the points as they are now.
  if (tool.IsToolObjectPick() && (kind == kVectorKindBrushStroke || kind == kVectorKindLine)) {
    anchor.reshapeDrag = 1;
    RecordObject(*object, a, b, kind == kVectorKindBrushStroke ? "Transform (Stroke)" : "Transform (Line)");
    anchor.startPoints.clear();
    anchor.startPoints.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) anchor.startPoints.push_back(object->GetPointAt(i));
  }

  // 3.4 The widths along a stroke.
  if ((tool.IsToolObjectWidth() || keyState->IsOnlyCtrlAltDown()) && kind == kVectorKindBrushStroke) {
    anchor.widthDrag = 1;
    RecordObject(*object, a, b, "Stroke Width");
  }
}

bool CMangaEvent::FindTextObjectAtPointer(int& index) const {
  if (!Tool().IsToolText() || KeyDownNow(vk::kSpace) || KeyDownNow(vk::kNonConvert)) return false;
  const CMangaLayer* layer = CurrentLayer();
  if (layer == nullptr || layer->prop.locked) return false;
  const int x = TruncateToInt32(cursorPos.x);
  const int y = TruncateToInt32(cursorPos.y);
  for (int i = 0; i < layer->GetObjectCount(); ++i) {
    const CMangaVectorBase* object = layer->GetObjectAt(i);
    if (object && object->IsVisible() && object->GetKind() == kVectorKindText &&
        object->GetBoundingFrame().Contains(x, y)) {
      index = i;
      return true;
    }
  }
  return false;
}

void CMangaEvent::PressTextPick(std::uint32_t& flags) {
  int index = -1;
  if (!FindTextObjectAtPointer(index)) return;
  CurrentLayer()->objects.Select(index);
  flags |= kRefreshCanvas | kRefreshObjectList;
  anchor.bodyDrag = 1;
}

}  // namespace tesk
