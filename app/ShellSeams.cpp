// The shell's own forms of its seams.
#include "app/ShellSeams.h"

#include "app/TMainForm.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "platform/MessageBoxCodes.h"
#include "platform_qt/WindowHandle.h"

#include <string_view>

namespace tesk {
namespace {

constexpr std::uint8_t kUnsupportedExtension = 6;  // "非対応の拡張子です"
constexpr std::uint8_t kReadFailed = 87;           // "ファイルの読み込みに失敗しました"

constexpr std::string_view kEmptyShortcuts = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Shortcuts/>\n";

}  // namespace

TShellSeams DefaultShellSeams() {
  TShellSeams seams;
  seams.saveShortcuts = [](TMainForm&, const std::string& path) {
    if (IsFileExists(path)) return true;  // never replace the user's assignments with nothing
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(kEmptyShortcuts.data());
    return WriteFileReplacing(path, {bytes, kEmptyShortcuts.size()});
  };
  seams.openDocument = [](TMainForm& form, const std::string& path, bool, bool) {
    const bool known = form.MangaSystem.IsOpenableExt(GetLowerFileExt(path));
    MessageDialog(platform_qt::ToWindowHandle(form.Widget()), GetUiMessage(known ? kReadFailed : kUnsupportedExtension),
                  known ? platform::msgbox::kIconWarning : platform::msgbox::kIconInformation, platform::msgbox::kButtonsOk);
    return false;
  };
  return seams;
}

}  // namespace tesk
