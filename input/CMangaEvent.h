// CMangaEvent: one document window's input controller. Every pointer press,
// move and release on the canvas, every key that reaches the document, every
// tablet packet and the navigator's scroll and zoom requests arrive here and
// become tool actions; the handlers answer with refresh flags
// (engine/RefreshFlags.h) for the main window. This holds the controller's
// state, its attachment, the resets, the small queries and geometric helpers
// the handlers share, and the cursor choice. The pointers are borrowed from
// the document window and the main window and never deleted here.
// Window-message thread only.
#pragma once

#include "brush/CMangaBrush.h"
#include "core/CVector2.h"
#include "engine/EngineSeams.h"
#include "geometry/TStrokePoint.h"
#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "input/CKeySequence.h"
#include "input/CMangaKeyState.h"
#include "input/InputTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tesk {

class CMangaAlign;
class CMangaControl;
class CBrushInfo;
class CBrushStroke;
class CMangaLayer;
class CMangaSelect;
class CMangaVectorBase;
class CInputSettingsBase;
class CMangaView;
class CStrokeAnalyzer;
class CTabletBase;
struct TShapeDrag;

class CMangaEvent final : public CMangaEventBase {
public:
  // Unattached and reset; refills the brushes' noise texture from the clock.
  CMangaEvent();
  ~CMangaEvent() override;
  CMangaEvent(const CMangaEvent&) = delete;
  CMangaEvent& operator=(const CMangaEvent&) = delete;

  // The document window calls this right after making its document and view;
  // tablet may be null (no tablet).
  void Attach(CMangaView* view, TMangaToolState* toolState, CMangaUndo* undo, CMangaControl* control,
              CTabletBase* tablet, CStrokeAnalyzer* strokeAnalyzer);
  // Where the scripted brushes' debug text is written.
  void SetDataFolder(std::string folder) { dataFolder = std::move(folder); }

  // What the engine's edit steps reach.
  CMangaViewBase* GetView() const override;
  TMangaToolState* GetToolState() const override { return toolState; }
  CMangaUndo* GetUndo() const override { return undo; }

  // Press, stroke and stamp state and the clicked points gone; then
  // ResetDragState. clearKeys also forgets the key mode and the key history
  // (another window became active, the application was restored, the view
  // state was refreshed); the release without a tracked press keeps them.
  void ResetState(bool clearKeys);
  // The hand, move, rotate and brush-size drags ended; clearKeys as above.
  void ResetDragState(bool clearKeys);

  bool IsCtrlOnly() const;
  bool NoKeyDown() const;
  bool IsPlainModifierState() const;
  const CMangaKeyState& GetKeyState() const { return *keyState; }

  // The current stroke's brush can paint the current layer: the blur and the
  // watercolours cannot paint 1-bit pixels with the brush tool. False without
  // a brush, and for the brush tool without a current layer.
  bool CanBrushDrawOnLayer() const;
  // False without a current layer, and on a vector layer for the rectangle,
  // ellipse and rectangle-frame tools while the view is turned or mirrored.
  bool CanDrawShapeInView() const;
  // The curve guide becomes the 33-point ellipse spanned from the press to
  // the pointer. With requireSize a drag whose half extents multiply to 9 or
  // less leaves the guide empty and gives false.
  bool MakeEllipseCurveGuide(bool requireSize);
  // The curve guide's control point within 8 window pixels of the pointer
  // while Ctrl is held over a free curve, else -1.
  int FindCurveHandleUnderCtrl() const;
  // The point of the drawn curve nearest the pointer if nearer than 100
  // window pixels (its distance in distance), else -1.
  int FindNearestCurvePoint(double& distance) const;

  // The cursor number for the canvas now (0 the arrow); changes nothing.
  std::uint8_t GetCursorId() const;

  // Mask value of the current selection under the pointer: 255 when there
  // is no selection or it has no tile.
  std::uint8_t GetSelectionMaskAtPointer() const;
  // The pointer lies on a selected pixel of a selection that has tiles.
  bool IsPointerInSelection() const;
  // A click at the canvas point would start a new text object: the text tool,
  // no key held, an unlocked layer and no visible text object's frame there.
  bool IsFreeTextPlace(int x, int y) const;

