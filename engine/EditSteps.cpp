// The steps every edit command shares: coverage painted into the current
// layer after its undo record, the updates after an edit, and the filter brackets.
#include "engine/EditSteps.h"

#include "core/CpuFeatures.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVectorBase.h"
#include "engine/CompositeBlends.h"
#include "engine/EngineSeams.h"
#include "engine/MipmapUpkeep.h"
#include "engine/TileHelpers.h"
#include "image/CHalftoneData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace tesk {
namespace {

// ApplyDotsMasked steps through 1-bit dot tiles with this edge as well, so both tile types have to
// share it.
constexpr int kTileEdge = CImageTile8::kEdge;
constexpr int kHalftoneScreenCircle = 1;

NRECT Moved(const NRECT& r, int dx, int dy) {
  // An empty rectangle stays as it came, so shifting never gives it a new position.
  if (r.IsEmpty()) return r;
  return NRECT(r.x + dx, r.y + dy, r.width, r.height);
}

// The mask limits an edit only when it holds a tile.
const CImageTile8* ActiveMask(const CMangaEngine& engine) {
  const CMangaSelect* selection = engine.GetSelection();
  // A selection whose mask holds no tile counts as no selection: the edit then reaches everywhere
  // instead of nowhere.
  if (selection == nullptr || !selection->mask.HasAnyTile()) return nullptr;
  return &selection->mask;
}

int CurrentIndexOrNone(const CMangaEngine& engine) {
  // The -1 also suits the view, whose Invalidate takes it to mean the caches of all layers.
  return engine.GetLayerCount() > 0 ? engine.GetCurrentLayerIndex() : -1;
}

// Colour bytes in pixel order (B, G, R, A) for the grey helpers.
std::array<std::uint8_t, 4> ColorBytes(std::uint32_t color) {
  // Each cast keeps the low 8 bits: 0xFF336699 gives 0x99, 0x66, 0x33, 0xFF.
  return {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
          static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 24)};
}

// Bits are set for a dark colour and cleared for a light one.
std::int8_t BitOpFor(std::uint32_t color) {
  // A bit holds no shade, so the colour only picks the direction: luminance 127 sets dots, 128
  // already clears them.
  return GetLuminance(ColorBytes(color).data()) < 128 ? kBltOpOr : kBltOpSubtract;
}

// Steps shared by the apply forms: the coverage's tile squares B, the undo
// rectangle R in layer coordinates cut to the selection, and the layer.
struct TApplyFrame {
  // The layer and the mask belong to the engine; the frame only points at them for the length of
  // one apply step.
  CMangaLayer* layer = nullptr;
  const CImageTile8* mask = nullptr;
  NRECT coverageBounds;  // B, canvas coordinates
  NRECT undoRect;        // R, layer coordinates
  int index = -1;
  int dx = 0;  // canvas to layer
  int dy = 0;
};

// False (nothing to record or paint) without a current layer of the kind.
bool PrepareApply(CMangaEngine& engine, const CImageTile8& coverage, std::int8_t kind, TApplyFrame& frame) {
  frame.layer = engine.GetCurrentLayer();
  // The kind check is what makes the member pointer in ApplyCoverage valid to use: the image it
  // selects is the one that holds this layer's pixels.
  if (frame.layer == nullptr || frame.layer->kind != kind) return false;
  frame.index = CurrentIndexOrNone(engine);
  frame.mask = ActiveMask(engine);
  // The layer offset is where the layer's corner lies on the canvas, so going to layer coordinates
  // subtracts it: with an offset of 100, canvas column 128 is layer column 28.
  frame.dx = -frame.layer->prop.ofsx;
  frame.dy = -frame.layer->prop.ofsy;
  frame.coverageBounds = TileSquares(coverage);
  frame.undoRect = Moved(frame.coverageBounds, frame.dx, frame.dy);
  if (frame.mask != nullptr) {
    // Only R is cut; B stays whole because the masked blend limits the painting itself. R can
    // therefore be empty while B is not, for example with coverage in tile column 0 and the mask
    // in tile column 5; no painted row then meets a mask tile, so no pixel changes without a
    // record.
    frame.undoRect.Intersect(frame.undoRect, Moved(TileSquares(*frame.mask), frame.dx, frame.dy));
  }
  return true;
}

