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
#include "platform/ProgressInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tesk {

class CImage32;

// Told about each layer an engine is about to destroy, so that what points
// into a layer from outside its document (the drawing state's stamp source)
// lets go in time. Listeners are not owned and remove themselves before they end.
class CLayerRemovalListener {
public:
  virtual void LayerRemoving(const CMangaLayer& layer) = 0;

protected:
  ~CLayerRemovalListener() = default;
};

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
  // The same from src's core and the two counts alone (what a document
  // snapshot keeps of the engine).
  void AssignShell(const CMangaCore& src, int layerCount, int selectionCount);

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
  // Create at the image's size with one layer of its depth holding a copy of
  // it, its derived data and histograms built. True.
  bool NewFromImage32(const CImageTile32& image);
  bool NewFromImage8(const CImageTile8& image);
  bool NewFromImage1(const CImageTile1& image);
  // The same from a plain image, blended into the layer at (0, 0) with the
  // default parameters (op 0, copy) instead of copied. True.
  bool NewFromPlainImage32(const CImage32& image);
  bool NewFromPlainImage8(const CImage8& image);
  bool NewFromPlainImage1(const CImage1& image);

  void ClearCompositeCache();
  void InvalidateRect(int x, int y, int width, int height);
  void InvalidateAll();
  // What changed since the view last took it (GetDirtyRect), and since the
  // navigator last did: two readers that clear their own record, so neither
  // takes a change away from the other.
  const NRECT& GetDirtyRect() const { return dirtyRect; }
  void ClearDirtyRect() { dirtyRect.Clear(); }
  const NRECT& GetNaviDirtyRect() const { return naviDirtyRect; }
  void ClearNaviDirtyRect() { naviDirtyRect.Clear(); }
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
  // Destroys the layer at index (not its flag), telling the listeners first;
  // false outside the stack. Layers leave an engine only through this,
  // Reset, operator= and the destructor, which all tell the listeners.
  bool RemoveLayerSlot(int index);
  // Listeners hear of the layers of every engine; window-message thread only.
  static void AddLayerRemovalListener(CLayerRemovalListener* listener);
  static void RemoveLayerRemovalListener(CLayerRemovalListener* listener);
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

  // --- Layer stack (CMangaEngine_layers.cpp) ---
  // The caller records undo first. A new layer goes directly above the
  // current one (index 0 in an empty stack); index is written before
  // anything else, also when the add then fails. The new layer becomes the
  // current and only flagged one. Null when 256 layers exist (the flags are
  // then cleared and normalised all the same).
  CMangaLayer* AddLayer32(int& index);
  CMangaLayer* AddLayer8(int& index);
  CMangaLayer* AddLayer1(int& index);
  CMangaLayer* AddLayerVector(int& index);
  // A full copy of the current layer with a new id, named "<name>のコピー"
  // unless the name already holds "のコピー". Null without a current layer.
  CMangaLayer* DuplicateLayer(int& index);
  // Destroys the layer and its flag (nothing outside the stack) and settles
  // the current layer; callers make a layer active themselves.
  void DeleteLayer(int index);
  // The object, null when either index is out of range.
  CMangaVectorBase* GetVector(int layerIndex, int objectIndex);
  // The current layer's object list, null unless it is a vector layer.
  class_array2<CMangaVectorBase, kMaxLayerObjects>* GetCurrentVectors();
  // Links the layer at index with the current one, moves it into the
  // current one's group, or takes it out when it is in it already; groups
  // left with one layer end.
  void ToggleLayerLink(int index);
  bool CanSetClipping(int index) const;
  bool CanSetMask(int index) const;

  // --- Combine and depth conversion (CMangaEngine_combine.cpp) ---
  // The caller records undo first. Combining bakes the upper layer n
  // (opacity, clipping, mask) into layer n - 1, which keeps its properties,
  // and destroys layer n. The conversions act on the current raster layer
  // and leave a vector layer alone (its objects would have no pixels to go
  // to); progress is per pixel row, or per tile row for MakeOpaque and
  // ConvertToLine, and cannot cancel.
  bool CanCombineDown() const;
  void CombineDown(int n);
  bool CanCombineDownColored() const;
  void CombineDownColored(int n);
  void ConvertTo1Bit(ProgressCallback progress);
  void ConvertTo8Bit(bool applyColor, ProgressCallback progress);
  void ConvertTo32Bit(ProgressCallback progress);
  void MakeOpaque(ProgressCallback progress);
  void ConvertToLine(std::uint32_t lineColor, ProgressCallback progress);
  void FixHalftone(ProgressCallback progress);

  // --- Compositing (CMangaEngine_composite.cpp) ---
  // Canvas rows strip x target height onward, bottom layer to top, into the
  // target (strip-wide); canvas column c lands in target column c + xShift.
  // Neither tests nor sets the busy flag.
  void CompositeStrip(CImage32& target, const TCompositeOption& options, int strip, int xShift);
  void CompositeStripToTiles(CImageTile32& target, const TCompositeOption& options, int strip, int xShift);
  // The whole canvas in strips of 256 rows into a canvas-sized target. False,
  // with the target untouched, while the engine is busy (a composite started
  // from another's progress callback); the image forms replace the strips
  // that meet rows y .. y + h - 1, and answer false too when memory for a
  // tile ran short, so the target misses pixels. The 8-bit form stores ink
  // density.
  bool CompositeToPlainImage32(CImage32& target, const TCompositeOption& options, ProgressCallback progress);
  bool CompositeToImage32(CImageTile32& target, const TCompositeOption& options, int y, int h,
                          ProgressCallback progress);
  bool CompositeToImage8(CImageTile8& target, const TCompositeOption& options, int y, int h,
                         ProgressCallback progress);
  // Printing: the target becomes canvas width x 256 holding strip `strip`;
  // false once strip x 256 is past the canvas height.
  bool CompositeStripAt(CImageTile32& target, int strip, const TCompositeOption& options);
  // One canvas pixel of the composite on white (0 outside the canvas width).
  std::uint32_t GetCompositePixel(int x, int y);
  std::uint32_t GetCompositePixelEx(int x, int y, bool forceBlack, bool withoutDraft);
  std::uint32_t GetCompositePixelOnColor(int x, int y, std::uint32_t background, bool forceBlack);
  // The eyedropper colour: raster layers by mode and opacity over white.
  std::uint32_t PickColor(int x, int y) const;
  // PickColor at the nearest sample of rect for every pixel of target (sized
  // already): pixel (x, y) takes the canvas point (rect.x + rect.width * x /
  // width, rect.y + rect.height * y / height), divisions truncating.
  void PickColorGrid(const NRECT& rect, CImage32& target) const;
  bool IsClippingBase(int index) const;
  static std::uint32_t ToBlackOrWhite(std::uint32_t color);

  // --- Document-wide transforms (CMangaEngine_transform.cpp); the caller
  // records undo and holds the busy flag; transforming is 1 meanwhile. ---
  // The new canvas's top-left corner in old canvas coordinates for an
  // anchor 0 .. 8 (rows of left, centre, right); others give (0, 0).
  void GetResizeOffset(int newWidth, int newHeight, int anchor, int& x, int& y) const;
  bool ResizeCanvasAnchored(int newWidth, int newHeight, int anchor, ProgressCallback progress);
  // rect (old canvas coordinates) becomes the canvas, its size clamped like
  // SetCanvasSize; every layer is re-framed and every selection cut to it.
  bool ResizeCanvas(const NRECT& rect, ProgressCallback progress);
  // Every layer and selection scaled to the new canvas size (clamped first).
  bool Resample(int newWidth, int newHeight, ProgressCallback progress);
  // kRotateRight, kRotateLeft, kRotateMirror, kRotateUpsideDown, kRotateHalf
  // of every layer and selection; other modes change nothing. True.
  bool RotateDocument(int mode, ProgressCallback progress);

  // --- Document queries and caches (CMangaEngine_query.cpp) ---
  // Samples of the composite on transparency (halftones as grey), computed
  // once per 128-pixel tile and per 64-row band until ClearCompositeCache.
  std::uint32_t GetCompositePixelCached(int x, int y);
  // The W pixels of row y, or null outside the canvas (and, with
  // applySelection, without a selection; the selected area is then tinted).
  // A row held from a call with the other setting is composited again.
  const std::uint32_t* GetCompositeRowCached(int y, bool applySelection);
  // The row GetCompositeRowCached would give when it is held already, else
  // null; composites nothing.
  const std::uint32_t* HeldCompositeRow(int y, bool applySelection) const;
  void SetPreviewSize(int width, int height);
  // Appends the layers with a visible pixel at (x, y), topmost first.
  bool GetLayersAtPoint(int x, int y, std::vector<int>& list) const;
  bool HasHalftoneLayer() const;
  bool HasColoredLayer() const;
  int CountComicTemplates() const;
  // Appends the font of every text object, vector layers from the bottom,
  // unless an equal name is already listed.
  void CollectFontNames(std::vector<std::string>& list) const;
  // Clears the pending-cut flag of every object of every vector layer.
  void ClearPendingCut();
  // 32 when a visible layer needs colour (a 32-bit layer, a coloured 1-bit
  // or 8-bit layer, a vector layer with a visible coloured or image
  // object), else 8.
  int GetRequiredDepth() const;
  void RefreshResolutionDependents();
  std::uint64_t GetMemorySize() const;

  int transforming = 0;  // 1 while a document-wide transform or layer conversion runs
  class_array2<CMangaLayer, kMaxLayers> layers;  // index 0 = bottom
  class_array2<CMangaSelect, kMaxSelections> selections;
  NRECT dirtyRect;
  NRECT naviDirtyRect;
  CImageTile32 compositeCache;
  std::vector<std::unique_ptr<std::uint32_t[]>> compositeRows;  // one per canvas row, null until filled
  std::vector<bool> compositeRowTinted;  // beside each held row: made with the selection applied
  int compositeRowCount = 0;
  std::array<std::unique_ptr<COverlayImage>, kMaxOverlays> overlays;
  int overlayCount = 0;
  std::vector<CSnapData> snapList;

private:
  // The common steps of every add: a flag and a layer placed above the
  // current one, then the flags cleared and normalised.
  CMangaLayer* InsertLayerAboveCurrent(int& index);
  CMangaLayer* AddLayerOfKind(int& index, std::int8_t kind);
  // SetPreviewSize; without redrawAll only the vector layers whose cache
  // is not yet at the new size are rasterised, so that adding a layer
  // leaves the others' caches as they are.
  void SizePreview(int width, int height, bool redrawAll);
  // The layer and its flag, then the flags normalised; false outside the stack.
  bool RemoveLayerAndFlag(int index);
  void CombineDownWith(int n, bool applyColor);
};

// A new empty object (from the installed factory) at index in a vector
// layer's list, or at its end when index is past it; it becomes current and
// the only one selected, owned by engine. Null for a missing or raster layer
// and when 1024 objects are held or none can be made (the selection is then
// normalised all the same).
CMangaVectorBase* InsertNewVector(CMangaEngine* engine, CMangaLayer* layer, int index);

}  // namespace tesk
