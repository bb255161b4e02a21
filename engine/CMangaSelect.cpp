// The selection mask and its derived previews.
#include "engine/CMangaSelect.h"

#include "engine/MipmapUpkeep.h"
#include "engine/ScaledCopy.h"
#include "engine/SelectionOutline.h"
#include "engine/TileHelpers.h"
#include "image/ImageStretch.h"
#include "image/NRECT.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdint>

namespace tesk {
namespace {

constexpr int kTile = 128;
constexpr int kThumbEdge = 50;
constexpr int kMipmapLevels = 7;

// The mask resized, emptied; a refused size leaves it without tiles.
void ResizeMask(CImageTile8& mask, int width, int height) {
  if (!mask.Resize(width, height)) mask.Clear();
}

// What the mask holds inside the canvas: the bounds of its selected pixels
// (empty when none) and whether every pixel inside them is 255. Pixels past
// the canvas end are not looked at.
struct TMaskExtent {
  NRECT bounds;
  // Stays false when nothing is selected, so read it together with bounds.
  bool solid = false;
};

// Columns and rows of tile (tx, ty) that lie inside the mask.
int TileCols(const CImageTile8& mask, int tx) { return std::min(kTile, mask.GetWidth() - kTile * tx); }
// The last tile is cut at the mask's end: at height 300, tiles 0 and 1 give 128 rows and tile 2
// gives 300 - 256 = 44.
int TileRows(const CImageTile8& mask, int ty) { return std::min(kTile, mask.GetHeight() - kTile * ty); }

// Works in two passes: the first finds the bounds over all tiles, the second looks inside them for
// a pixel below 255. A missing tile counts as unselected in both.
TMaskExtent MeasureMask(const CImageTile8& mask) {
  const auto selected = [](std::uint8_t v) { return v != 0; };
  // Start values that any selected pixel replaces; x1 still at -1 after the pass means none was
  // found.
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;  // inclusive
  for (int ty = 0; ty < mask.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < mask.GetTilesAcross(); ++tx) {
      const CImage8* tile = mask.GetTile(tx, ty);
      if (tile == nullptr) continue;
      const int cols = TileCols(mask, tx);
      for (int r = 0; r < TileRows(mask, ty); ++r) {
        const std::uint8_t* row = tile->GetPtr(0, r);
        const std::uint8_t* first = std::find_if(row, row + cols, selected);
        if (first == row + cols) continue;
        int last = cols - 1;
        while (row[last] == 0) --last;  // stops at first at the latest
        x0 = std::min(x0, kTile * tx + static_cast<int>(first - row));
        x1 = std::max(x1, kTile * tx + last);
        y0 = std::min(y0, kTile * ty + r);
        y1 = std::max(y1, kTile * ty + r);
      }
    }
  }
  TMaskExtent extent;
  if (x1 < 0) return extent;
  // The corners are inclusive, hence the + 1: a single pixel at x 3 gives width 1.
  extent.bounds = NRECT(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  const auto full = [](std::uint8_t v) { return v == 255; };
  for (int ty = y0 / kTile; ty <= y1 / kTile; ++ty) {
    for (int tx = x0 / kTile; tx <= x1 / kTile; ++tx) {
      const CImage8* tile = mask.GetTile(tx, ty);
      // Bounds that cross a missing tile have a hole there, so they are not solid.
      if (tile == nullptr) return extent;
      // The part of the bounds in this tile, c0 inclusive and c1 exclusive. Bounds from x 100 to
      // 300 give 100 to 128 in tile 0, 0 to 128 in tile 1 and 0 to 45 in tile 2.
      const int c0 = std::max(x0 - kTile * tx, 0);
      const int c1 = std::min(x1 - kTile * tx + 1, kTile);
      for (int r = std::max(y0 - kTile * ty, 0); r < std::min(y1 - kTile * ty + 1, kTile); ++r) {
        const std::uint8_t* row = tile->GetPtr(0, r);
        if (!std::all_of(row + c0, row + c1, full)) return extent;
      }
    }
  }
  extent.solid = true;
  return extent;
}


}  // namespace

CMangaSelect::CMangaSelect() {
  mipmap.SetSource(&mask);
  mipmap.Resize();
}

CMangaSelect::~CMangaSelect() = default;

// The change flag and its time are not touched; SetChangedNow is a separate call.
void CMangaSelect::Clear() {
  mask.Clear();
  mipmap.ClearReducedLevels();
  ants.segments.clear();
  shapeState = kSelectNone;
}

// Only the size of the fitted rectangle is used, not its position. Drawing the mask into the
// thumbnail is left to UpdateThumbnail.
void CMangaSelect::ResizeThumbnail() {
  NRECT fit;
  FitAspectRect(kThumbEdge, kThumbEdge, mask.GetWidth(), mask.GetHeight(), fit);
  thumbnail.Resize(fit.width, fit.height);
}

void CMangaSelect::ClearThumbnail() { thumbnail.Fill(0); }

void CMangaSelect::ClearPreviews() {
  mipmap.ClearReducedLevels();
  thumbnail.Fill(0);
}

// The mask is not read, so the result is right only while every pixel in it is 255.
void CMangaSelect::FillPreviews() {
  for (int k = 1; k <= CMangaMipmap8::kLevels; ++k) mipmap.GetLevel(k)->FillAll(255);
  thumbnail.Fill(255);
}

void CMangaSelect::Scale(int newWidth, int newHeight, ProgressCallback progress) {
  if (mask.HasAnyTile()) {
    CImageTile8 old;
    if (old.Assign(mask)) {
      // Only the area that has tiles is stretched; the rest of the resized mask is already empty.
      const NRECT used = old.GetTileBounds();
      ResizeMask(mask, newWidth, newHeight);
      StretchRectTile8(mask, old, used.x, used.y, used.width, used.height, kStretchAreaAverage, progress);
    } else {
      ResizeMask(mask, newWidth, newHeight);  // memory short: the selection is dropped
    }
  } else {
    ResizeMask(mask, newWidth, newHeight);
  }
  // The levels take the new mask size before RebuildPreviews fills them.
  mipmap.Resize();
  RebuildPreviews();
  BuildSelectionOutline(ants, mask);
  RecomputeShapeState();
}

// The offset is negated because (x, y) is the new origin in old coordinates: with x = -10 the
// canvas grows on the left and old column 0 lands on column 10.
void CMangaSelect::ResizeCanvas(int x, int y, int width, int height) {
  if (mask.HasAnyTile()) {
    CImageTile8 old;
    if (old.Assign(mask)) {
      ResizeMask(mask, width, height);
      // The resized mask is empty, so a copy places the old one exactly.
      mask.Blt(TBltInfo{}, -x, -y, old, 0, 0, old.GetWidth(), old.GetHeight());
    } else {
      ResizeMask(mask, width, height);
    }
  } else {
    ResizeMask(mask, width, height);
  }
  mipmap.Resize();
  RebuildPreviews();
  BuildSelectionOutline(ants, mask);
  RecomputeShapeState();
}

// Reads the previous shapeState as well as the mask, so it must run after the mask has its final
// content and before anything else overwrites the state.
void CMangaSelect::RecomputeShapeState() {
  const TMaskExtent extent = MeasureMask(mask);
  if (extent.bounds.IsEmpty()) {
    shapeState = kSelectNone;
  } else if (extent.solid && extent.bounds.IsFullSize(mask.GetWidth(), mask.GetHeight())) {
    shapeState = kSelectAll;
  } else {
    // A shape that happens to be a rectangle stays a shape.
    const bool wasRect = shapeState == kSelectRect || shapeState == kSelectAll;
    // All on a canvas that grew becomes rectangle, since the old area is still solid but no longer
    // fills it. A rectangle whose edges were averaged to values below 255 becomes shape.
    shapeState = wasRect && extent.solid ? kSelectRect : kSelectShape;
  }
}

void CMangaSelect::UpdateThumbnail() { UpdateThumbnailRect(0, 0, mask.GetWidth(), mask.GetHeight()); }

// The rectangle is in mask pixels. The thumbnail is drawn from the mask itself, not from a mipmap
// level.
void CMangaSelect::UpdateThumbnailRect(int x, int y, int width, int height) {
  StretchRectTile8ToImage8(thumbnail, mask, x, y, width, height, kStretchAreaAverage, nullptr);
}

void CMangaSelect::RebuildPreviews() {
  mipmap.Build();
  UpdateThumbnail();
}

void CMangaSelect::RefreshRect(int x, int y, int width, int height) {
  NRECT r(x, y, width, height);
  // A rectangle at x 100 with width 50 touches tiles 0 and 1 and becomes x 0, width 256. As 128 is
  // 2 to the 7th, such edges stay on whole pixels through 7 halvings.
  r.AlignTo(128);
  UpdateMipmapRect(mipmap, r.x, r.y, r.width, r.height, kMipmapLevels);
  UpdateThumbnailRect(r.x, r.y, r.width, r.height);
}

void CMangaSelect::RefreshNewRect(int x, int y, int width, int height) {
  NRECT r(x, y, width, height);
  r.AlignTo(128);
  // Emptying comes first: it removes what an earlier selection left outside the rectangle, which
  // the update below does not reach.
  mipmap.ClearReducedLevels();
  UpdateMipmapRect(mipmap, r.x, r.y, r.width, r.height, kMipmapLevels);
  thumbnail.Fill(0);
  UpdateThumbnailRect(r.x, r.y, r.width, r.height);
}

std::uint32_t CMangaSelect::SetChangedNow() {
  changed_ = true;
  changeTime_ = platform::TickMs();
  return changeTime_;
}

// The thumbnail and the outline are not counted.
std::uint64_t CMangaSelect::GetMemorySize() const {
  return TileBytes(mask) + MipmapBytes(mipmap);
}

}  // namespace tesk
