// Installing the tone data into the settings folder.
#include "app/ToneDataInstall.h"

#include "core/FileUtil.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tesk {
namespace {

using testing::CTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

// The settings folder starts with its own palette.xml, so the install meets one taken name and two
// free ones. The folder tone/sub exists only on the program side, so the install has to create it
// before dots.png can arrive.
TEST(ToneDataInstall, CopiesWhatIsMissingAndKeepsTheUsersFiles) {
  CTempFolder program;
  CTempFolder settings;
  std::filesystem::create_directories(program / "data/tone/sub");
  WriteBytes(program / "data/brush.xml", "shipped brushes");
  WriteBytes(program / "data/tone/sub/dots.png", "shipped dots");
  WriteBytes(program / "data/palette.xml", "shipped palette");
  WriteBytes(settings / "palette.xml", "my palette");

  EXPECT_TRUE(InstallToneData(program.Path(), settings.Path()));
  EXPECT_EQ(ReadBytes(settings / "brush.xml"), "shipped brushes");
  EXPECT_EQ(ReadBytes(settings / "tone/sub/dots.png"), "shipped dots");
  EXPECT_EQ(ReadBytes(settings / "palette.xml"), "my palette") << "a user's file is never replaced";

  EXPECT_TRUE(WriteInstalledMarker(settings / "installed.dat"));
  EXPECT_TRUE(IsFileExists(settings / "installed.dat"));
}

TEST(ToneDataInstall, LinksAreNotFollowedAndAMissingDataFolderFails) {
  CTempFolder program;
  CTempFolder settings;
  CTempFolder outside;
  EXPECT_FALSE(InstallToneData(program.Path(), settings.Path())) << "no data folder";

  WriteBytes(outside / "secret.txt", "outside");
  std::filesystem::create_directories(program / "data");
  // These overloads throw when a link cannot be made, so the test needs a platform and an account
  // that may create symbolic links.
  std::filesystem::create_symlink(outside / "secret.txt", program / "data/link.txt");
  std::filesystem::create_directory_symlink(outside.Path(), program / "data/linked");
  WriteBytes(program / "data/real.txt", "real");
  // A skipped link is not a failure: the call still returns true, and real.txt beside the links is
  // copied.
  EXPECT_TRUE(InstallToneData(program.Path(), settings.Path()));
  EXPECT_TRUE(IsFileExists(settings / "real.txt"));
  EXPECT_FALSE(IsFileExists(settings / "link.txt"));
  EXPECT_FALSE(IsFileExists(settings / "linked/secret.txt"));

  // The marker's parent folders do not exist. The writer does not create them and reports the
  // failure through its return value.
  EXPECT_FALSE(WriteInstalledMarker(settings / "no/such/folder/installed.dat"));
}

}  // namespace
}  // namespace tesk