// The painted rectangle in layer coordinates.
NRECT PaintedRect(const TApplyFrame& frame) { return Moved(frame.coverageBounds, frame.dx, frame.dy); }

// The rectangle a filter changes: the layer image, or the selection's tile
// squares in layer coordinates (not cut to the layer).
NRECT FilterRect(const CMangaEngine& engine, const CMangaLayer& layer) {
  // BeginLayerFilter, LayerFilterArea and EndLayerFilter each work this out anew. The selection,
  // the current layer and its offset must stay the same between them, or the recorded, processed
  // and refreshed rectangles would differ.
  if (const CImageTile8* mask = ActiveMask(engine)) {
    return Moved(TileSquares(*mask), -layer.prop.ofsx, -layer.prop.ofsy);
  }
  // Without a selection the size of the image counts, not its tiles, so areas that hold no tile
  // yet belong to the rectangle too.
  switch (layer.kind) {
    case kLayerKind32: return NRECT(0, 0, layer.pixels32.GetWidth(), layer.pixels32.GetHeight());
    case kLayerKind8: return NRECT(0, 0, layer.pixels8.GetWidth(), layer.pixels8.GetHeight());
    case kLayerKind1: return NRECT(0, 0, layer.pixels1.GetWidth(), layer.pixels1.GetHeight());
    default: return NRECT();
  }
}

CMangaEngine* EngineOf(const CMangaEventBase& event) {
  CMangaViewBase* view = event.GetView();
  return view != nullptr ? view->GetEngine() : nullptr;
}

// Dots of D set or cleared in the layer where the mask is above 127, tile by
// tile of B so that absent dot or mask tiles cost nothing.
void ApplyDotsMasked(std::int8_t op, CImageTile1& target, const CImageTile1& dots, const CImageTile8& mask,
                     const NRECT& bounds, int dx, int dy) {
  // The bounds must not be empty, which ApplyCoverage ensures by returning before it paints. The
  // last tile comes from the last column inside: x 128 and width 256 end at 384, and 383 / 128
  // gives tile 2, where 384 / 128 would add tile 3.
  const int tx0 = bounds.x / kTileEdge;
  const int ty0 = bounds.y / kTileEdge;
  const int tx1 = static_cast<int>((bounds.Right() - 1) / kTileEdge);
  const int ty1 = static_cast<int>((bounds.Bottom() - 1) / kTileEdge);
  for (int ty = ty0; ty <= ty1; ++ty) {
    for (int tx = tx0; tx <= tx1; ++tx) {
      if (dots.GetTile(tx, ty) == nullptr || mask.GetTile(tx, ty) == nullptr) continue;
      // A tile at the right or bottom edge can reach past the image: at width 300, tile 2 starts
      // at 256 and would run to 383, but the loop stops after 299.
      const int yEnd = std::min((ty + 1) * kTileEdge, dots.GetHeight());
      const int xEnd = std::min((tx + 1) * kTileEdge, dots.GetWidth());
      for (int y = ty * kTileEdge; y < yEnd; ++y) {
        for (int x = tx * kTileEdge; x < xEnd; ++x) {
          // Dots and mask share canvas coordinates; only the target needs the shift. Dots that are
          // off never touch the layer, so clearing with a light colour removes bits in the dot
          // pattern only.
          if (mask.GetPixel(x, y) > 127 && dots.GetPixel(x, y)) target.SetPixel(x + dx, y + dy, op == kBltOpOr);
        }
      }
    }
  }
}

// The road every apply step takes: R recorded by the depth's writer, then
// the coverage's squares B painted at B in layer coordinates, through plain
// or (with a selection) masked, then the tiles there that became clear freed.
template <class TTiles, class Plain, class Masked>
NRECT ApplyCoverage(CMangaEngine& engine, const CImageTile8& coverage, std::int8_t kind, TTiles CMangaLayer::*pixels,
                    CMangaUndo& undo, std::string label, Plain plain, Masked masked) {
  TApplyFrame f;
  // Returning ahead of the undo push means that a layer of another kind leaves no step in the
  // history.
  if (!PrepareApply(engine, coverage, kind, f)) return NRECT();
  TTiles& image = f.layer->*pixels;
  // This has to come before the painting, since the step must hold the old pixels. It also comes
  // before the test for an empty B, so an empty coverage still reaches the undo history, with an
  // empty rectangle.
  PushLayerPixels(undo, *f.layer, f.index, f.undoRect, std::move(label));
  if (f.coverageBounds.IsEmpty()) return f.undoRect;
  const NRECT painted = PaintedRect(f);
  if (f.mask == nullptr) {
    plain(*f.layer, painted, f.coverageBounds);
  } else {
    masked(*f.layer, painted, f.coverageBounds, *f.mask);
  }
  // Clearing bits or painting can leave tiles with nothing in them. The whole painted rectangle is
  // searched, not just R.
  FreeEmptyTilesInRect(image, painted);
  return f.undoRect;
}

