// Layer transforms that move, scale or re-frame a layer's pixels and
// objects. None records undo or marks the layer changed: the calling command
// records the undo step first. UI thread.
#include "engine/CMangaLayer.h"

#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "engine/ScaledCopy.h"
#include "engine/TileRotate.h"
#include "image/ImageStretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

// Copy op of the depth's blit: the target of every copy here is empty, so the
// source lands exactly.
template <class TTile>
typename TTile::BltInfo CopyInfo() {
  return typename TTile::BltInfo{};
}

// One axis of the re-based grid: the content's new canvas position start
// (64 bits: far shifts cannot wrap), the canvas extent and the content
// extent. Fills the grid origin (a multiple of 128 at or before the content,
// never past 0), the content's image position and the grid extent.
struct TGridAxis {
  std::int64_t origin = 0;
  std::int64_t at = 0;
  std::int64_t extent = 0;
};

TGridAxis PlaceAxis(std::int64_t start, std::int64_t canvas, std::int64_t content) {
  TGridAxis a;
  std::int64_t pad = 0;
  if (start < 0) {
    pad = (128 - (-start) % 128) % 128;
    a.origin = start - pad;
  }
  a.at = std::max<std::int64_t>(start, 0) + pad;
  a.extent = std::max(canvas - a.origin, a.at + content);
  return a;
}

// Moves the content of P by (dx, dy) canvas pixels and re-bases its grid.
// False, with nothing changed, when P holds no non-zero pixel or the grid
// would exceed the largest tiled side or the offsets their range.
template <class TTile>
bool TranslateTiles(TTile& image, int& ofsx, int& ofsy, int dx, int dy, int canvasW, int canvasH) {
  const NRECT b = image.GetContentBounds();
  if (b.IsEmpty() || b.width <= 0 || b.height <= 0) return false;
  const TGridAxis ax = PlaceAxis(std::int64_t{b.x} + ofsx + dx, canvasW, b.width);
  const TGridAxis ay = PlaceAxis(std::int64_t{b.y} + ofsy + dy, canvasH, b.height);
  if (ax.extent > kMaxTiledSide || ay.extent > kMaxTiledSide || ax.origin < -kMaxCanvasSide ||
      ay.origin < -kMaxCanvasSide) {
    return false;
  }
  TTile scratch;
  if (!scratch.Resize(b.width, b.height)) return false;
  scratch.Blt(CopyInfo<TTile>(), 0, 0, image, b.x, b.y, b.width, b.height);
  if (!image.Resize(static_cast<int>(ax.extent), static_cast<int>(ay.extent))) return false;
  image.Blt(CopyInfo<TTile>(), static_cast<int>(ax.at), static_cast<int>(ay.at), scratch, 0, 0, b.width, b.height);
  image.FreeEmptyTiles();
  ofsx = static_cast<int>(ax.origin);
  ofsy = static_cast<int>(ay.origin);
  return true;
}

// The target side of a scaled side: halves away from zero, kept inside the
// sides a tiled image accepts.
int ScaledSide(int side, double factor) {
  const double v = RoundHalfAway(static_cast<double>(side) * factor);
  if (!(v >= 1.0)) return 1;
  return v > kMaxTiledSide ? kMaxTiledSide : static_cast<int>(v);
}

template <class TTile>
using TStretch = bool (*)(TTile&, const TTile&, int, int, int, int, std::uint8_t, ProgressCallback);

