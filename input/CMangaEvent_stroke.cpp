// The road of a free-hand stroke: its set-up (point filter, brush kind), the
// brush-snap projections, each point checked, snapped, filtered and drawn
// into the current layer (or the selection mask), the snap lock that draws
// the stroke again on its guide, and the stroke end that records one undo
// step from the engine's shadow copy.
#include "input/CMangaEvent.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "brush/CStrokeAnalyzer.h"
#include "brush/script/BrushScriptHost.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/CompositeBlends.h"
#include "engine/TMangaToolState.h"
#include "image/CDither.h"
#include "input/CInputSettingsBase.h"
#include "input/CTabletBase.h"
#include "platform/CUiServices.h"
#include "platform/Clock.h"
#include "platform/VirtualKeyNames.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

namespace vk = platform::vk;

constexpr double kLockDistance = 20.0;  // window pixels from the first point
// RestartSnappedStroke, AbortStroke and EndStroke grow the stroke bounds by this same margin, so
// the area given back from the shadow matches the area recorded for undo.
constexpr int kStrokeMargin = 8;
constexpr int kRedrawMargin = 64;
constexpr int kRedrawGrid = 128;
// A segment larger than this on either side sets wideSegment, which moves a script brush over to
// mouse points in UseMousePoints.
constexpr int kWideSegment = 255;
constexpr std::uint32_t kCurveSettle = 300;  // ms after the curve guide changed
constexpr std::uint8_t kHeldKeysMessage = 10;  // "キーが押されています"
constexpr std::uint32_t kRefreshRecorder = 0x2000;

// The keys that hold back stroke points, in the order their names are shown.
constexpr std::array<std::uint16_t, 5> kHeldKeys{vk::kSpace, vk::kMenu, vk::kShift, vk::kNonConvert, vk::kA};

bool KeyDownNow(std::uint16_t key) { return platform::UiServices().IsKeyDown(key); }

// A zero vector is returned as it is, which avoids a division by zero.
CVector2<double> Normalised(CVector2<double> v) {
  const double length = std::hypot(v.x, v.y);
  return length == 0.0 ? v : CVector2<double>{v.x / length, v.y / length};
}

// These snaps take their direction from the stroke itself, so their points stay unsnapped until
// the lock. The other snaps apply from the first point.
bool IsDirectionalSnap(std::uint8_t mode) {
  return mode == kBrushSnapParallel || mode == kBrushSnapVerticalHorizontal || mode == kBrushSnapPerspective;
}

// Grown by 64 and aligned outward to the 128-pixel tile grid.
void WidenForRedraw(NRECT& r) {
  // An empty rectangle must stay empty, as growing it would turn it into a real area. A span from
  // 100 to 110 grows to 36 to 174 and is aligned to 0 to 256.
  if (r.IsEmpty()) return;
  r.Inflate(kRedrawMargin, kRedrawMargin);
  r.AlignTo(kRedrawGrid);
}

// The rectangle of shadow copied back onto image (the live rendering undone).
template <class TTiles>
void RestoreFromShadow(TTiles& image, const TTiles& shadow, const NRECT& r) {
  // Also called with the arguments swapped, after a commit, to bring the shadow up to the new
  // pixels.
  if (r.width <= 0 || r.height <= 0) return;
  image.Blt(typename TTiles::BltInfo{}, r.x, r.y, shadow, r.x, r.y, r.width, r.height);
}

// fn(pixels, shadow) with a raster layer's tiles and the engine's shadow
// copy of their depth; nothing for a vector layer.
template <class TFn>
void WithLayerShadow(CMangaLayer& layer, CMangaEngine& engine, TFn&& fn) {
  // Pixels and shadow are handed over as a pair of equal depth. The callback is compiled for the
  // three tile types, so callers pass a lambda with auto parameters.
  switch (layer.kind) {
    case kLayerKind32: fn(layer.pixels32, engine.layerCopy32); break;
    case kLayerKind8: fn(layer.pixels8, engine.layerCopy8); break;
    case kLayerKind1: fn(layer.pixels1, engine.layerCopy1); break;
    default: break;
  }
}

// The undo record of a layer rectangle, by the depth of the tiles.
void PushLayerImage(CMangaUndo& undo, const CImageTile32& image, const NRECT& r, int index, const std::string& label) {
  // The overloads share one name so that the generic lambdas of the commit methods can call it;
  // the tile type selects the undo call.
  undo.PushImage32(image, r, index, label);
}
void PushLayerImage(CMangaUndo& undo, const CImageTile8& image, const NRECT& r, int index, const std::string& label) {
  undo.PushImage8(image, r, index, label);
}
void PushLayerImage(CMangaUndo& undo, const CImageTile1& image, const NRECT& r, int index, const std::string& label) {
  undo.PushImage1(image, r, index, label);
}

}  // namespace

// An angle and its opposite describe the same line, and this picks the one that points against
// (dx, dy). With (10, 0) and angle 0 the product is positive, so the angle becomes pi. The snaps
// pass press minus point, which turns the guide from the press towards the pointer. A zero or
// perpendicular vector leaves the angle alone.
void PointAngleAwayFrom(double dx, double dy, double& angle) {
  const double length = std::hypot(dx, dy);
  if (length != 0.0) {
    dx /= length;
    dy /= length;
  }
  if (std::cos(angle) * dx + std::sin(angle) * dy > 0.0) angle += kPi;
}

// --- Set-up ---

void CMangaEvent::ConfigureStroke(double, const CMangaLayer*) {
  if (control == nullptr) return;
  CBrushStroke& stroke = control->stroke;
  const CMangaEngine* engine = Engine();
  const bool snapping = engine && engine->GetSnap() && engine->GetSnap()->GetBrushSnap() != kBrushSnapOff;
  const bool dot = Tool().group == 0 && Tool().sub0 == 1;
  // With a snap the points reach the filter already projected, and averaging points on a curved
  // guide would pull them off it. Without one the setting is held to 0 to 20, so 35 becomes 20.
  stroke.smoothWindow = snapping ? 0 : std::clamp(control->brushBuffer, 0, 20);
  // The dot tool has no minimum interval and drops duplicates; the other tools wait 25 and keep
  // them.
  stroke.minInterval = dot ? 0 : 25;
  stroke.minSpacing = 1.0;
  stroke.keepDuplicates = dot ? 0 : 1;
  // Any other setting leaves the interpolation as it was. DrawMouseStrokeEnd reads this value
  // later to know how many segments are still held back.
  if (control->brushBezier == 0 || control->brushBezier == 1) {
    stroke.curveInterpolation = static_cast<std::uint8_t>(control->brushBezier);
  }
  stroke.smoothEmitted = snapping ? 0 : 1;
}

