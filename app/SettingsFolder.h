// Where the program keeps its settings: the program folder when config.xml
// lies beside the executable (a portable installation), else the folder
// "KestrawindZEL" in the user's configuration folder. Paths are UTF-8 and
// folders end in "/".
#pragma once

#include <string>

namespace tesk {

// The files and folders inside the settings folder.
struct TSettingsPaths {
  std::string folder;          // the settings folder itself
  std::string configPath;      // config.xml
  std::string labelPath;       // label.xml
  std::string shortcutPath;    // shortcut.xml
  std::string templateFolder;  // template/
  std::string installedPath;   // installed.dat: the tone data has been copied in
};

// The settings folder for a program in programFolder. xdgConfigHome and home
// are the environment's values (null when unset); a relative
// $XDG_CONFIG_HOME is ignored, as the base-directory rules say. The per-user
// folder is created when missing; when there is no usable per-user folder
// the program folder is used.
std::string ChooseSettingsFolder(const std::string& programFolder, const char* xdgConfigHome, const char* home);

// The paths inside folder; the template folder is created when missing.
// Failures to create folders are not reported here: a later save reports its
// own failure.
TSettingsPaths MakeSettingsPaths(const std::string& folder);

// A command-line path made absolute against the folder the program was
// started from, so that it names the same file after the program or the
// instance it hands it to works elsewhere. Empty stays empty.
std::string AbsoluteArgument(const std::string& argument, const std::string& startFolder);

}  // namespace tesk
