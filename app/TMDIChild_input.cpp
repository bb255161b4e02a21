// The document window's input: pointer, wheel, key, double-click and scroll
// events routed to the input controller, the cursor it chooses, the pointer
// tracking of the canvas area, and the snap and panel-division popups.
#include "app/TMDIChild.h"

#include "app/DocumentSeams.h"
#include "app/DocumentWindowRules.h"
#include "app/EngineText.h"
#include "app/TFormControl.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaAlign.h"
#include "engine/RefreshFlags.h"
#include "input/CTablet.h"
#include "platform/Clock.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/CCursors.h"
#include "platform_qt/MouseCapture.h"

#include <QCursor>
#include <QWidget>

#include <array>
#include <utility>

namespace tesk {
namespace {

// Routes the document window's pointer, wheel, key and scroll events to handlers reached through
// the seams, and passes the flags they return to Refresh before the status and cursor are brought
// up to date. A press stores its button and position for the moves and the release that follow;
// the release chooses a popup, whose captions, checks and enabled items are prepared just before
// it opens. The menu handlers run later and work from the press position kept in Event. The
// pointer tracking done on moves also decides which way of zooming the wheel asks for.
std::uint8_t ButtonNumber(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbRight: return 1;
    case TMouseButton::mbMiddle: return 2;
    default: return 0;
  }
}

// Only the slot kind reads cursor.slot; a kind not listed here falls back to the arrow.
QCursor ScreenCursorFor(std::uint8_t cursorId) {
  using K = TToolCursor::TKind;
  using platform_qt::TSystemCursor;
  const TToolCursor cursor = ToolCursorFor(cursorId);
  switch (cursor.kind) {
    case K::kSlot: return platform_qt::ScreenCursors().Cursor(cursor.slot);
    case K::kNotAllowed: return platform_qt::CCursors::System(TSystemCursor::kNotAllowed);
    case K::kHourglass: return platform_qt::CCursors::System(TSystemCursor::kHourglass);
    case K::kIBeam: return platform_qt::CCursors::System(TSystemCursor::kIBeam);
    default: return platform_qt::CCursors::System(TSystemCursor::kArrow);
  }
}

// Message numbers of the brush-snap captions (each ends in a tab), the
// shortcut action whose key follows, and the snap mode the item sets.
struct TSnapCaption {
  std::uint8_t message;
  int action;
};
// Indexed like the items array in PrepareBrushMenu, so both must keep the same order. The first
// seven positions are the snap modes 0 to 6; the eighth, message 228 with action 32, belongs to
// ItemSnapWay, which is a command and not a mode.
constexpr std::array<TSnapCaption, 8> kBrushSnapCaptions{{
    {221, 44}, {222, 45}, {223, 46}, {224, 47}, {225, 48}, {226, 49}, {227, 50}, {228, 32}}};
// Position is the shape snap mode. The actions 44 to 47 are those of the first four brush entries,
// so both menus show the same keys for them.
constexpr std::array<TSnapCaption, 4> kShapeSnapCaptions{{{229, 44}, {230, 45}, {231, 46}, {232, 47}}};

}  // namespace

