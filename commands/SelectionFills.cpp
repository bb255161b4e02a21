// The selection as a stencil on the current layer, the selection move, the
// colour range and the crop to the selection.
#include "commands/SelectionFills.h"

#include "brush/CMangaControl.h"
#include "commands/SelectionSteps.h"
#include "core/CpuFeatures.h"
#include "core/MessageBox.h"
#include "engine/CompositeBlends.h"
#include "engine/EditSteps.h"
#include "engine/SelectionOutline.h"
#include "engine/TileHelpers.h"
#include "fill/MaskMorphology.h"
#include "image/Clipping.h"
#include "input/CKeySequence.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tesk {
namespace {

using namespace selection_steps;

// Colour bytes in pixel order (B, G, R, A), as the grey and distance helpers read them.
std::array<std::uint8_t, 4> ColorBytes(std::uint32_t color) {
  return {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
          static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 24)};
}

// 8-bit layers hold ink: the lighter the colour, the less ink.
std::uint8_t InkOf(std::uint32_t color) { return static_cast<std::uint8_t>(255 - GetLuminance(ColorBytes(color).data())); }

NRECT LayerImageRect(const CMangaLayer& layer) {
  switch (layer.kind) {
    case kLayerKind32: return NRECT(0, 0, layer.pixels32.GetWidth(), layer.pixels32.GetHeight());
    case kLayerKind8: return NRECT(0, 0, layer.pixels8.GetWidth(), layer.pixels8.GetHeight());
    case kLayerKind1: return NRECT(0, 0, layer.pixels1.GetWidth(), layer.pixels1.GetHeight());
    default: return NRECT();
  }
}

// The coverage's area `from` (canvas) painted onto the layer at `to` (layer
// coordinates): 32 bits op32 in the colour, 8 bits op8 with the ink value,
// 1 bit op1 where the coverage is 128 or more.
void PaintThrough(CMangaLayer& layer, const CImageTile8& coverage, const NRECT& from, const NRECT& to,
                  std::int8_t op32, std::int8_t op8, std::int8_t op1, std::uint32_t color) {
  switch (layer.kind) {
    case kLayerKind32: {
      TBltInfo32 info;
      info.op = op32;
      info.paintColor = color;
      layer.pixels32.BltFromTile8(info, to.x, to.y, coverage, from.x, from.y, from.width, from.height);
      break;
    }
    case kLayerKind8: {
      TBltInfo info;
      info.op = op8;
      info.paintValue = InkOf(color);
      layer.pixels8.Blt(info, to.x, to.y, coverage, from.x, from.y, from.width, from.height);
      break;
    }
    case kLayerKind1: {
      TBltInfo info;
      info.op = op1;
      BlendTileRows1(info, layer.pixels1, to.x, to.y, coverage, from.x, from.y, from.width, from.height);
      break;
    }
    default: break;
  }
}

const CImageTile8* SelectionMask(const CMangaEngine& engine) {
  const CMangaSelect* selection = engine.GetSelection();
  return selection != nullptr && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
}

}  // namespace

void SelectMove(CMangaEvent& event, platform::TWindowHandle /*window*/, int dx, int dy) {
  TSelectionTarget t;
  if (!TakeSelection(event, t)) return;
  CWaitCursor wait;
  CImageTile8& mask = t.selection->mask;
  PushMask(t, WholeCanvas(*t.engine), "Select (Move)");
  CImageTile8 copy;
  if (copy.Assign(mask)) {
    mask.Clear();
    TBltInfo info;
    info.op = kBltOpOr;
    // The sum is done in 64 bits: an offset past the canvas leaves nothing.
    const std::int64_t tx = std::int64_t{dx};
    const std::int64_t ty = std::int64_t{dy};
    if (tx > -mask.GetWidth() && tx < mask.GetWidth() && ty > -mask.GetHeight() && ty < mask.GetHeight()) {
      mask.Blt(info, dx, dy, copy, 0, 0, copy.GetWidth(), copy.GetHeight());
    }
  }
  mask.FreeEmptyTiles();
  // A whole-canvas selection moved is a rectangle no longer covering the
  // canvas, and one moved away entirely is none.
  t.selection->RecomputeShapeState();
  BuildSelectionOutline(t.selection->ants, mask);
  const NRECT r = TileSquares(mask);
  UpdateSelectionState(*t.engine, *t.selection, r.x, r.y, r.width, r.height);
  if (event.view != nullptr) event.view->Invalidate(1, 0, -1);
}

