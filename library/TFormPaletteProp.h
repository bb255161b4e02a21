// TFormPaletteProp: the small modal dialog that edits one palette entry, its
// name and its red, green and blue as typed numbers. The palette window
// fills the edits before showing it and reads them after OK; the dialog
// checks nothing itself. User-interface thread only.
#pragma once

#include "library/PaletteFile.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"

class QWidget;

namespace tesk {

class TFormPaletteProp : public TForm {
public:
  explicit TFormPaletteProp(QWidget* owner);

  // The edits from the entry: its name and decimal channels.
  void LoadEntry(const CMangaPalette& entry);
  // The name, then the channels in the order red, green, blue, each the low
  // eight bits of its number. At the first text that is not a whole number
  // the reading stops: the channels read before it keep their new values,
  // the others stay as they were.
  void StoreEntry(CMangaPalette& entry) const;

  TLabel LabelName{this};
  TEdit EditName{this};
  TLabel LabelR{this};
  TEdit EditR{this};
  TLabel LabelG{this};
  TEdit EditG{this};
  TLabel LabelB{this};
  TEdit EditB{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

private:
  void FormActivate();
};

}  // namespace tesk
