// The fill property dialog: layout, the three choices and the preview.
#include "panels/TFormFillerProperty.h"

#include "app/DialogLayout.h"
#include "fill/CFillerInfo.h"
#include "panels/CMangaViewFill.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QWidget>

namespace tesk {
namespace {

// Edits a gradation's shape, wrap and fill through three combo boxes and previews the result.
// LoadGradation copies an entry into the controls and the two colours, and UpdatePreview renders
// from them through StoreChoices, which also hands the choices to the caller. Rendering into
// preview_ and copying it to the window are separate steps, so a paint event only copies.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// An index outside the list keeps the earlier choice: a stored type of 7 leaves the three-item
// shape box as it was.
void Choose(TComboBox& box, int index) {
  if (index >= 0 && index < box.Items().Count()) box.SetItemIndex(index);
}

}  // namespace

TFormFillerProperty::TFormFillerProperty() {
  SetCaption(Sjis("塗り設定"));
  Widget()->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint);
  SetClientSize(260, 180);
  PageControl.SetBounds(4, 4, 252, 120);
  TabSheetGrad.SetCaption(Sjis("グラデーション"));
  PlaceControls({
      {&LabelType, 8, 10, 40, 16, "形状"},       {&ComboBoxGradType, 52, 8, 120, 21},
      {&LabelWrap, 8, 36, 40, 16, "ラップ"},     {&ComboBoxGradWrap, 52, 34, 120, 21},
      {&LabelFill, 8, 62, 40, 16, "塗り"},       {&ComboBoxGradFill, 52, 60, 120, 21},
      {&PaintBoxGrad, 186, 8, kPreviewSide, kPreviewSide},
      {&BitBtnOk, 96, 130, 75, 25, "OK"},       {&BitBtnCancel, 176, 130, 75, 25, "キャンセル"},
  });
  const auto fillBox = [this](TComboBox& box, std::initializer_list<const char*> items) {
    box.SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* item : items) box.Items().Add(Sjis(item));
    // Selected before OnChange is attached, so this cannot run the handler while the later boxes
    // are still empty.
    box.SetItemIndex(0);
    box.OnChange = [this] {
      // Rendering alone would not reach the screen before the next paint event, so drawing
      // follows.
      UpdatePreview();
      DrawPreview();
    };
  };
  fillBox(ComboBoxGradType, {"線形", "円形 ", "円形２"});
  fillBox(ComboBoxGradWrap, {"クランプ", "繰り返し", "ミラー"});
  fillBox(ComboBoxGradFill, {"前景～背景色", "前景色"});
  BitBtnOk.ModalResult = mrOk;
  BitBtnOk.SetDefault(true);
  BitBtnCancel.ModalResult = mrCancel;
  BitBtnCancel.SetCancel(true);
  StatusBar.SetSimplePanel(true);
  PaintBoxGrad.OnPaint = [this] { DrawPreview(); };
  // Gives the image its content before the first paint or LoadGradation.
  UpdatePreview();
}

TFormFillerProperty::~TFormFillerProperty() = default;

void TFormFillerProperty::LoadGradation(const TFillerGradation& gradation) {
  Choose(ComboBoxGradType, gradation.type);
  Choose(ComboBoxGradFill, gradation.fill);
  Choose(ComboBoxGradWrap, gradation.wrap);
  PageControl.SetActivePage(&TabSheetGrad);
  // No control holds the colours, so the form keeps them for each later rendering.
  Color0 = gradation.c0;
  Color1 = gradation.c1;
  UpdatePreview();
}

void TFormFillerProperty::StoreChoices(TFillerGradation& gradation) const {
  // An index of -1 means nothing is chosen; cast to eight bits it would be stored as 255.
  if (ComboBoxGradType.GetItemIndex() >= 0) gradation.type = static_cast<std::uint8_t>(ComboBoxGradType.GetItemIndex());
  if (ComboBoxGradFill.GetItemIndex() >= 0) gradation.fill = static_cast<std::uint8_t>(ComboBoxGradFill.GetItemIndex());
  if (ComboBoxGradWrap.GetItemIndex() >= 0) gradation.wrap = static_cast<std::uint8_t>(ComboBoxGradWrap.GetItemIndex());
}

void TFormFillerProperty::UpdatePreview() {
  TFillerGradation gradation;
  StoreChoices(gradation);
  gradation.c0 = Color0;
  gradation.c1 = Color1;
  DrawGradationPreview(preview_, gradation);
}

void TFormFillerProperty::DrawPreview() {
  preview_.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxGrad.Client()), 0, 0);
}

}  // namespace tesk
