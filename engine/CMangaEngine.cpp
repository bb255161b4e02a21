// The document: construction, copy, canvas size, first layer, slot arrays
// with their flags, overlays, dirty rectangle and the current-layer copies.
#include "engine/CMangaEngine.h"

#include "core/MessageTable.h"
#include "core/StringConvert.h"
#include "engine/TileHelpers.h"
#include "image/BlitImageToTile.h"

#include <algorithm>
#include <new>
#include <vector>

namespace tesk {
namespace {

// Turns a bare canvas into a usable document and keeps its parts in step: layers and selections as
// parallel arrays of objects and flags, overlays, dirty rectangles and the copies of the current
// layer and selection. Create runs Reset, which runs SetCanvasSize, then adds one layer and ends
// in SetActiveLayer; the new-from-image calls fill that layer and run SetActiveLayer again so that
// the copies hold its pixels. The Sync methods read whatever is current, so they must follow a
// switch of layer. Listeners shared by all engines are told of a layer before it is destroyed.
constexpr std::uint8_t kMessageLayerName = 80;  // "レイヤー"

// Keeps the current item of a slot array among the flagged ones: with no
// flag set the current item is flagged alone; with the current item
// unflagged the topmost flagged item becomes current.
template <class TArray>
void EnsureFlag(TArray& array) {
  const int count = array.objects.GetCount();
  if (count == 0) return;
  if (array.CountSelected() == 0) {
    const int current = array.objects.GetCurrentIndex();
    if (array.objects.GetAt(current) != nullptr) {
      array.flags.SetCurrent(current);
      array.ClearSelection();
      array.flags.SetAt(current, true);
    }
  }
  const bool* currentFlag = array.flags.GetAt(array.objects.GetCurrentIndex());
  if (currentFlag != nullptr && *currentFlag) return;
  // With three items, the first current and flags off, on, on, the search from the top stops at
  // index 2, which becomes current in both arrays so that they keep pointing at the same slot.
  for (int i = count - 1; i >= 0; --i) {
    const bool* flag = array.flags.GetAt(i);
    if (flag != nullptr && *flag) {
      array.objects.SetCurrent(i);
      array.flags.SetCurrent(i);
      return;
    }
  }
}

// Resizes a canvas or layer work image, which empties it; a size the tiled
// image refuses leaves it without tiles.
template <class TTiles>
void ResizeWork(TTiles& image, int width, int height) {
  if (!image.Resize(width, height)) image.Clear();
}

std::vector<CLayerRemovalListener*>& LayerRemovalListeners() {
  // One list for the whole process, built on first use, so a listener can register before any
  // document exists.
  static std::vector<CLayerRemovalListener*> listeners;
  return listeners;
}

void TellLayerRemoving(const CMangaLayer& layer) {
  // A copy: a listener may remove itself while it is told.
  const std::vector<CLayerRemovalListener*> listeners = LayerRemovalListeners();
  for (CLayerRemovalListener* listener : listeners) listener->LayerRemoving(layer);
}

void TellAllLayersRemoving(const CMangaEngine& engine) {
  for (int i = 0; i < engine.GetLayerCount(); ++i) {
    if (const CMangaLayer* layer = engine.GetLayer(i)) TellLayerRemoving(*layer);
  }
}

}  // namespace

CMangaEngine::CMangaEngine(CMangaAlign* snap, CMangaSystemBase* system) : CMangaCore(snap, system) {}

CMangaEngine::~CMangaEngine() {
  // Runs while the layers are still whole; the member arrays that own them are destroyed after
  // this body ends.
  TellAllLayersRemoving(*this);
  ClearCompositeCache();
  compositeRows.clear();
  ClearOverlays();
}

CMangaEngine& CMangaEngine::operator=(const CMangaEngine& src) {
  if (&src == this) return *this;
  AssignShell(src, src.GetLayerCount(), src.GetSelectionCount());
  return *this;
}

void CMangaEngine::AssignShell(const CMangaCore& src, int layerCount, int selectionCount) {
  CMangaCore::operator=(src);
  // The core's assignment has stored only the numbers; this call sizes the images and row table to
  // match them.
  SetCanvasSize(src.GetWidth(), src.GetHeight());
  TellAllLayersRemoving(*this);
  layers.objects.Clear();
  layers.flags.Clear();
  for (int i = 0; i < layerCount; ++i) {
    int index = 0;
    CMangaLayer* layer = AddLayerWithFlag(index);
    // A refused slot ends the loop, so the document can end up with fewer layers than asked for.
    if (layer == nullptr) break;
    // AddLayerWithFlag leaves the owner unset, unlike AddSelection, which sets it itself.
    layer->owner = this;
  }
  selections.objects.Clear();
  selections.flags.Clear();
  for (int i = 0; i < selectionCount; ++i) {
    int index = 0;
    if (AddSelection(index) == nullptr) break;
  }
}

void CMangaEngine::SetCanvasSize(int width, int height) {
  ClampCanvasSize(width, height);
  StoreSize(width, height);
  ClearCompositeCache();
  ResizeWork(compositeCache, width, height);
  // Emptied before it is resized, because resize alone would keep the rows already there, made for
  // the old canvas. Afterwards every entry is null.
  compositeRows.clear();
  compositeRows.resize(static_cast<std::size_t>(height));
  compositeRowCount = height;
  ResizeWork(canvasMaskA, width, height);
  ResizeWork(canvasMaskB, width, height);
  ResizeWork(canvasWork, width, height);
  ResizeWork(rangeMask, width, height);
  ResizeWork(layerCopy32, width, height);
  ResizeWork(layerCopy8, width, height);
  ResizeWork(layerCopy1, width, height);
  ResizeWork(selectionCopy, width, height);
  // Integer division: 1000 x 750 gives 250 x 187, and a side below 4 gives 0.
  quarterImage->Resize(width / 4, height / 4);
}

bool CMangaEngine::Reset(int width, int height) {
  // Comes first because it clamps the size; the mask below takes its sides from GetWidth and
  // GetHeight, not from the arguments.
  SetCanvasSize(width, height);
  TellAllLayersRemoving(*this);
  layers.objects.Clear();
  layers.flags.Clear();
  selections.objects.Clear();
  selections.flags.Clear();
  int index = 0;
  if (CMangaSelect* selection = AddSelection(index)) {
    ResizeWork(selection->mask, GetWidth(), GetHeight());
    selection->mipmap.Resize();
    selection->ResizeThumbnail();
    selection->ClearThumbnail();
  }
  layerCounter = 0;
  return true;
}

bool CMangaEngine::Create(int width, int height, int kind) {
  // Tested before Reset, which would already have destroyed the old layers.
  if (kind < kLayerKind1 || kind > kLayerKindVector) return false;
  Reset(width, height);
  int index = 0;
  if (CMangaLayer* layer = AddLayerWithFlag(index)) {
    layer->owner = this;
    layer->SetSize(GetWidth(), GetHeight());
    // Must be set before SetActiveLayer below, whose SyncLayerCopy picks the copy to fill by kind.
    layer->kind = static_cast<std::int8_t>(kind);
    switch (layer->kind) {
      case kLayerKind32:
        ResizeWork(layer->pixels32, GetWidth(), GetHeight());
        layer->mipmap32.Resize();
        break;
      case kLayerKind8:
        ResizeWork(layer->pixels8, GetWidth(), GetHeight());
        layer->mipmap8.ResizeLevels();
        break;
      case kLayerKind1:
        ResizeWork(layer->pixels1, GetWidth(), GetHeight());
        layer->mipmap1.ResizeLevels();
        break;
      default:
        break;
    }
    layer->ResizeThumbnail();
    layer->ClearThumbnail();
    // Reset has put the counter at 0, so the first layer is named with 1.
    ++layerCounter;
    layer->SetName(GetUiMessageText(kMessageLayerName) + IntToString(layerCounter));
    layer->UpdateHistogram();
  }
  SetActiveLayer(GetLayerCount() > 0 ? GetCurrentLayerIndex() : -1);
  return true;
}

void CMangaEngine::ClearCompositeCache() {
  // Frees the rows but keeps the table's length, so a row index stays valid and the entry reads as
  // null, not yet filled.
  for (auto& row : compositeRows) row.reset();
  compositeCache.Clear();
}

void CMangaEngine::InvalidateRect(int x, int y, int width, int height) {
  dirtyRect.Union(NRECT(x, y, width, height));
  naviDirtyRect.Union(NRECT(x, y, width, height));
}

void CMangaEngine::InvalidateAll() { InvalidateRect(0, 0, GetWidth(), GetHeight()); }

void CMangaEngine::SetModified() {
  modified = true;
  // The mark is read by SetActiveLayer when this layer is left, which is when its histograms are
  // recounted.
  if (CMangaLayer* layer = GetCurrentLayer()) layer->MarkChanged();
}

void CMangaEngine::SetActiveLayer(int index) {
  const int count = GetLayerCount();
  if (count == 0) return;
  // In a stack of three, -4 selects layer 0 and 7 selects layer 2.
  if (index < 0) index = 0;
  if (index >= count) index = count - 1;
  // Taken before the switch below, after which GetCurrentLayer gives the new layer. It may be the
  // same layer, which is then refreshed too if it is marked changed.
  CMangaLayer* previous = GetCurrentLayer();
  if (GetLayer(index) == nullptr) return;
  SelectLayerIndex(index);
  SyncLayerCopy();
  SyncSelectionCopy();
  ClearCanvasWork();
  if (previous != nullptr && previous->IsChanged()) {
    previous->UpdateHistogram();
    // A vector layer left after object edits gets its cache and thumbnail anew.
    if (previous->kind == kLayerKindVector) {
      previous->RasterizeVectors();
      previous->RefreshAll();
    }
  }
}

namespace {

// The closing steps of the new-from-image operations, once the first layer
// holds the pixels: its derived data, its histograms, the engine's copies.
void FinishFirstLayer(CMangaEngine& engine, CMangaLayer& layer) {
  layer.ResizeThumbnail();
  layer.RefreshAll();
  layer.UpdateHistogram();
  // Last, so that the copies take the finished pixels; the call inside Create copied the layer
  // while it was still empty.
  engine.SetActiveLayer(engine.GetCurrentLayerIndex());
}

// NewFromImage*: the first layer's pixels of the image's depth become a copy of it.
template <class TTiles>
bool NewFromImage(CMangaEngine& engine, const TTiles& image, int kind, TTiles CMangaLayer::*pixels) {
  // kind and pixels must name the same depth, as the callers below pass them; otherwise the image
  // would land in pixels that the layer's kind does not use.
  engine.Create(image.GetWidth(), image.GetHeight(), kind);
  if (CMangaLayer* layer = engine.GetCurrentLayer()) {
    CopyTiles(layer->*pixels, image);
    FinishFirstLayer(engine, *layer);
  }
  return true;
}

// NewFromPlainImage*: the plain image blended into the first layer's pixels
// at (0, 0) with the default parameters (op 0, copy), which on the empty
// layer lands it exactly; segments that stay all zero make no tiles.
template <class TImage, class TTiles, class TInfo>
bool NewFromPlainImage(CMangaEngine& engine, const TImage& image, int kind, TTiles CMangaLayer::*pixels,
                       bool (*blit)(const TInfo&, TTiles&, int, int, const TImage&)) {
  engine.Create(image.GetWidth(), image.GetHeight(), kind);
  if (CMangaLayer* layer = engine.GetCurrentLayer()) {
    blit(TInfo{}, layer->*pixels, 0, 0, image);
    FinishFirstLayer(engine, *layer);
  }
  return true;
}

}  // namespace

bool CMangaEngine::NewFromImage32(const CImageTile32& image) {
  return NewFromImage(*this, image, kLayerKind32, &CMangaLayer::pixels32);
}

bool CMangaEngine::NewFromImage8(const CImageTile8& image) {
  return NewFromImage(*this, image, kLayerKind8, &CMangaLayer::pixels8);
}

bool CMangaEngine::NewFromImage1(const CImageTile1& image) {
  return NewFromImage(*this, image, kLayerKind1, &CMangaLayer::pixels1);
}

bool CMangaEngine::NewFromPlainImage32(const CImage32& image) {
  return NewFromPlainImage(*this, image, kLayerKind32, &CMangaLayer::pixels32, &BlitImageToTile32);
}

bool CMangaEngine::NewFromPlainImage8(const CImage8& image) {
  return NewFromPlainImage(*this, image, kLayerKind8, &CMangaLayer::pixels8, &BlitImageToTile8);
}

bool CMangaEngine::NewFromPlainImage1(const CImage1& image) {
  return NewFromPlainImage(*this, image, kLayerKind1, &CMangaLayer::pixels1, &BlitImageToTile1);
}

COverlayImage* CMangaEngine::AddOverlay() {
  if (overlayCount >= kMaxOverlays) return nullptr;
  auto overlay = std::unique_ptr<COverlayImage>(new (std::nothrow) COverlayImage());
  if (overlay == nullptr) return nullptr;
  overlay->mipmap.Resize();
  overlays[static_cast<std::size_t>(overlayCount)] = std::move(overlay);
  // The count rises only once the slot is filled, so the overlays occupy indices 0 to overlayCount
  // - 1 without gaps.
  return overlays[static_cast<std::size_t>(overlayCount++)].get();
}

COverlayImage* CMangaEngine::AddOverlayFromImage(const CImage32& image) {
  COverlayImage* overlay = AddOverlay();
  if (overlay == nullptr) return nullptr;
  CopyImageToTiles32(overlay->image, image);
  // The source is set after the pixels are copied and before Resize and Build, which work from it.
  overlay->mipmap.SetSource(&overlay->image);
  overlay->mipmap.Resize();
  overlay->mipmap.Build();
  return overlay;
}

COverlayImage* CMangaEngine::GetOverlay(int index) const {
  if (index < 0 || index >= overlayCount) return nullptr;
  return overlays[static_cast<std::size_t>(index)].get();
}

void CMangaEngine::ClearOverlays() {
  for (auto& overlay : overlays) overlay.reset();
  overlayCount = 0;
}

void CMangaEngine::SyncLayerCopy() {
  // All three go, not just the one refilled below, so that no copy of a former layer of another
  // depth remains.
  layerCopy32.Clear();
  layerCopy8.Clear();
  layerCopy1.Clear();
  const CMangaLayer* layer = GetCurrentLayer();
  if (layer == nullptr) return;
  switch (layer->kind) {
    case kLayerKind32: CopyTiles(layerCopy32, layer->pixels32); break;
    case kLayerKind8: CopyTiles(layerCopy8, layer->pixels8); break;
    case kLayerKind1: CopyTiles(layerCopy1, layer->pixels1); break;
    default: break;
  }
  // A raster layer can differ in size from the canvas: one of 500 x 300 on a 1000 x 800 canvas
  // gets 500 x 300 scratch images, a vector layer gets 1000 x 800.
  const int w = layer->IsRaster() ? layer->GetWidth() : GetWidth();
  const int h = layer->IsRaster() ? layer->GetHeight() : GetHeight();
  ResizeWork(layerWork32, w, h);
  ResizeWork(layerWork8, w, h);
}

namespace {

// The rect of src into the same rect of dst: a whole-image rect copies the
// image, any other is blitted with the copy op.
template <class TTiles>
void SyncRect(TTiles& dst, const TTiles& src, int x, int y, int w, int h) {
  if (NRECT(x, y, w, h).IsFullSize(src.GetWidth(), src.GetHeight())) {
    CopyTiles(dst, src);
  } else {
    dst.Blt(typename TTiles::BltInfo{}, x, y, src, x, y, w, h);
  }
}

}  // namespace

// Refreshes just the edited part, so the copy must already match the layer outside the rect; after
// a change of layer or depth SyncLayerCopy is needed instead.
void CMangaEngine::SyncLayerCopyRect(int x, int y, int w, int h) {
  const CMangaLayer* layer = GetCurrentLayer();
  if (layer != nullptr) {
    switch (layer->kind) {
      case kLayerKind32: SyncRect(layerCopy32, layer->pixels32, x, y, w, h); break;
      case kLayerKind8: SyncRect(layerCopy8, layer->pixels8, x, y, w, h); break;
      case kLayerKind1: SyncRect(layerCopy1, layer->pixels1, x, y, w, h); break;
      default: break;
    }
  }
  // Emptied even without a current layer or for a vector layer, when there is nothing to copy.
  layerWork32.Clear();
  layerWork8.Clear();
}

void CMangaEngine::SyncSelectionCopy() {
  // Cleared first so that a document without a selection ends with an empty copy, not the last
  // one.
  selectionCopy.Clear();
  if (const CMangaSelect* selection = GetSelection()) CopyTiles(selectionCopy, selection->mask);
}

void CMangaEngine::SyncSelectionCopyRect(int x, int y, int w, int h) {
  if (const CMangaSelect* selection = GetSelection()) SyncRect(selectionCopy, selection->mask, x, y, w, h);
}

void CMangaEngine::ClearCanvasWork() {
  // Resizing to the current canvas size is what empties these images, and it also restores their
  // size if it had drifted.
  ResizeWork(canvasMaskA, GetWidth(), GetHeight());
  ResizeWork(canvasMaskB, GetWidth(), GetHeight());
  ResizeWork(canvasWork, GetWidth(), GetHeight());
}

void CMangaEngine::PrepareLayerWork(CMangaLayer& layer) {
  // The canvas images are emptied for every kind; of the mipmaps, just the one of the layer's own
  // depth is sized anew, and a vector layer has none to size here.
  ClearCanvasWork();
  switch (layer.kind) {
    case kLayerKind32: layer.mipmap32.Resize(); break;
    case kLayerKind8: layer.mipmap8.ResizeLevels(); break;
    case kLayerKind1: layer.mipmap1.ResizeLevels(); break;
    default: break;
  }
}

CMangaLayer* CMangaEngine::AddLayerSlot(int& index) { return layers.objects.Add(index); }

bool CMangaEngine::RemoveLayerSlot(int index) {
  const CMangaLayer* layer = GetLayer(index);
  if (layer == nullptr) return false;
  // Must precede Remove, while the reference still points at a living layer.
  TellLayerRemoving(*layer);
  return layers.objects.Remove(index);
}

void CMangaEngine::AddLayerRemovalListener(CLayerRemovalListener* listener) {
  auto& listeners = LayerRemovalListeners();
  // A second registration is ignored, so a listener hears of each removal once and a single
  // removal call takes it off the list.
  if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
    listeners.push_back(listener);
  }
}

