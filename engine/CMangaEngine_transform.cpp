// Document-wide transforms: the canvas resize with an anchor, the resample,
// and quarter turns, half turn and mirrors of every layer and selection.
// The caller records undo and holds the busy flag for the whole run.
#include "engine/CMangaEngine.h"

#include "core/MessageBox.h"
#include "engine/ImageFlip.h"
#include "engine/SelectionOutline.h"
#include "image/ImageRotate.h"

#include <utility>

namespace tesk {
namespace {

// An image (tiled or plain) turned or mirrored by a rotation mode.
template <class TTile>
struct TTurns {
  void (*right)(TTile&, ProgressCallback);
  void (*left)(TTile&, ProgressCallback);
  void (*flipH)(TTile&, ProgressCallback);
  void (*flipV)(TTile&, ProgressCallback);
  void (*half)(TTile&, ProgressCallback);
};

template <class TTile>
void Turn(TTile& image, int mode, const TTurns<TTile>& turns) {
  switch (mode) {
    case kRotateRight: turns.right(image, nullptr); break;
    case kRotateLeft: turns.left(image, nullptr); break;
    case kRotateMirror: turns.flipH(image, nullptr); break;
    case kRotateUpsideDown: turns.flipV(image, nullptr); break;
    case kRotateHalf: turns.half(image, nullptr); break;
    default: break;
  }
}

constexpr TTurns<CImageTile32> kTurns32{&RotateRightTile32, &RotateLeftTile32, &FlipHorizontalTile32,
                                        &FlipVerticalTile32, &Rotate180Tile32};
constexpr TTurns<CImageTile8> kTurns8{&RotateRightTile8, &RotateLeftTile8, &FlipHorizontalTile8,
                                      &FlipVerticalTile8, &Rotate180Tile8};
constexpr TTurns<CImageTile1> kTurns1{&RotateRightTile1, &RotateLeftTile1, &FlipHorizontalTile1,
                                      &FlipVerticalTile1, &Rotate180Tile1};

// The plain thumbnails and caches turn with their layer.
constexpr TTurns<CImage32> kImageTurns32{&RotateRightImage32, &RotateLeftImage32, &FlipHorizontalImage32,
                                         &FlipVerticalImage32, &Rotate180Image32};
constexpr TTurns<CImage8> kImageTurns8{&RotateRightImage8, &RotateLeftImage8, &FlipHorizontalImage8,
                                       &FlipVerticalImage8, &Rotate180Image8};

void TurnObject(CMangaVectorBase& object, int mode) {
  switch (mode) {
    case kRotateRight: object.RotateRight(); break;
    case kRotateLeft: object.RotateLeft(); break;
    case kRotateMirror: object.Mirror(); break;
    case kRotateUpsideDown: object.UpsideDown(); break;
    case kRotateHalf: object.Rotate180(); break;
    default: break;
  }
}

bool SwapsSides(int mode) { return mode == kRotateRight || mode == kRotateLeft; }

// The raster layer's pixels, thumbnail and mipmap turned; the offsets moved
// so that the layer keeps its place on the turned canvas W x H (64 bits:
// offsets far off the canvas must not wrap).
void TurnRasterLayer(CMangaLayer& layer, int mode, int canvasW, int canvasH) {
  const std::int64_t w = layer.GetWidth();
  const std::int64_t h = layer.GetHeight();
  const std::int64_t ox = layer.prop.ofsx;
  const std::int64_t oy = layer.prop.ofsy;
  std::int64_t nx = ox;
  std::int64_t ny = oy;
  switch (mode) {
    case kRotateRight: nx = canvasH - h - oy; ny = ox; break;
    case kRotateLeft: nx = oy; ny = canvasW - w - ox; break;
    case kRotateMirror: nx = canvasW - w - ox; break;
    case kRotateUpsideDown: ny = canvasH - h - oy; break;
    case kRotateHalf: nx = canvasW - w - ox; ny = canvasH - h - oy; break;
    default: break;
  }
  // Sides and offsets each lie within +-kMaxTiledSide, so the new offsets fit in int.
  layer.prop.ofsx = static_cast<int>(nx);
  layer.prop.ofsy = static_cast<int>(ny);
  switch (layer.kind) {
    case kLayerKind32:
      Turn(layer.pixels32, mode, kTurns32);
      Turn(layer.thumbnail32, mode, kImageTurns32);
      if (SwapsSides(mode)) layer.mipmap32.Resize();
      layer.mipmap32.Build();
      break;
    case kLayerKind8:
      Turn(layer.pixels8, mode, kTurns8);
      Turn(layer.thumbnail8, mode, kImageTurns8);
      if (SwapsSides(mode)) layer.mipmap8.Resize();
      layer.mipmap8.BuildTiles();
      layer.ReapplyHalftone();
      layer.UpdateHalftone();
      break;
    default:
      Turn(layer.pixels1, mode, kTurns1);
      Turn(layer.thumbnail8, mode, kImageTurns8);
      if (SwapsSides(mode)) layer.mipmap1.Resize();
      layer.mipmap1.BuildTiles();
      break;
  }
}

}  // namespace

void CMangaEngine::GetResizeOffset(int newWidth, int newHeight, int anchor, int& x, int& y) const {
  const int w = GetWidth();
  const int h = GetHeight();
  const int column = anchor % 3;
  const int row = anchor / 3;
  x = column == 0 ? 0 : column == 1 ? w / 2 - newWidth / 2 : w - newWidth;
  y = row == 0 ? 0 : row == 1 ? h / 2 - newHeight / 2 : h - newHeight;
  if (anchor < 0 || anchor > 8) x = y = 0;  // the dialog offers 0 .. 8 only
}

bool CMangaEngine::ResizeCanvasAnchored(int newWidth, int newHeight, int anchor, ProgressCallback progress) {
  int x = 0;
  int y = 0;
  GetResizeOffset(newWidth, newHeight, anchor, x, y);
  return ResizeCanvas(NRECT(x, y, newWidth, newHeight), progress);
}

bool CMangaEngine::ResizeCanvas(const NRECT& rect, ProgressCallback progress) {
  transforming = 1;
  SetCanvasSize(rect.width, rect.height);
  // The clamped size is the one every layer and selection takes.
  const NRECT r(rect.x, rect.y, GetWidth(), GetHeight());
  const int layerCount = GetLayerCount();
  const int n = layerCount + GetSelectionCount();
  for (int i = 0; i < layerCount; ++i) {
    GetLayer(i)->Reframe(r.x, r.y, r.width, r.height);
    ReportProgressCount(progress, i, n);
  }
  for (int j = 0; j < GetSelectionCount(); ++j) {
    selections.objects.GetAt(j)->ResizeCanvas(r.x, r.y, r.width, r.height);
    ReportProgressCount(progress, layerCount + j, n);
  }
  SetActiveLayer(GetCurrentLayerIndex());
  transforming = 0;
  return true;
}

bool CMangaEngine::Resample(int newWidth, int newHeight, ProgressCallback progress) {
  transforming = 1;
  const int oldW = GetWidth();
  const int oldH = GetHeight();
  SetCanvasSize(newWidth, newHeight);
  // The ratio comes from the size the canvas really took, so layers and
  // selections end at the canvas size even when the request was clamped.
  const int nw = GetWidth();
  const int nh = GetHeight();
  const double sx = static_cast<double>(nw) / oldW;
  const double sy = static_cast<double>(nh) / oldH;
  for (int i = 0; i < GetLayerCount(); ++i) GetLayer(i)->Scale(sx, sy, true, progress);
  for (int j = 0; j < GetSelectionCount(); ++j) selections.objects.GetAt(j)->Scale(nw, nh, progress);
  SetActiveLayer(GetCurrentLayerIndex());
  transforming = 0;
  return true;
}

bool CMangaEngine::RotateDocument(int mode, ProgressCallback progress) {
  if (mode < kRotateRight || mode > kRotateHalf) return true;  // the commands pass 0 .. 4 only
  transforming = 1;
  const int w = GetWidth();
  const int h = GetHeight();
  const int layerCount = GetLayerCount();
  const int n = layerCount + GetSelectionCount();
  for (int i = 0; i < layerCount; ++i) {
    ReportProgressCount(progress, i, n);
    CMangaLayer& layer = *GetLayer(i);
    if (layer.IsRaster()) {
      TurnRasterLayer(layer, mode, w, h);
    } else {
      for (int k = 0; k < layer.GetObjectCount(); ++k) TurnObject(*layer.GetObjectAt(k), mode);
      if (SwapsSides(mode)) layer.SetSize(layer.GetHeight(), layer.GetWidth());
      Turn(layer.vectorCache, mode, kImageTurns32);
    }
    layer.ResizeThumbnail();
    layer.UpdateThumbnail();
  }
  for (int j = 0; j < GetSelectionCount(); ++j) {
    ReportProgressCount(progress, layerCount + j, n);
    CMangaSelect& select = *selections.objects.GetAt(j);
    Turn(select.mask, mode, kTurns8);
    select.mask.FreeEmptyTiles();
    BuildSelectionOutline(select.ants, select.mask);
    select.mipmap.Resize();
    select.RebuildPreviews();
    // A turn maps none, rectangle, shape and all onto themselves: the state
    // the selection commands left stays (the mask alone cannot tell a shape
    // that happens to be empty or full from none or all).
  }
  if (SwapsSides(mode)) SetCanvasSize(h, w);
  else SetCanvasSize(w, h);
  SetActiveLayer(GetCurrentLayerIndex());
  transforming = 0;
  return true;
}

}  // namespace tesk