// Fills the three popups and attaches the click handlers. The captions of the snap modes and of
// ItemSnapWay are replaced each time their menu is prepared; the other items keep the text given
// here. The handlers capture this, so they must not run after the window is gone.
void TMDIChild::BuildMenus() {
  const auto build = [](TMenuItem& parent, std::initializer_list<std::pair<TMenuItem*, const char*>> items) {
    for (const auto& [item, caption] : items) {
      item->SetCaption(Sjis(caption));
      parent.Add(item);
    }
  };
  build(PopupMenuBrush.Items(), {{&ItemSnapNone, "スナップしない(&1)"},
                                 {&ItemSnapPara, "平行にスナップ(&2)"},
                                 {&ItemSnapXY, "縦横方向にスナップ(&3)"},
                                 {&ItemSnap3D, "3Dパースにスナップ(&4)"},
                                 {&ItemSnapRad, "放射状にスナップ(&5)"},
                                 {&ItemSnapCircle, "同心円にスナップ(&6)"},
                                 {&ItemSnapCurve, "曲線にスナップ(&7)"},
                                 {&N2, "-"},
                                 {&ItemSnapCenter, "スナップの中心をここに設定(&C)"},
                                 {&ItemSnapWay, "スナップの方向を指定(&W)"},
                                 {&N3, "-"},
                                 {&ItemCurveSnapCenter, "曲線スナップの回転中心をここに設定(&R)"},
                                 {&ItemCurveSnapCenterEnd, "曲線スナップの回転中心を解除(&X)"},
                                 {&ItemCurveSnapFixed, "曲線スナップの全長を固定(&F)"},
                                 {&N5, "-"},
                                 {&RowDivItem2, "コマを横に分割(&R)"},
                                 {&ColumnDivItem2, "コマを縦に分割(&C)"},
                                 {&KomaDivItem2, "コマを分割(&D)..."}});
  build(PopupMenuShape.Items(), {{&ItemShapeNone, "スナップしない(&1)"},
                                 {&ItemShapeGrid, "グリッドでスナップ(&2)"},
                                 {&ItemShapeRuler, "ルーラーでスナップ/cm(&3)"},
                                 {&ItemShapeRuler2, "ルーラーでスナップ/mm(&4)"},
                                 {&N4, "-"},
                                 {&RowDivItem, "コマを横に分割(&R)"},
                                 {&ColumnDivItem, "コマを縦に分割(&C)"},
                                 {&KomaDivItem, "コマを分割(&D)..."}});
  build(PopupMenuDiv.Items(), {{&RowDivItem3, "コマを横に分割(&R)"},
                               {&ColumnDivItem3, "コマを縦に分割(&C)"},
                               {&KomaDivItem3, "コマを分割(&D)..."}});

  // The position in this array is the mode number handed to SetBrushSnap, and PrepareBrushMenu
  // checks the item whose position equals the current mode. ItemSnapXY at position 2 therefore
  // sets mode 2, and a new order here needs the same order there.
  const std::array<TMenuItem*, 7> brushItems{&ItemSnapNone, &ItemSnapPara, &ItemSnapXY, &ItemSnap3D,
                                             &ItemSnapRad,  &ItemSnapCircle, &ItemSnapCurve};
  for (std::size_t mode = 0; mode < brushItems.size(); ++mode) {
    // The parallel snap's buttons change; the others change the snap status.
    brushItems[mode]->OnClick = [this, mode] { SetBrushSnap(static_cast<std::uint8_t>(mode), mode == 1); };
  }
  const std::array<TMenuItem*, 4> shapeItems{&ItemShapeNone, &ItemShapeGrid, &ItemShapeRuler, &ItemShapeRuler2};
  for (std::size_t mode = 0; mode < shapeItems.size(); ++mode) {
    shapeItems[mode]->OnClick = [this, mode] { SetShapeSnap(static_cast<std::uint8_t>(mode)); };
  }
  // The centre is the place of the press that led to the menu, since the pointer has moved to the
  // item by the time this runs. The casts drop the fraction, so 120.7 becomes 120.
  ItemSnapCenter.OnClick = [this] {
    Snap()->centerX = static_cast<std::int32_t>(Event.pressPos.x);
    Snap()->centerY = static_cast<std::int32_t>(Event.pressPos.y);
    RedrawCanvas();
  };
  ItemSnapWay.OnClick = [this] { BeginSnapDirection(); };
  ItemCurveSnapCenter.OnClick = [this] {
    Snap()->useRotateCenter = 1;
    Snap()->rotateCenter = Event.pressPos;
    RedrawCanvas();
  };
  ItemCurveSnapCenterEnd.OnClick = [this] {
    Snap()->useRotateCenter = 0;
    RedrawCanvas();
  };
  // Flips the setting; the check mark follows when PrepareBrushMenu next runs.
  ItemCurveSnapFixed.OnClick = [this] { Snap()->rotateOnly = Snap()->rotateOnly ? 0 : 1; };
  // Each popup has its own copy of the three division items, and all copies of a command share one
  // handler. True divides the frame by rows, false by columns.
  for (TMenuItem* item : {&RowDivItem, &RowDivItem2, &RowDivItem3}) item->OnClick = [this] { DivideFrame(true); };
  for (TMenuItem* item : {&ColumnDivItem, &ColumnDivItem2, &ColumnDivItem3}) {
    item->OnClick = [this] { DivideFrame(false); };
  }
  for (TMenuItem* item : {&KomaDivItem, &KomaDivItem2, &KomaDivItem3}) item->OnClick = [this] { DivideFrameDialog(); };
}

// Both ways redraw the canvas with the new mode. With buttonsOnly the snap buttons are updated
// through their seam and Refresh is not called; the menu passes true for mode 1 alone.
void TMDIChild::SetBrushSnap(std::uint8_t mode, bool buttonsOnly) {
  Snap()->SetBrushSnap(mode);
  RedrawCanvas();
  if (buttonsOnly) {
    if (Seams().snapButtons) Seams().snapButtons();
  } else {
    Refresh(kRefreshSnap);
  }
}

