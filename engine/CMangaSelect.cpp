// The selection mask and its derived previews.
#include "engine/CMangaSelect.h"

#include "engine/MipmapUpkeep.h"
#include "engine/ScaledCopy.h"
#include "engine/SelectionOutline.h"
#include "engine/TileHelpers.h"
#include "image/ImageStretch.h"
#include "image/NRECT.h"
#include "platform/Clock.h"

namespace tesk {
namespace {

constexpr int kThumbEdge = 50;
constexpr int kMipmapLevels = 7;

// The mask resized, emptied; a refused size leaves it without tiles.
void ResizeMask(CImageTile8& mask, int width, int height) {
  if (!mask.Resize(width, height)) mask.Clear();
}


}  // namespace

CMangaSelect::CMangaSelect() {
  mipmap.SetSource(&mask);
  mipmap.Resize();
}

CMangaSelect::~CMangaSelect() = default;

void CMangaSelect::Clear() {
  mask.Clear();
  mipmap.ClearReducedLevels();
  ants.segments.clear();
  shapeState = kSelectNone;
}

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

void CMangaSelect::FillPreviews() {
  for (int k = 1; k <= CMangaMipmap8::kLevels; ++k) mipmap.GetLevel(k)->FillAll(255);
  thumbnail.Fill(255);
}

void CMangaSelect::Scale(int newWidth, int newHeight, ProgressCallback progress) {
  if (mask.HasAnyTile()) {
    CImageTile8 old;
    if (old.Assign(mask)) {
      const NRECT used = old.GetTileBounds();
      ResizeMask(mask, newWidth, newHeight);
      StretchRectTile8(mask, old, used.x, used.y, used.width, used.height, kStretchAreaAverage, progress);
    } else {
      ResizeMask(mask, newWidth, newHeight);  // memory short: the selection is dropped
    }
  } else {
    ResizeMask(mask, newWidth, newHeight);
  }
  mipmap.Resize();
  RebuildPreviews();
  BuildSelectionOutline(ants, mask);
}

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
}

void CMangaSelect::UpdateThumbnail() { UpdateThumbnailRect(0, 0, mask.GetWidth(), mask.GetHeight()); }

void CMangaSelect::UpdateThumbnailRect(int x, int y, int width, int height) {
  StretchRectTile8ToImage8(thumbnail, mask, x, y, width, height, kStretchAreaAverage, nullptr);
}

void CMangaSelect::RebuildPreviews() {
  mipmap.Build();
  UpdateThumbnail();
}

void CMangaSelect::RefreshRect(int x, int y, int width, int height) {
  NRECT r(x, y, width, height);
  r.AlignTo(128);
  UpdateMipmapRect(mipmap, r.x, r.y, r.width, r.height, kMipmapLevels);
  UpdateThumbnailRect(r.x, r.y, r.width, r.height);
}

void CMangaSelect::RefreshNewRect(int x, int y, int width, int height) {
  NRECT r(x, y, width, height);
  r.AlignTo(128);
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

std::uint64_t CMangaSelect::GetMemorySize() const {
  return TileBytes(mask) + MipmapBytes(mipmap);
}

}  // namespace tesk
