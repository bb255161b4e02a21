// The cursor choice: which cursor number the document window shows over the
// canvas for the tool, the held keys, the press, the current layer, the
// selection, the snap state and what lies under the pointer. The rules run
// in a fixed order and a later rule that applies replaces the result.
#include "input/CMangaEvent.h"

#include "brush/CMangaControl.h"
#include "core/MathUtil.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/TMangaToolState.h"
#include "input/CInputSettingsBase.h"
#include "input/CTabletBase.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

namespace tesk {
namespace {

namespace vk = platform::vk;

// Cursor numbers; the document window maps them to screen cursors.
enum : std::uint8_t {
  kCursorArrow = 0,
  kCursorBrush = 1,
  kCursorMove = 2,
  kCursorHand = 3,
  kCursorRotate = 4,
  kCursorZoomIn = 6,
  kCursorZoomOut = 7,
  kCursorCross = 8,
  kCursorEraser = 10,
  kCursorSelectRect = 12,  // then the add and subtract variants
  // SelectionToolCursor adds 1 to a plain number for Shift and 2 for Ctrl, so each of these shapes
  // owns three consecutive numbers: the wand 15 to 17, the range 24 to 26, the rope 37 to 39, the
  // polygon 40 to 42 and the ellipse 43 to 45. A new cursor must not take a number inside one of
  // these runs.
  kCursorSelectWand = 15,
  kCursorBucket = 18,
  kCursorSpoit = 19,
  kCursorRuler = 20,
  kCursorNo = 21,
  kCursorStamp = 22,
  kCursorStampGet = 23,
  kCursorSelectRange = 24,
  kCursorBrushDisabled = 27,
  kCursorSelectMove = 28,
  kCursorBrushSnap = 29,
  kCursorGradation = 30,
  kCursorBrushStraight = 32,
  kCursorMoveSelect = 33,
  kCursorMoveSelectCopy = 34,
  kCursorLayerPick = 35,
  kCursorBusy = 36,
  kCursorSelectRope = 37,
  kCursorSelectPolygon = 40,
  kCursorSelectEllipse = 43,
  kCursorPath = 46,
  kCursorPathMove = 47,
  kCursorPathPlus = 48,
  kCursorPathMinus = 49,
  kCursorPathWidth = 50,
  kCursorPathMove2 = 52,
  kCursorPathPlus2 = 53,
  kCursorPathMinus2 = 54,
  kCursorPathLeftRight = 55,
  kCursorPathUpDown = 56,
  kCursorText = 57,
  kCursorStampPattern = 58,
  kCursorHandRotate = 59,
  kCursorMoveLink = 64,
};

bool IsBrushStroke(const CMangaVectorBase& o) { return o.GetKind() == kVectorKindBrushStroke; }
bool IsBoxKind(const CMangaVectorBase& o) { return o.GetProp().IsBoxKind(); }

}  // namespace

// What the cursor rules read, gathered once per query.
struct CMangaEvent::TCursorContext {
  // The references and the snap pointer are borrowed from the GetCursorId call that fills the
  // struct, so a context must not outlive that call.
  CMangaEngine& engine;
  const CMangaLayer& layer;
  const TMangaToolState& tool;
  const CMangaKeyState& ks;
  // May be null, so a rule has to test it before reading; placingGuide is then false.
  const CMangaAlign* snap;
  bool selectPen;
  bool placingGuide;
  bool vectorLayer;
  bool stamp;
  bool ctrlDown;       // Ctrl as this window received it, like every other held key here
  bool outsideCanvas;  // the edges count as inside; a position that is not a number is outside
  // Can equal the canvas width although outsideCanvas is false, because the right edge counts as
  // inside: on a canvas 800 wide, x = 800.0 gives px = 800. Pixel reads therefore need their own
  // upper bound test, as the bucket rule has.
  int px;              // the pointer's canvas pixel
  int py;
};

// Leaves id untouched when no rule matches. The result tells whether the tool draws like a brush,
// whatever cursor was chosen; GetCursorId hands it on to CurveGuideCursor.
bool CMangaEvent::PaintToolCursor(const TCursorContext& c, std::uint8_t& id) const {
  const TMangaToolState& tool = c.tool;
  const CMangaKeyState& ks = c.ks;
  bool brushLike = false;
  // The painting tools and the selection pen.
  if (tool.group == 0 && (tool.sub0 == 0 || tool.sub0 == 1)) {
    id = kCursorBrush;
    brushLike = true;
    // The altitude is asked for only while the tablet context is open. A negative value changes
    // just the cursor; the tool still counts as brush-like below.
    if (tablet && tablet->IsContextOpen() && tablet->GetAltitude() < 0.0) id = kCursorEraser;
  }
  if (tool.group == 0 && tool.sub0 == 3) {
    id = kCursorEraser;
    brushLike = true;
  }
  // The pattern mode is tested last, so it keeps its cursor even while Alt is held. GetCursorId
  // leaves the stamp out of its own Alt rule, which would otherwise replace the sampling cursor
  // chosen here.
  if (c.stamp) {
    id = kCursorStamp;
    if (ks.IsOnlyAltDown()) id = kCursorStampGet;
    if (control && control->stampMode == 1) id = kCursorStampPattern;
    brushLike = true;
  }
  if (c.selectPen) {
    const CInputSettingsBase* settings = InputSettings();
    // Without settings the selection pen falls back to the brush cursor.
    id = settings && settings->GetSelectPenMode() == 1 ? kCursorEraser : kCursorBrush;
    brushLike = true;
  }
  // Z erases; vector layers take no free-hand strokes.
  if (tool.group == 0 || c.selectPen) {
    if (ks.IsOnlyZDown()) id = kCursorBrushStraight;
    if (c.vectorLayer && !c.selectPen) id = kCursorNo;
  }
  // What a brush press would do here.
  if (brushLike && !c.placingGuide) {
    // Hints come first and refusals last, so that a refusal is never hidden by a hint: a stroke
    // with a snap switched on and an empty mask under the pointer goes from eraser to snap to
    // disabled.
    if (stroking && button == 1) id = kCursorEraser;
    if (c.snap && c.snap->brushSnap != kBrushSnapOff) id = kCursorBrushSnap;
    // The selection pen skips the selection mask and protected alpha tests; of the refusals in
    // this block only the layer test at the end applies to it.
    if (!c.selectPen) {
      if (keyMode == kKeyModeStraightLine) id = c.vectorLayer ? kCursorNo : kCursorBrushStraight;
      if (GetSelectionMaskAtPointer() == 0) id = kCursorBrushDisabled;
      // With protected alpha a fully transparent pixel cannot take paint. The pointer is in canvas
      // coordinates and the layer's pixels start at its offset, so x = 110 with ofsx = 100 reads
      // column 10. The shift by 24 leaves the alpha byte alone.
      const CMangaLayer& layer = c.layer;
      if (layer.kind == kLayerKind32 && layer.prop.protectAlpha &&
          (layer.pixels32.GetPixel(TruncateToInt32(cursorPos.x - layer.prop.ofsx),
                                   TruncateToInt32(cursorPos.y - layer.prop.ofsy)) >> 24) == 0) {
        id = kCursorBrushDisabled;
      }
    }
    if (!CanBrushDrawOnLayer()) id = kCursorNo;
  }
  return brushLike;
}

void CMangaEvent::OtherToolCursor(const TCursorContext& c, std::uint8_t& id) const {
  const TMangaToolState& tool = c.tool;
  const CMangaLayer& layer = c.layer;
  // The view tools.
  if (tool.IsToolHandMove() || handScroll) id = kCursorHand;
  if (tool.IsToolHandRot() || handRotate) id = kCursorHandRotate;
  if (tool.IsToolZoomIn()) id = kCursorZoomIn;
  if (tool.IsToolZoomOut()) id = kCursorZoomOut;
  if (tool.IsToolRuler()) id = kCursorRuler;
  if (tool.IsToolSpoit()) id = c.outsideCanvas ? kCursorNo : kCursorSpoit;
  // Move and rotate.
  if (tool.IsToolMove()) {
    id = kCursorNo;
    // Any group value other than -1 selects the linked variant.
    if (layer.CanEdit()) id = layer.group != -1 ? kCursorMoveLink : kCursorMove;
    if (!c.vectorLayer && IsPointerInSelection()) id = c.ctrlDown ? kCursorMoveSelectCopy : kCursorMoveSelect;
  }
  if (tool.IsToolRotate()) id = layer.CanEditPoints() ? kCursorRotate : kCursorNo;
  // Shapes and the bucket.
  if (tool.group == 1) {
    if (tool.IsToolBucket()) {
      // The mask drops the alpha byte, so only pure black is protected: 0xFF000000 gives 0 and is
      // refused, 0xFF010000 is not. Holding Ctrl lifts the protection.
      id = kCursorBucket;
      // Outside the canvas there is no composite pixel to protect.
      if (control && control->bucketProtect && !c.ctrlDown && !c.outsideCanvas && c.px < c.engine.GetWidth() &&
          c.py < c.engine.GetHeight() && (c.engine.GetCompositePixel(c.px, c.py) & 0x00FFFFFFu) == 0) {
        id = kCursorNo;
      }
    } else {
      id = kCursorCross;
    }
    // Runs after both branches, so the refusal also replaces the bucket and cross cursors.
    if (!CanDrawShapeInView()) id = kCursorNo;
  }
  // Gradation and text.
  if (tool.IsToolGrad()) id = c.vectorLayer ? kCursorNo : kCursorGradation;
  if (tool.IsToolText()) {
    id = kCursorText;
    // An occupied place offers moving instead of new text, except in a turned view. The layer test
    // follows because it must win over both.
    if (!IsFreeTextPlace(c.px, c.py)) id = IsViewTurned() ? kCursorNo : kCursorMove;
    if (!c.vectorLayer) id = kCursorNo;
  }
}

// Reads the hits already stored in anchor. When several are set, the body wins over the vertex and
// the vertex over the segment, simply by order.
void CMangaEvent::ObjectToolCursor(const TCursorContext& c, std::uint8_t& id) const {
  const TMangaToolState& tool = c.tool;
  const CMangaKeyState& ks = c.ks;
  id = kCursorPath;
  // Stays true only while nothing is hit; the Shift and Ctrl cursors for adding and removing at
  // the end depend on it.
  bool plain = true;
  const int current = c.layer.objects.objects.GetCurrentIndex();
  const CMangaVectorBase* o = c.layer.GetObjectAt(current);
  if (o == nullptr) return;
  // Without the add tool or Shift the path cursor stays, but plain is cleared, so Ctrl over a
  // segment does not show the minus cursor.
  if (anchor.segmentHit) {
    plain = false;
    if (tool.IsToolObjectAdd()) id = kCursorPathPlus2;
    if (ks.IsOnlyShiftDown()) id = kCursorPathPlus2;
    if (IsBoxKind(*o)) id = kCursorNo;
  }
  if (anchor.vertexHit) {
    plain = false;
    id = kCursorPathMove2;
    if (tool.IsToolObjectDelete()) id = o->HasPointList() ? kCursorPathMinus2 : kCursorNo;
    if (tool.IsToolObjectPick()) {
      id = IsBrushStroke(*o) || o->GetKind() == kVectorKindLine ? kCursorPathMove2 : kCursorNo;
    }
    if (tool.IsToolObjectWidth()) id = IsBrushStroke(*o) ? kCursorPathWidth : kCursorNo;
    // Held keys come after the tool's own choice and replace it: with the width tool over a brush
    // stroke's vertex, Ctrl alone turns 50 into 54.
    if (ks.IsOnlyCtrlDown()) id = IsBoxKind(*o) ? kCursorNo : kCursorPathMinus2;
    if (ks.IsOnlyCtrlAltDown() && IsBrushStroke(*o)) id = kCursorPathWidth;
    const bool editMode = tool.IsToolObjectAdd() || tool.IsToolObjectDelete() || tool.IsToolObjectPick() ||
                          tool.IsToolObjectWidth();
    if (editMode && IsBoxKind(*o)) id = kCursorNo;
    // Vertices of text and image objects are refused whatever the tool or keys chose above.
    if (o->GetKind() == kVectorKindText || o->GetKind() == kVectorKindImage) id = kCursorNo;
  }
  if (anchor.bodyHit) {
    plain = false;
    id = kCursorMove;
  }
  if (plain && ks.IsOnlyShiftDown()) id = kCursorPathPlus;
  if (plain && ks.IsOnlyCtrlDown()) id = kCursorPathMinus;
  if (IsViewTurned()) id = kCursorNo;
  // Placed after the turned view's refusal, so this tool keeps its cursor there.
  if (tool.IsToolObjectDiv()) id = kCursorPath;
}

void CMangaEvent::SelectionToolCursor(const TCursorContext& c, std::uint8_t& id) const {
  const TMangaToolState& tool = c.tool;
  const CMangaKeyState& ks = c.ks;
  // Plain, adding (Shift) and subtracting (Ctrl).
  auto selectionCursor = [&](std::uint8_t plainId, bool refuseOutside) {
    // The key tests replace each other and the refusal comes last, so a held Shift or Ctrl cannot
    // bring back a cursor outside the canvas.
    id = plainId;
    if (ks.IsOnlyShiftDown()) id = plainId + 1;
    if (ks.IsOnlyCtrlDown()) id = plainId + 2;
    if (refuseOutside && c.outsideCanvas) id = kCursorNo;
  };
  if (tool.IsToolSelectRect()) selectionCursor(kCursorSelectRect, false);
  if (tool.IsToolSelectEllipse()) selectionCursor(kCursorSelectEllipse, false);
  if (tool.IsToolSelectPolygon()) selectionCursor(kCursorSelectPolygon, false);
  if (tool.IsToolSelectWand()) selectionCursor(kCursorSelectWand, true);
  if (tool.IsToolSelectRope()) selectionCursor(kCursorSelectRope, false);
  if (tool.IsToolSelectRange()) selectionCursor(kCursorSelectRange, true);
  // Must follow the shape cursors to replace them inside the selection. The selection pen is left
  // out and keeps its painting cursor there.
  if (tool.group == 4 && !c.selectPen && ks.IsNotShiftCtrlCombination() && IsPointerInSelection()) {
    id = kCursorSelectMove;
  }
}

void CMangaEvent::TransformFrameCursor(std::uint8_t& id) const {
  switch (transformHit.mode) {
    case TTransformHit::kModeScale:
      id = kCursorPathMove;
      // Indexes 1 and 5 scale up and down, 3 and 7 left and right; the others keep the general
      // cursor.
      if (transformHit.handleIndex == 1 || transformHit.handleIndex == 5) id = kCursorPathUpDown;
      if (transformHit.handleIndex == 3 || transformHit.handleIndex == 7) id = kCursorPathLeftRight;
      break;
    case TTransformHit::kModeMove:
      id = kCursorMove;
      break;
    case TTransformHit::kModeRotate:
      id = kCursorRotate;
      break;
    default:
      // While a transform is pending, a pointer that hits no part of the frame gets the refusal
      // rather than the tool's cursor.
      id = kCursorNo;
  }
}

void CMangaEvent::CurveGuideCursor(const CMangaAlign& snap, bool brushLike, std::uint8_t& id) const {
  double wx = 0.0, wy = 0.0;
  // The panel's rectangles are compared in window coordinates, so the canvas position is converted
  // first.
  CurveCanvasToWindow(snap.pointer.x, snap.pointer.y, &wx, &wy);
  double distance = 0.0;
  if (FindNearestCurvePoint(distance) < 0 && brushLike) id = kCursorBrushDisabled;
  const int x = TruncateToInt32(wx);
  const int y = TruncateToInt32(wy);
  if (snap.curvePanelRect.Contains(x, y)) {
    const NRECT& third = snap.panelButtons[2].rect;
    // Everything in the panel right of the third button shows the move cursor. With that button at
    // x = 60 and 20 wide, this starts at 80. The button tests come afterwards so that a button
    // lying in that strip still wins.
    if (x >= third.x + third.width) id = kCursorMove;
    for (int i = 0; i < 3; ++i) {
      if (snap.panelButtons[i].rect.Contains(x, y)) id = kCursorArrow;
    }
    if (snap.panelButtons[3].rect.Contains(x, y)) id = kCursorRotate;
  }
  // Tested outside the panel check and last, so a curve handle under the pointer wins over the
  // panel too.
  if (FindCurveHandleUnderCtrl() >= 0) id = kCursorPathMove2;
}

std::uint8_t CMangaEvent::GetCursorId() const {
  CMangaEngine* engine = Engine();
  CMangaLayer* layer = engine ? engine->GetCurrentLayer() : nullptr;
  if (layer == nullptr) return kCursorArrow;

  const TMangaToolState& tool = Tool();
  const CMangaKeyState& ks = *keyState;
  const CMangaAlign* snap = engine->GetSnap();
  const double w = engine->GetWidth();
  const double h = engine->GetHeight();
  // The canvas test is written as a negated inside test because comparisons with NaN are false,
  // which makes such a position count as outside.
  const TCursorContext c{
      .engine = *engine,
      .layer = *layer,
      .tool = tool,
      .ks = ks,
      .snap = snap,
      .selectPen = IsSelectPenMode(),
      .placingGuide = snap && snap->settingGuide,
      .vectorLayer = layer->kind == kLayerKindVector,
      .stamp = tool.group == 0 && tool.sub0 == 2,
      .ctrlDown = keys.IsHeld(vk::kControl),
      .outsideCanvas = !(cursorPos.x >= 0 && cursorPos.x <= w && cursorPos.y >= 0 && cursorPos.y <= h),
      .px = TruncateToInt32(cursorPos.x),
      .py = TruncateToInt32(cursorPos.y),
  };

  std::uint8_t id = kCursorArrow;
  const bool brushLike = PaintToolCursor(c, id);
  OtherToolCursor(c, id);
  // The object tool over the current object.
  if (tool.group == 3 && c.vectorLayer) ObjectToolCursor(c, id);
  if (tool.group == 3 && !c.vectorLayer) id = kCursorNo;
  SelectionToolCursor(c, id);
  // A hidden or locked layer cannot be edited.
  if (tool.IsDocumentTool() && (!layer->prop.visible || layer->prop.locked)) id = kCursorNo;
  if (tool.IsToolGrad2()) id = kCursorNo;
  // The frame of a pending transform.
  if (view->moveActive || view->transformActive) TransformFrameCursor(id);
  // Held keys that change what a press does.
  if (tool.group != 3 && ks.IsOnlyCtrlAltDown()) id = kCursorCross;
  // This and the following key rules come after the hidden or locked layer's refusal, so their
  // cursors still show over such a layer.
  if (ks.IsOnlyADown()) id = kCursorLayerPick;
  if (!c.stamp && ks.IsOnlyAltDown()) id = kCursorSpoit;
  // The curve guide and its panel.
  if (snap && !c.placingGuide && snap->brushSnap == kBrushSnapCurve) CurveGuideCursor(*snap, brushLike, id);
  // The temporary hands and zooms, then the busy engine.
  if (ks.IsOnlySpaceDown()) id = kCursorHand;
  if (ks.IsHandRotateKeyDown()) id = kCursorHandRotate;
  if (ks.IsOnlySpaceCtrlDown()) id = kCursorZoomIn;
  if (ks.IsOnlySpaceCtrlAltDown()) id = kCursorZoomOut;
  // Stays last so that no tool or held key can hide the busy state.
  if (IsEngineBusy()) id = kCursorBusy;
  return id;
}

}  // namespace tesk
