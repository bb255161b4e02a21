// The document window: construction and wiring, closing, the canvas's
// redraw, paint and layout, the caption and status line, and the commands
// other windows call (zoom, fit, transform panel, panel division).
#include "app/TMDIChild.h"

#include "app/CMangaSystem.h"
#include "app/DocumentDump.h"
#include "app/DocumentSeams.h"
#include "app/DocumentStatus.h"
#include "app/DocumentWindowRules.h"
#include "app/EditMenuRules.h"
#include "app/EngineText.h"
#include "app/SaveFiles.h"
#include "app/TFormExport.h"
#include "app/TMainForm.h"
#include "app/ToolWindowParts.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/RefreshFlags.h"
#include "image/NRECT.h"
#include "input/CTablet.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/MouseCapture.h"
#include "platform_qt/ToolWindows.h"
#include "platform_qt/WindowHandle.h"

#include <QAbstractButton>
#include <QEvent>
#include <QScrollBar>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tesk {
namespace {

namespace mb = platform::msgbox;

constexpr std::uint8_t kSaveBeforeClosing = 86;  // "閉じる前に保存しますか？"

// These two sizes are taken off the client area in LayOut, FormResize and
// KeepTransformPanelInSight alike; all three must use the same values, or the canvas would run
// under a scroll bar.
constexpr int kScrollBarXHeight = 18;
constexpr int kScrollBarYWidth = 19;
constexpr int kPanelTransformHeight = 36;
constexpr int kDesignWidth = 553;  // the transform panel's buttons keep their distance to its right edge
constexpr int kCascadeStep = 25;

// Counts up before returning, so the first window gets 1 and 0 stays free to mean no window. The
// counter has no lock: windows are made on the user-interface thread.
std::uint32_t NextWindowId() {
  static std::uint32_t last = 0;
  return ++last;
}

}  // namespace

// The components are set up first, then the menus, then the handlers, and FormCreate comes last,
// since it makes the engine and lays out the window with all of these in place.
TMDIChild::TMDIChild(TMainForm& mainForm)
    : TForm(TFormStyle::fsMDIChild, &mainForm),
      ScrollBarX(Client(), TScrollBar::TKind::kHorizontal),
      ScrollBarY(Client(), TScrollBar::TKind::kVertical),
      WindowId(NextWindowId()),
      mainForm_(mainForm) {
  // Lets code that holds only the widget find its document window. The value goes in as void*, so
  // a reader must take it out as void* and cast it back to TMDIChild*.
  Widget()->setProperty(kDocumentWindowProperty, QVariant::fromValue(static_cast<void*>(this)));
  SetCaption("MDI Child");
  SetClientSize(553, 376);
  // Five panels, because UpdateStatus writes indexes 0 to 4: the first four from the document's
  // status texts, the last from the controller's position text.
  for (const int width : {80, 110, 110, 60, 50}) StatusBar.Panels().Add()->SetWidth(width);
  // The bars start disabled and without a page; the view receives pointers to them in FormCreate.
  // They take no focus, so scrolling leaves the keys with the canvas.
  for (TScrollBar* bar : {&ScrollBarX, &ScrollBarY}) {
    bar->SetPageSize(0);
    bar->Widget()->setEnabled(false);
    bar->Widget()->setFocusPolicy(Qt::NoFocus);
  }
  PanelTransform.SetVisible(false);
  LabelTransform.SetBounds(8, 12, 180, 13);
  LabelTransform.SetCaption(Sjis("選択領域の回転・拡縮・移動"));
  // The turning arrows have no Shift_JIS code: the buttons take them as they are.
  static_cast<QAbstractButton*>(SpeedButtonLeft.Widget())->setText(QString::fromUtf8("↺"));
  static_cast<QAbstractButton*>(SpeedButtonRight.Widget())->setText(QString::fromUtf8("↻"));
  CheckBoxFilter.SetCaption(Sjis("フィルタリング"));
  CheckBoxFilter.SetChecked(true);
  BitBtnOk.SetCaption(Sjis("適用"));
  BitBtnCancel.SetCaption(Sjis("キャンセル"));
  // A click on the panel leaves the keys with the canvas, where Enter and
  // Escape finish the transform.
  for (TButton* button : {&SpeedButtonLeft, &SpeedButtonRight, &BitBtnOk, &BitBtnCancel}) {
    button->Widget()->setFocusPolicy(Qt::NoFocus);
  }
  // Must come before FormCreate, which appends a key to the caption each snap and shape item
  // already has.
  BuildMenus();

  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
  OnPaint = [this] { PaintCanvas(); };
  OnResize = [this] { FormResize(); };
  OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { FormMouseDown(b, s, x, y); };
  OnMouseMove = [this](TShiftState s, int x, int y) { FormMouseMove(s, x, y); };
  OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { FormMouseUp(b, s, x, y); };
  OnKeyDown = [this](std::uint16_t& key, TShiftState s) { FormKeyDown(key, s); };
  OnKeyUp = [this](std::uint16_t& key, TShiftState s) { FormKeyUp(key, s); };
  OnDblClick = [this] { FormDblClick(); };
  ScrollBarX.OnScroll = [this] { ScrollBarXScroll(); };
  ScrollBarY.OnScroll = [this] { ScrollBarYScroll(); };
  BitBtnOk.OnClick = [this] { ApplyTransform(); };
  BitBtnCancel.OnClick = [this] { CancelTransform(); };
  SpeedButtonLeft.OnClick = [this] { RotateTransform90(false); };
  SpeedButtonRight.OnClick = [this] { RotateTransform90(true); };
  FormCreate();
}

