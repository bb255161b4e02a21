// The commands of the settings dialogs: grid settings (View menu), the Tab
// key's window set (Window menu) and the preferences (File menu, run by the
// settings code through the shell's seam).
#include "app/TFormGridSet.h"
#include "app/TFormTab.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"

namespace tesk {

void InstallSettingsDialogs(TMainForm& form) {
  form.Windows().RegisterWindow("TFormGridSet", [&form] { form.FormGridSet = std::make_unique<TFormGridSet>(); });
  form.Windows().RegisterWindow("TFormTab", [&form] { form.FormTab = std::make_unique<TFormTab>(); });
  form.ViewGridSetItem.OnClick = [&form] {
    form.ViewGridSetItemClick();
    form.ForgetHeldKeys();
  };
  form.WindowTabSettingItem.OnClick = [&form] { form.WindowTabSettingItemClick(); };
  form.FileEnvItem.SetShortCut(ShortCut('K', ssCtrl));
  form.FileEnvItem.OnClick = [&form] {
    form.FileEnvItemClick();
    form.ForgetHeldKeys();
  };
}

void TMainForm::ViewGridSetItemClick() {
  if (FormGridSet) {
    FillGridDialog(*FormGridSet, MangaSystem.grid);
    if (FormGridSet->ShowModal() == mrOk) ApplyGridDialog(*FormGridSet, MangaSystem.grid);
  }
  // The grid is drawn from the settings at once, also after Cancel.
  if (TMDIChild* child = ActiveChild()) child->RedrawCanvas();
}

void TMainForm::WindowTabSettingItemClick() {
  if (!FormTab) return;
  const std::array<TCheckBox*, 10> boxes = FormTab->CheckBoxes();
  static_assert(std::tuple_size_v<decltype(boxes)> == std::tuple_size_v<decltype(TabWindows)>);
  for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetChecked(TabWindows[i]);
  if (FormTab->ShowModal() != mrOk) return;
  for (std::size_t i = 0; i < boxes.size(); ++i) TabWindows[i] = boxes[i]->GetChecked();
}

void TMainForm::FileEnvItemClick() {
  if (seams_.preferences) seams_.preferences(*this);
}

}  // namespace tesk
