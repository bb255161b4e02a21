// The Tab-key window set dialog.
#include "app/TFormTab.h"

#include "app/DialogLayout.h"
#include "platform/TextConvert.h"

#include <QWidget>

namespace tesk {

// Builds a dialog of ten check boxes, one for each window the Tab key can hide, in two columns of
// five. CheckBoxes fixes their order: the constructor places and captions them by it, and a caller
// can walk the same array to move its flags in and out.
TFormTab::TFormTab() {
  MakeDialog(*this, "Tabキー設定", 352, 183);
  // This one keeps its close box; closing counts as Cancel.
  Widget()->setWindowFlag(Qt::WindowCloseButtonHint, true);
  GroupBox.SetBounds(8, 4, 337, 141);
  GroupBox.SetCaption(platform::Utf8ToSjis("隠すウィンドウ"));
  // Parallel to CheckBoxes(): caption i names box i, so a new order has to be made in both.
  static constexpr const char* kCaptions[] = {"ナビゲータ", "レイヤー", "オブジェクト/レイヤー情報", "ブラシ",
                                              "ブラシコントロール", "カラー", "パレット", "ツール",
                                              "ツールオプション", "スナップ"};
  const std::array<TCheckBox*, 10> boxes = CheckBoxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // Fills downwards: box 7 gets column 1, row 2 and lands at x 184, y 66.
    const int column = static_cast<int>(i) / 5, row = static_cast<int>(i) % 5;
    boxes[i]->SetBounds(16 + column * 168, 20 + row * 23, 160, 17);
    boxes[i]->SetCaption(platform::Utf8ToSjis(kCaptions[i]));
  }
  MakeButtons(BitBtnOk, BitBtnCancel, 80, 151);
  BitBtnCancel.SetLeft(175);
  OnShow = [this] { FormActivate(); };
}

void TFormTab::FormActivate() {
  if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
}

std::array<TCheckBox*, 10> TFormTab::CheckBoxes() {
  return {&CheckBoxNavi,    &CheckBoxLayer,   &CheckBoxObject,  &CheckBoxBrush,   &CheckBoxBrushControl,
          &CheckBoxColor,   &CheckBoxPalette, &CheckBoxToolbar, &CheckBoxControl, &CheckBoxAlign};
}

}  // namespace tesk
