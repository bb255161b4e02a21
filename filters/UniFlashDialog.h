// "ウニフラッシュ": a ring of radial lines around the page (or the
// selection's bounds), tuned by its bars and taper boxes, previewed on the
// canvas at two speeds and drawn onto the current layer in the foreground
// colour as one undo step. The form is made once and keeps its controls
// between openings; the centre and the seed are new for each.
// User-interface thread only.
#pragma once

#include "filters/EffectLineDialog.h"

namespace tesk {

struct UniFlashGenerator;
class TMainForm;

class TFormFilterUni : public TFormEffectLineWaves {
public:
  explicit TFormFilterUni(TMainForm& mainForm);

  // The command's start: seed, centre and the anti-alias box's enabling.
  void Prepare();
  void ReadParams(UniFlashGenerator& g) const;
  void UpdateLabels() override;
  void ButtonResetClick();
  // Either taper box: the widest point's bar only with both tapers.
  void CheckBoxOutsideClick();

  TLabel LabelOffsetRandom{this};
  TTrackBar TrackBarOffsetRandom{this};
  TLabel LabelOffsetRandomValue{this};
  TCheckBox CheckBoxOutside{this};
  TCheckBox CheckBoxInside{this};
  TTrackBar TrackBarCenter{this};

private:
  void Generate(const TUseGenerator& use) const override;
  double Key() const override;

  double cx_ = 0.0;
  double cy_ = 0.0;
};

// The Filter menu's ウニフラッシュ command.
void ExecuteFilterUni(TMainForm& mainForm, TFormFilterUni& dialog);

}  // namespace tesk
