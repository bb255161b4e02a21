// TFormDither: the binarisation dialog "二値化設定": the style by which
// gradations and patterns become two-tone pixels, and the screen ruling of
// the halftone style. It keeps nothing but its controls: the caller fills
// them from the program's dithering setup before each showing and reads
// them after OK. OK refuses, with a message, a ruling that ParseHalftoneLine
// does not take while the halftone style uses it. Made once and kept;
// user-interface thread only.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TStatusBar.h"

#include <optional>

namespace tesk {

class CDither;

class TFormDither : public TForm {
public:
  TFormDither();

  // The controls from the setup: its style and its ruling.
  void LoadSetup(const CDither& dither);
  // The ruling typed, when the halftone style is chosen and the text is a
  // ruling the screen takes; nullopt otherwise.
  std::optional<int> Ruling() const;
  void ComboBoxStyleChange();
  void FormActivate();
  void BitBtnOkClick();

  TLabel LabelStyle{this}, LabelLine{this};
  TComboBox ComboBoxStyle{this};
  TComboBox ComboBoxHalftoneLine{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};
};

// Brings the setup up to date for a document of resolution dpi with the
// style chosen in the dialog: with force, or when the style is not the
// halftone one, or the setup's style or resolution differ, the screen is
// set to the setup's own ruling at dpi and the style applied, under the
// wait cursor.
void UpdateDitherSetup(const TFormDither& dialog, CDither& dither, int dpi, bool force);

}  // namespace tesk
