// The comic guide-line dialog: the templates, the field rules, layout,
// load and store.
#include "panels/TFormObjectComic.h"

#include "app/DialogLayout.h"
#include "core/MathUtil.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "platform/TextConvert.h"
#include "vector/CMangaVector.h"

#include <cmath>

namespace tesk {
namespace {

// Edits the measurements of a comic page template by moving them between the controls, a set of
// fields with the sizes as text, and the numeric template size. Loading runs from the size through
// ComicFieldsFromSize to SetFields; storing runs from Fields through ComicSizeFromFields, which
// can refuse a text. The ready-made templates are field sets too, so choosing one fills the
// controls the way loading does. OK tries the storing conversion on a scratch size first, so
// StoreObject succeeds afterwards as long as the controls are unchanged. The sizes are in cm
// throughout, while bleed and spread offset are whole mm in the fields and cm in the template.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// A length with exactly two decimals, whatever the user's locale.
std::string TwoDecimals(double value) {
  // Rounding to whole hundredths first lets integer arithmetic make the digits, with a literal
  // point: 18.256 gives 1826, then "18.26".
  const double hundredths = RoundHalfAway(value * 100.0);
  // The sign is taken after rounding, so -0.001 gives "0.00" and not "-0.00".
  const bool negative = hundredths < 0.0;
  const long long whole = static_cast<long long>(std::fabs(hundredths));
  std::string digits = std::to_string(whole % 100);
  // 5.07 leaves the remainder 7; without the added zero it would read "5.7".
  if (digits.size() < 2) digits.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(whole / 100) + "." + digits;
}

}  // namespace

const std::array<TComicTemplatePreset, 4>& ComicTemplatePresets() {
  // Built at the first call and kept, so references to its entries stay valid. The spread entries
  // differ from the single-page ones only in name and the open flag.
  static const std::array<TComicTemplatePreset, 4> presets{{
      {"投稿用", {{"18.0", "27.0", "22.0", "31.0"}, 3, false, 0}},
      {"同人誌用", {{"15.0", "22.0", "18.2", "25.7"}, 3, false, 0}},
      {"投稿用 (見開き)", {{"18.0", "27.0", "22.0", "31.0"}, 3, true, 0}},
      {"同人誌用 (見開き)", {{"15.0", "22.0", "18.2", "25.7"}, 3, true, 0}},
  }};
  return presets;
}

TComicTemplateFields ComicFieldsFromSize(const TComicTemplateSize& size) {
  TComicTemplateFields f;
  f.sizes = {TwoDecimals(size.innerWidth), TwoDecimals(size.innerHeight), TwoDecimals(size.outerWidth),
             TwoDecimals(size.outerHeight)};
  f.open = size.open;
  // From cm to whole mm: 0.3 gives 3, and 0.25 gives 2.5, which rounds to 3. Finer fractions are
  // lost once the fields are stored back.
  f.cutMm = TruncateToInt32(RoundHalfAway(size.cutSize * 10.0));
  f.openMm = TruncateToInt32(RoundHalfAway(size.openOffset * 10.0));
  return f;
}

bool ComicSizeFromFields(const TComicTemplateFields& fields, TComicTemplateSize& size, std::string& badText) {
  // The numbers are gathered here first, so a refusal at a later text leaves the caller's size
  // untouched.
  std::array<double, 4> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    double v = 0.0;
    // The isfinite test is what stops NaN, for which both range comparisons are false. The limits
    // 0 and 1000 themselves are accepted.
    if (!TryStrToDouble(fields.sizes[i], v) || !std::isfinite(v) || v < 0.0 || v > kMaxComicSizeCm) {
      badText = fields.sizes[i];
      return false;
    }
    values[i] = v;
  }
  size.innerWidth = values[0];
  size.innerHeight = values[1];
  size.outerWidth = values[2];
  size.outerHeight = values[3];
  size.open = fields.open;
  // 3 mm becomes about 0.3 cm; the rounding in ComicFieldsFromSize brings back exactly 3 despite
  // the binary fraction.
  size.cutSize = fields.cutMm * 0.1;
  size.openOffset = fields.openMm * 0.1;
  return true;
}

