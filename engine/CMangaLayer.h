// CMangaLayer: one layer of a document: kind, properties, the tiled pixels of
// its depth or a vector layer's objects, and the data derived from them
// (mipmaps, thumbnails, halftone screen, histograms, caches).
// Owned by the engine's layer array; window-message thread only.
#pragma once

#include "engine/CMangaVectorBase.h"
#include "engine/EngineTypes.h"
#include "image/CMipmapTile.h"
#include "image/CHalftoneData.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"
#include "image/class_array2.h"
#include "platform/ProgressInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tesk {

class CMangaEngine;

using TLayerHistogram = std::array<std::uint32_t, 256>;

class CMangaLayer {
public:
  CMangaLayer();
  ~CMangaLayer();
  CMangaLayer(const CMangaLayer&) = delete;
  CMangaLayer& operator=(const CMangaLayer&) = delete;

  void SetName(std::string name) { prop.name = std::move(name); }
  const std::string& GetName() const { return prop.name; }
  // The stored size of a vector layer; nothing else changes.
  void SetSize(int width, int height);
  // The layer size: the tiled image of its kind, the stored size on a vector layer.
  int GetWidth() const;
  int GetHeight() const;

  // This layer becomes a copy of src without pixels: properties, kind, id,
  // group, size, halftone settings, thumbnails and a vector layer's objects
  // (with their selection flags), all owned by `owner`. False when memory was
  // short or objects could not be made (no vector factory installed): what
  // was copied stays.
  bool CopyProps(const CMangaLayer& src, CMangaEngine* owner);
  // CopyProps, then the pixels of the kind with their mipmap levels, then the
  // histograms. False when memory was short.
  bool CopyFrom(const CMangaLayer& src, CMangaEngine* owner);

  // Blit op for a clipped layer and for the layer onto the composite.
  std::int8_t GetBlendOp() const;
  std::int8_t GetCompositeOp() const;
  // False when locked; a vector layer also needs a selected object that is
  // visible and not a comic page template.
  bool CanEdit() const;
  bool IsRaster() const { return kind == kLayerKind1 || kind == kLayerKind8 || kind == kLayerKind32; }
  bool IsTileAligned() const;
  // The layer's tile grid on the canvas: its offsets and the layer size.
  NRECT GetGrid() const;
  // Moves a raster layer's content by (dx, dy) canvas pixels onto exactly the
  // grid given (as GetGrid gives it): undo puts a moved layer back on the grid
  // that older records in layer coordinates refer to, which Translate's
  // re-basing may not give. Pixels outside the grid are dropped. Mipmap levels
  // (and an 8-bit layer's dots) are left sized and empty; the caller follows
  // with RefreshAll. False, nothing changed, on a vector layer or for a grid
  // side a tiled image refuses; false also when memory is short.
  bool MoveOntoGrid(int dx, int dy, const NRECT& grid);

  // The pending move offset; while Shift is held the smaller component reads
  // as 0 (equal ones both stay), so a move keeps to one axis.
  double GetMoveDX() const;
  double GetMoveDY() const;
  void SetMoveOffset(double dx, double dy);
  void AddMoveOffset(double dx, double dy);

  void MarkChanged();
  bool IsChanged() const { return changed_; }
  std::uint32_t GetChangeTime() const { return changeTime_; }
  // Recounts the histograms from the allocated tiles and clears changed.
  void UpdateHistogram();
  // The counts UpdateHistogram keeps, taken now from every allocated tile of
  // the layer's image (combined, red, green, blue; 32-bit layers count only
  // pixels with alpha, 8-bit layers fill the combined one); the layer's own
  // histograms and changed flag stay.
  std::array<TLayerHistogram, 4> CountHistograms() const;
  // What UpdateHistogram would count, counted already tile by tile over the
  // same tiles (while a document is read); clears changed.
  void SetHistograms(const std::array<TLayerHistogram, 4>& counted);
  // Bytes the pixel data uses: the tiles of the three images and their
  // mipmap levels, the view cache, and the images of every object.
  std::uint64_t GetMemorySize() const;

  // Both thumbnails take the layer's aspect inside the system's thumbnail
  // edge; their pixels are not redrawn.
  void ResizeThumbnail();
  void ClearThumbnail();