TMDIChild::~TMDIChild() { FormDestroy(); }

// Builds the document behind the window in order of dependence: the engine, the view on it, then
// the controller on the view. Only then is the window placed and laid out, since FormResize passes
// its size to the view only when an engine exists.
void TMDIChild::FormCreate() {
  // Keys go to the tools, never to an input method.
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);
  Client()->setFocusPolicy(Qt::StrongFocus);
  Client()->setMouseTracking(true);
  HookMessage.Install(Client(), CheckBoxFilter.Widget(),
                      CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp);
  wheel_ = std::make_unique<CWheelForwarder>(Client(), [this](bool down) { FormMouseWheel(down); });
  PointerInCanvas = false;

  // The snap settings and the system settings belong to the main window and are shared by its
  // documents; the engine gets pointers to them, so the main window's copies must outlive it.
  Engine = std::make_unique<CMangaEngine>(&mainForm_.Align, &mainForm_.MangaSystem);
  View.AttachEngine(Engine.get());
  View.horizontalBar = &ScrollBarX;
  View.verticalBar = &ScrollBarY;
  Event.Attach(&View, &mainForm_.ToolState, &Undo, mainForm_.MangaControl.get(), mainForm_.Tablet,
               &StrokeAnalyzer);
  Event.SetDataFolder(mainForm_.SettingsFolder);
  // The blank page is its own saved state, so a new document closes without a question until
  // something is drawn.
  savedState_ = Undo.GetStateId();

  // Each further window is placed 25 pixels lower and to the right: a child count of 1 gives an
  // offset of 0, a count of 3 gives 50.
  const int cascade = kCascadeStep * (mainForm_.GetMDIChildCount() - 1);
  SetBounds(mainForm_.ChildLeft + cascade, mainForm_.ChildTop + cascade, mainForm_.ChildWidth,
            mainForm_.ChildHeight);
  // Called outright, so the bars and the view's size are set even when SetBounds brings no resize
  // event.
  FormResize();

  // The tab parts the label from the key shown beside it. Only the caption changes here. The keys
  // start again at 1 for the shape items, which are a group of their own.
  for (const auto& [item, key] : {std::pair{&ItemSnapNone, "\t1"}, {&ItemSnapPara, "\t2"}, {&ItemSnapXY, "\t3"},
                                  {&ItemSnap3D, "\t4"}, {&ItemSnapRad, "\t5"}, {&ItemSnapCircle, "\t6"},
                                  {&ItemSnapCurve, "\t7"}, {&ItemShapeNone, "\t1"}, {&ItemShapeGrid, "\t2"},
                                  {&ItemShapeRuler, "\t3"}, {&ItemShapeRuler2, "\t4"}}) {
    item->SetCaption(item->GetCaption() + key);
  }
}

