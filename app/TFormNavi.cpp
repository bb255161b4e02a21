// The navigator window: its button bar, the drags handed to the navigator
// view, the status line and the placement.
#include "app/TFormNavi.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/ToolWindowParts.h"
#include "core/CConfigFile.h"
#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/RefreshFlags.h"
#include "platform/Clock.h"
#include "platform/TextConvert.h"
#include "platform_qt/MouseCapture.h"
#include "platform_qt/WindowHandle.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>

#include <limits>
#include <numeric>

namespace tesk {
namespace {

// Wraps the navigator view in a tool window: it hands mouse drags to NaviView together with the
// active document's view, canvas and event data, and draws the result. A picture reaches the
// screen in two steps, RenderThumbnail building it at the client size and Repaint drawing it. The
// active document is looked up afresh for each action through Document(), so a closed or changed
// document needs no clean-up here. InstallNavigator connects the window to the main window's
// seams, through which edits elsewhere trigger refreshes, button updates and the frame-time
// readout.
constexpr const char* kSection = "NaviWindow";
// Nine buttons of 23 and two gaps of 6 make a bar 219 pixels long, which fits the design width of
// 255. A further button needs this sum checked again.
constexpr int kButtonWidth = 23;
constexpr int kSeparatorWidth = 6;
constexpr int kDesignWidth = 255;
constexpr int kDesignHeight = 205;  // with the status line
constexpr int kDefaultWidth = 230;
constexpr int kDefaultHeight = 200;

// The button pictures, drawn at 16 x 16.
enum class TGlyph { kZoomIn, kZoomOut, kActual, kLeft, kRight, kFlip, kUpright, kUndo, kRedo };

// Fills a triangle from tip to a base centred on back. n is d turned by a quarter and just as
// long, so the base is 1.2 times as wide as the head is long: tip (8, 4) and back (8, 7) give n =
// (3, 0) and base corners (9.8, 7) and (6.2, 7).
void DrawArrowHead(QPainter& p, QPointF tip, QPointF back) {
  const QPointF d = tip - back;
  const QPointF n(-d.y(), d.x());
  QPainterPath head;
  head.moveTo(tip);
  head.lineTo(back + n * 0.6);
  head.lineTo(back - n * 0.6);
  head.closeSubpath();
  p.fillPath(head, p.pen().color());
}

// The transparent ground lets the button's own face show through. Coordinates are fractions of a
// pixel, which is why antialiasing is switched on before anything is drawn.
QIcon Glyph(TGlyph glyph) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.6));
  switch (glyph) {
    case TGlyph::kZoomIn:
    case TGlyph::kZoomOut:
      p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
      p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
      p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
      if (glyph == TGlyph::kZoomIn) p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
      break;
    case TGlyph::kActual: {
      QFont font = p.font();
      font.setPixelSize(9);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "1:1");
      break;
    }
    case TGlyph::kLeft:
    case TGlyph::kRight: {
      const bool right = glyph == TGlyph::kRight;
      // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock. The right
      // turn runs 270 degrees from 0 and the left one mirrors it from 180 with a negative span,
      // leaving the gap at the lower right or lower left. The arrow head sits at the start angle
      // and points down into that gap.
      p.drawArc(QRectF(3, 3, 10, 10), right ? 0 : 180 * 16, right ? 270 * 16 : -270 * 16);
      DrawArrowHead(p, right ? QPointF(13, 10.5) : QPointF(3, 10.5), right ? QPointF(13, 6.5) : QPointF(3, 6.5));
      break;
    }
    case TGlyph::kFlip:
      p.drawLine(QPointF(8, 1), QPointF(8, 15));
      p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(6, 12), QPointF(1.5, 12)}));
      // Set only after the first triangle, so the left half stays an outline and the right half is
      // filled, as an image and its mirror.
      p.setBrush(QColor(40, 40, 40));
      p.drawPolygon(QPolygonF({QPointF(10, 4), QPointF(10, 12), QPointF(14.5, 12)}));
      break;
    case TGlyph::kUpright:
      p.drawRect(QRectF(4, 2, 8, 12));
      p.drawLine(QPointF(8, 5), QPointF(8, 11));
      DrawArrowHead(p, QPointF(8, 4), QPointF(8, 7));
      break;
    case TGlyph::kUndo:
    case TGlyph::kRedo: {
      const bool redo = glyph == TGlyph::kRedo;
      QPainterPath path;
      path.moveTo(redo ? 3 : 13, 13);
      path.cubicTo(redo ? 3 : 13, 5, redo ? 8 : 8, 5, redo ? 12 : 4, 6);
      p.drawPath(path);
      DrawArrowHead(p, redo ? QPointF(14.5, 6) : QPointF(1.5, 6), redo ? QPointF(11, 6) : QPointF(5, 6));
      break;
    }
  }
  return QIcon(pixmap);
}

