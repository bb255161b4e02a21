// TFormProjectWeb: the options of the project's web export — the largest
// width and height of a page, linked when asked and held to 5000 pixels,
// grey or colour, the cut to the trim frame, the page numbers, and the two
// compositing choices. Made once at start-up; every control keeps what the
// user left in it, and the export prepares and reads it (AskWebOptions).
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"

namespace tesk {

class CMangaViewProject;
struct TPageExportOptions;

class TFormProjectWeb : public TForm {
public:
  TFormProjectWeb();

  TLabel LabelWidth{this}, LabelWidthUnit{this}, LabelHeight{this}, LabelHeightUnit{this}, LabelBpp{this};
  TComboBox ComboBoxWidth{this};
  TComboBox ComboBoxHeight{this};
  TCheckBox CheckBoxAspect{this};
  TComboBox ComboBoxBpp{this};
  TCheckBox CheckBoxCut{this};
  TCheckBox CheckBoxNombre{this};
  TCheckBox CheckBoxIgnoreHalftone{this};
  TCheckBox CheckBoxIgnoreLayercolor{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

  void FormActivate();
  // A width above 5000 becomes "5000" (a text that is no whole number is
  // left as typed); linked, the height box then takes the width's text.
  void WidthChanged();
  void HeightChanged();
};

// The web export's use: the numbers box enabled only while the project
// numbers its pages, grey chosen, the dialog shown. On OK the choices go
// into options, the sizes clamped to 1 .. 5000; false when it did not end
// with OK or a size is no whole number.
bool AskWebOptions(TFormProjectWeb& dialog, TForm& owner, const CMangaViewProject& project,
                   TPageExportOptions& options);

}  // namespace tesk