// The view holds a plain pointer to the engine, so it lets go before the engine is freed.
// Afterwards Engine is null, which the methods that test it take as having no document.
void TMDIChild::FormDestroy() {
  View.AttachEngine(nullptr);
  Engine.reset();
}

platform::TWindowHandle TMDIChild::CanvasHandle() const { return platform_qt::ToWindowHandle(Client()); }

// Gives the stored path while the engine still bears the name SetDocumentFile gave it. Once the
// name differs, the path is worked out from the name instead, and a name that cannot be converted
// gives "".
std::string TMDIChild::DocumentFile() const {
  if (!Engine) return {};
  const std::string& name = Engine->name;
  // A path with a character outside Shift_JIS has a "?" in the name, which could not be turned
  // back into the file. Comparing the two names shows whether the stored path still applies.
  if (!filePath_.empty() && name == fileName_) return filePath_;
  // A name that other code gave the document: its path form, when it has one.
  if (name == kUntitledName) return {};
  return platform::SjisToPath(name).value_or(std::string());
}

void TMDIChild::SetDocumentFile(const std::string& path) {
  if (!Engine) return;
  // Shown only: a character without a Shift_JIS code shows as "?".
  Engine->name = platform::Utf8ToSjis(path);
  // The path is kept as given, and the name is read back from the engine after the conversion, so
  // that the comparison in DocumentFile holds until someone renames the document.
  filePath_ = path;
  fileName_ = Engine->name;
}

const TDocumentSeams& TMDIChild::Seams() const { return mainForm_.DocumentSeams; }

CMangaAlign* TMDIChild::Snap() const { return &mainForm_.Align; }

void TMDIChild::Refresh(std::uint32_t flags) { mainForm_.RefreshAllWindows(flags); }

// No input while the engine works or a preview is up; FormCloseQuery refuses to close in the same
// two states.
bool TMDIChild::InputAllowed() const { return !IsEngineBusy() && !View.previewActive; }

// --- Closing ---

bool TMDIChild::IsModified() const {
  if (!Engine) return false;
  // After MarkUnsaved there is no state to compare with, so the document counts as changed even if
  // the engine's modified flag is off and undo has gone back to the start.
  if (!savedState_) return true;
  // The history's state, not its edit level: after save, undo and a new
  // edit the level is back at 0 while the document differs from the file.
  return Engine->modified && (Undo.GetStateId() != *savedState_ || Engine->unrecordedChange);
}

// ResetState ends the drag while the controller still has its tools; only then is it attached
// again with null in place of the drawing controls and the tablet. The view, history and stroke
// recorder stay, as this window owns them.
void TMDIChild::ReleaseSharedTools() {
  Event.ResetState(true);
  Event.Attach(&View, &mainForm_.ToolState, &Undo, nullptr, nullptr, &StrokeAnalyzer);
}

// The state is read after the edit level is reset, so it is the one IsModified will meet.
// Engine->modified is left as it is: matching states and a cleared unrecordedChange are enough to
// make the document count as saved.
void TMDIChild::MarkSaved() {
  Undo.SetEditLevel(0);
  savedState_ = Undo.GetStateId();
  if (Engine) Engine->unrecordedChange = false;
}

void TMDIChild::MarkUnsaved() { savedState_.reset(); }

void TMDIChild::MarkUnrecordedChange() {
  if (Engine == nullptr) return;
  // Both flags are needed: IsModified ignores unrecordedChange while modified is off, and modified
  // alone counts for nothing while the history stands at the saved state.
  Engine->modified = true;
  Engine->unrecordedChange = true;
}

