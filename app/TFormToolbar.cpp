// The toolbar window: choosing a tool, its painting, pointer and placement.
#include "app/TFormToolbar.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/ToolWindowParts.h"
#include "app/ToolIcons.h"
#include "core/CConfigFile.h"
#include "core/MessageBox.h"
#include "engine/SelectionOutline.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QCursor>
#include <QEvent>
#include <QStatusBar>
#include <QWheelEvent>
#include <QWidget>

namespace tesk {
namespace {

// Shows the tool icons in a small window and turns a click on one into the current tool.
// SelectToolSlot is the centre: clicks, reselections and the main window's selection seams end
// there, and it writes the tool record, sets the quick-mask mode and then notifies the dependent
// windows. The current slot is not stored here but derived from the tool record at each painting,
// so a record changed elsewhere shows with the next PaintSlots. InstallToolbar registers the
// creation of the window and connects it to the main window.
constexpr const char* kSection = "ToolWindow";
constexpr int kStatusBarHeight = 19;

}  // namespace

TFormToolbar::TFormToolbar(TMainForm& mainForm) : mainForm_(mainForm) {
  SetCaption(platform::Utf8ToSjis("ツール"));
  // A tool window over the main window, with a title and no buttons.
  Widget()->setParent(mainForm.Widget(), Qt::Tool | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint);
  StatusBar.SetSimplePanel(true);
  auto* bar = static_cast<QStatusBar*>(StatusBar.Widget());
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(kStatusBarHeight);
  // Without tracking, Qt reports moves only while a button is held, and the hover highlight would
  // not follow the pointer.
  Client()->setMouseTracking(true);
  Client()->setFocusPolicy(Qt::ClickFocus);
  OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseDown(button, x, y); };
  OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x, y); };
  // A click gives this window the focus, so its keys are passed on to the main window.
  OnKeyDown = [this](std::uint16_t& key, TShiftState) { mainForm_.ForwardKeyDown(key); };
  OnKeyUp = [this](std::uint16_t& key, TShiftState) { mainForm_.ForwardKeyUp(key); };
  OnPaint = [this] { FormPaint(); };
  // No close box: a window manager that puts one there anyway only hides the
  // window, as the Tab key does, and the Tab key and the next start bring it back.
  wheel_ = std::make_unique<CWheelForwarder>(Client(), [this](bool down) { FormMouseWheel(down); });
  // The colour window, made before the toolbar, already tells its place.
  if (!Seams.colorWindowPlace) Seams.colorWindowPlace = mainForm.MainSeams.colorWindowPlace;
  // Comes last because it may call ResetPosition, which asks the colorWindowPlace seam set just
  // above.
  FormCreate();
}

TFormToolbar::~TFormToolbar() = default;

void TFormToolbar::FormCreate() {
  // Keys go to the tool shortcuts, never to an input method.
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);
  BackBuffer = std::make_unique<CImageView>();
  SlotCount = 0;
  Columns = kToolColumns;
  HoverSlot = -1;
  PointerInside = false;

  CImage32 picture;
  for (int slot = 0; slot < kToolSlotCount; ++slot) {
    if (!DrawToolIconPicture(slot, picture) || !ConvertToolIcon(picture, Icons[static_cast<std::size_t>(SlotCount)])) {
      break;  // memory short: the slots loaded so far are the toolbar
    }
    // Counted only after both steps succeeded, and the loop stops at the first failure, so Icons
    // has no gaps and an index is always the slot number.
    ++SlotCount;
  }

  const bool placed = LoadToolWindowPlace(mainForm_.Config, kSection, TPlaceSize::kNone, *this, WindowShown);
  // Needs the final SlotCount for the height, and has to precede ResetPosition, which subtracts
  // the window's width.
  FitSize();
  if (placed) {
    if (WindowShown) Show();
  } else {
    ResetPosition();
  }
}

void TFormToolbar::FitSize() {
  SetClientSize(ToolGridWidth(Columns), ToolGridHeight(Columns, SlotCount));
  Widget()->setFixedSize(Widget()->size());
  BackBuffer->Resize(GetClientWidth(), GetClientHeight());
  // The resized buffer no longer matches what was shown, so the next FormPaint has to paint the
  // grid again.
  gridShown_ = false;
}