void TMDIChild::SetShapeSnap(std::uint8_t mode) {
  Snap()->SetShapeSnap(mode);
  Refresh(kRefreshSnap);
}

// --- Pointer ---

void TMDIChild::FormMouseDown(TMouseButton button, TShiftState, int x, int y) {
  // A refused press returns before anything is stored, so the button and position of the earlier
  // press stay in place.
  if (!InputAllowed()) return;
  MouseButton = ButtonNumber(button);
  // Kept for the middle button alone; the release hands it to ChooseDocumentPopup together with
  // the current time.
  if (MouseButton == 2) MiddleDownTime = platform::TickMs();
  MouseDownX = x;
  MouseDownY = y;
  // What was just set in the tool options holds for this press, not only
  // from the option window's next periodic copy.
  if (mainForm_.FormControl) mainForm_.FormControl->UpdateToolOptions();
  // An unset seam counts as flags 0, and the status and cursor are still updated. The mouse move,
  // mouse up and key handlers follow the same rule.
  const std::uint32_t flags = Seams().mouseDown ? Seams().mouseDown(Event, CanvasHandle(), MouseButton, x, y) : 0;
  Refresh(flags);
  UpdateStatus();
  CursorUpdate();
}

void TMDIChild::FormMouseMove(TShiftState, int x, int y) {
  // While the engine is busy the cursor and the status still follow, but a
  // stroke pressed before does not go on under the running operation.
  CursorUpdate();
  // Both conditions are needed: a busy engine with no stroke under way still lets the move through
  // to the handler. The early return also leaves out TrackPointer, so PointerInCanvas keeps its
  // value.
  if (IsEngineBusy() && Event.stroking != 0) {
    UpdateStatus();
    return;
  }
  const std::uint32_t t0 = platform::TickMs();
  const std::uint32_t flags = Seams().mouseMove ? Seams().mouseMove(Event, CanvasHandle(), MouseButton, x, y) : 0;
  Refresh(flags);
  // The time is reported only while the canvas is scrolled or rotated by hand. It spans the move
  // handler and the Refresh after it, which is why t0 is taken before both: 1000 before and 1016
  // after reports 16 ms.
  if ((Event.handScroll != 0 || Event.handRotate != 0) && Seams().naviFrameTime) {
    Seams().naviFrameTime(platform::TickMs() - t0);
  }
  UpdateStatus();
  TrackPointer();
}

void TMDIChild::FormMouseUp(TMouseButton, TShiftState, int x, int y) {
  if (!InputAllowed()) return;
  // The same test decides in FormKeyDown whether Enter applies the transform or merely ends it.
  if (PanelTransform.GetVisible()) BitBtnOk.SetEnabled(View.IsTransformed());
  const std::uint32_t flags = Seams().mouseUp ? Seams().mouseUp(Event, CanvasHandle(), MouseButton, x, y) : 0;
  Refresh(flags);

  // Filled after the mouse-up handler has run, so the snap mode and the guide state are those it
  // left behind. The button is the one stored at the press; the release's own button argument is
  // not used.
  TPopupInput in;
  in.button = MouseButton;
  in.x = x;
  in.y = y;
  in.pressWinPos = Event.pressWinPos;
  in.mouseDownX = MouseDownX;
  in.mouseDownY = MouseDownY;
  in.now = platform::TickMs();
  in.middleDownTime = MiddleDownTime;
  in.noKeyDown = Event.NoKeyDown();
  in.brushSnap = Snap()->GetBrushSnap();
  in.directionInput = Snap()->settingGuide != 0;
  const TDocumentPopup popup = ChooseDocumentPopup(in, mainForm_.ToolState);
  // The frame is looked up only when a popup will open. Without the seam, or with no frame found
  // at that place, the division items are disabled.
  if (popup != TDocumentPopup::kNone) {
    SetDivisionItems(Seams().findFrameAt && Seams().findFrameAt(*this, static_cast<int>(Event.moveSnapPos.x),
                                                                static_cast<int>(Event.moveSnapPos.y)));
  }
  switch (popup) {
    case TDocumentPopup::kBrush:
      PrepareBrushMenu();
      PopupAt(PopupMenuBrush, x, y);
      break;
    case TDocumentPopup::kShape:
      PrepareShapeMenu();
      PopupAt(PopupMenuShape, x, y);
      break;
    case TDocumentPopup::kDivision: PopupAt(PopupMenuDiv, x, y); break;
    case TDocumentPopup::kNone: break;
  }

  // A click on a free place of the text tool starts a text object there.
  double cx = 0.0;
  double cy = 0.0;
  View.WindowToCanvas(x, y, &cx, &cy);
  // Both the press and the release must lie on a free place, so a drag that starts or ends
  // elsewhere adds no text. The new object goes to the release position, converted from window to
  // canvas coordinates and cut to whole numbers.
  if (Seams().addTextAt &&
      Event.IsFreeTextPlace(static_cast<int>(Event.pressPos.x), static_cast<int>(Event.pressPos.y)) &&
      Event.IsFreeTextPlace(static_cast<int>(cx), static_cast<int>(cy))) {
    Seams().addTextAt(static_cast<int>(cx), static_cast<int>(cy));
  }
  if (Seams().naviRestoreStatus) Seams().naviRestoreStatus();
  if (Seams().naviButtons) Seams().naviButtons();
  UpdateStatus();
  CursorUpdate();
}

