// The straight brush line and the brush-stroke object.
#include "commands/StraightLine.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "commands/EditCommandSteps.h"
#include "commands/VectorShape.h"
#include "core/MathUtil.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVectorBase.h"
#include "engine/CompositeBlends.h"
#include "engine/EditSteps.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tesk {
namespace {

constexpr std::uint8_t kStemStroke = 41;  // "ストローク"
// Added to the brush width to widen the restored area round the line.
constexpr double kRestoreMargin = 4.0;

// Puts back the stroke settings the straight line changes, on every way out,
// and leaves the stroke empty.
class CBorrowedStroke {
public:
  // Must be built before the first setting is changed, because it saves the values found at that
  // moment.
  explicit CBorrowedStroke(CBrushStroke& stroke)
      : stroke_(stroke), smoothWindow_(stroke.smoothWindow), curve_(stroke.curveInterpolation),
        keepDuplicates_(stroke.keepDuplicates) {}
  ~CBorrowedStroke() {
    // The stroke belongs to the drawing state and is used by others, so the two points of the line
    // must not stay in it.
    stroke_.Clear();
    stroke_.bounds.Clear();
    stroke_.smoothWindow = smoothWindow_;
    stroke_.curveInterpolation = curve_;
    stroke_.keepDuplicates = keepDuplicates_;
  }
  CBorrowedStroke(const CBorrowedStroke&) = delete;
  CBorrowedStroke& operator=(const CBorrowedStroke&) = delete;

private:
  CBrushStroke& stroke_;
  int smoothWindow_;
  std::uint8_t curve_;
  std::uint8_t keepDuplicates_;
};

template <class TTiles>
void CopyRect(TTiles& to, const TTiles& from, const NRECT& r) {
  // The rectangle has the same position in both images; an empty one copies nothing.
  if (r.width <= 0 || r.height <= 0) return;
  to.Blt(typename TTiles::BltInfo{}, r.x, r.y, from, r.x, r.y, r.width, r.height);
}

}  // namespace

