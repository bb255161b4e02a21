// TFormPSDOption: the options of a PSD save: compression, layers kept or
// combined, the depth of a combined file, layer colours forced to black or
// white, halftones ignored. Made once at start-up; the document save prepares,
// shows and reads it (AskPsdOptions). Only the combine choice is stored, as
// PSDOptionWindow/LayerCombine in config.xml.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"

#include <functional>

namespace tesk {

class CConfigFile;
class CMangaEngine;
struct TPsdDialogChoice;

class TFormPSDOption : public TForm {
public:
  // The combine choice comes back from config, when it holds one.
  explicit TFormPSDOption(const CConfigFile& config);

  // Declared in the tab order.
  TCheckBox CheckBoxColor{this};
  TCheckBox CheckBoxCompress{this};
  TCheckBox CheckBoxCombine{this};
  TLabel LabelDepth{this};
  TComboBox ComboBoxBpp{this};
  TCheckBox CheckBoxHalftone{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

  // The active document window's document; unset or null while there is none.
  std::function<const CMangaEngine*()> ActiveDocument;

  void FormActivate();
  void CheckBoxCombineClick() { UpdateControls(); }
  // The depth follows what the active document needs while combining, and
  // the halftone box whether it has a halftone layer; nothing without one.
  void UpdateControls();
  void SaveSettings(CConfigFile& config) const;
};

// The document save's use of the dialog: the colour and combine boxes
// enabled as choice says, the controls updated, the dialog shown; on OK
// the boxes and the depth read into choice. False when it did not end with OK.
bool AskPsdOptions(TFormPSDOption& dialog, TPsdDialogChoice& choice);
// The project export's use: every page is written combined, so the combine
// box is ticked and greyed, the depth offered (grey first), the colour box
// ticked; choice read as above on OK.
bool AskProjectPsdOptions(TFormPSDOption& dialog, TPsdDialogChoice& choice);

}  // namespace tesk
