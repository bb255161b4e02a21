// The small colour adjustment dialogs: hue/saturation/value, channel gains
// and posterize. Each is made once, shows its result live on the current
// layer while it is open and applies it with one undo record on OK (see
// app/FilterFrame.h). The brightness/contrast form is made with them; no
// command opens it. User-interface thread only.
#pragma once

#include "app/FilterFrame.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TTrackBar.h"
#include "platform_qt/TUpDown.h"

namespace tesk {

class TMainForm;

// "色相・彩度・明度": hue shift 0 .. 360 degrees, saturation and value
// factors 1 .. 200 %.
class TFormFilterHSV : public TForm {
public:
  explicit TFormFilterHSV(TMainForm& mainForm);
  // 0, 100, 100, without a preview on the way.
  void ResetControls();
  void UpdateLabels();
  void UpdatePreview();
  void ApplyFilter();
  // The filter with the controls' present values.
  TFilterKernels Kernels() const;

  TLabel LabelHue{this};
  TLabel LabelSaturation{this};
  TLabel LabelValue{this};
  TTrackBar TrackBarH{this};
  TTrackBar TrackBarS{this};
  TTrackBar TrackBarV{this};
  TLabel Label1{this};
  TLabel Label2{this};
  TLabel Label3{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

private:
  void TrackBarChange();

  TMainForm& mainForm_;
  bool guard_ = false;  // the controls are being set from code
};

// "チャンネル": the gains of red, green and blue, 0 .. 300 %.
class TFormFilterChannel : public TForm {
public:
  explicit TFormFilterChannel(TMainForm& mainForm);
  // All three at 100, without a preview on the way.
  void ResetControls();
  void UpdateLabels();
  void UpdatePreview();
  void ApplyFilter();
  TFilterKernels Kernels() const;

  TLabel LabelRed{this};
  TLabel LabelGreen{this};
  TLabel LabelBlue{this};
  TTrackBar TrackBarR{this};
  TTrackBar TrackBarG{this};
  TTrackBar TrackBarB{this};
  TLabel LabelR{this};
  TLabel LabelG{this};
  TLabel LabelB{this};
  TButton ButtonR{this};
  TButton ButtonG{this};
  TButton ButtonB{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

private:
  void TrackBarChange();
  void ResetChannel(TTrackBar& bar);

  TMainForm& mainForm_;
  bool guard_ = false;
};

// "ポスタリゼーション": 2 .. 256 steps; keeps the count of its last use.
// With the preview box off the canvas shows the layer unchanged.
class TFormFilterPoster : public TForm {
public:
  explicit TFormFilterPoster(TMainForm& mainForm);
  // The up-down's position: typed text outside 2 .. 256 never reaches the kernel.
  int Steps() const { return UpDownStep.GetPosition(); }
  void UpdatePreview();
  void ApplyFilter();
  TFilterKernels Kernels() const;

  TLabel LabelStep{this};
  TEdit EditStep{this};
  TUpDown UpDownStep{this};
  TCheckBox CheckBoxPreview{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

private:
  TMainForm& mainForm_;
};

// "明るさ・コントラスト": made with the other dialogs; no command opens it.
class TFormFilterContrast : public TForm {
public:
  TFormFilterContrast();

  TLabel LabelBrightness{this};
  TLabel LabelContrast{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
};

// The Filter menu's commands of these dialogs.
void RunFilterHSV(TMainForm& mainForm, TFormFilterHSV& dialog);
void ExecuteFilterChannel(TMainForm& mainForm, TFormFilterChannel& dialog);
void ExecuteFilterPoster(TMainForm& mainForm, TFormFilterPoster& dialog);

}  // namespace tesk