// Switches the items of all three popups together, so it need not know which one is about to open.
void TMDIChild::SetDivisionItems(bool enabled) {
  for (TMenuItem* item : {&RowDivItem, &ColumnDivItem, &RowDivItem2, &ColumnDivItem2, &RowDivItem3,
                          &ColumnDivItem3, &KomaDivItem, &KomaDivItem2, &KomaDivItem3}) {
    item->SetEnabled(enabled);
  }
}

void TMDIChild::PrepareBrushMenu() {
  const std::array<TMenuItem*, 8> items{&ItemSnapNone, &ItemSnapPara,   &ItemSnapXY,    &ItemSnap3D,
                                        &ItemSnapRad,  &ItemSnapCircle, &ItemSnapCurve, &ItemSnapWay};
  const std::uint8_t mode = Snap()->GetBrushSnap();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TSnapCaption& caption = kBrushSnapCaptions[i];
    // Without the seam the key text is empty and the caption is the message alone. With it,
    // position 1 gets message 222 followed by the key name of action 45.
    const std::string key = mainForm_.MainSeams.shortcutKeyName ? mainForm_.MainSeams.shortcutKeyName(caption.action) : std::string();
    items[i]->SetCaption(GetUiMessage(caption.message) + key);
    // Position 7 is ItemSnapWay, a command that has no checked state.
    if (i < 7) items[i]->SetChecked(i == mode);
  }
  // The handlers of the centre and fixed-length items write their settings without testing the
  // mode, so enabling them here is what ties them to the modes they serve.
  ItemSnapCenter.SetEnabled(mode == kBrushSnapRadial || mode == kBrushSnapConcentric);
  ItemSnapWay.SetEnabled(mode == kBrushSnapParallel);
  ItemCurveSnapCenter.SetEnabled(mode == kBrushSnapCurve);
  ItemCurveSnapFixed.SetEnabled(mode == kBrushSnapCurve);
  // There is a rotation centre to release only after one has been set, so the curve mode alone is
  // not enough.
  ItemCurveSnapCenterEnd.SetEnabled(mode == kBrushSnapCurve && Snap()->useRotateCenter != 0);
  ItemCurveSnapFixed.SetChecked(Snap()->rotateOnly != 0);
}

void TMDIChild::PrepareShapeMenu() {
  const std::array<TMenuItem*, 4> items{&ItemShapeNone, &ItemShapeGrid, &ItemShapeRuler, &ItemShapeRuler2};
  const std::uint8_t mode = Snap()->GetShapeSnap();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TSnapCaption& caption = kShapeSnapCaptions[i];
    const std::string key = mainForm_.MainSeams.shortcutKeyName ? mainForm_.MainSeams.shortcutKeyName(caption.action) : std::string();
    items[i]->SetCaption(GetUiMessage(caption.message) + key);
    items[i]->SetChecked(i == mode);
  }
}

// x and y arrive relative to the canvas and are converted in place to the screen coordinates the
// popup needs; being copies, the caller's values do not change.
void TMDIChild::PopupAt(TPopupMenu& menu, int x, int y) {
  ClientToScreen(CanvasHandle(), x, y);
  menu.Popup(x, y);
}

