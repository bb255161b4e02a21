// The move, selection-move, rotate and centring commits. The transform
// commit lives in LayerTransform.cpp.
#include "commands/LayerGeometry.h"

#include "commands/CommandSeams.h"
#include "commands/EditCommandSteps.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVectorBase.h"
#include "engine/EditSteps.h"
#include "engine/SelectionOutline.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <cmath>
#include <vector>

namespace tesk {
namespace {

int RoundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

bool HasCurrentObject(const CMangaLayer& layer) {
  return layer.kind == kLayerKindVector && layer.objects.objects.GetCurrentIndex() >= 0 &&
         layer.GetObjectAt(layer.objects.objects.GetCurrentIndex()) != nullptr;
}

bool AnyObjectSelected(const CMangaLayer& layer) {
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    if (layer.IsObjectSelected(i)) return true;
  }
  return false;
}

void SnapObject(CMangaVectorBase& object, CMangaEngine& engine) {
  const auto& snap = CommandSeams().snapVectorPosition;
  if (snap) snap(object, engine);
}

// The selected visible objects moved; with snapping each is put on the snap.
// A snap moves each object by its own amount, which one offset record cannot
// take back, so the layer as it was is recorded instead.
std::uint32_t MoveSelectedObjects(CMangaEvent& event, const TEditTarget& t, int dx, int dy, bool snap) {
  CMangaLayer& layer = *t.layer;
  if (!layer.CanEdit()) return 0;
  if (AnyObjectSelected(layer)) {
    if (snap && CommandSeams().snapVectorPosition) {
      t.undo->PushLayer(layer, t.layerIndex, "Move Vector");
    } else {
      t.undo->PushVectorOffset(layer, t.layerIndex, dx, dy, "Move Vector");
    }
    for (int i = 0; i < layer.GetObjectCount(); ++i) {
      CMangaVectorBase* object = layer.GetObjectAt(i);
      if (!layer.IsObjectSelected(i) || !object->IsVisible()) continue;
      object->Offset(dx, dy);
      if (snap) SnapObject(*object, *t.engine);
      object->UpdateThumbnail();
    }
  }
  FinishLayerEdit(event, layer, nullptr);
  return kGeometryCommitFlags;
}

// The members of the link group, in index order, moved together; hidden and
// locked members stay where they are, and a raster member whose move is
// refused is left out of the record.
std::uint32_t MoveLinkGroup(const TEditTarget& t, int dx, int dy) {
  CMangaEngine& document = *t.engine;
  std::vector<int> members;
  for (int i = 0; i < document.GetLayerCount(); ++i) {
    const CMangaLayer* layer = document.GetLayer(i);
    if (layer->group == t.layer->group && IsLayerEditable(*layer)) members.push_back(i);
  }
  TLayerGridsBefore before(document, members);
  bool moved = false;
  for (const int index : members) {
    CMangaLayer& layer = *document.GetLayer(index);
    if (layer.IsRaster()) {
      if (!layer.Translate(dx, dy)) {
        before.Drop(index);
        continue;
      }
    } else {
      for (int k = 0; k < layer.GetObjectCount(); ++k) {
        CMangaVectorBase* object = layer.GetObjectAt(k);
        object->Offset(dx, dy);
        object->UpdateThumbnail();
      }
    }
    moved = true;
    UpdateLayerWholeEx(document, layer, &layer == t.layer);
  }
  if (!moved) return 0;
  UpdateLayerWhole(document, *t.layer);
  t.undo->PushLayersOffset(std::move(before), dx, dy, "Move Layers");
  return kGeometryCommitFlags;
}

}  // namespace

void ClearMoveOffsets(CMangaEvent& event) {
  CMangaEngine* engine = event.view != nullptr ? event.view->GetEngine() : nullptr;
  if (engine == nullptr) return;
  for (int i = 0; i < engine->GetLayerCount(); ++i) engine->GetLayer(i)->SetMoveOffset(0.0, 0.0);
}

std::uint32_t ApplyMoveTool(CMangaEvent& event, platform::TWindowHandle /*owner*/, bool snap) {
  TEditTarget t;
  if (IsEngineBusy() || !TakeCurrentLayer(event, t)) return 0;
  const int dx = RoundHalfUp(t.layer->GetMoveDX());
  const int dy = RoundHalfUp(t.layer->GetMoveDY());
  if (dx == 0 && dy == 0) return 0;
  ClearMoveOffsets(event);
  if (!IsLayerEditable(*t.layer)) return 0;
  if (t.layer->group >= 0) return MoveLinkGroup(t, dx, dy);
  if (t.layer->kind == kLayerKindVector) {
    if (!HasCurrentObject(*t.layer)) return kGeometryCommitFlags;
    return MoveSelectedObjects(event, t, dx, dy, snap);
  }
  // Recorded after the move, with the grid from before it: a refused move
  // (no grid holds the moved content) leaves no step.
  const NRECT grid = t.layer->GetGrid();
  if (!t.layer->Translate(dx, dy)) return 0;
  t.undo->PushLayerOffset(grid, t.layerIndex, dx, dy, "Move Layer");
  UpdateLayerWhole(*t.engine, *t.layer);
  return kGeometryCommitFlags;
}

std::uint32_t CommitMove(CMangaEvent& event, platform::TWindowHandle owner, bool snap) {
  const std::uint32_t flags = ApplyMoveTool(event, owner, snap);
  ClearMoveOffsets(event);
  return flags;
}

