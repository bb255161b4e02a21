// The controller's status texts: the pointer position and the guide line of
// the current tool (rebuilt by the press, motion and key handlers), and the
// measurements that replace the position while a drag or a key mode runs:
// the layers under the pointer, the dragged range, the ruler, the colours
// and the movement. Every text is Shift_JIS built from the message table.
#include "input/CMangaEvent.h"

#include "brush/CBrushInfo.h"
#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "core/MessageTable.h"
#include "core/StringConvert.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/TMangaToolState.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace tesk {
namespace {

// The values are passed to GetUiMessage, so they must stay in step with the message table. The
// eight-bit type limits an id to 255.
enum : std::uint8_t {
  kMsgPosition = 70,
  kMsgRange = 72,
  kMsgSize = 73,
  kMsgMove = 123,
  kMsgRulerRange = 124,
  kMsgDistance = 125,
  kMsgAngle = 126,
  kMsgDegree = 127,
  kMsgComposite = 128,
  kMsgLayer32 = 129,
  kMsgLayer8 = 130,
  kMsgLayer1 = 131,
  kMsgLayerPick = 132,
  kMsgSelectKeys = 133,
  kMsgRotatedView = 134,
  kMsgBrushSizeReset = 135,
  kMsgMoveKeys = 136,
  kMsgBrushKeys = 137,
  kMsgStampSource = 138,
  kMsgLocked = 139,
  kMsgTextOnVector = 140,
  kMsgVanishPoints = 141,
  kMsgEllipseGuide = 142,
  kMsgParallelStep = 143,
  kMsgCurveGuide = 144,
  kMsgEdgePenOpaque = 145,
  kMsgEdgePenTranslucent = 146,
  kMsgBasePoint = 147,
  kMsgObjectMove = 148,
  kMsgBucketProtect = 149,
  kMsgAxisLock = 150,
  kMsgVertexKeys = 151,
  kMsgVertexAdd = 152,
  kMsgVertexDelete = 153,
  kMsgLineReshape = 154,
  kMsgStrokeWidth = 155,
  kMsgObjectTurnedView = 156,
  kMsgPanelDivision = 157,
  kMsgZoomIn = 158,
  kMsgZoomOut = 159,
  kMsgZoomDrag = 160,
};

std::string Msg(std::uint8_t id) { return GetUiMessage(id); }
std::string Num(int v) { return IntToString(v); }
// Halves go up: 2.5 gives 3, -2.5 gives -2.
int Nearest(double v) { return TruncateToInt32(std::floor(v + 0.5)); }
// The leading space lets the result follow a label directly: Pair(12, 5) gives " ( 12, 5 )".
std::string Pair(int a, int b) { return " ( " + Num(a) + ", " + Num(b) + " )"; }

// The object kinds for which the vertex, add and delete tools show a hint.
bool HasVertices(std::int8_t kind) {
  return kind == kVectorKindPolygon || kind == kVectorKindPolygonFrame || kind == kVectorKindBrushStroke ||
         kind == kVectorKindLine;
}

}  // namespace

// Null on a raster layer or without a layer, so a caller can use the result as its test for a
// current vector object.
const CMangaVectorBase* CMangaEvent::CurrentObject() const {
  const CMangaLayer* layer = CurrentLayer();
  if (layer == nullptr || layer->kind != kLayerKindVector) return nullptr;
  return layer->GetObjectAt(layer->objects.objects.GetCurrentIndex());
}

