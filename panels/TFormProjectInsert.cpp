// The count dialogs' common row and the insertion dialog.
#include "panels/TFormProjectInsert.h"

#include "app/DialogLayout.h"

namespace tesk {

// Lays out the row both count dialogs share, a field tied to a stepper over 1 to 999, and puts the
// focus on it whenever the dialog shows. The derived dialogs supply caption, size and button
// height.
TPageCountDialog::TPageCountDialog(const char* caption, int width, int height, int buttonsTop) {
  MakeDialog(*this, caption, width, height);
  PlaceControls({{&EditNum, 8, 8, 73, 21}, {&UpDown, 65, 8, 16, 21}, {&Label1, 88, 12, 40, 13, "ページ"}});
  EditNum.SetText("1");
  AttachUpDown(UpDown, EditNum, 1, 999, 1);
  // Integer division: a width of 200 puts the buttons at 15, a width of 240 at 35.
  MakeButtons(ButtonOK, ButtonCancel, (width - 169) / 2, buttonsTop);
  OnShow = [this] { FormActivate(); };
}

void TPageCountDialog::FormActivate() { FocusAll(EditNum); }

void TPageCountDialog::ResetCount() {
  UpDown.SetPosition(1);
  EditNum.SetText("1");
}

TFormProjectInsert::TFormProjectInsert() : TPageCountDialog("空ページの挿入", 200, 80, 44) {}

}  // namespace tesk
