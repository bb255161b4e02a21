// The snap-name, custom-layer and homogenise dialogs.
#include "app/NamingDialogs.h"

#include "app/DialogLayout.h"
#include "app/SnapRules.h"
#include "platform/TextConvert.h"

#include <string>

namespace tesk {

TFormSnapName::TFormSnapName() {
  MakeDialog(*this, "名前の設定", 240, 72);
  Label.SetBounds(8, 12, 32, 13);
  Label.SetCaption(platform::Utf8ToSjis("名前"));
  EditName.SetBounds(48, 8, 184, 21);
  MakeButtons(BitBtnOk, BitBtnCancel, 32, 40);
  OnShow = [this] { FormActivate(); };
}

void TFormSnapName::FormActivate() { FocusAll(EditName); }

// The slot list is made without items here; the caller fills it before showing the dialog.
TFormCustomLayer::TFormCustomLayer() {
  MakeDialog(*this, "カスタム設定", 240, 118);
  LabelSlot.SetBounds(8, 12, 72, 13);
  LabelSlot.SetCaption(platform::Utf8ToSjis("保存先の指定"));
  ComboBox.SetBounds(88, 8, 144, 21);
  ComboBox.SetStyle(TComboBoxStyle::csDropDownList);
  LabelName.SetBounds(8, 40, 72, 13);
  LabelName.SetCaption(platform::Utf8ToSjis("名前"));
  EditName.SetBounds(88, 36, 144, 21);
  MakeButtons(BitBtnOk, BitBtnCancel, 32, 66);
  StatusBar.SetSimplePanel(true);
  EditName.OnChange = [this] { EditNameChange(); };
  // The caller may have set or cleared the name since the last showing, so OK is brought in line
  // with the text before the focus moves there.
  OnShow = [this] {
    EditNameChange();
    FormActivate();
  };
}

void TFormCustomLayer::FormActivate() { FocusAll(EditName); }

void TFormCustomLayer::EditNameChange() { BitBtnOk.SetEnabled(!EditName.GetText().empty()); }

TFormHomo::TFormHomo() {
  MakeDialog(*this, "領域の均一化", 240, 96);
  LabelOpacity.SetBounds(8, 12, 56, 13);
  LabelOpacity.SetCaption(platform::Utf8ToSjis("不透明度"));
  EditValue.SetBounds(64, 8, 40, 21);
  EditValue.SetImeEnabled(false);
  EditValue.SetText("255");
  TrackBar.SetBounds(108, 6, 88, 25);
  TrackBar.SetRange(1, 255);
  TrackBar.SetPosition(255);
  TrackBar.SetFrequency(64);
  LabelValue.SetBounds(200, 12, 36, 13);
  LabelValue.SetCaption("100%");
  MakeButtons(BitBtnOk, BitBtnCancel, 32, 60);
  TrackBar.OnChange = [this] { TrackBarChange(); };
  EditValue.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditValueKeyUp(); };
  OnShow = [this] { FormActivate(); };
}

// The text is set before the bar: should moving the bar raise OnChange, TrackBarChange then
// compares it with the new text and not with the value of the last showing. The label is renewed
// here in either case.
void TFormHomo::Prepare(std::uint32_t foreColor) {
  const int value = HomoStartValue(foreColor);
  EditValue.SetText(std::to_string(value));
  TrackBar.SetPosition(value);
  UpdateLabel();
}

// The text decides, not the bar; the label reads its value through here as well.
int TFormHomo::GetValue() const { return HomoValueFromText(EditValue.GetText()); }

void TFormHomo::FormActivate() { FocusAll(EditValue); }

void TFormHomo::UpdateLabel() { LabelValue.SetCaption(HomoPercentText(GetValue())); }

// The text is rewritten only when its value differs from the bar's, so a bar moved by typing to
// the same value leaves the typed text as it is.
void TFormHomo::TrackBarChange() {
  if (TrackBar.GetPosition() != GetValue()) EditValue.SetText(std::to_string(TrackBar.GetPosition()));
  UpdateLabel();
}

// Typing 128 moves the bar to 128. An emptied box is not a number and counts as 255, so the bar
// goes to its right end until digits are typed.
void TFormHomo::EditValueKeyUp() {
  TrackBar.SetPosition(GetValue());  // the bar keeps it within 1 .. 255
  UpdateLabel();
}

}  // namespace tesk