void BuildColorRangeMask(CMangaEvent& event, platform::TWindowHandle /*window*/, int x, int y,
                         ProgressCallback progress) {
  if (IsEngineBusy()) return;
  CMangaEngine* engine = EngineOf(event);
  if (engine == nullptr) return;
  const int width = engine->GetWidth();
  const int height = engine->GetHeight();
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  CEngineBusyGuard busy;
  CImageTile8& range = engine->rangeMask;
  if (range.GetWidth() != width || range.GetHeight() != height) {
    if (!range.Resize(width, height)) return;
  }
  if (CKeySequence::IsKeyboardIdle()) range.Clear();
  // Read once: the scan lets messages through, and a key let go half-way
  // must not leave a range half added and half removed.
  const std::uint8_t value = IsKeyDown(platform::vk::kControl) ? 0 : 255;
  const int threshold = event.control != nullptr ? event.control->colorRange : 1;
  const auto reference = ColorBytes(engine->GetCompositePixelOnColor(x, y, 0, false));
  // Tiles cached before an edit would show the old pixels.
  engine->ClearCompositeCache();
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const auto c = ColorBytes(engine->GetCompositePixelCached(col, row));
      if (ColorDifference32(c.data(), reference.data()) < threshold) range.SetPixel(col, row, value);
    }
    if (!ReportProgress(progress, row, height)) break;
  }
  engine->ClearCompositeCache();
}

void SelectRange(CMangaEvent& event, platform::TWindowHandle /*window*/) {
  TSelectionTarget t;
  if (!TakeSelection(event, t)) return;
  const NRECT canvas = WholeCanvas(*t.engine);
  PushMask(t, canvas, "Select (Range)");
  CImageTile8& mask = t.selection->mask;
  const CImageTile8& range = t.engine->rangeMask;
  // A range never built (or built for another canvas size) selects nothing.
  if (range.GetWidth() != mask.GetWidth() || range.GetHeight() != mask.GetHeight() || !mask.Assign(range)) {
    mask.Clear();
  }
  mask.FreeEmptyTiles();
  t.selection->shapeState = mask.HasAnyTile() ? kSelectShape : kSelectNone;
  UpdateSelectionState(*t.engine, *t.selection, canvas.x, canvas.y, canvas.width, canvas.height);
  BuildSelectionOutline(t.selection->ants, mask);
  t.engine->rangeMask.Clear();
}

std::uint32_t FillSelected(CMangaEvent& event, platform::TWindowHandle /*window*/, std::uint32_t color) {
  CMangaLayer* layer = EditableLayer(event);
  if (layer == nullptr) return 0;
  if (!layer->IsRaster()) return kSelectionFillFlags;
  CMangaEngine& engine = *EngineOf(event);
  const int index = engine.GetCurrentLayerIndex();
  const CImageTile8* mask = SelectionMask(engine);
  NRECT edited;
  if (mask == nullptr) {
    edited = LayerImageRect(*layer);
    PushLayerPixels(*event.undo, *layer, index, edited, "Fill (Selected)");
    switch (layer->kind) {
      case kLayerKind32:
        if (!layer->prop.protectAlpha) {
          layer->pixels32.FillAll(color);
        } else {
          layer->pixels32.FillRect(TFillInfo{kFillOpLerp, 255, color}, 0, 0, edited.width, edited.height);
          layer->pixels32.FreeEmptyTiles();
        }
        break;
      case kLayerKind8: layer->pixels8.FillAll(InkOf(color)); break;
      case kLayerKind1: layer->pixels1.FillAll(1); break;
      default: break;
    }
  } else {
    const NRECT rect = TileSquares(*mask);
    edited = Moved(rect, -layer->prop.ofsx, -layer->prop.ofsy);
    PushLayerPixels(*event.undo, *layer, index, edited, "Fill (Selected)");
    PaintThrough(*layer, *mask, rect, edited, layer->prop.protectAlpha ? kBltOpPaint : kBltOpSourceOver,
                 kBltOpPaintValue, kBltOpOr, color);
  }
  UpdateAfterLayerEdit(engine, *layer, edited.x, edited.y, edited.width, edited.height);
  return kSelectionFillFlags;
}

std::uint32_t FillSelectedForeground(CMangaEvent& event, platform::TWindowHandle window) {
  const std::uint32_t color = event.control != nullptr ? event.control->GetForeColor() : 0xFF000000u;
  return FillSelected(event, window, color);
}