  // The pointer's last canvas position lies on the canvas.
  bool IsPointerOnCanvas() const;
  // The pointer drives a hand scroll or turn now: the button is down, no
  // other drag runs, and the key mode's drag or the view tool is on.
  bool IsHandScrollActive() const;
  bool IsHandRotateActive() const;
  // The pending transform's frame at the window point: 0 within 7 window
  // pixels of a handle (the nearest), 1 inside the frame, 2 outside; the
  // result, the handle and the point go into hit. 2 without a frame.
  int HitTransformFrame(int x, int y, TTransformHit& hit) const;
  // The topmost object whose bounds contain the window point: layers from
  // the top down, each layer's objects from the last down.
  bool FindObjectAtPointer(int x, int y, int& layerIndex, int& objectIndex) const;
  // With the text tool, Space and the no-conversion key up and the current
  // layer unlocked: the first visible text object whose frame contains the
  // pointer.
  bool FindTextObjectAtPointer(int& index) const;

  // Navigator requests for the document window `window`.
  void ScrollViewTo(platform::TWindowHandle window, int x, int y, bool redraw);
  // The zoom times (1 - 0.01 steps), held to the zoom table, then the point
  // to the window centre.
  void ZoomViewAt(platform::TWindowHandle window, int x, int y, int steps);
  void FinishViewScroll(platform::TWindowHandle window);
  void NaviScrollTo(platform::TWindowHandle docWindow, int x, int y, bool full) override {
    ScrollViewTo(docWindow, x, y, full);
  }
  void NaviZoomDrag(platform::TWindowHandle docWindow, int anchorX, int anchorY, int dy) override {
    ZoomViewAt(docWindow, anchorX, anchorY, dy);
  }
  void NaviDragEnd(platform::TWindowHandle docWindow) override { FinishViewScroll(docWindow); }

  // --- Status texts (CMangaEvent_status.cpp) ---
  // posText becomes the snapped pointer position and hintText the guide of
  // the tool as it stands; both stay as they are while a stroke runs.
  void UpdateGuideText();
  // Each replaces posText (after UpdateGuideText): the layers with a pixel
  // under the pointer (only in the layer-pick key mode), the dragged range,
  // the ruler's distance and angle, the colours under the pointer, and the
  // movement of a move drag (only while one runs).
  void UpdateLayerPickText();
  void UpdateRangeText();
  void UpdateRulerText();
  void UpdateColorText();
  void UpdateMoveText();

  // --- Drag previews over the canvas (CMangaEvent_preview.cpp) ---
  // Each first shows the back buffer again, which removes the last preview.
  void DrawLastStrokeLine(platform::TWindowHandle window);
  void DrawRectBand(platform::TWindowHandle window);
  void DrawEllipseBand(platform::TWindowHandle window);
  void DrawPolylineBand(platform::TWindowHandle window);
  void DrawPressLine(platform::TWindowHandle window);
  // The script brush's base-point crosshair, through the overlay buffer.
  void DrawBaseCrosshair(platform::TWindowHandle window);

  // --- Pointer hit tests (CMangaEvent_hit.cpp) ---
  // The canvas point lies less than 7 window pixels from the window point;
  // the distance goes to distance.
  bool IsNearWindowPoint(double wx, double wy, double cx, double cy, double* distance) const;
  // The nearest vertex, box handle or gradation end of the current vector
  // layer's selected visible objects within reach of the window point, and
  // the current object's segment there, into edit; true when a point (not
  // only a segment) was found.
  bool HitObjectHandles(int x, int y, CAnchorInfo& edit) const;

