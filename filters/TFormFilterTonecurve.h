// TFormFilterTonecurve: "トーンカーブ", the tone curves of the current layer
// shaped in a 256 x 256 editor painted on the form: the master curve on every
// layer, one curve per colour on 32-bit layers. Made once; every opening
// starts from straight curves, and the canvas preview follows each release
// in the editor (see app/FilterFrame.h). The behaviour is
// CToneCurveControls'; the form shows it. User-interface thread only.
#pragma once

#include "filters/CToneCurveControls.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TStatusBar.h"

namespace tesk {

class TMainForm;

class TFormFilterTonecurve : public TForm {
public:
  explicit TFormFilterTonecurve(TMainForm& mainForm);

  // Before the dialog shows: straight curves, the master chosen; the channel
  // list only for a 32-bit layer.
  void Prepare();
  void UpdatePreview();
  void ApplyFilter();

  CToneCurveControls Controls;
  TLabel LabelEdit{this};
  TComboBox ComboBoxCh{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

private:
  void PaintControls();
  void Answer(const TDialogUpdate& update);
  void ShowCursor(int X, int Y);

  TMainForm& mainForm_;
};

void ExecuteFilterTonecurve(TMainForm& mainForm, TFormFilterTonecurve& dialog);

}  // namespace tesk
