// The bucket fill on raster and vector layers.
#include "commands/BucketFill.h"

#include "brush/CMangaControl.h"
#include "commands/EditCommandSteps.h"
#include "commands/VectorShape.h"
#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaVectorBase.h"
#include "engine/EditSteps.h"
#include "fill/ExactFill.h"
#include "fill/FloodFill.h"
#include "fill/MaskAntialias.h"
#include "fill/MaskMorphology.h"
#include "fill/RegionTrace.h"
#include "image/CImageTile.h"
#include "image/kernels/PixelKernels.h"
#include "input/CMangaEvent.h"
#include "input/FreehandPoints.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tesk {
namespace {

// Fills the region around a pressed pixel in two stages: a flood marks it in a canvas-sized mask,
// then the mask becomes a change to the layer. BucketFill refuses what it can first, takes the
// busy flag, turns the selection into a clip rectangle and picks the path by layer kind. The
// raster path floods an 8-bit mask, may grow and smooth it, and paints through it. The vector path
// floods a 1-bit mask and turns its outline into a polygon object. Document changes come last on
// both paths, so a failed or cancelled flood has only a local mask to drop.
constexpr std::uint8_t kStemBucket = 40;  // "バケツ"

// The layer's pixels placed on a canvas-sized image at the layer's offset,
// pixel for pixel (absent tiles read 0, so only set pixels are copied).
template <class TTiled>
bool CopyAtOffset(const TTiled& layerImage, int ofsx, int ofsy, TTiled& canvas) {
  for (int ty = 0; ty < layerImage.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < layerImage.GetTilesAcross(); ++tx) {
      if (layerImage.GetTile(tx, ty) == nullptr) continue;
      // Edge tiles are cut to the image: in one 300 pixels wide, the third tile covers x 256 to
      // 299, not 383.
      const int x1 = std::min(tx * 128 + 128, layerImage.GetWidth());
      const int y1 = std::min(ty * 128 + 128, layerImage.GetHeight());
      for (int y = ty * 128; y < y1; ++y) {
        for (int x = tx * 128; x < x1; ++x) {
          const auto p = layerImage.GetPixel(x, y);
          if (p) canvas.SetPixel(x + ofsx, y + ofsy, p);
        }
      }
    }
  }
  return true;
}

// The tolerance fill on the layer's own pixels, copied onto the canvas first
// when the layer is offset or of another size.
template <class TTiled, class TFill>
bool FillOnLayerImage(const CMangaEngine& engine, const CMangaLayer& layer, const TTiled& image, TFill fill) {
  const int ofsx = layer.prop.ofsx, ofsy = layer.prop.ofsy;
  // The press, the limit and the mask are all in canvas coordinates, so the layer's image can be
  // read directly only when its pixels coincide with the canvas. With ofsx 10, canvas x 10 is
  // layer x 0.
  if (ofsx == 0 && ofsy == 0 && image.GetWidth() == engine.GetWidth() && image.GetHeight() == engine.GetHeight()) {
    return fill(image);
  }
  TTiled copy;
  if (!copy.Resize(engine.GetWidth(), engine.GetHeight())) return false;
  CopyAtOffset(image, ofsx, ofsy, copy);
  return fill(copy);
}

bool FillRasterRegion(CMangaEngine& engine, const CMangaLayer& layer, const CMangaControl& control,
                      CImageTile8& mask, int x, int y, const NRECT* limit, ProgressCallback progress) {
  // A setting of 0 is taken as 1, and 300 as 255.
  const int threshold = std::clamp(control.bucketThreshold, 1, kBucketThresholdMax);
  // Type 0 compares colours of the composite; any other type looks at the current layer's pixels
  // alone.
  if (control.bucketType == 0) {
    const bool ok = FloodFillComposite(engine, mask, x, y, 255, threshold, false, limit, progress);
    engine.ClearCompositeCache();
    return ok;
  }
  switch (layer.kind) {
    case kLayerKind32:
      return FillOnLayerImage(engine, layer, layer.pixels32, [&](const CImageTile32& ref) {
        return FloodFill32(ref, mask, x, y, 255, threshold, limit, progress);
      });
    case kLayerKind8:
      return FillOnLayerImage(engine, layer, layer.pixels8, [&](const CImageTile8& ref) {
        return FloodFill8(ref, mask, x, y, 255, threshold, limit, progress);
      });
    case kLayerKind1:
      return FillOnLayerImage(engine, layer, layer.pixels1, [&](const CImageTile1& ref) {
        return FloodFill1(ref, mask, x, y, 255, threshold, limit, progress);
      });
    default: return false;
  }
}