// Runs at the first point of a stroke, and later rules override earlier ones: eraser or tool, then
// the Z key, then the selection pen. The result tells whether the tool itself determined a kind.
bool CMangaEvent::SelectBrushKind(const TStrokePoint& first) {
  // Patterns bound by an earlier stamp stroke are dropped first, so they cannot carry over to a
  // stroke that supplies none.
  brush.SetStampPatterns(nullptr, nullptr, nullptr);
  const TMangaToolState& tool = Tool();
  const bool brushGroup = tool.group == 0;
  const bool dot = brushGroup && tool.sub0 == 1;
  const CBrushInfo* info = control ? control->stroke.GetBrushInfo() : nullptr;
  const std::uint8_t brushKindNow = info ? info->kind : kBrushNone;
  bool result = false;
  // A negative altitude means erasing. MakeStrokePoint sets -1 for button 1, so that button erases
  // whichever tool of the brush group is chosen, and with the dot tool it erases dots.
  if ((brushGroup && tool.sub0 == 3) || first.altitude < 0.0) {
    brush.SetKind(dot ? kBrushDotEraser : kBrushEraser);
    result = true;
  } else {
    if (brushGroup && tool.sub0 == 0) {
      brush.SetKind(brushKindNow);
      result = true;
    }
    if (brushGroup && tool.sub0 == 2 && control) {
      if (control->stampMode == 0) {
        brush.SetKind(kBrushCopyStamp);
      } else {
        // The stamp sources are tiled images of the layer; the pattern kind
        // reads plain images, which the pattern library supplies.
        brush.SetKind(kBrushPatternStamp);
        const CImage32* p32 = nullptr;
        const CImage8* p8 = nullptr;
        const CImage1* p1 = nullptr;
        // The images are bound only if the callback exists and reports success.
        if (control->stampPatterns && control->stampPatterns(p32, p8, p1)) brush.SetStampPatterns(p32, p8, p1);
      }
      result = true;
    }
    if (dot) {
      brush.SetKind(kBrushDot);
      // The dot size is copied into the bound brush info before anything of the stroke is drawn.
      if (control && control->stroke.GetBrushInfo()) control->stroke.GetBrushInfo()->dotSize = control->dotSize;
      result = true;
    }
    // Z held alone replaces the kind chosen by the tool.
    if (keyState->IsOnlyZDown()) brush.SetKind(dot ? kBrushDotEraser : kBrushEraser);
  }
  // The selection pen keeps the brush's own kind even when erasing, because StrokeDrawInfo
  // expresses erasing through the colour.
  if (IsSelectPenMode()) {
    brush.SetKind(brushKindNow);
    result = true;
  }
  brushKind = brush.GetKind();
  return result;
}

// --- Projections ---

void CMangaEvent::SnapToParallel(double x, double y, double* ox, double* oy) const {
  // Keeps the distance from the press and changes only the direction. With a guide angle of 0, a
  // point 30 right and 40 below the press lands 50 to its right. The inputs are copies, so
  // AddStrokePoint can pass the same variables for input and output.
  const CMangaEngine* engine = Engine();
  const CMangaAlign* snap = engine ? engine->GetSnap() : nullptr;
  double theta = snap ? snap->parallelAngle : 0.0;
  // Orientation 1 is the guide at a right angle to the set one. An angle of 0 becomes -pi/2 and is
  // wrapped to 3*pi/2.
  if (snap && snap->parallelOrientation == 1) {
    theta -= kPi / 2;
    if (theta < 0.0) theta += 2 * kPi;
  }
  const double dx = pressPos.x - x, dy = pressPos.y - y;
  const double r = std::hypot(dx, dy);
  PointAngleAwayFrom(dx, dy, theta);
  *ox = pressPos.x + r * std::cos(theta);
  *oy = pressPos.y + r * std::sin(theta);
}

// Holds one coordinate at the press: x for orientation 1, otherwise y. RestartSnappedStroke
// chooses the orientation from the stroke's direction, so it has to run before points are
// projected.
void CMangaEvent::SnapToAxis(double x, double y, double* ox, double* oy) const {
  const CMangaEngine* engine = Engine();
  const CMangaAlign* snap = engine ? engine->GetSnap() : nullptr;
  *ox = x;
  *oy = y;
  if (snap && snap->axisOrientation == 1) {
    *ox = pressPos.x;
  } else {
    *oy = pressPos.y;
  }
}

// The point is copied to the output first, so an early return leaves it unsnapped. The state holds
// indices rather than pointers, and the layer, object and scene are looked up again for each call.
void CMangaEvent::SnapToObjectGuide(double x, double y, double* ox, double* oy) const {
  *ox = x;
  *oy = y;
  CMangaEngine* engine = Engine();
  const CMangaAlign* snap = engine ? engine->GetSnap() : nullptr;
  if (snap == nullptr || snap->strokeSnapState[kSnap3DState] == -1) return;
  CMangaLayer* layer = engine->GetLayer(snap->strokeSnapState[kSnap3DLayer]);
  CMangaVectorBase* object = layer ? layer->GetObjectAt(snap->strokeSnapState[kSnap3DObject]) : nullptr;
  const TSceneProjection* scene = object ? object->GetSceneProjection() : nullptr;
  if (scene == nullptr) return;
  // A scene's guides: its vanishing points, and the directions of its edges
  // that stay parallel on screen.
  const int point = snap->strokeSnapState[kSnap3DPoint];
  if (point >= 0 && static_cast<std::size_t>(point) < scene->vertices.size()) {
    // The distance from the vanishing point is kept and the point is moved onto the ray from there
    // through the press. With the vanishing point at (0, 0) and the press at (100, 0), (60, 80)
    // has distance 100 and lands on (100, 0).
    const CVector2<double> p = scene->vertices[static_cast<std::size_t>(point)];
    const double r = std::hypot(p.x - x, p.y - y);
    const double dx = pressPos.x - p.x, dy = pressPos.y - p.y;
    const double phi = dx == 0.0 && dy == 0.0 ? 0.0 : std::atan2(dy, dx);
    *ox = p.x + r * std::cos(phi);
    *oy = p.y + r * std::sin(phi);
  }
  // RestartSnappedStroke leaves at most one of the point and direction indices set, so this step
  // does not replace a vanishing-point result.
  const int direction = snap->strokeSnapState[kSnap3DDirection];
  if (direction >= 0 && static_cast<std::size_t>(direction) < scene->directions.size()) {
    double phi = scene->directions[static_cast<std::size_t>(direction)];
    const double dx = pressPos.x - x, dy = pressPos.y - y;
    const double r = std::hypot(dx, dy);
    PointAngleAwayFrom(dx, dy, phi);
    *ox = pressPos.x + r * std::cos(phi);
    *oy = pressPos.y + r * std::sin(phi);
  }
}

// Rewrites the stored points in place on the guide. They are in layer coordinates while the snaps
// work on the canvas, so the offset is added before and taken off after. The selection pen has no
// offset, as its mask lies on the canvas.
void CMangaEvent::ReprojectStroke(CBrushStroke& stroke, TReprojection form) const {
  const CMangaLayer* layer = CurrentLayer();
  const bool selectPen = IsSelectPenMode();
  const double ofsx = !selectPen && layer ? layer->prop.ofsx : 0;
  const double ofsy = !selectPen && layer ? layer->prop.ofsy : 0;
  for (int i = 0; i < stroke.GetPointCount(); ++i) {
    TStrokePoint& p = stroke.PointRef(i);
    double x = 0.0, y = 0.0;
    switch (form) {
      case TReprojection::kObjectGuide: SnapToObjectGuide(p.x + ofsx, p.y + ofsy, &x, &y); break;
      case TReprojection::kAxis: SnapToAxis(p.x + ofsx, p.y + ofsy, &x, &y); break;
      case TReprojection::kParallel: SnapToParallel(p.x + ofsx, p.y + ofsy, &x, &y); break;
    }
    p.x = x - ofsx;
    p.y = y - ofsy;
  }
}

// --- Queries and helpers ---

bool CMangaEvent::IsPenActive() const { return tablet && tablet->IsContextOpen() && tablet->IsPenInProximity(); }

