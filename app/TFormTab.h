// TFormTab: which of the ten tool windows the Tab key hides. The Window
// menu's command copies the main window's ten flags into the boxes, shows
// the dialog modally and copies the boxes back after OK only; the dialog
// itself keeps nothing. User-interface thread only.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TGroupBox.h"

#include <array>

namespace tesk {

class TFormTab : public TForm {
public:
  TFormTab();
  void FormActivate();

  // The boxes in the order of the flags (TTabWindow).
  std::array<TCheckBox*, 10> CheckBoxes();

  TGroupBox GroupBox{this};
  TCheckBox CheckBoxNavi{&GroupBox};
  TCheckBox CheckBoxLayer{&GroupBox};
  TCheckBox CheckBoxObject{&GroupBox};
  TCheckBox CheckBoxBrush{&GroupBox};
  TCheckBox CheckBoxBrushControl{&GroupBox};
  TCheckBox CheckBoxColor{&GroupBox};
  TCheckBox CheckBoxPalette{&GroupBox};
  TCheckBox CheckBoxToolbar{&GroupBox};
  TCheckBox CheckBoxControl{&GroupBox};
  TCheckBox CheckBoxAlign{&GroupBox};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
};

}  // namespace tesk
