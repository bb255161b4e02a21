// The Window menu: the tool windows shown and hidden, their positions
// reset, the placement of new document windows and the list of documents.
#include "app/DocumentStatus.h"
#include "app/TFormAlign.h"
#include "app/TFormColor.h"
#include "app/TFormControl.h"
#include "app/TFormNavi.h"
#include "app/TFormToolbar.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "platform/MessageBoxCodes.h"
#include "platform_qt/WindowHandle.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <string>
#include <utility>

namespace tesk {
namespace {

// Fills the Window menu, handles its commands and tracks the tool windows behind it. Some tool
// windows are reached through their own form pointers, the others through entries of functions
// stored by RegisterToolWindow. WindowItemClick recomputes captions, check marks and the document
// list from the current state. The list and ActivateDocumentWindow both rely on
// DocumentWindowsInOrder, so an item's index means the same document in both. ChildLeft, ChildTop,
// ChildWidth and ChildHeight hold the placement for new document windows; they are set from the
// active window or by ResetWindowLayout.
constexpr std::uint8_t kMsgResetPositions = 15;
// Captions of the same item, WindowTabItem: the first while the tool windows are shown, the second
// while they are hidden.
constexpr std::uint8_t kMsgHideWindows = 121;
constexpr std::uint8_t kMsgRestoreWindows = 122;

// A document window in neither the minimised nor the maximised state.
bool IsNormal(const TMDIChild& child) {
  const QWidget* w = child.Widget();
  return !w->isMinimized() && !w->isMaximized();
}

}  // namespace

void TMainForm::BuildWindowMenu() {
  AddMenuItems(WindowItem, {{&WindowNaviItem, "ナビゲータの表示(&N)"},
                               {&WindowLayerItem, "レイヤーの表示(&L)"},
                               {&WindowObjectItem, "レイヤー情報の表示(&O)"},
                               {&WindowBrushItem, "ブラシ/パターンの表示(&B)"},
                               {&WindowBrushControlItem, "ブラシコントロールの表示(&V)"},
                               {&WindowColorItem, "カラーの表示(&C)"},
                               {&WindowPaletteItem, "パレットの表示(&P)"},
                               {&WindowLine1, "-"},
                               {&WindowTabItem, "ウィンドウを一時的に隠す(&T)"},
                               {&WindowTabSettingItem, "隠すウィンドウの設定(&H)..."},
                               {&WindowLine2, "-"},
                               {&WindowInitItem, "位置の初期化(&I)"},
                               {&WindowCanvasFixItem, "キャンバスの初期位置に設定(&F)"},
                               {&MDIChildSepalate, "-"}});
  // A fixed set of slots, added once after the separator. WindowItemClick fills and shows as many
  // as there are documents; documents beyond the last slot are not listed.
  for (TMenuItem& item : MDIChildItems) WindowItem.Add(&item);
  // WindowItemClick holds the same pairs for the check marks, so a tool window added here must be
  // added there too.
  const std::pair<TMenuItem*, TTabWindow> toggles[] = {
      {&WindowNaviItem, TTabWindow::kNavi},   {&WindowLayerItem, TTabWindow::kLayer},
      {&WindowObjectItem, TTabWindow::kObject}, {&WindowBrushItem, TTabWindow::kBrush},
      {&WindowBrushControlItem, TTabWindow::kBrushControl}, {&WindowColorItem, TTabWindow::kColor},
      {&WindowPaletteItem, TTabWindow::kPalette}};
  for (const auto& [item, window] : toggles) {
    item->OnClick = [this, window] {
      ToggleToolWindow(window);
      ForgetHeldKeys();
    };
  }
  WindowTabItem.OnClick = [this] {
    ToggleToolWindows();
    ForgetHeldKeys();
  };
  WindowInitItem.OnClick = [this] { WindowInitItemClick(); };
  WindowCanvasFixItem.OnClick = [this] { WindowCanvasFixItemClick(); };
  for (int i = 0; i < static_cast<int>(MDIChildItems.size()); ++i) {
    // Only the position is captured, not the document. Which window it means is looked up at the
    // time of the click.
    MDIChildItems[i].OnClick = [this, i] { ActivateDocumentWindow(i); };
  }
  WindowItem.OnClick = [this] { WindowItemClick(); };
}

// Pairs Qt's subwindows with the entries of documents_ by comparing widgets. Subwindows that
// belong to no document are skipped, and the result is empty while there is no MDI area. The
// pointers remain owned by documents_.
std::vector<TMDIChild*> TMainForm::DocumentWindowsInOrder() const {
  std::vector<TMDIChild*> order;
  if (MdiArea() == nullptr) return order;
  // Creation order does not change when another window is activated, so a document keeps its
  // number until an earlier one is closed.
  for (QMdiSubWindow* sub : MdiArea()->subWindowList(QMdiArea::CreationOrder)) {
    for (const auto& child : documents_) {
      if (child->Widget() == sub) order.push_back(child.get());
    }
  }
  return order;
}

// Replaces the whole entry of that window. The enum value is the index, so toolWindows_ needs an
// element for each value used. Functions of the entry may be left empty; the callers here test
// them before the call.
void TMainForm::RegisterToolWindow(TTabWindow window, TToolWindowEntry entry) {
  toolWindows_[static_cast<std::size_t>(window)] = std::move(entry);
}

const TToolWindowEntry& TMainForm::ToolWindow(TTabWindow window) const {
  return toolWindows_[static_cast<std::size_t>(window)];
}

// A form that does not exist, or an entry without a visible function, counts as hidden.
bool TMainForm::IsToolWindowVisible(TTabWindow window) const {
  switch (window) {
    case TTabWindow::kNavi: return FormNavi && FormNavi->GetVisible();
    case TTabWindow::kColor: return FormColor && FormColor->GetVisible();
    case TTabWindow::kToolbar: return FormToolbar && FormToolbar->GetVisible();
    case TTabWindow::kToolOption: return FormControl && FormControl->GetVisible();
    case TTabWindow::kAlign: return FormAlign && FormAlign->GetVisible();
    default: {
      const TToolWindowEntry& entry = ToolWindow(window);
      return entry.visible && entry.visible();
    }
  }
}

// Keeps a tool window from covering the menu bar. With the client's top at 30 and a menu 22 high,
// the lowest allowed top is 30 + 22 + 8 = 60: a wanted top of 10 becomes 60, and 100 stays 100.
// Without a menu only the gap is added.
int TMainForm::ToolWindowMinTop(int top) const {
  constexpr int kGap = 8;
  const QWidget* menu = MainWindow() != nullptr ? MainWindow()->menuWidget() : nullptr;
  // The client's top lies below the caption; the menu bar is inside it.
  const int lowest = Widget()->geometry().y() + (menu != nullptr ? menu->height() : 0) + kGap;
  return std::max(top, lowest);
}

// The new state is the opposite of what is on screen now, not of a remembered flag. If the form or
// the entry's function is missing, nothing happens.
void TMainForm::ToggleToolWindow(TTabWindow window) {
  const bool show = !IsToolWindowVisible(window);
  // Navigator and colour window also store the choice in a flag of their own. The lambda is
  // generic because the two forms are of different types.
  auto apply = [show](auto& form, bool& remembered) {
    form.SetVisible(show);
    remembered = show;
  };
  switch (window) {
    case TTabWindow::kNavi:
      if (FormNavi) apply(*FormNavi, FormNavi->NaviVisible);
      return;
    case TTabWindow::kColor:
      if (FormColor) apply(*FormColor, FormColor->WindowShown);
      return;
    default:
      if (const TToolWindowEntry& entry = ToolWindow(window); entry.setVisible) entry.setVisible(show);
      return;
  }
}

// Starts from hidden slots and shows those that are needed, so entries of closed documents
// disappear.
void TMainForm::WindowItemClick() {
  MDIChildSepalate.SetVisible(false);
  const std::vector<TMDIChild*> order = DocumentWindowsInOrder();
  const TMDIChild* active = ActiveChild();
  for (std::size_t i = 0; i < MDIChildItems.size(); ++i) {
    TMenuItem& item = MDIChildItems[i];
    item.SetVisible(false);
    // Without an active document the list stays empty and the separator hidden, even if windows
    // exist.
    if (active == nullptr || i >= order.size()) continue;
    MDIChildSepalate.SetVisible(true);
    const std::string name = order[i]->Engine ? order[i]->Engine->GetName() : std::string(kUntitledName);
    // For the first document, named "page", this gives "&1 page", which makes the digit the access
    // key.
    item.SetCaption("&" + std::to_string(i + 1) + " " + name);
    item.SetChecked(order[i] == active);
    item.SetVisible(true);
  }
  // The message ends in the item's key already ("\tTab").
  WindowTabItem.SetCaption(GetUiMessage(ToolWindowsShown ? kMsgHideWindows : kMsgRestoreWindows));
  // The set is not changed while it keeps windows hidden.
  WindowTabSettingItem.SetEnabled(ToolWindowsShown);
  const std::pair<TMenuItem*, TTabWindow> toggles[] = {
      {&WindowNaviItem, TTabWindow::kNavi},   {&WindowLayerItem, TTabWindow::kLayer},
      {&WindowObjectItem, TTabWindow::kObject}, {&WindowBrushItem, TTabWindow::kBrush},
      {&WindowBrushControlItem, TTabWindow::kBrushControl}, {&WindowColorItem, TTabWindow::kColor},
      {&WindowPaletteItem, TTabWindow::kPalette}};
  for (const auto& [item, window] : toggles) item->SetChecked(IsToolWindowVisible(window));
  // The item is enabled only when the active window is in the normal state and differs from the
  // stored placement in at least one value; otherwise there would be nothing to store.
  bool canFix = false;
  if (active != nullptr && IsNormal(*active)) {
    canFix = active->GetLeft() != ChildLeft || active->GetTop() != ChildTop || active->GetWidth() != ChildWidth ||
             active->GetHeight() != ChildHeight;
  }
  WindowCanvasFixItem.SetEnabled(canFix);
}

void TMainForm::ActivateDocumentWindow(int index) {
  const std::vector<TMDIChild*> order = DocumentWindowsInOrder();
  // The documents may have changed since the menu was filled, so an index past the end is ignored.
  if (index < 0 || index >= static_cast<int>(order.size())) return;
  // The cast holds because DocumentWindowsInOrder returns only documents whose widget was matched
  // with a QMdiSubWindow.
  auto* sub = static_cast<QMdiSubWindow*>(order[index]->Widget());
  // Only a minimised window is restored; a maximised one keeps its state when activated.
  if (sub->isMinimized()) sub->showNormal();
  MdiArea()->setActiveSubWindow(sub);
  ForgetHeldKeys();
}

void TMainForm::WindowCanvasFixItemClick() {
  const TMDIChild* active = ActiveChild();
  // The size of a minimised or maximised window says nothing useful about a normal placement, so
  // it is not stored.
  if (active == nullptr || !IsNormal(*active)) return;
  ChildLeft = active->GetLeft();
  ChildTop = active->GetTop();
  ChildWidth = active->GetWidth();
  ChildHeight = active->GetHeight();
}

// Any answer other than OK leaves the layout alone. ResetWindowLayout itself does not ask.
void TMainForm::WindowInitItemClick() {
  if (MessageDialog(platform_qt::ToWindowHandle(Widget()), GetUiMessage(kMsgResetPositions),
                    platform::msgbox::kIconInformation,
                    platform::msgbox::kButtonsOkCancel) != platform::msgbox::kAnswerOk) {
    return;
  }
  ResetWindowLayout();
}

void TMainForm::ResetWindowLayout() {
  // Each place is taken relative to the windows placed before it.
  auto reset = [this](TTabWindow window) {
    // Windows without a reset function are passed over.
    if (const TToolWindowEntry& entry = ToolWindow(window); entry.resetPosition) entry.resetPosition();
  };
  if (FormNavi) FormNavi->SetDefaultPlacement();
  if (FormAlign) FormAlign->ResetPosition();
  if (FormControl) FormControl->ResetPosition();
  reset(TTabWindow::kLayer);
  reset(TTabWindow::kObject);
  reset(TTabWindow::kBrush);
  reset(TTabWindow::kBrushControl);
  if (FormColor) FormColor->ResetPosition();
  reset(TTabWindow::kPalette);
  if (FormToolbar) FormToolbar->ResetPosition();
  // Each as near that place as the screen lets it be, covering no other.
  ArrangeWindows(std::bitset<kTabWindowCount>().set(), false);
  // Open documents are not moved by this; only the stored placement changes. A normal window at 0,
  // 0 with a size of 600 x 550 then enables WindowCanvasFixItem, because its width differs from
  // 550.
  ChildLeft = 0;
  ChildTop = 0;
  ChildWidth = 550;
  ChildHeight = 550;
  ForgetHeldKeys();
}

}  // namespace tesk