// Chooses the one source that feeds a stroke. While the pen is active, MakeStrokePoint drops mouse
// points when this is false, and AddTabletSample returns early when it is true, so the same
// movement is not added twice.
bool CMangaEvent::UseMousePoints() const {
  if (control == nullptr) return true;
  if (control->mouseCoordinates) return true;
  const CBrushInfo* info = control->stroke.GetBrushInfo();
  if (info == nullptr) return true;
  if (info->WidthAtPressure(1.0) > 100.0 || info->IsBlur()) return true;
  // wideSegment is set while drawing, so a script brush can change over to mouse points in the
  // middle of a stroke.
  return info->kind == kBrushScript && wideSegment != 0;
}

// Each key counts only when held alone; any other combination gives 0.
int CMangaEvent::GetSelectCombineMode() const {
  if (keyState->IsOnlyShiftDown()) return 1;
  if (keyState->IsOnlyCtrlDown()) return 2;
  return 0;
}

CMangaSelect* CMangaEvent::CurrentSelection() const {
  CMangaEngine* engine = Engine();
  return engine ? engine->GetSelection() : nullptr;
}

// A selection whose mask has no tile counts as no selection, and the brush is then given null as
// its mask.
CImageTile8* CMangaEvent::DrawingMask() const {
  CMangaSelect* selection = CurrentSelection();
  return selection && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
}

bool CMangaEvent::SelectPenErases() const {
  const CInputSettingsBase* settings = InputSettings();
  return (settings && settings->GetSelectPenMode() == 1) || keyState->IsOnlyZDown();
}

// The general brush settings are filled in first, then the selection pen, the eraser or the stamp
// replaces the values it has settings of its own for.
TStrokeDrawInfo CMangaEvent::StrokeDrawInfo(bool selectPen) const {
  TStrokeDrawInfo info;
  const CBrushInfo* brushInfo = control ? control->stroke.GetBrushInfo() : nullptr;
  if (brushInfo) info.width = brushInfo->WidthAtPressure(1.0);
  if (control) {
    info.foreColour = control->GetForeColor();
    info.backColour = control->GetBackColor();
    info.antialias = control->brushAA;
    info.noise = control->brushDither;
  }
  const CInputSettingsBase* settings = InputSettings();
  info.wideFirstRect = settings && settings->GetBrushSizeShow();
  if (selectPen) {
    // The selection mask is painted white to erase and black to add.
    info.foreColour = SelectPenErases() ? 0xFFFFFFFFu : 0xFF000000u;
    if (control) info.antialias = control->selectPenAA;
  } else if (control && Tool().group == 0 && Tool().sub0 == 3) {
    info.noise = control->eraseDither;
  } else if (control && Tool().group == 0 && Tool().sub0 == 2) {
    info.noise = control->stampType == 2;
  }
  return info;
}

// Points the shared brush at the tiles to draw into and at the shadow of the same depth. It must
// succeed before any drawing call, and it returns false for a layer that has no pixels.
bool CMangaEvent::BindStrokeTarget(CMangaLayer* layer, bool selectPen, CImageTile8* mask) {
  CMangaEngine* engine = Engine();
  if (engine == nullptr || control == nullptr) return false;
  CBrushStroke* stroke = &control->stroke;
  if (selectPen) {
    CMangaSelect* selection = CurrentSelection();
    if (selection == nullptr) return false;
    // The brush object keeps its settings between targets, so the offset and alpha protection of a
    // layer drawn earlier have to be reset. The mask argument is null, as the selection must not
    // limit its own drawing.
    brush.SetOffset(0, 0);
    brush.SetProtectAlpha(false);
    brush.SetTarget8(stroke, &selection->mask, &engine->selectionCopy, &engine->canvasMaskA, &engine->canvasMaskB,
                     nullptr, &engine->layerWork8);
    return true;
  }
  if (layer == nullptr) return false;
  brush.SetOffset(layer->prop.ofsx, layer->prop.ofsy);
  brush.SetProtectAlpha(layer->prop.protectAlpha);
  switch (layer->kind) {
    case kLayerKind32:
      brush.SetTarget32(stroke, &layer->pixels32, &engine->layerCopy32, &engine->canvasMaskA, &engine->canvasMaskB,
                        &engine->canvasWork, mask, &engine->layerWork32);
      return true;
    case kLayerKind8:
      brush.SetTarget8(stroke, &layer->pixels8, &engine->layerCopy8, &engine->canvasMaskA, &engine->canvasMaskB, mask,
                       &engine->layerWork8);
      return true;
    case kLayerKind1:
      brush.SetTarget1(stroke, &layer->pixels1, &engine->layerCopy1, &engine->canvasMaskA, &engine->canvasMaskB,
                       mask);
      return true;
    default: return false;
  }
}

// The rectangle arrives in the target's own coordinates and is a copy, so it can be widened here.
// The reduced and halftone images are updated first, because the draw at the end is meant to show
// them.
void CMangaEvent::ShowStrokeRect(platform::TWindowHandle window, NRECT r, CMangaLayer* layer, bool selectPen) {
  CMangaEngine* engine = Engine();
  if (engine == nullptr || r.IsEmpty()) return;
  const bool newView = ViewSettings().newView;
  const bool halftone = !selectPen && layer && layer->kind == kLayerKind8 && layer->prop.halftoneType != 0;
  if (view->GetInfo().zoom < 1.0) {
    if (selectPen) {
      if (CMangaSelect* selection = CurrentSelection()) selection->RefreshRect(r.x, r.y, r.width, r.height);
    } else if (layer) {
      layer->UpdateMipmapRect(r.x, r.y, r.width, r.height);
    }
    if (!newView) WidenForRedraw(r);
  }
  if (halftone) {
    // The halftone is rebuilt on the 128-pixel grid, so the area to redraw grows with it.
    r.AlignTo(kRedrawGrid);
    layer->UpdateHalftoneRect(r.x, r.y, r.width, r.height);
  }
  const int ofsx = !selectPen && layer ? layer->prop.ofsx : 0;
  const int ofsy = !selectPen && layer ? layer->prop.ofsy : 0;
  // The layer offset is added only now, since the updates above work in layer coordinates while
  // the engine and the view expect canvas ones.
  engine->InvalidateRect(r.x + ofsx, r.y + ofsy, r.width, r.height);
  view->DrawRect(window, r.x + ofsx, r.y + ofsy, r.width, r.height);
}

// The bounds are emptied together with the points, because AbortStroke and EndStroke take the area
// to restore from them.
void CMangaEvent::ClearStroke() {
  if (control) {
    control->stroke.Clear();
    control->stroke.bounds.Clear();
  }
  strokeStarted = 0;
}

// --- Points ---

void CMangaEvent::MakeStrokePoint(platform::TWindowHandle window, std::uint8_t pressButton, double x, double y,
                                  bool fromTablet) {
  // Button 2 adds no points; AddStrokePoint tests the tracked button for the same value.
  if (pressButton == 2 || view == nullptr) return;
  if (!UseMousePoints() && IsPenActive() && !fromTablet) return;
  TStrokePoint point;
  point.pressure = 1.0;
  point.altitude = 0.0;
  // Without an active pen the point keeps full pressure and altitude 0. With one, the pressure is
  // held to 0 to 1, and a negative altitude selects the eraser at the first point.
  if (IsPenActive()) {
    point.pressure = std::clamp(tablet->GetPressure(), 0.0, 1.0);
    point.altitude = tablet->GetAltitude();
    if (control && !control->brushPress) point.pressure = 1.0;
  }
  // Set after the pen's altitude, so button 1 erases whatever the pen reports.
  if (pressButton == 1) point.altitude = -1.0;
  view->WindowToCanvas(x, y, &point.x, &point.y);
  if (tablet) {
    point.azimuth = tablet->GetAzimuth();
    point.twist = tablet->GetTwist();
  }
  point.time = platform::TickMs();
  AddStrokePoint(window, point, false);
}

