/*
 * Runs the preferences dialog as a round trip between the main window's settings and the dialog's
 * controls. RunPreferences copies the global shortcut table, fills the controls and shows the
 * dialog; only an OK result reads the controls back and saves. The settings themselves stay
 * untouched until then, so Cancel has just the shortcut table to restore. The fill and the
 * read-back must use the same list order and label offsets, or values would move to other
 * settings.
 */
#include "settings/Preferences.h"

#include "app/SettingsText.h"
#include "app/TFormNavi.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "settings/ShortcutCaptions.h"
#include "settings/ShortcutTable.h"
#include "settings/TFormEnv.h"

#include <algorithm>
#include <string>

namespace tesk {
namespace {

// The place in this list is the combo box's item index in both directions: a step of 45 selects
// item 1, and item 1 stores 45.
constexpr int kRotationSteps[] = {90, 45, 30, 15};

// A stored index outside the list chooses its first item, so OK never
// stores "none".
int ListIndex(int value, int count) { return value >= 0 && value < count ? value : 0; }

// The edits arrive as a bare pointer, so N comes from the label array alone; the caller must pass
// at least N edits from that point on.
template <std::size_t N>
void LabelsInto(const std::array<std::string, N>& labels, TEdit* const* edits) {
  for (std::size_t i = 0; i < N; ++i) edits[i]->SetText(labels[i]);
}

template <std::size_t N>
void LabelsFrom(std::array<std::string, N>& labels, TEdit* const* edits) {
  for (std::size_t i = 0; i < N; ++i) labels[i] = edits[i]->GetText();
}

}  // namespace

void FillPreferences(TFormEnv& d, const TMainForm& form) {
  const TViewSettings& view = form.MangaSystem.view;
  d.CheckBoxThumb.SetChecked(form.ThumbSave);
  d.CheckBoxThumbFolder.SetChecked(form.ThumbFolder);
  d.EditFolderThumb.SetText(form.ThumbFolderName);
  d.ComboBoxLong.SetText(std::to_string(form.ThumbWidth));
  d.CheckBoxText.SetChecked(form.TextSave);
  d.CheckFolderNames();
  d.CheckBoxBackup.SetChecked(form.AutoBackup);
  d.EditFolderBackup.SetText(form.AutoBackupFolderName);
  d.CheckFolderNames();
  d.ComboBoxTail.SetItemIndex(ListIndex(form.TailMode, 2));
  // The arrows' range holds a stored margin beyond it.
  d.UpDownFrameMarginX.SetPosition(view.frameMarginX);
  d.UpDownFrameMarginY.SetPosition(view.frameMarginY);
  d.ComboBoxFrameMarginUnit.SetItemIndex(ListIndex(view.frameMarginUnit, 2));
  d.CheckBoxSkipGrid.SetChecked(view.skipGrid);
  // The file lock settings can be changed only while no document window is open; their values are
  // still shown.
  const bool noDocument = form.GetMDIChildCount() == 0;
  for (TControl* c : {static_cast<TControl*>(&d.CheckBoxLock), static_cast<TControl*>(&d.EditLockUser),
                      static_cast<TControl*>(&d.LabelLockUser)}) {
    c->SetEnabled(noDocument);
  }
  d.CheckBoxLock.SetChecked(form.FileLock);
  d.EditLockUser.SetText(form.FileLockUser);
  d.CheckBoxNavi.SetChecked(form.NaviHQ);
  d.CheckBoxZoomCenter.SetChecked(view.zoomCenter);
  const int* step = std::find(std::begin(kRotationSteps), std::end(kRotationSteps), form.MangaSystem.viewRotDeg);
  // A step outside the list shows item 0, so pressing OK then stores 90.
  d.ComboBoxRotDeg.SetItemIndex(step == std::end(kRotationSteps) ? 0 : static_cast<int>(step - kRotationSteps));
  const std::array<TEdit*, 18> labels = d.LabelEdits();
  // The 18 edits hold three sets of six: brush at 0 to 5, pattern at 6 to 11, palette at 12 to 17.
  // ApplyPreferences reads them back at the same offsets.
  LabelsInto(form.BrushLabels, &labels[0]);
  LabelsInto(form.PatternLabels, &labels[6]);
  LabelsInto(form.PaletteLabels, &labels[12]);
  const std::array<TEdit*, 14> layers = d.LayerEdits();
  LabelsInto(form.LayerNames, layers.data());
  d.ShowSelectedAction();
  d.UpdateConflictList();
}

void ApplyPreferences(TFormEnv& d, TMainForm& form) {
  TViewSettings& view = form.MangaSystem.view;
  form.ThumbSave = d.CheckBoxThumb.GetChecked();
  form.ThumbFolder = d.CheckBoxThumbFolder.GetChecked();
  form.ThumbFolderName = d.EditFolderThumb.GetText();
  form.TextSave = d.CheckBoxText.GetChecked();
  form.AutoBackup = d.CheckBoxBackup.GetChecked();
  form.AutoBackupFolderName = d.EditFolderBackup.GetText();
  form.TailMode = ListIndex(d.ComboBoxTail.GetItemIndex(), 2);
  form.FileLock = d.CheckBoxLock.GetChecked();
  form.FileLockUser = d.EditLockUser.GetText();
  form.NaviHQ = d.CheckBoxNavi.GetChecked();
  // The navigator quality is held in the form and in the view settings, so both copies change
  // together, as LoadConfig does it.
  view.naviHQ = form.NaviHQ;
  view.zoomCenter = d.CheckBoxZoomCenter.GetChecked();
  view.frameMarginX = d.UpDownFrameMarginX.GetPosition();
  view.frameMarginY = d.UpDownFrameMarginY.GetPosition();
  view.frameMarginUnit = ListIndex(d.ComboBoxFrameMarginUnit.GetItemIndex(), 2);
  view.skipGrid = d.CheckBoxSkipGrid.GetChecked();
  // With no item selected the index is -1 and the old step stays; the check also keeps the array
  // access in range.
  if (const int index = d.ComboBoxRotDeg.GetItemIndex(); index >= 0 && index < 4) {
    form.MangaSystem.viewRotDeg = kRotationSteps[index];
  }
  // A size that is not a number keeps the old one, without a word.
  if (std::int32_t width = 0; TryTextToInt(d.ComboBoxLong.GetText(), width)) {
    // A number outside the range is pulled to its nearest end: 5000 becomes 2048 and 0 becomes 1.
    form.ThumbWidth = std::clamp(width, 1, 2048);
  }
  // The redraw comes after the view settings are stored, so that the canvas is drawn with the new
  // ones.
  if (TMDIChild* child = form.ActiveChild()) {
    child->RedrawCanvas();
    if (form.FormNavi) form.FormNavi->FormResize();
  }
  ApplyShortcutCaptions(form);
  if (form.MainSeams.reselectCurrentTool) form.MainSeams.reselectCurrentTool();
  const std::array<TEdit*, 18> labels = d.LabelEdits();
  LabelsFrom(form.BrushLabels, &labels[0]);
  LabelsFrom(form.PatternLabels, &labels[6]);
  LabelsFrom(form.PaletteLabels, &labels[12]);
  // Called once all three sets are stored, so a listener that reads them finds the new names.
  form.MainSeams.groupLabelsChanged();
  const std::array<TEdit*, 14> layers = d.LayerEdits();
  LabelsFrom(form.LayerNames, layers.data());
}

void RunPreferences(TMainForm& form) {
  auto* dialog = static_cast<TFormEnv*>(form.FormEnv.get());
  // The dialog exists only after the maker registered in InstallPreferences has run; until then
  // the command does nothing.
  if (dialog == nullptr) return;
  // Taken before anything is shown: Cancel gives back the table exactly.
  ShortcutTable backup;
  GlobalShortcuts().CopyTo(&backup);
  FillPreferences(*dialog, form);
  if (dialog->ShowModal() != mrOk) {
    GlobalShortcuts().CopyFrom(&backup);
    return;
  }
  ApplyPreferences(*dialog, form);
  // What OK took outlives a crash: every store is written now, as at the close.
  form.SaveSettings();
}

void InstallPreferences(TMainForm& form) {
  // The maker keeps a reference to the form, so the form must outlive the registration.
  form.Windows().RegisterWindow("TFormEnv", [&form] { form.FormEnv = std::make_unique<TFormEnv>(); });
}

}  // namespace tesk