std::string ComicSizeMessage(const std::string& text) {
  return "'" + text + Sjis("' は正しい数値ではありません (0 - ") + IntToString(static_cast<int>(kMaxComicSizeCm)) +
         " cm)";
}

TFormObjectComic::TFormObjectComic() {
  MakeDialog(*this, "漫画補助線のプロパティ", 255, 321);
  // No system menu or close box: the dialog ends by its buttons.
  Widget()->setWindowFlag(Qt::WindowCloseButtonHint, false);
  PlaceControls({
      {&LabelName, 8, 12, 68, 13, "名前"},
      {&EditName, 80, 8, 165, 21},
      {&LabelTemplate, 8, 38, 68, 13, "自動設定"},
      {&ComboBoxTemplate, 80, 34, 165, 21},
      {&LabelInner, 8, 64, 100, 13, "基本枠"},
      {&LabelInnerWidth, 24, 84, 52, 13, "幅"},
      {&EditInnerWidth, 80, 80, 80, 21},
      {&LabelInnerWidthCm, 164, 84, 24, 13, "cm"},
      {&LabelInnerHeight, 24, 108, 52, 13, "高さ"},
      {&EditInnerHeight, 80, 104, 80, 21},
      {&LabelInnerHeightCm, 164, 108, 24, 13, "cm"},
      {&LabelOuter, 8, 134, 100, 13, "仕上がり枠"},
      {&LabelOuterWidth, 24, 154, 52, 13, "幅"},
      {&EditOuterWidth, 80, 150, 80, 21},
      {&LabelOuterWidthCm, 164, 154, 24, 13, "cm"},
      {&LabelOuterHeight, 24, 178, 52, 13, "高さ"},
      {&EditOuterHeight, 80, 174, 80, 21},
      {&LabelOuterHeightCm, 164, 178, 24, 13, "cm"},
      {&LabelCut, 8, 206, 68, 13, "塗り足し幅"},
      {&EditCut, 80, 202, 48, 21},
      {&UpDownCut, 128, 202, 16, 21},
      {&LabelCutMm, 148, 206, 24, 13, "mm"},
      {&CheckBoxOpen, 8, 230, 120, 17, "見開き"},
      {&LabelOpenOffset, 24, 254, 100, 13, "見開きオフセット"},
      {&EditOpen, 128, 250, 48, 21},
      {&UpDownOpen, 176, 250, 16, 21},
      {&LabelOpenMm, 196, 254, 24, 13, "mm"},
  });
  ComboBoxTemplate.SetStyle(TComboBoxStyle::csDropDownList);
  for (const TComicTemplatePreset& preset : ComicTemplatePresets()) ComboBoxTemplate.Items().Add(Sjis(preset.name));
  // The starting sizes below belong to no ready-made template, so none is selected.
  ComboBoxTemplate.SetItemIndex(-1);
  EditName.SetText(kCustomName);
  EditInnerWidth.SetText("10");
  EditInnerHeight.SetText("10");
  EditOuterWidth.SetText("12");
  EditOuterHeight.SetText("12");
  for (TEdit* edit : SizeEdits()) {
    edit->SetImeEnabled(false);
    edit->OnKeyUp = [this](std::uint16_t&, TShiftState) { SizeEditKeyUp(); };
  }
  AttachUpDown(UpDownCut, EditCut, 1, 100, 3);
  // The offset may go either way, unlike the bleed, which starts at 1 mm.
  AttachUpDown(UpDownOpen, EditOpen, -100, 100, 0);
  CheckBoxOpen.SetChecked(false);
  MakeButtons(BitBtnOk, BitBtnCancel, 40, 276);
  // With mrNone the button does not close the dialog by itself; BitBtnOkClick does so after
  // testing the sizes.
  BitBtnOk.ModalResult = mrNone;
  BitBtnOk.OnClick = [this] { BitBtnOkClick(); };
  StatusBar.SetSimplePanel(true);
  ComboBoxTemplate.OnChange = [this] { ComboBoxTemplateSelect(); };
  CheckBoxOpen.OnClick = [this] { CheckBoxOpenClick(); };
  UpdateSpreadControls();
}

