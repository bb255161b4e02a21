// The project dialogs' paper group.
#include "app/PaperFields.h"

#include "app/NewDocumentRules.h"
#include "app/ProjectDialogRules.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform/TextConvert.h"

namespace tesk {

// Keeps the paper controls and the size edit in step, whichever of them changes. Bind has to come
// first, because the other methods work through the control pointers it stores. The handlers
// return at once while quiet_ is set, and Quietly sets it around the group's own writes, so that a
// text written by code is not taken for the user's typing. Conversions take the resolution from
// the text in dpi_ and are skipped when it is no number or below 1.
template <typename F>
void CPaperFields::Quietly(F change) {
  // The earlier value is put back instead of false, so that a nested call would not end the quiet
  // state of the outer one.
  const bool was = quiet_;
  quiet_ = true;
  change();
  quiet_ = was;
}

void CPaperFields::Bind(TEdit& width, TComboBox& unitX, TEdit& height, TComboBox& unitY, TComboBox& type,
                        TComboBox& dpi, TComboBox& layer, int presetCount) {
  width.SetImeEnabled(false);
  height.SetImeEnabled(false);
  // The resolution list is left out of this, so a value that is not in it can still be typed.
  for (TComboBox* list : {&unitX, &unitY, &type, &layer}) list->SetStyle(TComboBoxStyle::csDropDownList);
  // The order fixes the unit numbers stored in the project: pixel 0, cm 1, inch 2.
  for (TComboBox* unit : {&unitX, &unitY}) {
    for (const char* name : {"pixel", "cm", "inch"}) unit->Items().Add(name);
  }
  // An item's position is the preset number that TypeSelect hands to ShowPreset, so the items go
  // in unsorted and without gaps.
  for (int i = 0; i < presetCount; ++i) type.Items().Add(platform::Utf8ToSjis(PaperSizeItem(i)));
  for (const char* value : {"1200", "720", "600", "350", "300", "150", "96"}) dpi.Items().Add(value);
  dpi.SetText("600");
  for (const char* kind : {"1bpp (モノクロ)", "8bpp (グレースケール)", "32bpp (カラー)", "Vector"}) {
    layer.Items().Add(platform::Utf8ToSjis(kind));
  }
  layer.SetItemIndex(0);
  width_ = &width;
  height_ = &height;
  unitX_ = &unitX;
  unitY_ = &unitY;
  type_ = &type;
  dpi_ = &dpi;
  layer_ = &layer;
  Quietly([&] { SizeEdit.Bind(&width, &unitX, &height, &unitY); });
  width.OnChange = [this] { SizeTyped(true); };
  height.OnChange = [this] { SizeTyped(false); };
  unitX.OnChange = [this] { UnitChanged(true); };
  unitY.OnChange = [this] { UnitChanged(false); };
  type.OnChange = [this] { TypeSelect(); };
  dpi.OnClick = [this] { DpiSelect(); };  // a choice from the list, not typing
}

// A text that is no number skips the rest, silently.
void CPaperFields::SetPaperSize(const std::string& width, const std::string& height) {
  const auto dpi = ParseResolutionText(dpi_->GetText());
  if (!dpi || *dpi < 1) return;
  const auto w = ParsePaperText(width);
  if (!w) return;
  // The width is stored before the height is parsed, so a height that is no number still leaves
  // the new width in place.
  SizeEdit.SetWidth(CUnitSizeEdit::kCm, *w, *dpi);
  const auto h = ParsePaperText(height);
  if (!h) return;
  SizeEdit.SetHeight(CUnitSizeEdit::kCm, *h, *dpi);
}

void CPaperFields::ShowPreset(int index) {
  Quietly([&] {
    unitX_->SetItemIndex(CUnitSizeEdit::kCm);
    unitY_->SetItemIndex(CUnitSizeEdit::kCm);
    std::string width;
    std::string height;
    PaperSizeTexts(index, width, height);
    SetPaperSize(width, height);
    // Written last, so the edits end with the preset's own texts even when SetPaperSize gave up
    // for want of a resolution.
    width_->SetText(width);
    height_->SetText(height);
  });
}

void CPaperFields::TypeSelect() {
  if (quiet_ || type_->GetItemIndex() < 0) return;
  ShowPreset(type_->GetItemIndex());
}

void CPaperFields::SizeTyped(bool width) {
  if (quiet_) return;
  if (const auto dpi = ParseResolutionText(dpi_->GetText()); dpi && *dpi >= 1) {
    width ? SizeEdit.ReadWidth(*dpi) : SizeEdit.ReadHeight(*dpi);
  }
  // A typed size no longer stands for a preset, whether or not the resolution let it be read.
  Quietly([&] { type_->SetItemIndex(-1); });
}

void CPaperFields::UnitChanged(bool width) {
  if (quiet_) return;
  const auto dpi = ParseResolutionText(dpi_->GetText());
  if (!dpi || *dpi < 1) return;
  // Quiet, because a rewritten edit would otherwise come back through SizeTyped and clear the
  // preset.
  Quietly([&] { width ? SizeEdit.OnWidthUnitChange(*dpi) : SizeEdit.OnHeightUnitChange(*dpi); });
}

// Only a resolution chosen from the list rewrites the sizes; one being
// typed leaves them.
void CPaperFields::DpiSelect() {
  if (quiet_) return;
  const auto dpi = ParseResolutionText(dpi_->GetText());
  if (!dpi || *dpi < 1) return;
  Quietly([&] {
    SizeEdit.Reformat(*dpi);
    type_->SetItemIndex(-1);
  });
}

void CPaperFields::Load(const TProjectFields& fields) {
  Quietly([&] {
    unitX_->SetItemIndex(fields.unitx);
    unitY_->SetItemIndex(fields.unity);
    dpi_->SetText(fields.dpi);
    type_->SetItemIndex(fields.type);
    layer_->SetItemIndex(fields.layer);
    const auto dpi = ParseResolutionText(fields.dpi);
    const auto width = ParsePaperText(fields.width);
    const auto height = ParsePaperText(fields.height);
    // All three texts must be numbers; otherwise the size edit keeps its earlier state while the
    // edits still show the project's texts.
    if (dpi && *dpi >= 1 && width && height) SizeEdit.Set(fields.unitx, fields.unity, *width, *height, *dpi);
    // The project's own texts, not the pixels' way back (36.4 cm stays "36.4").
    width_->SetText(fields.width);
    height_->SetText(fields.height);
  });
}

void CPaperFields::Read(TProjectFields& fields) const {
  // Nothing is checked here: the texts go out as typed, and ApplyProjectFields decides which of
  // them are numbers.
  fields.width = width_->GetText();
  fields.height = height_->GetText();
  fields.unitx = SizeEdit.WidthUnit;
  fields.unity = SizeEdit.HeightUnit;
  fields.dpi = dpi_->GetText();
  fields.type = type_->GetItemIndex();
  fields.layer = layer_->GetItemIndex();
}

}  // namespace tesk