  // --- View commands and pointer queries (CMangaEvent_query.cpp) ---
  // One zoom step at the pointer or about the window centre, or the given
  // zoom; each answers the zoom's refresh flags.
  std::uint32_t ZoomInAtPointer(platform::TWindowHandle window);
  std::uint32_t ZoomOutAtPointer(platform::TWindowHandle window);
  std::uint32_t ZoomIn(platform::TWindowHandle window);
  std::uint32_t ZoomOut(platform::TWindowHandle window);
  std::uint32_t SetZoom(platform::TWindowHandle window, double zoom);
  // The full redraw after a hand drag or the Space preview.
  void RedrawAfterViewDrag(platform::TWindowHandle window);
  // The main window's watch timer asks every tick; nothing to refresh.
  std::uint32_t OnWatchTick(platform::TWindowHandle window);
  // The pointer's canvas offset from the press while the selection outline is dragged, else 0.
  double GetDragDeltaX() const;
  double GetDragDeltaY() const;
  // No move, rotate or selection-outline drag runs.
  bool IsIdle() const;

  // --- Pointer handlers of the canvas (CMangaEvent_press.cpp) ---
  // Window position in pixels of the canvas area; button 0 left, 1 right,
  // 2 middle. Each answers the refresh flags of what it changed.
  std::uint32_t OnMouseDown(platform::TWindowHandle window, std::uint8_t button, int x, int y);
  std::uint32_t OnMouseMove(platform::TWindowHandle window, std::uint8_t button, int x, int y);
  // The next move only ends the press in progress: the document window's
  // double click has opened a text object's dialog, and the move that
  // follows it must not drag the object.
  void SkipNextMove() { skipNextMove = 1; }
  std::uint32_t OnMouseUp(platform::TWindowHandle window, std::uint8_t button, int x, int y);

  // --- The free-hand stroke (CMangaEvent_stroke.cpp) ---
  // The point filter of the current stroke for this tool and snap mode.
  void ConfigureStroke(double zoom, const CMangaLayer* layer);
  // The brush kind of the stroke that begins with `first`, into the brush
  // and brushKind; true when a drawing tool chose it.
  bool SelectBrushKind(const TStrokePoint& first);
  // The brush-snap projections of one canvas point about pressPos.
  void SnapToParallel(double x, double y, double* ox, double* oy) const;
  void SnapToAxis(double x, double y, double* ox, double* oy) const;
  void SnapToObjectGuide(double x, double y, double* ox, double* oy) const;
  enum class TReprojection { kObjectGuide, kAxis, kParallel };
  // Every drawn point of the stroke through one projection.
  void ReprojectStroke(CBrushStroke& stroke, TReprojection form) const;
  // A mouse sample at the window point as a stroke point.
  void MakeStrokePoint(platform::TWindowHandle window, std::uint8_t pressButton, double x, double y, bool fromTablet);
  // A pen packet at the window point (the tablet object holds its values):
  // a stroke point while the pen presses, the stroke's end when the
  // pressure falls to 0. Answers refresh flags.
  std::uint32_t AddTabletSample(platform::TWindowHandle window, double x, double y);
  // A canvas point into the stroke: checked, snapped, filtered and drawn.
  void AddStrokePoint(platform::TWindowHandle window, TStrokePoint point, bool force);
  // Fixes a direction-dependent snap from the stroke so far and draws the
  // stroke again along the guide.
  void RestartSnappedStroke(platform::TWindowHandle window);
  // Finishes the stroke: one undo step from the shadow, the shadow brought
  // up to date. `end` is in canvas coordinates. Answers refresh flags.
  std::uint32_t EndStroke(platform::TWindowHandle window, TStrokePoint end);
  // A mouse stroke's end: the release point (canvas coordinates) joins the
  // stroke and the segments still held back for later points are drawn.
  void DrawMouseStrokeEnd(platform::TWindowHandle window, const TStrokePoint& end);
  // A stroke cut short: the pixels it drew go back to the shadow's and the
  // stroke is emptied, so nothing stays unrecorded and the next stroke starts fresh.
  void AbortStroke(platform::TWindowHandle window);
  // 1 only Shift, 2 only Ctrl, else 0: how a new selection combines.
  int GetSelectCombineMode() const;
  // Mouse samples feed the stroke even while the pen draws (heavy brushes).
  bool UseMousePoints() const;
  // The tablet's context is open and the pen is in proximity.
  bool IsPenActive() const;
  // Binds the brush to the stroke's target: the selection mask in
  // selection-pen mode, else the layer's pixels of its depth; false when
  // there is none (a vector layer, no selection).
  bool BindStrokeTarget(CMangaLayer* layer, bool selectPen, CImageTile8* mask);
  // The current brush's drawing parameters for the current tool.
  TStrokeDrawInfo StrokeDrawInfo(bool selectPen) const;

