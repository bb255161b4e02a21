// The cursor over the canvas: one row per rule of the choice, and the rows
// where a later rule replaces an earlier one.
#include "input/CMangaEvent.h"

#include "engine/BusyFlag.h"
#include "platform/VirtualKeys.h"

#include "tests/input/InputFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

namespace vk = platform::vk;
using testing_input::TInputDoc;

// One situation and the cursor number it must give. A test builds a TInputDoc of layerKind, lets
// setup change tool, keys, layer or pointer, and then asks GetCursorId. The layer kind is a field
// of its own because the document's constructor needs it before setup can run.
struct TRow {
  // Shown by SCOPED_TRACE when a row fails, so it should tell the row apart from its neighbours.
  const char* what;
  std::int8_t layerKind;
  // A plain function pointer, so a row can name a free function or use a lambda without captures;
  // whatever else a setup needs must be written as a constant inside the lambda.
  void (*setup)(TInputDoc&);
  std::uint8_t cursor;
};

constexpr std::int8_t k32 = kLayerKind32;
constexpr std::int8_t kVec = kLayerKindVector;

// For rows that the freshly built document already satisfies: it starts with the brush tool and no
// keys held, which is why the plain brush row needs no setup.
void Nothing(TInputDoc&) {}
// Takes canvas coordinates, which may lie outside the canvas or not be numbers at all. Rows that
// don't call it rely on the fixture's pointer, which rests over pixel (50, 40).
void PlacePointer(TInputDoc& t, double x, double y) { t.event.cursorPos = {x, y}; }
// An opaque black pixel under the pointer, composited.
void BlackUnderPointer(TInputDoc& t) {
  t.Layer().pixels32.SetPixel(50, 40, 0xFF000000);
  // Brings the composite up to date after the direct pixel write. The protect-alpha rows write
  // their pixel without this step and still expect it to be seen, so that rule does not depend on
  // the composite being refreshed.
  t.Layer().RefreshAll();
}
// The object tool on the current object, the pointer on one of its vertices.
void OnVertex(TInputDoc& t, std::uint8_t mode, std::int8_t kind) {
  t.UseTool(3, mode);
  t.AddObject(kind);
  t.event.anchor.vertexHit = 1;
}
// Fills in the result of the transform's hit test instead of placing a box and a pointer. A handle
// of -1 goes with the modes that have no handle; with kModeScale the index selects the resize
// cursor, for example 5 gives 56 and 7 gives 55.
void Transforming(TInputDoc& t, std::int32_t mode, std::int32_t handle) {
  t.view.transformActive = true;
  t.event.transformHit.mode = mode;
  t.event.transformHit.handleIndex = handle;
}
// The curve snap with its panel around the pointer's window position: three
// 20-pixel buttons side by side from 10 left of it, then the fourth.
void CurvePanel(TInputDoc& t, double dx) {
  t.snap.brushSnap = kBrushSnapCurve;
  // The path has one point, far away from the pointer, so the curve itself is nowhere near and the
  // panel alone decides.
  t.snap.curvePath = {{-1000.0, -1000.0}};
  double wx = 0.0, wy = 0.0;
  // The button rectangles are in window pixels, whereas the snap pointer set below is in canvas
  // units, so the panel's place has to go through the view's conversion.
  t.view.CanvasToWindow(50.5, 40.5, &wx, &wy);
  const int x = static_cast<int>(wx) - 10, y = static_cast<int>(wy) - 10;
  // Wider than its buttons: they end at 100 of the 120 pixels, and 60 to 80 is bare panel. The
  // rows for dx 50 and 55 land there and expect 2, the move cursor.
  t.snap.curvePanelRect = {x, y, 120, 20};
  for (int i = 0; i < 3; ++i) t.snap.panelButtons[static_cast<std::size_t>(i)].rect = {x + 20 * i, y, 20, 20};
  // At 80 and not 60, which leaves a gap after the third button. That gap separates "on the right
  // edge of the third button" from the start of the fourth.
  t.snap.panelButtons[3].rect = {x + 80, y, 20, 20};
  t.snap.pointer = {50.5 + dx, 40.5};
  // The eyedropper has its own cursor, 19, which the row below the panel expects. Any other number
  // in the panel rows therefore shows that the panel replaced the tool's choice.
  t.UseTool(6, 2);
}