// Takes a pen sample in window coordinates and either adds a point or ends the stroke. It returns
// refresh flags only when the stroke ends here, otherwise 0.
std::uint32_t CMangaEvent::AddTabletSample(platform::TWindowHandle window, double x, double y) {
  if (tablet == nullptr || view == nullptr || control == nullptr) return 0;
  // Heavy brushes and the transform take the mouse positions instead.
  if (UseMousePoints() || IsTransformMode()) return 0;
  // A device may report past its maximum: the pressure is held to 0 .. 1.
  const double raw = std::clamp(tablet->GetPressure(), 0.0, 1.0);
  const int drawn = control->stroke.GetPointCount();
  TStrokePoint point;
  // With pressure on, the first point is drawn at 0, so the stroke starts thin. Without it each
  // point has full pressure.
  point.pressure = control->brushPress ? (drawn == 0 ? 0.0 : raw) : 1.0;
  // Small moves at low zoom are averaged with the two smoothed positions
  // before them; the history keeps the smoothed positions.
  if (drawn > 1 && std::hypot(x - tabletHistory[0], y - tabletHistory[1]) <= 3.0 && view->GetInfo().zoom < 2.0) {
    x = (x + tabletHistory[0] + tabletHistory[2]) / 3.0;
    y = (y + tabletHistory[1] + tabletHistory[3]) / 3.0;
  }
  // The older pair must be filled before the newer one is overwritten, otherwise both would hold
  // the new position.
  tabletHistory[2] = tabletHistory[0];
  tabletHistory[3] = tabletHistory[1];
  tabletHistory[0] = x;
  tabletHistory[1] = y;
  view->WindowToCanvas(x, y, &point.x, &point.y);
  point.altitude = tablet->GetAltitude();
  point.azimuth = tablet->GetAzimuth();
  point.twist = tablet->GetTwist();
  point.time = platform::TickMs();
  // A pen that left the tablet's range ends its stroke even when its last
  // packet still pressed: otherwise the next touch would continue it with
  // a long straight segment.
  const bool away = !tablet->IsPenInProximity();
  // Contact is judged by the raw pressure. The point's own value may be 0 for the first sample, or
  // 1 when pressure is switched off.
  if (raw > 0.0 && !away) {
    AddStrokePoint(window, point, false);
    return 0;
  }
  // A hovering pen with no running stroke has nothing to end.
  if (!strokeStarted || drawn == 0) return 0;
  point.pressure = 0.0;
  return EndStroke(window, point);
}

// Takes a point in canvas coordinates and carries it through checks, snap and filter to the brush.
// force skips the test for a tracked press and is passed on to the filter; the stroke tail needs
// this because it adds points at the end. The remaining checks still apply to forced points.
void CMangaEvent::AddStrokePoint(platform::TWindowHandle window, TStrokePoint point, bool force) {
  CMangaEngine* engine = Engine();
  if (engine == nullptr || control == nullptr) return;
  const bool selectPen = IsSelectPenMode();
  // 1. A tracked press of a brush tool, no transform pending.
  if (!force && stroking == 0) return;
  if (button == 2) return;
  if (!selectPen && Tool().group != 0) return;
  if (view->transformActive) return;

  CMangaAlign* snap = engine->GetSnap();
  const std::uint8_t snapMode = snap ? snap->GetBrushSnap() : kBrushSnapOff;
  // 2. The curve snap waits for the guide to settle and needs a press near it.
  if (snapMode == kBrushSnapCurve) {
    if (KeyDownNow(vk::kControl)) return;
    if (platform::TickMs() - snap->curveTime < kCurveSettle) return;
    if (snap->curvePressed == 0) return;
  }

  // 3. Held keys stop the point and are named in the status line.
  std::string held;
  // Every held key is collected before returning, so the warning names them together. Only this
  // point is dropped; the stroke itself goes on.
  for (const std::uint16_t key : kHeldKeys) {
    if (KeyDownNow(key)) held += "[" + platform::VirtualKeyName(key) + "]";
  }
  if (!held.empty()) {
    keyWarnText = held + " " + GetUiMessage(kHeldKeysMessage);
    return;
  }

  // 4. Something to draw on, with a brush that can.
  CMangaLayer* layer = CurrentLayer();
  // The selection pen needs only a selection, so a hidden or locked layer does not stop it.
  if (selectPen) {
    if (CurrentSelection() == nullptr) return;
  } else if (layer == nullptr || !layer->prop.visible || layer->prop.locked) {
    return;
  }
  CBrushStroke& stroke = control->stroke;
  CBrushInfo* brushInfo = stroke.GetBrushInfo();
  if (brushInfo == nullptr || !CanBrushDrawOnLayer()) return;
  // Ctrl is held back here for script brushes that use a base point, so that moving with it draws
  // nothing.
  if (brushInfo->kind == kBrushScript && brushInfo->useBase && KeyDownNow(vk::kControl)) return;

  // 5. The first point starts the stroke.
  const bool firstPoint = stroke.GetPointCount() == 0;
  if (firstPoint) {
    // From here UpdateGuideText leaves the texts alone, and EndStroke and AbortStroke have
    // something to finish.
    strokeStarted = 1;
    snapLocked = 0;
    // After an edge-pen stroke that was to be continued, the canvas masks were kept. If Ctrl is no
    // longer held they are cleared, so this stroke does not join the previous one. The flag is
    // then decided afresh for this stroke.
    if (edgeContinue && !KeyDownNow(vk::kControl)) {
      engine->canvasMaskA.Clear();
      engine->canvasMaskB.Clear();
    }
    edgeContinue = 0;
    if (brushInfo->kind == kBrushEdgePen && brushInfo->IsFullyOpaque() && KeyDownNow(vk::kControl)) edgeContinue = 1;
    brush.SetStartTime();
  }

  // 6. Layer coordinates from here on.
  lastPointPos = point.Position();
  lastPointSet = 1;
  // The offset is 0 for the selection pen, whose mask shares the canvas coordinates.
  const double ofsx = !selectPen && layer ? layer->prop.ofsx : 0;
  const double ofsy = !selectPen && layer ? layer->prop.ofsy : 0;
  point.x -= ofsx;
  point.y -= ofsy;

  // 7. The direction-dependent snaps lock once the pointer is far enough out.
  if (IsDirectionalSnap(snapMode) && snapLocked == 0 && stroke.GetPointCount() > 2) {
    const TStrokePoint first = stroke.GetPoint(0);
    double fx = 0.0, fy = 0.0, px = 0.0, py = 0.0;
    // The distance is measured in the window, so the lock takes the same movement of the hand at
    // any zoom. At zoom 2, 10 canvas pixels are enough.
    view->CanvasToWindow(first.x + ofsx, first.y + ofsy, &fx, &fy);
    view->CanvasToWindow(point.x + ofsx, point.y + ofsy, &px, &py);
    if (std::hypot(px - fx, py - fy) >= kLockDistance) {
      // This must run before the current point is projected, since it chooses the guide and moves
      // the points already stored onto it.
      RestartSnappedStroke(window);
      snapLocked = 1;
    }
  }

  // 8, 9.
  CImageTile8* mask = DrawingMask();
  // Applied for each point, ahead of the filter call that uses these settings.
  ConfigureStroke(view->GetInfo().zoom, layer);

  // 10. The brush snap, in canvas coordinates.
  if (snapMode != kBrushSnapOff && snap) {
    double x = point.x + ofsx, y = point.y + ofsy;
    switch (snapMode) {
      case kBrushSnapParallel:
        // Before the lock the point is stored where it was drawn, and RestartSnappedStroke
        // projects it later. The same holds for the next two cases.
        if (snapLocked) SnapToParallel(x, y, &x, &y);
        break;
      case kBrushSnapVerticalHorizontal:
        if (snapLocked) SnapToAxis(x, y, &x, &y);
        break;
      case kBrushSnapPerspective:
        if (snapLocked) SnapToObjectGuide(x, y, &x, &y);
        break;
      case kBrushSnapRadial: {
        // Keeps the distance from the centre and moves the point onto the ray through the press.
        // With the centre at (0, 0) and the press at (0, 50), the point (30, 40) lands on (0, 50).
        const double cx = snap->centerX, cy = snap->centerY;
        const double r = std::hypot(cx - x, cy - y);
        const double phi = std::atan2(pressPos.y - cy, pressPos.x - cx);
        x = cx + r * std::cos(phi);
        y = cy + r * std::sin(phi);
        break;
      }
      case kBrushSnapConcentric: {
        // Keeps the angle and fixes the distance to the circle's radius. With the centre at (0, 0)
        // and radius 10, the point (30, 40) lands on (6, 8).
        const double cx = snap->centerX, cy = snap->centerY;
        const double theta = std::atan2(y - cy, x - cx);
        x = cx + snap->circleRadius * std::cos(theta);
        y = cy + snap->circleRadius * std::sin(theta);
        break;
      }
      case kBrushSnapCurve: {
        const bool newView = ViewSettings().newView;
        // Takes the nearest stored point of the path, not a place between two of them. The path is
        // in window coordinates and is converted for each comparison with the conversion of the
        // view in use.
        double best = 99999.0;
        for (const CVector2<double>& w : snap->curvePath) {
          double cx = 0.0, cy = 0.0;
          if (!newView) {
            view->GetInfo().WindowToCanvas(w.x, w.y, &cx, &cy);
          } else {
            view->WindowToCanvas(w.x, w.y, &cx, &cy);
          }
          const double d = std::hypot(cx - x, cy - y);
          if (d < best) {
            best = d;
            point.x = cx - ofsx;
            point.y = cy - ofsy;
          }
        }
        // The shared lines after the switch write x and y back to the point, so they are loaded
        // from the match here; otherwise the snap would be undone. With an empty path the point
        // keeps its position.
        x = point.x + ofsx;
        y = point.y + ofsy;
        break;
      }
      default: break;
    }
    point.x = x - ofsx;
    point.y = y - ofsy;
  }

  // 11, 12. Drawing parameters; the brush kind at the first point.
  const TStrokeDrawInfo info = StrokeDrawInfo(selectPen);
  // The kind is chosen once, from the first point's altitude and the keys held at that moment, and
  // then stays for the stroke.
  if (firstPoint) SelectBrushKind(point);
  const bool dot = Tool().group == 0 && Tool().sub0 == 1;
  // Dots go to the filter as forced points.
  if (dot) force = true;

  // 13.
  if (snap) {
    brush.baseX = snap->basePoint.x;
    brush.baseY = snap->basePoint.y;
  }
  brush.SetCanvasInfo(engine->GetWidth(), engine->GetHeight(), engine->GetDpi(), view->GetInfo().angle);

  // 14. The filter decides whether the point is drawn.
  if (!stroke.AddInputPoint(point, view->GetInfo().zoom, force, dot)) return;

  // 15. The newest finished segment into the target, then onto the window.
  if (!BindStrokeTarget(layer, selectPen, selectPen ? nullptr : mask)) return;
  // A point that the filter accepts does not have to draw something yet, as the newest segments
  // wait for later points. The window is updated only if the brush reports a drawn rectangle.
  NRECT r;
  if (brush.DrawNewSegment(&stroke, &r, &info, true)) {
    if (r.width > kWideSegment || r.height > kWideSegment) wideSegment = 1;
    ShowStrokeRect(window, r, layer, selectPen);
  }
}

