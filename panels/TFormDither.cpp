// The binarisation dialog and the update of the dithering setup it drives.
#include "panels/TFormDither.h"

#include "app/DialogLayout.h"
#include "core/MessageBox.h"
#include "core/StringConvert.h"
#include "engine/EngineTypes.h"
#include "image/CDither.h"
#include "panels/LayerCommands.h"
#include "panels/RulingBox.h"
#include "platform/TextConvert.h"

#include <QWidget>

#include <algorithm>

namespace tesk {

// Lets the user pick a dithering style and, for the halftone style at index 0, a screen ruling.
// LoadSetup fills the controls and OK closes only with a usable ruling. UpdateDitherSetup applies
// the style but takes the ruling from the setup, so a typed one counts only after the caller has
// stored what Ruling returns.
TFormDither::TFormDither() {
  MakeDialog(*this, "二値化設定", 233, 118);
  PlaceControls({
      {&LabelStyle, 8, 12, 48, 13, "スタイル"},
      {&ComboBoxStyle, 60, 8, 165, 21},
      {&LabelLine, 8, 42, 48, 13, "線"},
      {&ComboBoxHalftoneLine, 60, 38, 64, 21},
  });
  ComboBoxStyle.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* style : {"ハーフトーン", "50% を基準に", "順列 (4x4 ディザ)", "横ライン (4x4 ディザ)",
                            "縦ライン (4x4 ディザ)"}) {
    ComboBoxStyle.Items().Add(platform::Utf8ToSjis(style));
  }
  ComboBoxStyle.SetItemIndex(0);
  MakeRulingBox(ComboBoxHalftoneLine, "60");
  MakeButtons(BitBtnOk, BitBtnCancel, 56, 68);
  // With mrNone the button does not close the form by itself; BitBtnOkClick sets mrOk once the
  // ruling passes.
  BitBtnOk.ModalResult = mrNone;
  BitBtnOk.OnClick = [this] { BitBtnOkClick(); };
  StatusBar.SetSimplePanel(true);
  StatusBar.SetSimpleText(platform::Utf8ToSjis("グラデーション、パターンに適用"));
  ComboBoxStyle.OnChange = [this] { ComboBoxStyleChange(); };
  OnShow = [this] { FormActivate(); };
}

void TFormDither::LoadSetup(const CDither& dither) {
  ComboBoxStyle.SetItemIndex(std::clamp<int>(dither.GetStyle(), 0, kDitherStyleCount - 1));
  ComboBoxHalftoneLine.SetText(IntToString(dither.GetLines()));
  // Called directly, so the ruling's enabled state matches the loaded style without relying on a
  // change event.
  ComboBoxStyleChange();
}

std::optional<int> TFormDither::Ruling() const {
  if (ComboBoxStyle.GetItemIndex() != 0) return std::nullopt;
  return ParseHalftoneLine(ComboBoxHalftoneLine.GetText());
}

void TFormDither::ComboBoxStyleChange() {
  const bool halftone = ComboBoxStyle.GetItemIndex() == 0;
  ComboBoxHalftoneLine.SetEnabled(halftone);
  LabelLine.SetEnabled(halftone);
}

void TFormDither::FormActivate() { BitBtnOk.SetFocus(); }

void TFormDither::BitBtnOkClick() {
  // Other styles do not use the ruling, so bad text in the disabled box must not block OK.
  if (ComboBoxStyle.GetItemIndex() == 0 && RefuseRuling(*this, ComboBoxHalftoneLine)) return;
  SetModalResult(mrOk);
}

void UpdateDitherSetup(const TFormDither& dialog, CDither& dither, int dpi, bool force) {
  const int style = std::clamp(dialog.ComboBoxStyle.GetItemIndex(), 0, kDitherStyleCount - 1);
  // Only an unchanged halftone setup is skipped: style 2 is applied again even when it is already
  // set.
  if (!force && style == 0 && dither.GetStyle() == 0 && dither.GetDpi() == dpi) return;
  const CWaitCursor wait;
  dither.SetScreen(dither.GetLines(), dpi);
  dither.SetDitherStyle(static_cast<std::uint8_t>(style));
}

}  // namespace tesk
