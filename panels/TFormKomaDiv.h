// TFormKomaDiv: the panel division dialog "コマ分割": into how many rows and
// columns the rectangular panel frame under the document window's pop-up
// point is divided, and the gaps between the new panels (mm or pixel), with
// a small picture of the division. The gaps come from the settings at the
// first showing and whenever "初期化" is pressed; otherwise what the user
// typed stays. Made once at start-up; the document window's panel-division
// items reach it through their seam (InstallPanelDivisionDialog).
// User-interface thread only.
#pragma once

#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TGroupBox.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TUpDown.h"

#include <memory>
#include <string>

namespace tesk {

class TMainForm;
class TMDIChild;
struct TViewSettings;

// What the document window hands to the division: the rows and columns,
// the gaps and their unit (0 mm, 1 pixel).
struct TPanelDivision {
  int rows = 2;
  int columns = 1;
  int gapX = 0;
  int gapY = 0;
  int unit = 0;
};
// The gaps as the division reads them: both 0 first, then each text as a
// whole number in turn; a text that is not one stops there, so a bad first
// text leaves both at 0 and a bad second one leaves the second at 0.
void ReadDivisionGaps(const std::string& textX, const std::string& textY, int& gapX, int& gapY);

class TFormKomaDiv : public TForm {
public:
  static constexpr int kPreviewWidth = 75;
  static constexpr int kPreviewHeight = 80;

  // The gaps and their unit are read from settings, which outlive the dialog.
  explicit TFormKomaDiv(const TViewSettings& settings);

  void FormActivate();
  // The gaps and unit from the settings (ButtonInitClick too).
  void ResetMargins();
  void ButtonInitClick() { ResetMargins(); }
  // OK only when the division makes more than one panel.
  void UpdateOkButton();
  void PaintPreview();
  // The rows, columns, gaps and unit as the division takes them.
  TPanelDivision Division() const;

  TGroupBox GroupBoxDiv{this};
  TLabel LabelRow{&GroupBoxDiv}, LabelColumn{&GroupBoxDiv};
  TEdit EditRow{&GroupBoxDiv};
  TUpDown UpDownRow{&GroupBoxDiv};
  TEdit EditColumn{&GroupBoxDiv};
  TUpDown UpDownColumn{&GroupBoxDiv};
  TGroupBox GroupBoxMargin{this};
  TLabel LabelLeftRight{&GroupBoxMargin}, LabelUpDown{&GroupBoxMargin}, LabelUnit{&GroupBoxMargin};
  TEdit EditFrameMarginX{&GroupBoxMargin};
  TUpDown UpDownFrameMarginX{&GroupBoxMargin};
  TEdit EditFrameMarginY{&GroupBoxMargin};
  TUpDown UpDownFrameMarginY{&GroupBoxMargin};
  TComboBox ComboBoxFrameMarginUnit{&GroupBoxMargin};
  TButton ButtonInit{&GroupBoxMargin};
  TPaintBox PaintBox{this};  // hidden: where the preview is drawn
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

  CImageView PreviewImage;
  bool FirstActivation = true;

private:
  // After a change of the rows or columns: the picture, then OK's state.
  void CountChanged();

  const TViewSettings& settings_;
  bool drawn_ = false;
};

// The document window's panel-division items show the dialog (made at its
// place in the start-up order) and, on OK, divide the rectangular frame
// under the pop-up point as one undo step. The holder keeps the dialog.
std::shared_ptr<std::unique_ptr<TFormKomaDiv>> InstallPanelDivisionDialog(TMainForm& mainForm);
// The dialog run on a document window: shown modally, then on OK the frame
// under the document's pop-up point divided. The caller refreshes.
void DividePanelWithDialog(TFormKomaDiv& dialog, TMDIChild& document);

}  // namespace tesk
