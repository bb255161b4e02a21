// The move dialog of the object window.
#include "panels/TFormMove.h"

#include "app/DialogLayout.h"
#include "panels/ShapeExtent.h"

namespace tesk {

// Collects a two-way distance and keeps it in pixels inside OffsetEdit, to which both edits and
// unit boxes are bound. Each key release reads the typed text and each unit change is passed on,
// so the pixel values are up to date when OK is pressed. Because the dialog is kept, its caller
// sets Dpi and resets OffsetEdit before each showing, then reads WidthPixels and HeightPixels.
TFormMove::TFormMove() {
  MakeDialog(*this, "移動量", 203, 110);
  LabelX.SetCaption("X");
  LabelX.SetBounds(12, 14, 12, 14);
  EditX.SetBounds(28, 10, 80, 21);
  ComboBoxX.SetBounds(114, 10, 80, 21);
  LabelY.SetCaption("Y");
  LabelY.SetBounds(12, 42, 12, 14);
  EditY.SetBounds(28, 38, 80, 21);
  ComboBoxY.SetBounds(114, 38, 80, 21);
  for (TComboBox* box : {&ComboBoxX, &ComboBoxY}) {
    box->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* unit : {"pixel", "cm", "inch"}) box->Items().Add(unit);
  }
  OffsetEdit.Bind(&EditX, &ComboBoxX, &EditY, &ComboBoxY);
  OffsetEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, 0.0, 0.0, Dpi);
  MakeButtons(BitBtn1, BitBtn2, 16, 74);
  // Without a modal result of its own the button cannot close the dialog before BitBtn1Click has
  // checked the range.
  BitBtn1.ModalResult = mrNone;
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
  // Read as typed: a unit change rewrites the text, which must not round the value.
  EditX.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditXKeyUp(); };
  EditY.OnKeyUp = [this](std::uint16_t&, TShiftState) { EditYKeyUp(); };
  ComboBoxX.OnChange = [this] { ComboBoxXSelect(); };
  ComboBoxY.OnChange = [this] { ComboBoxYSelect(); };
  OnShow = [this] { FormActivate(); };
}

void TFormMove::EditXKeyUp() { OffsetEdit.ReadWidth(Dpi); }
void TFormMove::EditYKeyUp() { OffsetEdit.ReadHeight(Dpi); }
void TFormMove::ComboBoxXSelect() { OffsetEdit.OnWidthUnitChange(Dpi); }
void TFormMove::ComboBoxYSelect() { OffsetEdit.OnHeightUnitChange(Dpi); }
void TFormMove::FormActivate() { FocusAll(EditX); }

bool TFormMove::OffsetInRange() const {
  return IsShapeExtent(OffsetEdit.WidthPixels) && IsShapeExtent(OffsetEdit.HeightPixels);
}

void TFormMove::BitBtn1Click() {
  if (!OffsetInRange()) {
    Warn(*this, ShapeExtentMessage());
    return;
  }
  SetModalResult(mrOk);
}

}  // namespace tesk