// --- Snap lock ---

void CMangaEvent::RestartSnappedStroke(platform::TWindowHandle window) {
  // Fixes the guide from the direction drawn so far, moves the stored points onto it, puts back
  // the pixels from before the stroke and draws the stroke again. It runs from AddStrokePoint at
  // the lock distance, or from EndStroke if the stroke stayed shorter.
  CMangaEngine* engine = Engine();
  if (engine == nullptr || control == nullptr) return;
  CBrushStroke& stroke = control->stroke;
  const int count = stroke.GetPointCount();
  if (count == 0) return;
  CMangaAlign* snap = engine->GetSnap();
  if (snap == nullptr) return;
  const bool selectPen = IsSelectPenMode();
  CMangaLayer* layer = CurrentLayer();

  // 1. What was drawn so far.
  NRECT r0 = stroke.bounds;
  r0.Inflate(kStrokeMargin, kStrokeMargin);

  // 2. The direction from the points.
  const TStrokePoint first = stroke.GetPoint(0);
  const TStrokePoint last = stroke.GetPoint(count - 1);
  const CVector2<double> delta{last.x - first.x, last.y - first.y};
  // If the first and last points coincide there is no direction, and the previous strokeDir is
  // kept.
  if (std::hypot(delta.x, delta.y) != 0.0) strokeDir = Normalised(delta);
  switch (snap->GetBrushSnap()) {
    case kBrushSnapPerspective: {
      // With the state at -1 SnapToObjectGuide returns points unchanged, which is the outcome when
      // no scene or guide is found.
      snap->strokeSnapState.fill(-1);
      const double ofsx = !selectPen && layer ? layer->prop.ofsx : 0;
      const double ofsy = !selectPen && layer ? layer->prop.ofsy : 0;
      const CVector2<double> lastCanvas{last.x + ofsx, last.y + ofsy};
      double cx = 0.0, cy = 0.0;
      view->WindowCenterToCanvas(&cx, &cy);
      const int ix = TruncateToInt32(cx), iy = TruncateToInt32(cy);
      int foundLayer = -1, foundObject = -1;
      // Looks for the scene nearest to the middle of the view. A frame that contains the middle
      // counts as distance 0 and is accepted without comparison, so among several such scenes the
      // last one visited is used.
      double nearest = 999999.99;
      for (int li = 0; li < engine->GetLayerCount(); ++li) {
        const CMangaLayer* l = engine->GetLayer(li);
        if (l == nullptr || l->kind != kLayerKindVector) continue;
        for (int oi = 0; oi < l->GetObjectCount(); ++oi) {
          const CMangaVectorBase* o = l->GetObjectAt(oi);
          if (o == nullptr || o->GetKind() != kVectorKindScene3D) continue;
          const NRECT b = o->GetBoundingFrame();
          double d = 0.0;
          if (!b.Contains(ix, iy)) {
            d = std::hypot(b.x + b.width / 2 - cx, b.y + b.height / 2 - cy);
            if (d >= nearest) continue;
          }
          nearest = d;
          foundLayer = li;
          foundObject = oi;
        }
      }
      CMangaLayer* guideLayer = foundLayer >= 0 ? engine->GetLayer(foundLayer) : nullptr;
      CMangaVectorBase* object = guideLayer ? guideLayer->GetObjectAt(foundObject) : nullptr;
      const TSceneProjection* scene = object ? object->GetSceneProjection() : nullptr;
      if (scene) {
        // The score is the absolute cosine between the stroke and the guide: a guide 10 degrees
        // off scores about 0.98, one 60 degrees off 0.5. Only a strictly better score replaces the
        // choice, so a tie stays with the earlier guide, and vanishing points come before
        // directions.
        double best = 0.0;
        for (std::size_t i = 0; i < scene->vertices.size(); ++i) {
          const CVector2<double>& p = scene->vertices[i];
          // The guide belonging to a vanishing point is the line from it to the last point drawn.
          const CVector2<double> u = Normalised({lastCanvas.x - p.x, lastCanvas.y - p.y});
          const double s = std::fabs(u.x * strokeDir.x + u.y * strokeDir.y);
          if (s > best) {
            best = s;
            snap->strokeSnapState[kSnap3DState] = 0;
            snap->strokeSnapState[kSnap3DLayer] = foundLayer;
            snap->strokeSnapState[kSnap3DObject] = foundObject;
            snap->strokeSnapState[kSnap3DPoint] = static_cast<std::int32_t>(i);
          }
        }
        for (std::size_t i = 0; i < scene->directions.size(); ++i) {
          const double a = scene->directions[i];
          const double s = std::fabs(std::cos(a) * strokeDir.x + std::sin(a) * strokeDir.y);
          if (s > best) {
            best = s;
            snap->strokeSnapState[kSnap3DState] = 0;
            snap->strokeSnapState[kSnap3DLayer] = foundLayer;
            snap->strokeSnapState[kSnap3DObject] = foundObject;
            snap->strokeSnapState[kSnap3DDirection] = static_cast<std::int32_t>(i);
            // A vanishing point chosen in the loop above is cleared, so that only the direction is
            // used for the projection.
            snap->strokeSnapState[kSnap3DPoint] = -1;
          }
        }
      }
      ReprojectStroke(stroke, TReprojection::kObjectGuide);
      break;
    }
    case kBrushSnapVerticalHorizontal:
      // The larger component decides. At exactly 45 degrees the two are equal and the vertical
      // axis is taken.
      snap->axisOrientation = std::fabs(strokeDir.x) <= std::fabs(strokeDir.y) ? 1 : 0;
      ReprojectStroke(stroke, TReprojection::kAxis);
      break;
    case kBrushSnapParallel: {
      // g is the cosine between the stroke and the set angle, and below 0.5 the stroke is more
      // than 60 degrees off. At 45 degrees (0.71) it follows the guide, at 70 degrees (0.34) the
      // one at a right angle to it.
      const double g = strokeDir.x * std::cos(snap->parallelAngle) + strokeDir.y * std::sin(snap->parallelAngle);
      snap->parallelOrientation = std::fabs(g) < 0.5 ? 1 : 0;
      ReprojectStroke(stroke, TReprojection::kParallel);
      break;
    }
    default: break;
  }

  // 3 - 5. The layer as it was before the stroke, then the whole stroke on the guide.
  if (stroke.GetBrushInfo() == nullptr) return;
  const TStrokeDrawInfo info = StrokeDrawInfo(selectPen);
  // The work images still hold the coverage of the unsnapped stroke and must be emptied, or it
  // would mix with the stroke drawn again.
  engine->canvasMaskA.Clear();
  engine->canvasMaskB.Clear();
  engine->canvasWork.Clear();
  engine->layerWork32.Clear();
  engine->layerWork8.Clear();
  if (selectPen) {
    CMangaSelect* selection = CurrentSelection();
    if (selection == nullptr) return;
    // The shadow still has the state before the stroke, because it is brought up to date only at
    // the commit.
    RestoreFromShadow(selection->mask, engine->selectionCopy, r0);
  } else {
    if (layer == nullptr) return;
    switch (layer->kind) {
      case kLayerKind32: RestoreFromShadow(layer->pixels32, engine->layerCopy32, r0); break;
      case kLayerKind8: RestoreFromShadow(layer->pixels8, engine->layerCopy8, r0); break;
      case kLayerKind1: RestoreFromShadow(layer->pixels1, engine->layerCopy1, r0); break;
      default: return;
    }
  }
  if (!BindStrokeTarget(layer, selectPen, selectPen ? nullptr : DrawingMask())) return;
  NRECT r;
  // Covers the stored points from the first on, now in their projected places.
  brush.DrawStroke(&stroke, &r, &info, 0, stroke.GetPointCount());
  // The rectangle restored is shown even when the guide stroke drew nothing.
  r.Union(r0);
  if (selectPen) {
    if (CMangaSelect* selection = CurrentSelection()) selection->RefreshRect(r.x, r.y, r.width, r.height);
  } else {
    // The layer cannot be null here, as the restore step above has already returned in that case.
    layer->UpdateRect(r.x, r.y, r.width, r.height);
  }
  if (!ViewSettings().newView) WidenForRedraw(r);
  const int ofsx = !selectPen ? layer->prop.ofsx : 0;
  const int ofsy = !selectPen ? layer->prop.ofsy : 0;
  engine->InvalidateRect(r.x + ofsx, r.y + ofsy, r.width, r.height);
  view->DrawRect(window, r.x + ofsx, r.y + ofsy, r.width, r.height);
}