// Scales P's allocated area into the new size; false (P untouched) when a
// scratch image cannot be made.
template <class TTile>
bool ScaleTiles(TTile& image, double sx, double sy, bool exact, ProgressCallback progress,
                TStretch<TTile> stretch) {
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  const int nw = ScaledSide(w, sx);
  const int nh = ScaledSide(h, sy);
  TTile source;
  if (!source.Assign(image)) return false;
  NRECT r = source.GetTileBounds();
  // The tile union may reach one pixel past the last tile; only the image is read.
  r.width = static_cast<int>(std::min<std::int64_t>(r.Right(), w) - r.x);
  r.height = static_cast<int>(std::min<std::int64_t>(r.Bottom(), h) - r.y);
  if (exact) {
    if (!image.Resize(nw, nh)) return false;
    if (r.width > 0 && r.height > 0) stretch(image, source, r.x, r.y, r.width, r.height, kStretchAreaAverage, progress);
  } else {
    TTile scaled;
    if (!scaled.Resize(nw, nh)) return false;
    if (r.width > 0 && r.height > 0) stretch(scaled, source, r.x, r.y, r.width, r.height, kStretchAreaAverage, progress);
    if (!image.Resize(std::max(w, nw), std::max(h, nh))) return false;
    image.Blt(CopyInfo<TTile>(), 0, 0, scaled, 0, 0, nw, nh);
  }
  image.FreeEmptyTiles();
  return true;
}

// P re-framed onto a w x h canvas with its old origin at (shiftX, shiftY).
template <class TTile>
bool ReframeTiles(TTile& image, int shiftX, int shiftY, int w, int h) {
  TTile old;
  if (!old.Assign(image)) return false;
  if (!image.Resize(w, h)) return false;
  image.Blt(CopyInfo<TTile>(), shiftX, shiftY, old, 0, 0, old.GetWidth(), old.GetHeight());
  image.FreeEmptyTiles();
  return true;
}

// After the pixels of the kind changed size: the mipmap of the kind resized
// and rebuilt, an 8-bit layer's halftone dots remade.
void RebuildResizedPixels(CMangaLayer& layer) {
  switch (layer.kind) {
    case kLayerKind32:
      layer.mipmap32.Resize();
      layer.mipmap32.Build();
      break;
    case kLayerKind8:
      layer.mipmap8.Resize();
      layer.mipmap8.BuildTiles();
      layer.ReapplyHalftone();
      layer.UpdateHalftone();
      break;
    default:
      layer.mipmap1.Resize();
      layer.mipmap1.BuildTiles();
      break;
  }
}

}  // namespace

void CMangaLayer::Translate(int dx, int dy) {
  if (owner == nullptr) return;
  const int cw = owner->GetWidth();
  const int ch = owner->GetHeight();
  switch (kind) {
    case kLayerKind32:
      if (TranslateTiles(pixels32, prop.ofsx, prop.ofsy, dx, dy, cw, ch)) mipmap32.Resize();
      break;
    case kLayerKind8:
      if (TranslateTiles(pixels8, prop.ofsx, prop.ofsy, dx, dy, cw, ch)) {
        mipmap8.Resize();
        // The halftone dots follow the grid; they are remade by the refresh.
        pixels1.Resize(pixels8.GetWidth(), pixels8.GetHeight());
        mipmap1.Resize();
      }
      break;
    case kLayerKind1:
      if (TranslateTiles(pixels1, prop.ofsx, prop.ofsy, dx, dy, cw, ch)) mipmap1.Resize();
      break;
    default: break;
  }
}

void CMangaLayer::Scale(double sx, double sy, bool exact, ProgressCallback progress) {
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0.0 || sy <= 0.0) return;
  if (IsRaster()) {
    bool scaled = false;
    switch (kind) {
      case kLayerKind32: scaled = ScaleTiles<CImageTile32>(pixels32, sx, sy, exact, progress, &StretchRectTile32); break;
      case kLayerKind8: scaled = ScaleTiles<CImageTile8>(pixels8, sx, sy, exact, progress, &StretchRectTile8); break;
      default: scaled = ScaleTiles<CImageTile1>(pixels1, sx, sy, exact, progress, &StretchRectTile1); break;
    }
    if (!scaled) return;
    RebuildResizedPixels(*this);
    prop.ofsy = static_cast<int>(std::trunc(static_cast<double>(prop.ofsy) * sy));
    prop.ofsx = static_cast<int>(std::trunc(static_cast<double>(prop.ofsx) * sx));
    width_ = GetWidth();
    height_ = GetHeight();
  }
  ScaleObjects(sx, sy, false, false);
  ResizeThumbnail();
  RefreshAll();
}