  // Halftone screen of an 8-bit layer: lines below 5 become 5; type 0 drops
  // the screen, type 1 builds it for the owner's resolution and, with
  // resizeImage, sizes the 1-bit display image and its mipmap to the pixels.
  // Other kinds: nothing.
  void SetHalftone(std::uint8_t type, int lines, bool resizeImage);
  void ReapplyHalftone();
  // The display dots of an 8-bit layer remade from all its tiles, or over a
  // rectangle (layer coordinates) with mipmap 1 following. Nothing without a
  // screen or on other kinds.
  void UpdateHalftone();
  void UpdateHalftoneRect(int x, int y, int w, int h);

  // Derived data (mipmaps, thumbnails, halftone dots, vector cache) is never
  // updated implicitly: whoever changes pixels or objects calls one of these.
  // RefreshAll rebuilds all of it (sizes of thumbnails stay); UpdateRect the
  // part over a changed rectangle in layer coordinates, widened to whole
  // tiles; UpdateMipmapRect only the mipmap of the kind there; ClearDerived
  // empties the cache, the reduced levels and the thumbnails.
  void RefreshAll();
  // RefreshAll of a layer whose first mipmap level is made already (the
  // reader makes it as the tiles are inflated).
  void RefreshAllBelowFirstLevel();
  void UpdateRect(int x, int y, int w, int h);
  void UpdateMipmapRect(int x, int y, int w, int h);
  void ClearDerived();

  // Thumbnails: the whole layer, or the part showing a rectangle (layer
  // coordinates), scaled by area average into the layer's own pair or into
  // another (32-bit and vector layers draw into target32, the others into
  // target8 as coverage). Large layers draw from the quarter-size level.
  void UpdateThumbnail();
  void DrawThumbnail(CImage32& target32, CImage8& target8) const;
  void UpdateThumbnailRect(int x, int y, int w, int h);
  void DrawThumbnailRect(CImage32& target32, CImage8& target8, int x, int y, int w, int h) const;

  // Vector layers only: the visible objects drawn into the raster cache (or
  // another image) scaled from the canvas to the image, then the image
  // scaled into thumbnail 32.
  void RasterizeVectors();
  void RasterizeVectorsInto(CImage32& image);
  void ClearVectorCache();
  void DrawObjects(CImage32& image);
  // Vector layers only: the objects drawn into target (normally canvas-sized)
  // through one 256-row strip at a time; each strip replaces the target's
  // rows it covers, and tiles left empty are freed. False when memory was
  // short for the strip or the target is not sized.
  bool RasterizeToImage32(CImageTile32& target, ProgressCallback progress);

  // Object list of a vector layer: the object at index, null outside.
  CMangaVectorBase* GetObjectAt(int index) { return objects.objects.GetAt(index); }
  const CMangaVectorBase* GetObjectAt(int index) const { return objects.objects.GetAt(index); }
  int GetObjectCount() const { return objects.objects.GetCount(); }
  // Appends object with a selection flag, makes it current and the only one
  // selected. Null (object dropped) when 1024 are held.
  CMangaVectorBase* AppendObject(std::unique_ptr<CMangaVectorBase> object, int& index);
  // Sets one object's selection flag (ignored out of range), then brings the
  // current object and the selection in line.
  void SetObjectSelected(int index, bool selected);
  bool IsObjectSelected(int index) const;
  void ClearObjects();

  // --- Object list edits (CMangaLayer_objects.cpp); none records undo,
  // marks the layer changed or redraws. ---
  // Where a new object goes: above the current one while fewer than two are
  // selected (0 in an empty list), else above the highest selected one.
  int GetInsertIndex() const;
  // Removes the first object at each address in turn, with its flag, and
  // resynchronises the selection; addresses not held are ignored.
  void DeleteObjects(std::span<CMangaVectorBase* const> list);
  void DeleteSelectedObjects();
  // Selects exactly the listed indices inside the list (then resynchronised).
  void SelectObjectsByIndex(std::span<const int> indices);
  // False unless a vector layer whose selected objects share one kind; kind
  // gets the first selected object's kind (untouched when none is selected).
  bool GetSelectedKind(std::int8_t& kind) const;
  // An unlocked vector layer with a selected object that has a point list.
  bool CanEditPoints() const;
  // The mean centre of the selected objects with point lists, (0, 0) for
  // none; returns how many there were.
  int GetSelectedCentre(double& x, double& y) const;
  // Turns the selected objects' points about (cx, cy) and adds angle to each
  // one's own rotation; returns exactly the objects turned, in list order.
  std::vector<CMangaVectorBase*> RotateSelected(double angle, double cx, double cy);
  void ScaleObjects(double sx, double sy, bool selectedOnly, bool keepPosition);