// Text set only when it differs from what the panel shows.
void SetPanel(TStatusBar& bar, int index, const std::string& text) {
  TStatusPanel* panel = bar.Panels().Items(index);
  if (panel != nullptr && panel->GetText() != text) panel->SetText(text);
}

}  // namespace

// An index of 7 or one out of range restarts at slot 0. The sum is divided by eight even while
// slots are still zero: a first step of 40 ms in an empty ring reads "5 [ms] / 200 [fps] ". Adding
// in 64 bits keeps eight large durations from overflowing.
std::string NaviFrameTimeText(std::array<std::uint32_t, 8>& times, int& index, std::uint32_t ms) {
  index = index >= 7 || index < 0 ? 0 : index + 1;
  times[static_cast<std::size_t>(index)] = ms;
  const std::uint64_t average = std::accumulate(times.begin(), times.end(), std::uint64_t{0}) / times.size();
  // A sum below 8 averages to 0 in whole numbers; leaving here keeps the division below from
  // dividing by zero.
  if (average == 0) return {};
  return std::to_string(average) + " [ms] / " + std::to_string(1000 / average) + " [fps] ";
}

// The handlers are assigned before FormCreate, because that call may show the window and so cause
// resize and paint events that need them.
TFormNavi::TFormNavi(TMainForm& mainForm) : mainForm_(mainForm) {
  SetCaption(platform::Utf8ToSjis("ナビゲータ"));
  // A sizeable tool window over the main window, with its close box.
  Widget()->setParent(mainForm.Widget(), Qt::Tool | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Client()->setCursor(Qt::PointingHandCursor);
  Client()->setFocusPolicy(Qt::ClickFocus);
  // Panel 0 takes the undo label and panel 1 the redo label. The widths of 50 are provisional, as
  // FormResize gives the first panel half the client width.
  for (int i = 0; i < 2; ++i) StatusBar.Panels().Add()->SetWidth(50);
  SetClientSize(kDesignWidth, kDesignHeight - StatusBar.GetHeight());
  BuildToolBar();

  OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseDown(button, x, y); };
  OnMouseMove = [this](TShiftState shift, int x, int y) { FormMouseMove(shift, x, y); };
  OnMouseUp = [this](TMouseButton, TShiftState, int, int) { FormMouseUp(); };
  OnDblClick = [this] { FormDblClick(); };
  // A click gives this client area the keyboard focus, so keys pressed afterwards arrive here and
  // are passed on to the main window.
  OnKeyDown = [this](std::uint16_t& key, TShiftState) { mainForm_.ForwardKeyDown(key); };
  OnKeyUp = [this](std::uint16_t& key, TShiftState) { mainForm_.ForwardKeyUp(key); };
  OnResize = [this] { FormResize(); };
  // The backing image keeps the picture; a paint event draws it only once.
  OnPaint = [this] {
    if (!painted_) Repaint();
  };
  OnClose = [this](TCloseAction&) { FormClose(); };
  wheel_ = std::make_unique<CWheelForwarder>(Client(), [this](bool down) { FormMouseWheel(down); });
  FormCreate();
}

