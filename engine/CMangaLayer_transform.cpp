// Layer transforms that move, scale or re-frame a layer's pixels and
// objects. None records undo or marks the layer changed: the calling command
// records the undo step first. UI thread.
#include "engine/CMangaLayer.h"

#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "engine/ScaledCopy.h"
#include "engine/TileRotate.h"
#include "engine/internal/TilePixels.h"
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

enum class ERebase {
  kMoved,    // the content sits on its new grid
  kEmpty,    // no non-zero pixel: nothing changed
  kRefused,  // no grid holds content and canvas: nothing changed (or memory ran short)
};

// The content rectangle b of source copied into target, emptied and sized
// w x h, at (x, y); content landing wholly outside the grid is dropped.
// target may be source: the content is then read from a copy. False when
// memory is short (target is then empty or unchanged).
template <class TTile>
bool PlaceContent(TTile& target, const TTile& source, const NRECT& b, std::int64_t x, std::int64_t y, int w, int h) {
  const bool lands = b.width > 0 && b.height > 0 && x < w && y < h && x + b.width > 0 && y + b.height > 0;
  TTile scratch;
  const TTile* from = &source;
  NRECT part = b;
  if (lands && &target == &source) {
    if (!scratch.Resize(b.width, b.height) ||
        !scratch.Blt(CopyInfo<TTile>(), 0, 0, source, b.x, b.y, b.width, b.height)) {
      return false;
    }
    from = &scratch;
    part.x = part.y = 0;
  }
  if (!target.Resize(w, h)) return false;
  if (lands) target.Blt(CopyInfo<TTile>(), static_cast<int>(x), static_cast<int>(y), *from, part.x, part.y, b.width, b.height);
  target.FreeEmptyTiles();
  return true;
}

// The content of source, its image origin at canvas (originX, originY),
// copied into target re-based onto the grid that covers the canvas and the
// content with tile-aligned offsets <= 0, which go to ofsx, ofsy. target may
// be source itself (a move). A grid side past kMaxTiledSide is refused
// before anything changes.
template <class TTile>
ERebase RebaseTiles(TTile& target, const TTile& source, std::int64_t originX, std::int64_t originY, int canvasW,
                    int canvasH, int& ofsx, int& ofsy) {
  const NRECT b = source.GetContentBounds();
  if (b.IsEmpty() || b.width <= 0 || b.height <= 0) return ERebase::kEmpty;
  const TGridAxis ax = PlaceAxis(b.x + originX, canvasW, b.width);
  const TGridAxis ay = PlaceAxis(b.y + originY, canvasH, b.height);
  // The grid starts at or before 0 and reaches the canvas's far edge, so a
  // side within the limit also keeps the origin above -kMaxTiledSide.
  if (ax.extent > kMaxTiledSide || ay.extent > kMaxTiledSide) return ERebase::kRefused;
  if (!PlaceContent(target, source, b, ax.at, ay.at, static_cast<int>(ax.extent), static_cast<int>(ay.extent))) {
    return ERebase::kRefused;
  }
  ofsx = static_cast<int>(ax.origin);
  ofsy = static_cast<int>(ay.origin);
  return ERebase::kMoved;
}

// The content of image moved by (shiftX, shiftY) image pixels onto an empty
// w x h grid.
template <class TTile>
bool ShiftOntoGrid(TTile& image, std::int64_t shiftX, std::int64_t shiftY, int w, int h) {
  const NRECT b = image.GetContentBounds();
  return PlaceContent(image, image, b, std::int64_t{b.x} + shiftX, std::int64_t{b.y} + shiftY, w, h);
}