// The last matching assignment wins, so the order of the rows is their priority. On a locked layer
// in a turned view, for example, the lock hint is set first and then replaced by the turned-view
// hint. Moving a row changes which hint shows.
void CMangaEvent::UpdateGuideText() {
  // The texts of the press stay while a free-hand stroke runs.
  if (strokeStarted) return;
  // This overwrites posText, so a measurement written by one of the other text methods before this
  // call is lost.
  posText = Msg(kMsgPosition) + Pair(TruncateToInt32(moveSnapPos.x), TruncateToInt32(moveSnapPos.y));
  hintText.clear();

  const TMangaToolState& tool = Tool();
  CMangaEngine* engine = Engine();
  // Without a document or a current layer only the layer-independent rows apply.
  const CMangaLayer* layer = CurrentLayer();
  const CMangaAlign* snap = engine ? engine->GetSnap() : nullptr;
  const CBrushInfo* brushInfo = control ? control->stroke.GetBrushInfo() : nullptr;
  const bool brushTool = tool.group == 0 && tool.sub0 == 0;

  if (tool.group == 4 && !tool.IsToolSelectPen() && !tool.IsToolSelectErase()) hintText = Msg(kMsgSelectKeys);

  if (layer != nullptr && layer->kind != kLayerKindVector) {
    if (tool.IsToolText()) hintText = Msg(kMsgTextOnVector);
    // The brush size adjustment outranks the tool hints of a raster layer, the text tool's
    // included.
    if (adjustActive) {
      hintText = Msg(kMsgBrushSizeReset);
    } else if (tool.IsToolMove()) {
      hintText = Msg(kMsgMoveKeys);
    } else if (brushTool) {
      hintText = Msg(kMsgBrushKeys);
    } else if (tool.group == 0 && tool.sub0 == 2 && control && control->stampMode == 0) {
      hintText = Msg(kMsgStampSource);
    }
  }

  // CurrentObject is null on a raster layer, so these rows and the raster rows above exclude each
  // other.
  if (const CMangaVectorBase* object = CurrentObject()) {
    const std::int8_t kind = object->GetKind();
    if (HasVertices(kind)) {
      if (tool.IsToolObjectVertex()) hintText = Msg(kMsgVertexKeys);
      if (tool.IsToolObjectAdd()) hintText = Msg(kMsgVertexAdd);
      if (tool.IsToolObjectDelete()) hintText = Msg(kMsgVertexDelete);
    }
    if ((kind == kVectorKindBrushStroke || kind == kVectorKindLine) && tool.IsToolObjectPick()) {
      hintText = Msg(kMsgLineReshape);
    }
    if (kind == kVectorKindBrushStroke && tool.IsToolObjectWidth()) hintText = Msg(kMsgStrokeWidth);
    if (tool.IsToolObjectDiv()) hintText = Msg(kMsgPanelDivision);
    if (tool.IsToolMove()) hintText = Msg(kMsgObjectMove);
  }

  bool zoomKeys = false;
  if (keyState->IsOnlySpaceCtrlDown()) {
    hintText = Msg(kMsgZoomIn);
    zoomKeys = true;
  }
  if (keyState->IsOnlySpaceCtrlAltDown()) {
    hintText = Msg(kMsgZoomOut);
    zoomKeys = true;
  }
  // Appended, not assigned, so it completes whichever zoom hint was chosen above.
  if (zoomKeys) hintText += Msg(kMsgZoomDrag);

  if (tool.group == 3 && IsViewTurned()) hintText = Msg(kMsgObjectTurnedView);
  if (layer != nullptr && layer->prop.locked && tool.IsDocumentTool()) hintText = Msg(kMsgLocked);

  // While a guide is being set the hints explain how to set it. The curve hint in the middle is
  // for a finished guide that is not an ellipse.
  if (snap != nullptr) {
    if (snap->settingGuide && snap->brushSnap == kBrushSnapRadial) hintText = Msg(kMsgVanishPoints);
    if (!snap->settingGuide && !snap->curveIsEllipse && snap->brushSnap == kBrushSnapCurve) {
      hintText = Msg(kMsgCurveGuide);
    }
    if (snap->settingGuide && snap->brushSnap == kBrushSnapCurve) {
      // Once the curve has a point the hint is emptied, which also removes what the rows above had
      // chosen.
      hintText = snap->curvePoints.empty() ? Msg(kMsgEllipseGuide) : std::string();
    }
    if (snap->settingGuide && snap->brushSnap == kBrushSnapParallel) hintText = Msg(kMsgParallelStep);
  }

  if (brushTool && brushInfo && brushInfo->kind == kBrushEdgePen) {
    hintText = Msg(brushInfo->IsFullyOpaque() ? kMsgEdgePenOpaque : kMsgEdgePenTranslucent);
  }
  if (tool.IsToolBucket() && control && control->bucketProtect && engine != nullptr) {
    // The bounds are tested before the composite is read. The mask ignores the top byte, so
    // 0xFF000000 and 0x00000000 both show the protection hint.
    const int px = TruncateToInt32(cursorPos.x);
    const int py = TruncateToInt32(cursorPos.y);
    // Outside the canvas there is no composite pixel, so nothing is protected.
    if (px >= 0 && py >= 0 && px < engine->GetWidth() && py < engine->GetHeight() &&
        (engine->GetCompositePixel(px, py) & 0x00FFFFFFu) == 0) {
      hintText = Msg(kMsgBucketProtect);
    }
  }
  if (tool.IsToolGrad() || tool.IsToolRuler()) hintText = Msg(kMsgAxisLock);
  if (brushTool && brushInfo && brushInfo->kind == kBrushScript && brushInfo->useBase) {
    hintText = Msg(kMsgBasePoint);
  }
  // A turned view replaces the hints above, and an active transform then leaves the line empty.
  if (view != nullptr && view->GetInfo().angle != 0.0) hintText = Msg(kMsgRotatedView);
  if (view != nullptr && view->transformActive) hintText.clear();
}

