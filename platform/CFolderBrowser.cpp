// The folder-choice dialog through the UI services.
#include "platform/CFolderBrowser.h"

#include "platform/TextConvert.h"

namespace tesk {

std::string CFolderBrowser::Browse(platform::TWindowHandle owner) {
  static const std::string prompt = platform::Utf8ToSjis("フォルダを選択してください");
  std::string folder = platform::UiServices().BrowseForFolder(owner, prompt);
  // "/" never occurs inside a UTF-8 multi-byte character, so the last byte decides.
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace tesk