// Defined here because the header only forward-declares QObject, and destroying wheel_ needs the
// complete type.
TFormNavi::~TFormNavi() = default;

// Lays the buttons out from left to right in table order, gapBefore separating the groups. The two
// rotate rows carry no press method, since both share one handler that takes the direction as an
// argument.
void TFormNavi::BuildToolBar() {
  ToolBar.SetBevelOuter(TPanelBevel::bvNone);
  ToolBar.SetBounds(0, 0, GetClientWidth(), kToolBarHeight);
  struct TButtonDesign {
    TButton* button;
    TGlyph glyph;
    const char* hint;
    void (TFormNavi::*press)();
    int gapBefore;
  };
  const TButtonDesign buttons[] = {
      {&ToolButtonZoomIn, TGlyph::kZoomIn, "表示の拡大", &TFormNavi::ToolButtonZoomInMouseDown, 0},
      {&ToolButtonZoomOut, TGlyph::kZoomOut, "表示の縮小", &TFormNavi::ToolButtonZoomOutMouseDown, 0},
      {&ToolButtonZoomDefault, TGlyph::kActual, "100%表示", &TFormNavi::ToolButtonZoomDefaultMouseDown, 0},
      {&ToolButtonLeft, TGlyph::kLeft, "左回転", nullptr, kSeparatorWidth},
      {&ToolButtonRight, TGlyph::kRight, "右回転", nullptr, 0},
      {&ToolButtonFlip, TGlyph::kFlip, "左右反転", &TFormNavi::ToolButtonFlipMouseDown, 0},
      {&ToolButtonDefault, TGlyph::kUpright, "回転・反転の終了", &TFormNavi::ToolButtonDefaultMouseDown, 0},
      {&ToolButtonUndo, TGlyph::kUndo, "Undo", &TFormNavi::ToolButtonUndoMouseDown, kSeparatorWidth},
      {&ToolButtonRedo, TGlyph::kRedo, "Redo", &TFormNavi::ToolButtonRedoMouseDown, 0},
  };
  int x = 0;
  for (const TButtonDesign& design : buttons) {
    x += design.gapBefore;
    TButton& button = *design.button;
    button.SetBounds(x, 0, kButtonWidth, kToolBarHeight);
    x += kButtonWidth;
    auto* qt = static_cast<QAbstractButton*>(button.Widget());
    qt->setIcon(Glyph(design.glyph));
    qt->setToolTip(QString::fromUtf8(design.hint));
    // Pressing a button must not take the keyboard focus from where the user is working.
    qt->setFocusPolicy(Qt::NoFocus);
    // The buttons act on the press; a quick second press arrives as a
    // double click and acts too.
    std::function<void()> act;
    if (design.press != nullptr) {
      // The table is a local array that is gone when the button is pressed, so the lambda copies
      // the member pointer instead of referring to its row.
      act = [this, press = design.press] { (this->*press)(); };
    } else {
      const bool right = &button == &ToolButtonRight;
      act = [this, right] { ToolButtonRotateMouseDown(right); };
    }
    button.OnMouseDown = [act](TMouseButton which, TShiftState, int, int) {
      if (which == TMouseButton::mbLeft) act();
    };
    button.OnDblClick = act;
  }
  ToolBar.SetVisible(false);  // until a document is open
}

// The offset reserves the height of the button bar before the first rendering. Without a stored
// place the default one is used and the window shown; with one, it is shown only if it was visible
// when saved. The closing FormResize prepares picture and panels even for a window that stays
// hidden.
void TFormNavi::FormCreate() {
  FrameTimes.fill(0);
  FrameIndex = 0;
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);
  NaviView.SetTopOffset(kToolBarHeight);

  if (!LoadToolWindowPlace(mainForm_.Config, kSection, TPlaceSize::kOuter, *this, NaviVisible)) {
    SetDefaultPlacement();
  } else if (NaviVisible) {
    Show();
  }
  FormResize();
}