void CMangaLayer::Reframe(int x, int y, int w, int h) {
  if (w < 1 || h < 1 || w > kMaxTiledSide || h > kMaxTiledSide) return;
  // 64 bits: an origin far off the new canvas must not wrap into it.
  const std::int64_t shiftX64 = std::int64_t{prop.ofsx} - x;
  const std::int64_t shiftY64 = std::int64_t{prop.ofsy} - y;
  const int shiftX = static_cast<int>(std::clamp<std::int64_t>(shiftX64, -2 * kMaxCanvasSide, 2 * kMaxCanvasSide));
  const int shiftY = static_cast<int>(std::clamp<std::int64_t>(shiftY64, -2 * kMaxCanvasSide, 2 * kMaxCanvasSide));
  if (IsRaster()) {
    bool done = false;
    switch (kind) {
      case kLayerKind32: done = ReframeTiles(pixels32, shiftX, shiftY, w, h); break;
      case kLayerKind8: done = ReframeTiles(pixels8, shiftX, shiftY, w, h); break;
      default: done = ReframeTiles(pixels1, shiftX, shiftY, w, h); break;
    }
    if (!done) return;
    RebuildResizedPixels(*this);
    prop.ofsx = 0;
    prop.ofsy = 0;
  }
  for (int i = 0; i < GetObjectCount(); ++i) {
    CMangaVectorBase* object = GetObjectAt(i);
    object->Offset(-x, -y);
    object->ResizeThumbnail();
    object->UpdateThumbnail();
  }
  width_ = w;
  height_ = h;
  ResizeThumbnail();
  RefreshAll();
}

}  // namespace tesk

namespace tesk {

namespace {

// Visits every pixel of every present tile in tile order (tile rows, tiles,
// pixel rows, pixels); fn (x, y, value) returns false to stop. tileDone
// (tx, ty) runs after each tile. False when fn stopped the walk.
template <class TTile, class Fn, class TileDone>
bool ForEachTilePixel(TTile& image, Fn fn, TileDone tileDone) {
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      if (image.GetTile(tx, ty) == nullptr) continue;
      for (int y = ty * 128; y < std::min(h, ty * 128 + 128); ++y) {
        for (int x = tx * 128; x < std::min(w, tx * 128 + 128); ++x) {
          if (!fn(x, y, image.GetPixel(x, y))) return false;
        }
      }
      tileDone(tx, ty);
    }
  }
  return true;
}

constexpr auto kNoTileStep = [](int, int) {};

}  // namespace

bool CMangaLayer::ReduceDepth() {
  if (kind == kLayerKind8) {
    const bool pure =
        ForEachTilePixel(pixels8, [](int, int, std::uint8_t v) { return v == 0 || v == 255; }, kNoTileStep);
    if (!pure || !pixels1.Resize(pixels8.GetWidth(), pixels8.GetHeight())) return false;
    kind = kLayerKind1;
    ForEachTilePixel(
        pixels8,
        [this](int x, int y, std::uint8_t v) {
          if (v == 255) pixels1.SetPixel(x, y, true);
          return true;
        },
        kNoTileStep);
    mipmap1.Resize();
    ResizeThumbnail();
    RefreshAll();
    UpdateHistogram();
    pixels8.Clear();
    return true;
  }
  if (kind != kLayerKind32) return false;

  const int w = pixels32.GetWidth();
  const int h = pixels32.GetHeight();
  bool oneBit = true;
  bool eightBit = true;
  bool seen = false;
  std::uint32_t rgb = 0;
  // The first colour that differs from the previous visible one ends the scan.
  const bool fits = ForEachTilePixel(
      pixels32,
      [&](int, int, std::uint32_t v) {
        const std::uint32_t alpha = v >> 24;
        if (alpha == 0) return true;
        if (alpha < 255) oneBit = false;
        if (seen && (v & 0x00FFFFFFu) != rgb) oneBit = eightBit = false;
        rgb = v & 0x00FFFFFFu;
        seen = true;
        return oneBit || eightBit;
      },
      kNoTileStep);
  if (!fits) return false;
  if (oneBit) {
    if (!pixels1.Resize(w, h)) return false;
  } else if (!pixels8.Resize(w, h)) {
    return false;
  }
  kind = oneBit ? kLayerKind1 : kLayerKind8;
  ForEachTilePixel(
      pixels32,
      [&](int x, int y, std::uint32_t v) {
        const std::uint32_t alpha = v >> 24;
        if (oneBit) {
          if (alpha == 255) pixels1.SetPixel(x, y, true);
        } else if (alpha != 0) {
          pixels8.SetPixel(x, y, static_cast<std::uint8_t>(alpha));
        }
        return true;
      },
      [this](int tx, int ty) { pixels32.FreeTile(tx, ty); });
  if (oneBit) mipmap1.Resize();
  else mipmap8.Resize();
  // Without any visible pixel there is no common colour: the old one stays.
  if (seen) prop.color = 0xFF000000u | rgb;
  ResizeThumbnail();
  RefreshAll();
  UpdateHistogram();
  pixels32.Clear();
  return true;
}

}  // namespace tesk