void DrawBrushStraight(CMangaEvent& event, platform::TWindowHandle, double x0, double y0, double x1, double y1) {
  if (IsEngineBusy()) return;
  TEditTarget target;
  if (event.control == nullptr || !TakeCurrentLayer(event, target)) return;
  CMangaEngine& engine = *target.engine;
  CMangaLayer& layer = *target.layer;
  CMangaSelect* selection = engine.GetSelection();
  // A selection without tiles counts as none: the brush gets a null mask instead of an empty one.
  CImageTile8* mask = selection != nullptr && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
  CBrushStroke& stroke = event.control->stroke;
  const CBorrowedStroke borrowed(stroke);
  stroke.smoothWindow = 0;  // the two points are not averaged
  event.brush.SetCanvasInfo(engine.GetWidth(), engine.GetHeight(), engine.GetDpi(), event.view->GetInfo().angle);

  stroke.Clear();
  stroke.keepDuplicates = 1;  // equal ends still make a dab
  // The stroke is built in layer pixels: with the layer offset 20, canvas x 120 becomes 100.
  const double ofsx = layer.prop.ofsx, ofsy = layer.prop.ofsy;
  TStrokePoint first;
  first.x = x0 - ofsx;
  first.y = y0 - ofsy;
  first.pressure = 1.0;
  TStrokePoint last = first;
  last.x = x1 - ofsx;
  last.y = y1 - ofsy;
  // Copies go in, so first and last keep their values for the bounds and the brush choice below,
  // whatever the call does to its argument.
  TStrokePoint added = first;
  stroke.AddInputPoint(added, 1.0, true, false);
  added = last;
  stroke.AddInputPoint(added, 1.0, true, false);
  stroke.curveInterpolation = 0;
  const CBrushInfo* brushInfo = stroke.GetBrushInfo();
  if (brushInfo == nullptr) return;

  const int grow = TruncateToInt32(brushInfo->WidthAtPressure(1.0) + kRestoreMargin);
  const int left = TruncateToInt32(std::min(first.x, last.x)), top = TruncateToInt32(std::min(first.y, last.y));
  const int right = TruncateToInt32(std::max(first.x, last.x)), bottom = TruncateToInt32(std::max(first.y, last.y));
  // A level line has no height until inflated. From (10, 50) to (110, 50) with brush width 20,
  // grow is 24 and the area becomes x -14, y 26, width 148, height 48.
  NRECT restore(left, top, right - left, bottom - top);
  restore.Inflate(grow, grow);
  const TStrokeDrawInfo info = event.StrokeDrawInfo(false);
  const std::string label = "Brush (Straight)";
  // This return and the others after the stroke was borrowed rely on CBorrowedStroke to put the
  // settings back.
  if (!IsLayerEditable(layer) || !layer.IsRaster()) return;

  NRECT drawn;
  const auto draw = [&](auto& pixels, auto& shadow, auto push) {
    // The shadow is the engine's copy of the layer before this line; copying it back first makes
    // the brush start from those pixels.
    CopyRect(pixels, shadow, restore);
    if (!event.BindStrokeTarget(&layer, false, mask)) return;
    drawn = NRECT();
    if (event.SelectBrushKind(first)) event.brush.DrawStroke(&stroke, &drawn, &info, 0, 1);
    // Has to run before the next copy: the shadow still holds the old pixels that undo needs, and
    // afterwards it matches the layer again.
    push(shadow, drawn);
    CopyRect(shadow, pixels, drawn);
    FreeEmptyTilesInRect(pixels, drawn);
    FreeEmptyTilesInRect(shadow, drawn);
  };
  CMangaUndo& undo = *target.undo;
  const int index = target.layerIndex;
  switch (layer.kind) {
    case kLayerKind32:
      draw(layer.pixels32, engine.layerCopy32,
           [&](const CImageTile32& s, const NRECT& r) { undo.PushImage32(s, r, index, label); });
      break;
    case kLayerKind8:
      draw(layer.pixels8, engine.layerCopy8,
           [&](const CImageTile8& s, const NRECT& r) { undo.PushImage8(s, r, index, label); });
      break;
    default:
      // Vector layers were turned away by the IsRaster test, so what is left here draws on
      // pixels1.
      draw(layer.pixels1, engine.layerCopy1,
           [&](const CImageTile1& s, const NRECT& r) { undo.PushImage1(s, r, index, label); });
      break;
  }
  if (!drawn.IsEmpty()) {
    UpdateAfterLayerEdit(engine, layer, drawn.x, drawn.y, drawn.width, drawn.height);
    // drawn is in layer pixels, which suits the call above, but the canvas needs the layer's
    // offset added.
    engine.InvalidateRect(drawn.x + layer.prop.ofsx, drawn.y + layer.prop.ofsy, drawn.width, drawn.height);
  }
  engine.canvasMaskA.Clear();
  engine.canvasMaskB.Clear();
  engine.canvasWork.Clear();
  engine.SetModified();
}

void AddBrushObject(CMangaEvent& event, platform::TWindowHandle window, std::vector<CStrokePoint>& points,
                    std::uint32_t color, std::uint8_t opacity) {
  if (IsEngineBusy()) return;
  TVectorShape shape;
  shape.kind = kVectorKindBrushStroke;
  shape.strokePoints.swap(points);
  // The swap took the points over without copying them; this frees what the caller's list still
  // holds, whether or not an object follows.
  std::vector<CStrokePoint>().swap(points);

  TEditTarget target;
  const CBrushInfo* brushInfo = event.control != nullptr ? event.control->stroke.GetBrushInfo() : nullptr;
  // Tested from left to right: target.layer may be read only after TakeCurrentLayer has succeeded.
  if (!shape.strokePoints.empty() && brushInfo != nullptr && TakeCurrentLayer(event, target) &&
      IsLayerEditable(*target.layer) && target.layer->kind == kLayerKindVector) {
    if (CMangaVectorBase* object = AddNamedObject(target, "Add (Brush)", kStemStroke)) {
      // The brush's measures are copied into the shape, so they are fixed at the moment the object
      // is made.
      shape.lineWidth = brushInfo->WidthAtPressure(1.0);
      shape.minR = brushInfo->minR;
      shape.pressWidth = brushInfo->pressWidth;
      MakeVectorShape(*object, shape);
      TMangaVectorProp prop = object->GetProp();
      prop.color = color;
      prop.alpha = opacity;
      prop.aa = event.control->brushAA;
      object->SetProp(prop);
      FinishLayerEditKeepCache(event, *target.layer, object);
    }
  }
  // Reached even when no object was added, so the view is redrawn on all paths except the busy
  // one.
  if (event.view != nullptr) event.view->Draw(window, 1, 0, 0);
}

}  // namespace tesk