// --- Stroke end ---

void CMangaEvent::DrawMouseStrokeEnd(platform::TWindowHandle window, const TStrokePoint& end) {
  // The release point joins the stroke, as often as the latency average
  // needs to settle on it; a pen stroke gets its tail from the trailing
  // points. A release on the last point adds no copy of it: a curve piece
  // between two equal points loops out past the end.
  CBrushStroke& stroke = control->stroke;
  const bool selectPen = IsSelectPenMode();
  CMangaLayer* layer = CurrentLayer();
  const double ofsx = !selectPen && layer ? layer->prop.ofsx : 0;
  const double ofsy = !selectPen && layer ? layer->prop.ofsy : 0;
  // The stored points are in layer coordinates and the release point is on the canvas, so the
  // offset is taken off before the two are compared.
  const TStrokePoint last = stroke.GetPoint(stroke.GetPointCount() - 1);
  const bool onLast = end.x - ofsx == last.x && end.y - ofsy == last.y;
  if (!onLast || stroke.smoothWindow > 0) {
    // A smoothing window of 4 adds the release point five times and a window of 0 adds it once.
    // The points are forced because the press may no longer be tracked.
    const int settle = std::max(stroke.smoothWindow, 0) + 1;
    for (int i = 0; i < settle; ++i) AddStrokePoint(window, end, true);
  }

  // DrawNewSegment holds the newest segments back until later points fix the
  // curve through them; no later point comes, so they are drawn now. A snap
  // may still have put the release on the last point.
  const int count = stroke.GetPointCount();
  // Of 10 points, curve interpolation leaves 7 to 9 to be drawn and straight segments 8 to 9. The
  // lower limit of 0 serves very short strokes.
  const int from = std::max(count - (stroke.curveInterpolation ? 3 : 2), 0);
  int to = count - 1;
  while (to > from && stroke.GetPoint(to).Position() == stroke.GetPoint(to - 1).Position()) --to;
  // Nothing is left when the remaining points coincide or the stroke has a single point.
  if (from >= to) return;
  if (!BindStrokeTarget(layer, selectPen, selectPen ? nullptr : DrawingMask())) return;
  const TStrokeDrawInfo info = StrokeDrawInfo(selectPen);
  NRECT r;
  if (brush.DrawStroke(&stroke, &r, &info, from, to)) ShowStrokeRect(window, r, layer, selectPen);
}

