// CMangaUndo: the undo and redo history of one document: two rings of 128
// records, the positions of the next undo and redo, the 64 MiB budget that
// drops the oldest steps, the edit level, and the typed writers that record a
// step before an edit changes the document. TUndoData is one record.
// One per document window; window-message thread only.
#pragma once

#include "engine/CMangaEnginePacked.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaVectorBase.h"
#include "engine/CTilePacker.h"
#include "engine/EngineTypes.h"
#include "engine/TMangaVectorProp.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tesk {

class CMangaEngine;
class CMangaLayer;
class CMangaSelect;

// Record types.
enum : std::int8_t {
  kUndoImage32 = 0,
  kUndoImage8 = 1,
  kUndoImage1 = 2,
  kUndoSelection = 3,
  kUndoLayer = 4,
  kUndoLayerAdd = 5,
  kUndoLayerDelete = 6,
  kUndoLayerReorder = 7,
  kUndoLayerProp = 8,
  kUndoLayerCombine = 9,
  kUndoLayerOffset = 10,
  kUndoMoveSelected = 11,
  kUndoCopySelected = 12,
  kUndoLayersOffset = 13,
  kUndoLayerPair = 14,
  kUndoLayerLinks = 15,
  kUndoVectorObject = 16,
  kUndoVectorAdd = 17,
  kUndoVectorDelete = 18,
  kUndoVectorProp = 19,
  kUndoVectorReorder = 20,
  kUndoVectorOffset = 21,
  kUndoVectorRotate = 22,
  kUndoObjectFill = 23,
  kUndoFillReorder = 25,  // 24 is never recorded
  kUndoRotation = 26,
  kUndoEngine = 27,
  kUndoResolution = 28,
};

// One side of one step. Owns what its pointers refer to; members a type does
// not use keep what an earlier use of the slot left and are never read.
struct TUndoData {
  std::int8_t type = 0;
  std::string label;  // Shift_JIS
  std::unique_ptr<CImageTile32> image32;  // plain copies (types 11, 12)
  std::unique_ptr<CImageTile8> image8;
  std::unique_ptr<CImageTile8> maskCopy;  // type 11: the selection's whole mask
  std::unique_ptr<CImageTile1> image1;
  // Types 0 to 3, 11, 12: in the coordinates of the recorded image. Type 10:
  // the layer's grid before the move (GetGrid), which the undo puts back.
  NRECT rect;
  std::unique_ptr<CTilePacker32> packer32;  // type 0
  std::unique_ptr<CTilePacker8> packer8;    // types 1, 3
  std::unique_ptr<CTilePacker1> packer1;    // type 2
  std::unique_ptr<CMangaEnginePacked> engine;  // type 27
  std::unique_ptr<CMangaLayerPacked> layerA;   // types 4, 5, 6, 9, 14
  std::unique_ptr<CMangaLayerPacked> layerB;   // types 9, 14
  std::unique_ptr<CMangaVectorBase> object;    // types 16, 17, 18
  std::unique_ptr<CFillerBase> fill;           // type 23
  TMangaLayerProp layerProp;                   // type 8
  TMangaVectorProp vectorProp;                 // type 19
  std::vector<int> indices;  // layer indices, link groups or object indices
  std::vector<NRECT> grids;  // type 13: each listed layer's grid before the move
  std::vector<double> angles;  // type 22: each listed object's own rotation angle
  int intA = 0;
  int intB = 0;
  int intC = 0;
  int intD = 0;
  double realA = 0.0;
  double realB = 0.0;
  double realC = 0.0;
  std::uint8_t shapeState = 0;    // of a selection
  std::uint8_t rotationCode = 0;  // 0 right, 1 left, 2 180 degrees, 3 mirror, 4 upside down
};

inline constexpr int kUndoSteps = 128;
inline constexpr std::uint64_t kUndoBudget = 0x4000000;  // 64 MiB

// The layers a "Move Layers" step moves, each with its grid (GetGrid) read
// from the document when this is made, before the move: the undo puts every
// raster layer back on exactly that grid, which older records in layer
// coordinates refer to. The step is recorded after the move and takes only
// this, so it cannot lack the grids. An index that names no layer keeps an
// empty grid (its layer is skipped anyway).
class TLayerGridsBefore {
public:
  TLayerGridsBefore(const CMangaEngine& document, std::vector<int> layerIndices);
  const std::vector<int>& GetIndices() const { return indices_; }
  const std::vector<NRECT>& GetGrids() const { return grids_; }
  // A layer that refused the move leaves the list with its grid.
  void Drop(int layerIndex);

private:
  friend class CMangaUndo;
  std::vector<int> indices_;
  std::vector<NRECT> grids_;  // one per index
};

class CMangaUndo {
public:
  CMangaUndo();
  ~CMangaUndo();
  CMangaUndo(const CMangaUndo&) = delete;
  CMangaUndo& operator=(const CMangaUndo&) = delete;

  static void InitRecord(TUndoData& record);
  static void FreeRecord(TUndoData& record);
  void Clear();

  // A writer's bracket: the undo slot to fill, then Commit.
  TUndoData* NewRecord();
  void Commit();

