// Rectangle, ellipse, polygon and automatic selections.
#include "commands/ShapeSelection.h"

#include "brush/CMangaControl.h"
#include "commands/CommandSeams.h"
#include "commands/SelectionCommands.h"
#include "commands/SelectionSteps.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/EditSteps.h"
#include "engine/SelectionOutline.h"
#include "engine/TileHelpers.h"
#include "fill/ExactFill.h"
#include "fill/FloodFill.h"
#include "fill/MaskAntialias.h"
#include "fill/MaskMorphology.h"
#include "geometry/CBezierPath.h"
#include "geometry/TShapeFillInfo.h"
#include "geometry/TiledPolygonFill.h"
#include "image/Clipping.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

using namespace selection_steps;

// The selection tool options, at their initial values without a drawing state.
struct TSelectOptions {
  bool antialias = true;
  bool oddEven = false;
  bool round = false;
  double roundRate = 1.0;
  // 0 searches the canvas composite, any other value the current layer; see FindWandRegion.
  int wandType = 0;
  // Reaches the composite fill and the fill of 32-bit layers; the other layer kinds are searched
  // with the exact fills, which take no threshold.
  int wandThreshold = 16;
  bool wandRef = true;
  bool wandAA = false;
};

TSelectOptions OptionsOf(const CMangaEvent& event) {
  TSelectOptions o;
  if (const CMangaControl* c = event.control) {
    o.antialias = c->selectAA;
    o.oddEven = c->selectOddEven;
    o.round = c->selectRound;
    o.roundRate = c->selectRoundRate;
    o.wandType = c->wandType;
    o.wandThreshold = c->wandThreshold;
    o.wandRef = c->wandRef;
    o.wandAA = c->wandAA;
  }
  return o;
}

double ViewAngle(const CMangaEvent& event) { return event.view != nullptr ? event.view->GetInfo().angle : 0.0; }

// Infinities would be caught by the clamp in Trunc, but a NaN passes through std::clamp, and
// converting it to int is undefined behaviour.
bool Finite(const TDragRect& d) {
  return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.w) && std::isfinite(d.h) &&
         std::isfinite(d.sw) && std::isfinite(d.sh);
}

// Truncation toward zero of a drag coordinate held to what an int can take.
int Trunc(double v) { return static_cast<int>(std::clamp(v, -2.0e9, 2.0e9)); }

TShapeFillInfo FillInfo(const TSelectOptions& o) {
  TShapeFillInfo info;
  info.antialias = o.antialias;
  info.subScanlines = o.antialias;
  return info;
}

// Where the rectangle and ellipse drags part: which shape, and its kind in
// replace mode when drawn exactly.
enum class TBoxShape { kRect, kEllipse };

