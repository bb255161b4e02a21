// The pattern rename dialog.
#include "library/TFormTextureName.h"

#include "app/DialogLayout.h"
#include "core/FileUtil.h"
#include "core/PathText.h"
#include "platform/TextConvert.h"

#include <QWidget>

namespace tesk {

// Splits a path into folder, stem and extension, lets the user edit the stem and rechecks it on
// key release and on text change. SetPattern must come before ValidateName, because the check
// joins the stored folder, the typed name and the stored extension into the path it looks for.
TFormTextureName::TFormTextureName(QWidget* owner) {
  Widget()->setParent(owner);
  MakeDialog(*this, "パターン名の変更", 188, 97);
  EditName.SetBounds(8, 16, 137, 21);
  EditName.OnKeyUp = [this](std::uint16_t&, TShiftState) { ValidateName(); };
  EditName.OnChange = [this] { ValidateName(); };
  LabelExt.SetCaption(".xxx");
  LabelExt.SetBounds(151, 19, 34, 14);
  MakeButtons(BitBtnOk, BitBtnCancel, 8, 48);
  BitBtnOk.SetBounds(8, 48, 85, 25);
  BitBtnCancel.SetBounds(95, 48, 84, 25);
  StatusBar.SetSimplePanel(true);
  OnShow = [this] { FocusAll(EditName); };
}

void TFormTextureName::SetPattern(const std::string& path) {
  folder_ = path.empty() ? std::string() : GetFolderOf(path);
  const std::string name = GetFileNameOf(path);
  extension_ = GetFileExtOf(name);
  // The extension includes its dot, so "tone.png" leaves "tone" in the edit and ".png" in the
  // label.
  const std::string stem = name.substr(0, name.size() - extension_.size());
  EditName.SetText(platform::PathToSjis(stem).value_or(std::string()));
  LabelExt.SetCaption(platform::PathToSjis(extension_).value_or(std::string()));
}

std::optional<std::string> TFormTextureName::NewName() const {
  const std::string typed = EditName.GetText();
  if (!IsValidFileName(typed)) return std::nullopt;
  return platform::SjisToPath(typed);
}

void TFormTextureName::ValidateName() {
  std::string message;
  const std::optional<std::string> name = NewName();
  bool valid = name.has_value();
  if (!valid) message = platform::Utf8ToSjis("不正なファイル名です");
  // With no pattern selected there is no folder to search, so OK stays off even for a valid name.
  // Otherwise an unchanged name finds the pattern's own file and counts as taken.
  if (folder_.empty()) {
    valid = false;
  } else if (name && IsFileExists(folder_ + *name + extension_)) {
    valid = false;
    message = platform::Utf8ToSjis("ファイル名が重複しています");
  }
  BitBtnOk.SetEnabled(valid);
  // One keystroke can run the check twice, so an unchanged message is not set again.
  if (StatusBar.GetSimpleText() != message) StatusBar.SetSimpleText(message);
}

}  // namespace tesk