// The size is set first because the left edge depends on it: a main window at 100 and 1200 wide
// puts a navigator 230 wide at 100 + 1200 - 230 - 2 = 1068.
void TFormNavi::SetDefaultPlacement() {
  SetWidth(kDefaultWidth);
  SetHeight(kDefaultHeight);
  SetLeft(mainForm_.GetLeft() + mainForm_.GetWidth() - GetWidth() - 2);
  SetTop(mainForm_.ToolWindowMinTop(std::numeric_limits<int>::min()));
  NaviVisible = true;
  if (!GetVisible()) Show();
}

// What is written is the NaviVisible flag, not whether the window is on screen at this moment.
// FormClose clears that flag, so a navigator closed by the user stays closed in the next run.
void TFormNavi::SavePlacement(CConfigFile& config) const {
  SaveToolWindowPlace(config, kSection, TPlaceSize::kOuter, *this, NaviVisible);
}

void TFormNavi::FormClose() { NaviVisible = false; }

void TFormNavi::ShowFromTab(bool show) { ShowFromTabKey(*this, NaviVisible, show); }

// A child without an engine counts as no document, so callers may use Engine after a single null
// test.
TMDIChild* TFormNavi::Document() const {
  TMDIChild* child = mainForm_.ActiveChild();
  return child != nullptr && child->Engine ? child : nullptr;
}

// Renders the whole picture, so any pending dirty area is covered and gets cleared; otherwise
// RefreshThumbnail would do the same work again. Without a document the view is given null and the
// rest of the layout still runs.
void TFormNavi::FormResize() {
  TMDIChild* child = Document();
  ToolBar.SetWidth(GetClientWidth());
  NaviView.RenderThumbnail(child != nullptr ? &child->View : nullptr, GetClientWidth(), GetClientHeight(),
                           mainForm_.NaviHQ);
  if (child != nullptr) child->Engine->ClearNaviDirtyRect();
  Repaint();
  UpdateButtons();
  if (TStatusPanel* panel = StatusBar.Panels().Items(0)) panel->SetWidth(GetClientWidth() / 2);
}

// A hidden window returns before painted_ is set, which leaves the first drawing to the paint
// handler once the window appears.
void TFormNavi::Repaint() {
  if (!GetVisible()) return;
  TMDIChild* child = Document();
  NaviView.Draw(platform_qt::ToWindowHandle(Client()), child != nullptr ? &child->View : nullptr);
  painted_ = true;
}

// While the engine is busy nothing is cleared, so the dirty area survives and a later call picks
// it up. An empty area means the picture is current and the costly rendering is skipped.
void TFormNavi::RefreshThumbnail() {
  TMDIChild* child = Document();
  if (child == nullptr || IsEngineBusy() || child->Engine->GetNaviDirtyRect().IsEmpty()) return;
  // Rendering the picture afresh draws every vector layer at its size first.
  const CWaitCursor wait;
  NaviView.RenderThumbnail(&child->View, GetClientWidth(), GetClientHeight(), mainForm_.NaviHQ);
  child->Engine->ClearNaviDirtyRect();
  Repaint();
}

void TFormNavi::UpdateToolBar() {
  const bool document = Document() != nullptr;
  if (ToolBar.GetVisible() != document) ToolBar.SetVisible(document);
  UpdateButtons();
}