  // --- Keys and temporary modes (CMangaEvent_key.cpp) ---
  // A key went down (up) over the canvas: the key history, the key mode, the
  // canvas shortcuts (zoom, view rotation, undo, redo, Escape) and the
  // previews that follow the keys. Auto-repeats change nothing. Answers
  // refresh flags.
  std::uint32_t OnKeyDown(platform::TWindowHandle window, std::uint16_t key);
  std::uint32_t OnKeyUp(platform::TWindowHandle window, std::uint16_t key);
  // keyMode derived again from the held keys; the temporary hand modes
  // start and end with it.
  void UpdateKeyMode(platform::TWindowHandle window);
  // The key history forgotten and the key mode derived again.
  void ResetKeyState(platform::TWindowHandle window);
  // The view turned to the next multiple of step degrees: direction 0 up,
  // 1 down (swapped on a mirrored view). Answers refresh flags.
  std::uint32_t RotateViewStep(platform::TWindowHandle window, std::uint8_t direction, int step);
  // The key mode for the held keys now, with the current tool.
  std::uint8_t KeyModeForHeldKeys() const;

  // --- Click-by-click shapes and the double click (CMangaEvent_click.cpp) ---
  // The clicked points committed with the current tool's command; 0 and
  // nothing done without points.
  std::uint32_t CommitClickShape(platform::TWindowHandle window);
  std::uint32_t OnDoubleClick(platform::TWindowHandle window);

  // --- View drags (CMangaEvent_viewdrag.cpp) ---
  // The hand scroll, the hand rotate and the temporary zoom drag of one
  // pointer motion to the window point; answers refresh flags.
  std::uint32_t DragView(platform::TWindowHandle window, int x, int y);
  // The two halves of DragView: the hand scroll and turn from the previous
  // window point, and the zoom step of the temporary zoom drag.
  std::uint32_t DragHand(platform::TWindowHandle window, int x, int y, int prevX, int prevY);
  std::uint32_t StepZoomDrag(platform::TWindowHandle window, int x, int y);
  // The release steps of the view modes: the redraw after a hand drag, the
  // temporary zoom click and the zoom tools' click; answers refresh flags.
  std::uint32_t ReleaseView(platform::TWindowHandle window, int x, int y);

  // --- Button release (CMangaEvent_release*.cpp) ---
  // The rectangle the rectangle and ellipse tools made of the snapped press
  // and pointer, with the keep-square and from-centre options of the tool's
  // group and the view's turn.
  void GetDragRectangle(TShapeDrag& drag) const;

  // --- Guide, transform and object drags (CMangaEvent_drag_*.cpp) ---
  // A window delta as the canvas delta it shows (mirror, turn and zoom undone).
  CVector2<double> CanvasDelta(double dx, double dy) const;
  // The snap guides shaped by one motion; true when the motion ends there.
  bool DragSnapGuide(platform::TWindowHandle window, int x, int y, int prevX, int prevY);
  // The 3D perspective guide's pick: the scene object under the pointer in
  // the last 3D-scene object containing it becomes that scene's current one;
  // true when the current object changed.
  bool PickSceneObject();
  // The transform frame's hover test and its move, turn and scale drags.
  void DragTransformFrame(platform::TWindowHandle window, int x, int y, int prevX, int prevY);
  // The object tool's handle, point, width and body drags of one motion.
  void DragObjectEdit(platform::TWindowHandle window, int x, int y, int prevX, int prevY);