// The steps of FinishLayerEdit; rasterize false keeps the vector cache.
void FinishEdit(CMangaEventBase& event, CMangaLayer& layer, CMangaVectorBase* object, bool rasterize) {
  CMangaViewBase* view = event.GetView();
  CMangaEngine* engine = view != nullptr ? view->GetEngine() : nullptr;
  // The index is that of the engine's current layer; it is not looked up from the layer passed in.
  if (view != nullptr) view->Invalidate(1, 0, engine != nullptr ? CurrentIndexOrNone(*engine) : -1);
  if (object != nullptr) {
    object->ResizeThumbnail();
    object->UpdateThumbnail();
  }
  layer.MarkChanged();
  // The layer is marked and rasterized even without a view or an engine; only the canvas and the
  // modified flag depend on those.
  if (rasterize) layer.RasterizeVectors();
  if (engine != nullptr) {
    // The extent of the edit is not passed in, so the whole canvas is marked.
    engine->InvalidateAll();
    engine->SetModified();
  }
}

}  // namespace

NRECT ApplyImageToLayer32(std::uint32_t color, const CImageTile8& coverage, CMangaEngine& engine, CMangaUndo& undo,
                          std::string label) {
  // The op depends on the layer's alpha protection, and the layer is known only once PrepareApply
  // has found it. The info is therefore built inside the paint callbacks, while the other depths
  // can prepare theirs up front.
  const auto info = [color](const CMangaLayer& layer) {
    TBltInfo32 i;
    i.op = layer.prop.protectAlpha ? kBltOpPaint : kBltOpSourceOver;
    i.opacity = 255;
    i.paintColor = color;
    return i;
  };
  return ApplyCoverage(
      engine, coverage, kLayerKind32, &CMangaLayer::pixels32, undo, std::move(label),
      [&](CMangaLayer& layer, const NRECT& to, const NRECT& b) {
        layer.pixels32.BltFromTile8(info(layer), to.x, to.y, coverage, b.x, b.y, b.width, b.height);
      },
      [&](CMangaLayer& layer, const NRECT& to, const NRECT& b, const CImageTile8& mask) {
        BlendTile8ToTile32Masked(info(layer), layer.pixels32, to.x, to.y, coverage, b.x, b.y, b.width, b.height, mask);
      });
}

NRECT ApplyImageToLayer8(std::uint32_t color, const CImageTile8& coverage, CMangaEngine& engine, CMangaUndo& undo,
                         std::string label) {
  TBltInfo info;
  info.op = kBltOpPaintValue;
  info.opacity = 255;
  // 8-bit layers store ink density.
  info.paintValue = static_cast<std::uint8_t>(255 - GetAverageGray(ColorBytes(color).data()));
  return ApplyCoverage(
      engine, coverage, kLayerKind8, &CMangaLayer::pixels8, undo, std::move(label),
      [&](CMangaLayer& layer, const NRECT& to, const NRECT& b) {
        layer.pixels8.BltTracked(info, to.x, to.y, coverage, b.x, b.y, b.width, b.height);
      },
      [&](CMangaLayer& layer, const NRECT& to, const NRECT& b, const CImageTile8& mask) {
        BlendTile8ToTile8Masked(info, layer.pixels8, to.x, to.y, coverage, b.x, b.y, b.width, b.height, mask);
      });
}

