// The print-options dialog "印刷オプション": the printer, the paper and its
// margins, a preview of the document on the paper, the copies and the
// placement; and the File menu's print command around it. Made once per
// command, user-interface thread only.
#pragma once

#include "app/PrintLayout.h"
#include "image/CImage32.h"
#include "platform/CUiServices.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TUpDown.h"

#include <functional>

namespace tesk {

class CMangaEngine;

class TFormPrintOut : public TForm {
public:
  TFormPrintOut();
  void FormActivate();
  // Fills the dialog for the document from the printer; false, after the
  // warning, when there is no printer (or the document cannot be placed).
  bool Prepare(platform::CPrinterDevice& printer, CMangaEngine& engine, platform::TWindowHandle owner);
  void DrawPreview();
  int Placement() const { return ComboBoxPos.GetItemIndex() == kPrintCentred ? kPrintCentred : kPrintTopLeft; }

  TStatusBar StatusBar{this};
  TPaintBox PaintBox{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TLabel LabelName{this};
  TLabel LabelSize{this};
  TLabel LabelPaperWidth{this};
  TLabel LabelPaperHeight{this};
  TLabel LabelReso{this};
  TLabel LabelMargin{this};
  TLabel LabelMarginWidth{this};
  TLabel LabelMarginHeight{this};
  TLabel LabelNum{this};
  TLabel LabelPos{this};
  TLabel LabelPrinterName{this};
  TLabel LabelDpi{this};
  TLabel LabelPaperX{this};
  TLabel LabelPaperY{this};
  TLabel LabelMarginX{this};
  TLabel LabelMarginY{this};
  TEdit EditNum{this};
  TUpDown UpDownNum{this};
  TComboBox ComboBoxPos{this};

  CImageView Preview{200, 256};
  CImage32 PaperImage;
  CImage32 DocumentImage;
  TPrinterGeometry Geometry;
  double PreviewScaleX = 0.0;
  double PreviewScaleY = 0.0;

private:
  int docWidth_ = 0;
  int docHeight_ = 0;
  int docDpi_ = 0;
};

// File > Print on the document: the dialog prepared and run (runDialog
// answers OK; empty: shown modally), the copies set on the printer, then one
// job with the progress window. False when nothing was printed.
bool PrintCommand(TFormPrintOut& dialog, platform::CPrinterDevice& printer, CMangaEngine& engine,
                  platform::TWindowHandle owner, const std::function<bool(TFormPrintOut&)>& runDialog);

}  // namespace tesk