// canClose keeps the caller's value when there is no active document or nothing to save. Otherwise
// the answer decides: No lets the window go, Yes does so only if the save leaves nothing modified,
// and everything else keeps it open.
void TMDIChild::FormCloseQuery(bool& canClose) {
  if (mainForm_.ActiveChild() == nullptr) return;
  // The seams are optional handlers, so each is tested before it is called; without this one, no
  // progress is assumed.
  const bool progress = Seams().progressShown && Seams().progressShown();
  if (View.previewActive || IsEngineBusy() || progress) {
    canClose = false;
    return;
  }
  // A pending transform is given up only once the close is agreed: a
  // cancelled question leaves it as it was.
  const auto agreed = [this] {
    if (View.transformActive) CancelTransform();
  };
  if (!IsModified()) {
    agreed();
    return;
  }
  // Engine cannot be null here, since IsModified is false without one.
  const std::string name = Engine->GetName();
  const std::uint8_t answer = MessageDialog(platform_qt::ToWindowHandle(Widget()),
                                            GetUiMessage(kSaveBeforeClosing) + "\n\n" + name, mb::kIconQuestion,
                                            mb::kButtonsYesNoCancel);
  if (answer == mb::kAnswerNo) {
    canClose = true;
    agreed();
  } else if (answer == mb::kAnswerYes) {
    canClose = false;
    agreed();  // the floating pixels go back into the layer before it is written
    const std::string path = DocumentFile();
    bool saved = false;
    if (path.empty()) {
      // A document without a file needs the save dialog. With no handler, or a cancelled dialog,
      // saved stays false and the window stays open.
      saved = Seams().saveAs && Seams().saveAs(*this);
    } else if (!IsNativeDocumentExt(GetLowerFileExt(path))) {
      // The file is an export: writing it again would flatten the layers once more.
      saved = SaveAsDialog(FolderShownOf(path), true);
    } else {
      saved = Seams().save && Seams().save(*this, path, !IsProjectPage());
    }
    // Only a native file holds the layers: after an export the window stays.
    canClose = saved && !IsModified();
  } else {
    // Cancel, and a box that could not be shown or was closed without an
    // answer: unsaved work is never dropped without a No.
    canClose = false;
  }
}

void TMDIChild::FormClose(TCloseAction& action) {
  action = TCloseAction::caFree;
  if (mainForm_.FileLock && Seams().removeLockFile) {
    // The path is read while the engine is still there, since DocumentFile gives "" without one; a
    // document that has no file has no lock to remove.
    if (const std::string path = DocumentFile(); !path.empty()) Seams().removeLockFile(path);
  }
  mainForm_.ReleaseChildWindow(this);
}

// --- The document and its canvas ---

void TMDIChild::SetEngine(std::unique_ptr<CMangaEngine> engine) {
  // The view is detached first because the assignment frees the old engine. The undo history and
  // the saved state are not touched, and the stored path applies only if the new engine carries
  // the same name.
  View.AttachEngine(nullptr);
  Engine = std::move(engine);
  View.AttachEngine(Engine.get());
  framePresented_ = false;
}

// Renders the view anew into the window, unlike PaintCanvas, which at most copies the finished
// frame. While the engine is busy nothing is drawn, and framePresented_ keeps its value.
void TMDIChild::RedrawCanvas() {
  if (!Engine || IsEngineBusy()) return;
  View.Draw(CanvasHandle(), 1, 0, 0);
  framePresented_ = true;
  UpdateStatus();
}

void TMDIChild::PaintCanvas() {
  if (!Engine) return;
  // The frame stays in the window's backing image once presented; only a
  // window that never showed one needs it now.
  if (!framePresented_) {
    View.BlitBackBuffer(CanvasHandle());
    framePresented_ = true;
  }
  UpdateStatus();
}