// Outside the layer-pick key mode posText stays untouched. With the layers Ink and Paper found,
// the label is followed by "[ * Ink] [Paper] ", the star marking the first entry of the list.
void CMangaEvent::UpdateLayerPickText() {
  if (keyMode != kKeyModeLayerPick) return;
  const CMangaEngine* engine = Engine();
  std::vector<int> found;
  if (engine == nullptr ||
      !engine->GetLayersAtPoint(TruncateToInt32(cursorPos.x), TruncateToInt32(cursorPos.y), found)) {
    posText = Msg(kMsgLayerPick) + " [ ]";
    return;
  }
  posText = Msg(kMsgLayerPick) + " ";
  for (std::size_t i = 0; i < found.size(); ++i) {
    const CMangaLayer* layer = engine->GetLayer(found[i]);
    posText += "[";
    if (i == 0) posText += " * ";
    // A null layer still leaves its pair of brackets, so the list keeps one entry per found index.
    if (layer) posText += layer->GetName();
    posText += "] ";
  }
}

// Tests the same options as GetDragRectangle, so the size shown follows the square and centre
// settings that the release will apply.
void CMangaEvent::UpdateRangeText() {
  const TMangaToolState& tool = Tool();
  const bool aspect =
      control && ((tool.group == 1 && control->fillAspect) || (tool.group == 4 && control->selectAspect));
  const bool centre =
      control && ((tool.group == 1 && control->fillCenter) || (tool.group == 4 && control->selectCenter));
  if (!aspect && !centre) {
    // The size is truncated after subtracting, so it can differ from the corners shown: from 10.9
    // to 20.1 the text has 10 and 20, but the width is 9.
    const int w = std::abs(TruncateToInt32(moveSnapPos.x - snapPos.x));
    const int h = std::abs(TruncateToInt32(moveSnapPos.y - snapPos.y));
    posText = Msg(kMsgRange) + " " + "( " + Num(TruncateToInt32(snapPos.x)) + ", " + Num(TruncateToInt32(snapPos.y)) +
              " ) - ( " + Num(TruncateToInt32(moveSnapPos.x)) + ", " + Num(TruncateToInt32(moveSnapPos.y)) + " )" +
              "  " + Msg(kMsgSize) + " " + "( " + Num(w) + ", " + Num(h) + " )";
    return;
  }
  // With these options the shape no longer runs from the press to the pointer, so only its size is
  // shown. A centred drag of 30 by -10 reads 60, 20.
  double dx = moveSnapPos.x - snapPos.x;
  double dy = moveSnapPos.y - snapPos.y;
  if (aspect) MatchLargerMagnitude(dx, dy);
  if (centre) {
    dx *= 2.0;
    dy *= 2.0;
  }
  posText = Msg(kMsgSize) + Pair(std::abs(TruncateToInt32(dx)), std::abs(TruncateToInt32(dy)));
}

// Measures between whole pixels, after the end point has been constrained, so distance, angle and
// range describe the same line.
void CMangaEvent::UpdateRulerText() {
  const int x0 = TruncateToInt32(snapPos.x);
  const int y0 = TruncateToInt32(snapPos.y);
  int x1 = TruncateToInt32(moveSnapPos.x);
  int y1 = TruncateToInt32(moveSnapPos.y);
  ConstrainToAxis(x0, y0, x1, y1);
  const double dx = static_cast<double>(x0) - x1;
  const double dy = static_cast<double>(y0) - y1;
  const double d = Hypot(dx, dy);
  const CMangaEngine* engine = Engine();
  const int dpi = engine ? engine->GetDpi() : 0;
  // The product of a whole hundredth can fall a hair below it (29 pixels at
  // 254 dpi give 28.999...), which truncation would cost a hundredth.
  const double cm = std::trunc(PixelToCm(d, dpi) * 100.0 + 1e-9) * 0.01;
  // Equal points keep the angle 0. A vertical line gets its quarter turn directly, without atan2.
  double a = 0.0;
  if (x1 == x0) {
    if (y1 > y0) a = kPi / 2;
    if (y1 < y0) a = -kPi / 2;
  } else {
    a = std::atan2(static_cast<double>(y1) - y0, static_cast<double>(x1) - x0);
  }
  // Canvas y grows downwards, so the sign is turned to count angles anticlockwise, then brought
  // into 0 to 360 degrees. A line to (10, -10) from the origin gives -45, then 45; one straight
  // down gives 90, then -90, then 270.
  a = -a;
  if (a < 0.0) a += 2 * kPi;
  const double degrees = a * (1.0 / (2 * kPi)) * 360.0;
  posText = Msg(kMsgDistance) + " ( " + Num(TruncateToInt32(d)) + " pixel / " + FormatDecimal(cm, 2) + " cm )" + "  " +
            Msg(kMsgAngle) + " ( " + FormatDecimal(degrees, 2) + " " + Msg(kMsgDegree) + " )" + " " +
            Msg(kMsgRulerRange) + " " + "( " + Num(x0) + ", " + Num(y0) + " ) - ( " + Num(x1) + ", " + Num(y1) + " )";
}