int TFormToolbar::ToolSlotFromState() const { return tesk::ToolSlotFromState(mainForm_.ToolState); }

void TFormToolbar::SelectToolSlot(int slot, bool temporary) {
  if (slot < 0 || slot >= SlotCount) return;
  TViewSettings& view = mainForm_.MangaSystem.view;
  // Kept to detect a real change of mode: going from the selection pen to the selection eraser
  // leaves quickMask true, and the canvas needs no redraw.
  const bool wasSelectPen = view.quickMask;
  view.quickMask = false;
  WriteToolSlot(mainForm_.ToolState, slot);
  if (slot == kToolSlotSelectPen || slot == kToolSlotSelectErase) {
    view.quickMask = true;
    mainForm_.MangaSystem.selectPenMode = slot == kToolSlotSelectErase ? 1 : 0;
  }
  TMDIChild* child = mainForm_.ActiveChild();
  if (view.quickMask != wasSelectPen && child != nullptr) {
    // The pen painted the mask without keeping its outline up to date.
    if (!view.quickMask && child->Engine) {
      const CWaitCursor wait;
      if (CMangaSelect* selection = child->Engine->GetSelection()) {
        BuildSelectionOutline(selection->ants, selection->mask);
      }
    }
    // Follows the rebuild, so the canvas is not redrawn with the old outline.
    child->RedrawCanvas();
  }

  UpdateToolIcon(slot);
  // Called after the tool record and the mask mode are written, so a window that reads them finds
  // the new tool.
  for (const std::function<void()>* refresh : {&Seams.brushListMode, &Seams.updateControlStates,
                                               &Seams.showPanelForTool, &Seams.redrawPreviews, &Seams.brushControl}) {
    if (*refresh) (*refresh)();
  }
  PaintSlots();
  BuildToolCaption();

  if (!temporary) {
    // A temporary selection skips this, so SavedToolState still holds the tool to return to and
    // the status line keeps its key.
    SavedToolState = mainForm_.ToolState;
    const std::string key = mainForm_.MainSeams.toolKeyName ? mainForm_.MainSeams.toolKeyName(slot) : std::string();
    if (StatusBar.GetSimpleText() != key) StatusBar.SetSimpleText(key);
  }
  // The document's pointer takes the new tool's cursor at once.
  if (child != nullptr) child->SetToolCursor(child->Event.GetCursorId());
}

void TFormToolbar::PaintSlots() {
  // OnPaint is connected before FormCreate makes the buffer, so a paint may find none.
  if (!BackBuffer) return;
  TToolGridState grid;
  grid.columns = Columns;
  grid.current = ToolSlotFromState();
  grid.hover = HoverSlot;
  grid.background = GetPanelColor();
  // Only the first SlotCount icons are passed; the array has room for 32, and the rest stay
  // unfilled.
  PaintToolGrid(*BackBuffer, std::span<const CImage32>(Icons.data(), static_cast<std::size_t>(SlotCount)), grid);
  BackBuffer->DrawToWindowAt(platform_qt::ToWindowHandle(Client()), 0, 0);
  gridShown_ = true;
}

void TFormToolbar::FormPaint() {
  // The backing image keeps the grid; it is drawn here only the first time.
  if (!gridShown_) PaintSlots();
  BuildToolCaption();
}

void TFormToolbar::UpdateToolIcon(int slot) {
  if (slot < 0 || slot >= SlotCount) return;
  if (!BuildToolIconBox(ToolIcon, Icons[static_cast<std::size_t>(slot)])) return;
  if (Seams.showToolIcon) Seams.showToolIcon(ToolIcon);
}

void TFormToolbar::BuildToolCaption() {
  if (Seams.setToolCaption) Seams.setToolCaption(ToolCaptionText(mainForm_.ToolState));
}

void TFormToolbar::FormMouseDown(TMouseButton button, int x, int y) {
  if (button != TMouseButton::mbLeft) return;
  // A pending transform can veto the click: when the seam is set and answers false, the tool stays
  // as it was.
  if (mainForm_.MainSeams.confirmPendingTransform && !mainForm_.MainSeams.confirmPendingTransform()) return;
  const int slot = HitTestSlot(x, y);
  if (slot >= 0) SelectToolSlot(slot, false);
}