// The horizontal bar takes the full width and the vertical one stops above it. A client of 553 by
// 376 puts the first at (0, 358), 553 by 18, and the second at (534, 0), 19 by 358. A very small
// window gives sizes of 0, never negative ones.
void TMDIChild::LayOut() {
  const int w = GetClientWidth();
  const int h = GetClientHeight();
  ScrollBarX.Widget()->setGeometry(0, std::max(0, h - kScrollBarXHeight), w, kScrollBarXHeight);
  ScrollBarY.Widget()->setGeometry(std::max(0, w - kScrollBarYWidth), 0, kScrollBarYWidth,
                                   std::max(0, h - kScrollBarXHeight));
  KeepTransformPanelInSight();
}

void TMDIChild::KeepTransformPanelInSight() {
  // The canvas area in screen points, and what covers it there.
  int left = 0;
  int top = 0;
  ClientToScreen(CanvasHandle(), left, top);
  const NRECT canvas(left, top, std::max(0, GetClientWidth() - kScrollBarYWidth),
                     std::max(0, GetClientHeight() - kScrollBarXHeight));
  // The tool windows are looked up only while the panel shows; a hidden panel is placed as if
  // nothing covered it.
  const std::vector<NRECT> covers = PanelTransform.GetVisible() ? ShownToolWindowFrames() : std::vector<NRECT>();
  const NRECT bar = PlaceTransformPanel(canvas, kPanelTransformHeight, kDesignWidth, covers);
  // The placement was worked out in screen points, where the tool windows' frames are; taking off
  // the canvas's corner turns it back into client coordinates.
  PanelTransform.SetBounds(bar.x - left, bar.y - top, bar.width, bar.height);
  // Keeps a control's distance to the panel's right edge as in the 553-pixel design. On a panel
  // 653 wide, the button designed at x 362 goes to 653 - (553 - 362) = 462.
  const auto anchorRight = [&bar](TControl& control, int x, int y, int width, int height) {
    control.SetBounds(bar.width - (kDesignWidth - x), y, width, height);
  };
  anchorRight(SpeedButtonLeft, 212, 8, 23, 22);
  anchorRight(SpeedButtonRight, 236, 8, 23, 22);
  anchorRight(CheckBoxFilter, 274, 10, 81, 17);
  anchorRight(BitBtnOk, 362, 6, 89, 25);
  anchorRight(BitBtnCancel, 454, 6, 93, 25);
}

// Besides real resizes, this is the common way to lay out and redraw after a zoom to fit, a
// transform step or a panel division. While the engine is busy only the bars and the panel move;
// the view keeps its old size.
void TMDIChild::FormResize() {
  LayOut();
  if (!Engine || IsEngineBusy()) return;
  // The client already ends above the status bar.
  View.SetClientSize(std::max(1, GetClientWidth() - kScrollBarYWidth),
                     std::max(1, GetClientHeight() - kScrollBarXHeight));
  RedrawCanvas();
  Refresh(kRefreshNavi);
}

bool TMDIChild::IsProjectPage() const {
  if (!Engine || Engine->GetName() == kUntitledName) return false;
  return Seams().isProjectPage && Seams().isProjectPage(DocumentFile());
}

// Undo waits until the stroke has ended and no points are held, so the history does not move under
// an unfinished gesture. CanRedo follows the same rule.
bool TMDIChild::CanUndo() const { return Undo.CanUndo() && Event.stroking == 0 && Event.points1.empty(); }

bool TMDIChild::CanRedo() const { return Undo.CanRedo() && Event.stroking == 0 && Event.points1.empty(); }

