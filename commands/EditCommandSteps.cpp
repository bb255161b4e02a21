// The shared opening of the edit commands and their two ways of applying a change.
#include "commands/EditCommandSteps.h"

#include "core/MessageTable.h"
#include "core/StringConvert.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVectorBase.h"
#include "engine/EditSteps.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <utility>

namespace tesk {

// Finds what an edit command works on and applies its change to the current layer.
// BeginLayerCommand builds on TakeCurrentLayer and must succeed before the target is used. A
// raster command then sizes a mask with MakeShapeMask, renders into it and passes it to
// ApplyShapeMask; a vector command calls AddNamedObject instead. Both routes leave an undo step
// under the given label when they change something.
bool TakeCurrentLayer(const CMangaEvent& event, TEditTarget& target) {
  target = TEditTarget{};
  CMangaEngine* engine = event.view != nullptr ? event.view->GetEngine() : nullptr;
  if (engine == nullptr || event.undo == nullptr) return false;
  const int index = engine->GetCurrentLayerIndex();
  if (index < 0 || index >= engine->GetLayerCount()) return false;
  target.engine = engine;
  target.layer = engine->GetLayer(index);
  target.undo = event.undo;
  target.layerIndex = index;
  return target.layer != nullptr;
}

bool IsLayerEditable(const CMangaLayer& layer) { return layer.prop.visible && !layer.prop.locked; }

// The order matters: the layer is dereferenced only once TakeCurrentLayer has found it non-null.
bool BeginLayerCommand(const CMangaEvent& event, TEditTarget& target) {
  if (IsEngineBusy()) return false;
  return TakeCurrentLayer(event, target) && IsLayerEditable(*target.layer);
}

bool MakeShapeMask(const CMangaEngine& engine, CImageTile8& mask) {
  return mask.Resize(engine.GetWidth(), engine.GetHeight());
}

// A layer that is not raster gives an empty rectangle and no refresh, as does a blend that changed
// nothing.
NRECT ApplyShapeMask(const TEditTarget& target, const CImageTile8& mask, std::uint32_t color, std::string label) {
  NRECT changed;
  switch (target.layer->kind) {
    case kLayerKind32: changed = ApplyImageToLayer32(color, mask, *target.engine, *target.undo, std::move(label)); break;
    case kLayerKind8: changed = ApplyImageToLayer8(color, mask, *target.engine, *target.undo, std::move(label)); break;
    case kLayerKind1: changed = ApplyImageToLayer1(color, mask, *target.engine, *target.undo, std::move(label)); break;
    default: return changed;
  }
  if (!changed.IsEmpty()) {
    UpdateAfterLayerEdit(*target.engine, *target.layer, changed.x, changed.y, changed.width, changed.height);
  }
  return changed;
}

CMangaVectorBase* AddNamedObject(const TEditTarget& target, std::string label, std::uint8_t stemMessage) {
  CMangaLayer& layer = *target.layer;
  if (layer.kind != kLayerKindVector) return nullptr;
  const int index = layer.GetInsertIndex();
  CMangaVectorBase* object = InsertNewVector(target.engine, &layer, index);
  if (object == nullptr) return nullptr;
  // The object may have gone to the end of a shorter list.
  const int inserted = layer.objects.objects.GetCurrentIndex();
  // Records the index where the object really landed, not the one asked for, so that undo
  // addresses the right object.
  target.undo->PushVectorAdd(target.layerIndex, inserted, std::move(label));
  // Raised only after a successful insertion, and before the name is built: a counter of 2 becomes
  // 3 and the name starts with "3 ".
  ++layer.vectorCount;
  TMangaVectorProp prop = object->GetProp();
  prop.name = IntToString(layer.vectorCount) + " " + GetUiMessage(stemMessage);
  object->SetProp(prop);
  return object;
}

}  // namespace tesk