namespace tesk {
namespace {

template <class TTile>
using TRotateTiles = void (*)(TTile&, const TTile&, double, double, bool, const TRotateScale*, int, int, int, int,
                              int, int, ProgressCallback);

// P redrawn rotated into a grid of w x h; false (P untouched) when the copy
// or the grid cannot be made.
template <class TTile>
bool RotateInto(TTile& image, int w, int h, double angle, bool smooth, ProgressCallback progress,
                TRotateTiles<TTile> rotate) {
  TTile source;
  if (!source.Assign(image)) return false;
  if (!image.Resize(w, h)) return false;
  const TRotateScale unit;
  rotate(image, source, angle, 1.0, smooth, &unit, 0, 0, w, h, source.GetWidth() / 2, source.GetHeight() / 2,
         progress);
  image.FreeEmptyTiles();
  return true;
}

}  // namespace

void CMangaLayer::Rotate(double angle, bool smooth, ProgressCallback progress) {
  if (!IsRaster() || !std::isfinite(angle)) return;
  constexpr double kQuarter = 1.5707963267948966;
  constexpr double kHalf = 3.141592653589793;
  // Exact quarter and half turns land on whole pixels: nothing to interpolate.
  if (angle == kQuarter || angle == -kQuarter || angle == kHalf || angle == -kHalf) smooth = false;
  const int w = GetWidth();
  const int h = GetHeight();
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double hw = w * 0.5;
  const double hh = h * 0.5;
  // The rotated corners (+-hw, +-hh) are symmetric: two of them give the extent.
  const double ex = std::max(std::fabs(hw * c - hh * s), std::fabs(hw * c + hh * s));
  const double ey = std::max(std::fabs(hw * s + hh * c), std::fabs(hw * s - hh * c));
  const double newW = 2.0 * ex + 4.0;
  const double newH = 2.0 * ey + 4.0;
  if (newW > kMaxTiledSide || newH > kMaxTiledSide) return;  // no grid can hold the turned layer
  const int gridW = static_cast<int>(newW);
  const int gridH = static_cast<int>(newH);
  const int shiftX = static_cast<int>(std::trunc((newW - w) * 0.5));
  const int shiftY = static_cast<int>(std::trunc((newH - h) * 0.5));
  bool done = false;
  switch (kind) {
    case kLayerKind32:
      done = RotateInto<CImageTile32>(pixels32, gridW, gridH, angle, smooth, progress, &RotateTile32);
      if (done) mipmap32.Resize();
      break;
    case kLayerKind8:
      done = RotateInto<CImageTile8>(pixels8, gridW, gridH, angle, smooth, progress, &RotateTile8);
      if (done) {
        mipmap8.Resize();
        pixels1.Resize(gridW, gridH);
        mipmap1.Resize();
      }
      break;
    default:
      done = RotateInto<CImageTile1>(pixels1, gridW, gridH, angle, smooth, progress, &RotateTile1);
      if (done) mipmap1.Resize();
      break;
  }
  if (!done) return;
  prop.ofsx -= shiftX;
  prop.ofsy -= shiftY;
  Translate(0, 0);
  ResizeThumbnail();
  RefreshAll();
}

}  // namespace tesk