// alpha and quality go in as the starting values and come back as the choice; a quality of 0 means
// the format has none. After a cancel those two are unchanged, but width and height already hold
// the clamped canvas size, or that of a 1 by 1 canvas without an engine.
bool TMDIChild::AskExportOptions(int& width, int& height, bool alphaAllowed, bool& alpha, int& quality) {
  width = Engine ? Engine->GetWidth() : 1;
  height = Engine ? Engine->GetHeight() : 1;
  CMangaCore::ClampCanvasSize(width, height);
  TFormExport& dialog = mainForm_.FormExport();
  dialog.CheckBoxAlpha.SetChecked(alpha);
  dialog.CheckBoxAlpha.SetEnabled(alphaAllowed);
  const bool hasQuality = quality != 0;
  dialog.LabelJpeg.SetEnabled(hasQuality);
  dialog.TrackBarJpeg.SetEnabled(hasQuality);
  dialog.LabelJpegValue.SetEnabled(hasQuality);
  if (hasQuality) {
    dialog.TrackBarJpeg.SetPosition(quality);
    dialog.TrackBarJpegChange();
    dialog.UpdateSizeText();
  }
  // With neither transparency nor quality to choose there is nothing to ask, so the dialog is
  // skipped and the export goes on.
  if (!alphaAllowed && !hasQuality) return true;
  if (dialog.ShowModal() != mrOk) return false;
  alpha = dialog.CheckBoxAlpha.GetChecked();
  quality = dialog.TrackBarJpeg.GetPosition();
  return true;
}

// --- Caption and status line ---

void TMDIChild::UpdateStatus() {
  if (!Engine) return;
  TDocumentStatusInput in;
  in.name = Engine->GetName();
  in.width = Engine->GetWidth();
  in.height = Engine->GetHeight();
  in.dpi = Engine->GetDpi();
  in.zoom = View.GetInfo().zoom;
  in.mirrored = View.GetInfo().IsMirrored();
  in.bitmapPriority = mainForm_.MangaSystem.view.newView;
  const TDocumentStatusTexts texts = MakeDocumentStatus(in);
  // Written only when they change: this runs after every pointer move.
  if (GetCaption() != texts.caption) SetCaption(texts.caption);
  // A missing panel is passed over, and equal text is not written again.
  const auto put = [](TStatusPanel* panel, const std::string& text) {
    if (panel != nullptr && panel->GetText() != text) panel->SetText(text);
  };
  for (int i = 0; i < 4; ++i) put(StatusBar.Panels().Items(i), texts.panels[static_cast<std::size_t>(i)]);
  put(StatusBar.Panels().Items(4), Event.posText);
  // These two go to the main window's status bar, which all documents share: it shows the text of
  // whichever document updated last.
  put(mainForm_.StatusBar.Panels().Items(0), Event.keyWarnText);
  put(mainForm_.StatusBar.Panels().Items(1), Event.hintText);
}

// --- Commands ---

void TMDIChild::ZoomIn(bool aboutCentre) { Zoom(+1, aboutCentre, 1.0); }

void TMDIChild::ZoomOut(bool aboutCentre) { Zoom(-1, aboutCentre, 1.0); }

void TMDIChild::ZoomTo(double zoom) { Zoom(0, true, zoom); }

// The single path behind ZoomIn, ZoomOut and ZoomTo; factor counts only when direction is 0.
void TMDIChild::Zoom(int direction, bool aboutCentre, double factor) {
  const CWaitCursor wait;
  const platform::TWindowHandle window = CanvasHandle();
  int x = 0;
  int y = 0;
  // The pointer's screen position is converted to canvas coordinates in x and y. If either call
  // fails, the zoom falls back to the one without a point.
  const bool atPointer = !aboutCentre && GetCursorPos(x, y) && ScreenToClient(window, x, y);
  if (direction > 0) {
    atPointer ? View.ZoomInAt(window, x, y) : View.ZoomIn(window);
  } else if (direction < 0) {
    atPointer ? View.ZoomOutAt(window, x, y) : View.ZoomOut(window);
  } else {
    View.ZoomTo(window, factor);
  }
  // The view was given the window to draw in, so the next PaintCanvas need not copy the frame
  // again.
  framePresented_ = true;
  UpdateStatus();
  Refresh(kRefreshNavi | kRefreshScrollBars);
  if (Seams().naviButtons) Seams().naviButtons();
}

