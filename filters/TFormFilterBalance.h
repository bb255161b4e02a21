// TFormFilterBalance: "カラーバランス", the mid-tones of a 32-bit layer pushed
// toward red or cyan, green or magenta, blue or yellow by three sliders
// painted on the form, in a normal, additive or subtractive blend. Made once;
// every opening starts from zero sliders and the normal blend, the
// several-pairs box keeps its state, and the canvas preview follows each
// release (see app/FilterFrame.h). The behaviour is CBalanceControls'; the
// form shows it. User-interface thread only.
#pragma once

#include "filters/CBalanceControls.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TStatusBar.h"

namespace tesk {

class TMainForm;

class TFormFilterBalance : public TForm {
public:
  explicit TFormFilterBalance(TMainForm& mainForm);

  // Zero sliders and the normal blend, shown without a preview on the way.
  void ResetControls();
  void UpdateTexts();
  void UpdatePreview();
  void ApplyFilter();

  CBalanceControls Controls;
  TLabel LabelCyan{this};
  TLabel LabelRed{this};
  TEdit Edit1{this};
  TLabel LabelMazenda{this};
  TLabel LabelGreen{this};
  TEdit Edit2{this};
  TLabel LabelYellow{this};
  TLabel LabelBlue{this};
  TEdit Edit3{this};
  TCheckBox CheckBox{this};
  TComboBox ComboBoxType{this};
  TButton ButtonReset{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

private:
  void PaintSliders();
  void Answer(const TDialogUpdate& update);

  TMainForm& mainForm_;
};

void ExecuteFilterBalance(TMainForm& mainForm, TFormFilterBalance& dialog);

}  // namespace tesk