// Gives the pixels of a running stroke back from the shadow without recording an undo step, then
// empties the stroke. The shadow must therefore still hold the state before the stroke when this
// is called.
void CMangaEvent::AbortStroke(platform::TWindowHandle window) {
  CMangaEngine* engine = Engine();
  if (engine && control && strokeStarted) {
    NRECT r = control->stroke.bounds;
    r.Inflate(kStrokeMargin, kStrokeMargin);
    const bool selectPen = IsSelectPenMode();
    CMangaLayer* layer = CurrentLayer();
    if (selectPen) {
      if (CMangaSelect* selection = CurrentSelection()) {
        RestoreFromShadow(selection->mask, engine->selectionCopy, r);
        // Drawing may have created tiles that are empty again after the restore, so they are
        // released.
        FreeEmptyTilesInRect(selection->mask, r);
        selection->RefreshRect(r.x, r.y, r.width, r.height);
      }
    } else if (layer) {
      WithLayerShadow(*layer, *engine, [&](auto& pixels, auto& shadow) {
        RestoreFromShadow(pixels, shadow, r);
        FreeEmptyTilesInRect(pixels, r);
      });
      if (!r.IsEmpty() && layer->IsRaster()) layer->UpdateRect(r.x, r.y, r.width, r.height);
    }
    if (!r.IsEmpty()) {
      const int ofsx = !selectPen && layer ? layer->prop.ofsx : 0;
      const int ofsy = !selectPen && layer ? layer->prop.ofsy : 0;
      engine->InvalidateRect(r.x + ofsx, r.y + ofsy, r.width, r.height);
      if (window && view) view->DrawRect(window, r.x + ofsx, r.y + ofsy, r.width, r.height);
    }
    engine->canvasWork.Clear();
  }
  // Runs even when nothing had to be restored, so that left-over points cannot join the next
  // stroke.
  ClearStroke();
}

// A pen stroke of more than four points is carried on by extrapolated points at zero pressure,
// while a mouse stroke ends on the release point. A short pen stroke, or one that ends on its
// first point, gets neither.
void CMangaEvent::DrawStrokeTail(platform::TWindowHandle window, const TStrokePoint& end, bool selectPen,
                                 const CMangaLayer* layer) {
  CBrushStroke& stroke = control->stroke;
  const double ofsx = !selectPen ? layer->prop.ofsx : 0;
  const double ofsy = !selectPen ? layer->prop.ofsy : 0;
  const TStrokePoint first = stroke.GetPoint(0);
  const bool endOnFirst = end.x - ofsx == first.x && end.y - ofsy == first.y;
  if (IsPenActive() && !endOnFirst && stroke.GetPointCount() > 4) {
    // The count includes the smoothing window, because the average needs that many more points to
    // catch up. A window of 4 gives 7 points.
    const int trailing = std::max(stroke.smoothWindow, 0) + 3;
    for (int i = 0; i < trailing; ++i) {
      // The point count is read again on each turn, so a point added in the previous turn moves
      // the extrapolation further on.
      TStrokePoint p = stroke.GetExtrapolatedPoint(stroke.GetPointCount());
      // AddStrokePoint takes canvas coordinates and subtracts the offset itself, so it is added
      // here first.
      p.x += ofsx;
      p.y += ofsy;
      p.pressure = 0.0;
      AddStrokePoint(window, p, true);
    }
  } else if (!IsPenActive()) {
    DrawMouseStrokeEnd(window, end);
  }
}

// Smooths the stored points and draws the stroke once more in place of the live rendering, then
// records it. Returns the whole area touched, which EndStroke needs to invalidate the composite.
NRECT CMangaEvent::RedrawCorrectedStroke(platform::TWindowHandle window, CMangaEngine& engine, CMangaLayer& layer,
                                         CImageTile8* mask, const NRECT& r, std::uint32_t now,
                                         const std::string& label) {
  CBrushStroke& stroke = control->stroke;
  // The sum is formed in 64 bits so that it cannot overflow. A stroke of 700 by 400 gives 1100 and
  // shows the wait cursor, as does one that lasted over a second.
  const bool longStroke = std::int64_t{r.width} + r.height > 1024 || now - pressTick > 1000;
  std::unique_ptr<CWaitCursor> wait;
  if (longStroke) wait = std::make_unique<CWaitCursor>();
  switch (control->brushRedraw) {
    case 1: stroke.SmoothAll(); break;
    // The levels add passes: 1 smooths, 2 also relaxes, and higher values do both twice.
    case 2:
      stroke.SmoothAll();
      stroke.RelaxAll();
      break;
    default:
      stroke.SmoothAll();
      stroke.RelaxAll();
      stroke.SmoothAll();
      stroke.RelaxAll();
      break;
  }
  // Coverage left by the live rendering would otherwise affect the new drawing.
  engine.canvasMaskA.Clear();
  engine.canvasMaskB.Clear();
  engine.canvasWork.Clear();
  const TStrokeDrawInfo info = StrokeDrawInfo(false);
  NRECT drawn;
  const int index = engine.GetCurrentLayerIndex();
  WithLayerShadow(layer, engine, [&](auto& pixels, auto& shadow) {
    // The order matters: the old pixels return first, then the corrected stroke is drawn over
    // them. The shadow is recorded for undo while it still holds the earlier state, and only then
    // takes over the new pixels.
    RestoreFromShadow(pixels, shadow, r);
    if (!BindStrokeTarget(&layer, false, mask)) return;
    brush.DrawStroke(&stroke, &drawn, &info, 0, stroke.GetPointCount());
    // The live rendering was undone over r: record and sync what either touched.
    drawn.Union(r);
    if (undo) PushLayerImage(*undo, shadow, drawn, index, label);
    RestoreFromShadow(shadow, pixels, drawn);
    FreeEmptyTilesInRect(pixels, drawn);
    FreeEmptyTilesInRect(shadow, drawn);
  });
  NRECT done = drawn;
  // If the target could not be bound, drawn is empty, but the restored area still has to be
  // refreshed.
  done.Union(r);
  layer.UpdateRect(done.x, done.y, done.width, done.height);
  NRECT shown = done;
  WidenForRedraw(shown);
  engine.InvalidateRect(shown.x + layer.prop.ofsx, shown.y + layer.prop.ofsy, shown.width, shown.height);
  view->DrawRect(window, shown.x + layer.prop.ofsx, shown.y + layer.prop.ofsy, shown.width, shown.height);
  return done;
}

// The layer already shows the stroke, so only the records are settled. The undo step is taken from
// the shadow before the shadow is overwritten with the new pixels; swapped, the undo would store
// the finished stroke.
void CMangaEvent::CommitLayerStroke(CMangaEngine& engine, CMangaLayer& layer, const NRECT& r,
                                    const std::string& label) {
  const int index = engine.GetCurrentLayerIndex();
  WithLayerShadow(layer, engine, [&](auto& pixels, auto& shadow) {
    if (undo) PushLayerImage(*undo, shadow, r, index, label);
    RestoreFromShadow(shadow, pixels, r);
    FreeEmptyTilesInRect(pixels, r);
    FreeEmptyTilesInRect(shadow, r);
  });
  layer.UpdateRect(r.x, r.y, r.width, r.height);
}

