// The PSD options dialog.
#include "app/TFormPSDOption.h"

#include "app/DialogLayout.h"
#include "app/DocumentWriters.h"
#include "core/CConfigFile.h"
#include "engine/CMangaEngine.h"
#include "platform/TextConvert.h"

namespace tesk {
namespace {

// Runs the PSD options dialog for the document save and the project export. AskPsdOptions and
// AskProjectPsdOptions prepare the same dialog object differently, then share ShowAndRead, which
// copies the controls into the choice on OK. UpdateControls fits the depth and the halftone box to
// the active document, both before a document save and when the combine box is clicked.
constexpr const char* kSection = "PSDOptionWindow";
constexpr const char* kCombineKey = "LayerCombine";
// Positions in ComboBoxBpp: they must match the order in which the constructor adds the two
// entries.
constexpr int kColourItem = 0;  // "32bpp (カラー)"
constexpr int kGreyItem = 1;    // "8bpp (グレースケール)"

}  // namespace

TFormPSDOption::TFormPSDOption(const CConfigFile& config) {
  MakeDialog(*this, "PSD保存オプション", 236, 180);
  PlaceControls({
      {&CheckBoxCompress, 8, 8, 220, 17, "圧縮 (PackBits)"},
      {&CheckBoxCombine, 8, 30, 220, 17, "レイヤーを統合した状態で保存"},
      {&LabelDepth, 26, 57, 40, 13, "色深度"},
      {&ComboBoxBpp, 72, 53, 156, 21},
      {&CheckBoxColor, 8, 84, 220, 17, "レイヤーカラーを黒か白に強制する"},
      {&CheckBoxHalftone, 8, 106, 220, 17, "ハーフトーン情報を無視する"},
  });
  MakeButtons(BitBtnOk, BitBtnCancel, 30, 144);
  ComboBoxBpp.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxBpp.Items().Add(platform::Utf8ToSjis("32bpp (カラー)"));
  ComboBoxBpp.Items().Add(platform::Utf8ToSjis("8bpp (グレースケール)"));
  CheckBoxCompress.SetChecked(true);
  CheckBoxCombine.SetChecked(true);
  // Restoring the stored choice below may already run this handler; ActiveDocument is still unset
  // then, so UpdateControls returns without a change.
  CheckBoxCombine.OnClick = [this] { CheckBoxCombineClick(); };
  OnShow = [this] { FormActivate(); };
  // Form creation: the first depth, then the stored choice when there is one.
  ComboBoxBpp.SetItemIndex(kColourItem);
  bool combine = true;
  // With no stored value the tick set above stays.
  if (config.GetBool(kSection, kCombineKey, &combine)) CheckBoxCombine.SetChecked(combine);
}

void TFormPSDOption::FormActivate() {
  if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
}

void TFormPSDOption::UpdateControls() {
  // Calling an empty std::function would throw, so an unset ActiveDocument is treated like a null
  // document.
  const CMangaEngine* document = ActiveDocument ? ActiveDocument() : nullptr;
  if (document == nullptr) return;
  const bool combine = CheckBoxCombine.GetChecked();
  LabelDepth.SetEnabled(combine);
  ComboBoxBpp.SetEnabled(combine);
  // A required depth of 32 selects item 0, any other, such as 8, item 1. This replaces a depth
  // picked by hand; without combining, the index stays as it was.
  if (combine) ComboBoxBpp.SetItemIndex(document->GetRequiredDepth() == 32 ? kColourItem : kGreyItem);
  CheckBoxHalftone.SetEnabled(document->HasHalftoneLayer());
}

void TFormPSDOption::SaveSettings(CConfigFile& config) const {
  config.SetBool(kSection, kCombineKey, CheckBoxCombine.GetChecked());
}

namespace {

bool ShowAndRead(TFormPSDOption& dialog, TPsdDialogChoice& choice) {
  // Leaving without OK keeps choice as the caller filled it.
  if (dialog.ShowModal() != mrOk) return false;
  choice.compress = dialog.CheckBoxCompress.GetChecked();
  choice.combine = dialog.CheckBoxCombine.GetChecked();
  choice.color = dialog.CheckBoxColor.GetChecked();
  choice.halftone = dialog.CheckBoxHalftone.GetChecked();
  // Read even when combine is off; the index is then just the last one set in the disabled box.
  choice.bppIndex = dialog.ComboBoxBpp.GetItemIndex();
  return true;
}

}  // namespace

bool AskPsdOptions(TFormPSDOption& dialog, TPsdDialogChoice& choice) {
  dialog.CheckBoxColor.SetEnabled(choice.colorEnabled);
  // A one-layer document keeps the box's state: the save still follows it.
  dialog.CheckBoxCombine.SetEnabled(choice.combineEnabled);
  // The dialog is reused, so its depth and halftone box may still stand as the last use left them.
  dialog.UpdateControls();
  return ShowAndRead(dialog, choice);
}

bool AskProjectPsdOptions(TFormPSDOption& dialog, TPsdDialogChoice& choice) {
  dialog.LabelDepth.SetEnabled(true);
  dialog.ComboBoxBpp.SetEnabled(true);
  dialog.ComboBoxBpp.SetItemIndex(kGreyItem);
  // Ticking it runs its click handler, which may choose the active
  // document's depth instead.
  dialog.CheckBoxCombine.SetChecked(true);
  dialog.CheckBoxCombine.SetEnabled(false);
  dialog.CheckBoxColor.SetEnabled(true);
  dialog.CheckBoxColor.SetChecked(true);
  // Comes after the combine tick, whose handler may have disabled this box because the active
  // document has no halftone layer.
  dialog.CheckBoxHalftone.SetEnabled(true);
  return ShowAndRead(dialog, choice);
}

}  // namespace tesk
