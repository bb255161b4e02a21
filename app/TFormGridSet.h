// TFormGridSet: the grid spacing in pixels or centimetres and the interval
// of the emphasised lines of the pixel grid. The View menu's command fills
// it from the grid settings (FillGridDialog), shows it modally and, after
// OK, reads it back (ApplyGridDialog); the dialog itself keeps nothing.
// User-interface thread only.
#pragma once

#include "engine/TGridSetting.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPageControl.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TUpDown.h"

#include <string>

namespace tesk {

class TFormGridSet : public TForm {
public:
  TFormGridSet();
  void FormActivate();
  void ButtonResetPixelClick();
  void ButtonResetCmClick();

  // The page shown, or null while none is chosen (a stored unit that is
  // neither pixels nor centimetres) until the user picks a tab.
  TTabSheet* GetActivePage() const;
  void SetActivePage(TTabSheet* page);

  TPageControl PageControl{this};
  TTabSheet TabSheetPixel{&PageControl};
  TTabSheet TabSheetCm{&PageControl};
  TLabel LabelWidth{&TabSheetPixel};
  TEdit EditWidthPixel{&TabSheetPixel};
  TLabel Label2{&TabSheetPixel};
  TLabel LabelHeight{&TabSheetPixel};
  TEdit EditHeightPixel{&TabSheetPixel};
  TLabel Label4{&TabSheetPixel};
  TButton ButtonResetPixel{&TabSheetPixel};
  TLabel LabelWidth2{&TabSheetCm};
  TEdit EditWidthCm{&TabSheetCm};
  TLabel Label7{&TabSheetCm};
  TLabel LabelHeight2{&TabSheetCm};
  TEdit EditHeightCm{&TabSheetCm};
  TLabel Label8{&TabSheetCm};
  TButton ButtonResetCm{&TabSheetCm};
  TLabel LabelZoom{this};
  TEdit EditZoom{this};
  TUpDown UpDownZoom{this};
  TLabel LabelPixel{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

private:
  void ShowNoPage(bool none);
  bool noPage_ = false;
};

// A centimetre spacing as the edits show it: two decimals when they give
// the value back exactly ("1.00", "2.50"), else the shortest text that
// does, so that OK without an edit never changes the stored value.
std::string GridCmText(double cm);

// Before each showing: the interval, all four spacing texts and the page of
// the unit in use (pixels 0, centimetres 1, none for any other unit).
void FillGridDialog(TFormGridSet& dialog, const TGridSetting& grid);
// After OK: the pair of the page shown, when both its texts are numbers
// (whole numbers on the pixel page), clamped and made the unit in use;
// otherwise that pair and the unit stay. The interval is taken in any case.
void ApplyGridDialog(const TFormGridSet& dialog, TGridSetting& grid);

}  // namespace tesk