NRECT ApplyImageToLayer1(std::uint32_t color, const CImageTile8& coverage, CMangaEngine& engine, CMangaUndo& undo,
                         std::string label) {
  TBltInfo info;
  // Soft coverage gets no dots here: the row kernels cut it at 128, so an antialiased edge turns
  // hard. ApplyImageToLayer1Halftone is the form that keeps tones.
  info.op = BitOpFor(color);
  info.opacity = 255;
  return ApplyCoverage(
      engine, coverage, kLayerKind1, &CMangaLayer::pixels1, undo, std::move(label),
      [&](CMangaLayer& layer, const NRECT& to, const NRECT& b) {
        BlendTileRows1(info, layer.pixels1, to.x, to.y, coverage, b.x, b.y, b.width, b.height);
      },
      [&](CMangaLayer& layer, const NRECT& to, const NRECT& b, const CImageTile8& mask) {
        BlendTile8ToTile1Masked(info, layer.pixels1, to.x, to.y, coverage, b.x, b.y, b.width, b.height, mask);
      });
}

NRECT ApplyImageToLayer1Halftone(std::uint32_t color, const CImageTile8& coverage, int lines, int dpi,
                                 CMangaEngine& engine, CMangaUndo& undo, std::string label) {
  TBltInfo info;
  info.op = BitOpFor(color);
  info.opacity = 255;
  // The coverage screened into dots D of its size, over the painted squares only.
  CImageTile1 dots;
  // Called only from the paint callbacks, so the screening is not done when the layer has the
  // wrong kind or the coverage is empty. The dots live outside the lambda because the callbacks
  // read them after it returns.
  const auto screenDots = [&](const NRECT& b) {
    CHalftoneData screen;
    screen.Setup(kHalftoneScreenCircle, lines, dpi);
    // If the dot image cannot be sized, nothing is painted, but the undo step is already recorded
    // and R is still returned.
    if (!dots.Resize(coverage.GetWidth(), coverage.GetHeight())) return false;
    RenderHalftoneRect(screen, dots, coverage, b.x, b.y, b.width, b.height);
    return true;
  };
  return ApplyCoverage(
      engine, coverage, kLayerKind1, &CMangaLayer::pixels1, undo, std::move(label),
      [&](CMangaLayer& layer, const NRECT& to, const NRECT& b) {
        if (screenDots(b)) layer.pixels1.Blt(info, to.x, to.y, dots, b.x, b.y, b.width, b.height);
      },
      [&](CMangaLayer& layer, const NRECT& to, const NRECT& b, const CImageTile8& mask) {
        // The difference of the two corners gives back the canvas-to-layer shift: 28 - 128 = -100
        // for a layer offset of 100.
        if (screenDots(b)) ApplyDotsMasked(info.op, layer.pixels1, dots, mask, b, to.x - b.x, to.y - b.y);
      });
}

void PushLayerPixels(CMangaUndo& undo, const CMangaLayer& layer, int index, const NRECT& rect, std::string label) {
  // The rectangle may reach past the layer's edges, since neither ApplyCoverage nor FilterRect
  // cuts tile squares to the layer.
  switch (layer.kind) {
    case kLayerKind32: undo.PushImage32(layer.pixels32, rect, index, std::move(label)); break;
    case kLayerKind8: undo.PushImage8(layer.pixels8, rect, index, std::move(label)); break;
    case kLayerKind1: undo.PushImage1(layer.pixels1, rect, index, std::move(label)); break;
    default: break;
  }
}

void UpdateAfterLayerEdit(CMangaEngine& engine, CMangaLayer& layer, int x, int y, int w, int h) {
  layer.UpdateRect(x, y, w, h);
  engine.SyncLayerCopyRect(x, y, w, h);
  // The calls above take layer coordinates, the canvas needs the offset added back: layer column
  // 28 at offset 100 is canvas column 128.
  engine.InvalidateRect(x + layer.prop.ofsx, y + layer.prop.ofsy, w, h);
  engine.SetModified();
  layer.MarkChanged();
}

void UpdateLayerWhole(CMangaEngine& engine, CMangaLayer& layer) { UpdateLayerWholeEx(engine, layer, true); }

void UpdateLayerWholeEx(CMangaEngine& engine, CMangaLayer& layer, bool redraw) {
  // The change may have altered the layer's size, so the thumbnail is sized anew and emptied
  // before RefreshAll runs.
  layer.ResizeThumbnail();
  layer.ClearThumbnail();
  layer.RefreshAll();
  // With redraw false the layer itself is up to date, but the engine's copy and the canvas are
  // not; the caller has to see to both, for instance once after changing several layers.
  if (redraw) {
    engine.SyncLayerCopy();
    engine.InvalidateAll();
  }
  engine.SetModified();
  layer.MarkChanged();
}

