// The shell's own forms of its seams.
#include "app/ShellSeams.h"

#include "app/TMainForm.h"
#include "core/FileUtil.h"

#include <string_view>

namespace tesk {
namespace {

constexpr std::string_view kEmptyShortcuts = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Shortcuts/>\n";

}  // namespace

TShellSeams DefaultShellSeams() {
  TShellSeams seams;
  seams.saveShortcuts = [](TMainForm&, const std::string& path) {
    if (IsFileExists(path)) return true;  // never replace the user's assignments with nothing
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(kEmptyShortcuts.data());
    return WriteFileReplacing(path, {bytes, kEmptyShortcuts.size()});
  };
  seams.openDocument = [](TMainForm& form, const std::string& path, bool addToRecent, bool asTemplate) {
    return form.OpenDocument(path, addToRecent, asTemplate);
  };
  seams.removeLockFiles = [](TMainForm& form) { form.RemoveLockFiles(); };
  return seams;
}

}  // namespace tesk