// Sets the zoom at which the whole page, turned as it is shown, fits the view, then centres it.
void TMDIChild::FitToWindow() {
  if (!Engine) return;
  const CWaitCursor wait;
  const bool rulers = mainForm_.MangaSystem.view.rulerShow;
  const int ruler = rulers ? 20 : 0;
  const int availableWidth = View.GetClientWidth() - ruler;
  const int availableHeight = View.GetClientHeight() - ruler;
  CMangaViewInfo& info = View.GetInfo();
  double canvasWidth = Engine->GetWidth();
  double canvasHeight = Engine->GetHeight();
  // A turned page needs the room of its bounding box: 100 by 200 after a quarter turn takes about
  // 200 by 100. One more pixel each way leaves room for the edge.
  if (info.angle != 0.0) {
    GetRotatedRectSize(NRECT(0, 0, Engine->GetWidth(), Engine->GetHeight()), info.angle, canvasWidth, canvasHeight);
    canvasWidth += 1.0;
    canvasHeight += 1.0;
  }
  double zoom = 1.0;
  // When no zoom can be found the view stays exactly as it was.
  if (!FitZoomFor(availableWidth, availableHeight, canvasWidth, canvasHeight, zoom)) return;
  info.SetZoom(zoom);
  View.CenterCanvas();
  // The rulers took 20 pixels off the room, so moving the centred page by half of that centres it
  // in what they leave. It has to follow CenterCanvas, which would otherwise set the origin anew.
  if (rulers) info.SetOrigin(info.originX + 10.0, info.originY + 10.0);
  FormResize();
  Refresh(kRefreshNavi);
}

void TMDIChild::BeginSnapDirection() {
  BeginSnapDirectionAt(static_cast<int>(Event.pressPos.x), static_cast<int>(Event.pressPos.y));
}

// The snap settings are the main window's, so the parallel snap applies to the other documents
// too. The pivot is stored before the redraw, so that the new frame is drawn with it.
void TMDIChild::BeginSnapDirectionAt(int x, int y) {
  CMangaAlign& snap = *Snap();
  snap.SetBrushSnap(kBrushSnapParallel);
  if (Seams().snapButtons) Seams().snapButtons();
  snap.settingGuide = 1;
  snap.parallelPivotX = x;
  snap.parallelPivotY = y;
  RedrawCanvas();
}

// Turns the brush snap off altogether; the mode in use before BeginSnapDirection is not brought
// back.
void TMDIChild::EndSnapDirection() {
  CMangaAlign& snap = *Snap();
  snap.SetBrushSnap(kBrushSnapOff);
  if (Seams().snapButtons) Seams().snapButtons();
  snap.settingGuide = 0;
  RedrawCanvas();
}

void TMDIChild::ApplyTransform() {
  PanelTransform.SetVisible(false);
  const CWaitCursor wait;
  // The handler does the work and answers with what must be refreshed; without one the flags are
  // 0.
  const std::uint32_t flags =
      Seams().applyPendingTransform ? Seams().applyPendingTransform(*this, CheckBoxFilter.GetChecked()) : 0;
  Refresh(flags);
}

void TMDIChild::CancelTransform() {
  PanelTransform.SetVisible(false);
  const CWaitCursor wait;
  // The floating pixels go back while the transform is still on; only then is it ended, and
  // FormResize redraws the canvas without it.
  View.RestoreFloatingImage();
  View.EndTransform();
  FormResize();
  Refresh(kRefreshLayerList);
}

void TMDIChild::RotateTransform90(bool right) {
  const double degrees = TurnTransformAngle90(View.GetTransformAngle(), right);
  // The turned angle is in degrees and the view takes radians: 90 becomes about 1.571.
  View.SetTransformAngle(degrees * std::numbers::pi / 180.0);
  // OK can be pressed only while the view reports a transform to apply.
  BitBtnOk.SetEnabled(View.IsTransformed());
  FormResize();
}

void TMDIChild::DivideFrame(bool rows) {
  const CWaitCursor wait;
  if (Seams().divideFrameAt) {
    // Divides at the last snapped pointer position, with its fraction cut off.
    Seams().divideFrameAt(*this, static_cast<int>(Event.moveSnapPos.x), static_cast<int>(Event.moveSnapPos.y), rows);
  }
  RelayAfterDivision();
}

