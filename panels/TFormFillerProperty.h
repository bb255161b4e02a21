// TFormFillerProperty: the modal dialog "塗り設定" that edits a gradation fill
// entry's shape, wrap and fill mode, with a 45 x 45 preview in the entry's
// two colours. Made once and reused; the combo boxes keep their last
// choices between uses. User-interface thread only.
#pragma once

#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPageControl.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"

#include <cstdint>

namespace tesk {

struct TFillerGradation;

class TFormFillerProperty : public TForm {
public:
  static constexpr int kPreviewSide = 45;

  TFormFillerProperty();
  ~TFormFillerProperty() override;

  // The combo boxes take the gradation's type, wrap and fill mode, the
  // preview its colours.
  void LoadGradation(const TFillerGradation& gradation);
  // The three choices into the gradation (an unset combo box leaves its field).
  void StoreChoices(TFillerGradation& gradation) const;
  void UpdatePreview();
  void DrawPreview();
  const CImageView& Preview() const { return preview_; }

  TPageControl PageControl{this};
  TTabSheet TabSheetGrad{&PageControl};
  TLabel LabelType{&TabSheetGrad};
  TComboBox ComboBoxGradType{&TabSheetGrad};
  TLabel LabelWrap{&TabSheetGrad};
  TComboBox ComboBoxGradWrap{&TabSheetGrad};
  TLabel LabelFill{&TabSheetGrad};
  TComboBox ComboBoxGradFill{&TabSheetGrad};
  TPaintBox PaintBoxGrad{&TabSheetGrad};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

  std::uint32_t Color0 = 0xFF000000u;
  std::uint32_t Color1 = 0xFFFFFFFFu;

private:
  CImageView preview_{kPreviewSide, kPreviewSide};
};

}  // namespace tesk