// Works on its own copy of the drag. The order is fixed: settle the rectangle and outline, record
// the undo step, change the mask and its kind, then rebuild the marching outline and refresh from
// the new mask.
void SelectBox(CMangaEvent& event, platform::TWindowHandle window, TDragRect d, int mode, TBoxShape shape) {
  TSelectionTarget t;
  if (!Finite(d) || !TakeSelection(event, t)) return;
  const TSelectOptions o = OptionsOf(event);
  const double angle = ViewAngle(event);
  if (d.w < 0.0) {
    d.x += d.w;
    d.w = -d.w;
  }
  if (d.h < 0.0) {
    d.y += d.h;
    d.h = -d.h;
  }
  const double cx = 0.5 * d.w + d.x;
  const double cy = 0.5 * d.h + d.y;
  // A square that holds the rectangle at any rotation.
  const double s = 2.0 * std::sqrt(2.0) * Hypot(0.5 * d.sw, 0.5 * d.sh) + 10.0;
  // An unturned, unrounded rectangle is written straight into whole pixels, so the anti-alias
  // option has no effect on it; other shapes go through the scan converter.
  const bool exact = shape == TBoxShape::kRect && angle == 0.0 && !o.round;
  bool left = true;
  // Writes the truncated and clipped values back into d: on a canvas 100 wide, x 90.6 with w 20.9
  // becomes x 90 with w 10. False means the rectangle lies outside.
  if (exact) left = ClipShapeRectToCanvas(t.engine->GetWidth(), t.engine->GetHeight(), d.x, d.y, d.w, d.h);
  // Both the canvas and the window extent must lack area, unless the clipped rectangle vanished.
  // This is settled before anything is recorded, and with an already empty mask nothing happens at
  // all.
  if ((d.w * d.h == 0.0 && d.sw * d.sh == 0.0) || !left) {
    if (t.selection->mask.HasAnyTile()) SelectClear(event, window);
    return;
  }
  CImageTile8& mask = t.selection->mask;
  // Read before the fill, because adding and subtracting also refresh the area the selection
  // covered until now.
  const NRECT oldBounds = TileSquares(mask);
  // On a turned view r is a square about the centre. Sides of 30 and 40 give s = 2 * 1.414 * 25 +
  // 10, about 80.7, well over the diagonal of 50.
  NRECT r = angle == 0.0 ? NRECT(Trunc(d.x), Trunc(d.y), Trunc(d.w), Trunc(d.h))
                         : NRECT(Trunc(cx - s / 2.0), Trunc(cy - s / 2.0), Trunc(s), Trunc(s));
  // Scan-converted outlines reach the pixels their fractional edges touch,
  // which r (truncated) can miss: the step records and refreshes them too.
  CShape outline;
  if (!exact) {
    if (shape == TBoxShape::kEllipse) {
      if (angle == 0.0) outline.MakeEllipse(cx, cy, d.w, d.h, 0.0);
      else outline.MakeEllipse(cx, cy, d.sw, d.sh, angle);
    } else if (o.round) {
      outline.MakeRoundRect(cx, cy, d.sw, d.sh, angle, o.roundRate);
    } else {
      outline.MakeRect(cx, cy, d.sw, d.sh, angle);
    }
    r.Union(GetShapeIntBounds(outline));
  }
  const char* name = shape == TBoxShape::kRect ? "Rect" : "Ellipse";
  // Must come before the mask or shapeState changes, since it records both as they are. Replacing
  // clears the mask everywhere and so records the whole canvas; the other modes write only inside
  // r.
  PushMask(t, mode == kCombineReplace ? WholeCanvas(*t.engine) : r, CombineLabel(name, mode));

  // Subtracting draws the same shape with 0 instead of 255, so one drawing path serves the three
  // modes.
  const std::uint8_t value = mode == kCombineSubtract ? 0 : 255;
  if (mode == kCombineReplace) {
    mask.Clear();
    // The rectangle kind is kept for a selection that is exactly one whole-pixel rectangle; once
    // shapes are combined, that can no longer be assumed.
    t.selection->shapeState = exact ? kSelectRect : kSelectShape;
  } else {
    t.selection->shapeState = kSelectShape;
  }
  if (exact) {
    mask.ApplyRowOp(TRowOp8{0, 255, value}, r.x, r.y, r.width, r.height);
  } else {
    TShapeFillInfo info = FillInfo(o);
    FillPolygonEvenOdd(&mask, outline, value, 255, &info);
  }
  // Only here is the selection known to be r itself, so its outline can be built from the numbers;
  // otherwise it has to be traced from the mask.
  if (exact && mode == kCombineReplace) {
    BuildRectOutline(t.selection->ants, mask, r.x, r.y, r.width, r.height);
  } else {
    BuildSelectionOutline(t.selection->ants, mask);
  }
  if (mode == kCombineReplace) {
    UpdateSelectionState(*t.engine, *t.selection, r.x, r.y, r.width, r.height);
  } else {
    // Widened after PushMask, so the undo step stays limited to r while the refresh also takes in
    // the old selection.
    r.Union(oldBounds);
    UpdateAfterSelectionEdit(*t.engine, *t.selection, r.x, r.y, r.width, r.height);
  }
}