std::uint32_t CommitSelectionMove(CMangaEvent& event, platform::TWindowHandle /*owner*/) {
  TEditTarget t;
  if (!BeginLayerCommand(event, t) || !t.layer->IsRaster()) return 0;
  CMangaView& view = *event.view;
  if (!view.moveActive) return 0;
  // The offset is read once and held until the view pastes; the selection
  // follows by the same rounding as the pixels.
  const NRECT rect = view.GetMoveDirtyRect();
  const int dx = RoundHalfUp(view.GetMoveDX()), dy = RoundHalfUp(view.GetMoveDY());
  // The layer as it was before the capture, for the record.
  view.RestoreFloatingImage();
  if ((dx == 0 && dy == 0) || view.capturedRect.IsEmpty()) {
    view.FreeFloatingImages();
    view.moveActive = false;
    UpdateLayerWhole(*t.engine, *t.layer);
    return kGeometryCommitFlags;
  }
  CMangaSelect* selection = t.engine->GetSelection();
  const bool move = view.captureCut;
  if (move && selection != nullptr) {
    t.undo->PushMoveSelected(*t.layer, t.layerIndex, *selection, rect, "Move Selected");
  } else {
    t.undo->PushCopySelected(*t.layer, t.layerIndex, rect, "Copy Selected");
  }
  view.CommitMove();
  if (move && selection != nullptr && selection->mask.HasAnyTile()) {
    CImageTile8 copy;
    if (copy.Resize(t.engine->GetWidth(), t.engine->GetHeight())) {
      TBltInfo carry;
      carry.op = kBltOpOr;
      copy.BltImage(carry, 0, 0, selection->mask);
      selection->mask.Clear();
      selection->mask.Resize(t.engine->GetWidth(), t.engine->GetHeight());
      TBltInfo add;
      add.op = kBltOpAdd;
      selection->mask.BltImage(add, dx, dy, copy);
      selection->mask.FreeEmptyTiles();
      BuildSelectionOutline(selection->ants, selection->mask);
      UpdateSelectionState(*t.engine, *selection, 0, 0, t.engine->GetWidth(), t.engine->GetHeight());
    }
  }
  UpdateLayerWhole(*t.engine, *t.layer);
  return kGeometryCommitFlags;
}

std::uint32_t CommitVectorRotate(CMangaEvent& event, platform::TWindowHandle /*owner*/, double cx, double cy) {
  TEditTarget t;
  if (!BeginLayerCommand(event, t)) return 0;
  CMangaLayer& layer = *t.layer;
  if (!HasCurrentObject(layer)) return kGeometryCommitFlags;
  // The drag turned every selected object by the same amount; each one's
  // pending angle is taken back to 0, not only the current one's.
  double angle = 0.0;
  bool rotatable = false;
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    if (!layer.IsObjectSelected(i)) continue;
    CMangaVectorBase* object = layer.GetObjectAt(i);
    if (angle == 0.0) angle = object->GetAngle();
    rotatable = rotatable || object->HasPointList();
    object->SetAngle(0.0);
  }
  if (angle == 0.0) return 0;
  if (AnyObjectSelected(layer)) {
    if (!rotatable) return 0;
    if (CommandSeams().snapVectorPosition) {
      // The snap moves each object by its own amount, which a turn record
      // cannot take back: the layer as it was before the turn is recorded.
      CMangaLayer before;
      if (!before.CopyFrom(layer, t.engine)) return 0;
      for (int i = 0; i < before.GetObjectCount(); ++i) {
        if (before.IsObjectSelected(i)) before.GetObjectAt(i)->RotateAbout(-angle, cx, cy);
      }
      t.undo->PushLayer(before, t.layerIndex, "Rotate Layer");
    } else {
      t.undo->PushVectorRotate(layer, t.layerIndex, angle, cx, cy, "Rotate Layer");
    }
    for (int i = 0; i < layer.GetObjectCount(); ++i) {
      if (!layer.IsObjectSelected(i)) continue;
      CMangaVectorBase* object = layer.GetObjectAt(i);
      SnapObject(*object, *t.engine);
      object->UpdateThumbnail();
    }
  }
  FinishLayerEdit(event, layer, nullptr);
  return kGeometryCommitFlags;
}

std::uint32_t CenterSelectedVectors(CMangaEvent& event, platform::TWindowHandle /*owner*/) {
  TEditTarget t;
  if (!BeginLayerCommand(event, t)) return 0;
  CMangaLayer& layer = *t.layer;
  if (!HasCurrentObject(layer)) return kGeometryCommitFlags;
  double sx = 0.0, sy = 0.0;
  int count = 0;
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    if (!layer.IsObjectSelected(i)) continue;
    double x = 0.0, y = 0.0;
    layer.GetObjectAt(i)->GetCenter(x, y);
    sx += x;
    sy += y;
    ++count;
  }
  if (count > 0) {
    const double dx = t.engine->GetWidth() / 2 - sx / count;
    const double dy = t.engine->GetHeight() / 2 - sy / count;
    // The record moves by what the objects move: whole pixels toward zero.
    const int ix = static_cast<int>(std::trunc(dx)), iy = static_cast<int>(std::trunc(dy));
    t.undo->PushVectorOffset(layer, t.layerIndex, ix, iy, "Vector Centering");
    for (int i = 0; i < layer.GetObjectCount(); ++i) {
      CMangaVectorBase* object = layer.GetObjectAt(i);
      if (!layer.IsObjectSelected(i) || !object->IsVisible()) continue;
      object->Offset(ix, iy);
      object->UpdateThumbnail();
    }
  }
  FinishLayerEdit(event, layer, nullptr);
  return kGeometryCommitFlags;
}

}  // namespace tesk