  // --- Transforms (CMangaLayer_transform.cpp); none records undo or marks
  // the layer changed. ---
  // Moves a raster layer's content by (dx, dy) canvas pixels and re-bases its
  // grid: offsets <= 0 and multiples of 128, the grid covering the owner's
  // canvas and the content, so it may reach past the canvas limit (up to
  // kMaxTiledSide). (0, 0) re-aligns. Without content nothing changes.
  // Mipmap levels are left sized and empty; the caller follows with
  // RefreshAll. False, with nothing changed, when no grid of kMaxTiledSide
  // holds the moved content and the canvas (or the layer has no owner, or
  // memory is short): the caller then keeps no undo step. A vector layer's
  // pixels are not moved (true).
  bool Translate(int dx, int dy);
  // Scales pixels (area average) and objects, positions included. With exact
  // the grid becomes the scaled size, else it never shrinks. Factors that are
  // not finite and positive are ignored; scaled sides stay in 1 .. kMaxTiledSide.
  void Scale(double sx, double sy, bool exact, ProgressCallback progress);
  // The rectangle (current canvas coordinates) becomes the canvas: pixels
  // kept in place relative to it, offsets cleared, objects moved by (-x, -y).
  // A size outside 1 .. 32760 is ignored.
  void Reframe(int x, int y, int w, int h);
  // An 8-bit or 32-bit layer turned into the smallest depth that holds its
  // content exactly (1 bit, or 8 bits of alpha in one common colour). False,
  // nothing changed, when no smaller depth fits or on other kinds.
  bool ReduceDepth();
  // Turns a raster layer by angle (radians; counter-clockwise on screen for a
  // positive one) about the centre of its grid, which grows to the turned
  // extent and is then re-based as by Translate (0, 0). Exact quarter and
  // half turns sample nearest. False, with the layer unchanged, for vector
  // layers, a layer without owner, non-finite angles, and turns whose turned
  // or re-based grid would pass kMaxTiledSide (or when memory is short): the
  // caller then keeps no undo step.
  bool Rotate(double angle, bool smooth, ProgressCallback progress);

  CMangaEngine* owner = nullptr;
  std::int8_t kind = kLayerKind32;
  TMangaLayerProp prop;
  int id = 0;      // serial number in the document; "id"
  int group = -1;  // link group, -1 not linked; "group"
  CImage32 thumbnail32;  // of a 32-bit or vector layer
  CImage8 thumbnail8;    // of an 8-bit or 1-bit layer
  CImage32 vectorCache;  // a vector layer's objects at the engine's preview scale
  CImageTile32 pixels32;
  CImageTile8 pixels8;
  CImageTile1 pixels1;  // 1-bit pixels, or an 8-bit layer's halftone dots
  class_array2<CMangaVectorBase, kMaxLayerObjects> objects;
  int vectorCount = 0;  // as the document reader found it; "vectorCount"
  CHalftoneData halftone;
  // 0: R, G and B of a 32-bit layer together, or an 8-bit layer's values;
  // 1, 2, 3: R, G, B of a 32-bit layer.
  std::array<TLayerHistogram, 4> histograms{};
  CMangaMipmap32 mipmap32;
  CMangaMipmap8 mipmap8;
  CMangaMipmap1 mipmap1;
  CImage32 viewCache;  // the canvas view's; the layer creates, frees and counts it
  int objectListScroll = 0;

private:
  int width_ = 1;
  int height_ = 1;
  bool changed_ = false;
  std::uint32_t changeTime_ = 0;
};

// The centre of the first tile of the layer's pixels (rows first, then
// columns): where its content starts, the default centre of the radial
// blur. (0, 0) for a layer without tiles and for a vector layer.
void GetFirstTileCentre(const CMangaLayer& layer, int& x, int& y);

}  // namespace tesk
