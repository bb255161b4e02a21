// The choice of the settings folder and the paths inside it.
#include "app/SettingsFolder.h"

#include "core/FileUtil.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::WriteBytes;

// Checks where the settings live and how a file argument is made absolute, using temporary folders
// in place of the program, home and configuration folders. A config.xml beside the program wins;
// otherwise a folder for the user is chosen and created, and the program folder is the last
// resort.
TEST(SettingsFolder, ConfigBesideTheProgramKeepsEverythingThere) {
  CTempFolder program;
  CTempFolder home;
  // The file's presence settles the choice, although a home folder is given too.
  WriteBytes(program / "config.xml", "");
  const std::string folder = ChooseSettingsFolder(program.Path(), nullptr, home.Path().c_str());
  EXPECT_EQ(folder, program.Path());
  const TSettingsPaths paths = MakeSettingsPaths(folder);
  EXPECT_EQ(paths.configPath, program / "config.xml");
  EXPECT_EQ(paths.labelPath, program / "label.xml");
  EXPECT_EQ(paths.shortcutPath, program / "shortcut.xml");
  EXPECT_EQ(paths.installedPath, program / "installed.dat");
  EXPECT_EQ(paths.templateFolder, program / "template/");
  EXPECT_TRUE(IsFolderExists(paths.templateFolder)) << "made when missing";
  EXPECT_FALSE(IsFolderExists(home / ".config")) << "nothing is made for the user";
}

TEST(SettingsFolder, OtherwiseTheUsersConfigurationFolderIsMade) {
  CTempFolder program;
  CTempFolder home;
  CTempFolder xdg;
  // An absolute configuration folder comes first; with a null or relative one the choice falls
  // back to .config under the home folder.
  const struct {
    const char* xdgConfigHome;
    std::string expected;
  } rows[] = {
      {xdg.Path().c_str(), xdg / "KestrawindZEL/"},
      {nullptr, home / ".config/KestrawindZEL/"},
      {"relative/config", home / ".config/KestrawindZEL/"},  // not absolute: ignored
      {"", home / ".config/KestrawindZEL/"},
  };
  for (const auto& row : rows) {
    // The program folder holds no config.xml here, so the user's folders are considered.
    const std::string folder = ChooseSettingsFolder(program.Path(), row.xdgConfigHome, home.Path().c_str());
    EXPECT_EQ(folder, row.expected);
    EXPECT_TRUE(IsFolderExists(folder)) << folder;
  }
  EXPECT_EQ(ChooseSettingsFolder(program.Path(), nullptr, nullptr), program.Path())
      << "without a home the program folder stays";
}

TEST(SettingsFolder, RelativeArgumentsNameTheFileOfTheStartingFolder) {
  // Exactly one slash joins the two parts, whether or not the starting folder ends in one; an
  // absolute argument is returned unchanged.
  EXPECT_EQ(AbsoluteArgument("page.vkp", "/home/u/work"), "/home/u/work/page.vkp");
  EXPECT_EQ(AbsoluteArgument("sub/page.vkp", "/home/u/work/"), "/home/u/work/sub/page.vkp");
  EXPECT_EQ(AbsoluteArgument("/abs/page.vkp", "/home/u/work"), "/abs/page.vkp");
  EXPECT_EQ(AbsoluteArgument("", "/home/u/work"), "");
}

}  // namespace
}  // namespace tesk
