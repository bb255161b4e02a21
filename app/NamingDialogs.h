// Three small modal dialogs made once and kept: the snap preset's name, the
// custom layer preset's name and slot, and the homogenise opacity. Callers
// set the fields, show them modally (OK answers mrOk) and read the fields
// back; the dialogs hold no document state. User-interface thread only.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTrackBar.h"

#include <cstdint>

namespace tesk {

// "名前の設定": the name of a new snap preset; an empty name is accepted.
class TFormSnapName : public TForm {
public:
  TFormSnapName();
  void FormActivate();

  TLabel Label{this};
  TEdit EditName{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
};

// "カスタム設定": a custom layer preset's name and the slot it goes to; OK
// only with a name.
class TFormCustomLayer : public TForm {
public:
  TFormCustomLayer();
  void FormActivate();
  void EditNameChange();

  TLabel LabelSlot{this};
  TComboBox ComboBox{this};
  TLabel LabelName{this};
  TEdit EditName{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};
};

// "領域の均一化": the opacity (1 .. 255, shown as a percentage) with which
// the homogenise command makes a layer's image area uniform.
class TFormHomo : public TForm {
public:
  TFormHomo();
  // The start value from the foreground colour (0xAARRGGBB): black 255, white 0.
  void Prepare(std::uint32_t foreColor);
  // The edit's value: 0 .. 255, 255 when it is not a number.
  int GetValue() const;
  void FormActivate();
  void TrackBarChange();
  void EditValueKeyUp();
  void UpdateLabel();

  TLabel LabelOpacity{this};
  TEdit EditValue{this};
  TTrackBar TrackBar{this};
  TLabel LabelValue{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
};

}  // namespace tesk