// The region the wand finds at (x, y): false when nothing was found. ox, oy
// receive where the region's origin lies on the canvas.
bool FindWandRegion(CMangaEngine& engine, const TSelectOptions& o, int x, int y, CImageTile8& region, int& ox,
                    int& oy, ProgressCallback progress) {
  // The composite has the canvas origin, so zero stands for it; the layer searches below replace
  // it with the layer's offset.
  ox = oy = 0;
  if (o.wandType == 0) {
    // The composite fill is a replaceable function that may be unset; the wand then finds nothing.
    const auto& floodFillComposite = CommandSeams().floodFillComposite;
    if (!floodFillComposite || !region.Resize(engine.GetWidth(), engine.GetHeight())) return false;
    // Cached rows keep the selection tint they were made with.
    engine.ClearCompositeCache();
    // The result is held back so that the cache is cleared again after a failed or cancelled fill
    // too.
    const bool ok = floodFillComposite(engine, region, x, y, 255, o.wandThreshold, o.wandRef, progress);
    engine.ClearCompositeCache();
    return ok;
  }
  CMangaLayer* layer = engine.GetCurrentLayer();
  if (layer == nullptr) return false;
  ox = layer->prop.ofsx;
  oy = layer->prop.ofsy;
  // From canvas to layer pixels: with the layer 20 to the right, a press at x 50 searches from 30.
  // SelectAuto adds the offset again when it places the region.
  const int px = x - ox;
  const int py = y - oy;
  switch (layer->kind) {
    case kLayerKind32:
      if (!region.Resize(layer->pixels32.GetWidth(), layer->pixels32.GetHeight())) return false;
      return FloodFill32(layer->pixels32, region, px, py, 255, o.wandThreshold, nullptr, progress);
    case kLayerKind8:
      if (!region.Resize(layer->pixels8.GetWidth(), layer->pixels8.GetHeight())) return false;
      return FloodFillExact8(layer->pixels8, region, px, py, 255, nullptr, progress);
    case kLayerKind1:
      if (!region.Resize(layer->pixels1.GetWidth(), layer->pixels1.GetHeight())) return false;
      return FloodFillExact1(layer->pixels1, region, px, py, 255, nullptr, progress);
    case kLayerKindVector: {
      // A vector layer has no pixels to search, so it is drawn into a temporary image of canvas
      // size first.
      CImageTile32 image;
      if (!image.Resize(engine.GetWidth(), engine.GetHeight())) return false;
      if (!layer->RasterizeToImage32(image, progress)) return false;
      if (!region.Resize(engine.GetWidth(), engine.GetHeight())) return false;
      return FloodFillExact32(image, region, px, py, 255, nullptr, progress);
    }
    default: return false;
  }
}

}  // namespace

bool ClipShapeRectToCanvas(int canvasWidth, int canvasHeight, double& x, double& y, double& w, double& h) {
  if (w < 0.0) {
    x += w;
    w = -w;
  }
  if (h < 0.0) {
    y += h;
    h = -h;
  }
  int ix = Trunc(x);
  int iy = Trunc(y);
  int iw = Trunc(w);
  int ih = Trunc(h);
  // On false the caller's values have at most had their negative sides turned round; the truncated
  // ones are not written back.
  if (!ClipRectToBounds(TImageSize{canvasWidth, canvasHeight}, ix, iy, iw, ih)) return false;
  x = ix;
  y = iy;
  w = iw;
  h = ih;
  return true;
}

NRECT GetShapeIntBounds(const CShape& outline) {
  NRECT r;
  for (const CVector2<double>& p : outline.points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    // One pixel of size makes even a single point count in the union. Points (2.5, 3) and (7.9, 8)
    // give x 2 to 8 and y 3 to 9, which the inflation widens to 1 to 9 and 2 to 10.
    r.Union(NRECT(Trunc(p.x), Trunc(p.y), 1, 1));
  }
  r.Inflate(1, 1);
  return r;
}

void SelectRect(CMangaEvent& event, platform::TWindowHandle window, const TDragRect& drag, int mode) {
  SelectBox(event, window, drag, mode, TBoxShape::kRect);
}

void SelectEllipse(CMangaEvent& event, platform::TWindowHandle window, const TDragRect& drag, int mode) {
  SelectBox(event, window, drag, mode, TBoxShape::kEllipse);
}

