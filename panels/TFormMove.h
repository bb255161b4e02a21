// TFormMove: the object window's move dialog "移動量": a horizontal and a
// vertical distance, each in pixel, cm or inch, kept in pixels at the
// resolution Dpi as they are typed. It only collects the offset; the object
// window applies it. Made once, kept; user-interface thread only.
#pragma once

#include "platform_qt/CUnitSizeEdit.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"

namespace tesk {

class TFormMove : public TForm {
public:
  TFormMove();
  // A text that is no number leaves the last value in force.
  void EditXKeyUp();
  void EditYKeyUp();
  void ComboBoxXSelect();
  void ComboBoxYSelect();
  void FormActivate();
  // Both offsets IsShapeExtent: what the move command can take.
  bool OffsetInRange() const;
  // OK: an offset beyond the range keeps the dialog open with a message.
  void BitBtn1Click();

  TLabel LabelX{this}, LabelY{this};
  TEdit EditX{this};
  TComboBox ComboBoxX{this};
  TEdit EditY{this};
  TComboBox ComboBoxY{this};
  TButton BitBtn1{this};
  TButton BitBtn2{this};
  CUnitSizeEdit OffsetEdit;
  int Dpi = 600;
};

}  // namespace tesk