void UpdateLayerRebuilt(CMangaEngine& engine, CMangaLayer& layer) {
  // Unlike UpdateLayerWholeEx, this empties the derived data and does not compute them again.
  layer.ClearDerived();
  engine.SyncLayerCopy();
  engine.InvalidateAll();
  engine.SetModified();
  layer.MarkChanged();
}

void UpdateAfterSelectionEdit(CMangaEngine& engine, CMangaSelect& selection, int x, int y, int w, int h) {
  // None of the four selection updates calls SetModified: a change of the selection alone does not
  // flag the document, only the selection.
  selection.RefreshRect(x, y, w, h);
  engine.SyncSelectionCopyRect(x, y, w, h);
  selection.SetChangedNow();
}

void UpdateSelectionState(CMangaEngine& engine, CMangaSelect& selection, int x, int y, int w, int h) {
  // The rectangle limits the refresh only; the engine's selection copy is brought up to date as a
  // whole, unlike in UpdateAfterSelectionEdit.
  selection.RefreshNewRect(x, y, w, h);
  engine.SyncSelectionCopy();
  selection.SetChangedNow();
}

void UpdateAfterSelectionClear(CMangaEngine& engine, CMangaSelect& selection) {
  // The mask is not touched here: the caller has emptied it already, and the previews are cleared
  // to match without reading it.
  selection.ClearPreviews();
  engine.SyncSelectionCopy();
  selection.SetChangedNow();
}

void UpdateAfterSelectionFill(CMangaEngine& engine, CMangaSelect& selection) {
  // The counterpart for a mask the caller has filled completely, so no rectangle is needed.
  selection.FillPreviews();
  engine.SyncSelectionCopy();
  selection.SetChangedNow();
}

void FinishLayerEdit(CMangaEventBase& event, CMangaLayer& layer, CMangaVectorBase* object) {
  // Draws the vector cache again from the vector data. FinishLayerEditKeepCache runs the same
  // steps without this, for a cache that must stay as it is.
  FinishEdit(event, layer, object, true);
}

void FinishLayerEditKeepCache(CMangaEventBase& event, CMangaLayer& layer, CMangaVectorBase* object) {
  FinishEdit(event, layer, object, false);
}

bool BeginLayerFilter(CMangaEventBase& event, std::string label) {
  CMangaEngine* engine = EngineOf(event);
  CMangaUndo* undo = event.GetUndo();
  if (engine == nullptr || undo == nullptr) return false;
  const CMangaLayer* layer = engine->GetCurrentLayer();
  if (layer == nullptr || !layer->IsRaster()) return false;
  const int index = CurrentIndexOrNone(*engine);
  // Recorded before the kernel changes any pixel. A false result from the checks above means there
  // is no step to undo to, so the filter must not run.
  PushLayerPixels(*undo, *layer, index, FilterRect(*engine, *layer), std::move(label));
  return true;
}

TFilterArea LayerFilterArea(CMangaEngine& engine, const CMangaLayer& layer, ProgressCallback progress) {
  TFilterArea area;
  area.progress = progress;
  area.area = FilterRect(engine, layer);
  // Points into the engine's selection, so the returned area must not outlive it or be used across
  // a change of the selection. Null leaves the whole rectangle open to the filter.
  area.mask = ActiveMask(engine) != nullptr ? &engine.GetSelection()->mask : nullptr;
  // The area is in layer coordinates and the mask in canvas coordinates; the offset joins them:
  // layer column 28 at offset 100 reads mask column 128.
  area.offsetX = layer.prop.ofsx;
  area.offsetY = layer.prop.ofsy;
  return area;
}

void EndLayerFilter(CMangaEventBase& event) {
  CMangaEngine* engine = EngineOf(event);
  if (engine == nullptr) return;
  CMangaLayer* layer = engine->GetCurrentLayer();
  if (layer == nullptr || !layer->IsRaster()) return;
  // Worked out again instead of being kept from BeginLayerFilter, and passed on in layer
  // coordinates as UpdateAfterLayerEdit expects.
  const NRECT rect = FilterRect(*engine, *layer);
  UpdateAfterLayerEdit(*engine, *layer, rect.x, rect.y, rect.width, rect.height);
}

}  // namespace tesk