void TMDIChild::DivideFrameDialog() {
  if (Seams().divideFrameDialog) Seams().divideFrameDialog(*this);
  RelayAfterDivision();
}

void TMDIChild::RelayAfterDivision() {
  FormResize();
  Refresh(kRefreshObjectLayout | kRefreshLayerLayout | kRefreshNaviLayout);
}

// Fills in the caller's structure. draftLayers is counted up from what it holds, so it must come
// in as 0, and without an engine the layer and selection fields keep the caller's values.
void TMDIChild::DescribeForEditMenu(TEditMenuInput& in) const {
  in.progressShown = Seams().progressShown && Seams().progressShown();
  in.pendingTransform = View.transformActive;
  in.canUndo = CanUndo();
  in.canRedo = CanRedo();
  if (!Engine) return;
  in.layerCount = Engine->GetLayerCount();
  for (int i = 0; i < in.layerCount; ++i) {
    if (const CMangaLayer* layer = Engine->GetLayer(i); layer != nullptr && layer->prop.draft) ++in.draftLayers;
  }
  if (const CMangaLayer* layer = Engine->GetCurrentLayer()) {
    in.vectorLayer = layer->kind == kLayerKindVector;
    in.locked = layer->prop.locked;
    in.hasObjects = in.vectorLayer && layer->objects.objects.GetCount() > 0;
  }
  if (const CMangaSelect* selection = Engine->GetSelection()) in.hasSelection = selection->mask.HasAnyTile();
}

// To be called once for a main window: the last step adds a listener, so a second call would
// describe the document twice. The handlers keep a plain pointer to the main window, which must
// outlive them.
void InstallDocumentWindowHandlers(TMainForm& mainForm) {
  TMainForm* form = &mainForm;
  // The document's controller takes its window's pointer, key and pen
  // events, and turns the view for the navigator's rotate buttons.
  TDocumentSeams& seams = form->DocumentSeams;
  seams.mouseDown = &CMangaEvent::OnMouseDown;
  seams.mouseMove = &CMangaEvent::OnMouseMove;
  seams.mouseUp = &CMangaEvent::OnMouseUp;
  seams.keyDown = &CMangaEvent::OnKeyDown;
  seams.keyUp = &CMangaEvent::OnKeyUp;
  seams.tabletSample = &CMangaEvent::AddTabletSample;
  // The navigator's left button turns up (direction 0), its right one down.
  form->MainSeams.rotateViewStep = [](TMDIChild& document, bool right, int step) {
    return document.Event.RotateViewStep(document.CanvasHandle(), right ? 1 : 0, step);
  };
  // Wraps an action so that the active document is looked up at each call, not at installation;
  // with no document open the call does nothing.
  const auto onActive = [form](void (*action)(TMDIChild&)) {
    return [form, action] {
      if (TMDIChild* child = form->ActiveChild()) action(*child);
    };
  };
  form->SetRefreshHandler(TRefreshEffect::Canvas, onActive([](TMDIChild& c) { c.RedrawCanvas(); }));
  form->SetRefreshHandler(TRefreshEffect::DocumentLayout, onActive([](TMDIChild& c) { c.FormResize(); }));
  form->SetRefreshHandler(TRefreshEffect::ScrollBars, onActive([](TMDIChild& c) {
                            // The range goes first, so the position is set on a bar that already
                            // has its new limits.
                            c.View.UpdateScrollRange();
                            c.View.UpdateScrollPos();
                          }));
  // The view draws the emphasis the layer window asks for.
  form->SetRefreshHandler(TRefreshEffect::Emphasis, onActive([](TMDIChild& c) { c.RedrawCanvas(); }));
  form->DescribeActiveDocument.Add([form](TEditMenuInput& in) {
    if (const TMDIChild* child = form->ActiveChild()) child->DescribeForEditMenu(in);
  });
}

}  // namespace tesk
