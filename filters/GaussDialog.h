// "ガウスぼかし": the Gaussian blur of the current 32-bit or 8-bit layer.
// Its preview follows the strength bar once the bar has been still for
// half a second (see CDeferredFilterPreview), on the visible part of the
// selection at the zoom's level; OK blurs the layer as one undo step.
// User-interface thread only.
#pragma once

#include "app/FilterFrame.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TTimer.h"
#include "platform_qt/TTrackBar.h"

namespace tesk {

class TMainForm;

class TFormFilterGauss : public TForm {
public:
  explicit TFormFilterGauss(TMainForm& mainForm);
  // (position + 1) x 0.2 pixels: 0.2 .. 20.2.
  double GetRadius() const { return (TrackBarValue.GetPosition() + 1) * 0.2; }
  void UpdatePreview();
  void ApplyFilter();
  // The blur at radius pixels (of the image it is given).
  static TFilterKernels Kernels(double radius);
  // One tick of the timer: the label, and the preview once it is due.
  void TimerUpdateTimer();

  TLabel LabelStrength{this};
  TTrackBar TrackBarValue{this};
  TLabel LabelPixel{this};
  TCheckBox CheckBoxPreview{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TTimer TimerUpdate;

private:
  TMainForm& mainForm_;
  CDeferredFilterPreview deferred_;
};

void ExecuteFilterGauss(TMainForm& mainForm, TFormFilterGauss& dialog);

}  // namespace tesk