// Keeps the same order as CommitLayerStroke, with the selection's mask and its shadow copy: record
// the earlier state, copy the new one across, release empty tiles, refresh.
void CMangaEvent::CommitSelectionPenStroke(CMangaEngine& engine, CMangaSelect& selection, const NRECT& r,
                                           const std::string& label) {
  if (undo) undo->PushSelection(engine.selectionCopy, r, engine.selections.objects.GetCurrentIndex(), 2, label);
  RestoreFromShadow(engine.selectionCopy, selection.mask, r);
  FreeEmptyTilesInRect(selection.mask, r);
  FreeEmptyTilesInRect(engine.selectionCopy, r);
  selection.RefreshRect(r.x, r.y, r.width, r.height);
  selection.shapeState = 2;
}

void CMangaEvent::SettleCommittedStroke(CMangaEngine& engine, CMangaLayer* layer, const NRECT& r, bool selectPen,
                                        const CBrushInfo& brushInfo) {
  const TMangaToolState& tool = Tool();
  if (selectPen) {
    // The mask's rectangle is already in canvas coordinates, while a layer's needs its offset.
    engine.InvalidateRect(r.x, r.y, r.width, r.height);
  } else {
    engine.InvalidateRect(r.x + layer->prop.ofsx, r.y + layer->prop.ofsy, r.width, r.height);
  }
  // The edge pen's masks survive only if the stroke began as one to be continued and Ctrl is still
  // held. The next first point then finds them and can join on.
  if (!(edgeContinue && KeyDownNow(vk::kControl))) {
    engine.canvasMaskA.Clear();
    engine.canvasMaskB.Clear();
    edgeContinue = 0;
  }
  engine.canvasWork.Clear();
  engine.SetModified();
  if (layer) layer->MarkChanged();
  // The noise is rebuilt after a stroke of a tool whose dither setting is on. On a 1-bit layer the
  // four listed brush kinds count even with the brush's dither off.
  const bool dither =
      (tool.group == 0 && tool.sub0 == 0 &&
       (control->brushDither ||
        (layer && layer->kind == kLayerKind1 &&
         (brushInfo.kind == kBrushWatercolourDirect || brushInfo.kind == kBrushAirbrushDirect ||
          brushInfo.kind == kBrushWatercolour || brushInfo.kind == kBrushAirbrush)))) ||
      (tool.group == 0 && tool.sub0 == 2 && control->stampType == 2) ||
      (tool.group == 0 && tool.sub0 == 3 && control->eraseDither);
  if (dither) BuildNoiseTexture();
}

// Copies the points while they still exist, so it must run before ClearStroke. Without an analyzer
// it does nothing and returns 0.
std::uint32_t CMangaEvent::RecordStrokeForAnalyzer() {
  if (!strokeAnalyzer) return 0;
  const CBrushStroke& stroke = control->stroke;
  std::vector<TStrokePoint> points;
  points.reserve(static_cast<std::size_t>(stroke.GetPointCount()));
  for (int i = 0; i < stroke.GetPointCount(); ++i) points.push_back(stroke.GetPoint(i));
  strokeAnalyzer->AddStroke(points);
  return kRefreshRecorder;
}

// Finishes a stroke in a fixed order: tail, late snap lock, bounds, commit, settling, clearing.
// The tail and the lock change the points and the bounds, so the area may be read only after them.
// The result holds refresh flags for the caller, or 0.
std::uint32_t CMangaEvent::EndStroke(platform::TWindowHandle window, TStrokePoint end) {
  CMangaEngine* engine = Engine();
  if (engine == nullptr || control == nullptr) {
    strokeStarted = 0;
    return 0;
  }
  const bool selectPen = IsSelectPenMode();
  CMangaLayer* layer = CurrentLayer();
  CMangaSelect* selection = CurrentSelection();
  CBrushStroke& stroke = control->stroke;
  const TMangaToolState& tool = Tool();

  // 1, 5. A stroke that cannot be committed gives its pixels back to the
  // shadow's and is emptied, so it neither stays unrecorded nor joins the next.
  const bool targetMissing = selectPen ? selection == nullptr : layer == nullptr;
  // The missing-target test stands before the layer's properties are read, so a null layer ends
  // the evaluation in time.
  const bool cannotCommit = (!selectPen && tool.group != 0) || strokeStarted == 0 || targetMissing ||
                            !CanBrushDrawOnLayer() ||
                            (!selectPen && (!layer->prop.visible || layer->prop.locked)) ||
                            stroke.GetBrushInfo() == nullptr;
  if (cannotCommit) {
    AbortStroke(window);
    return 0;
  }

  // 2.
  const std::uint32_t now = platform::TickMs();
  CImageTile8* mask = DrawingMask();

  // 3, 4.
  CMangaAlign* snap = engine->GetSnap();
  const std::uint8_t snapMode = snap ? snap->GetBrushSnap() : kBrushSnapOff;
  const CBrushInfo* brushInfo = stroke.GetBrushInfo();
  // The correction moves points, so it is left out with a brush snap, where they would leave the
  // guide, and for an edge-pen stroke to be continued. It applies only to the brush tool with a
  // pen kind.
  bool correction = tool.group == 0 && tool.sub0 == 0 && control->brushRedraw > 0 && edgeContinue == 0 &&
                    brushInfo->IsPenKind() && snapMode == kBrushSnapOff;
  std::string label = layer ? "Brush (" + layer->GetName() + ")" : std::string();
  if (selectPen) {
    const CInputSettingsBase* settings = InputSettings();
    label = settings && settings->GetSelectPenMode() == 1 ? "SelectErase" : "SelectPen";
    correction = false;
  }

  // 6. Trailing points carry a pen stroke on past its last sample. The end
  // sample is compared in the stroke's own (layer) coordinates.
  DrawStrokeTail(window, end, selectPen, layer);

  // 7. A direction-dependent snap that never locked is fixed now.
  if (snapLocked == 0 && IsDirectionalSnap(snapMode)) {
    // A stroke shorter than the lock distance is put on its guide here, before the commit, so that
    // the undo step and the shadow receive the snapped version.
    RestartSnappedStroke(window);
    snapLocked = 1;
  }

  // 8.
  NRECT r = stroke.bounds;
  r.Inflate(kStrokeMargin, kStrokeMargin);
  std::uint32_t flags = 0;

  // 9.
  const bool commit = !r.IsEmpty() && (selectPen || layer->IsRaster());
  // A stroke with empty bounds makes no undo step and leaves the document unmodified, but it is
  // still cleared below.
  if (commit) {
    if (correction) {
      // 10. Drawn again from smoothed points.
      r = RedrawCorrectedStroke(window, *engine, *layer, mask, r, now, label);
    } else if (!selectPen) {
      // 11. The view already shows the stroke.
      CommitLayerStroke(*engine, *layer, r, label);
    } else {
      // 12. The selection pen.
      CommitSelectionPenStroke(*engine, *selection, r, label);
    }
    // 13.
    SettleCommittedStroke(*engine, layer, r, selectPen, *brushInfo);
    // 14.
    flags |= RecordStrokeForAnalyzer();
  }

  // 15. The script's debug text (capped where it is collected).
  if (brush.debugText.GetSize() != 0) {
    // Handled outside the commit, so a script's text is saved even when its stroke drew nothing.
    const CWaitCursor wait;
    SaveScriptDebugText(brush, dataFolder);
  }

  // 16.
  ClearStroke();
  return flags;
}

}  // namespace tesk