// True only when painting touched a non-empty area.
bool BucketRaster(const TEditTarget& target, const CMangaControl& control, int x, int y, std::uint32_t color,
                  int grow, const NRECT* limit, ProgressCallback progress) {
  CImageTile8 mask;
  if (!MakeShapeMask(*target.engine, mask)) return false;
  bool ok = FillRasterRegion(*target.engine, *target.layer, control, mask, x, y, limit, progress);
  // A failed or cancelled fill is not grown: growing would answer true and
  // apply what the fill left.
  if (ok && grow != 0) ok = GrowMask8(mask, std::clamp(grow, 0, kBucketExtendMax), progress);
  // Comes after the last step that takes the progress callback and before the layer is touched.
  LockProgressCancel();
  if (!ok || !mask.HasAnyTile()) return false;
  if (control.bucketAA) {
    NRECT area = mask.GetTileBounds();
    // Bounds counted in 128-pixel tiles can pass the mask's edge (300 wide, three tiles reach
    // 384), so the area is cut to the mask.
    area.Intersect(area, NRECT(0, 0, mask.GetWidth(), mask.GetHeight()));
    AntialiasMask8(mask, area);
  }
  return !ApplyShapeMask(target, mask, color, "Fill (Bucket)").IsEmpty();
}

// Takes neither threshold nor growth. The caller has already checked that event.control is not
// null.
bool BucketVector(CMangaEvent& event, const TEditTarget& target, int x, int y, std::uint32_t color,
                  const NRECT* limit, ProgressCallback progress) {
  CMangaEngine& engine = *target.engine;
  CImageTile1 mask;
  if (!mask.Resize(engine.GetWidth(), engine.GetHeight())) return false;
  const bool ok = FloodFillExactComposite1(engine, mask, x, y, true, limit, progress);
  LockProgressCancel();
  // Done before ok is looked at, so a failed flood drops the cache too.
  engine.ClearCompositeCache();
  if (!ok) return false;
  std::vector<CVector2<double>> points;
  if (!TraceRegionOutline(mask, x, y, points, true)) return false;
  ThinPolyline(points, 15.0);
  ThinPolyline(points, 5.0);
  // Fewer than three points enclose nothing: no invisible object, no undo step.
  if (points.size() < 3) return false;
  // The object is added only once a usable outline exists, so the returns above leave the layer as
  // it was.
  CMangaVectorBase* object = AddNamedObject(target, "Add (Bucket)", kStemBucket);
  if (object == nullptr) return false;
  TVectorShape shape;
  shape.kind = kVectorKindPolygon;
  shape.points = std::move(points);
  shape.round = false;
  shape.roundRate = 0.5;
  MakeVectorShape(*object, shape);
  // Read after the shape is made, so that only colour and antialiasing differ from what the object
  // then holds.
  TMangaVectorProp prop = object->GetProp();
  prop.color = color;
  prop.aa = event.control->fillAA;
  object->SetProp(prop);
  FinishLayerEdit(event, *target.layer, object);
  return true;
}

}  // namespace

bool BucketFill(CMangaEvent& event, int x, int y, std::uint32_t color, int grow, ProgressCallback progress) {
  if (event.control == nullptr) return false;
  const CMangaControl& control = *event.control;
  TEditTarget target;
  if (!TakeCurrentLayer(event, target)) return false;
  CMangaEngine& engine = *target.engine;
  // A press outside the document fills nothing; the composite is not asked for it.
  if (x < 0 || y < 0 || x >= engine.GetWidth() || y >= engine.GetHeight()) return false;
  // With protection on, a press on a black composite pixel is refused unless Control is held.
  if (control.bucketProtect && !IsKeyDown(platform::vk::kControl) &&
      IsColorBlack(engine.GetCompositePixel(x, y))) {
    return false;
  }
  // Messages run during a fill, so a second press can arrive before the first ends; it stops here.
  // The test has to precede the guard, which holds the flag until return.
  if (IsEngineBusy()) return false;
  const CEngineBusyGuard busy;
  // Forces full opacity: 0x00112233 becomes 0xFF112233.
  color |= 0xFF000000u;
  if (!IsLayerEditable(*target.layer)) return false;
  std::optional<NRECT> limit;
  if (const CMangaSelect* selection = engine.GetSelection();
      selection != nullptr && selection->mask.HasAnyTile()) {
    const CImageTile8& sel = selection->mask;
    // The press must lie on a selected pixel. The mask's own size is tested before reading it;
    // negative coordinates were refused earlier.
    if (x >= sel.GetWidth() || y >= sel.GetHeight() || sel.GetPixel(x, y) == 0) return false;
    // The rectangle around the selected pixels, which therefore contains the press.
    limit = sel.GetContentBounds();
  }
  const CProgressScope window(true);
  // Points into limit, which must outlive the calls below; null means no clipping.
  const NRECT* clip = limit ? &*limit : nullptr;
  if (target.layer->kind == kLayerKindVector) return BucketVector(event, target, x, y, color, clip, progress);
  if (!target.layer->IsRaster()) return false;
  return BucketRaster(target, control, x, y, color, grow, clip, progress);
}

}  // namespace tesk
