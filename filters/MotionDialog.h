// "移動ぼかし": the motion blur of the current 32-bit or 8-bit layer. A
// panel shows the layer around its content, blurred (unblurred while it is
// dragged); a dial sets the direction; the canvas preview, off when the
// program starts, follows the direction and strength once they have been
// still for half a second. Each showing starts at strength 4 to the right.
// OK blurs the layer as one undo step. User-interface thread only.
#pragma once

#include "app/FilterFrame.h"
#include "filters/LayerPanel.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TTimer.h"
#include "platform_qt/TTrackBar.h"

namespace tesk {

class TMainForm;

class TFormFilterMotion : public TForm {
public:
  explicit TFormFilterMotion(TMainForm& mainForm);
  double GetStrength() const { return TrackBarStrength.GetPosition(); }
  double GetAngle() const { return angle_; }
  // The panel centred on the current layer's content.
  void CentrePanel();
  void UpdatePreview();
  void ApplyFilter();
  // The blur of strength pixels along angle (of the image it is given).
  static TFilterKernels Kernels(double strength, double angle);
  // The panel (blurred or not) and the dial onto the form.
  void DrawPanels(bool blur);
  void DrawPanel(bool blur);
  void DrawDial();
  // The dial's pointer at (x, y): the direction toward it from the centre.
  void PointDial(int x, int y);
  // One tick of the timer: the label, and the preview once it is due.
  void TimerUpdateTimer();

  TPaintBox PaintBox{this};
  TLabel LabelDir{this};
  TPaintBox PaintBoxDir{this};
  TLabel LabelStrength{this};
  TTrackBar TrackBarStrength{this};
  TLabel LabelStrengthValue{this};
  TCheckBox CheckBoxPreview{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TTimer Timer;
  CLayerPanel Panel{PaintBox};
  CImageView Dial;

private:
  TMainForm& mainForm_;
  CDeferredFilterPreview deferred_;
  double angle_ = 0.0;
};

void ExecuteFilterMotion(TMainForm& mainForm, TFormFilterMotion& dialog);

}  // namespace tesk
