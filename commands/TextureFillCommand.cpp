// The texture fill command.
#include "commands/TextureFillCommand.h"

#include "commands/CommandSeams.h"
#include "commands/EditCommandSteps.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/EditSteps.h"
#include "engine/TileHelpers.h"
#include "fill/TextureFill.h"
#include "image/CImageTile.h"
#include "input/CMangaEvent.h"

#include <string>

namespace tesk {

// Runs one texture fill as a straight sequence: find the target layer, derive region and mask from
// the selection, move the region into layer pixels, refuse unsuitable layers, record undo, then
// paint and refresh. Region and mask start out in canvas pixels; after the offset step only the
// mask still is, and the placement record carries the offset between the two. The 32-bit and 8-bit
// fills come from the seam table and are skipped when not installed, while the 1-bit fill is
// called directly.
bool FillLayerTexture(CMangaEvent& event, platform::TWindowHandle, CImageTile32* texture32, CImageTile8* texture8,
                      CImageTile1* texture1, TTextureFillParam& placement) {
  if (IsEngineBusy()) return false;
  TEditTarget target;
  if (!TakeCurrentLayer(event, target)) return false;
  CMangaEngine& engine = *target.engine;
  CMangaLayer& layer = *target.layer;
  CMangaSelect* selection = engine.GetSelection();
  CImageTile8* mask = selection != nullptr ? &selection->mask : nullptr;
  NRECT region = mask != nullptr ? TileSquares(*mask) : NRECT();
  if (region.x == 0 && region.y == 0 && region.width == 0 && region.height == 0) {
    // Without a selected tile the whole canvas, and no mask.
    region = NRECT(0, 0, mask != nullptr ? mask->GetWidth() : engine.GetWidth(),
                   mask != nullptr ? mask->GetHeight() : engine.GetHeight());
    mask = nullptr;
  }
  const int ofsx = layer.prop.ofsx, ofsy = layer.prop.ofsy;
  // Canvas to layer pixels: with an offset of 10, a region starting at canvas x 64 starts at layer
  // x 54.
  region = NRECT(region.x - ofsx, region.y - ofsy, region.width, region.height);
  // The layer's offset maps the layer onto the mask.
  placement.maskOffsetX = ofsx;
  placement.maskOffsetY = ofsy;
  // A refusal here has already changed the placement record, but nothing is recorded or painted
  // yet.
  if (!IsLayerEditable(layer) || !layer.IsRaster()) return false;

  const std::string label = "Fill (Texture)";
  CMangaUndo& undo = *target.undo;
  CImageTile32* slot32 = nullptr;
  CImageTile8* slot8 = nullptr;
  CImageTile1* slot1 = nullptr;
  // Recorded after the last refusal, so a refused command leaves no undo step, and before the
  // fills change the pixels.
  PushLayerPixels(undo, layer, target.layerIndex, region, label);
  // Exactly one slot becomes non-null, which is how the fills learn the layer's depth. Vector
  // layers were refused above, so the default case takes the rest as 1-bit.
  switch (layer.kind) {
    case kLayerKind32: slot32 = &layer.pixels32; break;
    case kLayerKind8: slot8 = &layer.pixels8; break;
    default: slot1 = &layer.pixels1; break;
  }
  const TCommandSeams& services = CommandSeams();
  CDither* dither = services.dither ? services.dither(engine) : nullptr;
  if (texture32 != nullptr && services.fillTexture32) {
    services.fillTexture32(slot32, slot8, slot1, region, mask, texture32, static_cast<float>(texture32->GetWidth()),
                           static_cast<float>(texture32->GetHeight()), placement, dither);
  }
  if (texture8 != nullptr && services.fillTexture8) {
    services.fillTexture8(slot32, slot8, slot1, region, mask, texture8, static_cast<float>(texture8->GetWidth()),
                          static_cast<float>(texture8->GetHeight()), placement, dither);
  }
  if (texture1 != nullptr) {
    FillTexture1(slot32, slot8, slot1, region, mask, texture1, static_cast<float>(texture1->GetWidth()),
                 static_cast<float>(texture1->GetHeight()), placement, dither);
  }
  UpdateAfterLayerEdit(engine, layer, region.x, region.y, region.width, region.height);
  return true;
}

}  // namespace tesk
