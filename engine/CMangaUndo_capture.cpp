// The redo side of a step, captured from the document just before its undo
// record is applied: per record type, the part of the current state that the
// undo is about to replace. Window-message thread only.
#include "engine/CMangaUndo.h"

#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/internal/UndoCopies.h"
#include "platform/MessageBoxCodes.h"

#include <memory>

namespace tesk {
namespace {

using undo_internal::PackRect;
using undo_internal::CopyObject;
using undo_internal::PackLayer;
using undo_internal::CopyLayerRect;

// Engine text; ASCII, so the same bytes in Shift_JIS.
constexpr const char* kUndefinedRedoData = "Undefined Redo Data";

// The shape state that re-creates the mask when the redo applies it: the
// selection's own, unless the mask contradicts it (an "all" or "none" state
// is applied by filling or emptying the mask, not from the packed tiles).
std::uint8_t CaptureShapeState(const CMangaSelect& selection) {
  const bool hasTiles = selection.mask.HasAnyTile();
  if (selection.shapeState == kSelectNone) return hasTiles ? kSelectShape : kSelectNone;
  if (selection.shapeState == kSelectAll && !hasTiles) return kSelectNone;
  return selection.shapeState;
}

const CMangaVectorBase* ObjectAt(const CMangaEngine& document, int layerIndex, int objectIndex) {
  const CMangaLayer* layer = document.GetLayer(layerIndex);
  if (layer == nullptr || layer->kind != kLayerKindVector) return nullptr;
  return layer->GetObjectAt(objectIndex);
}

// Type 24 and values outside the table have none.
bool HasCaptureRule(std::int8_t type) { return type >= kUndoImage32 && type <= kUndoResolution && type != 24; }

}  // namespace

// TakeUndo has freed the redo record and copied the type and the label.
void CMangaUndo::CaptureRedo(const TUndoData& undo, TUndoData& redo, CMangaEngine& document) {
  if (!HasCaptureRule(undo.type)) {
    MessageDialog(nullptr, kUndefinedRedoData, platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
    return;
  }
  // The positions and parameters the redo applies with: the indices, offsets,
  // rectangle and transform of the undo record. A type reads only its own.
  redo.rect = undo.rect;
  redo.intA = undo.intA;
  redo.intB = undo.intB;
  redo.intC = undo.intC;
  redo.intD = undo.intD;
  redo.realA = undo.realA;
  redo.realB = undo.realB;
  redo.realC = undo.realC;
  redo.indices = undo.indices;
  redo.grids = undo.grids;
  redo.angles.clear();
  redo.rotationCode = undo.rotationCode;

  const CMangaLayer* layerA = document.GetLayer(undo.intA);
  switch (undo.type) {
    case kUndoImage32:
      if (layerA != nullptr) redo.packer32 = PackRect(layerA->pixels32, undo.rect, packMode_);
      break;
    case kUndoImage8:
      if (layerA != nullptr) redo.packer8 = PackRect(layerA->pixels8, undo.rect, packMode_);
      break;
    case kUndoImage1:
      if (layerA != nullptr) redo.packer1 = PackRect(layerA->pixels1, undo.rect, packMode_);
      break;
    case kUndoSelection:
      if (const CMangaSelect* selection = document.selections.objects.GetAt(undo.intA)) {
        redo.shapeState = CaptureShapeState(*selection);
        redo.packer8 = PackRect(selection->mask, undo.rect, packMode_);
      }
      break;
    case kUndoLayer:
    case kUndoLayerAdd:  // the layer that the undo is about to remove
      redo.layerA = PackLayer(layerA, &document);
      break;
    case kUndoLayerProp:
      if (layerA != nullptr) redo.layerProp = layerA->prop;
      break;
    case kUndoMoveSelected:
      if (const CMangaSelect* selection = document.selections.objects.GetAt(0)) {
        redo.shapeState = CaptureShapeState(*selection);
        redo.maskCopy = std::make_unique<CImageTile8>();
        redo.maskCopy->Assign(selection->mask);
      }
      if (layerA != nullptr) CopyLayerRect(redo, *layerA, redo.rect);
      break;
    case kUndoCopySelected:
      if (layerA != nullptr) CopyLayerRect(redo, *layerA, redo.rect);
      break;
    case kUndoLayerPair:
      redo.layerA = PackLayer(layerA, &document);
      redo.layerB = PackLayer(document.GetLayer(undo.intB), &document);
      break;
    case kUndoLayerLinks:
      redo.indices.clear();
      for (int i = 0; i < document.GetLayerCount(); ++i) redo.indices.push_back(document.GetLayer(i)->group);
      break;
    case kUndoVectorObject:
    case kUndoVectorAdd:  // the object that the undo is about to remove
      redo.object = CopyObject(ObjectAt(document, undo.intA, undo.intB), &document);
      break;
    case kUndoVectorProp:
      if (const CMangaVectorBase* object = ObjectAt(document, undo.intA, undo.intB)) {
        redo.vectorProp = object->GetProp();
      }
      break;
    case kUndoVectorRotate:
      // Each listed object's own angle now, which the redo puts back.
      for (const int index : undo.indices) {
        const CMangaVectorBase* object = ObjectAt(document, undo.intA, index);
        redo.angles.push_back(object != nullptr ? object->GetAngle() : 0.0);
      }
      break;
    case kUndoObjectFill: {
      const CMangaVectorBase* object = ObjectAt(document, undo.intA, undo.intB);
      const CFillerBase* filler = object != nullptr ? object->GetFiller() : nullptr;
      if (filler != nullptr) redo.fill = filler->Clone();
      break;
    }
    case kUndoEngine:
      redo.engine = std::make_unique<CMangaEnginePacked>();
      redo.engine->Pack(document);
      break;
    case kUndoResolution: redo.intA = undo.intB; break;  // the resolution the redo sets
    default: break;  // positions only
  }
}

}  // namespace tesk