std::array<TEdit*, 4> TFormObjectComic::SizeEdits() {
  // This order must match TComicSizeTexts, because SetFields pairs edits and texts by index.
  return {&EditInnerWidth, &EditInnerHeight, &EditOuterWidth, &EditOuterHeight};
}

TComicTemplateFields TFormObjectComic::Fields() const {
  TComicTemplateFields f;
  f.sizes = {EditInnerWidth.GetText(), EditInnerHeight.GetText(), EditOuterWidth.GetText(),
             EditOuterHeight.GetText()};
  // Bleed and offset come from the up-downs as integers, so only the four size texts can be
  // refused later.
  f.cutMm = UpDownCut.GetPosition();
  f.open = CheckBoxOpen.GetChecked();
  f.openMm = UpDownOpen.GetPosition();
  return f;
}

void TFormObjectComic::SetFields(const TComicTemplateFields& fields) {
  const std::array<TEdit*, 4> edits = SizeEdits();
  for (std::size_t i = 0; i < edits.size(); ++i) edits[i]->SetText(fields.sizes[i]);
  UpDownCut.SetPosition(fields.cutMm);
  CheckBoxOpen.SetChecked(fields.open);
  UpDownOpen.SetPosition(fields.openMm);
  // Called directly, so that the offset controls match the flag whether or not SetChecked raises
  // OnClick.
  UpdateSpreadControls();
}

void TFormObjectComic::LoadObject(const CMangaVector& object) {
  // The loaded sizes are not compared with the ready-made templates, so even an exact match shows
  // no selection.
  ComboBoxTemplate.SetItemIndex(-1);
  SetFields(ComicFieldsFromSize(object.prop.templateSize));
}

bool TFormObjectComic::StoreObject(TMangaVectorProp& prop) const {
  std::string bad;
  // The refused text is dropped; the caller learns only that nothing was stored. BitBtnOkClick is
  // where the user sees it.
  return ComicSizeFromFields(Fields(), prop.templateSize, bad);
}

void TFormObjectComic::PrepareAdd() { EditName.SetText(kCustomName); }

void TFormObjectComic::ComboBoxTemplateSelect() {
  const int index = ComboBoxTemplate.GetItemIndex();
  // With no selection the index is -1, which must be stopped before the cast to an unsigned index.
  if (index < 0 || index >= static_cast<int>(ComicTemplatePresets().size())) return;
  const TComicTemplatePreset& preset = ComicTemplatePresets()[static_cast<std::size_t>(index)];
  EditName.SetText(Sjis(preset.name));
  // The texts are set by code, without a key release, so SizeEditKeyUp does not clear the
  // selection just made.
  SetFields(preset.fields);
}

void TFormObjectComic::UpdateSpreadControls() {
  const bool open = CheckBoxOpen.GetChecked();
  // Only the enabling changes. The offset keeps its value, and Fields still returns it while the
  // spread is off.
  for (TControl* control : std::initializer_list<TControl*>{&LabelOpenOffset, &EditOpen, &UpDownOpen, &LabelOpenMm}) {
    control->SetEnabled(open);
  }
}

// Runs on each key release in a size edit, even one that leaves the text as it was, such as an
// arrow key. The name and the sizes stay.
void TFormObjectComic::SizeEditKeyUp() { ComboBoxTemplate.SetItemIndex(-1); }

void TFormObjectComic::BitBtnOkClick() {
  // A scratch result: OK only tests the texts, and the caller stores them through StoreObject.
  TComicTemplateSize check;
  std::string bad;
  if (!ComicSizeFromFields(Fields(), check, bad)) {
    Warn(*this, ComicSizeMessage(bad));
    for (TEdit* edit : SizeEdits()) {
      // Finding the edit by its text is enough. The edits are searched in the order they were
      // tested, so an earlier one with the same text would itself have been the first refused.
      if (edit->GetText() == bad) {
        edit->SetFocus();
        edit->SelectAll();
        break;
      }
    }
    return;
  }
  SetModalResult(mrOk);
}

}  // namespace tesk