// Without a document only the labels are emptied; the buttons keep their state, as UpdateToolBar
// hides the whole bar then. The zoom is compared exactly with 1.0, so even a zoom of 0.999 leaves
// the 1:1 button enabled. A history entry with an empty label shows no arrow mark either.
void TFormNavi::UpdateButtons() {
  TMDIChild* child = Document();
  if (child == nullptr) {
    SetPanel(StatusBar, 0, std::string());
    SetPanel(StatusBar, 1, std::string());
    return;
  }
  const CMangaViewInfo& info = child->View.GetInfo();
  ToolButtonZoomDefault.SetEnabled(info.zoom != 1.0);
  ToolButtonDefault.SetEnabled(info.IsRotatedOrFlipped());
  ToolButtonUndo.SetEnabled(child->CanUndo());
  ToolButtonRedo.SetEnabled(child->CanRedo());
  const TUndoData* undo = child->Undo.PeekUndo();
  const TUndoData* redo = child->Undo.PeekRedo();
  const std::string undoLabel = undo != nullptr ? undo->label : std::string();
  const std::string redoLabel = redo != nullptr ? redo->label : std::string();
  SetPanel(StatusBar, 0, undoLabel.empty() ? std::string() : "<< " + undoLabel);
  SetPanel(StatusBar, 1, redoLabel.empty() ? std::string() : ">> " + redoLabel);
}

// Switches the status line to its single-text mode, which covers the undo and redo panels until
// EndFrameTime. The ring advances even when the average is 0 and the shown text stays. It is not
// emptied between drags, so a new drag's first averages still include earlier steps.
void TFormNavi::ShowFrameTime(std::uint32_t ms) {
  if (Document() == nullptr) return;
  const std::string text = NaviFrameTimeText(FrameTimes, FrameIndex, ms);
  if (text.empty()) return;
  if (!StatusBar.GetSimplePanel()) StatusBar.SetSimplePanel(true);
  if (StatusBar.GetSimpleText() != text) StatusBar.SetSimpleText(text);
}

void TFormNavi::EndFrameTime() {
  StatusBar.SetSimpleText(std::string());
  StatusBar.SetSimplePanel(false);
}

// Capturing the mouse keeps moves and the release coming here when the drag leaves the window;
// FormMouseUp gives it back. The button is remembered because the later calls need to know which
// kind of drag is running, and any button other than left or right counts as 2.
void TFormNavi::FormMouseDown(TMouseButton button, int x, int y) {
  const platform::TWindowHandle window = platform_qt::ToWindowHandle(Client());
  SetCapture(window);
  NaviButton = button == TMouseButton::mbLeft ? 0 : button == TMouseButton::mbRight ? 1 : 2;
  TMDIChild* child = Document();
  NaviView.OnMouseDown(window, child != nullptr ? child->CanvasHandle() : nullptr,
                       child != nullptr ? &child->Event : nullptr, x, y, NaviButton);
}

// The view is told of moves without a pressed button too. Only its own work is timed, and the
// unsigned difference stays right when the 32-bit tick count wraps: from 4294967290 to 4 is 10 ms.
// Left drags show that time, right drags refresh the document's status because they change the
// zoom.
void TFormNavi::FormMouseMove(TShiftState shift, int x, int y) {
  const std::uint32_t t0 = platform::TickMs();
  TMDIChild* child = Document();
  NaviView.OnMouseMove(platform_qt::ToWindowHandle(Client()), child != nullptr ? child->CanvasHandle() : nullptr,
                       child != nullptr ? &child->Event : nullptr, x, y, NaviButton);
  if (child == nullptr) return;
  if ((shift & ssLeft) != 0) ShowFrameTime(platform::TickMs() - t0);
  if ((shift & ssRight) != 0) child->UpdateStatus();
}

// NaviButton still names the button of the last press, which decides whether this was a zoom drag.
// The inner block ends the wait cursor before the labels return, and the buttons are updated
// because the zoom may have reached or left 1:1.
void TFormNavi::FormMouseUp() {
  ReleaseCapture();
  TMDIChild* child = Document();
  NaviView.OnMouseUp(platform_qt::ToWindowHandle(Client()), child != nullptr ? child->CanvasHandle() : nullptr,
                     child != nullptr ? &child->Event : nullptr);
  {
    const CWaitCursor wait;
    // A zoom drag changed how large the brush shows.
    if (NaviButton == 1) {
      if (mainForm_.MainSeams.brushPanes) mainForm_.MainSeams.brushPanes();
      mainForm_.RefreshAllWindows(kRefreshBrushSize);
    }
  }
  EndFrameTime();
  UpdateButtons();
}