  // --- State; the handlers read and write it directly. ---
  CMangaView* view = nullptr;
  TMangaToolState* toolState = nullptr;
  CMangaUndo* undo = nullptr;
  CMangaControl* control = nullptr;
  CStrokeAnalyzer* strokeAnalyzer = nullptr;
  CTabletBase* tablet = nullptr;
  CMangaBrush brush;
  std::string posText;      // position and size
  std::string keyWarnText;  // the held keys that blocked a stroke point; cleared at key release
  std::string hintText;     // the operation hint
  CKeySequence keys;
  std::unique_ptr<CMangaKeyState> keyState;  // made on keys
  std::uint8_t keyMode = kKeyModeNone;
  std::uint8_t adjustActive = 0;  // brush-size drag running
  std::uint8_t adjustMoved = 0;
  std::int32_t adjustLastX = 0;
  std::uint8_t movingSelection = 0;  // a selection-tool press inside the selection moves it
  std::uint8_t pressed = 0;          // a button is down on the canvas
  std::uint8_t stroking = 0;         // a press is being tracked
  std::uint8_t button = 0;           // 0 left, 1 right, 2 middle
  std::uint32_t pressTick = 0;
  std::uint8_t wideSegment = 0;  // a segment of the stroke changed more than 255 pixels across
  std::uint8_t strokeStarted = 0;
  std::uint8_t brushKind = 0;
  std::uint8_t edgeContinue = 0;  // the edge pen's work images are kept for the next stroke
  std::uint8_t handScroll = 0;
  std::uint8_t handRotate = 0;
  std::int32_t handAnchorX = 0;
  std::int32_t handAnchorY = 0;
  std::uint8_t handRedrawn = 0;
  std::uint8_t keyDuringStroke = 0;
  std::uint8_t basePointPreview = 0;
  std::int32_t lastX = 0;  // window position of the latest press or move
  std::int32_t lastY = 0;
  std::uint8_t zoomDragStepped = 0;
  CVector2<double> pivot{0.0, 0.0};  // centre of the selected objects at a move or rotate press
  std::uint8_t moveLayerDrag = 0;
  std::uint8_t rotateLayerDrag = 0;
  std::uint8_t moveSelectedDrag = 0;
  CVector2<double> dragPrevWin{0.0, 0.0};
  CVector2<double> cursorPos{0.0, 0.0};  // pointer, canvas coordinates
  CVector2<double> pressWinPos{0.0, 0.0};
  CVector2<double> pressPos{0.0, 0.0};  // the fixed point of the brush snaps
  CVector2<double> strokeDir{0.0, 0.0};
  CVector2<double> moveSnapWinPos{0.0, 0.0};
  CVector2<double> moveSnapPos{0.0, 0.0};
  CVector2<double> snapWinPos{0.0, 0.0};
  CVector2<double> snapPos{0.0, 0.0};
  std::uint32_t rotateRedrawTick = 0;
  std::uint8_t skipNextMove = 0;
  double tabletHistory[4] = {0.0, 0.0, 0.0, 0.0};  // two earlier samples, x and y each
  CVector2<double> lastPointPos{0.0, 0.0};
  std::uint8_t lastPointSet = 0;  // a stroke point or a straight line has set lastPointPos
  CAnchorInfo anchor;
  TTransformHit transformHit;
  std::vector<CVector2<double>> points1;  // clicked points of a click-by-click shape
  std::vector<CVector2<double>> points2;
  std::uint8_t snapLocked = 0;
  std::uint8_t stampOriginSet = 0;
  std::int32_t stampOrigin[2] = {0, 0};
  std::int32_t stampTarget[2] = {0, 0};
  std::uint8_t stampOffsetPending = 0;
  std::string dataFolder;
  std::uint8_t swallowNextPress = 0;  // set by a double click that closed a click-by-click shape
  std::uint8_t spacePreview = 0;  // the view was drawn quickly when Space went down
  std::uint8_t doubleClicked = 0;
  std::uint32_t lastDoubleClickTime = 0;  // the last rotation reset by a double click
  CVector2<double> motionVector{0.0, 0.0};  // window motion, decayed by each move
  CVector2<double> smoothPrev1{0.0, 0.0};   // the last two smoothed window points of mouse strokes
  CVector2<double> smoothPrev2{0.0, 0.0};
  std::int32_t zoomAnchorX = 0;  // window position of the last temporary zoom step
  std::int32_t zoomAnchorY = 0;

private:
  // The document and its current layer, or null.
  CMangaEngine* Engine() const;
  CMangaLayer* CurrentLayer() const;
  // The document's view settings (the defaults without a settings object),
  // and its input settings, or null.
  const TViewSettings& ViewSettings() const;
  const CInputSettingsBase* InputSettings() const;
  bool IsSelectPenMode() const;
  bool IsViewTurned() const;
  // A canvas point in window coordinates as the curve guide is drawn.
  void CurveCanvasToWindow(double cx, double cy, double* wx, double* wy) const;
  const TMangaToolState& Tool() const;
  // The current object of a current vector layer, or null.
  const CMangaVectorBase* CurrentObject() const;