void CMangaEngine::RemoveLayerRemovalListener(CLayerRemovalListener* listener) {
  auto& listeners = LayerRemovalListeners();
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

CMangaLayer* CMangaEngine::AddLayerWithFlag(int& index) {
  int flagIndex = 0;
  // The flag array is kept parallel to the layers: flag i belongs to layer i. At the limit no flag
  // is added.
  if (layers.flags.GetCount() < kMaxLayers) layers.flags.Add(flagIndex);
  CMangaLayer* layer = AddLayerSlot(index);
  if (layer == nullptr) return nullptr;
  // With every flag cleared, EnsureLayerFlag flags the current layer alone.
  ClearLayerFlags();
  EnsureLayerFlag();
  return layer;
}

CMangaSelect* CMangaEngine::AddSelectionSlot(int& index) { return selections.objects.Add(index); }

CMangaSelect* CMangaEngine::AddSelection(int& index) {
  if (selections.flags.GetCount() < kMaxSelections) selections.flags.Add(index);
  CMangaSelect* selection = AddSelectionSlot(index);
  if (selection == nullptr) return nullptr;
  ClearSelectionFlags();
  EnsureSelectionFlag();
  // Set here, so callers of AddSelection need not do it; AddSelectionSlot alone leaves it to them.
  selection->owner = this;
  return selection;
}

void CMangaEngine::ClearLayerFlags() { layers.ClearSelection(); }

void CMangaEngine::ClearSelectionFlags() { selections.ClearSelection(); }

void CMangaEngine::EnsureLayerFlag() { EnsureFlag(layers); }

void CMangaEngine::EnsureSelectionFlag() { EnsureFlag(selections); }

void CMangaEngine::SelectOnlyLayer(int index) {
  if (GetLayer(index) == nullptr) return;
  ClearLayerFlags();
  layers.flags.SetAt(index, true);
  // This can move the current layer. With layer 0 current and index 2 given, flag 2 is the only
  // one set, so the current layer counts as unflagged and layer 2 becomes current.
  EnsureLayerFlag();
}

void CMangaEngine::SelectLayerIndex(int index) {
  if (GetLayer(index) == nullptr) return;
  // Both arrays move together before the flags change, so EnsureFlag then finds the current layer
  // flagged and leaves it in place.
  layers.objects.SetCurrent(index);
  layers.flags.SetCurrent(index);
  SelectOnlyLayer(index);
}

bool CMangaEngine::IsLayerFlagged(int index) const {
  const bool* flag = layers.flags.GetAt(index);
  // An index without a flag counts as not flagged.
  return flag != nullptr && *flag;
}

}  // namespace tesk
