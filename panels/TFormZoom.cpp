// The scale dialog of the object window.
#include "panels/TFormZoom.h"

#include "app/DialogLayout.h"
#include "platform/TextConvert.h"

namespace tesk {

// Collects two percentages as plain text and mirrors one field into the other on key release while
// the box is checked. Nothing is parsed or limited here, so whoever reads the fields after OK has
// to do that.
TFormZoom::TFormZoom() {
  MakeDialog(*this, "拡大縮小", 206, 127);
  LabelX.SetCaption("X");
  LabelX.SetBounds(16, 14, 12, 14);
  EditX.SetBounds(32, 10, 80, 21);
  EditX.SetText("100");
  LabelPercentX.SetCaption("%");
  LabelPercentX.SetBounds(118, 14, 16, 14);
  LabelY.SetCaption("Y");
  LabelY.SetBounds(16, 42, 12, 14);
  EditY.SetBounds(32, 38, 80, 21);
  EditY.SetText("100");
  LabelPercentY.SetCaption("%");
  LabelPercentY.SetBounds(118, 42, 16, 14);
  CheckBox.SetCaption(platform::Utf8ToSjis("縦横比を合わせる"));
  CheckBox.SetBounds(16, 66, 180, 17);
  // Both fields start at 100, so the pair is already equal when the box starts out checked.
  CheckBox.SetChecked(true);
  MakeButtons(BitBtnOk, BitBtnCancel, 16, 92);
  EditX.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditXKeyUp(); };
  EditY.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditYKeyUp(); };
  OnShow = [this] { FormActivate(); };
}

void TFormZoom::EditXKeyUp() {
  // The text is copied as it stands, so an emptied or half-typed field empties or changes the
  // other one too.
  if (CheckBox.GetChecked()) EditY.SetText(EditX.GetText());
}

void TFormZoom::EditYKeyUp() {
  if (CheckBox.GetChecked()) EditX.SetText(EditY.GetText());
}

void TFormZoom::FormActivate() { FocusAll(EditX); }

}  // namespace tesk