std::uint32_t FillBorder(CMangaEvent& event, platform::TWindowHandle /*window*/, std::uint32_t color, int position,
                         int width, ProgressCallback progress) {
  CMangaLayer* layer = EditableLayer(event);
  if (layer == nullptr || !layer->IsRaster() || width < 1) return 0;
  if (position < kBorderInside || position > kBorderCentred) return 0;
  CMangaEngine& engine = *EngineOf(event);
  const CImageTile8* mask = SelectionMask(engine);
  if (mask == nullptr) return 0;
  // The filters cost grows with the width; past the canvas's longer side
  // the band no longer changes.
  width = std::min(width, std::max(engine.GetWidth(), engine.GetHeight()));
  CImageTile8 outer;
  CImageTile8 inner;
  if (!outer.Assign(*mask) || !inner.Assign(*mask)) return 0;
  // The band is built from what the filters left, stopped or not.
  switch (position) {
    case kBorderInside: ShrinkMask8(inner, width, progress); break;
    case kBorderOutside: GrowMask8(outer, width, progress); break;
    default:
      GrowMask8(outer, (width + 1) / 2, progress);
      ShrinkMask8(inner, width / 2, progress);
      break;
  }
  TBltInfo minus;
  minus.op = kBltOpSubtract;
  outer.Blt(minus, 0, 0, inner, 0, 0, inner.GetWidth(), inner.GetHeight());
  outer.FreeEmptyTiles();
  const NRECT rect = TileSquares(outer);
  if (rect.IsEmpty()) return 0;
  const NRECT edited = Moved(rect, -layer->prop.ofsx, -layer->prop.ofsy);
  PushLayerPixels(*event.undo, *layer, engine.GetCurrentLayerIndex(), edited, "Fill (Border)");
  PaintThrough(*layer, outer, rect, edited, kBltOpSourceOver, kBltOpPaintValue, kBltOpOr, color);
  UpdateAfterLayerEdit(engine, *layer, edited.x, edited.y, edited.width, edited.height);
  return kSelectionFillFlags;
}

std::uint32_t ClearSelected(CMangaEvent& event, platform::TWindowHandle /*window*/) {
  CMangaLayer* layer = EditableLayer(event);
  if (layer == nullptr) return 0;
  if (!layer->IsRaster()) return kSelectionFillFlags;
  CMangaEngine& engine = *EngineOf(event);
  const int index = engine.GetCurrentLayerIndex();
  const CImageTile8* mask = SelectionMask(engine);
  if (mask == nullptr) {
    NRECT rect;
    switch (layer->kind) {
      case kLayerKind32: rect = TileSquares(layer->pixels32); break;
      case kLayerKind8: rect = TileSquares(layer->pixels8); break;
      default: rect = TileSquares(layer->pixels1); break;
    }
    PushLayerPixels(*event.undo, *layer, index, rect, "Clear (Selected)");
    switch (layer->kind) {
      case kLayerKind32: layer->pixels32.Clear(); break;
      case kLayerKind8: layer->pixels8.Clear(); break;
      default: layer->pixels1.Clear(); break;
    }
    UpdateLayerRebuilt(engine, *layer);
    return kSelectionFillFlags;
  }
  const NRECT rect = TileSquares(*mask);
  const NRECT edited = Moved(rect, -layer->prop.ofsx, -layer->prop.ofsy);
  PushLayerPixels(*event.undo, *layer, index, edited, "Clear (Selected)");
  PaintThrough(*layer, *mask, rect, edited, kBltOpEraseAlpha, kBltOpSubtract, kBltOpSubtract, 0);
  switch (layer->kind) {
    case kLayerKind32: FreeEmptyTilesInRect(layer->pixels32, edited); break;
    case kLayerKind8: FreeEmptyTilesInRect(layer->pixels8, edited); break;
    default: FreeEmptyTilesInRect(layer->pixels1, edited); break;
  }
  UpdateAfterLayerEdit(engine, *layer, edited.x, edited.y, edited.width, edited.height);
  return kSelectionFillFlags;
}

std::uint32_t TrimToSelection(CMangaEvent& event, platform::TWindowHandle /*window*/, ProgressCallback progress) {
  TSelectionTarget t;
  if (!TakeSelection(event, t)) return 0;
  CEngineBusyGuard busy;
  NRECT rect = t.selection->mask.GetContentBounds();
  // Content past the canvas inside the last tiles does not count, and
  // without a selected pixel there is no canvas to crop to.
  if (rect.IsEmpty() || !ClipRectToBounds(TImageSize{t.engine->GetWidth(), t.engine->GetHeight()}, rect)) return 0;
  if (t.selection->shapeState == kSelectRect) {
    t.selection->Clear();
    UpdateAfterSelectionClear(*t.engine, *t.selection);
  }
  if (!t.engine->ResizeCanvas(rect, progress)) return 0;
  return kTrimFlags;
}

}  // namespace tesk
