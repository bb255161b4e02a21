// The undo history: the two rings, their positions, the budget trim and the
// typed writers that fill a step before an edit.
#include "engine/CMangaUndo.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/TileHelpers.h"
#include "engine/internal/UndoCopies.h"

#include <utility>

namespace tesk {
namespace {

using undo_internal::PackRect;
using undo_internal::PlainCopy;
using undo_internal::CopyObject;
using undo_internal::PackLayer;
using undo_internal::CopyLayerRect;

// Plain copies count at full tile size.
template <class TTile>
std::uint64_t CopyBytes(const std::unique_ptr<TTile>& image) {
  // A copy the record does not hold counts as 0.
  return image ? TileBytes(*image) : 0;
}

template <class TPacker>
std::uint64_t PackerBytes(const std::unique_ptr<TPacker>& packer) {
  return packer ? packer->GetSize() : 0;
}

// Starts a writer's step: the slot, its type and its label.
TUndoData& Begin(CMangaUndo& history, std::int8_t type, std::string&& label) {
  // NewRecord has already dropped any undone steps here, but the slot becomes a step only with
  // Commit. Fields that FreeRecord leaves alone still hold values from the slot's former step, so
  // a writer has to set each one its type uses.
  TUndoData& record = *history.NewRecord();
  record.type = type;
  record.label = std::move(label);
  return record;
}

// Types 0 to 2: the packed tiles of the rect; an empty rect records nothing.
template <class TTile>
void PushPixels(CMangaUndo& history, std::int8_t type, std::unique_ptr<CTilePacker<TTile>> TUndoData::*packer,
                const TTile& image, const NRECT& rect, int layerIndex, std::string&& label) {
  // Tested before Begin, so an empty rect neither drops the undone steps nor overwrites a slot.
  if (rect.IsEmpty()) return;
  TUndoData& record = Begin(history, type, std::move(label));
  record.rect = rect;
  record.intA = layerIndex;
  // The member pointer picks packer32, packer8 or packer1, which lets one template serve the three
  // pixel depths.
  record.*packer = PackRect(image, rect, history.GetPackMode());
  history.Commit();
}

}  // namespace

CMangaUndo::CMangaUndo() {
  for (auto& record : undoRing_) InitRecord(record);
  for (auto& record : redoRing_) InitRecord(record);
}

CMangaUndo::~CMangaUndo() { Clear(); }

// Unlike FreeRecord, this empties the label too.
void CMangaUndo::InitRecord(TUndoData& record) {
  record.label.clear();
  FreeRecord(record);
}

// Releases only what the record owns through pointers. Type, label, rect, numbers and the index,
// grid and angle lists keep their old values, which is why writers that append to a list clear it
// first.
void CMangaUndo::FreeRecord(TUndoData& record) {
  record.image32.reset();
  record.image8.reset();
  record.maskCopy.reset();
  record.image1.reset();
  record.packer32.reset();
  record.packer8.reset();
  record.packer1.reset();
  record.engine.reset();
  record.layerA.reset();
  record.layerB.reset();
  record.object.reset();
  record.fill.reset();
}

// Both rings are freed, and position, count and edit level return to 0. lastSerial_ is not reset,
// so ids handed out before the clear do not come up again.
void CMangaUndo::Clear() {
  for (auto& record : undoRing_) FreeRecord(record);
  for (auto& record : redoRing_) FreeRecord(record);
  count_ = 0;
  head_ = 0;
  redoOffset_ = 0;
  editLevel_ = 0;
  baseSerial_ = ++lastSerial_;  // a cleared history stands at a state of its own
}

// The remainder of a negative number is negative or zero in C++, so slot -1 gives -1 and is lifted
// to kUndoSteps - 1.
int CMangaUndo::Wrap(int slot) {
  slot %= kUndoSteps;
  return slot < 0 ? slot + kUndoSteps : slot;
}

// Returns the slot at head_ without advancing; the writer fills it and then calls Commit, which
// makes it a step. The live steps are the count_ slots before head_, and redoOffset_ is 0 or minus
// the number of undone ones.
TUndoData* CMangaUndo::NewRecord() {
  if (redoOffset_ != 0) {
    // The undone steps are dropped; their slots keep their contents until reused or trimmed.
    head_ = Wrap(head_ + redoOffset_);
    // With head_ 5, count_ 5 and two steps undone, redoOffset_ is -2: head_ and count_ both become
    // 3, and the new step takes the slot of the first undone one.
    count_ += redoOffset_;
    redoOffset_ = 0;
  }
  // A full ring overwrites its oldest step: the state before it is gone.
  if (count_ == kUndoSteps) baseSerial_ = serials_[static_cast<std::size_t>(head_)];
  FreeRecord(undoRing_[static_cast<std::size_t>(head_)]);
  FreeRecord(redoRing_[static_cast<std::size_t>(head_)]);
  return &undoRing_[static_cast<std::size_t>(head_)];
}

// Ends what NewRecord began and is called once per step. The serial goes in before head_ moves on,
// and Trim runs after it, because Trim counts back from head_ - 1.
void CMangaUndo::Commit() {
  serials_[static_cast<std::size_t>(head_)] = ++lastSerial_;
  // In a full ring the new step replaced the oldest, so the count stays.
  if (count_ < kUndoSteps) ++count_;
  head_ = Wrap(head_ + 1);
  Trim();
  ++editLevel_;
}

// Adds up undo and redo data from the newest step back and drops the step that passes the budget
// with all older ones. With budget 100 and sizes 40, 50 and 30 from the newest, the total reaches
// 120 at k = 2, so two steps stay.
void CMangaUndo::Trim() {
  if (count_ == 0) return;
  std::uint64_t total = 0;
  for (int k = 0; k < count_; ++k) {
    const auto slot = static_cast<std::size_t>(Wrap(head_ - 1 - k));
    total += GetRecordSize(undoRing_[slot]) + GetRecordSize(redoRing_[slot]);
    if (total > budget_) {
      // The newest step stays even when it alone is over the budget, so the last edit can still be
      // undone.
      const int kept = k < 1 ? 1 : k;
      // This slot is the newest dropped step; the state after it is where the oldest kept step
      // begins. When nothing is dropped the base state stays as it is.
      if (kept < count_) baseSerial_ = serials_[static_cast<std::size_t>(Wrap(head_ - 1 - kept))];
      count_ = kept;
      // Every slot that is not one of the count newest steps.
      for (int i = 0; i < kUndoSteps - count_; ++i) {
        const auto freed = static_cast<std::size_t>(Wrap(head_ + i));
        FreeRecord(undoRing_[freed]);
        FreeRecord(redoRing_[freed]);
      }
      return;
    }
  }
}

// False for an empty history and also when all steps are undone: count_ 3 with redoOffset_ -3
// gives 0.
bool CMangaUndo::CanUndo() const { return count_ != 0 && count_ + redoOffset_ != 0; }

bool CMangaUndo::CanRedo() const { return redoOffset_ != 0; }

// Names the state the document stands at by the serial of the last step still applied. After steps
// with serials 7 and 8, one undo gives 7, a redo gives 8 again, and a new edit after the undo
// gives 9. Equal ids therefore mean the same point in the history.
std::uint64_t CMangaUndo::GetStateId() const {
  if (!CanUndo()) return baseSerial_;
  return serials_[static_cast<std::size_t>(Wrap(head_ + redoOffset_ - 1))];
}

const TUndoData* CMangaUndo::PeekUndo() const {
  if (!CanUndo()) return nullptr;
  return &undoRing_[static_cast<std::size_t>(Wrap(head_ + redoOffset_ - 1))];
}

// The next step to redo sits at the position itself, while the next to undo sits one slot before
// it. Its redo record was filled when TakeUndo passed over the step.
const TUndoData* CMangaUndo::PeekRedo() const {
  if (!CanRedo()) return nullptr;
  return &redoRing_[static_cast<std::size_t>(Wrap(head_ + redoOffset_))];
}

// Call it before the document is changed back: CaptureRedo is given the document to record the
// state that a later redo returns to. The result points into the ring and stays owned by the
// history.
TUndoData* CMangaUndo::TakeUndo(CMangaEngine& document) {
  if (!CanUndo()) return nullptr;
  // Lowered first, so that head_ + redoOffset_ is the slot of the step being undone.
  --redoOffset_;
  const auto slot = static_cast<std::size_t>(Wrap(head_ + redoOffset_));
  --editLevel_;
  TUndoData& undo = undoRing_[slot];
  TUndoData& redo = redoRing_[slot];
  // The slot may still hold redo data from an earlier undo of the same step.
  FreeRecord(redo);
  redo.type = undo.type;
  redo.label = undo.label;
  CaptureRedo(undo, redo, document);
  return &undo;
}

// Needs no document, since the undo record of the step is still in its slot for the next undo. The
// slot is worked out before redoOffset_ rises: at -2 it is head_ - 2, and the offset then becomes
// -1.
TUndoData* CMangaUndo::TakeRedo() {
  if (!CanRedo()) return nullptr;
  const auto slot = static_cast<std::size_t>(Wrap(head_ + redoOffset_));
  ++redoOffset_;
  ++editLevel_;
  return &redoRing_[slot];
}

// Counts images, packers, packed layers and a packed document. Vector objects, fills, lists and
// labels are not part of the sum, so they do not count against the budget either.
std::uint64_t CMangaUndo::GetRecordSize(const TUndoData& record) const {
  std::uint64_t size =
      CopyBytes(record.image32) + CopyBytes(record.image8) + CopyBytes(record.maskCopy) + CopyBytes(record.image1);
  size += PackerBytes(record.packer32) + PackerBytes(record.packer8) + PackerBytes(record.packer1);
  if (record.engine) size += record.engine->GetSize();
  if (record.layerA) size += record.layerA->GetSize();
  if (record.layerB) size += record.layerB->GetSize();
  return size;
}

// Goes over every slot of both rings, including dropped steps whose contents are not yet freed, so
// it can be more than the sum Trim compares with the budget.
std::uint64_t CMangaUndo::GetTotalSize() const {
  std::uint64_t total = 0;
  for (const auto& record : undoRing_) total += GetRecordSize(record);
  for (const auto& record : redoRing_) total += GetRecordSize(record);
  return total;
}

// --- Writers ---

void CMangaUndo::PushImage32(const CImageTile32& image, const NRECT& rect, int layerIndex, std::string label) {
  // The pixels are packed during the call, so it has to come before the edit changes them. The
  // same holds for the other writers that take an image, a mask, a layer or an object.
  PushPixels(*this, kUndoImage32, &TUndoData::packer32, image, rect, layerIndex, std::move(label));
}

void CMangaUndo::PushImage8(const CImageTile8& image, const NRECT& rect, int layerIndex, std::string label) {
  PushPixels(*this, kUndoImage8, &TUndoData::packer8, image, rect, layerIndex, std::move(label));
}

void CMangaUndo::PushImage1(const CImageTile1& image, const NRECT& rect, int layerIndex, std::string label) {
  PushPixels(*this, kUndoImage1, &TUndoData::packer1, image, rect, layerIndex, std::move(label));
}

// Unlike the pixel writers, this one makes a step for an empty rect too, so a change of shape
// state alone can be recorded.
void CMangaUndo::PushSelection(const CImageTile8& mask, const NRECT& rect, int selectionIndex,
                               std::uint8_t shapeState, std::string label) {
  TUndoData& record = Begin(*this, kUndoSelection, std::move(label));
  record.rect = rect;
  record.intA = selectionIndex;
  record.shapeState = shapeState;
  record.packer8 = PackRect(mask, rect, packMode_);
  Commit();
}

void CMangaUndo::PushLayer(const CMangaLayer& layer, int layerIndex, std::string label) {
  TUndoData& record = Begin(*this, kUndoLayer, std::move(label));
  record.intA = layerIndex;
  record.layerA = PackLayer(&layer, layer.owner);
  Commit();
}

// There is no earlier content to keep for a layer that did not exist, so the index is enough.
void CMangaUndo::PushLayerAdd(int layerIndex, std::string label) {
  TUndoData& record = Begin(*this, kUndoLayerAdd, std::move(label));
  record.intA = layerIndex;
  Commit();
}

// Packs the whole layer and must therefore run while the layer still exists.
void CMangaUndo::PushLayerDelete(const CMangaLayer& layer, int layerIndex, std::string label) {
  TUndoData& record = Begin(*this, kUndoLayerDelete, std::move(label));
  record.intA = layerIndex;
  record.layerA = PackLayer(&layer, layer.owner);
  Commit();
}

// The new index goes in intA and the old one in intB. What the numbers mean depends on the record
// type, so code that applies a record has to follow its writer's order.
void CMangaUndo::PushLayerReorder(int newIndex, int oldIndex, std::string label) {
  TUndoData& record = Begin(*this, kUndoLayerReorder, std::move(label));
  record.intA = newIndex;
  record.intB = oldIndex;
  Commit();
}

void CMangaUndo::PushLayerProp(int layerIndex, TMangaLayerProp prop, std::string label) {
  TUndoData& record = Begin(*this, kUndoLayerProp, std::move(label));
  record.intA = layerIndex;
  record.layerProp = std::move(prop);
  Commit();
}

// Both layers are packed whole before the merge, each with its own index: upper in layerA and
// intA, lower in layerB and intB.
void CMangaUndo::PushLayerCombine(const CMangaLayer& upper, int upperIndex, const CMangaLayer& lower, int lowerIndex,
                                  bool layerColor, std::string label) {
  TUndoData& record = Begin(*this, kUndoLayerCombine, std::move(label));
  record.layerA = PackLayer(&upper, upper.owner);
  record.layerB = PackLayer(&lower, lower.owner);
  record.intA = upperIndex;
  record.intB = lowerIndex;
  record.intC = layerColor ? 1 : 0;
  Commit();
}

// Takes the grid as it is now, so this overload belongs before the move. Once the layer has moved,
// use the one below with a grid saved earlier.
void CMangaUndo::PushLayerOffset(const CMangaLayer& layer, int layerIndex, int dx, int dy, std::string label) {
  PushLayerOffset(layer.GetGrid(), layerIndex, dx, dy, std::move(label));
}

void CMangaUndo::PushLayerOffset(const NRECT& gridBefore, int layerIndex, int dx, int dy, std::string label) {
  TUndoData& record = Begin(*this, kUndoLayerOffset, std::move(label));
  // Moving back by the offset alone re-bases the grid afresh, which can shift
  // what older records hold in layer coordinates.
  record.rect = gridBefore;
  record.intA = layerIndex;
  record.intB = dx;
  record.intC = dy;
  Commit();
}


namespace undo_internal {

// Fills the one image that matches the layer's kind; for other kinds all three stay null. These
// are plain copies, which GetRecordSize counts at full tile size.
void CopyLayerRect(TUndoData& record, const CMangaLayer& layer, const NRECT& rect) {
  switch (layer.kind) {
    case kLayerKind32: record.image32 = PlainCopy(layer.pixels32, rect); break;
    case kLayerKind8: record.image8 = PlainCopy(layer.pixels8, rect); break;
    case kLayerKind1: record.image1 = PlainCopy(layer.pixels1, rect); break;
    default: break;
  }
}

}  // namespace undo_internal

// The layer is copied only inside rect, but the mask is copied whole, together with its shape
// state.
void CMangaUndo::PushMoveSelected(const CMangaLayer& layer, int layerIndex, const CMangaSelect& selection,
                                  const NRECT& rect, std::string label) {
  TUndoData& record = Begin(*this, kUndoMoveSelected, std::move(label));
  record.rect = rect;
  record.intA = layerIndex;
  record.shapeState = selection.shapeState;
  CopyLayerRect(record, layer, rect);
  record.maskCopy = std::make_unique<CImageTile8>();
  record.maskCopy->Assign(selection.mask);
  Commit();
}

// Stores no mask and no shape state, unlike PushMoveSelected.
void CMangaUndo::PushCopySelected(const CMangaLayer& layer, int layerIndex, const NRECT& rect, std::string label) {
  TUndoData& record = Begin(*this, kUndoCopySelected, std::move(label));
  record.rect = rect;
  record.intA = layerIndex;
  CopyLayerRect(record, layer, rect);
  Commit();
}

TLayerGridsBefore::TLayerGridsBefore(const CMangaEngine& document, std::vector<int> layerIndices)
    : indices_(std::move(layerIndices)) {
  grids_.reserve(indices_.size());
  for (const int index : indices_) {
    const CMangaLayer* layer = document.GetLayer(index);
    // A missing layer gets an empty grid, so that entry i of grids_ still belongs to entry i of
    // indices_.
    grids_.push_back(layer != nullptr ? layer->GetGrid() : NRECT());
  }
}

// Removes the entry from both lists at the same position to keep them paired. Only the first match
// goes, and an index that is not listed changes nothing.
void TLayerGridsBefore::Drop(int layerIndex) {
  for (std::size_t i = 0; i < indices_.size(); ++i) {
    if (indices_[i] != layerIndex) continue;
    indices_.erase(indices_.begin() + static_cast<std::ptrdiff_t>(i));
    grids_.erase(grids_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

// Takes over both lists, so they must have been gathered before the layers moved. The layer
// numbers are in indices, and intA is not written.
void CMangaUndo::PushLayersOffset(TLayerGridsBefore before, int dx, int dy, std::string label) {
  TUndoData& record = Begin(*this, kUndoLayersOffset, std::move(label));
  record.indices = std::move(before.indices_);
  record.grids = std::move(before.grids_);
  record.intB = dx;
  record.intC = dy;
  Commit();
}

void CMangaUndo::PushLayerPair(const CMangaLayer& layerA, const CMangaLayer& layerB, int indexA, int indexB,
                               std::string label) {
  TUndoData& record = Begin(*this, kUndoLayerPair, std::move(label));
  record.layerA = PackLayer(&layerA, layerA.owner);
  record.layerB = PackLayer(&layerB, layerB.owner);
  record.intA = indexA;
  record.intB = indexB;
  Commit();
}

// Entry i is the group of layer i, so the list fits only a document with the same layers in the
// same order.
void CMangaUndo::PushLayerLinks(const CMangaEngine& document, std::string label) {
  TUndoData& record = Begin(*this, kUndoLayerLinks, std::move(label));
  record.indices.clear();
  for (int i = 0; i < document.GetLayerCount(); ++i) record.indices.push_back(document.GetLayer(i)->group);
  Commit();
}

// The record owns its copy, so later changes to the object do not reach it.
void CMangaUndo::PushVectorObject(const CMangaVectorBase& object, int layerIndex, int objectIndex,
                                  std::string label) {
  TUndoData& record = Begin(*this, kUndoVectorObject, std::move(label));
  record.intA = layerIndex;
  record.intB = objectIndex;
  record.object = CopyObject(&object, object.GetEngine());
  Commit();
}

void CMangaUndo::PushVectorAdd(int layerIndex, int objectIndex, std::string label) {
  TUndoData& record = Begin(*this, kUndoVectorAdd, std::move(label));
  record.intA = layerIndex;
  record.intB = objectIndex;
  Commit();
}

void CMangaUndo::PushVectorDelete(const CMangaVectorBase& object, int layerIndex, int objectIndex,
                                  std::string label) {
  TUndoData& record = Begin(*this, kUndoVectorDelete, std::move(label));
  record.intA = layerIndex;
  record.intB = objectIndex;
  record.object = CopyObject(&object, object.GetEngine());
  Commit();
}

void CMangaUndo::PushVectorProp(TMangaVectorProp prop, int layerIndex, int objectIndex, std::string label) {
  TUndoData& record = Begin(*this, kUndoVectorProp, std::move(label));
  record.intA = layerIndex;
  record.intB = objectIndex;
  record.vectorProp = std::move(prop);
  Commit();
}

// intA holds the layer here, so new and old index sit one place further on than in
// PushLayerReorder.
void CMangaUndo::PushVectorReorder(int layerIndex, int newIndex, int oldIndex, std::string label) {
  TUndoData& record = Begin(*this, kUndoVectorReorder, std::move(label));
  record.intA = layerIndex;
  record.intB = newIndex;
  record.intC = oldIndex;
  Commit();
}

void CMangaUndo::PushVectorOffset(const CMangaLayer& layer, int layerIndex, double dx, double dy,
                                  std::string label) {
  TUndoData& record = Begin(*this, kUndoVectorOffset, std::move(label));
  record.intA = layerIndex;
  record.realA = dx;
  record.realB = dy;
  record.indices.clear();
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    // Only objects both visible and selected are listed. Keeping their indices means the step does
    // not depend on what is selected when it is undone.
    if (layer.GetObjectAt(i)->IsVisible() && layer.IsObjectSelected(i)) record.indices.push_back(i);
  }
  Commit();
}

void CMangaUndo::PushVectorRotate(const CMangaLayer& layer, int layerIndex, double angle, double cx, double cy,
                                  std::string label) {
  TUndoData& record = Begin(*this, kUndoVectorRotate, std::move(label));
  record.intA = layerIndex;
  record.realA = angle;
  record.realB = cx;
  record.realC = cy;
  // Exactly the objects RotateSelected turns (hidden ones too), each with the
  // rotation angle it has before the turn.
  record.indices.clear();
  record.angles.clear();
  // Any other kind of layer still gets a step, with both lists empty. Otherwise angles[i] belongs
  // to the object numbered indices[i].
  if (layer.kind == kLayerKindVector) {
    for (int i = 0; i < layer.GetObjectCount(); ++i) {
      if (!layer.IsObjectSelected(i)) continue;
      record.indices.push_back(i);
      record.angles.push_back(layer.GetObjectAt(i)->GetAngle());
    }
  }
  Commit();
}

void CMangaUndo::PushObjectFill(const CMangaVectorBase& object, int layerIndex, int objectIndex,
                                std::string label) {
  TUndoData& record = Begin(*this, kUndoObjectFill, std::move(label));
  record.intA = layerIndex;
  record.intB = objectIndex;
  // Without a filler, fill stays null from Begin, which records that the object had none. The rest
  // of the object is not saved.
  if (const CFillerBase* filler = object.GetFiller()) record.fill = filler->Clone();
  Commit();
}

void CMangaUndo::PushFillReorder(int layerIndex, int objectIndex, int newEntry, int oldEntry, std::string label) {
  TUndoData& record = Begin(*this, kUndoFillReorder, std::move(label));
  record.intA = layerIndex;
  record.intB = objectIndex;
  record.intC = newEntry;
  record.intD = oldEntry;
  Commit();
}

// The caller passes the record type, so several types can share this writer. Only the code is
// kept, no pixels, which makes the step cost nothing in GetRecordSize.
void CMangaUndo::PushRotation(std::int8_t type, std::uint8_t rotationCode, std::string label) {
  TUndoData& record = Begin(*this, type, std::move(label));
  record.rotationCode = rotationCode;
  Commit();
}

// Packs the whole document. Should that alone pass the budget, Trim drops all older steps and
// keeps this one.
void CMangaUndo::PushEngine(const CMangaEngine& document, std::string label) {
  TUndoData& record = Begin(*this, kUndoEngine, std::move(label));
  record.engine = std::make_unique<CMangaEnginePacked>();
  record.engine->Pack(document);
  Commit();
}

// Here the old value comes first, in intA, the reverse of the reorder writers.
void CMangaUndo::PushResolution(int oldDpi, int newDpi, std::string label) {
  TUndoData& record = Begin(*this, kUndoResolution, std::move(label));
  record.intA = oldDpi;
  record.intB = newDpi;
  Commit();
}

}  // namespace tesk
