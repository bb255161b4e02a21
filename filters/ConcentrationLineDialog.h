// "集中線": concentration lines placed on a thumbnail of the page and tuned
// by their bars, previewed on the canvas at two speeds and drawn onto the
// current layer in the foreground colour as one undo step. The form is
// made once; its controls keep their values between openings, while the
// centre and the seed are new for each. User-interface thread only.
#pragma once

#include "filters/EffectLineDialog.h"
#include "image/CImage32.h"
#include "platform_qt/TPaintBox.h"

namespace tesk {

struct ConcentrationLineGenerator;
class TMainForm;

class TFormFilterConcent : public TFormEffectLineWaves {
public:
  explicit TFormFilterConcent(TMainForm& mainForm);

  // The command's start on the active document: thumbnail, seed, centre,
  // the anti-alias box's enabling.
  void Prepare();
  void ReadParams(ConcentrationLineGenerator& g) const;
  void DrawPaintBox();
  void UpdateLabels() override;
  void ButtonResetClick();
  // The centre in document pixels.
  double CentreX() const { return cx_; }
  double CentreY() const { return cy_; }

  TPaintBox PaintBox{this};
  TLabel LabelAspect{this};
  TTrackBar TrackBarAspect{this};
  TLabel LabelAspectValue{this};

private:
  void Generate(const TUseGenerator& use) const override;
  double Key() const override;
  void PaintBoxMouseMove(TShiftState shift, int x, int y);

  CImage32 backBuffer_;
  CImage32 thumbnail_;
  int thumbX_ = 0;
  int thumbY_ = 0;
  double thumbScale_ = 1.0;
  double cx_ = 0.0;
  double cy_ = 0.0;
};

// The Filter menu's 集中線 command.
void ExecuteFilterConcent(TMainForm& mainForm, TFormFilterConcent& dialog);

}  // namespace tesk
