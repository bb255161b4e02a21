// Edit > Undo and Edit > Redo: one record of the history applied to the
// document by its type, the derived data and the view refreshed, and the
// main window's refresh flags returned. Window-message thread only.
#include "engine/UndoExecute.h"

#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaUndo.h"
#include "engine/CompositeBlends.h"
#include "engine/EditSteps.h"
#include "engine/EngineSeams.h"
#include "engine/SelectionOutline.h"
#include "engine/TileHelpers.h"

#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace tesk {
namespace {

// Refresh flags of the main window, by record type.
constexpr int kFlagsPixels = 0x11;       // 0, 1, 2, 10, 11, 12
constexpr int kFlagsSelection = 0x100;   // 3
constexpr int kFlagsLayer = 0x8a0;       // 4, 5, 6, 8, 14
constexpr int kFlagsReorder = 0x21;      // 7
constexpr int kFlagsCombine = 0x820;     // 9
constexpr int kFlagsLayersOffset = 0x91; // 13
constexpr int kFlagsLinks = 0x800;       // 15
constexpr int kFlagsObject = 0x80a1;     // 16, 19 .. 23, 25
constexpr int kFlagsObjectList = 0x8080; // 17, 18
constexpr int kFlagsRotation = 0xa1;     // 26
constexpr int kFlagsDocument = 0xaa0;    // 27
constexpr int kFlagsResolution = 0x200;  // 28

// The rotation the document takes for a recorded rotation code, undoing and redoing.
struct TRotationModes {
  int undo;
  int redo;
};
constexpr std::array<TRotationModes, 5> kRotationModes = {{
    {kRotateLeft, kRotateRight},            // 0 "Rotate (Right)"
    {kRotateRight, kRotateLeft},            // 1 "Rotate (Left)"
    {kRotateHalf, kRotateHalf},             // 2 "Rotate (180deg)"
    {kRotateMirror, kRotateMirror},         // 3 "Rotate (Mirror)"
    {kRotateUpsideDown, kRotateUpsideDown}, // 4 "Rotate (Upside Down)"
}};

// Truncation toward zero that stays defined for any double.
int TruncToInt(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// What one application needs besides the record.
struct TApplyContext {
  int mode;
  platform::TWindowHandle window;
  CMangaEngine& document;
  CMangaViewBase& view;
  bool Undoing() const { return mode == kUndoMode; }
  // The layer display: every layer's display caches dropped, then a redraw.
  void RefreshLayers() const {
    view.Invalidate(0, 0, -1);
    view.Draw(window, 0, 0, 0);
  }
  void Redraw() const { view.Draw(window, 0, 0, 0); }
};

CMangaVectorBase* VectorObject(CMangaEngine& document, int layerIndex, int objectIndex) {
  CMangaLayer* layer = document.GetLayer(layerIndex);
  if (layer == nullptr || layer->kind != kLayerKindVector) return nullptr;
  return layer->GetObjectAt(objectIndex);
}

CMangaLayer* VectorLayer(CMangaEngine& document, int layerIndex) {
  CMangaLayer* layer = document.GetLayer(layerIndex);
  return layer != nullptr && layer->kind == kLayerKindVector ? layer : nullptr;
}

// --- Layers leaving and coming back ---

// The layer at index and its flag go (through RemoveLayerSlot, so the
// removal listeners hear of it); the one below becomes active.
bool RemoveLayerAt(CMangaEngine& document, int index) {
  if (document.GetLayer(index) == nullptr) return false;
  document.DeleteLayer(index);
  if (document.GetLayerCount() > 0) document.SetActiveLayer(index - 1);
  return true;
}

// A new layer at index from the snapshot, current and the only flagged one.
bool ReinsertLayer(CMangaEngine& document, int index, const CMangaLayerPacked* snapshot) {
  if (snapshot == nullptr || snapshot->GetLayer() == nullptr) return false;
  const int count = document.GetLayerCount();
  if (index < 0 || index > count || count >= kMaxLayers) return false;
  auto& flags = document.layers.flags;
  int flagIndex = -1;
  if (flags.GetCount() < kMaxLayers && flags.Add(flagIndex) != nullptr) flags.Move(index, flagIndex);
  int added = 0;
  CMangaLayer* layer = document.AddLayerSlot(added);
  if (layer == nullptr) {
    // The arrays stay in step when memory was short for the layer: the new
    // flag sits at index whether or not it had to move there.
    if (flagIndex >= 0) flags.Remove(index);
    document.EnsureLayerFlag();
    return false;
  }
  document.layers.objects.Move(index, added);
  document.ClearLayerFlags();
  document.EnsureLayerFlag();
  layer->owner = &document;
  snapshot->Unpack(*layer, &document);
  return true;
}

// --- Objects leaving and coming back ---

bool RemoveObjectAt(CMangaLayer& layer, int index) {
  if (layer.GetObjectAt(index) == nullptr) return false;
  auto& list = layer.objects;
  list.flags.Remove(index);
  list.objects.Remove(index);
  list.SyncSelection();
  if (list.objects.GetCount() > 0) list.Select(index - 1);
  return true;
}

bool ReinsertObject(CMangaEngine& document, CMangaLayer& layer, int index, const CMangaVectorBase* copy) {
  if (copy == nullptr || index < 0 || index > layer.GetObjectCount()) return false;
  CMangaVectorBase* object = InsertNewVector(&document, &layer, index);
  if (object == nullptr) return false;
  object->Assign(*copy, &document);
  return true;
}

// --- Application by type ---

template <class TTiles>
int ApplyPackedPixels(const TApplyContext& c, const TUndoData& r, CMangaLayer& layer, TTiles& pixels,
                      const CTilePacker<TTiles>* packer) {
  if (packer == nullptr) return 0;
  packer->Unpack(pixels);
  NRECT aligned = r.rect;
  aligned.AlignTo(128);
  UpdateAfterLayerEdit(c.document, layer, aligned.x, aligned.y, aligned.width, aligned.height);
  c.view.DrawRect(c.window, aligned.x + layer.prop.ofsx, aligned.y + layer.prop.ofsy, aligned.width, aligned.height);
  return kFlagsPixels;
}

int ApplyImage(const TApplyContext& c, const TUndoData& r) {
  CMangaLayer* layer = c.document.GetLayer(r.intA);
  if (layer == nullptr) return 0;
  switch (r.type) {
    case kUndoImage32:
      return layer->kind == kLayerKind32 ? ApplyPackedPixels(c, r, *layer, layer->pixels32, r.packer32.get()) : 0;
    case kUndoImage8:
      return layer->kind == kLayerKind8 ? ApplyPackedPixels(c, r, *layer, layer->pixels8, r.packer8.get()) : 0;
    default:
      return layer->kind == kLayerKind1 ? ApplyPackedPixels(c, r, *layer, layer->pixels1, r.packer1.get()) : 0;
  }
}

int ApplySelection(const TApplyContext& c, const TUndoData& r) {
  CMangaSelect* selection = c.document.selections.objects.GetAt(r.intA);
  if (selection == nullptr) return 0;
  CImageTile8& mask = selection->mask;
  selection->shapeState = r.shapeState;
  if (r.shapeState == kSelectNone) {
    mask.Clear();
    selection->ants.segments.clear();
    selection->ClearPreviews();
    c.document.SyncSelectionCopy();
  } else if (r.shapeState == kSelectAll) {
    mask.FillAll(255);
    BuildRectOutline(selection->ants, mask, 0, 0, mask.GetWidth(), mask.GetHeight());
    selection->FillPreviews();
    c.document.SyncSelectionCopy();
  } else {
    if (r.packer8 != nullptr) r.packer8->Unpack(mask);
    if (r.rect.IsFullSize(mask.GetWidth(), mask.GetHeight())) {
      const NRECT bounds = TileSquares(mask);
      selection->RefreshNewRect(bounds.x, bounds.y, bounds.width, bounds.height);
    } else {
      selection->RefreshRect(r.rect.x, r.rect.y, r.rect.width, r.rect.height);
    }
    BuildSelectionOutline(selection->ants, mask);
    c.document.SyncSelectionCopyRect(r.rect.x, r.rect.y, r.rect.width, r.rect.height);
  }
  selection->SetChangedNow();
  return kFlagsSelection;
}

// Layer snapshot into an existing layer, then its histograms (and the
// display caches of a vector layer's view).
void UnpackLayerInPlace(const TApplyContext& c, const CMangaLayerPacked& snapshot, CMangaLayer& layer) {
  snapshot.Unpack(layer, &c.document);
  layer.UpdateHistogram();
  if (layer.kind == kLayerKindVector) c.view.Invalidate(0, 0, -1);
}

bool HoldsLayer(const std::unique_ptr<CMangaLayerPacked>& snapshot) {
  return snapshot != nullptr && snapshot->GetLayer() != nullptr;
}

// Type 4 (one whole layer) and type 14 (two layers) from their snapshots.
int ApplyLayerSnapshots(const TApplyContext& c, const TUndoData& r) {
  const bool pair = r.type == kUndoLayerPair;
  CMangaLayer* a = c.document.GetLayer(r.intA);
  CMangaLayer* b = pair ? c.document.GetLayer(r.intB) : nullptr;
  if (a == nullptr || !HoldsLayer(r.layerA) || (pair && (b == nullptr || !HoldsLayer(r.layerB)))) return 0;
  UnpackLayerInPlace(c, *r.layerA, *a);
  if (pair) UnpackLayerInPlace(c, *r.layerB, *b);
  c.document.SyncLayerCopy();
  c.document.InvalidateAll();
  c.Redraw();
  return kFlagsLayer;
}

// Types 5 and 6: one removes the layer, the other brings it back.
int ApplyLayerAddDelete(const TApplyContext& c, const TUndoData& r) {
  const bool remove = (r.type == kUndoLayerAdd) == c.Undoing();
  const bool done = remove ? RemoveLayerAt(c.document, r.intA) : ReinsertLayer(c.document, r.intA, r.layerA.get());
  if (!done) return 0;
  c.document.SyncLayerCopy();
  c.RefreshLayers();
  return kFlagsLayer;
}

int ApplyLayerReorder(const TApplyContext& c, const TUndoData& r) {
  const int from = c.Undoing() ? r.intA : r.intB;
  const int to = c.Undoing() ? r.intB : r.intA;
  CMangaEngine& d = c.document;
  if (d.GetLayer(from) == nullptr || d.GetLayer(to) == nullptr || from == to) return 0;
  d.layers.flags.Move(to, from);
  d.layers.objects.Move(to, from);
  d.SetActiveLayer(d.GetLayerCount() > 0 ? d.GetCurrentLayerIndex() : -1);
  c.Redraw();
  return kFlagsReorder;
}

int ApplyLayerProp(const TApplyContext& c, const TUndoData& r) {
  CMangaLayer* layer = c.document.GetLayer(r.intA);
  if (layer == nullptr) return 0;
  layer->prop = r.layerProp;
  layer->ReapplyHalftone();
  layer->UpdateHalftone();
  c.view.Invalidate(0, 0, r.intA);
  c.Redraw();
  return kFlagsLayer;
}

int ApplyLayerCombine(const TApplyContext& c, const TUndoData& r) {
  CMangaEngine& d = c.document;
  if (c.Undoing()) {
    CMangaLayer* lower = d.GetLayer(r.intB);
    if (lower == nullptr || !HoldsLayer(r.layerA) || !HoldsLayer(r.layerB)) return 0;
    // Checked before the lower layer changes, so that a refused step changes nothing.
    if (r.intA < 0 || r.intA > d.GetLayerCount() || d.GetLayerCount() >= kMaxLayers) return 0;
    r.layerB->Unpack(*lower, &d);
    if (!ReinsertLayer(d, r.intA, r.layerA.get())) return 0;
    d.SetActiveLayer(r.intA);
  } else {
    if (d.GetLayer(r.intA) == nullptr || d.GetLayer(r.intA - 1) == nullptr) return 0;
    if (r.intC == 1) {
      d.CombineDownColored(r.intA);
    } else {
      d.CombineDown(r.intA);
    }
  }
  c.Redraw();
  return kFlagsCombine;
}

// A raster layer moved by (dx, dy). Undoing with the grid from before the
// move puts the layer back on exactly that grid, offsets included: older
// records of the layer (pixels, properties, plain copies) are in its
// coordinates. Redoing starts from that state, so Translate re-bases as the
// edit did.
void MoveRasterLayer(const TApplyContext& c, CMangaLayer& layer, int dx, int dy, const NRECT* gridBefore) {
  const bool exact = c.Undoing() && gridBefore != nullptr && gridBefore->width > 0 && gridBefore->height > 0;
  if (!exact || !layer.MoveOntoGrid(dx, dy, *gridBefore)) layer.Translate(dx, dy);
}

int ApplyLayerOffset(const TApplyContext& c, const TUndoData& r) {
  CMangaLayer* layer = c.document.GetLayer(r.intA);
  if (layer == nullptr) return 0;
  const int sign = c.Undoing() ? -1 : 1;
  MoveRasterLayer(c, *layer, sign * r.intB, sign * r.intC, &r.rect);
  UpdateLayerWhole(c.document, *layer);
  c.Redraw();
  return kFlagsPixels;
}

// Types 11 and 12: the plain copy of the layer's depth back over the rect.
template <class TTiles>
void BlitPlainCopy(TTiles& pixels, const TTiles* copy, const NRECT& rect) {
  if (copy == nullptr || copy->GetWidth() == 0) return;
  typename TTiles::BltInfo info;  // op 0: plain copy
  pixels.BltImage(info, rect.x, rect.y, *copy);
  FreeEmptyTilesInRect(pixels, NRECT(rect.x, rect.y, copy->GetWidth(), copy->GetHeight()));
}

int ApplySelectedPixels(const TApplyContext& c, const TUndoData& r) {
  CMangaLayer* layer = c.document.GetLayer(r.intA);
  if (layer == nullptr) return 0;
  CMangaSelect* selection = nullptr;
  if (r.type == kUndoMoveSelected) {
    selection = c.document.selections.objects.GetAt(0);
    if (selection == nullptr || r.maskCopy == nullptr) return 0;
  }
  switch (layer->kind) {
    case kLayerKind32: BlitPlainCopy(layer->pixels32, r.image32.get(), r.rect); break;
    case kLayerKind8: BlitPlainCopy(layer->pixels8, r.image8.get(), r.rect); break;
    case kLayerKind1: BlitPlainCopy(layer->pixels1, r.image1.get(), r.rect); break;
    default: break;  // a vector layer keeps its objects
  }
  if (selection != nullptr) {
    selection->mask.Assign(*r.maskCopy);
    selection->shapeState = r.shapeState;
    const NRECT bounds = TileSquares(selection->mask);
    selection->RefreshNewRect(bounds.x, bounds.y, bounds.width, bounds.height);
    BuildSelectionOutline(selection->ants, selection->mask);
  }
  NRECT aligned = r.rect;
  aligned.AlignTo(128);
  UpdateAfterLayerEdit(c.document, *layer, aligned.x, aligned.y, aligned.width, aligned.height);
  c.Redraw();
  return kFlagsPixels;
}

int ApplyLayersOffset(const TApplyContext& c, const TUndoData& r) {
  const int sign = c.Undoing() ? -1 : 1;
  const int dx = sign * r.intB;
  const int dy = sign * r.intC;
  CMangaEngine& d = c.document;
  for (std::size_t i = 0; i < r.indices.size(); ++i) {
    CMangaLayer* layer = d.GetLayer(r.indices[i]);
    if (layer == nullptr) continue;
    if (layer->IsRaster()) {
      MoveRasterLayer(c, *layer, dx, dy, i < r.grids.size() ? &r.grids[i] : nullptr);
    } else {
      for (int k = 0; k < layer->GetObjectCount(); ++k) {
        if (CMangaVectorBase* object = layer->GetObjectAt(k)) object->Offset(dx, dy);
      }
    }
    UpdateLayerWholeEx(d, *layer, layer == d.GetCurrentLayer());
  }
  c.RefreshLayers();
  return kFlagsLayersOffset;
}

int ApplyLayerLinks(const TApplyContext& c, const TUndoData& r) {
  for (int i = 0; i < static_cast<int>(r.indices.size()); ++i) {
    if (CMangaLayer* layer = c.document.GetLayer(i)) layer->group = r.indices[static_cast<std::size_t>(i)];
  }
  return kFlagsLinks;
}

int ApplyRotation(const TApplyContext& c, const TUndoData& r) {
  BeginProgress(false);
  if (r.rotationCode < kRotationModes.size()) {
    const TRotationModes& modes = kRotationModes[r.rotationCode];
    c.document.RotateDocument(c.Undoing() ? modes.undo : modes.redo, GetProgressCallback());
  }
  EndProgress();
  c.RefreshLayers();
  return kFlagsRotation;
}

int ApplyDocument(const TApplyContext& c, const TUndoData& r, int widthBefore, int heightBefore) {
  if (r.engine == nullptr || !r.engine->IsPacked()) return 0;
  r.engine->Unpack(c.document);
  c.document.SetModified();
  c.view.Invalidate(0, 0, -1);
  if (c.document.GetWidth() != widthBefore || c.document.GetHeight() != heightBefore) c.view.CenterCanvas();
  return kFlagsDocument;
}

int ApplyResolution(const TApplyContext& c, const TUndoData& r) {
  c.document.SetDpi(r.intA);
  c.document.RefreshResolutionDependents();
  return kFlagsResolution;
}

// --- Objects and fill lists ---

// After an object's content changed: its thumbnail, the layer's derived data, the view.
int FinishObjectChange(const TApplyContext& c, CMangaLayer& layer, CMangaVectorBase* object, bool resizeThumbnail) {
  if (object != nullptr) {
    if (resizeThumbnail) object->ResizeThumbnail();
    object->UpdateThumbnail();
  }
  layer.RefreshAll();
  c.RefreshLayers();
  return kFlagsObject;
}

int ApplyVectorObject(const TApplyContext& c, const TUndoData& r) {
  CMangaVectorBase* object = VectorObject(c.document, r.intA, r.intB);
  if (object == nullptr || r.object == nullptr) return 0;
  object->Assign(*r.object, &c.document);
  return FinishObjectChange(c, *c.document.GetLayer(r.intA), object, true);
}

// Types 17 and 18: one removes the object, the other brings it back.
int ApplyVectorAddDelete(const TApplyContext& c, const TUndoData& r) {
  CMangaLayer* layer = VectorLayer(c.document, r.intA);
  if (layer == nullptr) return 0;
  const bool remove = (r.type == kUndoVectorAdd) == c.Undoing();
  const bool done = remove ? RemoveObjectAt(*layer, r.intB) : ReinsertObject(c.document, *layer, r.intB, r.object.get());
  if (!done) return 0;
  layer->MarkChanged();
  c.document.InvalidateAll();
  c.RefreshLayers();
  return kFlagsObjectList;
}

int ApplyVectorProp(const TApplyContext& c, const TUndoData& r) {
  CMangaVectorBase* object = VectorObject(c.document, r.intA, r.intB);
  if (object == nullptr) return 0;
  object->SetProp(r.vectorProp);
  return FinishObjectChange(c, *c.document.GetLayer(r.intA), object, true);
}

int ApplyVectorReorder(const TApplyContext& c, const TUndoData& r) {
  CMangaLayer* layer = VectorLayer(c.document, r.intA);
  const int from = c.Undoing() ? r.intB : r.intC;
  const int to = c.Undoing() ? r.intC : r.intB;
  if (layer == nullptr || layer->GetObjectAt(from) == nullptr || layer->GetObjectAt(to) == nullptr) return 0;
  layer->objects.flags.Move(to, from);
  layer->objects.objects.Move(to, from);
  layer->objects.Select(to);
  c.RefreshLayers();
  return kFlagsObject;
}

// Types 21 and 22: the listed objects moved or turned back (or again).
int ApplyVectorTransform(const TApplyContext& c, const TUndoData& r) {
  CMangaLayer* layer = VectorLayer(c.document, r.intA);
  if (layer == nullptr) return 0;
  const double sign = c.Undoing() ? -1.0 : 1.0;
  // Each object's own angle as it was on the other side of the step; a
  // record without them turns the angle by the step's amount.
  const bool haveAngles = r.angles.size() == r.indices.size();
  for (std::size_t i = 0; i < r.indices.size(); ++i) {
    CMangaVectorBase* object = layer->GetObjectAt(r.indices[i]);
    if (object == nullptr) continue;
    if (r.type == kUndoVectorOffset) {
      object->Offset(TruncToInt(sign * r.realA), TruncToInt(sign * r.realB));
    } else {
      object->RotateAbout(sign * r.realA, r.realB, r.realC);
      object->SetAngle(haveAngles ? r.angles[i] : object->GetAngle() + sign * r.realA);
    }
    object->UpdateThumbnail();
  }
  layer->SelectObjectsByIndex(std::span<const int>(r.indices));
  return FinishObjectChange(c, *layer, nullptr, false);
}

int ApplyObjectFill(const TApplyContext& c, const TUndoData& r) {
  CMangaVectorBase* object = VectorObject(c.document, r.intA, r.intB);
  CFillerBase* filler = object != nullptr ? object->GetFiller() : nullptr;
  if (filler == nullptr || r.fill == nullptr) return 0;
  filler->AssignFrom(*r.fill);
  return FinishObjectChange(c, *c.document.GetLayer(r.intA), object, false);
}

int ApplyFillReorder(const TApplyContext& c, const TUndoData& r) {
  CMangaVectorBase* object = VectorObject(c.document, r.intA, r.intB);
  CFillerBase* filler = object != nullptr ? object->GetFiller() : nullptr;
  if (filler == nullptr) return 0;
  if (c.Undoing()) {
    filler->MoveEntry(r.intD, r.intC);
  } else {
    filler->MoveEntry(r.intC, r.intD);
  }
  filler->SetCurrentEntry(0);
  return FinishObjectChange(c, *c.document.GetLayer(r.intA), object, false);
}

int ApplyRecord(const TApplyContext& c, const TUndoData& r, int widthBefore, int heightBefore) {
  switch (r.type) {
    case kUndoImage32:
    case kUndoImage8:
    case kUndoImage1: return ApplyImage(c, r);
    case kUndoSelection: return ApplySelection(c, r);
    case kUndoLayer:
    case kUndoLayerPair: return ApplyLayerSnapshots(c, r);
    case kUndoLayerAdd:
    case kUndoLayerDelete: return ApplyLayerAddDelete(c, r);
    case kUndoLayerReorder: return ApplyLayerReorder(c, r);
    case kUndoLayerProp: return ApplyLayerProp(c, r);
    case kUndoLayerCombine: return ApplyLayerCombine(c, r);
    case kUndoLayerOffset: return ApplyLayerOffset(c, r);
    case kUndoMoveSelected:
    case kUndoCopySelected: return ApplySelectedPixels(c, r);
    case kUndoLayersOffset: return ApplyLayersOffset(c, r);
    case kUndoLayerLinks: return ApplyLayerLinks(c, r);
    case kUndoVectorObject: return ApplyVectorObject(c, r);
    case kUndoVectorAdd:
    case kUndoVectorDelete: return ApplyVectorAddDelete(c, r);
    case kUndoVectorProp: return ApplyVectorProp(c, r);
    case kUndoVectorReorder: return ApplyVectorReorder(c, r);
    case kUndoVectorOffset:
    case kUndoVectorRotate: return ApplyVectorTransform(c, r);
    case kUndoObjectFill: return ApplyObjectFill(c, r);
    case kUndoFillReorder: return ApplyFillReorder(c, r);
    case kUndoRotation: return ApplyRotation(c, r);
    case kUndoEngine: return ApplyDocument(c, r, widthBefore, heightBefore);
    case kUndoResolution: return ApplyResolution(c, r);
    default: return 0;  // 24 and unknown types: nothing to apply
  }
}

}  // namespace

int ExecuteUndoRedo(int mode, platform::TWindowHandle window, CMangaEngine& document, CMangaViewBase& view,
                    CMangaUndo& undo) {
  if (mode != kUndoMode && mode != kRedoMode) return 0;
  if (!undo.CanUndo() && !undo.CanRedo()) return 0;
  // A document rotation pumps messages; an undo started from there, or an
  // edit while this one runs, must wait.
  if (IsEngineBusy()) return 0;
  CEngineBusyGuard busy;
  CWaitCursor waitCursor;
  TUndoData* record = mode == kUndoMode ? undo.TakeUndo(document) : undo.TakeRedo();
  document.canvasMaskA.Clear();
  document.canvasMaskB.Clear();
  document.canvasWork.Clear();
  if (record == nullptr) return 0;
  const TApplyContext context{mode, window, document, view};
  const int flags = ApplyRecord(context, *record, document.GetWidth(), document.GetHeight());
  document.ClearPendingCut();
  return flags;
}

}  // namespace tesk
