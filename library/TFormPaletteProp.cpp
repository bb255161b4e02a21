// The palette entry dialog.
#include "library/TFormPaletteProp.h"

#include "core/XmlAccess.h"
#include "platform/TextConvert.h"

#include <QWidget>

#include <array>

namespace tesk {

// Builds the fixed-size entry dialog and moves one palette entry in and out of its edits.
// LoadEntry unpacks the colour into three decimal texts and StoreEntry packs them again, so both
// must use the same shifts: 16 for red, 8 for green, 0 for blue. The buttons only carry modal
// results; the entry changes when the caller runs StoreEntry.
TFormPaletteProp::TFormPaletteProp(QWidget* owner) {
  SetCaption(platform::Utf8ToSjis("パレット情報"));
  // A dialog frame without the system buttons, over its owner.
  Widget()->setParent(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                             Qt::WindowTitleHint);
  SetClientSize(226, 101);
  LabelName.SetCaption(platform::Utf8ToSjis("名前"));
  LabelName.SetBounds(8, 12, 36, 14);
  EditName.SetBounds(48, 8, 169, 21);
  // Every set the window can make then fits the file the reader takes.
  EditName.SetMaxLength(kMaxPaletteNameCharacters);
  const std::array<std::pair<TLabel*, TEdit*>, 3> channels{{{&LabelR, &EditR}, {&LabelG, &EditG}, {&LabelB, &EditB}}};
  const std::array<const char*, 3> captions{"R", "G", "B"};
  for (std::size_t i = 0; i < channels.size(); ++i) {
    // The columns start at 8, 80 and 152; the last edit ends at 152 + 16 + 48 = 216, inside the
    // client width of 226.
    const int left = 8 + static_cast<int>(i) * 72;
    channels[i].first->SetCaption(captions[i]);
    channels[i].first->SetBounds(left, 42, 12, 14);
    channels[i].second->SetBounds(left + 16, 38, 48, 21);
    channels[i].second->SetText("255");
    channels[i].second->SetImeEnabled(false);
  }
  BitBtnOk.SetCaption("OK");
  BitBtnOk.SetBounds(56, 68, 75, 25);
  BitBtnOk.ModalResult = mrOk;
  BitBtnOk.SetDefault(true);
  BitBtnCancel.SetCaption(platform::Utf8ToSjis("キャンセル"));
  BitBtnCancel.SetBounds(142, 68, 75, 25);
  BitBtnCancel.ModalResult = mrCancel;
  BitBtnCancel.SetCancel(true);
  OnShow = [this] { FormActivate(); };
}

void TFormPaletteProp::FormActivate() {
  EditName.SetFocus();
  EditName.SelectAll();
}

void TFormPaletteProp::LoadEntry(const CMangaPalette& entry) {
  EditName.SetText(entry.name);
  // A colour of 0xFF8040 fills the edits with 255, 128 and 64.
  EditR.SetText(std::to_string((entry.color >> 16) & 0xFFu));
  EditG.SetText(std::to_string((entry.color >> 8) & 0xFFu));
  EditB.SetText(std::to_string(entry.color & 0xFFu));
}

void TFormPaletteProp::StoreEntry(CMangaPalette& entry) const {
  entry.name = EditName.GetText();
  const std::array<std::pair<const TEdit*, int>, 3> channels{{{&EditR, 16}, {&EditG, 8}, {&EditB, 0}}};
  for (const auto& [edit, shift] : channels) {
    std::int32_t value = 0;
    if (!TryStrToInt(edit->GetText(), value)) return;
    // Clears one channel's byte before setting it, so the other channels and the top byte survive.
    // Only the low byte of the number counts: 300 is 0x12C and stores 44, -1 stores 255.
    entry.color = (entry.color & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(value) & 0xFFu) << shift;
  }
}

}  // namespace tesk