  // Press steps (CMangaEvent_press_*.cpp). Each reads the gates of the
  // press and adds the refresh flags of what it did to flags.
  struct TPressGates {
    bool canDraw = false;
    bool canSelect = false;
  };
  bool IsTransformMode() const;
  // Snap-guide editing; true when the press ends here.
  bool PressSnapGuide(platform::TWindowHandle window, std::uint8_t pressButton, std::uint32_t& flags);
  void PressObjectEdit(platform::TWindowHandle window, const TPressGates& gates);
  void PressTextPick(std::uint32_t& flags);
  void PressTransformFrame(int x, int y);
  void PressShapeTools(platform::TWindowHandle window, std::uint8_t pressButton, int x, int y,
                       const TPressGates& gates, std::uint32_t& flags);
  // The layer caches flagged and the view drawn in full.
  void RefreshView(platform::TWindowHandle window);
  // An undo step holding the object as it is now; objectChanged set.
  void RecordObject(const CMangaVectorBase& object, int layerIndex, int objectIndex, const char* label);

  // The pointer's canvas position and its shape-snapped one, in canvas and
  // window coordinates, for the window point; lastX and lastY become it.
  void SnapPointerTo(const CMangaEngine& engine, int x, int y);

  // Motion stages (CMangaEvent_move.cpp).
  // The smoothed mouse position into the stroke; true once the stroke has
  // started, which ends the motion there.
  bool FeedMouseStroke(platform::TWindowHandle window, std::uint8_t pressButton, int x, int y, double zoom);
  // The brush circle at the pointer, or none, as the tool and keys ask.
  void ShowBrushCircle(platform::TWindowHandle window, const CBrushInfo* brushInfo, double zoom, bool stampTool);
  // The move tool's shift by the window delta (dx, dy) and the rotate tool's turn.
  void DragMoveOrRotate(platform::TWindowHandle window, CMangaEngine& engine, CMangaLayer& layer, double dx,
                        double dy, double zoom);
  // The brush-size drag to window column x; its refresh flags.
  std::uint32_t DragBrushSize(CBrushInfo* brushInfo, int x, double zoom);
  // The rubber bands, line previews and their status texts of a drag.
  void DrawDragPreviews(platform::TWindowHandle window, std::uint8_t pressButton, const CMangaLayer* layer,
                        bool plain);

  // Release steps (CMangaEvent_release*.cpp). The gates are taken before the
  // stroke ends; each step answers the refresh flags of what it did.
  struct TReleaseGates {
    CMangaLayer* layer = nullptr;
    std::uint8_t releaseButton = 0;
    bool editable = false;     // the layer, or the selection pen's mask, takes edits
    bool allowed = false;      // no pending transform, not the middle button
    bool dragAllowed = false;  // the drag may become a shape
    bool unturned = false;     // the view is neither turned nor mirrored
    bool plain = false;        // no modifier held
    bool shapeUsable = false;
    bool click = false;  // the pointer did not move since the press, or no outline move runs
    int mode = 0;        // how a new selection combines
    std::uint32_t color = 0;
    std::uint8_t opacity = 255;
  };
  TReleaseGates ReleaseGates(std::uint8_t releaseButton, int x, int y, bool curvePointDragged) const;
  // The curve guide's drags end; Ctrl over a guide being placed makes it an ellipse.
  std::uint32_t EndCurveGuideDrag(platform::TWindowHandle window, CMangaAlign& snap);
  std::uint32_t ReleaseRectangleTools(platform::TWindowHandle window, const TReleaseGates& gates);
  std::uint32_t ReleaseDivisionLine(platform::TWindowHandle window, const TReleaseGates& gates);
  std::uint32_t ReleaseEllipseTools(platform::TWindowHandle window, const TReleaseGates& gates);
  // The straight brush line, the lasso, the selection outline's move, the
  // click-by-click points, the ruler and the gradation.
  std::uint32_t ReleaseLineAndPointTools(platform::TWindowHandle window, const TReleaseGates& gates);
  std::uint32_t ReleaseBrushSizeDrag(platform::TWindowHandle window);
  std::uint32_t ReleaseMoveAndRotate(platform::TWindowHandle window, CMangaEngine& engine, const TReleaseGates& gates);
  // The current object's handle, point, width and body drags made real.
  std::uint32_t ReleaseObjectEdit(platform::TWindowHandle window, CMangaLayer* layer);
  // The press state cleared for the next press.
  void EndPress(platform::TWindowHandle window);