  bool CanUndo() const;
  bool CanRedo() const;
  const TUndoData* PeekUndo() const;
  const TUndoData* PeekRedo() const;
  // One step back; the step's redo record is captured from document first.
  TUndoData* TakeUndo(CMangaEngine& document);
  TUndoData* TakeRedo();

  std::uint64_t GetRecordSize(const TUndoData& record) const;
  std::uint64_t GetTotalSize() const;

  int GetPackMode() const { return packMode_; }
  void SetPackMode(int mode) { packMode_ = mode; }
  std::uint64_t GetBudget() const { return budget_; }
  void SetBudget(std::uint64_t bytes) { budget_ = bytes; }
  int GetCount() const { return count_; }
  int GetHead() const { return head_; }
  int GetRedoOffset() const { return redoOffset_; }
  // Net changes since the last save; the window sets it to 0 after saving.
  int GetEditLevel() const { return editLevel_; }
  void SetEditLevel(int level) { editLevel_ = level; }
  // Names the document state the history stands at: the step that an undo
  // would take back, or, with nothing to undo, the newest step dropped from
  // the old end. A new step never reuses a name, so a state reached again by
  // undo and redo has its old name while a new edit after an undo has a new
  // one, which the edit level cannot tell apart.
  std::uint64_t GetStateId() const;

  // Writers: each records one step before (or, where noted, after) the edit.
  void PushImage32(const CImageTile32& image, const NRECT& rect, int layerIndex, std::string label);
  void PushImage8(const CImageTile8& image, const NRECT& rect, int layerIndex, std::string label);
  void PushImage1(const CImageTile1& image, const NRECT& rect, int layerIndex, std::string label);
  void PushSelection(const CImageTile8& mask, const NRECT& rect, int selectionIndex, std::uint8_t shapeState,
                     std::string label);
  void PushLayer(const CMangaLayer& layer, int layerIndex, std::string label);
  void PushLayerAdd(int layerIndex, std::string label);  // after the insertion
  void PushLayerDelete(const CMangaLayer& layer, int layerIndex, std::string label);
  void PushLayerReorder(int newIndex, int oldIndex, std::string label);
  void PushLayerProp(int layerIndex, TMangaLayerProp prop, std::string label);
  void PushLayerCombine(const CMangaLayer& upper, int upperIndex, const CMangaLayer& lower, int lowerIndex,
                        bool layerColor, std::string label);
  // Before the move: the layer's grid is kept for the undo.
  void PushLayerOffset(const CMangaLayer& layer, int layerIndex, int dx, int dy, std::string label);
  // The same after the move, with the grid GetGrid gave before it.
  void PushLayerOffset(const NRECT& gridBefore, int layerIndex, int dx, int dy, std::string label);
  void PushMoveSelected(const CMangaLayer& layer, int layerIndex, const CMangaSelect& selection, const NRECT& rect,
                        std::string label);
  void PushCopySelected(const CMangaLayer& layer, int layerIndex, const NRECT& rect, std::string label);
  // After the move (the move tool records then), from the layers as they
  // were taken before it.
  void PushLayersOffset(TLayerGridsBefore before, int dx, int dy, std::string label);
  void PushLayerPair(const CMangaLayer& layerA, const CMangaLayer& layerB, int indexA, int indexB,
                     std::string label);
  void PushLayerLinks(const CMangaEngine& document, std::string label);
  void PushVectorObject(const CMangaVectorBase& object, int layerIndex, int objectIndex, std::string label);
  void PushVectorAdd(int layerIndex, int objectIndex, std::string label);  // after the insertion
  void PushVectorDelete(const CMangaVectorBase& object, int layerIndex, int objectIndex, std::string label);
  void PushVectorProp(TMangaVectorProp prop, int layerIndex, int objectIndex, std::string label);
  void PushVectorReorder(int layerIndex, int newIndex, int oldIndex, std::string label);
  void PushVectorOffset(const CMangaLayer& layer, int layerIndex, double dx, double dy, std::string label);
  void PushVectorRotate(const CMangaLayer& layer, int layerIndex, double angle, double cx, double cy,
                        std::string label);
  void PushObjectFill(const CMangaVectorBase& object, int layerIndex, int objectIndex, std::string label);
  void PushFillReorder(int layerIndex, int objectIndex, int newEntry, int oldEntry, std::string label);
  void PushRotation(std::int8_t type, std::uint8_t rotationCode, std::string label);
  void PushEngine(const CMangaEngine& document, std::string label);
  void PushResolution(int oldDpi, int newDpi, std::string label);

private:
  // The redo side of the step about to be undone, from the document's
  // current state (per record type).
  void CaptureRedo(const TUndoData& undo, TUndoData& redo, CMangaEngine& document);
  void Trim();
  static int Wrap(int slot);

  int packMode_ = kDefaultPackMode;
  std::uint64_t budget_ = kUndoBudget;
  std::array<TUndoData, kUndoSteps> undoRing_;
  std::array<TUndoData, kUndoSteps> redoRing_;
  int count_ = 0;
  int head_ = 0;
  int redoOffset_ = 0;
  int editLevel_ = 0;
  std::array<std::uint64_t, kUndoSteps> serials_{};  // the name of each slot's step
  std::uint64_t lastSerial_ = 0;
  std::uint64_t baseSerial_ = 0;  // the state with nothing left to undo
};

}  // namespace tesk
