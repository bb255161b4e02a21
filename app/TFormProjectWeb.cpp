// The web export's options dialog.
#include "app/TFormProjectWeb.h"

#include "app/DialogLayout.h"
#include "core/XmlAccess.h"
#include "platform/TextConvert.h"
#include "project/CMangaViewProject.h"
#include "project/ProjectExport.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cstdint>

namespace tesk {
namespace {

// Collects the size, depth and compositing choices for a web export and hands them to the caller
// in a TPageExportOptions. The controls are the only store between two openings, so each opening
// starts from what was left in them, except the depth, which AskWebOptions sets back to grey. A
// typed or picked size goes through SideChanged, which caps it and copies it to the other box
// while the two are linked. AskWebOptions reads the controls only after OK and checks the sizes
// again, because the live cap lets some texts through.
constexpr int kGreyItem = 1;  // "8bpp (グレースケール)"

// The box's text held to kMaxWebSide; the other box takes it when linked.
void SideChanged(TComboBox& changed, TComboBox& other, const TCheckBox& linked) {
  // Only the upper limit is enforced during typing: 6000 becomes 5000 at once, while 0, a negative
  // number or a half-typed text stays as it is.
  std::int32_t value = 0;
  if (TryStrToInt(changed.GetText(), value) && value > kMaxWebSide) changed.SetText(std::to_string(kMaxWebSide));
  // Copied after the cap, so the other box never receives the oversized number.
  if (linked.GetChecked()) other.SetText(changed.GetText());
}

void MakeSizeBox(TComboBox& box, std::function<void()> changed) {
  for (const char* item : {"512", "800", "1000", "1500"}) box.Items().Add(item);
  box.SetText("512");
  // An editable QComboBox completes typed text from its items by default; a typed 10 could grow to
  // 1000 and be copied to the linked box.
  static_cast<QComboBox*>(box.Widget())->setCompleter(nullptr);
  box.OnClick = changed;
  box.OnKeyUp = [changed](std::uint16_t&, TShiftState) { changed(); };
}

}  // namespace

TFormProjectWeb::TFormProjectWeb() {
  MakeDialog(*this, "プロジェクトをウェブ出力", 280, 246);
  PlaceControls({
      {&LabelWidth, 8, 12, 48, 13, "幅"},
      {&ComboBoxWidth, 60, 8, 90, 21},
      {&LabelWidthUnit, 158, 12, 110, 13, "pixel 以内"},
      {&LabelHeight, 8, 40, 48, 13, "高さ"},
      {&ComboBoxHeight, 60, 36, 90, 21},
      {&LabelHeightUnit, 158, 40, 110, 13, "pixel 以内"},
      {&CheckBoxAspect, 8, 64, 260, 17, "幅と高さを一致"},
      {&LabelBpp, 8, 92, 48, 13, "色深度"},
      {&ComboBoxBpp, 60, 88, 208, 21},
      {&CheckBoxCut, 8, 118, 260, 17, "仕上がり枠内を出力"},
      {&CheckBoxNombre, 8, 140, 260, 17, "ノンブルを出力"},
      {&CheckBoxIgnoreHalftone, 8, 162, 260, 17, "ハーフトーン情報を無視する"},
      {&CheckBoxIgnoreLayercolor, 8, 184, 260, 17, "レイヤーカラーを黒か白に強制する"},
  });
  MakeButtons(BitBtnOk, BitBtnCancel, 52, 212);
  MakeSizeBox(ComboBoxWidth, [this] { WidthChanged(); });
  MakeSizeBox(ComboBoxHeight, [this] { HeightChanged(); });
  ComboBoxBpp.SetStyle(TComboBoxStyle::csDropDownList);
  // The order matters: grey has to stay at index kGreyItem, because the choice is read back by
  // index and not by text.
  ComboBoxBpp.Items().Add(platform::Utf8ToSjis("32bpp (カラー)"));
  ComboBoxBpp.Items().Add(platform::Utf8ToSjis("8bpp (グレースケール)"));
  ComboBoxBpp.SetItemIndex(kGreyItem);
  CheckBoxAspect.SetChecked(true);
  CheckBoxCut.SetChecked(true);
  CheckBoxIgnoreHalftone.SetChecked(true);
  CheckBoxIgnoreLayercolor.SetChecked(true);
  OnShow = [this] { FormActivate(); };
}

void TFormProjectWeb::FormActivate() {
  ComboBoxWidth.SetFocus();
  if (QLineEdit* edit = static_cast<QComboBox*>(ComboBoxWidth.Widget())->lineEdit()) edit->selectAll();
}

void TFormProjectWeb::WidthChanged() { SideChanged(ComboBoxWidth, ComboBoxHeight, CheckBoxAspect); }

void TFormProjectWeb::HeightChanged() { SideChanged(ComboBoxHeight, ComboBoxWidth, CheckBoxAspect); }

bool AskWebOptions(TFormProjectWeb& dialog, TForm& owner, const CMangaViewProject& project,
                   TPageExportOptions& options) {
  dialog.CheckBoxNombre.SetEnabled(project.nombre);
  dialog.ComboBoxBpp.SetItemIndex(kGreyItem);
  if (ShowModalFrom(dialog, owner) != mrOk) return false;
  std::int32_t width = 0, height = 0;
  // Both texts are parsed before the first write, so a refusal leaves options untouched; the
  // caller gets the same false as for Cancel.
  if (!TryStrToInt(dialog.ComboBoxWidth.GetText(), width) || !TryStrToInt(dialog.ComboBoxHeight.GetText(), height)) {
    return false;
  }
  // Catches what the live cap leaves alone: 0 or -20 becomes 1.
  options.maxWidth = std::clamp(width, 1, kMaxWebSide);
  options.maxHeight = std::clamp(height, 1, kMaxWebSide);
  options.grey = dialog.ComboBoxBpp.GetItemIndex() == kGreyItem;
  options.cut = dialog.CheckBoxCut.GetChecked();
  options.nombre = dialog.CheckBoxNombre.GetChecked();
  options.ignoreHalftone = dialog.CheckBoxIgnoreHalftone.GetChecked();
  options.forceColour = dialog.CheckBoxIgnoreLayercolor.GetChecked();
  return true;
}

}  // namespace tesk
