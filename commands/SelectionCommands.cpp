// The whole-selection commands of the Select menu and the layer window.
#include "commands/SelectionCommands.h"

#include "commands/CommandSeams.h"
#include "commands/SelectionSteps.h"
#include "engine/EditSteps.h"
#include "engine/SelectionOutline.h"
#include "engine/TileHelpers.h"
#include "fill/MaskMorphology.h"
#include "input/CMangaEvent.h"

#include <algorithm>
#include <functional>

namespace tesk {
namespace {

using namespace selection_steps;

constexpr int kEdge = CImageTile8::kEdge;

// Extend, shrink and blur: the mask rewritten by one filter under the busy
// flag, shape state 2, the outline from the tiles and a refresh over the
// tiles afterwards.
void ReshapeMask(CMangaEvent& event, int amount, const char* label,
                 const std::function<void(CImageTile8& mask, int amount)>& reshape) {
  TSelectionTarget t;
  if (amount < 1 || !TakeSelection(event, t)) return;
  CEngineBusyGuard busy;
  // The filters cost grows with the amount; past the canvas's longer side
  // the result no longer changes.
  amount = std::min(amount, std::max(t.engine->GetWidth(), t.engine->GetHeight()));
  PushMask(t, WholeCanvas(*t.engine), label);
  reshape(t.selection->mask, amount);
  t.selection->shapeState = kSelectShape;
  BuildSelectionOutline(t.selection->ants, t.selection->mask);
  const NRECT r = TileSquares(t.selection->mask);
  UpdateAfterSelectionEdit(*t.engine, *t.selection, r.x, r.y, r.width, r.height);
}

// The layer's coverage of one tile into the mask tile (replace or raise).
void CopyTileCoverage(const CMangaLayer& layer, int ltx, int lty, CImage8& target, bool add) {
  const auto put = [&](int x, int y, std::uint8_t s) {
    if (!add || s > target.GetPixel(x, y)) target.SetPixelFast(x, y, s);
  };
  switch (layer.kind) {
    case kLayerKind32: {
      const CImage32& tile = *layer.pixels32.GetTile(ltx, lty);
      for (int y = 0; y < kEdge; ++y) {
        for (int x = 0; x < kEdge; ++x) put(x, y, static_cast<std::uint8_t>(tile.GetPixel(x, y) >> 24));
      }
      break;
    }
    case kLayerKind8: {
      const CImage8& tile = *layer.pixels8.GetTile(ltx, lty);
      for (int y = 0; y < kEdge; ++y) {
        for (int x = 0; x < kEdge; ++x) put(x, y, tile.GetPixel(x, y));
      }
      break;
    }
    case kLayerKind1: {
      // A clear bit leaves the mask when adding.
      const CImage1& tile = *layer.pixels1.GetTile(ltx, lty);
      for (int y = 0; y < kEdge; ++y) {
        for (int x = 0; x < kEdge; ++x) {
          if (tile.GetPixel(x, y)) target.SetPixelFast(x, y, 255);
          else if (!add) target.SetPixelFast(x, y, 0);
        }
      }
      break;
    }
    default: break;
  }
}

bool HasLayerTile(const CMangaLayer& layer, int tx, int ty) {
  switch (layer.kind) {
    case kLayerKind32: return layer.pixels32.GetTile(tx, ty) != nullptr;
    case kLayerKind8: return layer.pixels8.GetTile(tx, ty) != nullptr;
    case kLayerKind1: return layer.pixels1.GetTile(tx, ty) != nullptr;
    default: return false;
  }
}

}  // namespace

void SelectClear(CMangaEvent& event, platform::TWindowHandle /*window*/) {
  TSelectionTarget t;
  if (!TakeSelection(event, t)) return;
  PushMask(t, WholeCanvas(*t.engine), "Select (Clear)");
  t.selection->Clear();
  UpdateAfterSelectionClear(*t.engine, *t.selection);
}

void SelectAll(CMangaEvent& event, platform::TWindowHandle /*window*/) {
  TSelectionTarget t;
  if (!TakeSelection(event, t)) return;
  PushMask(t, WholeCanvas(*t.engine), "Select (All)");
  CImageTile8& mask = t.selection->mask;
  mask.FillAll(255);
  BuildRectOutline(t.selection->ants, mask, 0, 0, mask.GetWidth(), mask.GetHeight());
  t.selection->shapeState = kSelectAll;
  UpdateAfterSelectionFill(*t.engine, *t.selection);
}

void SelectInverse(CMangaEvent& event, platform::TWindowHandle /*window*/) {
  TSelectionTarget t;
  if (!TakeSelection(event, t)) return;
  const NRECT canvas = WholeCanvas(*t.engine);
  PushMask(t, canvas, "Select (Inverse)");
  t.selection->mask.BitOpAll(3, 0);
  BuildSelectionOutline(t.selection->ants, t.selection->mask);
  t.selection->shapeState = kSelectShape;
  UpdateAfterSelectionEdit(*t.engine, *t.selection, canvas.x, canvas.y, canvas.width, canvas.height);
}

void SelectExtend(CMangaEvent& event, platform::TWindowHandle /*window*/, int amount, ProgressCallback progress) {
  // Its answer is not looked at: a stopped growth leaves the mask as it was.
  ReshapeMask(event, amount, "Select (Extend)", [&](CImageTile8& mask, int n) { GrowMask8(mask, n, progress); });
}

void SelectShrink(CMangaEvent& event, platform::TWindowHandle /*window*/, int amount, ProgressCallback progress) {
  ReshapeMask(event, amount, "Select (Shrink)", [&](CImageTile8& mask, int n) { ShrinkMask8(mask, n, progress); });
}

void SelectGauss(CMangaEvent& event, platform::TWindowHandle /*window*/, int amount, ProgressCallback progress) {
  const auto& blur = CommandSeams().gaussianBlur8;
  if (!blur) return;
  ReshapeMask(event, amount, "Select (Gauss)", [&](CImageTile8& mask, int n) {
    CImageTile8 source;
    if (!source.Assign(mask)) return;
    blur(source, mask, static_cast<double>(n), progress);
  });
}

void SelectToRect(CMangaEvent& event, platform::TWindowHandle /*window*/) {
  TSelectionTarget t;
  if (!TakeSelection(event, t)) return;
  CEngineBusyGuard busy;
  PushMask(t, WholeCanvas(*t.engine), "Select (to Rect)");
  CImageTile8& mask = t.selection->mask;
  const NRECT r = mask.GetContentBounds();
  if (r.IsEmpty()) {
    // Nothing selected stays nothing, not an empty rectangle.
    t.selection->Clear();
    UpdateAfterSelectionClear(*t.engine, *t.selection);
    return;
  }
  mask.Clear();
  mask.ApplyRowOp(TRowOp8{1, 255, 255}, r.x, r.y, r.width, r.height);
  BuildRectOutline(t.selection->ants, mask, r.x, r.y, r.width, r.height);
  t.selection->shapeState = kSelectRect;
  UpdateAfterSelectionEdit(*t.engine, *t.selection, r.x, r.y, r.width, r.height);
}

void SelectLayerPixels(CMangaEvent& event, platform::TWindowHandle /*window*/, int layerIndex, bool add,
                       ProgressCallback /*progress*/) {
  TSelectionTarget t;
  if (!TakeSelection(event, t)) return;
  CEngineBusyGuard busy;
  const CMangaLayer* layer = t.engine->GetLayer(layerIndex);
  if (layer == nullptr || !layer->IsRaster()) return;
  PushMask(t, WholeCanvas(*t.engine), "Select Pixels");
  CImageTile8& mask = t.selection->mask;
  NRECT refresh = TileSquares(mask);
  if (!add) mask.Clear();
  // Layer offsets are 0 or negative whole tiles, so mask tile (tx, ty)
  // is layer tile (tx - tox, ty - toy).
  const int tox = layer->prop.ofsx / kEdge;
  const int toy = layer->prop.ofsy / kEdge;
  for (int ty = 0; ty < mask.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < mask.GetTilesAcross(); ++tx) {
      if (!HasLayerTile(*layer, tx - tox, ty - toy)) continue;
      CImage8* target = mask.GetOrCreateTile(tx, ty);
      if (target == nullptr) continue;
      CopyTileCoverage(*layer, tx - tox, ty - toy, *target, add);
    }
  }
  t.selection->shapeState = kSelectShape;
  BuildSelectionOutline(t.selection->ants, mask);
  refresh.Union(TileSquares(mask));
  UpdateAfterSelectionEdit(*t.engine, *t.selection, refresh.x, refresh.y, refresh.width, refresh.height);
}

}  // namespace tesk