void SelectPolygon(CMangaEvent& event, platform::TWindowHandle /*window*/, CShape& points, int mode) {
  TSelectionTarget t;
  // A refusal leaves the caller's points alone; past this line they are emptied at the end.
  if (!TakeSelection(event, t)) return;
  const TSelectOptions o = OptionsOf(event);
  CShape outline;
  if (o.round) {
    CBezierPath path;
    if (path.MakeSmoothClosed(points.points, o.roundRate)) path.Flatten(outline);
  } else {
    outline.points = points.points;
  }
  // The bounds of what is filled: a smoothed outline may bulge past the
  // clicked points, and an add or subtract step records only its bounds.
  NRECT pb = GetShapeIntBounds(points);
  pb.Union(GetShapeIntBounds(outline));
  CImageTile8& mask = t.selection->mask;
  const NRECT oldBounds = TileSquares(mask);
  // Recorded ahead of the clearing and the change of shapeState, so undo gets the old mask with
  // its old kind.
  PushMask(t, mode == kCombineReplace ? WholeCanvas(*t.engine) : pb, CombineLabel("Polygon", mode));
  const std::uint8_t value = mode == kCombineSubtract ? 0 : 255;
  if (mode == kCombineReplace) mask.Clear();
  t.selection->shapeState = kSelectShape;
  TShapeFillInfo info = FillInfo(o);
  if (o.oddEven) FillPolygonEvenOdd(&mask, outline, value, 255, &info);
  else FillPolygonNonZero(&mask, outline, value, 255, &info);
  NRECT refresh = pb;
  // Replacing also removes the old selection, which may lie far from the new polygon and has to be
  // refreshed as well.
  if (mode == kCombineReplace) refresh.Union(oldBounds);
  UpdateAfterSelectionEdit(*t.engine, *t.selection, refresh.x, refresh.y, refresh.width, refresh.height);
  BuildSelectionOutline(t.selection->ants, mask);
  // Emptied last, since the bounds and the outline were both taken from this list.
  points.points.clear();
  points.points.shrink_to_fit();
}

void SelectAuto(CMangaEvent& event, platform::TWindowHandle /*window*/, int x, int y, int mode, int growth,
                ProgressCallback progress) {
  TSelectionTarget t;
  if (!TakeSelection(event, t)) return;
  // Taken after TakeSelection, which refuses while the engine is busy and would otherwise turn
  // down this very command.
  CEngineBusyGuard busy;
  const CProgressScope progressWindow(true);
  const TSelectOptions o = OptionsOf(event);
  CImageTile8 region;
  int ox = 0;
  int oy = 0;
  bool ok = FindWandRegion(*t.engine, o, x, y, region, ox, oy, progress);
  // The search and growth work on a separate mask, so a failure or cancel up to here has changed
  // neither selection nor history.
  if (ok && growth != 0) ok = GrowMask8(region, growth, progress);
  if (!ok) return;
  LockProgressCancel();
  // Follows the growth, so GrowMask8 gets the region as the fill left it, without softened edges.
  if (o.wandAA) AntialiasMask8(region, TileSquares(region));
  CWaitCursor wait;
  const NRECT b = TileSquares(region);
  // b stays in region coordinates for reading and placed is the same area on the canvas: b.x 5
  // with ox 20 is written at 25.
  const NRECT placed = Moved(b, ox, oy);
  // Recorded with the kind the selection has before the step.
  PushMask(t, mode == kCombineReplace ? WholeCanvas(*t.engine) : placed, CombineLabel("Auto", mode));
  t.selection->shapeState = kSelectShape;
  CImageTile8& mask = t.selection->mask;
  if (mode == kCombineReplace) mask.Clear();
  TBltInfo info;
  // Replacing adds as well: on the mask just cleared, that leaves the region itself.
  info.op = mode == kCombineSubtract ? kBltOpSubtract : kBltOpAdd;
  if (!b.IsEmpty()) mask.Blt(info, placed.x, placed.y, region, b.x, b.y, b.width, b.height);
  if (mode == kCombineReplace) {
    UpdateSelectionState(*t.engine, *t.selection, placed.x, placed.y, placed.width, placed.height);
  } else {
    UpdateAfterSelectionEdit(*t.engine, *t.selection, placed.x, placed.y, placed.width, placed.height);
  }
  BuildSelectionOutline(t.selection->ants, mask);
}

}  // namespace tesk
