// TFormFilterLevel: "レベル補正", the levels of the current layer over its
// histogram, with the input and output sliders painted on the form. Made
// once; every opening starts from the identity, and the canvas keeps the
// unfiltered layer until a slider is pressed (see app/FilterFrame.h). The
// behaviour is CLevelControls'; the form shows it. User-interface thread only.
#pragma once

#include "filters/CLevelControls.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"

namespace tesk {

class TMainForm;

class TFormFilterLevel : public TForm {
public:
  explicit TFormFilterLevel(TMainForm& mainForm);

  // Before the dialog shows: the current layer's histograms, the identity
  // and, unless mode is -1, that histogram display (0 default, 1 RGB).
  void Prepare(int histogramMode);
  void UpdateTexts();
  void UpdatePreview();
  void ApplyFilter();

  CLevelControls Controls;
  TLabel LabelIn{this};
  TLabel LabelOut{this};
  TEdit EditLow{this};
  TEdit EditMid{this};
  TEdit EditHigh{this};
  TEdit EditLow2{this};
  TEdit EditHigh2{this};
  TLabel LabelGamma{this};
  TLabel LabelHistogram{this};
  TComboBox ComboBoxHist{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

private:
  void PaintControls();
  void Answer(const TDialogUpdate& update);

  TMainForm& mainForm_;
};

// The Filter menu's levels command (histogramMode -1: the display stays as
// last chosen) and the object window's histogram rows' (0 or 1).
void ExecuteFilterLevel(TMainForm& mainForm, TFormFilterLevel& dialog, int histogramMode);

}  // namespace tesk