// The pointer rests over pixel (50, 40) unless a setup moves it. So Select(40, 30, 20, 20),
// covering x 40 to 60 and y 30 to 50, puts it inside the selection, while Select(0, 0, 10, 10)
// leaves it outside. Where rules compete, a row sets up both and expects the winner: the stamp
// alone gives 22, with Space held 3. A change in the order of the rules should show up in such
// rows first.
const TRow kRows[] = {
    // Painting tools and the selection pen.
    {"brush", k32, Nothing, 1},
    {"dot brush", k32, [](TInputDoc& t) { t.UseTool(0, 1); }, 1},
    {"brush, pen tail on the tablet", k32, [](TInputDoc& t) { t.tablet.open = true, t.tablet.altitude = -0.3; }, 10},
    {"brush, pen tip on the tablet", k32, [](TInputDoc& t) { t.tablet.open = true, t.tablet.altitude = 0.7; }, 1},
    {"brush, tail reported by a closed tablet", k32, [](TInputDoc& t) { t.tablet.altitude = -1.0; }, 1},
    {"eraser", k32, [](TInputDoc& t) { t.UseTool(0, 3); }, 10},
    {"stamp", k32, [](TInputDoc& t) { t.UseTool(0, 2); }, 22},
    {"stamp, Alt alone: pick the source", k32, [](TInputDoc& t) { t.UseTool(0, 2), t.Hold({vk::kMenu}); }, 23},
    {"pattern stamp", k32, [](TInputDoc& t) { t.UseTool(0, 2), t.control.stampMode = 1; }, 58},
    {"selection pen", k32, [](TInputDoc& t) { t.UseSelectionPen(false); }, 1},
    {"selection eraser", k32, [](TInputDoc& t) { t.UseSelectionPen(true); }, 10},
    {"selection pen on a vector layer", kVec, [](TInputDoc& t) { t.UseSelectionPen(false); }, 1},
    // Z and vector layers.
    {"brush, Z alone", k32, [](TInputDoc& t) { t.Hold({vk::kZ}); }, 32},
    {"selection pen, Z alone", k32, [](TInputDoc& t) { t.UseSelectionPen(false), t.Hold({vk::kZ}); }, 32},
    {"brush on a vector layer", kVec, Nothing, 21},
    {"brush on a vector layer, Z alone", kVec, [](TInputDoc& t) { t.Hold({vk::kZ}); }, 21},
    // What a brush press would do.
    {"brush, a brush snap on", k32, [](TInputDoc& t) { t.snap.brushSnap = kBrushSnapParallel; }, 29},
    {"brush, a snap on while guide points are placed", k32,
     [](TInputDoc& t) { t.snap.brushSnap = kBrushSnapParallel, t.snap.settingGuide = 1; }, 1},
    {"brush, right-button stroke", k32, [](TInputDoc& t) { t.event.stroking = 1, t.event.button = 1; }, 10},
    {"brush, straight line from the last stroke", k32, [](TInputDoc& t) { t.event.keyMode = kKeyModeStraightLine; },
     32},
    {"brush, pointer outside the selection", k32, [](TInputDoc& t) { t.Select(0, 0, 10, 10); }, 27},
    {"brush, pointer inside the selection", k32, [](TInputDoc& t) { t.Select(40, 30, 20, 20); }, 1},
    {"brush in a document without a selection", k32, [](TInputDoc& t) { t.engine.selections.objects.Clear(); }, 1},
    {"move in a document without a selection", k32,
     [](TInputDoc& t) { t.UseTool(5, 0), t.engine.selections.objects.Clear(); }, 2},
    {"selection pen outside the selection", k32, [](TInputDoc& t) { t.UseSelectionPen(false), t.Select(0, 0, 1, 1); },
     1},
    {"protect alpha over a transparent pixel", k32, [](TInputDoc& t) { t.Layer().prop.protectAlpha = true; }, 27},
    {"protect alpha over an opaque pixel", k32,
     [](TInputDoc& t) { t.Layer().prop.protectAlpha = true, t.Layer().pixels32.SetPixel(50, 40, 0xFF000000); }, 1},
    {"protect alpha reads the pixel at the layer offset", k32,
     [](TInputDoc& t) {
       t.Layer().prop.protectAlpha = true;
       t.Layer().prop.ofsx = 10;
       t.Layer().prop.ofsy = 5;
       // With the layer moved by (10, 5), the canvas pixel (50, 40) is the layer's own pixel (40,
       // 35). Reading at (50, 40) without subtracting the offset would find a transparent pixel
       // and give 27.
       t.Layer().pixels32.SetPixel(40, 35, 0xFF000000);
     },
     1},
    {"protect alpha on an 8-bit layer", kLayerKind8, [](TInputDoc& t) { t.Layer().prop.protectAlpha = true; }, 1},
    {"blur with the brush tool on 1 bit", kLayerKind1, [](TInputDoc& t) { t.control.brushSlot.kind = kBrushBlur; },
     21},
    {"blur with the dot brush on 1 bit", kLayerKind1,
     [](TInputDoc& t) { t.UseTool(0, 1), t.control.brushSlot.kind = kBrushBlur; }, 1},
    // View tools.
    {"hand", k32, [](TInputDoc& t) { t.UseTool(6, 0); }, 3},
    {"brush during a hand drag", k32, [](TInputDoc& t) { t.event.handScroll = 1; }, 3},
    {"hand rotate", k32, [](TInputDoc& t) { t.UseTool(6, 1); }, 59},
    {"brush during a hand-rotate drag", k32, [](TInputDoc& t) { t.event.handRotate = 1; }, 59},
    {"zoom in", k32, [](TInputDoc& t) { t.UseTool(6, 3); }, 6},
    {"zoom out", k32, [](TInputDoc& t) { t.UseTool(6, 4); }, 7},
    {"ruler", k32, [](TInputDoc& t) { t.UseTool(6, 5); }, 20},
    {"eyedropper on the right edge", k32, [](TInputDoc& t) { t.UseTool(6, 2), PlacePointer(t, 200.0, 100.0); }, 19},
    {"eyedropper past the right edge", k32, [](TInputDoc& t) { t.UseTool(6, 2), PlacePointer(t, 201.0, 50.0); }, 21},
    {"eyedropper left of the canvas", k32, [](TInputDoc& t) { t.UseTool(6, 2), PlacePointer(t, -0.5, 50.0); }, 21},
    {"eyedropper at a position that is not a number", k32,
     [](TInputDoc& t) { t.UseTool(6, 2), PlacePointer(t, std::nan(""), 50.0); }, 21},
    {"protect alpha, pointer far off the layer", k32,
     [](TInputDoc& t) { t.Layer().prop.protectAlpha = true, PlacePointer(t, -1e300, 1e300); }, 27},
    // Move and rotate.
    {"move", k32, [](TInputDoc& t) { t.UseTool(5, 0); }, 2},
    {"move a linked layer", k32, [](TInputDoc& t) { t.UseTool(5, 0), t.Layer().group = 0; }, 64},
    {"move a locked layer", k32, [](TInputDoc& t) { t.UseTool(5, 0), t.Layer().prop.locked = true; }, 21},
    {"move, vector layer without an object", kVec, [](TInputDoc& t) { t.UseTool(5, 0); }, 21},
    {"move, vector layer with an object", kVec, [](TInputDoc& t) { t.UseTool(5, 0), t.AddObject(2); }, 2},
    {"move inside the selection", k32, [](TInputDoc& t) { t.UseTool(5, 0), t.Select(40, 30, 20, 20); }, 33},
    {"move inside the selection with Ctrl: a copy", k32,
     [](TInputDoc& t) { t.UseTool(5, 0), t.Select(40, 30, 20, 20), t.Hold({vk::kControl}); }, 34},
    {"move inside the selection of a vector layer", kVec,
     [](TInputDoc& t) { t.UseTool(5, 0), t.AddObject(2), t.Select(40, 30, 20, 20); }, 2},
    {"rotate a raster layer", k32, [](TInputDoc& t) { t.UseTool(5, 1); }, 21},
    {"rotate a polygon", kVec, [](TInputDoc& t) { t.UseTool(5, 1), t.AddObject(2); }, 4},
    {"rotate a rectangle", kVec, [](TInputDoc& t) { t.UseTool(5, 1), t.AddObject(1); }, 21},
    // Shapes and the bucket.
    {"bucket", k32, [](TInputDoc& t) { t.UseTool(1, 5); }, 18},
    {"bucket over protected black", k32, [](TInputDoc& t) { t.UseTool(1, 5), BlackUnderPointer(t); }, 21},
    {"bucket over black with Ctrl", k32,
     [](TInputDoc& t) { t.UseTool(1, 5), BlackUnderPointer(t), t.Hold({vk::kControl}); }, 18},
    {"bucket over black without protection", k32,
     [](TInputDoc& t) { t.UseTool(1, 5), BlackUnderPointer(t), t.control.bucketProtect = false; }, 18},
    {"bucket past the canvas", k32, [](TInputDoc& t) { t.UseTool(1, 5), PlacePointer(t, 200.0, 50.0); }, 18},
    {"rectangle", k32, [](TInputDoc& t) { t.UseTool(1, 0); }, 8},
    {"rectangle on a mirrored vector layer", kVec,
     [](TInputDoc& t) { t.UseTool(1, 0), t.view.GetInfo().flip.x = -1.0; }, 21},
    {"polygon on a mirrored vector layer", kVec, [](TInputDoc& t) { t.UseTool(1, 2), t.view.GetInfo().flip.x = -1.0; },
     8},
    // Gradation and text.
    {"gradation", k32, [](TInputDoc& t) { t.UseTool(2, 0); }, 30},
    {"gradation on a vector layer", kVec, [](TInputDoc& t) { t.UseTool(2, 0); }, 21},
    {"text on a vector layer", kVec, [](TInputDoc& t) { t.UseTool(2, 2); }, 57},
    {"text over a text object", kVec,
     [](TInputDoc& t) { t.UseTool(2, 2), t.AddObject(kVectorKindText).frame = {40, 30, 20, 20}; }, 2},
    {"text over a text object, view turned", kVec,
     [](TInputDoc& t) {
       t.UseTool(2, 2);
       t.AddObject(kVectorKindText).frame = {40, 30, 20, 20};
       // The frame is the same as in the row before, so the pointer is still over the text; the
       // turned view alone changes the answer from 2 to 21.
       t.view.GetInfo().SetAngle(0.5);
     },
     21},
    {"text with Shift held", kVec, [](TInputDoc& t) { t.UseTool(2, 2), t.Hold({vk::kShift}); }, 2},
    {"text on a raster layer", k32, [](TInputDoc& t) { t.UseTool(2, 2); }, 21},
    // The object tool.
    {"object tool without an object", kVec, [](TInputDoc& t) { t.UseTool(3, 0); }, 46},
    {"object tool over nothing", kVec, [](TInputDoc& t) { t.UseTool(3, 0), t.AddObject(2); }, 46},
    {"object tool, Shift: add", kVec, [](TInputDoc& t) { t.UseTool(3, 0), t.AddObject(2), t.Hold({vk::kShift}); }, 48},
    {"object tool, Ctrl: remove", kVec, [](TInputDoc& t) { t.UseTool(3, 0), t.AddObject(2), t.Hold({vk::kControl}); },
     49},
    {"on a segment", kVec, [](TInputDoc& t) { t.UseTool(3, 0), t.AddObject(2), t.event.anchor.segmentHit = 1; }, 46},
    {"on a segment, Shift", kVec,
     [](TInputDoc& t) { t.UseTool(3, 0), t.AddObject(2), t.event.anchor.segmentHit = 1, t.Hold({vk::kShift}); }, 53},
    {"on a segment, add-vertex mode", kVec,
     [](TInputDoc& t) { t.UseTool(3, 1), t.AddObject(2), t.event.anchor.segmentHit = 1; }, 53},
    {"on a segment of a rectangle", kVec,
     [](TInputDoc& t) { t.UseTool(3, 1), t.AddObject(1), t.event.anchor.segmentHit = 1; }, 21},
    {"on a vertex", kVec, [](TInputDoc& t) { OnVertex(t, 0, 2); }, 52},
    {"on a vertex, delete mode", kVec, [](TInputDoc& t) { OnVertex(t, 2, 2); }, 54},
    {"on a vertex of a rectangle, delete mode", kVec, [](TInputDoc& t) { OnVertex(t, 2, 1); }, 21},
    {"on a vertex of a polygon, deform mode", kVec, [](TInputDoc& t) { OnVertex(t, 3, 2); }, 21},
    {"on a vertex of a line, deform mode", kVec, [](TInputDoc& t) { OnVertex(t, 3, kVectorKindLine); }, 52},
    {"on a vertex of a polygon, width mode", kVec, [](TInputDoc& t) { OnVertex(t, 4, 2); }, 21},
    {"on a vertex of a brush stroke, width mode", kVec, [](TInputDoc& t) { OnVertex(t, 4, kVectorKindBrushStroke); },
     50},
    {"on a vertex, Ctrl", kVec, [](TInputDoc& t) { OnVertex(t, 0, 2), t.Hold({vk::kControl}); }, 54},
    {"on a vertex of a rectangle, Ctrl", kVec, [](TInputDoc& t) { OnVertex(t, 0, 1), t.Hold({vk::kControl}); }, 21},
    {"on a vertex of a brush stroke, Ctrl and Alt", kVec,
     [](TInputDoc& t) { OnVertex(t, 0, kVectorKindBrushStroke), t.Hold({vk::kControl, vk::kMenu}); }, 50},
    {"on a vertex of a text", kVec, [](TInputDoc& t) { OnVertex(t, 0, kVectorKindText); }, 21},
    {"on the body", kVec, [](TInputDoc& t) { t.UseTool(3, 0), t.AddObject(2), t.event.anchor.bodyHit = 1; }, 2},
    {"object tool, view mirrored", kVec,
     [](TInputDoc& t) { t.UseTool(3, 0), t.AddObject(2), t.view.GetInfo().flip.x = -1.0; }, 21},
    {"panel division", kVec, [](TInputDoc& t) { OnVertex(t, 5, 2); }, 46},
    {"object tool on a raster layer", k32, [](TInputDoc& t) { t.UseTool(3, 0); }, 21},
    // Selection tools.
    {"rectangle selection", k32, [](TInputDoc& t) { t.UseTool(4, 0); }, 12},
    {"rectangle selection, Shift", k32, [](TInputDoc& t) { t.UseTool(4, 0), t.Hold({vk::kShift}); }, 13},
    {"rectangle selection, Ctrl", k32, [](TInputDoc& t) { t.UseTool(4, 0), t.Hold({vk::kControl}); }, 14},
    {"ellipse selection, Shift", k32, [](TInputDoc& t) { t.UseTool(4, 1), t.Hold({vk::kShift}); }, 44},
    {"polygon selection", k32, [](TInputDoc& t) { t.UseTool(4, 2); }, 40},
    {"lasso, Ctrl", k32, [](TInputDoc& t) { t.UseTool(4, 3), t.Hold({vk::kControl}); }, 39},
    {"wand", k32, [](TInputDoc& t) { t.UseTool(4, 4); }, 15},
    {"wand past the canvas", k32, [](TInputDoc& t) { t.UseTool(4, 4), PlacePointer(t, 50.0, 100.5); }, 21},
    {"colour range, Shift", k32, [](TInputDoc& t) { t.UseTool(4, 5), t.Hold({vk::kShift}); }, 25},
    {"colour range past the canvas", k32, [](TInputDoc& t) { t.UseTool(4, 5), PlacePointer(t, -1.0, 5.0); }, 21},
    {"selection tool inside the selection: move it", k32,
     [](TInputDoc& t) { t.UseTool(4, 0), t.Select(40, 30, 20, 20); }, 28},
    {"selection tool inside the selection, Shift", k32,
     [](TInputDoc& t) { t.UseTool(4, 0), t.Select(40, 30, 20, 20), t.Hold({vk::kShift}); }, 13},
    {"selection tool inside the selection, Shift and Ctrl", k32,
     [](TInputDoc& t) { t.UseTool(4, 0), t.Select(40, 30, 20, 20), t.Hold({vk::kShift, vk::kControl}); }, 12},
    // Layers that cannot be edited.
    {"brush on a hidden layer", k32, [](TInputDoc& t) { t.Layer().prop.visible = false; }, 21},
    {"rectangle on a locked layer", k32, [](TInputDoc& t) { t.UseTool(1, 0), t.Layer().prop.locked = true; }, 21},
    {"hand on a hidden layer", k32, [](TInputDoc& t) { t.UseTool(6, 0), t.Layer().prop.visible = false; }, 3},
    {"group 2's second tool", k32, [](TInputDoc& t) { t.UseTool(2, 1); }, 21},
    // A pending transform.
    {"transform, nothing hit", k32, [](TInputDoc& t) { Transforming(t, TTransformHit::kModeNone, -1); }, 21},
    {"transform, corner handle", k32, [](TInputDoc& t) { Transforming(t, TTransformHit::kModeScale, 0); }, 47},
    {"transform, bottom handle", k32, [](TInputDoc& t) { Transforming(t, TTransformHit::kModeScale, 5); }, 56},
    {"transform, left handle", k32, [](TInputDoc& t) { Transforming(t, TTransformHit::kModeScale, 7); }, 55},
    {"transform, inside", k32, [](TInputDoc& t) { Transforming(t, TTransformHit::kModeMove, -1); }, 2},
    {"transform, outside", k32, [](TInputDoc& t) { Transforming(t, TTransformHit::kModeRotate, -1); }, 4},
    {"floating move, nothing hit", k32, [](TInputDoc& t) { t.view.moveActive = true; }, 21},
    // Keys that change the press.
    {"brush, Ctrl and Alt: brush size", k32, [](TInputDoc& t) { t.Hold({vk::kControl, vk::kMenu}); }, 8},
    {"object tool, Ctrl and Alt", kVec, [](TInputDoc& t) { t.UseTool(3, 0), t.Hold({vk::kControl, vk::kMenu}); }, 46},
    {"A alone: layer pick", k32, [](TInputDoc& t) { t.UseTool(4, 0), t.Hold({vk::kA}); }, 35},
    {"A with Shift", k32, [](TInputDoc& t) { t.Hold({vk::kA, vk::kShift}); }, 1},
    {"Alt alone: eyedropper", k32, [](TInputDoc& t) { t.UseTool(0, 3), t.Hold({vk::kMenu}); }, 19},
    // The curve snap.
    {"brush far from the curve", k32, [](TInputDoc& t) { t.snap.brushSnap = kBrushSnapCurve; }, 27},
    {"brush near the curve", k32,
     [](TInputDoc& t) {
       t.snap.brushSnap = kBrushSnapCurve;
       // The pointer is given in canvas units, the path point below in window pixels. The two can
       // only be compared after conversion, so the row builds its path point with CanvasToWindow.
       t.snap.pointer = {50.0, 40.0};
       double x = 0.0, y = 0.0;
       t.view.CanvasToWindow(50.0, 90.0, &x, &y);  // 50 window pixels away
       // A distance of 50 still counts as near and gives 29, the same cursor as the parallel snap.
       // The row before leaves the path as the fixture made it and gets 27.
       t.snap.curvePath = {{x, y}};
     },
     29},
    {"eyedropper far from the curve", k32, [](TInputDoc& t) { t.UseTool(6, 2), t.snap.brushSnap = kBrushSnapCurve; },
     19},
    {"in the first button of the curve panel", k32, [](TInputDoc& t) { CurvePanel(t, 0.0); }, 0},
    {"in the third button", k32, [](TInputDoc& t) { CurvePanel(t, 45.0); }, 0},
    {"on the right edge of the third button", k32, [](TInputDoc& t) { CurvePanel(t, 50.0); }, 2},
    {"right of the third button", k32, [](TInputDoc& t) { CurvePanel(t, 55.0); }, 2},
    {"in the fourth button", k32, [](TInputDoc& t) { CurvePanel(t, 75.0); }, 4},
    {"below the panel", k32, [](TInputDoc& t) { CurvePanel(t, 0.0), t.snap.pointer.y += 30.0; }, 19},
    {"Ctrl on a control point of the curve", k32,
     [](TInputDoc& t) {
       t.snap.brushSnap = kBrushSnapCurve;
       // The second point is 1.5 right of the pointer and 0.5 above it, close enough to count as
       // hit without an exact match. The first is far off, so the search has to go past it.
       t.snap.curvePoints = {{10.0, 10.0}, {52.0, 40.0}};
       t.snap.pointer = {50.5, 40.5};
       t.ui.SetKeyDown(vk::kControl, true);
     },
     52},
    // Temporary hands and zooms over any tool, then the busy engine.
    {"Space alone", k32, [](TInputDoc& t) { t.UseTool(1, 5), t.Hold({vk::kSpace}); }, 3},
    {"Space with the stamp", k32, [](TInputDoc& t) { t.UseTool(0, 2), t.Hold({vk::kSpace}); }, 3},
    {"Space and Ctrl", k32, [](TInputDoc& t) { t.UseTool(4, 0), t.Hold({vk::kSpace, vk::kControl}); }, 6},
    {"Space, Ctrl and Alt", k32, [](TInputDoc& t) { t.UseTool(3, 0), t.Hold({vk::kSpace, vk::kControl, vk::kMenu}); },
     7},
    {"Space and Shift", k32, [](TInputDoc& t) { t.Hold({vk::kShift, vk::kSpace}); }, 59},
    {"Space and Alt", k32, [](TInputDoc& t) { t.Hold({vk::kSpace, vk::kMenu}); }, 59},
    {"no-conversion key", kVec, [](TInputDoc& t) { t.Hold({vk::kNonConvert}); }, 59},
};