  // Cursor rules (CMangaEvent_cursor.cpp), each replacing id where it applies.
  struct TCursorContext;
  // The painting tools and the selection pen; true when the tool paints like a brush.
  bool PaintToolCursor(const TCursorContext& c, std::uint8_t& id) const;
  // The view, move, rotate, shape, bucket, gradation and text tools.
  void OtherToolCursor(const TCursorContext& c, std::uint8_t& id) const;
  void ObjectToolCursor(const TCursorContext& c, std::uint8_t& id) const;
  void SelectionToolCursor(const TCursorContext& c, std::uint8_t& id) const;
  void TransformFrameCursor(std::uint8_t& id) const;
  void CurveGuideCursor(const CMangaAlign& snap, bool brushLike, std::uint8_t& id) const;

  // Stroke helpers (CMangaEvent_stroke.cpp).
  CMangaSelect* CurrentSelection() const;
  // The current selection's mask when it has a tile, else none.
  CImageTile8* DrawingMask() const;
  // The selection pen paints white: its erase sub-mode or only Z held.
  bool SelectPenErases() const;
  // Brings the derived data up to date for the layer-local rectangle drawn
  // live and shows it in the window.
  void ShowStrokeRect(platform::TWindowHandle window, NRECT rect, CMangaLayer* layer, bool selectPen);
  // The stroke's points, bounds and started mark gone.
  void ClearStroke();
  // The steps of EndStroke. The stroke's tail: a pen's trailing points, or
  // the mouse's release point.
  void DrawStrokeTail(platform::TWindowHandle window, const TStrokePoint& end, bool selectPen,
                      const CMangaLayer* layer);
  // The stroke over r drawn again from smoothed points and recorded; the
  // layer rectangle it changed.
  NRECT RedrawCorrectedStroke(platform::TWindowHandle window, CMangaEngine& engine, CMangaLayer& layer,
                              CImageTile8* mask, const NRECT& r, std::uint32_t now, const std::string& label);
  // The stroke as drawn recorded from the shadow over r, and the shadow synced.
  void CommitLayerStroke(CMangaEngine& engine, CMangaLayer& layer, const NRECT& r, const std::string& label);
  void CommitSelectionPenStroke(CMangaEngine& engine, CMangaSelect& selection, const NRECT& r,
                                const std::string& label);
  // After the record: r shown, the work images cleared, the document marked.
  void SettleCommittedStroke(CMangaEngine& engine, CMangaLayer* layer, const NRECT& r, bool selectPen,
                             const CBrushInfo& brushInfo);
  // The stroke's points to the stroke recorder; its refresh flags.
  std::uint32_t RecordStrokeForAnalyzer();
};

// The tool record's straight-brush mode, which the release draws as one
// straight brush line from the press.
bool IsStraightBrushMode(const TMangaToolState& tool);

// Turns angle by pi when its unit vector points along the offset (dx, dy):
// afterwards it points away from the offset's side.
void PointAngleAwayFrom(double dx, double dy, double& angle);

// The Shift constraint of squares and circles: the smaller of the two
// magnitudes takes the larger one, keeping its own sign (0 counts as negative).
void MatchLargerMagnitude(double& a, double& b);
// The Shift constraint of lines (only while Shift is held): the moving point
// keeps to the axis of its larger distance from the fixed point.
void ConstrainToAxis(int fixedX, int fixedY, int& x, int& y);

}  // namespace tesk