// P's content moved by (dx, dy) in place.
template <class TTile>
ERebase TranslateTiles(TTile& image, int& ofsx, int& ofsy, int dx, int dy, int canvasW, int canvasH) {
  return RebaseTiles(image, image, std::int64_t{ofsx} + dx, std::int64_t{ofsy} + dy, canvasW, canvasH, ofsx, ofsy);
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
  TTile scaled;
  if (!exact && !scaled.Resize(nw, nh)) return false;
  // The old pixels are taken over, not copied: the image is emptied by its
  // resize below anyway, and a page-sized copy would be a serial pass over
  // every tile.
  TTile source;
  source.Swap(image);
  NRECT r = source.GetTileBounds();
  // The tile union may reach one pixel past the last tile; only the image is read.
  r.width = static_cast<int>(std::min<std::int64_t>(r.Right(), w) - r.x);
  r.height = static_cast<int>(std::min<std::int64_t>(r.Bottom(), h) - r.y);
  if (exact) {
    if (!image.Resize(nw, nh)) return false;
    if (r.width > 0 && r.height > 0) stretch(image, source, r.x, r.y, r.width, r.height, kStretchAreaAverage, progress);
  } else {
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

bool CMangaLayer::Translate(int dx, int dy) {
  if (!IsRaster()) return true;  // objects are moved by their own offsets
  if (owner == nullptr) return false;
  const int cw = owner->GetWidth();
  const int ch = owner->GetHeight();
  ERebase done = ERebase::kEmpty;
  switch (kind) {
    case kLayerKind32:
      done = TranslateTiles(pixels32, prop.ofsx, prop.ofsy, dx, dy, cw, ch);
      if (done == ERebase::kMoved) mipmap32.Resize();
      break;
    case kLayerKind8:
      done = TranslateTiles(pixels8, prop.ofsx, prop.ofsy, dx, dy, cw, ch);
      if (done == ERebase::kMoved) {
        mipmap8.Resize();
        // The halftone dots follow the grid; they are remade by the refresh.
        pixels1.Resize(pixels8.GetWidth(), pixels8.GetHeight());
        mipmap1.Resize();
      }
      break;
    default:
      done = TranslateTiles(pixels1, prop.ofsx, prop.ofsy, dx, dy, cw, ch);
      if (done == ERebase::kMoved) mipmap1.Resize();
      break;
  }
  return done != ERebase::kRefused;
}

NRECT CMangaLayer::GetGrid() const { return NRECT(prop.ofsx, prop.ofsy, GetWidth(), GetHeight()); }

bool CMangaLayer::MoveOntoGrid(int dx, int dy, const NRECT& grid) {
  if (!IsRaster() || grid.width < 1 || grid.height < 1 || grid.width > kMaxTiledSide || grid.height > kMaxTiledSide) {
    return false;
  }
  // Layer point p lies at canvas p + offsets; moved by (dx, dy) it is grid point
  // p + offsets + (dx, dy) - grid origin.
  const std::int64_t shiftX = std::int64_t{prop.ofsx} + dx - grid.x;
  const std::int64_t shiftY = std::int64_t{prop.ofsy} + dy - grid.y;
  switch (kind) {
    case kLayerKind32:
      if (!ShiftOntoGrid(pixels32, shiftX, shiftY, grid.width, grid.height)) return false;
      mipmap32.Resize();
      break;
    case kLayerKind8:
      if (!ShiftOntoGrid(pixels8, shiftX, shiftY, grid.width, grid.height)) return false;
      mipmap8.Resize();
      if (!pixels1.Resize(grid.width, grid.height)) pixels1.Clear();
      mipmap1.Resize();
      break;
    default:
      if (!ShiftOntoGrid(pixels1, shiftX, shiftY, grid.width, grid.height)) return false;
      mipmap1.Resize();
      break;
  }
  prop.ofsx = grid.x;
  prop.ofsy = grid.y;
  return true;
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
  if (w < 1 || h < 1 || w > kMaxCanvasSide || h > kMaxCanvasSide) return;
  // 64 bits: an origin far off the new canvas must not wrap into it. A shift
  // past a grid side plus a canvas side puts the whole grid off the canvas,
  // so clamping there changes nothing that lands.
  constexpr std::int64_t kFar = std::int64_t{kMaxTiledSide} + kMaxCanvasSide;
  const std::int64_t shiftX64 = std::int64_t{prop.ofsx} - x;
  const std::int64_t shiftY64 = std::int64_t{prop.ofsy} - y;
  const int shiftX = static_cast<int>(std::clamp<std::int64_t>(shiftX64, -kFar, kFar));
  const int shiftY = static_cast<int>(std::clamp<std::int64_t>(shiftY64, -kFar, kFar));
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

// Visits every pixel of every present tile of image in tile order (tile
// rows, tiles, pixel rows, pixels), reading the tiles directly; fn (x, y,
// value, out) returns false to stop, out writing into target's tile at the
// same place. tileDone (tx, ty) runs after each tile. False when fn stopped
// the walk.
template <class TTile, class TTarget, class Fn, class TileDone>
bool ForEachTilePixel(const TTile& image, TTarget& target, Fn fn, TileDone tileDone) {
  return tile_internal::ForEachPixelByTile(image, target, fn, tileDone);
}

constexpr auto kNoTileStep = [](int, int) {};

}  // namespace

bool CMangaLayer::ReduceDepth() {
  if (kind == kLayerKind8) {
    const bool pure = ForEachTilePixel(
        pixels8, pixels8, [](int, int, std::uint8_t v, auto&) { return v == 0 || v == 255; }, kNoTileStep);
    if (!pure || !pixels1.Resize(pixels8.GetWidth(), pixels8.GetHeight())) return false;
    kind = kLayerKind1;
    ForEachTilePixel(
        pixels8, pixels1,
        [](int x, int y, std::uint8_t v, auto& out) {
          if (v == 255) out.Set(x, y, true);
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
      pixels32, pixels32,
      [&](int, int, std::uint32_t v, auto&) {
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
  // Each 32-bit tile is freed once converted.
  const auto freeTile = [this](int tx, int ty) { pixels32.FreeTile(tx, ty); };
  if (oneBit) {
    ForEachTilePixel(
        pixels32, pixels1,
        [](int x, int y, std::uint32_t v, auto& out) {
          if ((v >> 24) == 255) out.Set(x, y, true);
          return true;
        },
        freeTile);
  } else {
    ForEachTilePixel(
        pixels32, pixels8,
        [](int x, int y, std::uint32_t v, auto& out) {
          if ((v >> 24) != 0) out.Set(x, y, static_cast<std::uint8_t>(v >> 24));
          return true;
        },
        freeTile);
  }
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

// P turned into a new w x h grid, then re-based onto the canvas as a move
// would (or, without content, kept on the turned grid at the turned
// offsets). False with P and the offsets untouched when the turned grid
// cannot be made or the re-based one would pass kMaxTiledSide.
template <class TTile>
bool RotateTiles(TTile& image, int w, int h, double angle, bool smooth, ProgressCallback progress,
                 TRotateTiles<TTile> rotate, std::int64_t turnedX, std::int64_t turnedY, int canvasW, int canvasH,
                 int& ofsx, int& ofsy) {
  TTile turned;
  if (!turned.Resize(w, h)) return false;
  const TRotateScale unit;
  rotate(turned, image, angle, 1.0, smooth, &unit, 0, 0, w, h, image.GetWidth() / 2, image.GetHeight() / 2,
         progress);
  turned.FreeEmptyTiles();
  switch (RebaseTiles(image, turned, turnedX, turnedY, canvasW, canvasH, ofsx, ofsy)) {
    case ERebase::kMoved: return true;
    case ERebase::kRefused: return false;
    case ERebase::kEmpty: break;
  }
  if (turnedX < -kMaxTiledSide || turnedX > kMaxTiledSide || turnedY < -kMaxTiledSide || turnedY > kMaxTiledSide) {
    return false;
  }
  if (!image.Resize(w, h)) return false;
  ofsx = static_cast<int>(turnedX);
  ofsy = static_cast<int>(turnedY);
  return true;
}

}  // namespace

bool CMangaLayer::Rotate(double angle, bool smooth, ProgressCallback progress) {
  if (!IsRaster() || !std::isfinite(angle) || owner == nullptr) return false;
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
  if (newW > kMaxTiledSide || newH > kMaxTiledSide) return false;  // no grid can hold the turned layer
  const int gridW = static_cast<int>(newW);
  const int gridH = static_cast<int>(newH);
  // The turned grid's origin on the canvas: the content's centre stays put.
  const std::int64_t turnedX = prop.ofsx - static_cast<std::int64_t>(std::trunc((newW - w) * 0.5));
  const std::int64_t turnedY = prop.ofsy - static_cast<std::int64_t>(std::trunc((newH - h) * 0.5));
  const int cw = owner->GetWidth();
  const int ch = owner->GetHeight();
  int& ox = prop.ofsx;
  int& oy = prop.ofsy;
  switch (kind) {
    case kLayerKind32:
      if (!RotateTiles<CImageTile32>(pixels32, gridW, gridH, angle, smooth, progress, &RotateTile32, turnedX,
                                     turnedY, cw, ch, ox, oy)) {
        return false;
      }
      mipmap32.Resize();
      break;
    case kLayerKind8:
      if (!RotateTiles<CImageTile8>(pixels8, gridW, gridH, angle, smooth, progress, &RotateTile8, turnedX, turnedY,
                                    cw, ch, ox, oy)) {
        return false;
      }
      mipmap8.Resize();
      pixels1.Resize(pixels8.GetWidth(), pixels8.GetHeight());
      mipmap1.Resize();
      break;
    default:
      if (!RotateTiles<CImageTile1>(pixels1, gridW, gridH, angle, smooth, progress, &RotateTile1, turnedX, turnedY,
                                    cw, ch, ox, oy)) {
        return false;
      }
      mipmap1.Resize();
      break;
  }
  ResizeThumbnail();
  RefreshAll();
  return true;
}

}  // namespace tesk
