// Converting a vector object between polygon, panel frame and rectangular frame.
#include "panels/ObjectConvertCommands.h"

#include "brush/CMangaControl.h"
#include "commands/EditCommandSteps.h"
#include "commands/ObjectEditCommands.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/BusyFlag.h"
#include "engine/EngineSeams.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"
#include "vector/CMangaVector.h"

#include <functional>
#include <vector>

namespace tesk {
namespace {

// The one selected object, when it is the current one.
CMangaVector* SoleSelected(const CMangaEvent& event, TEditTarget& t, int& index) {
  // TakeCurrentLayer fills t, so it has to succeed before t.layer is looked at.
  if (IsEngineBusy() || !TakeCurrentLayer(event, t) || t.layer->kind != kLayerKindVector) return nullptr;
  auto& list = t.layer->objects;
  index = list.objects.GetCurrentIndex();
  // One selected object is not enough: it must also be the current one, since index is what the
  // undo step records.
  if (list.CountSelected() != 1 || !t.layer->IsObjectSelected(index)) return nullptr;
  return dynamic_cast<CMangaVector*>(list.objects.GetAt(index));
}

// convert answers false when the object is not one it takes; it is called
// twice, first only to ask.
std::uint32_t Convert(CMangaEvent& event, const std::function<bool(CMangaVector&, bool apply)>& convert) {
  // Asking first keeps a refused object from leaving an empty undo step. The step is pushed
  // between the two calls because it has to hold the object as it was before the change.
  TEditTarget t;
  int index = -1;
  CMangaVector* object = SoleSelected(event, t, index);
  if (object == nullptr || !convert(*object, false)) return 0;
  t.undo->PushVectorObject(*object, t.layerIndex, index, "Vector Convert");
  convert(*object, true);
  object->ResizeThumbnail();
  object->UpdateThumbnail();
  t.layer->UpdateThumbnail();
  return kObjectConvertFlags | RefreshObjectLayer(*event.view, *t.layer);
}

}  // namespace

std::uint32_t ConvertFrameToPolygon(CMangaEvent& event) {
  return Convert(event, [](CMangaVector& object, bool apply) {
    if (object.GetKind() != kVectorKindPolygonFrame) return false;
    if (apply) {
      // A copy, because MakePolygon rebuilds the very object these points live in; a reference
      // could change while it is being read.
      const std::vector<CVector2<double>> points = object.points;
      object.MakePolygon(points, false, 1.0);
    }
    return true;
  });
}

std::uint32_t ConvertToFrame(CMangaEvent& event) {
  // Without tool options the width falls back to 10.0. Only the polygon case uses it.
  const double newWidth = event.control != nullptr ? event.control->fillWidth : 10.0;
  return Convert(event, [newWidth](CMangaVector& object, bool apply) {
    const std::int8_t kind = object.GetKind();
    if (kind != kVectorKindPolygon && kind != kVectorKindRectFrame) return false;
    if (!apply) return true;
    if (kind == kVectorKindPolygon) {
      const std::vector<CVector2<double>> points = object.points;
      object.MakeFrame(points, newWidth);
    } else {
      // The corners run round from the top left: bounds at (10, 20) of 100 x 50 give (10, 20),
      // (110, 20), (110, 70), (10, 70). The width is the object's own, read before MakeFrame
      // changes it.
      const double l = object.bounds.x, t = object.bounds.y;
      const double r = l + object.bounds.width, b = t + object.bounds.height;
      object.MakeFrame({{l, t}, {r, t}, {r, b}, {l, b}}, object.GetProp().width);
    }
    return true;
  });
}

std::uint32_t ConvertFrameToRectFrame(CMangaEvent& event) {
  return Convert(event, [](CMangaVector& object, bool apply) {
    double x = 0, y = 0, w = 0, h = 0;
    // The outline is tested on the asking call too, so a slanted frame is refused before anything
    // is recorded. The applying call measures it again, as x, y, w and h are locals of each call.
    if (object.GetKind() != kVectorKindPolygonFrame || !GetOutlineRect(object.points, x, y, w, h)) return false;
    if (apply) object.MakeRectFrame(x, y, w, h, object.GetProp().width);
    return true;
  });
}

}  // namespace tesk
