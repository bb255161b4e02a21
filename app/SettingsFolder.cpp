// The settings folder and the paths inside it.
#include "app/SettingsFolder.h"

#include "core/FileUtil.h"
#include "core/PathText.h"

#include <filesystem>
#include <system_error>

namespace tesk {
namespace {

constexpr const char* kFolderName = "KestrawindZEL";

// An empty string fails as well, because its first character is the terminator.
bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

void CreateFolder(const std::string& path) {
  // The error_code form reports failure without throwing; missing parent folders are made too, and
  // an existing folder is no error.
  std::error_code error;
  std::filesystem::create_directories(path, error);  // a failure shows when a file is saved there
}

}  // namespace

// The first match wins: config.xml beside the program, $XDG_CONFIG_HOME, .config under home, then
// the program folder again. A home of "/home/user" gives "/home/user/.config/KestrawindZEL/".
std::string ChooseSettingsFolder(const std::string& programFolder, const char* xdgConfigHome, const char* home) {
  const std::string candidate = AddTrailingBackslash(programFolder);
  if (IsFileExists(candidate + "config.xml")) return candidate;

  std::string base;
  if (IsAbsolute(xdgConfigHome)) {
    base = xdgConfigHome;
  } else if (IsAbsolute(home)) {
    base = AddTrailingBackslash(home) + ".config";
  } else {
    return candidate;
  }
  const std::string folder = AddTrailingBackslash(base) + kFolderName + "/";
  CreateFolder(folder);
  return folder;
}

TSettingsPaths MakeSettingsPaths(const std::string& folder) {
  TSettingsPaths paths;
  // The separator comes first because the other paths are made by plain appending.
  paths.folder = AddTrailingBackslash(folder);
  paths.configPath = paths.folder + "config.xml";
  paths.labelPath = paths.folder + "label.xml";
  paths.shortcutPath = paths.folder + "shortcut.xml";
  paths.templateFolder = paths.folder + "template/";
  paths.installedPath = paths.folder + "installed.dat";
  if (!IsFolderExists(paths.templateFolder)) CreateFolder(paths.templateFolder);
  return paths;
}

std::string AbsoluteArgument(const std::string& argument, const std::string& startFolder) {
  if (argument.empty() || argument[0] == '/') return argument;
  // The parts are only joined, so any ".." stays in the path: "../a.png" from "/work" becomes
  // "/work/../a.png".
  return AddTrailingBackslash(startFolder) + argument;
}

}  // namespace tesk