// Each row gets its own document, so tools, keys and selections set by one cannot change the
// cursor of the next, and rows can be added or moved without regard to their neighbours.
TEST(CursorChoice, EachRule) {
  // An empty table would let the loop pass without checking anything.
  ASSERT_GT(std::size(kRows), 0u);
  for (const TRow& row : kRows) {
    SCOPED_TRACE(row.what);
    TInputDoc t(row.layerKind);
    row.setup(t);
    EXPECT_EQ(t.event.GetCursorId(), row.cursor);
  }
}

// Runs the whole table again with the engine busy and expects 36 from each row, including those
// where Space, a pending transform or the curve panel has already replaced the tool's cursor. A
// row added to the table is covered here as well, so it must have a current layer; without one the
// answer would be 0.
TEST(CursorChoice, BusyEngineWinsOverEverything) {
  for (const TRow& row : kRows) {
    SCOPED_TRACE(row.what);
    TInputDoc t(row.layerKind);
    row.setup(t);
    // Created after setup, so the document is prepared while the engine is idle. It is released at
    // the end of the iteration, before the next row is built.
    CEngineBusyGuard busy;
    EXPECT_EQ(t.event.GetCursorId(), 36);
  }
}

TEST(CursorChoice, WithoutACurrentLayerTheArrowForEveryTool) {
  // Indexed by group, and used as the upper bound for sub. A tool added to a group needs its count
  // raised here and the total below changed to match.
  const std::uint8_t subTools[] = {8, 8, 3, 6, 8, 2, 6};  // per group
  int tried = 0;
  for (std::uint8_t group = 0; group < 7; ++group) {
    for (std::uint8_t sub = 0; sub < subTools[group]; ++sub) {
      // The casts make the message show digits; a std::uint8_t would be streamed as a character.
      SCOPED_TRACE(::testing::Message() << int(group) << "/" << int(sub));
      TInputDoc t;
      // Resetting the engine after the fixture has built its document leaves it without a current
      // layer, which is the state under test. If the reset failed, the fixture's layer could
      // remain and the check would mean nothing, hence the ASSERT.
      ASSERT_TRUE(t.engine.Reset(TInputDoc::kWidth, TInputDoc::kHeight));
      t.UseTool(group, sub);
      // Space and the busy engine are both switched on because with a layer they would give 3 and
      // 36. Getting 0 in spite of them shows that the missing layer is decided before either.
      t.Hold({vk::kSpace});
      CEngineBusyGuard busy;
      EXPECT_EQ(t.event.GetCursorId(), 0);
      ++tried;
    }
  }
  // 8 + 8 + 3 + 6 + 8 + 2 + 6 = 41. The count guards against a loop bound that silently skips
  // tools.
  EXPECT_EQ(tried, 41);
  // Never attached to a document, so there is no engine or view to ask; GetCursorId must cope with
  // that and also answer 0. The busy guards of the loop are gone by now.
  CMangaEvent unattached;
  EXPECT_EQ(unattached.GetCursorId(), 0);
}

}  // namespace
}  // namespace tesk