void TFormToolbar::FormMouseMove(int x, int y) {
  HoverSlot = HitTestSlot(x, y);
  PointerInside = true;
  PaintSlots();
}

void TFormToolbar::CheckPointerLeave() {
  const QPoint p = Client()->mapFromGlobal(QCursor::pos());
  const bool inside = p.x() >= 0 && p.y() >= 0 && p.x() < GetClientWidth() && p.y() < GetClientHeight();
  // Repaints only on the step from inside to outside; PointerInside then turns false, so later
  // polls with the pointer still away cost no painting.
  if (!inside && PointerInside) {
    HoverSlot = -1;
    PaintSlots();
  }
  PointerInside = inside;
}

void TFormToolbar::FormMouseWheel(bool down) {
  if (TMDIChild* child = mainForm_.ActiveChild()) child->FormMouseWheel(down);
}

void TFormToolbar::ResetPosition() {
  int left = 0;
  int top = 0;
  if (!Seams.colorWindowPlace || !Seams.colorWindowPlace(left, top)) {
    // No colour window yet: at the main window's right edge.
    left = mainForm_.GetLeft() + mainForm_.GetWidth();
    top = mainForm_.GetTop();
  }
  // Leaves a gap of 2 pixels: with left at 900 and a width of 60, the toolbar starts at 838 and
  // ends at 898.
  SetLeft(left - GetWidth() - 2);
  SetTop(top);
  WindowShown = true;
  if (!GetVisible()) Show();
}

void TFormToolbar::SavePosition(CConfigFile& config) const {
  SaveToolWindowPlace(config, kSection, TPlaceSize::kNone, *this, WindowShown);
}

void TFormToolbar::ShowFromTab(bool show) { ShowFromTabKey(*this, WindowShown, show); }

void InstallToolbar(TMainForm& mainForm) {
  mainForm.Windows().RegisterWindow("TFormToolbar", [&mainForm] {
    // The main window owns the toolbar, while the callbacks below capture the bare pointer; they
    // are valid only as long as FormToolbar keeps this object.
    mainForm.FormToolbar = std::make_unique<TFormToolbar>(mainForm);
    TFormToolbar* toolbar = mainForm.FormToolbar.get();
    TMainWindowSeams& seams = mainForm.MainSeams;
    seams.selectToolSlot = [toolbar](int slot) { toolbar->SelectToolSlot(slot, false); };
    seams.savedToolChoice = [toolbar] { return toolbar->SavedToolState; };
    seams.reselectCurrentTool = [toolbar] { toolbar->ReselectCurrentTool(); };
    seams.reselectCurrentToolTemporary = [toolbar] { toolbar->ReselectCurrentToolTemporary(); };
    mainForm.RegisterToolWindow(TTabWindow::kToolbar,
                                {.showFromTab = [toolbar](bool show) { toolbar->ShowFromTab(show); }});
    seams.pollPointerLeave.AddFirst([toolbar] { toolbar->CheckPointerLeave(); });
    seams.activeDocumentChanged.AddFirst([toolbar](TMDIChild*) { toolbar->PaintSlots(); });
    mainForm.SetRefreshHandler(TRefreshEffect::Toolbar, [toolbar] {
      toolbar->PaintSlots();
      if (toolbar->Seams.redrawPreviews) toolbar->Seams.redrawPreviews();
    });
    // Unlike the Toolbar effect, which repaints, this runs the full selection and so also renews
    // the saved choice and the dependent windows.
    mainForm.SetRefreshHandler(TRefreshEffect::Tool, [toolbar] { toolbar->ReselectCurrentTool(); });
  });
  mainForm.Windows().RegisterSettingsWriter("ToolWindow", [&mainForm](CConfigFile& config) {
    // The writer is registered apart from the window's creation, so it can run while there is no
    // toolbar; nothing is written then.
    if (mainForm.FormToolbar) mainForm.FormToolbar->SavePosition(config);
  });
}

}  // namespace tesk
