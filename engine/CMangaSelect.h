// CMangaSelect: the selection of a document, an 8-bit coverage mask the size
// of the canvas with its mipmap, layer-window thumbnail, marching-ants
// outline, shape state and change stamp. Window-message thread only.
#pragma once

#include "engine/CAnts.h"
#include "image/CMipmapTile.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CMangaEngine;

// Shape states: what kind of selection the mask holds (the selection
// commands write it; the menus read it).
inline constexpr std::uint8_t kSelectNone = 0;
inline constexpr std::uint8_t kSelectRect = 1;
inline constexpr std::uint8_t kSelectShape = 2;
inline constexpr std::uint8_t kSelectAll = 3;

class CMangaSelect {
public:
  CMangaSelect();
  ~CMangaSelect();
  CMangaSelect(const CMangaSelect&) = delete;
  CMangaSelect& operator=(const CMangaSelect&) = delete;

  // Deselects everything: mask tiles and reduced levels freed, no outline,
  // shape state 0. The thumbnail is left to ClearPreviews.
  void Clear();
  // The thumbnail takes the mask's aspect inside 50 x 50.
  void ResizeThumbnail();
  void ClearThumbnail();
  // Mipmap levels and thumbnail of an empty mask.
  void ClearPreviews();
  // Mipmap levels and thumbnail of a fully selected mask, written directly.
  void FillPreviews();

  // Resample: the mask scaled (area average) to the new canvas size, then
  // the previews, the outline and the shape state rebuilt. Progress per
  // target row; not cancellable. A size the tiled image refuses leaves an
  // empty mask.
  void Scale(int newWidth, int newHeight, ProgressCallback progress);
  // Canvas resize: the new canvas is (x, y, width, height) in old canvas
  // coordinates; the mask keeps what lies inside it, then the previews, the
  // outline and the shape state are rebuilt.
  void ResizeCanvas(int x, int y, int width, int height);
  // After the canvas changed size or was resampled, the shape state follows
  // what the mask now holds: nothing selected gives none; every canvas pixel
  // at 255 gives all; a rectangle or all that is still one rectangle at 255
  // gives rectangle; anything else shape. Scale and ResizeCanvas end with it;
  // a document turn keeps the state, which it maps onto itself.
  void RecomputeShapeState();
  void UpdateThumbnail();
  // The part of the thumbnail that shows the mask rectangle.
  void UpdateThumbnailRect(int x, int y, int width, int height);
  // All mipmap levels rebuilt from the mask, then the thumbnail.
  void RebuildPreviews();
  // Mipmap and thumbnail over a changed rectangle, widened to whole tiles.
  void RefreshRect(int x, int y, int width, int height);
  // The same for a mask whose only content lies inside the rectangle: the
  // levels and the thumbnail are emptied first.
  void RefreshNewRect(int x, int y, int width, int height);

  // Marks the mask changed now; returns the clock value stored.
  std::uint32_t SetChangedNow();
  bool IsChanged() const { return changed_; }
  void SetChanged(bool changed) { changed_ = changed; }
  std::uint32_t GetChangeTime() const { return changeTime_; }

  // Bytes held by the tiles of the mask and of its 7 levels.
  std::uint64_t GetMemorySize() const;

  CMangaEngine* owner = nullptr;
  CImageTile8 mask;  // 0 not selected, 1 .. 255 partly to fully; canvas-sized
  CMangaMipmap8 mipmap;
  CImage8 thumbnail;
  CMangaAnts ants;
  std::uint8_t shapeState = kSelectNone;

private:
  bool changed_ = false;
  std::uint32_t changeTime_ = 0;
};

}  // namespace tesk