// Passes the same argument as the upright button, so a double click also ends rotation and
// mirroring.
void TFormNavi::FormDblClick() { mainForm_.ChangeViewOrientation(2); }

void TFormNavi::FormMouseWheel(bool down) {
  if (TMDIChild* child = mainForm_.ActiveChild()) child->FormMouseWheel(down);
}

// Like the other zoom buttons, updates the bar afterwards, since the 1:1 button depends on the new
// zoom.
void TFormNavi::ToolButtonZoomInMouseDown() {
  if (TMDIChild* child = Document()) child->ZoomIn(true);
  UpdateButtons();
}

void TFormNavi::ToolButtonZoomOutMouseDown() {
  if (TMDIChild* child = Document()) child->ZoomOut(true);
  UpdateButtons();
}

void TFormNavi::ToolButtonZoomDefaultMouseDown() {
  if (TMDIChild* child = Document()) child->ZoomTo(1.0);
  UpdateButtons();
}

// The seam turns the view by the configured angle and returns the refresh flags for what changed,
// which go straight to the main window. An unfilled seam makes the press do nothing but update the
// buttons.
void TFormNavi::ToolButtonRotateMouseDown(bool right) {
  TMDIChild* child = Document();
  if (child != nullptr && mainForm_.MainSeams.rotateViewStep) {
    mainForm_.RefreshAllWindows(mainForm_.MainSeams.rotateViewStep(*child, right, mainForm_.MangaSystem.viewRotDeg));
  }
  UpdateButtons();
}

void TFormNavi::ToolButtonFlipMouseDown() { mainForm_.ChangeViewOrientation(0); }

void TFormNavi::ToolButtonDefaultMouseDown() { mainForm_.ChangeViewOrientation(2); }

void TFormNavi::ToolButtonUndoMouseDown() { mainForm_.EditUndoItemClick(); }

void TFormNavi::ToolButtonRedoMouseDown() { mainForm_.EditRedoItemClick(); }

// The first lambda runs when the main window creates its windows, not here. The seams hold a plain
// pointer to the navigator, so they are usable only while mainForm.FormNavi owns that same object;
// replacing it means filling them again.
void InstallNavigator(TMainForm& mainForm) {
  mainForm.Windows().RegisterWindow("TFormNavi", [&mainForm] {
    mainForm.FormNavi = std::make_unique<TFormNavi>(mainForm);
    TFormNavi* navi = mainForm.FormNavi.get();
    TMainWindowSeams& seams = mainForm.MainSeams;
    seams.naviRefreshThumbnail = [navi] { navi->RefreshThumbnail(); };
    seams.naviRepaint = [navi] { navi->Repaint(); };
    mainForm.RegisterToolWindow(TTabWindow::kNavi, {.showFromTab = [navi](bool show) { navi->ShowFromTab(show); }});
    // A new active document brings its own picture and history.
    seams.activeDocumentChanged.AddFirst([navi](TMDIChild*) {
      navi->UpdateToolBar();
      navi->FormResize();
    });
    TDocumentSeams& documents = mainForm.DocumentSeams;
    documents.naviButtons = [navi] { navi->UpdateButtons(); };
    documents.naviRestoreStatus = [navi] { navi->EndFrameTime(); };
    documents.naviFrameTime = [navi](std::uint32_t ms) { navi->ShowFrameTime(ms); };
    mainForm.SetRefreshHandler(TRefreshEffect::Navi, [navi] { navi->Repaint(); });
    mainForm.SetRefreshHandler(TRefreshEffect::NaviLayout, [navi] { navi->FormResize(); });
  });
  mainForm.Windows().RegisterSettingsWriter(kSection, [&mainForm](CConfigFile& config) {
    // This writer is registered apart from the window's creation, so it can run when no navigator
    // exists and then writes nothing.
    if (mainForm.FormNavi) mainForm.FormNavi->SavePlacement(config);
  });
}

}  // namespace tesk
