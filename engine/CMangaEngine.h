// CMangaEngine: one open document: its layers, its selection, overlay images,
// snap list, dirty rectangle and composite cache, on top of the core's size,
// resolution and work images. Owned by its document window (or by a reader,
// a project or an undo snapshot for a while). Window-message thread only.
#pragma once

#include "engine/CMangaCore.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/COverlayImage.h"
#include "engine/CSnapData.h"
#include "image/NRECT.h"
#include "image/class_array2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tesk {

class CImage32;

class CMangaEngine : public CMangaCore {
public:
  // A 10 x 10 canvas without layers or selections: usable after Create,
  // Reset with layers added, a reader, or operator= with a packed snapshot.
  CMangaEngine(CMangaAlign* snap, CMangaSystemBase* system);
  ~CMangaEngine();
  CMangaEngine(const CMangaEngine&) = delete;
  // The core's values, the canvas size, and as many empty layers and
  // selections as src has (owned by this engine). Pixels, properties and
  // current indices are left to the snapshot code.
  CMangaEngine& operator=(const CMangaEngine& src);

  // Clamps into 1 .. 32760 and sizes the composite cache, the canvas work
  // images, the layer and selection copies and the quarter image. Layers and
  // selections are not touched.
  void SetCanvasSize(int width, int height);
  // No layer and one empty canvas-sized selection; the layer counter restarts.
  bool Reset(int width, int height);
  // Reset, then one layer of kind 0 (1 bit), 1 (8 bit), 2 (32 bit) or 3
  // (vector) named message 80 followed by the counter. False, with nothing
  // changed, for any other kind.
  bool Create(int width, int height, int kind);

  void ClearCompositeCache();
  void InvalidateRect(int x, int y, int width, int height);
  void InvalidateAll();
  const NRECT& GetDirtyRect() const { return dirtyRect; }
  void ClearDirtyRect() { dirtyRect.Clear(); }
  // Sets the modified flag and marks the current layer changed.
  void SetModified();
  // Makes the layer at index (clamped to the stack) current and its only
  // flagged one, brings the copies in step, and recounts the histograms of
  // the layer left when it changed. Nothing without layers.
  void SetActiveLayer(int index);

  // Overlays: null when 8 exist.
  COverlayImage* AddOverlay();
  // A new overlay holding a copy of image, its mipmap built.
  COverlayImage* AddOverlayFromImage(const CImage32& image);
  COverlayImage* GetOverlay(int index) const;
  int GetOverlayCount() const { return overlayCount; }
  void ClearOverlays();

  // The copies of the current layer and selection, and the work images.
  void SyncLayerCopy();
  void SyncLayerCopyRect(int x, int y, int w, int h);  // layer coordinates
  void SyncSelectionCopy();
  void SyncSelectionCopyRect(int x, int y, int w, int h);
  void ClearCanvasWork();
  void PrepareLayerWork(CMangaLayer& layer);

  // Layer slots. AddLayerSlot creates the layer only; AddLayerWithFlag adds
  // the layer with its flag and makes it the current, flagged one.
  CMangaLayer* AddLayerSlot(int& index);
  CMangaLayer* AddLayerWithFlag(int& index);
  CMangaSelect* AddSelectionSlot(int& index);
  // The document's selection with its flag, current and flagged; null when 16 exist.
  CMangaSelect* AddSelection(int& index);
  void ClearLayerFlags();
  void ClearSelectionFlags();
  // Keeps the current layer among the flagged ones.
  void EnsureLayerFlag();
  void EnsureSelectionFlag();
  void SelectOnlyLayer(int index);
  void SelectLayerIndex(int index);

  int GetLayerCount() const { return layers.objects.GetCount(); }
  CMangaLayer* GetLayer(int index) { return layers.objects.GetAt(index); }
  const CMangaLayer* GetLayer(int index) const { return layers.objects.GetAt(index); }
  int GetCurrentLayerIndex() const { return layers.objects.GetCurrentIndex(); }
  CMangaLayer* GetCurrentLayer() { return layers.objects.GetCurrent(); }
  const CMangaLayer* GetCurrentLayer() const { return layers.objects.GetCurrent(); }
  bool IsLayerFlagged(int index) const;
  void SetLayerFlag(int index, bool flagged) { layers.flags.SetAt(index, flagged); }
  int GetSelectionCount() const { return selections.objects.GetCount(); }
  // The current selection, null when none.
  CMangaSelect* GetSelection() { return selections.objects.GetCurrent(); }
  const CMangaSelect* GetSelection() const { return selections.objects.GetCurrent(); }

  int transforming = 0;  // 1 while a document-wide transform or layer conversion runs
  class_array2<CMangaLayer, kMaxLayers> layers;  // index 0 = bottom
  class_array2<CMangaSelect, kMaxSelections> selections;
  NRECT dirtyRect;
  CImageTile32 compositeCache;
  std::vector<std::unique_ptr<std::uint32_t[]>> compositeRows;  // one per canvas row, null until filled
  int compositeRowCount = 0;
  std::array<std::unique_ptr<COverlayImage>, kMaxOverlays> overlays;
  int overlayCount = 0;
  std::vector<CSnapData> snapList;
};

}  // namespace tesk
