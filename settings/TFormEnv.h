// TFormEnv: the preferences dialog. Its pages are plain controls that the
// preferences command fills and reads back (settings/Preferences.h); the
// dialog's own work is keeping the automatic-save controls consistent with
// their boxes and checking the two folder names, editing the global
// shortcut table one action at a time with the conflicting pairs listed,
// and the two resets. OK is offered only while both folder names pass and
// no two actions share a key. User-interface thread only.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TGroupBox.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TMemo.h"
#include "platform_qt/TPageControl.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TUpDown.h"

#include <array>

namespace tesk {

class TFormEnv : public TForm {
public:
  TFormEnv();

  void FormActivate();
  void CheckBoxThumbFolderClick();
  void ComboBoxActionSelect();
  void ButtonShortcutInitClick();
  void ButtonLabelInitClick();
  void CheckFolderNames();
  void UpdateConflictList();
  // The key and Shift box of the user's choice into the global table.
  void StoreShortcut();
  // The selected action's key and Shift flag shown; showing never writes
  // the table (a key outside the list shows as "none" and stays).
  void ShowSelectedAction();

  // The 18 label edits: brush, pattern, palette, each "--", "A" .. "E".
  std::array<TEdit*, 18> LabelEdits();
  std::array<TEdit*, 14> LayerEdits();

  TPageControl PageControl{this};
  TTabSheet TabSheetAuto{&PageControl};
  TTabSheet TabSheetShortcut{&PageControl};
  TTabSheet TabSheetLabel{&PageControl};
  TTabSheet TabSheetLayer{&PageControl};
  TTabSheet TabSheetOther{&PageControl};
  TTabSheet TabSheetPen{&PageControl};

  TGroupBox GroupBoxThumb{&TabSheetAuto};
  TCheckBox CheckBoxThumb{&GroupBoxThumb};
  TCheckBox CheckBoxThumbFolder{&GroupBoxThumb};
  TLabel LabelFolder{&GroupBoxThumb};
  TEdit EditFolderThumb{&GroupBoxThumb};
  TLabel LabelLong{&GroupBoxThumb};
  TComboBox ComboBoxLong{&GroupBoxThumb};
  TLabel LabelPixel{&GroupBoxThumb};
  TGroupBox GroupBoxText{&TabSheetAuto};
  TCheckBox CheckBoxText{&GroupBoxText};
  TGroupBox GroupBoxBackup{&TabSheetAuto};
  TCheckBox CheckBoxBackup{&GroupBoxBackup};
  TLabel LabelFolderBackup{&GroupBoxBackup};
  TEdit EditFolderBackup{&GroupBoxBackup};

  TLabel LabelAction{&TabSheetShortcut};
  TComboBox ComboBoxAction{&TabSheetShortcut};
  TLabel LabelKey{&TabSheetShortcut};
  TComboBox ComboBoxKey{&TabSheetShortcut};
  TCheckBox CheckBoxShift{&TabSheetShortcut};
  TLabel LabelContend{&TabSheetShortcut};
  TMemo MemoContend{&TabSheetShortcut};
  TButton ButtonShortcutInit{&TabSheetShortcut};

  TLabel LabelBrush{&TabSheetLabel};
  TLabel LabelPattern{&TabSheetLabel};
  TLabel LabelPalette{&TabSheetLabel};
  std::array<TLabel, 6> LabelRows{TLabel{&TabSheetLabel}, TLabel{&TabSheetLabel}, TLabel{&TabSheetLabel},
                                  TLabel{&TabSheetLabel}, TLabel{&TabSheetLabel}, TLabel{&TabSheetLabel}};
  std::array<TEdit, 6> EditBrush{TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel},
                                 TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel}};
  std::array<TEdit, 6> EditPattern{TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel},
                                   TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel}};
  std::array<TEdit, 6> EditPalette{TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel},
                                   TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel}, TEdit{&TabSheetLabel}};
  TButton ButtonLabelInit{&TabSheetLabel};

  TGroupBox GroupBoxLayer{&TabSheetLayer};
  std::array<TEdit, 14> EditLayer{TEdit{&GroupBoxLayer}, TEdit{&GroupBoxLayer}, TEdit{&GroupBoxLayer},
                                  TEdit{&GroupBoxLayer}, TEdit{&GroupBoxLayer}, TEdit{&GroupBoxLayer},
                                  TEdit{&GroupBoxLayer}, TEdit{&GroupBoxLayer}, TEdit{&GroupBoxLayer},
                                  TEdit{&GroupBoxLayer}, TEdit{&GroupBoxLayer}, TEdit{&GroupBoxLayer},
                                  TEdit{&GroupBoxLayer}, TEdit{&GroupBoxLayer}};

  TLabel LabelFrame{&TabSheetOther};
  TLabel LabelLeftRight{&TabSheetOther};
  TEdit EditFrameMarginX{&TabSheetOther};
  TUpDown UpDownFrameMarginX{&TabSheetOther};
  TLabel LabelUpDown{&TabSheetOther};
  TEdit EditFrameMarginY{&TabSheetOther};
  TUpDown UpDownFrameMarginY{&TabSheetOther};
  TLabel LabelUnit{&TabSheetOther};
  TComboBox ComboBoxFrameMarginUnit{&TabSheetOther};
  TCheckBox CheckBoxSkipGrid{&TabSheetOther};
  TCheckBox CheckBoxNavi{&TabSheetOther};
  TCheckBox CheckBoxZoomCenter{&TabSheetOther};
  TCheckBox CheckBoxLock{&TabSheetOther};
  TLabel LabelLockUser{&TabSheetOther};
  TEdit EditLockUser{&TabSheetOther};

  TLabel LabelTail{&TabSheetPen};
  TComboBox ComboBoxTail{&TabSheetPen};
  TLabel LabelViewRot{&TabSheetPen};
  TComboBox ComboBoxRotDeg{&TabSheetPen};
  TLabel LabelDeg{&TabSheetPen};

  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

private:
  void UpdateOk();
  bool folderOk_ = true;     // the last folder check's verdict
  bool conflictsOk_ = true;  // the last conflict list was empty
  bool showing_ = false;     // the program sets the Shift box: nothing is stored
};

}  // namespace tesk