void TMDIChild::TrackPointer() {
  int x = 0;
  int y = 0;
  // If the position cannot be read or converted, PointerInCanvas stays as it was and no crossing
  // is reported.
  if (!GetCursorPos(x, y) || !ScreenToClient(CanvasHandle(), x, y)) return;
  // A border of 2 pixels on each side counts as outside: with a client width of 800, x is inside
  // from 2 to 797.
  const bool inside =
      x >= 2 && y >= 2 && x < 2 + View.GetClientWidth() - 4 && y < 2 + View.GetClientHeight() - 4;
  if (inside != PointerInCanvas) {
    View.cursorInside = inside;
    // Packets queued while the pen crossed the edge belong to no stroke.
    if (Event.pressed == 0 && mainForm_.Tablet != nullptr) mainForm_.Tablet->FlushQueue();
    // The brush-size outline left at the edge goes with the frame shown
    // again; back inside, the next move draws it anew.
    if (View.cursorShown) View.BlitBackBuffer(CanvasHandle());
    // Ending the emphasis comes last in the condition because the call has an effect: it may run
    // only on entering the canvas, and only while a layer is emphasised. The redraw follows only
    // if it reports true.
    if (inside && Seams().layerEmphasised && Seams().layerEmphasised() && Seams().endLayerEmphasis &&
        Seams().endLayerEmphasis()) {
      RedrawCanvas();
    }
  }
  // Stored at the end, since the test above needs the previous value to notice a crossing.
  PointerInCanvas = inside;
}

void TMDIChild::SetToolCursor(std::uint8_t cursorId) {
  platform_qt::SetCursorIfDifferent(*Client(), ScreenCursorFor(cursorId));
}

// --- Wheel, keys, double click, scroll bars ---

void TMDIChild::FormMouseWheelDown() {
  if (!InputAllowed()) return;
  // PointerInCanvas dates from the last tracked move, as the wheel does not track the pointer
  // itself. The argument is true when that move was outside the canvas area.
  ZoomIn(!PointerInCanvas);
  if (Seams().endLayerEmphasis && Seams().endLayerEmphasis()) RedrawCanvas();
}

void TMDIChild::FormMouseWheelUp() {
  if (!InputAllowed()) return;
  ZoomOut(!PointerInCanvas);
  if (Seams().endLayerEmphasis && Seams().endLayerEmphasis()) RedrawCanvas();
}

void TMDIChild::FormKeyDown(std::uint16_t& key, TShiftState) {
  // Keys are ignored while a layer is emphasised, whereas the wheel handlers go on and end the
  // emphasis.
  if (!InputAllowed() || (Seams().layerEmphasised && Seams().layerEmphasised())) return;
  // The transform panel's 適用 and キャンセル are the window's default and
  // cancel buttons. Enter on an unchanged transform only ends it.
  if (PanelTransform.GetVisible() && (key == platform::vk::kReturn || key == platform::vk::kEscape)) {
    if (key == platform::vk::kReturn && View.IsTransformed()) {
      ApplyTransform();
    } else {
      CancelTransform();
    }
    // Enter and Escape stop here, so neither reaches the key handler nor the shortcuts while the
    // panel is shown.
    return;
  }
  // On a press the time is noted only for the Alt key with no key mode active; FormKeyUp notes it
  // for every key it accepts.
  if (key == platform::vk::kMenu && Event.keyMode == kKeyModeNone) LastKeyTime = platform::TickMs();
  const std::uint32_t flags = Seams().keyDown ? Seams().keyDown(Event, CanvasHandle(), key) : 0;
  Refresh(flags);
  UpdateStatus();
  CursorUpdate();
  Seams().keyLists();
  if (Seams().shortcutKey) Seams().shortcutKey(key);
}

void TMDIChild::FormKeyUp(std::uint16_t& key, TShiftState) {
  if (!InputAllowed() || (Seams().layerEmphasised && Seams().layerEmphasised())) return;
  {
    // The inner block ends the wait cursor before CursorUpdate runs, so the cursor chosen there is
    // the last one set.
    const CWaitCursor wait;
    LastKeyTime = platform::TickMs();
    const std::uint32_t flags = Seams().keyUp ? Seams().keyUp(Event, CanvasHandle(), key) : 0;
    Refresh(flags);
    UpdateStatus();
    if (Seams().naviButtons) Seams().naviButtons();
    Seams().keyLists();
  }
  CursorUpdate();
}

void TMDIChild::FormDblClick() {
  if (!InputAllowed()) return;
  Refresh(Event.OnDoubleClick(CanvasHandle()));
  int index = -1;
  // The editor seam is tested first, so no object is searched for when nothing could edit it. The
  // search fills index, which is used only when it succeeds.
  if (mainForm_.MainSeams.editObjectProperty && Event.FindTextObjectAtPointer(index)) {
    mainForm_.MainSeams.editObjectProperty(index);
    Event.SkipNextMove();
  }
}

// ScrollFromBars takes no axis, so one handler serves both bars. The view must take the new
// position before the canvas is redrawn and the navigator refreshed.
void TMDIChild::ScrollBarXScroll() {
  View.ScrollFromBars();
  RedrawCanvas();
  Refresh(kRefreshNavi);
}

void TMDIChild::ScrollBarYScroll() { ScrollBarXScroll(); }

}  // namespace tesk