// Shows the composite first and then appends the current layer's own value at the same place, in
// the form its depth needs.
void CMangaEvent::UpdateColorText() {
  const CMangaEngine* engine = Engine();
  if (engine == nullptr) return;
  const int px = TruncateToInt32(cursorPos.x);
  const int py = TruncateToInt32(cursorPos.y);
  const std::uint32_t c = engine->PickColor(px, py);
  posText =
      Msg(kMsgComposite) + " ( " + Num((c >> 16) & 0xFF) + ", " + Num((c >> 8) & 0xFF) + ", " + Num(c & 0xFF) + " )   ";
  // Without a current layer only the composite is shown.
  const CMangaLayer* layer = CurrentLayer();
  if (layer == nullptr) return;
  // In 64 bits: a pointer far off the canvas less a layer offset may not fit an int.
  const long long lx = static_cast<long long>(px) - layer->prop.ofsx;
  const long long ly = static_cast<long long>(py) - layer->prop.ofsy;
  // The pixel reads below depend on this test. With the pointer at 100 and a layer offset of 120,
  // lx is -20, so nothing is read and the layer shows zeros.
  const bool inside = lx >= 0 && ly >= 0 && lx < layer->GetWidth() && ly < layer->GetHeight();
  const int x = inside ? static_cast<int>(lx) : -1;
  const int y = inside ? static_cast<int>(ly) : -1;
  switch (layer->kind) {
    case kLayerKind32: {
      const std::uint32_t p = inside ? layer->pixels32.GetPixel(x, y) : 0u;
      // The three colour bytes come first and the top byte follows the slash.
      posText += Msg(kMsgLayer32) + " ( " + Num((p >> 16) & 0xFF) + ", " + Num((p >> 8) & 0xFF) + ", " + Num(p & 0xFF) +
                 " / " + Num(p >> 24) + " )";
      break;
    }
    case kLayerKind8: {
      const int v = inside ? static_cast<int>(layer->pixels8.GetPixel(x, y)) : 0;
      // Integer division rounds down: 128 gives 50%, 254 gives 99%, and only 255 reaches 100%.
      posText += Msg(kMsgLayer8) + " ( " + Num(v) + " / " + Num(v * 100 / 255) + "% )";
      break;
    }
    case kLayerKind1: {
      const bool set = inside && layer->pixels1.GetPixel(x, y) != 0;
      posText += Msg(kMsgLayer1) + (set ? " ( 1 )" : " ( 0 )");
      break;
    }
    // Other kinds, such as a vector layer, have no pixel to show and keep the composite text
    // alone.
    default: break;
  }
}

// The sources are tried in order and a later one replaces an earlier one, so an active transform
// hides the selection drag. If none applies, posText keeps what it held.
void CMangaEvent::UpdateMoveText() {
  int dx = 0, dy = 0;
  bool found = false;
  if (movingSelection) {
    dx = Nearest(cursorPos.x - pressPos.x);
    dy = Nearest(cursorPos.y - pressPos.y);
    found = true;
  }
  if (view != nullptr && view->transformActive) {
    dx = Nearest(view->GetTransformX());
    dy = Nearest(view->GetTransformY());
    found = true;
  }
  // The layer sources need a current layer.
  const CMangaLayer* layer = CurrentLayer();
  if (layer != nullptr && (moveLayerDrag || anchor.bodyDrag)) {
    dx = Nearest(layer->GetMoveDX());
    dy = Nearest(layer->GetMoveDY());
    found = true;
  }
  // This source is limited to raster layers, and reads the movement from the view where the one
  // above reads it from the layer.
  if (layer != nullptr && layer->kind != kLayerKindVector && moveSelectedDrag && view != nullptr) {
    dx = Nearest(view->GetMoveDX());
    dy = Nearest(view->GetMoveDY());
    found = true;
  }
  if (found) posText = Msg(kMsgMove) + Pair(dx, dy);
}

}  // namespace tesk
