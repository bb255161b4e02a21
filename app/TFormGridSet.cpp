// The grid settings dialog and the two steps of its command around it.
#include "app/TFormGridSet.h"

#include "app/DialogLayout.h"
#include "app/SettingsText.h"
#include "platform/TextConvert.h"

#include <QTabWidget>

#include <charconv>
#include <cstdio>

namespace tesk {
namespace {

// One row of a spacing page: label, edit and unit.
void MakeRow(TLabel& label, const char* caption, TEdit& edit, const char* text, TLabel& unit, const char* unitText,
             int top) {
  // Label and unit sit 3 pixels below the edit's top, so the row at 28 puts them at 31. The
  // position is relative to the page that owns the controls, which lets both pages use the same
  // tops, 4 and 28.
  label.SetBounds(8, top + 3, 32, 13);
  label.SetCaption(platform::Utf8ToSjis(caption));
  edit.SetBounds(44, top, 41, 20);
  edit.SetText(text);
  edit.SetImeEnabled(false);
  unit.SetBounds(90, top + 3, 30, 13);
  // Passed on without the conversion the caption gets, so the unit text should stay plain ASCII.
  unit.SetCaption(unitText);
}

}  // namespace

TFormGridSet::TFormGridSet() {
  MakeDialog(*this, "グリッド設定", 226, 171);
  PageControl.SetBounds(0, 0, 226, 81);
  TabSheetPixel.SetCaption("Pixel");
  TabSheetCm.SetCaption("Cm");
  MakeRow(LabelWidth, "幅", EditWidthPixel, "100", Label2, "pixel", 4);
  MakeRow(LabelHeight, "高さ", EditHeightPixel, "100", Label4, "pixel", 28);
  ButtonResetPixel.SetBounds(140, 14, 63, 25);
  ButtonResetPixel.SetCaption(platform::Utf8ToSjis("リセット"));
  ButtonResetPixel.OnClick = [this] { ButtonResetPixelClick(); };
  MakeRow(LabelWidth2, "幅", EditWidthCm, "1.0", Label7, "cm", 4);
  MakeRow(LabelHeight2, "高さ", EditHeightCm, "1.0", Label8, "cm", 28);
  ButtonResetCm.SetBounds(140, 14, 63, 25);
  ButtonResetCm.SetCaption(platform::Utf8ToSjis("リセット"));
  ButtonResetCm.OnClick = [this] { ButtonResetCmClick(); };
  LabelZoom.SetBounds(8, 92, 40, 13);
  LabelZoom.SetCaption(platform::Utf8ToSjis("拡大時"));
  EditZoom.SetBounds(52, 88, 41, 20);
  EditZoom.SetImeEnabled(false);
  UpDownZoom.SetBounds(93, 88, 16, 20);
  UpDownZoom.SetAssociate(&EditZoom);
  UpDownZoom.SetMin(2);
  UpDownZoom.SetMax(256);
  UpDownZoom.SetPosition(8);
  LabelPixel.SetBounds(114, 92, 110, 13);
  LabelPixel.SetCaption(platform::Utf8ToSjis("pixel ごとに強調"));
  MakeButtons(BitBtnOk, BitBtnCancel, 20, 120);
  StatusBar.SetSimplePanel(true);
  // A tab the user presses chooses its page, the one already drawn too.
  QObject::connect(static_cast<QTabWidget*>(PageControl.Widget()), &QTabWidget::tabBarClicked,
                   [this](int) { ShowNoPage(false); });
  OnShow = [this] { FormActivate(); };
}

void TFormGridSet::FormActivate() {
  // With no page chosen the result is null, which matches neither branch, and the focus is left
  // where it is.
  if (TTabSheet* page = GetActivePage(); page == &TabSheetPixel) {
    FocusAll(EditWidthPixel);
  } else if (page == &TabSheetCm) {
    FocusAll(EditWidthCm);
  }
}

void TFormGridSet::ButtonResetPixelClick() {
  // Only the texts change. The grid setting gets these values when ApplyGridDialog reads them
  // back, so a reset followed by Cancel has no effect on it.
  EditWidthPixel.SetText("100");
  EditHeightPixel.SetText("100");
}

void TFormGridSet::ButtonResetCmClick() {
  EditWidthCm.SetText("1.0");
  EditHeightCm.SetText("1.0");
}

// The flag outranks the tab control, which still reports a current page while none counts as
// chosen.
TTabSheet* TFormGridSet::GetActivePage() const { return noPage_ ? nullptr : PageControl.GetActivePage(); }

void TFormGridSet::SetActivePage(TTabSheet* page) {
  // The page is switched before ShowNoPage runs, since that method changes the visibility of the
  // current page only. For null the current tab stays and its page is blanked.
  if (page != nullptr) PageControl.SetActivePage(page);
  ShowNoPage(page == nullptr);
}

void TFormGridSet::ShowNoPage(bool none) {
  noPage_ = none;
  // The tab widget always has a current tab: with none chosen its page is blank.
  for (TTabSheet* page : {&TabSheetPixel, &TabSheetCm}) {
    if (page == PageControl.GetActivePage()) page->SetVisible(!none);
  }
}

std::string GridCmText(double cm) {
  char text[32];
  // The two-decimal text is kept only if it reads back as the same double: 2.5 gives "2.50" and
  // passes, while 1.234 gives "1.23" and falls through to the longer form "1.234".
  std::snprintf(text, sizeof text, "%.2f", cm);
  double back = 0.0;
  if (TryTextToReal(text, back) && back == cm) return text;
  // Without a precision, to_chars writes the shortest text that restores the value. It adds no
  // terminating zero, so the string is built from the returned end.
  const auto end = std::to_chars(text, text + sizeof text, cm);
  return std::string(text, end.ptr);
}

void FillGridDialog(TFormGridSet& dialog, const TGridSetting& grid) {
  dialog.UpDownZoom.SetPosition(grid.zoomEmphasis);
  // Both pairs are filled whatever the unit, so the other tab shows its stored spacing if the user
  // switches to it.
  dialog.EditWidthPixel.SetText(std::to_string(grid.pixelX));
  dialog.EditHeightPixel.SetText(std::to_string(grid.pixelY));
  dialog.EditWidthCm.SetText(GridCmText(grid.cmX));
  dialog.EditHeightCm.SetText(GridCmText(grid.cmY));
  switch (grid.unit) {
    case TGridSetting::kUnitCm: dialog.SetActivePage(&dialog.TabSheetCm); break;
    // Null leaves neither page chosen, so OK without picking a tab keeps the inch unit and its
    // spacing.
    case TGridSetting::kUnitInch: dialog.SetActivePage(nullptr); break;
    default: dialog.SetActivePage(&dialog.TabSheetPixel); break;
  }
}

void ApplyGridDialog(const TFormGridSet& dialog, TGridSetting& grid) {
  const TTabSheet* page = dialog.GetActivePage();
  if (page == &dialog.TabSheetPixel) {
    std::int32_t x = 0, y = 0;
    // Both texts are read into locals first, so "50" beside "abc" changes neither value instead of
    // storing half a pair.
    if (TryTextToInt(dialog.EditWidthPixel.GetText(), x) && TryTextToInt(dialog.EditHeightPixel.GetText(), y)) {
      grid.SetPixel(x, y);
    }
  } else if (page == &dialog.TabSheetCm) {
    double x = 0.0, y = 0.0;
    if (TryTextToReal(dialog.EditWidthCm.GetText(), x) && TryTextToReal(dialog.EditHeightCm.GetText(), y)) {
      grid.SetCm(x, y);
    }
  }
  // Outside the branches, so it also applies when no page is chosen or a spacing text was
  // rejected.
  grid.zoomEmphasis = dialog.UpDownZoom.GetPosition();
}

}  // namespace tesk
