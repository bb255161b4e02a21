// "モザイク": the current 32-bit or 8-bit layer replaced by cells of their
// mean. The cell sizes carry over between showings; with a selection the
// mask list chooses between cutting the cells along its shape and keeping
// whole cells. The preview follows the sizes once they have been still for
// half a second; OK applies as one undo step. User-interface thread only.
#pragma once

#include "app/FilterFrame.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TTimer.h"
#include "platform_qt/TUpDown.h"

namespace tesk {

class TMainForm;

class TFormFilterMosaic : public TForm {
public:
  explicit TFormFilterMosaic(TMainForm& mainForm);
  // The mask list on when the document's selection has any tile.
  void PrepareMaskChoice();
  void UpdatePreview();
  void ApplyFilter();
  // Cells of cw x ch pixels (of the image they are given), mask mode as
  // the list's item.
  static TFilterKernels Kernels(int cw, int ch, int mode);
  // One tick of the timer: the preview once it is due.
  void TimerUpdateTimer();

  TLabel LabelWidth{this};
  TEdit EditX{this};
  TUpDown UpDownX{this};
  TLabel Label3{this};
  TLabel LabelHeight{this};
  TEdit EditY{this};
  TUpDown UpDownY{this};
  TLabel Label4{this};
  TCheckBox CheckBoxSync{this};
  TLabel LabelMask{this};
  TComboBox ComboBoxType{this};
  TCheckBox CheckBoxPreview{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TTimer TimerUpdate;

private:
  // A size changed by the user: the time noted, the other size following
  // while the two are kept equal.
  void SizeChanged(TUpDown& changed, TUpDown& other);

  TMainForm& mainForm_;
  CDeferredFilterPreview deferred_;
};

void ExecuteFilterMosaic(TMainForm& mainForm, TFormFilterMosaic& dialog);

}  // namespace tesk
