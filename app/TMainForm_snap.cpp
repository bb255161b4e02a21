// The Snap menu: the active document's stored snaps.
#include "app/NamingDialogs.h"
#include "app/SnapRules.h"
#include "app/TFormAlign.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "platform/TextConvert.h"

#include <QWidget>

namespace tesk {
namespace {

// The presets are saved with the document, yet their changes leave no
// undo record: the document is marked so that closing asks.
void MarkPresetsChanged(CMangaEngine& document) {
  document.modified = true;
  document.unrecordedChange = true;
}

}  // namespace

void TMainForm::BuildSnapMenu() {
  AddMenuItems(SnapItem, {{&SnapAddItem, "ブラシスナップの保存(&S)"}, {&SnapLine1, "-"}});
  for (std::size_t i = 0; i < SnapItems.size(); ++i) {
    SnapItem.Add(&SnapItems[i]);
    SnapItems[i].SetVisible(false);
    SnapItems[i].OnClick = [this, i] { ApplySnapPreset(static_cast<int>(i)); };
  }
  SnapItem.OnClick = [this] { SnapItemClick(); };
  SnapAddItem.OnClick = [this] { SnapAddItemClick(); };
}

void TMainForm::SnapItemClick() {
  TMDIChild* child = ActiveChild();
  const bool document = child != nullptr && child->Engine && !IsBusy();
  SnapAddItem.SetEnabled(CanStoreSnapPreset(Align, document));
  const std::vector<CSnapData>* presets = document ? &child->Engine->snapList : nullptr;
  for (std::size_t i = 0; i < SnapItems.size(); ++i) {
    const bool shown = presets != nullptr && presets->size() > i;
    if (shown) SnapItems[i].SetCaption(SnapPresetCaption(static_cast<int>(i), (*presets)[i]));
    SnapItems[i].SetVisible(shown);
  }
  // No separator under the store item while nothing follows it.
  SnapLine1.SetVisible(presets != nullptr && !presets->empty());
}

void TMainForm::SnapAddItemClick() {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine || !FormSnapName) return;
  // The item may be reached by its key while the menu's state is stale.
  if (!CanStoreSnapPreset(Align, true)) return;
  FormSnapName->EditName.SetText(platform::Utf8ToSjis("未設定"));
  const TModalResult answer = FormSnapName->ShowModal();
  // The dialog took the activation: the document is active again only with
  // its main window.
  Widget()->activateWindow();
  if (answer != mrOk) return;
  // The dialog's loop may have closed the document meanwhile; while the
  // main window waits to be active again no document counts as active, so
  // the one asked for is looked up among the windows.
  bool open = false;
  for (int i = 0; i < GetMDIChildCount(); ++i) open = open || GetMDIChild(i) == child;
  if (!open || !child->Engine) return;
  StoreSnapPreset(child->Engine->snapList, Align, FormSnapName->EditName.GetText());
  MarkPresetsChanged(*child->Engine);
}

void TMainForm::ApplySnapPreset(int index) {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine) return;
  if (!tesk::ApplySnapPreset(child->Engine->snapList, index, Align)) return;
  if (index > 0) MarkPresetsChanged(*child->Engine);  // the order is saved too
  if (MainSeams.updateSnapStatus) MainSeams.updateSnapStatus();
}

}  // namespace tesk
